/*
 * Builds and runs the query behind the declared × paid crosscheck and turns its rows into the
 * window's model. montar chooses one of two SQL forms, depending on whether VigenciaPgdas reports
 * that superseded rows are already marked, and binds only the parameters that form uses. consultar
 * prepares it, reads the rows by field position, sorts them and adds up the totals and the
 * distinct companies. The other functions validate and convert the "mmyyyy" period digits, look up
 * a company name and fill a DataSetModel with fixed columns. A period is always carried as yyyy *
 * 100 + mm.
 */
#include "crosscheck/core/Confronto.h"
#include "db/DataSetModel.h"
#include "data/core/VigenciaPgdas.h"
#include "db/Query.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace Confronto {

QString Linha::periodo() const
{
    // Month and year padded with zeros: month 3 of 2024 gives "03/2024".
    return QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano, 4, 10, QLatin1Char('0'));
}

namespace {

// Binds exactly the parameters that montar's text names: p_cnpj and p_mun appear there only when
// their filter is not empty.
void valores(Query &q, const Filtro &filtro)
{
    q.setInteger(QStringLiteral("p_ini"), filtro.periodoInicial);
    q.setInteger(QStringLiteral("p_fim"), filtro.periodoFinal);
    if (!filtro.cnpj.isEmpty())
        q.setText(QStringLiteral("p_cnpj"), filtro.cnpj);
    if (!filtro.codMunicipio.isEmpty())
        q.setText(QStringLiteral("p_mun"), filtro.codMunicipio);
}

QString municipio(const Filtro &filtro, const QString &prefixo)
{
    // An empty code keeps every row that has a municipality; otherwise only the chosen
    // municipality's rows.
    return filtro.codMunicipio.isEmpty() ? prefixo + QStringLiteral("pgdas_codmunicipio is not null")
                                         : prefixo + QStringLiteral("pgdas_codmunicipio = :p_mun");
}

// What each pair paid, per company of the register with its CNPJ, through the index of
// the movements by company and period.
const QString Recolhido = QStringLiteral(
    "(select sum(sm.sm_vrprincipal) from simples_movimento sm"
    " join simples_cadastro sc on sc.sc_codsimples = sm.sm_codsimples"
    " where sc.sc_cnpj = %1 and sm.sm_ano = %2 and sm.sm_mes = %3) as recolhido");

// Only the pairs that declared more than a cent above what they paid leave the engine
// (a quarter of them in the benchmark's data): each pair's payments are summed once, in the
// grouped rows.
const QString Diferente = QStringLiteral(") pares where pares.declarado - coalesce(pares.recolhido, 0) > 0.01");

}

