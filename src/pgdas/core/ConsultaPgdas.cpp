/*
 * Builds the SQL reads of simples_pgdas that the consultation window makes. condicoes writes the
 * shared FROM and WHERE and binds p1 to the CNPJ, and p2 and p3 to the period bounds, so the
 * listing and the count filter the same rows.
 */
#include "pgdas/core/ConsultaPgdas.h"

#include "db/Query.h"

namespace ConsultaPgdas {

std::optional<QString> razaoSocial(Transaction &tr, const QString &cnpj)
{
    Query q(tr);
    q.add(QStringLiteral("select pgdas_codigo, pgdas_cnpj, pgdas_razaosocial from simples_pgdas where pgdas_cnpj = :p1"));
    q.setText(QStringLiteral("p1"), cnpj);
    q.open();
    std::optional<QString> razao;
    // With no ORDER BY, the query does not fix which of several declarations supplies the name.
    if (!q.eof())
        razao = q.asString(QStringLiteral("pgdas_razaosocial"));
    q.close();
    return razao;
}

int anoMes(const QString &mmaaaa)
{
    // "032024" becomes "2024" + "03" = 202403; text that is not a number gives 0.
    return (mmaaaa.mid(2, 4) + mmaaaa.left(2)).toInt();
}

namespace {

void condicoes(Query &q, const QString &cnpj, const std::optional<Periodo> &periodo)
{
    q.add(QStringLiteral("FROM simples_pgdas WHERE pgdas_cnpj = :p1"));
    if (periodo)
        q.add(QStringLiteral("AND pgdas_anomesapuracao BETWEEN :p2 AND :p3"));
    q.setText(QStringLiteral("p1"), cnpj);
    if (periodo) {
        q.setInteger(QStringLiteral("p2"), periodo->inicial);
        q.setInteger(QStringLiteral("p3"), periodo->final);
    }
}

}

void montarDeclaracoes(Query &q, const QString &cnpj, const std::optional<Periodo> &periodo)
{
    // Clearing first lets the grid's query be rebuilt for each new search.
    q.clear();
    q.add(QStringLiteral("SELECT pgdas_codigo, pgdas_cnpj, pgdas_razaosocial, pgdas_mesapuracao, pgdas_anoapuracao,"));
    q.add(QStringLiteral("pgdas_nropgto, pgdas_vrprincipal, pgdas_dtvencto, pgdas_codrecprinc, pgdas_vrrecprinc,"));
    q.add(QStringLiteral("pgdas_codrecmulta, pgdas_vrrecmulta, pgdas_codrecjuros, pgdas_vrrecjuros, pgdas_codmunicipio, pgdas_dtiniarq"));
    condicoes(q, cnpj, periodo);
    q.add(QStringLiteral("ORDER BY pgdas_anomesapuracao, pgdas_nropgto"));
}

RowSet declaracoes(Transaction &tr, const QString &cnpj, const std::optional<Periodo> &periodo)
{
    Query q(tr);
    montarDeclaracoes(q, cnpj, periodo);
    return q.fetchAll();
}

int quantidade(Transaction &tr, const QString &cnpj, const std::optional<Periodo> &periodo)
{
    Query q(tr);
    q.add(QStringLiteral("SELECT COUNT(*) AS n"));
    condicoes(q, cnpj, periodo);
    q.open();
    // COUNT(*) always returns one row, so no end-of-data check is needed.
    const int n = int(q.asInteger(QStringLiteral("n")));
    q.close();
    return n;
}

}
