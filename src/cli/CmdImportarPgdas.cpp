#include "cli/Cli.h"
#include "db/Query.h"
#include "pgdas/ImportadorPgdas.h"

#include <stdexcept>

namespace {

// The municipality code as the login loads it from the parameters row; null is empty.
bool codMunicipio(Transaction &tr, QString &codigo)
{
    Query q(tr);
    q.add(QStringLiteral("select ct_cod_municipio from controle where ct_codigo = :p1"));
    q.setInteger(QStringLiteral("p1"), 1);
    q.open();
    if (q.eof())
        return false;
    codigo = q.asString(QStringLiteral("ct_cod_municipio"));
    return true;
}

}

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
    QString municipio;
    if (!codMunicipio(dm.Trans, municipio)) {
        c.erro(QStringLiteral("Parâmetros do sistema não cadastrados."));
        return 1;
    }
    try {
        const ResultadoPgdas r = ImportadorPgdas::importar(linhas, municipio, dm.Trans);
        if (r.duplicado) {
            c.erro(TextosPgdas::JaProcessado);
            return 1;
        }
        c.mensagem(ImportadorPgdas::mensagemSucesso(r.gravados));
    } catch (const ErroLinhaPgdas &e) {
        c.erro(e.texto());
        return 1;
    }
    return 0;
}