void montar(Query &q, const Filtro &filtro)
{
    // A company may send the same period again in a later file (a rectifying declaration):
    // the file of the newest row of the pair (largest key, the last import) is the one that
    // counts, whole. Declared is the principal of that file's revenue lines of this
    // municipality; a rectification with none declares zero here.
    q.clear();
    // Both branches produce the same columns (cnpj, razao, ano, mes, declarado, recolhido), which
    // consultar looks up by name.
    if (VigenciaPgdas::determinada(q.transaction())) {
        // Each row knows whether a later file of its pair superseded it: one pass over the
        // range's rows, grouped, and the payments of each pair through their index.
        q.add(QStringLiteral("select * from ("));
        // The company name is not grouped on, so max picks one name for the pair.
        q.add(QStringLiteral("select p.pgdas_cnpj as cnpj, max(p.pgdas_razaosocial) as razao,"));
        q.add(QStringLiteral("  p.pgdas_anoapuracao as ano, p.pgdas_mesapuracao as mes, sum(p.pgdas_vrrecprinc) as declarado,"));
        q.add(QStringLiteral("  ") + Recolhido.arg(QStringLiteral("p.pgdas_cnpj"), QStringLiteral("p.pgdas_anoapuracao"),
                                                   QStringLiteral("p.pgdas_mesapuracao")));
        q.add(QStringLiteral("from simples_pgdas p"));
        // Only rows that no later file superseded; the period is compared in its yyyy * 100 + mm
        // form.
        q.add(QStringLiteral("where p.pgdas_anomesapuracao between :p_ini and :p_fim and p.pgdas_substituida is null"));
        q.add(filtro.cnpj.isEmpty() ? QStringLiteral("  and p.pgdas_cnpj is not null")
                                    : QStringLiteral("  and p.pgdas_cnpj = :p_cnpj"));
        q.add(municipio(filtro, QStringLiteral("  and p.")));
        q.add(QStringLiteral("group by p.pgdas_cnpj, p.pgdas_anoapuracao, p.pgdas_mesapuracao"));
        // Closes the "select * from (" opened above and keeps only pairs with more than 0.01
        // declared over paid; a pair without payments counts as paid zero.
        q.add(Diferente);
        valores(q, filtro);
        return;
    }
    // Rows not yet determined (an older database before its next opening): the newest
    // file of each pair found from the pair's largest key, and its rows joined back.
    q.add(QStringLiteral("with ultima as ("));
    q.add(QStringLiteral("  select pgdas_cnpj as cnpj, pgdas_anomesapuracao as periodo, max(pgdas_codigo) as codigo"));
    q.add(QStringLiteral("  from simples_pgdas"));
    q.add(QStringLiteral("  where pgdas_anomesapuracao between :p_ini and :p_fim"));
    if (!filtro.cnpj.isEmpty())
        q.add(QStringLiteral("  and pgdas_cnpj = :p_cnpj"));
    q.add(QStringLiteral("  group by pgdas_cnpj, pgdas_anomesapuracao),"));
    q.add(QStringLiteral("declarado as ("));
    q.add(QStringLiteral("  select u.cnpj, max(p.pgdas_razaosocial) as razao, p.pgdas_anoapuracao as ano,"));
    q.add(QStringLiteral("         p.pgdas_mesapuracao as mes, sum(p.pgdas_vrrecprinc) as valor"));
    q.add(QStringLiteral("  from ultima u"));
    q.add(QStringLiteral("  join simples_pgdas a on a.pgdas_codigo = u.codigo"));
    // Joins back every row of the same pair that came from the same file as the newest row,
    // recognised by its file dates and line count; "is not distinct from" lets null values match
    // each other.
    q.add(QStringLiteral("  join simples_pgdas p on p.pgdas_cnpj = u.cnpj and p.pgdas_anomesapuracao = u.periodo"));
    q.add(QStringLiteral("   and p.pgdas_dtiniarq is not distinct from a.pgdas_dtiniarq"));
    q.add(QStringLiteral("   and p.pgdas_dtfinalarq is not distinct from a.pgdas_dtfinalarq"));
    q.add(QStringLiteral("   and p.pgdas_linhas is not distinct from a.pgdas_linhas"));
    // The municipality filter applies to the summed rows, not to the choice of file.
    q.add(municipio(filtro, QStringLiteral("  where p.")));
    q.add(QStringLiteral("  group by u.cnpj, p.pgdas_anoapuracao, p.pgdas_mesapuracao)"));
    q.add(QStringLiteral("select * from ("));
    q.add(QStringLiteral("select d.cnpj, d.razao, d.ano, d.mes, d.valor as declarado,"));
    q.add(QStringLiteral("  ") + Recolhido.arg(QStringLiteral("d.cnpj"), QStringLiteral("d.ano"), QStringLiteral("d.mes")));
    q.add(QStringLiteral("from declarado d"));
    // Closes the outer select opened above with the same threshold as the other branch.
    q.add(Diferente);
    valores(q, filtro);
}

void ordenar(QVector<Linha> &linhas)
{
    std::sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) {
        // Largest difference first, then CNPJ ascending, then period ascending: two rows with
        // equal differences of one company come out 01/2024 before 02/2024.
        if (a.diferenca() != b.diferenca())
            return a.diferenca() > b.diferenca();
        if (a.cnpj != b.cnpj)
            return a.cnpj < b.cnpj;
        return a.ano * 100 + a.mes < b.ano * 100 + b.mes;
    });
}

void recalcularRecolhido(Transaction &tr, QVector<Linha> &linhas)
{
    Query q(tr);
    // One statement for every line, from the single-row system table, with the company and period
    // bound as parameters.
    q.add(QStringLiteral("select ") + Recolhido.arg(QStringLiteral(":p_cnpj"), QStringLiteral(":p_ano"), QStringLiteral(":p_mes")));
    q.add(QStringLiteral("from rdb$database"));
    for (Linha &l : linhas) {
        q.setText(QStringLiteral("p_cnpj"), l.cnpj);
        q.setInteger(QStringLiteral("p_ano"), l.ano);
        q.setInteger(QStringLiteral("p_mes"), l.mes);
        // Each line opens and closes the statement in turn, so its amount comes from the current
        // data and replaces the one read before.
        q.open();
        l.recolhido = q.field(0).asCurrency();
        q.close();
    }
}

