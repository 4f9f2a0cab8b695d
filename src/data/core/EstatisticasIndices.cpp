/*
 * Refreshes Firebird's index selectivities by reading the active index names of each table from
 * rdb$indices and running SET STATISTICS on each. recalcular does the measuring.
 * recalcularSeCresceram and medirNuncaMedidas first narrow the list, by growth since the last
 * measure or by never having been measured, and then hand what is left to recalcular. Every
 * database error is caught, so a refused or missing table only lowers the returned count of
 * indexes measured.
 */
#include "data/core/EstatisticasIndices.h"
#include "db/Database.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>

namespace EstatisticasIndices {

const QStringList &tabelasDoSistema()
{
    // Upper case, as rdb$relation_name stores them; nuncaMedidas compares against these exact
    // strings.
    static const QStringList tabelas{
        QStringLiteral("SIMPLES_CADASTRO"),  QStringLiteral("SIMPLES_REMESSA"),
        QStringLiteral("SIMPLES_MOVIMENTO"), QStringLiteral("SIMPLES_PGDAS"),
        QStringLiteral("PARCSN_REMESSA"),    QStringLiteral("PARCSN_REGISTROS"),
        QStringLiteral("PARCSN_DEBITOS"),    QStringLiteral("PARCSN_PAGAMENTOS")};
    return tabelas;
}

int recalcular(Database &db, const QStringList &tabelas)
{
    int medidos = 0;
    for (const QString &tabela : tabelas) {
        try {
            Transaction tr(db);
            QStringList indices;
            {
                Query q(tr);
                // trim is needed because rdb$index_name is a blank-padded CHAR, and the name is
                // quoted verbatim below.
                q.add(QStringLiteral("select trim(rdb$index_name) as nome from rdb$indices"));
                q.add(QStringLiteral("where rdb$relation_name = :p_tabela and coalesce(rdb$index_inactive, 0) = 0"));
                q.setText(QStringLiteral("p_tabela"), tabela.toUpper());
                for (q.open(); !q.eof(); q.next())
                    indices << q.asString(QStringLiteral("nome"));
            }
            for (const QString &indice : indices) {
                Query q(tr);
                // The quotes keep the stored name exactly as the catalogue gives it, case
                // included.
                q.add(QStringLiteral("set statistics index \"%1\"").arg(indice));
                q.exec();
            }
            // One commit per table: a table that fails leaves the others' measures committed and
            // adds nothing to the count.
            tr.commit();
            // Counted only after the commit succeeded, so the result is the number of indexes
            // actually measured.
            medidos += int(indices.size());
        } catch (const FbError &) {
            // Left as it was: the next import or opening tries again.
        }
    }
    return medidos;
}

namespace {

// The tables keyed MAX + 1 from 1, each with a descending index on its key: their largest
// key tells how many rows they hold now (more after deletions, which only measures sooner).
QString chaveCrescente(const QString &tabela)
{
    static const QHash<QString, QString> chaves{{QStringLiteral("SIMPLES_CADASTRO"), QStringLiteral("sc_codsimples")},
                                                {QStringLiteral("SIMPLES_REMESSA"), QStringLiteral("sr_sequencia")},
                                                {QStringLiteral("SIMPLES_MOVIMENTO"), QStringLiteral("sm_sequencia")},
                                                {QStringLiteral("SIMPLES_PGDAS"), QStringLiteral("pgdas_codigo")}};
    // A table not in this map gives an empty string, which recalcularSeCresceram takes as "always
    // measure".
    return chaves.value(tabela.toUpper());
}

}

int recalcularSeCresceram(Database &db, const QStringList &tabelas)
{
    QStringList medir;
    try {
        Transaction tr(db, Transaction::Tipo::Leitura);
        Query q(tr);
        q.add(QStringLiteral("select min(rdb$statistics) as menor from rdb$indices"));
        q.add(QStringLiteral("where rdb$relation_name = :p_tabela and coalesce(rdb$index_inactive, 0) = 0"));
        for (const QString &tabela : tabelas) {
            const QString chave = chaveCrescente(tabela);
            if (chave.isEmpty()) {
                medir << tabela;
                continue;
            }
            q.setText(QStringLiteral("p_tabela"), tabela.toUpper());
            q.open();
            // The smallest selectivity among the active indexes is the most selective one; on a
            // unique key it is 1 / rows. NULL or 0 means never measured.
            const double menor = q.isNull(QStringLiteral("menor")) ? 0 : q.field(QStringLiteral("menor")).asFloat();
            q.close();
            // Rows when last measured (1 / a unique index's selectivity); never measured, or
            // measured empty, reads 0.
            const double antes = menor > 0 ? 1.0 / menor : 0;
            Query agora(tr);
            agora.setSql(QStringLiteral("select max(%1) as linhas from %2").arg(chave, tabela));
            agora.open();
            // Rows now × 4 ≥ rows then × 5, i.e. a 25% growth: at 0.0001 (10000 rows) it fires
            // once MAX reaches 12500 (50000 ≥ 50000). When antes is 0 it always fires.
            if (double(agora.asInteger(QStringLiteral("linhas"))) * 4 >= antes * 5)
                medir << tabela;
        }
        tr.commit();
    } catch (const FbError &) {
        return 0;   // as recalcular: the next import tries again
    }
    // The reading transaction is committed before any measuring starts, and each table is then
    // measured in its own transaction.
    return medir.isEmpty() ? 0 : recalcular(db, medir);
}

QStringList nuncaMedidas(Database &db)
{
    QStringList tabelas;
    try {
        Transaction tr(db, Transaction::Tipo::Leitura);
        QStringList candidatas;
        {
            Query q(tr);
            // Active indexes whose statistics are 0 or NULL, from every table, application tables
            // or not.
            q.add(QStringLiteral("select distinct trim(rdb$relation_name) as tabela from rdb$indices"));
            q.add(QStringLiteral("where coalesce(rdb$statistics, 0) = 0 and coalesce(rdb$index_inactive, 0) = 0"));
            for (q.open(); !q.eof(); q.next())
                candidatas << q.asString(QStringLiteral("tabela"));
        }
        // Walking tabelasDoSistema keeps only the application's tables, in that list's order.
        for (const QString &tabela : tabelasDoSistema()) {
            if (!candidatas.contains(tabela))
                continue;
            Query q(tr);
            // first 1 only checks that a row exists, without counting the table.
            q.add(QStringLiteral("select first 1 1 as algum from %1").arg(tabela));
            q.open();
            if (!q.eof())
                tabelas << tabela;
        }
        tr.commit();
    } catch (const FbError &) {
        // A database without some of the tables (an older one) measures what it has.
    }
    return tabelas;
}

int medirNuncaMedidas(Database &db)
{
    const QStringList tabelas = nuncaMedidas(db);
    return tabelas.isEmpty() ? 0 : recalcular(db, tabelas);
}

}
