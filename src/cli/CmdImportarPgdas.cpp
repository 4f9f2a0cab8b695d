#include "cli/Cli.h"
#include "data/core/ParametrosMunicipio.h"
#include "data/core/TravaImportacao.h"
#include "pgdas/core/ImportadorPgdas.h"

#include <stdexcept>

// Imports a PGDAS file as the import window does, without the question.
int cmdImportarPgdas(CliContexto &c)
{
    const QStringList args = c.posicionais();
    if (args.size() != 1) {
        c.erro(QStringLiteral("Uso: simples-cli importar-pgdas ARQUIVO"));
        return 2;
    }
    LinhasArquivo linhas;
    try {
        linhas = LinhasArquivo::carregar(args.first());
    } catch (const std::exception &e) {
        c.erro(QString::fromUtf8(e.what()));
        return 1;
    }
    if (!PgdasParser::valido(linhas)) {
        c.erro(TextosPgdas::FormatoInvalido);
        return 1;
    }
    c.mensagem(QStringLiteral(" Linhas: ") + QString::number(linhas.count()));

    TDM &dm = c.banco();
    // The municipality code as the login loads it.
    const std::optional<ParametrosMunicipio> parametros = ParametrosMunicipio::ler(dm.Trans);
    if (!parametros) {
        c.erro(QStringLiteral("Parâmetros do sistema não cadastrados."));
        return 1;
    }
    const QString municipio = parametros->codMunicipio;
    bool avisou = false;
    try {
        const ResultadoPgdas r = ImportadorPgdas::importar(linhas, municipio, dm.Trans, {}, [&] {
            if (!avisou)
                c.erro(TravaImportacao::MensagemAguardando);
            avisou = true;
        });
        if (r.duplicado) {
            c.erro(TextosPgdas::JaProcessado);
            return 1;
        }
        c.mensagem(ImportadorPgdas::mensagemSucesso(r.gravados));
    } catch (const ErroLinhaPgdas &e) {
        c.erro(e.message());
        return 1;
    }
    return 0;
}
