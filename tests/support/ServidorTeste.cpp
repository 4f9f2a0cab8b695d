/*
 * Helpers for tests against a Firebird server. The environment decides whether one is available,
 * new databases are created through it with the schema, and the tables an import writes are dumped
 * as text lines for comparison.
 */
#include "ServidorTeste.h"
#include "db/Query.h"
#include "data/core/Schema.h"

namespace ServidorTeste {

QString indisponivel()
{
    if (qEnvironmentVariable("SIMPLES_SERVIDOR").isEmpty()
        || qEnvironmentVariable("SIMPLES_SERVIDOR_PASTA").isEmpty())
        return QStringLiteral("no Firebird server for this run (scripts/test starts one)");
    return {};
}

QString novoBanco(const QString &nome)
{
    // For example, SIMPLES_SERVIDOR "localhost", folder "/tmp/fb" and name "x" give
    // "localhost:/tmp/fb/x.fdb".
    const QString banco = qEnvironmentVariable("SIMPLES_SERVIDOR") + u':'
                          + qEnvironmentVariable("SIMPLES_SERVIDOR_PASTA") + u'/' + nome + QStringLiteral(".fdb");
    Database db;
    db.setDatabaseName(banco);
    db.create(Database::Escrita::Assincrona);
    Schema::createApplicationObjects(db);
    Schema::createDevelopmentTables(db);
    db.close();
    return banco;
}

std::unique_ptr<TDM> conectar(const QString &banco)
{
    auto dm = std::make_unique<TDM>();
    dm->BD.setDatabaseName(banco);
    dm->BD.open();
    return dm;
}

QStringList tabelasDaImportacao(Transaction &tr)
{
    QStringList r;
    for (const char *sql : {"select * from simples_cadastro order by sc_codsimples",
                            "select * from simples_remessa order by sr_sequencia",
                            "select * from simples_movimento order by sm_sequencia"}) {
        Query q(tr);
        q.setSql(QLatin1String(sql));
        const RowSet rows = q.fetchAll();
        for (int i = 0; i < rows.rowCount(); ++i) {
            QStringList campos;
            for (int c = 0; c < rows.columns().size(); ++c)
                campos << (rows.value(i, c).isNull() ? QStringLiteral("<null>") : rows.value(i, c).asString());
            r << campos.join(u'|');
        }
        // A "--" line closes each table, so a row can never pass as one of the next table's.
        r << QStringLiteral("--");
    }
    return r;
}

}
