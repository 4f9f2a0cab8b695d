#include "data/core/EstatisticasIndices.h"
#include "db/Database.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace EstatisticasIndices {

const QStringList &tabelasDoSistema()
{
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
                q.add(QStringLiteral("select trim(rdb$index_name) as nome from rdb$indices"));
                q.add(QStringLiteral("where rdb$relation_name = :p_tabela and coalesce(rdb$index_inactive, 0) = 0"));
                q.setText(QStringLiteral("p_tabela"), tabela.toUpper());
                for (q.open(); !q.eof(); q.next())
                    indices << q.asString(QStringLiteral("nome"));
            }
            for (const QString &indice : indices) {
                Query q(tr);
                q.add(QStringLiteral("set statistics index \"%1\"").arg(indice));
                q.exec();
            }
            tr.commit();
            medidos += int(indices.size());
        } catch (const FbError &) {
            // Left as it was: the next import or opening tries again.
        }
    }
    return medidos;
}

int recalcularSeCresceram(Database &db, const QList<std::pair<QString, qint64>> &tabelasELinhasNovas)
{
    QStringList medir;
    try {
        Transaction tr(db, Transaction::Tipo::Leitura);
        Query q(tr);
        q.add(QStringLiteral("select min(rdb$statistics) as menor from rdb$indices"));
        q.add(QStringLiteral("where rdb$relation_name = :p_tabela and coalesce(rdb$index_inactive, 0) = 0"));
        for (const auto &[tabela, novas] : tabelasELinhasNovas) {
            if (novas <= 0)
                continue;
            q.setText(QStringLiteral("p_tabela"), tabela.toUpper());
            q.open();
            const double menor = q.isNull(QStringLiteral("menor")) ? 0 : q.field(QStringLiteral("menor")).asFloat();
            q.close();
            // Rows when last measured; an index never measured (or measured empty) reads 0.
            const double antes = menor > 0 ? 1.0 / menor : 0;
            if (double(novas) * 4 >= antes)
                medir << tabela;
        }
        tr.commit();
    } catch (const FbError &) {
        return 0;   // as recalcular: the next import tries again
    }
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
            q.add(QStringLiteral("select distinct trim(rdb$relation_name) as tabela from rdb$indices"));
            q.add(QStringLiteral("where coalesce(rdb$statistics, 0) = 0 and coalesce(rdb$index_inactive, 0) = 0"));
            for (q.open(); !q.eof(); q.next())
                candidatas << q.asString(QStringLiteral("tabela"));
        }
        for (const QString &tabela : tabelasDoSistema()) {
            if (!candidatas.contains(tabela))
                continue;
            Query q(tr);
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
