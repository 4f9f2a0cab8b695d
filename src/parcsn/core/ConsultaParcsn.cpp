/*
 * Holds the SQL reads behind the PARCSN consultation windows. Each function builds a Query on the
 * caller's transaction, binds its parameters by name and fetches every row into a RowSet. The
 * montar functions instead leave the bound statement on a Query the caller owns, for a grid that
 * reads as it scrolls, with the quantos functions giving those grids their row counts through
 * separate one-row queries. A period filters only when both of its dates are valid.
 */
#include "parcsn/core/ConsultaParcsn.h"

#include "db/Query.h"

namespace ConsultaParcsn {

RowSet remessas(Transaction &tr, const Periodo &p)
{
    Query q(tr);
    q.add(QStringLiteral("select * from parcsn_remessa "));
    // Only remittances whose stored start and end equal the given dates exactly; an overlapping
    // period does not match.
    if (p.informado()) {
        q.add(QStringLiteral(" where pr_dtini = :p1 and pr_dtfim = :p2"));
        q.setDate(QStringLiteral("p1"), p.inicial);
        q.setDate(QStringLiteral("p2"), p.final);
    }
    q.add(QStringLiteral(" order by pr_sequencia"));
    return q.fetchAll();
}

void montarRegistrosDaRemessa(Query &q, int64_t remessa)
{
    // q may still hold the previous remittance's statement, so it is cleared before the new text
    // is added.
    q.clear();
    q.add(QStringLiteral("select a.pr_sequencia, a.pr_seqremessa, a.pr_nroparc, a.pr_dtpedido, a.pr_codsituacao,"));
    q.add(QStringLiteral("a.pr_situacao, a.pr_dtsituacao, a.pr_dtconsolidacao, a.pr_vrtotal, a.pr_qtparcelas,"));
    q.add(QStringLiteral("a.pr_vrparcela, a.pr_codempresa, a.pr_cnpj"));
    q.add(QStringLiteral("from PARCSN_REGISTROS a"));
    q.add(QStringLiteral("where a.pr_seqremessa=:pr_sequencia"));
    q.setInteger(QStringLiteral("pr_sequencia"), remessa);
}

RowSet registrosDaRemessa(Transaction &tr, int64_t remessa)
{
    Query q(tr);
    montarRegistrosDaRemessa(q, remessa);
    return q.fetchAll();
}

RowSet debitosDoRegistro(Transaction &tr, int64_t registro)
{
    Query q(tr);
    q.add(QStringLiteral("select * from PARCSN_DEBITOS where PD_SEQREGISTRO = :PR_SEQUENCIA"));
    q.setInteger(QStringLiteral("PR_SEQUENCIA"), registro);
    return q.fetchAll();
}

void montarPagamentosDaRemessa(Query &q, int64_t remessa)
{
    q.clear();
    q.add(QStringLiteral("select ab.pp_sequencia, ab.pp_seqremessa, ab.pp_nroparc, ab.pp_dtvenc, ab.pp_nroguia, ab.pp_cnpj"));
    q.add(QStringLiteral("from PARCSN_PAGAMENTOS ab"));
    q.add(QStringLiteral("where ab.pp_seqremessa=:pr_sequencia"));
    q.setInteger(QStringLiteral("pr_sequencia"), remessa);
}

RowSet pagamentosDaRemessa(Transaction &tr, int64_t remessa)
{
    Query q(tr);
    montarPagamentosDaRemessa(q, remessa);
    return q.fetchAll();
}

namespace {

// sql must name its parameter :r and alias the count as n; the count is narrowed to int.
int contar(Transaction &tr, const QString &sql, int64_t remessa)
{
    Query q(tr);
    q.add(sql);
    q.setInteger(QStringLiteral("r"), remessa);
    q.open();
    const int n = int(q.asInteger(QStringLiteral("n")));
    q.close();
    return n;
}

}

int quantosRegistros(Transaction &tr, int64_t remessa)
{
    return contar(tr, QStringLiteral("select count(*) as n from parcsn_registros where pr_seqremessa = :r"), remessa);
}

int quantosPagamentos(Transaction &tr, int64_t remessa)
{
    return contar(tr, QStringLiteral("select count(*) as n from parcsn_pagamentos where pp_seqremessa = :r"), remessa);
}

RowSet planosDaEmpresa(Transaction &tr, const QString &cnpj, const Periodo &p)
{
    Query q(tr);
    q.add(QStringLiteral("select distinct aa.pr_sequencia, aa.pr_seqremessa, aa.pr_nroparc, aa.pr_dtpedido, aa.pr_codsituacao,"));
    q.add(QStringLiteral(" aa.pr_situacao, aa.pr_dtsituacao, aa.pr_dtconsolidacao, aa.pr_vrtotal, aa.pr_qtparcelas,"));
    q.add(QStringLiteral(" aa.pr_vrparcela, aa.pr_codempresa, aa.pr_cnpj"));
    q.add(QStringLiteral(" from parcsn_registros aa"));
    // Without a period, the left join keeps plans with no debt. With one, the where condition on
    // ab leaves only plans with a debt in the range, and distinct gives each plan once however
    // many debts match.
    q.add(QStringLiteral(" left join parcsn_debitos ab on ab.pd_seqregistro = aa.pr_sequencia"));
    q.add(QStringLiteral(" where aa.pr_cnpj = :p1"));
    q.setText(QStringLiteral("p1"), cnpj);
    if (p.informado()) {
        q.add(QStringLiteral(" and ab.pd_dtapuracao between :p2 and :p3"));
        q.setDate(QStringLiteral("p2"), p.inicial);
        q.setDate(QStringLiteral("p3"), p.final);
    }
    q.add(QStringLiteral(" order by aa.pr_cnpj, aa.pr_dtpedido, ab.pd_dtapuracao"));
    return q.fetchAll();
}

RowSet debitosDoPlano(Transaction &tr, int64_t registro, const Periodo &p)
{
    Query q(tr);
    q.add(QStringLiteral("select ad.pd_sequencia, ad.pd_seqregistro, ad.pd_dtapuracao, ad.pd_dtvenc, ad.pd_nroprocesso,"));
    q.add(QStringLiteral(" ad.pd_vroriginal, ad.pd_vratualizado"));
    q.add(QStringLiteral(" from parcsn_debitos ad"));
    if (p.informado()) {
        // between includes both dates of the period.
        q.add(QStringLiteral(" where ad.pd_seqregistro = :pr_sequencia and ad.pd_dtapuracao between :p2 and :p3"));
        q.setDate(QStringLiteral("p2"), p.inicial);
        q.setDate(QStringLiteral("p3"), p.final);
    } else {
        q.add(QStringLiteral(" where ad.pd_seqregistro = :pr_sequencia"));
    }
    // Bound after the branch, as both statements use :pr_sequencia.
    q.setInteger(QStringLiteral("pr_sequencia"), registro);
    return q.fetchAll();
}

RowSet pagamentosDoPlano(Transaction &tr, int64_t remessa, const QString &cnpj)
{
    Query q(tr);
    // Distinct: the join gives a guide once per plan of its company in the remittance.
    q.add(QStringLiteral("select distinct ba.pp_sequencia, ba.pp_seqremessa, ba.pp_nroparc, ba.pp_dtvenc, ba.pp_nroguia, ba.pp_codempresa, ba.pp_cnpj"));
    q.add(QStringLiteral("from parcsn_pagamentos ba"));
    q.add(QStringLiteral("left join parcsn_registros bb on bb.pr_seqremessa = ba.pp_seqremessa and bb.pr_cnpj = ba.pp_cnpj"));
    // The remittance and CNPJ filters act on the guides alone; a guide with no plan row in the
    // join is still returned.
    q.add(QStringLiteral("where ba.pp_seqremessa=:pr_seqremessa"));
    q.add(QStringLiteral("and ba.pp_cnpj=:pr_cnpj"));
    q.setInteger(QStringLiteral("pr_seqremessa"), remessa);
    q.setText(QStringLiteral("pr_cnpj"), cnpj);
    return q.fetchAll();
}

}
