#include "cli/Cli.h"
#include "parcsn/core/ImportadorParcsn.h"
#include "parcsn/core/RetomadaParcsn.h"
#include "data/core/HistoricoOperacoes.h"

#include "common/ConversionError.h"
#include "common/ErroArquivo.h"
#include "common/TextoErro.h"
#include "data/core/TravaImportacao.h"

#include <QFileInfo>

// Imports a PARCSN file as the import window does; --sim answers Yes to the question
// about a period already processed. Exit status 1 when anything was refused or a line
// failed (the other lines are stored all the same). --continuar continues a run of the
// same file that was interrupted, into its remittance.
int cmdImportarParcsn(CliContexto &c)
{
    const QStringList args = c.posicionais();
    if (args.size() != 1) {
        c.erro(QStringLiteral("Uso: simples-cli importar-parcsn ARQUIVO [--sim] [--continuar]"));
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
    const auto aviso = [&c](const QString &m) { c.erro(m); };
    // The journal only offers to continue; what it cannot read is said and the import goes on.
    std::optional<JornalParcsn> jornal;
    try {
        jornal = RetomadaParcsn::interrompida(dm.Trans, HistoricoOperacoes::descrever(caminho).sha256);
    } catch (const std::exception &e) {
        aviso(HistoricoOperacoes::mensagemFalha(QString::fromUtf8(e.what())));
    }
    if (jornal && !c.temOpcao(QStringLiteral("continuar"))) {
        c.mensagem(QStringLiteral("A importação anterior deste arquivo foi interrompida após a linha %1.\r"
                                  "Use --continuar para continuar a partir da linha %2.")
                       .arg(jornal->ultimaLinha)
                       .arg(jornal->ultimaLinha + 1));
        jornal.reset();
    }
    const bool sim = c.temOpcao(QStringLiteral("sim"));
    const auto recusar = [&](int vezes) {
        c.erro(QStringLiteral("ESTE ARQUIVO JÁ FOI PROCESSADO %1 VEZ(ES).\rUse --sim para processá-lo de novo.")
                   .arg(vezes));
        return 1;
    };
    if (!jornal) {
        const int vezes = ImportadorParcsn::vezesProcessado(dm.Trans, *cab);
        if (vezes > 0 && !sim)
            return recusar(vezes);
    } else {
        c.mensagem(QStringLiteral("Continuando a partir da linha %1.").arg(jornal->ultimaLinha + 1));
    }
    HistoricoOperacoes::Operacao historico(dm.BD, HistoricoOperacoes::Tipo::Parcsn, caminho, aviso);
    JornalParcsn linhasDoJornal = jornal.value_or(JornalParcsn{});
    linhasDoJornal.operacao = historico.id();
    bool avisou = false;
    const ResultadoParcsn r = ImportadorParcsn::importar(
        linhas, *cab, dm.Trans, {},
        [&](const ErroLinhaParcsn &e) { c.erro(TextosParcsn::erroNaLinha(e.mensagem, e.linha)); },
        [&] {
            if (!avisou)
                c.erro(TravaImportacao::MensagemAguardando);
            avisou = true;
        },
        sim || jornal ? -1 : 0, linhasDoJornal);
    if (r.processadoEntretanto) {   // the same period went in while this one waited
        historico.concluir(HistoricoOperacoes::Situacao::Recusada, 0, TextosParcsn::jaProcessado(r.vezes));
        return recusar(r.vezes);
    }
    historico.concluir(HistoricoOperacoes::Situacao::Concluida, r.registros,
                       TextosParcsn::sucesso(r.planosDePedidos)
                           + (r.erros.isEmpty() ? QString() : QStringLiteral(" (%1 linha(s) com erro)").arg(r.erros.size())));
    c.mensagem(TextosParcsn::sucesso(r.planosDePedidos));
    return r.erros.isEmpty() ? 0 : 1;
}
