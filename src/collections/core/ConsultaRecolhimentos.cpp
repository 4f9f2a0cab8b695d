/*
 * Checks, builds and summarizes a search for the payments in simples_movimento of one company,
 * found by its CNPJ and optionally limited to a range of years. validar is meant to run first.
 * montar and totais then share the same FROM and WHERE lines and the same bindings through
 * condicoes and valores, so the grid's rows and the aggregate totals cover the same set. totalizar
 * sums rows already in memory instead, and legenda, tituloRelatorio and empresa give the texts
 * shown around the result.
 */
#include "collections/core/ConsultaRecolhimentos.h"
#include "collections/core/TextosRecolhimentos.h"
#include "common/TextosComuns.h"

#include "db/Query.h"

namespace ConsultaRecolhimentos {

std::optional<Recusa> validar(const Filtro &f)
{
    const QString &atencao = TextosComuns::Atencao;
    const QString &aviso = TextosComuns::Aviso;
    // The checks run in a fixed order and only the first failing one is reported; the CNPJ check
    // is the only one flagged primeira. Example: anoIni "2009" and anoFim "2008" pass both
    // presence checks and stop at the last one, on the final year.
    if (f.cnpj.isEmpty())
        return Recusa{atencao, TextosRecolhimentos::InformeCnpj, Campo::Cnpj, true};
    if (!f.anoFim.isEmpty() && f.anoIni.isEmpty())
        return Recusa{aviso, TextosRecolhimentos::InformePeriodoInicial, Campo::AnoInicial, false};
    if (!f.anoIni.isEmpty() && f.anoFim.isEmpty())
        return Recusa{aviso, TextosRecolhimentos::InformePeriodoFinal, Campo::AnoFinal, false};
    // The years are compared as numbers through toInt, not as text.
    if (f.comPeriodo() && f.anoFim.toInt() < f.anoIni.toInt())
        return Recusa{atencao, TextosRecolhimentos::PeriodoFinalMenor,
                      Campo::AnoFinal, false};
    return std::nullopt;
}

namespace {

// The search's FROM and WHERE lines, for the rows and for their totals alike.
void condicoes(Query &q, const Filtro &f)
{
    q.add(QStringLiteral("FROM simples_movimento sm, simples_cadastro sc"));
    q.add(QStringLiteral("WHERE sm.sm_codsimples = sc.sc_codsimples AND sc.sc_cnpj = :p1"));
    if (f.comPeriodo())
        q.add(QStringLiteral("AND sm.sm_ano >= :p_anoini AND sm.sm_ano <= :p_anofim"));
}

// The period parameters are bound only under the same comPeriodo test that added their line, so
// every named parameter in the text gets a value.
void valores(Query &q, const Filtro &f)
{
    q.setText(QStringLiteral("p1"), f.cnpj);
    if (f.comPeriodo()) {
        q.setInteger(QStringLiteral("p_anoini"), f.anoIni.toInt());
        q.setInteger(QStringLiteral("p_anofim"), f.anoFim.toInt());
    }
}

}

void montar(Query &q, const Filtro &f, const QString &ordem)
{
    q.clear();
    q.add(QStringLiteral("SELECT sm.*, sc.sc_cnpj, sc.sc_razaosocial"));
    condicoes(q, f);
    // An empty ordem orders by year, then month; otherwise the text is appended after ORDER BY as
    // given.
    q.add(ordem.isEmpty() ? QStringLiteral("ORDER BY sm.sm_ano, sm.sm_mes") : QStringLiteral("ORDER BY ") + ordem);
    valores(q, f);
}

Totais totais(Transaction &tr, const Filtro &f)
{
    Query q(tr);
    q.add(QStringLiteral("SELECT COUNT(*) AS quantidade, SUM(sm.sm_vraut) AS autenticado,"));
    q.add(QStringLiteral("SUM(sm.sm_vrprincipal) AS principal, SUM(sm.sm_vrmulta) AS multa, SUM(sm.sm_vrjuros) AS juros"));
    condicoes(q, f);
    valores(q, f);
    // An aggregate without GROUP BY returns one row even when nothing matches, so the row is read
    // without an eof check, and COUNT is then 0.
    q.open();
    // SUM over nulls only is null, read as zero, as the row-by-row sum takes a null.
    Totais t;
    t.quantidade = int(q.asInteger(QStringLiteral("quantidade")));
    t.autenticado = q.asCurrency(QStringLiteral("autenticado"));
    t.principal = q.asCurrency(QStringLiteral("principal"));
    t.multa = q.asCurrency(QStringLiteral("multa"));
    t.juros = q.asCurrency(QStringLiteral("juros"));
    q.close();
    return t;
}

Totais totalizar(const RowSet &linhas)
{
    Totais t;
    // The columns are looked up once by their upper-case names and then read by index in the loop;
    // every row counts toward quantidade, whatever its values.
    const int aut = linhas.columnIndex(QStringLiteral("SM_VRAUT"));
    const int principal = linhas.columnIndex(QStringLiteral("SM_VRPRINCIPAL"));
    const int multa = linhas.columnIndex(QStringLiteral("SM_VRMULTA"));
    const int juros = linhas.columnIndex(QStringLiteral("SM_VRJUROS"));
    for (int i = 0; i < linhas.rowCount(); ++i) {
        t.autenticado += linhas.value(i, aut).asCurrency();
        t.principal += linhas.value(i, principal).asCurrency();
        t.multa += linhas.value(i, multa).asCurrency();
        t.juros += linhas.value(i, juros).asCurrency();
        ++t.quantidade;
    }
    return t;
}

QString legenda(const Filtro &f)
{
    // Checked searches have either both years or none.
    if (!f.anoIni.isEmpty() || !f.anoFim.isEmpty())
        return QStringLiteral("Resumo no período:  ") + f.anoIni + u'/' + f.anoFim;
    return QStringLiteral("Resumo no período:  Geral [Total]");
}

QString tituloRelatorio(const Filtro &f)
{
    // This tests comPeriodo, so both years must be present; with one year missing the title reads
    // Geral [Total].
    if (f.comPeriodo())
        return QStringLiteral("Relatório de declarações - Período: ") + f.anoIni + QStringLiteral(" à ") + f.anoFim;
    return QStringLiteral("Relatório de declarações - Período: Geral [Total]");
}

std::optional<QString> empresa(Transaction &tr, const QString &cnpj, bool *razaoNula)
{
    Query q(tr);
    q.add(QStringLiteral("SELECT sc_cnpj, sc_razaosocial FROM simples_cadastro WHERE sc_cnpj = :p1"));
    q.setText(QStringLiteral("p1"), cnpj);
    q.open();
    // For an unregistered CNPJ nothing is returned and razaoNula is left untouched.
    if (q.eof())
        return std::nullopt;
    // razaoNula is optional; it tells a null name apart from an empty one, since both come back as
    // an empty string.
    if (razaoNula)
        *razaoNula = q.isNull(QStringLiteral("sc_razaosocial"));
    const QString razao = q.asString(QStringLiteral("sc_razaosocial"));
    q.close();
    return razao;
}

}
