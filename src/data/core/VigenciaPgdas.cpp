#include "data/core/VigenciaPgdas.h"
#include "common/PontosDeTeste.h"
#include "data/core/TravaImportacao.h"
#include "db/Database.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>

namespace VigenciaPgdas {

namespace {

bool existeLinha(Transaction &tr, const QString &sql)
{
    Query q(tr);
    q.setSql(sql);
    q.open();
    const bool sim = !q.eof();
    q.close();
    return sim;
}

bool temColuna(Transaction &tr)
{
    return existeLinha(tr, QStringLiteral("select 1 from rdb$relation_fields where rdb$relation_name = 'SIMPLES_PGDAS'"
                                          " and rdb$field_name = 'PGDAS_SUBSTITUIDA'"));
}

bool temTabela(Transaction &tr)
{
    return existeLinha(tr, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'SIMPLES_PGDAS_VIGENCIA'"));
}

void executar(Database &db, const QString &sql)
{
    Transaction tr(db);
    Query q(tr);
    q.setSql(sql);
    q.exec();
    tr.commit();
}

struct Marca
{
    int64_t ate = 0;      // judged up to this key
    int64_t maior = 0;    // the largest key stored
};

Marca marca(Transaction &tr)
{
    Query q(tr);
    // MAX from the key's descending index; the mark's table has its one row.
    q.setSql(QStringLiteral("select (select max(pv_ate) from simples_pgdas_vigencia) as ate,"
                            " (select max(pgdas_codigo) from simples_pgdas) as maior from rdb$database"));
    q.open();
    Marca m{q.asInteger(QStringLiteral("ate")), q.asInteger(QStringLiteral("maior"))};
    q.close();
    return m;
}

void moverMarca(Transaction &tr, int64_t ate)
{
    Query q(tr);
    q.setSql(QStringLiteral("update simples_pgdas_vigencia set pv_ate = :p_ate"));
    q.setInteger(QStringLiteral("p_ate"), ate);
    q.exec();
}

}

bool existe(Transaction &tr)
{
    return temColuna(tr) && temTabela(tr);
}

bool determinada(Transaction &tr)
{
    if (!existe(tr))
        return false;
    const Marca m = marca(tr);
    return m.ate >= m.maior;
}

bool garantir(Database &db)
{
    try {
        Transaction tr(db);
        const bool coluna = temColuna(tr);
        const bool tabela = temTabela(tr);
        tr.commit();
        if (!coluna) {
            // Every row stored so far is above the mark 0: judged by the next opening.
            executar(db, QStringLiteral("alter table simples_pgdas add pgdas_substituida smallint"));
            PontosDeTeste::passar("vigencia-coluna");
        }
        if (!tabela)
            executar(db, QStringLiteral("create table simples_pgdas_vigencia (pv_ate integer not null)"));
        if (!existeLinha(tr, QStringLiteral("select 1 from simples_pgdas_vigencia"))) {
            Query q(tr);
            q.setSql(QStringLiteral("insert into simples_pgdas_vigencia (pv_ate) values (0)"));
            q.exec();
            tr.commit();
        }
    } catch (const FbError &) {
        // Another program added them at the same moment, or this user may not: asked below.
    }
    Transaction tr(db);
    return existe(tr);
}

namespace {

// The end of a merge into simples_pgdas p: a row is superseded unless it has the header
// dates and line count given (its pair's newest row's); only the rows whose standing
// changes are written.
void julgarContra(Query &q, const QString &ini, const QString &fim, const QString &linhas)
{
    const QString substituida =
        QStringLiteral("(case when p.pgdas_dtiniarq is not distinct from %1 and p.pgdas_dtfinalarq is not distinct from %2"
                       " and p.pgdas_linhas is not distinct from %3 then null else 1 end)")
            .arg(ini, fim, linhas);
    q.add(QStringLiteral("  and p.pgdas_substituida is distinct from ") + substituida);
    q.add(QStringLiteral("when matched then update set p.pgdas_substituida = ") + substituida);
}

int julgar(Transaction &tr)
{
    if (!existe(tr))
        return 0;
    const Marca m = marca(tr);
    if (m.ate >= m.maior)
        return 0;
    // The pairs to judge, each with its largest key (+ 0: no MAX from the key's descending
    // index, which walks from the top), and only those whose rows are not all of one file.
    // With nothing judged yet, every pair of the table from one sorted pass; otherwise the
    // pairs of the rows above the mark, through the pairs' index.
    const QString soVariosArquivos = QStringLiteral(
        "  having min(x.pgdas_dtiniarq) <> max(x.pgdas_dtiniarq) or min(x.pgdas_dtfinalarq) <> max(x.pgdas_dtfinalarq)"
        "   or min(x.pgdas_linhas) <> max(x.pgdas_linhas) or count(*) > count(x.pgdas_dtiniarq)"
        "   or count(*) > count(x.pgdas_dtfinalarq) or count(*) > count(x.pgdas_linhas)");
    const QString pares = m.ate == 0
        ? QStringLiteral("  select x.pgdas_cnpj || '' as cnpj, x.pgdas_anomesapuracao + 0 as periodo, max(x.pgdas_codigo + 0) as ultimo"
                         "  from simples_pgdas x"
                         "  where x.pgdas_cnpj is not null and x.pgdas_anomesapuracao is not null"
                         "  group by 1, 2")
        : QStringLiteral("  select x.pgdas_cnpj as cnpj, x.pgdas_anomesapuracao as periodo, max(x.pgdas_codigo + 0) as ultimo"
                         "  from (select distinct pgdas_cnpj as cnpj, pgdas_anomesapuracao as periodo from simples_pgdas"
                         "        where pgdas_codigo > :p_ate and pgdas_cnpj is not null and pgdas_anomesapuracao is not null) n"
                         "  join simples_pgdas x on x.pgdas_cnpj = n.cnpj and x.pgdas_anomesapuracao = n.periodo"
                         "  group by x.pgdas_cnpj, x.pgdas_anomesapuracao");
    Query q(tr);
    q.add(QStringLiteral("merge into simples_pgdas p"));
    q.add(QStringLiteral("using (select u.cnpj, u.periodo, a.pgdas_dtiniarq as ini, a.pgdas_dtfinalarq as fim,"));
    q.add(QStringLiteral("       a.pgdas_linhas as linhas from ("));
    q.add(pares);
    q.add(soVariosArquivos);
    q.add(QStringLiteral("  ) u join simples_pgdas a on a.pgdas_codigo = u.ultimo) v"));
    q.add(QStringLiteral("on p.pgdas_cnpj = v.cnpj and p.pgdas_anomesapuracao = v.periodo"));
    julgarContra(q, QStringLiteral("v.ini"), QStringLiteral("v.fim"), QStringLiteral("v.linhas"));
    if (m.ate != 0)
        q.setInteger(QStringLiteral("p_ate"), m.ate);
    q.exec();
    const int escritas = q.rowsAffected();
    moverMarca(tr, m.maior);
    return escritas;
}

}

int determinar(Transaction &tr)
{
    try {
        return julgar(tr);
    } catch (const FbError &) {
        // Refused (a server user without the right to write the mark): the failed
        // statement undid itself, the rows stay unjudged and are read as before.
        return 0;
    }
}

void julgarArquivo(Transaction &tr, int64_t primeiro, int64_t ultimo, const QDate &ini, const QDate &fim,
                   int linhas)
{
    try {
        if (!existe(tr))
            return;
        if (marca(tr).ate != primeiro - 1) {
            julgar(tr);
            return;
        }
        if (ultimo < primeiro)
            return;
        // The file's rows are the newest of their pairs: any other row of those pairs not of
        // the file's header dates and count is superseded.
        Query q(tr);
        q.add(QStringLiteral("merge into simples_pgdas p"));
        q.add(QStringLiteral("using (select distinct pgdas_cnpj as cnpj, pgdas_anomesapuracao as periodo from simples_pgdas"));
        q.add(QStringLiteral("       where pgdas_codigo >= :p_primeiro) v"));
        q.add(QStringLiteral("on p.pgdas_cnpj = v.cnpj and p.pgdas_anomesapuracao = v.periodo and p.pgdas_codigo < :p_primeiro"));
        julgarContra(q, QStringLiteral(":p_ini"), QStringLiteral(":p_fim"), QStringLiteral(":p_linhas"));
        q.setInteger(QStringLiteral("p_primeiro"), primeiro);
        q.setDate(QStringLiteral("p_ini"), ini);
        q.setDate(QStringLiteral("p_fim"), fim);
        q.setInteger(QStringLiteral("p_linhas"), linhas);
        q.exec();
        moverMarca(tr, ultimo);
    } catch (const FbError &) {
        // As determinar: the rows stay unjudged and are read as before.
    }
}

int determinar(Database &db)
{
    Transaction tr(db);
    const int escritas = determinar(tr);
    PontosDeTeste::passar("vigencia-determinada");
    tr.commit();
    return escritas;
}

void preparar(Database &db)
{
    try {
        if (!garantir(db))
            return;
        {
            Transaction leitura(db, Transaction::Tipo::Leitura);
            if (determinada(leitura))
                return;
        }
        // An import running elsewhere writes the same rows: leave them to it.
        Transaction tr(db);
        const TravaImportacao trava(tr, {}, 0);
        determinar(db);
    } catch (const FbError &) {
    } catch (const ErroTrava &) {
    }
}

}
