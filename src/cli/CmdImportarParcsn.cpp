#include "cli/Cli.h"
#include "parcsn/core/ImportadorParcsn.h"

#include "common/ConversionError.h"
#include "common/ErroArquivo.h"
#include "common/TextoErro.h"
#include "data/core/TravaImportacao.h"

#include <QFileInfo>

// Imports a PARCSN file as the import window does; --sim answers Yes to the question
// about a period already processed. Exit status 1 when anything was refused or a line
// failed (the other lines are stored all the same).
int cmdImportarParcsn(CliContexto &c)
{
    const QStringList args = c.posicionais();
    if (args.size() != 1) {
        c.erro(QStringLiteral("Uso: simples-cli importar-parcsn ARQUIVO [--sim]"));
        return 2;
    }
    const QString caminho = args.first().trimmed();
    if (!QFileInfo(caminho).isFile()) {
        c.erro(QStringLiteral("Arquivo não encontrado."));
        return 1;
    }
    LinhasArquivo linhas;
    std::optional<CabecalhoParcsn> cab;
    try {
        linhas = LinhasArquivo::carregar(caminho);
        cab = ImportadorParcsn::cabecalho(linhas);
    } catch (const ErroArquivo &e) {
        c.erro(textoDoErro(e));
        return 1;
    } catch (const ConversionError &e) {
        c.erro(e.message());
        return 1;
    }
    if (!cab) {
        // The window stays silent here; a command run unattended says why nothing happened.
        c.mensagem(QStringLiteral("O arquivo tem menos de duas linhas: não há registros a importar. "
                                  "Nada foi gravado."));
        return 0;
    }

    TDM &dm = c.banco();
    const bool sim = c.temOpcao(QStringLiteral("sim"));
    const auto recusar = [&](int vezes) {
        c.erro(QStringLiteral("ESTE ARQUIVO JÁ FOI PROCESSADO %1 VEZ(ES).\rUse --sim para processá-lo de novo.")
                   .arg(vezes));
        return 1;
    };
    const int vezes = ImportadorParcsn::vezesProcessado(dm.Trans, *cab);
    if (vezes > 0 && !sim)
        return recusar(vezes);
    bool avisou = false;
    const ResultadoParcsn r = ImportadorParcsn::importar(
        linhas, *cab, dm.Trans, {},
        [&](const ErroLinhaParcsn &e) { c.erro(TextosParcsn::erroNaLinha(e.mensagem, e.linha)); },
        [&] {
            if (!avisou)
                c.erro(TravaImportacao::MensagemAguardando);
            avisou = true;
        },
        sim ? -1 : 0);
    if (r.processadoEntretanto)   // the same period went in while this one waited
        return recusar(r.vezes);
    c.mensagem(TextosParcsn::sucesso(r.planosDePedidos));
    return r.erros.isEmpty() ? 0 : 1;
}