Resultado consultar(Transaction &tr, const Filtro &filtro)
{
    Query q(tr);
    montar(q, filtro);
    Resultado r;
    // Tens of thousands of pairs over a range: fields by position.
    q.prepare();
    const int iCnpj = q.fieldIndex(QStringLiteral("cnpj")), iRazao = q.fieldIndex(QStringLiteral("razao")),
              iAno = q.fieldIndex(QStringLiteral("ano")), iMes = q.fieldIndex(QStringLiteral("mes")),
              iDeclarado = q.fieldIndex(QStringLiteral("declarado")), iRecolhido = q.fieldIndex(QStringLiteral("recolhido"));
    // Fields are read by the indexes found once above rather than by name on each row.
    for (q.open(); !q.eof(); q.next())
        r.linhas.append(Linha{q.field(iCnpj).asString(), q.field(iRazao).asString(), int(q.field(iAno).asInteger()),
                              int(q.field(iMes).asInteger()), q.field(iDeclarado).asCurrency(),
                              q.field(iRecolhido).asCurrency()});
    ordenar(r.linhas);
    // Totals are taken over the sorted lines; a company with several periods is counted once, by
    // its CNPJ.
    QSet<QString> empresas;
    for (const Linha &l : r.linhas) {
        r.totalDeclarado += l.declarado;
        r.totalRecolhido += l.recolhido;
        r.totalDiferenca += l.diferenca();
        empresas.insert(l.cnpj);
    }
    r.empresas = int(empresas.size());
    return r;
}

std::optional<QString> razaoNoPgdas(Transaction &tr, const QString &cnpj)
{
    Query q(tr);
    // Any one row of the CNPJ serves; with no row at all the company is absent from the
    // declarations.
    q.add(QStringLiteral("select first 1 pgdas_razaosocial from simples_pgdas where pgdas_cnpj = :p1"));
    q.setText(QStringLiteral("p1"), cnpj);
    q.open();
    if (q.eof())
        return std::nullopt;
    return q.asString(QStringLiteral("pgdas_razaosocial"));
}

// Returns the first failure found, checking the initial period before the final one; noInicial
// tells the window which field gets the focus. Example: "132024" gives "Mês inicial inválido!".
// The year is not checked.
std::optional<Falha> validarPeriodos(const QString &ini, const QString &fim)
{
    auto mesValido = [](const QString &d) {
        const int mes = d.left(2).toInt();
        return mes >= 1 && mes <= 12;
    };
    // Fewer than six digits means the mask was left half filled.
    if (!ini.isEmpty() && ini.size() < 6)
        return Falha{QStringLiteral("Período inicial inválido!"), true};
    if (ini.size() == 6 && !mesValido(ini))
        return Falha{QStringLiteral("Mês inicial inválido!"), true};
    if (!fim.isEmpty() && fim.size() < 6)
        return Falha{QStringLiteral("Período final inválido!"), false};
    if (fim.size() == 6 && !mesValido(fim))
        return Falha{QStringLiteral("Mês final inválido!"), false};
    // Both fields must be filled; emptiness is reported only after the format checks of both pass.
    if (ini.isEmpty())
        return Falha{QStringLiteral("Informe o período de pesquisa inicial."), true};
    if (fim.isEmpty())
        return Falha{QStringLiteral("Informe o período de pesquisa final."), false};
    return std::nullopt;
}

int periodoDosDigitos(const QString &digitos)
{
    // "032024" gives 2024 * 100 + 3 = 202403.
    return digitos.mid(2, 4).toInt() * 100 + digitos.left(2).toInt();
}

QString digitosDoPeriodo(const QString &texto)
{
    // Accepts only "mm/yyyy" once trimmed: "03/2024" gives "032024", and anything else gives an
    // empty text.
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    return m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
}

QString mensagemNenhumRegistro()
{
    return QStringLiteral("Nenhum registro encontrado.");
}

void preencherModelo(DataSetModel &modelo, const Resultado &r)
{
    using F = ColumnSpec::Formato;
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // Each column has a name, a heading, a width, an alignment and a format; the name-razao column
    // also receives RazaoSocialLonga.
    modelo.setColumns({{QStringLiteral("cnpj"), QStringLiteral("CNPJ"), 140, Qt::AlignLeft | Qt::AlignVCenter, F::Cnpj},
                       {QStringLiteral("razao"), QStringLiteral("Razão social"), 250, Qt::AlignLeft | Qt::AlignVCenter, F::Texto, RazaoSocialLonga},
                       {QStringLiteral("periodo"), QStringLiteral("Período"), 65, Qt::AlignCenter, F::Texto},
                       {QStringLiteral("declarado"), QStringLiteral("Declarado"), 100, direita, F::Moeda},
                       {QStringLiteral("recolhido"), QStringLiteral("Recolhido"), 100, direita, F::Moeda},
                       {QStringLiteral("diferenca"), QStringLiteral("Diferença"), 100, direita, F::Moeda}});
    // The row set's field names and each appended row follow the column order above, value for
    // value.
    RowSet linhas({QStringLiteral("cnpj"), QStringLiteral("razao"), QStringLiteral("periodo"),
                   QStringLiteral("declarado"), QStringLiteral("recolhido"), QStringLiteral("diferenca")});
    for (const Linha &l : r.linhas)
        linhas.append({l.cnpj, l.razaoSocial, l.periodo(), l.declarado, l.recolhido, l.diferenca()});
    modelo.setRows(std::move(linhas));
}

}
