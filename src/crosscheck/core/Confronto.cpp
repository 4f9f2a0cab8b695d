#include "crosscheck/core/Confronto.h"
#include "db/DataSetModel.h"
#include "db/Query.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace Confronto {

QString Linha::periodo() const
{
    return QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano, 4, 10, QLatin1Char('0'));
}

Resultado consultar(Transaction &tr, const Filtro &filtro)
{
    // A company may send the same period again in a later file (a rectifying declaration):
    // the file of the newest row of the pair (largest key, the last import) is the one that
    // counts, whole. Declared is the principal of that file's revenue lines of this
    // municipality; a rectification with none declares nothing here.
    //
    // One pass over each table, whatever the number of pairs: the newest file of each pair
    // is read off a window over the declarations of the range, and declared and paid meet
    // in one grouping (a join of the two aggregates would be a nested loop on this engine).
    const QString janela = QStringLiteral(" over (partition by pgdas_cnpj, pgdas_anomesapuracao order by pgdas_codigo desc)");
    Query q(tr);
    q.add(QStringLiteral("with declaracao as ("));
    q.add(QStringLiteral("  select pgdas_cnpj as cnpj, pgdas_anoapuracao as ano, pgdas_mesapuracao as mes,"));
    q.add(QStringLiteral("         pgdas_razaosocial as razao, pgdas_vrrecprinc as valor, pgdas_codmunicipio as municipio,"));
    q.add(QStringLiteral("         pgdas_dtiniarq as ini, pgdas_dtfinalarq as fim, pgdas_linhas as linhas,"));
    q.add(QStringLiteral("         first_value(pgdas_dtiniarq)") + janela + QStringLiteral(" as ultimo_ini,"));
    q.add(QStringLiteral("         first_value(pgdas_dtfinalarq)") + janela + QStringLiteral(" as ultimo_fim,"));
    q.add(QStringLiteral("         first_value(pgdas_linhas)") + janela + QStringLiteral(" as ultimo_linhas"));
    q.add(QStringLiteral("  from simples_pgdas"));
    q.add(QStringLiteral("  where pgdas_anomesapuracao between :p_ini and :p_fim"));
    if (!filtro.cnpj.isEmpty())
        q.add(QStringLiteral("  and pgdas_cnpj = :p_cnpj"));
    q.add(QStringLiteral(")"));
    q.add(QStringLiteral("select cnpj, max(razao) as razao, ano, mes, sum(declarado) as declarado, sum(recolhido) as recolhido"));
    q.add(QStringLiteral("from ("));
    q.add(QStringLiteral("  select cnpj, ano, mes, razao, valor as declarado, cast(null as numeric(18,2)) as recolhido, 1 as declarou"));
    q.add(QStringLiteral("  from declaracao"));
    q.add(QStringLiteral("  where ini is not distinct from ultimo_ini and fim is not distinct from ultimo_fim"));
    q.add(QStringLiteral("    and linhas is not distinct from ultimo_linhas"));
    q.add(filtro.codMunicipio.isEmpty() ? QStringLiteral("    and municipio is not null")
                                        : QStringLiteral("    and municipio = :p_mun"));
    q.add(QStringLiteral("  union all"));
    q.add(QStringLiteral("  select sc.sc_cnpj, sm.sm_ano, sm.sm_mes, null, null, sm.sm_vrprincipal, 0"));
    q.add(QStringLiteral("  from simples_movimento sm"));
    q.add(QStringLiteral("  join simples_cadastro sc on sc.sc_codsimples = sm.sm_codsimples"));
    q.add(QStringLiteral("  where sm.sm_ano between :p_ano_ini and :p_ano_fim"));
    if (!filtro.cnpj.isEmpty())
        q.add(QStringLiteral("  and sc.sc_cnpj = :p_cnpj"));
    q.add(QStringLiteral(") par"));
    q.add(QStringLiteral("group by cnpj, ano, mes"));
    q.add(QStringLiteral("having max(declarou) = 1"));
    q.setInteger(QStringLiteral("p_ini"), filtro.periodoInicial);
    q.setInteger(QStringLiteral("p_fim"), filtro.periodoFinal);
    q.setInteger(QStringLiteral("p_ano_ini"), filtro.periodoInicial / 100);
    q.setInteger(QStringLiteral("p_ano_fim"), filtro.periodoFinal / 100);
    if (!filtro.cnpj.isEmpty())
        q.setText(QStringLiteral("p_cnpj"), filtro.cnpj);
    if (!filtro.codMunicipio.isEmpty())
        q.setText(QStringLiteral("p_mun"), filtro.codMunicipio);

    Resultado r;
    const Currency centavo = Currency::fromCents(1);
    for (q.open(); !q.eof(); q.next()) {
        Linha l;
        l.cnpj = q.asString(QStringLiteral("cnpj"));
        l.razaoSocial = q.asString(QStringLiteral("razao"));
        l.ano = int(q.asInteger(QStringLiteral("ano")));
        l.mes = int(q.asInteger(QStringLiteral("mes")));
        l.declarado = q.asCurrency(QStringLiteral("declarado"));
        l.recolhido = q.asCurrency(QStringLiteral("recolhido"));
        if (l.diferenca() > centavo)
            r.linhas.append(l);
    }
    std::sort(r.linhas.begin(), r.linhas.end(), [](const Linha &a, const Linha &b) {
        if (a.diferenca() != b.diferenca())
            return a.diferenca() > b.diferenca();
        if (a.cnpj != b.cnpj)
            return a.cnpj < b.cnpj;
        return a.ano * 100 + a.mes < b.ano * 100 + b.mes;
    });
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
    q.add(QStringLiteral("select first 1 pgdas_razaosocial from simples_pgdas where pgdas_cnpj = :p1"));
    q.setText(QStringLiteral("p1"), cnpj);
    q.open();
    if (q.eof())
        return std::nullopt;
    return q.asString(QStringLiteral("pgdas_razaosocial"));
}

