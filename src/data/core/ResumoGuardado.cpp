/*
 * Keeps the panel's computed figures in simples_resumo, a key, seal and value table created on the
 * first write. criar builds and grants the table in one committed transaction, then seeds the
 * EXCLUSOES counter row with "0" in a second one; gravar calls it before each batch of upserts.
 * exclusoes and ler read inside the caller's transaction, and registrarExclusao raises the counter
 * there. Writes swallow FbError, so a cache that cannot be written never fails the caller.
 */
#include "data/core/ResumoGuardado.h"

#include "db/Database.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace ResumoGuardado {

namespace {

// Key of the deletion counter; its rs_selo holds the count as text.
const QString Exclusoes = QStringLiteral("EXCLUSOES");

bool existe(Transaction &tr)
{
    Query q(tr);
    // The name is compared in upper case, which is how Firebird stores unquoted table names in
    // rdb$relations.
    q.setSql(QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'SIMPLES_RESUMO'"));
    q.open();
    return !q.eof();
}

void criar(Database &db)
{
    {
        Transaction ddl(db);
        // Returns from criar itself, so an existing table's counter is never reseeded.
        if (existe(ddl))
            return;
        Query q(ddl);
        q.setSql(QStringLiteral("create table simples_resumo (rs_chave varchar(60) not null, rs_selo varchar(250),"
                                " rs_valor varchar(32000), constraint pk_simples_resumo primary key (rs_chave))"));
        q.exec();
        // Whoever deletes a remittance must be able to move the counter, and whoever opens
        // the panel to keep what it counted: the figures are derived, nothing to protect.
        Query grant(ddl);
        grant.setSql(QStringLiteral("grant select, insert, update on simples_resumo to public"));
        grant.exec();
        ddl.commit();
    }
    // The seed row is written only after the DDL has been committed, in a transaction that sees
    // the new table.
    Transaction tr(db);
    Query q(tr);
    // Reached only right after creation, so the counter starts at 0.
    q.setSql(QStringLiteral("update or insert into simples_resumo (rs_chave, rs_selo) values ('EXCLUSOES', '0')"
                            " matching (rs_chave)"));
    q.exec();
    tr.commit();
}

}

QString exclusoes(Transaction &tr)
{
    // Without the table the counter is empty, telling the reader nothing is kept.
    if (!existe(tr))
        return {};
    Query q(tr);
    q.setSql(QStringLiteral("select rs_selo from simples_resumo where rs_chave = :c"));
    q.setText(QStringLiteral("c"), Exclusoes);
    q.open();
    return q.eof() ? QString() : q.asString(QStringLiteral("rs_selo"));
}

QHash<QString, Figura> ler(Transaction &tr, const QString &prefixo)
{
    QHash<QString, Figura> r;
    Query q(tr);
    // STARTING WITH matches by prefix; each key is the primary key, so no entry of the hash is
    // overwritten.
    q.setSql(QStringLiteral("select rs_chave, rs_selo, rs_valor from simples_resumo where rs_chave starting with :p"));
    q.setText(QStringLiteral("p"), prefixo);
    for (q.open(); !q.eof(); q.next()) {
        Figura f{q.field(0).asString(), q.field(1).asString(), q.field(2).asString()};
        r.insert(f.chave, f);
    }
    return r;
}

void gravar(Database &db, const QVector<Figura> &figuras)
{
    // An empty list returns before criar, so it creates nothing.
    if (figuras.isEmpty())
        return;
    try {
        criar(db);
        Transaction tr(db);
        tr.setEsperaMaxima(1);
        Query q(tr);
        q.setSql(QStringLiteral("update or insert into simples_resumo (rs_chave, rs_selo, rs_valor)"
                                " values (:c, :s, :v) matching (rs_chave)"));
        for (const Figura &f : figuras) {
            q.setText(QStringLiteral("c"), f.chave);
            q.setText(QStringLiteral("s"), f.selo);
            q.setText(QStringLiteral("v"), f.valor);
            q.exec();
        }
        tr.commit();
    } catch (const FbError &) {
        // Kept another time; the figures shown are right either way.
    }
}

void registrarExclusao(Transaction &tr)
{
    try {
        Query q(tr);
        // Casts the text to bigint and back to add one: "41" becomes "42". Without an EXCLUSOES
        // row the update changes nothing.
        q.setSql(QStringLiteral("update simples_resumo set rs_selo = cast(cast(rs_selo as bigint) + 1 as varchar(20))"
                                " where rs_chave = 'EXCLUSOES'"));
        q.exec();
    } catch (const FbError &) {
        // No table: nothing kept that could go stale.
    }
}

}
