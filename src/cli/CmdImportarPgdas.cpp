/*
 * Imports a PGDAS file from the command line. It loads the lines, checks the format, prints the
 * line count and reads the municipality code from the parameters row, then calls
 * ImportadorPgdas::importar under a journal row. A file already processed is refused, a line error
 * ends the run, and both exit with 1.
 */
#include "cli/Cli.h"
#include "common/ErroArquivo.h"
#include "common/TextoErro.h"
#include "data/core/HistoricoOperacoes.h"
#include "data/core/ParametrosMunicipio.h"
#include "data/core/TravaImportacao.h"
#include "pgdas/core/ImportadorPgdas.h"

// Imports a PGDAS file as the import window does, without the question.
int cmdImportarPgdas(CliContexto &c)
{
    const QStringList args = c.posicionais();
    // Exactly one positional argument, the file, is required; otherwise exit 2.
    if (args.size() != 1) {
        c.erro(QStringLiteral("Uso: simples-cli importar-pgdas ARQUIVO"));
        return 2;
    }
    LinhasArquivo linhas;
    try {
        linhas = LinhasArquivo::carregar(args.first());
    } catch (const ErroArquivo &e) {
        c.erro(textoDoErro(e));
        return 1;
    }
    // The format is checked before the database is opened, so a wrong file never touches it.
    if (!PgdasParser::valido(linhas)) {
        c.erro(TextosPgdas::FormatoInvalido);
        return 1;
    }
    c.mensagem(QStringLiteral(" Linhas: ") + QString::number(linhas.count()));

    TDM &dm = c.banco();
    // The municipality code as the login loads it.
    const std::optional<ParametrosMunicipio> parametros = ParametrosMunicipio::ler(dm.Trans);
    // Without a parameters row there is no municipality code, and the import stops before any
    // journal row starts.
    if (!parametros) {
        c.erro(QStringLiteral("Parâmetros do sistema não cadastrados."));
        return 1;
    }
    const QString municipio = parametros->codMunicipio;
    HistoricoOperacoes::Operacao historico(dm.BD, HistoricoOperacoes::Tipo::Pgdas, args.first(),
                                           [&c](const QString &m) { c.erro(m); });
    // The waiting callback may run more than once, and this flag lets only its first call print
    // the notice.
    bool avisou = false;
    try {
        const ResultadoPgdas r = ImportadorPgdas::importar(linhas, municipio, dm.Trans, {}, [&] {
            if (!avisou)
                c.erro(TravaImportacao::MensagemAguardando);
            avisou = true;
        });
        // A duplicate is recorded as refused with zero records.
        if (r.duplicado) {
            historico.concluir(HistoricoOperacoes::Situacao::Recusada, 0, TextosPgdas::JaProcessado);
            c.erro(TextosPgdas::JaProcessado);
            return 1;
        }
        historico.concluir(HistoricoOperacoes::Situacao::Concluida, r.gravados,
                           ImportadorPgdas::mensagemSucesso(r.gravados));
        c.mensagem(ImportadorPgdas::mensagemSucesso(r.gravados));
    } catch (const ErroLinhaPgdas &e) {
        historico.concluir(HistoricoOperacoes::Situacao::Falhou, 0, e.message());
        c.erro(e.message());
        return 1;
    }
    return 0;
}