std::optional<Falha> validarPeriodos(const QString &ini, const QString &fim)
{
    auto mesValido = [](const QString &d) {
        const int mes = d.left(2).toInt();
        return mes >= 1 && mes <= 12;
    };
    if (!ini.isEmpty() && ini.size() < 6)
        return Falha{QStringLiteral("Período inicial inválido!"), true};
    if (ini.size() == 6 && !mesValido(ini))
        return Falha{QStringLiteral("Mês inicial inválido!"), true};
    if (!fim.isEmpty() && fim.size() < 6)
        return Falha{QStringLiteral("Período final inválido!"), false};
    if (fim.size() == 6 && !mesValido(fim))
        return Falha{QStringLiteral("Mês final inválido!"), false};
    if (ini.isEmpty())
        return Falha{QStringLiteral("Informe o período de pesquisa inicial."), true};
    if (fim.isEmpty())
        return Falha{QStringLiteral("Informe o período de pesquisa final."), false};
    return std::nullopt;
}

int periodoDosDigitos(const QString &digitos)
{
    return digitos.mid(2, 4).toInt() * 100 + digitos.left(2).toInt();
}

QString digitosDoPeriodo(const QString &texto)
{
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
    modelo.setColumns({{QStringLiteral("cnpj"), QStringLiteral("CNPJ"), 140, Qt::AlignLeft | Qt::AlignVCenter, F::Cnpj},
                       {QStringLiteral("razao"), QStringLiteral("Razão social"), 250, Qt::AlignLeft | Qt::AlignVCenter, F::Texto},
                       {QStringLiteral("periodo"), QStringLiteral("Período"), 65, Qt::AlignCenter, F::Texto},
                       {QStringLiteral("declarado"), QStringLiteral("Declarado"), 100, direita, F::Moeda},
                       {QStringLiteral("recolhido"), QStringLiteral("Recolhido"), 100, direita, F::Moeda},
                       {QStringLiteral("diferenca"), QStringLiteral("Diferença"), 100, direita, F::Moeda}});
    RowSet linhas({QStringLiteral("cnpj"), QStringLiteral("razao"), QStringLiteral("periodo"),
                   QStringLiteral("declarado"), QStringLiteral("recolhido"), QStringLiteral("diferenca")});
    for (const Linha &l : r.linhas)
        linhas.append({l.cnpj, l.razaoSocial, l.periodo(), l.declarado, l.recolhido, l.diferenca()});
    modelo.setRows(std::move(linhas));
}

}
