#include "painel/core/PainelArrecadacao.h"

#include "data/core/VigenciaPgdas.h"
#include "db/Query.h"

#include <QHash>
#include <QRegularExpression>

namespace PainelArrecadacao {

namespace {

int somarMeses(int periodo, int meses)
{
    const int indice = (periodo / 100) * 12 + (periodo % 100 - 1) + meses;
    return (indice / 12) * 100 + indice % 12 + 1;
}

QDate primeiroDia(int periodo)
{
    return QDate(periodo / 100, periodo % 100, 1);
}

QDate ultimoDia(int periodo)
{
    const QDate d = primeiroDia(periodo);
    return QDate(d.year(), d.month(), d.daysInMonth());
}

}

QVector<int> Intervalo::meses() const
{
    QVector<int> r;
    for (int p = inicial; p > 0 && p <= final; p = somarMeses(p, 1))
        r.append(p);
    return r;
}

Intervalo intervaloPadrao(const QDate &hoje)
{
    const int atual = hoje.year() * 100 + hoje.month();
    return {somarMeses(atual, -23), atual};
}

int periodoDoTexto(const QString &texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return 0;
    const int mes = m.captured(1).toInt();
    const int ano = m.captured(2).toInt();
    return mes >= 1 && mes <= 12 && ano >= 1900 ? ano * 100 + mes : 0;
}

QString textoDoPeriodo(int periodo)
{
    return QStringLiteral("%1/%2").arg(periodo % 100, 2, 10, QLatin1Char('0')).arg(periodo / 100);
}

QString rotuloCurto(int periodo)
{
    return QStringLiteral("%1/%2").arg(periodo % 100, 2, 10, QLatin1Char('0'))
        .arg(periodo / 100 % 100, 2, 10, QLatin1Char('0'));
}

QString validar(const QString &de, const QString &ate, Intervalo &intervalo)
{
    intervalo.inicial = periodoDoTexto(de);
    intervalo.final = periodoDoTexto(ate);
    if (!intervalo.inicial)
        return QStringLiteral("Período inicial inválido!");
    if (!intervalo.final)
        return QStringLiteral("Período final inválido!");
    if (intervalo.inicial > intervalo.final)
        return QStringLiteral("O período inicial é posterior ao final.");
    // Ten years of bars are already unreadable; the window keeps to a chart's width.
    if (intervalo.meses().size() > 120)
        return QStringLiteral("Informe no máximo 120 meses.");
    return {};
}

QVector<Confronto::Linha> maioresDiferencas(Transaction &tr, const Intervalo &intervalo,
                                            const QString &codMunicipio)
{
    Confronto::Filtro filtro;
    filtro.periodoInicial = intervalo.inicial;
    filtro.periodoFinal = intervalo.final;
    filtro.codMunicipio = codMunicipio;
    QVector<Confronto::Linha> linhas = Confronto::consultar(tr, filtro).linhas;
    if (linhas.size() > kMaioresDiferencas)
        linhas.resize(kMaioresDiferencas);
    return linhas;
}

Dados consultar(Transaction &tr, const Intervalo &intervalo, const QString &codMunicipio)
{
    Dados d;
    d.intervalo = intervalo;
    QHash<int, int> indice;
    for (int p : intervalo.meses()) {
        indice.insert(p, int(d.meses.size()));
        d.meses.append(Mes{p, {}, {}, {}, {}, 0, 0});
    }
    auto mes = [&](int periodo) -> Mes * {
        const auto it = indice.constFind(periodo);
        return it == indice.constEnd() ? nullptr : &d.meses[*it];
    };
    const QDate de = primeiroDia(intervalo.inicial);
    const QDate ate = ultimoDia(intervalo.final);

    // Collected: the remittances carry their own sums, so the money needs no movement.
    {
        Query q(tr);
        q.add(QStringLiteral("select extract(year from sr_dtcontabil) * 100 + extract(month from sr_dtcontabil) as periodo,"));
        q.add(QStringLiteral("  sum(sr_vrprincipal) as principal, sum(sr_vrmulta) as multa, sum(sr_vrjuros) as juros"));
        q.add(QStringLiteral("from simples_remessa"));
        q.add(QStringLiteral("where sr_dtcontabil between :p_de and :p_ate"));
        q.add(QStringLiteral("group by 1"));
        q.setDate(QStringLiteral("p_de"), de);
        q.setDate(QStringLiteral("p_ate"), ate);
        for (q.open(); !q.eof(); q.next())
            if (Mes *m = mes(int(q.asInteger(QStringLiteral("periodo"))))) {
                m->principal = q.asCurrency(QStringLiteral("principal"));
                m->multa = q.asCurrency(QStringLiteral("multa"));
                m->juros = q.asCurrency(QStringLiteral("juros"));
            }
    }
    // Companies that paid in each accounting month.
    {
        Query q(tr);
        q.add(QStringLiteral("select extract(year from r.sr_dtcontabil) * 100 + extract(month from r.sr_dtcontabil) as periodo,"));
        q.add(QStringLiteral("  count(distinct m.sm_codsimples) as empresas"));
        q.add(QStringLiteral("from simples_remessa r"));
        q.add(QStringLiteral("join simples_movimento m on m.sm_seqremessa = r.sr_sequencia"));
        q.add(QStringLiteral("where r.sr_dtcontabil between :p_de and :p_ate"));
        q.add(QStringLiteral("group by 1"));
        q.setDate(QStringLiteral("p_de"), de);
        q.setDate(QStringLiteral("p_ate"), ate);
        for (q.open(); !q.eof(); q.next())
            if (Mes *m = mes(int(q.asInteger(QStringLiteral("periodo")))))
                m->empresasPagantes = int(q.asInteger(QStringLiteral("empresas")));
    }
    // Declared: as the cross-check counts it, the newest file of each company and period
    // (the file of its largest key), whole. Once every row is judged, its stored standing
    // says so; until then, a row belongs to the newest file exactly when no later key of
    // its pair comes from another file (an import's rows have consecutive keys).
    {
        Query q(tr);
        q.add(QStringLiteral("select p.pgdas_anomesapuracao as periodo, sum(p.pgdas_vrrecprinc) as declarado"));
        q.add(QStringLiteral("from simples_pgdas p"));
        q.add(QStringLiteral("where p.pgdas_anomesapuracao between :p_ini and :p_fim"));
        q.add(codMunicipio.isEmpty() ? QStringLiteral("and p.pgdas_codmunicipio is not null")
                                     : QStringLiteral("and p.pgdas_codmunicipio = :p_mun"));
        if (VigenciaPgdas::determinada(tr)) {
            q.add(QStringLiteral("and p.pgdas_substituida is null"));
        } else {
            q.add(QStringLiteral("and not exists (select 1 from simples_pgdas q where q.pgdas_cnpj = p.pgdas_cnpj"));
            q.add(QStringLiteral("  and q.pgdas_anomesapuracao = p.pgdas_anomesapuracao and q.pgdas_codigo > p.pgdas_codigo"));
            q.add(QStringLiteral("  and not (q.pgdas_dtiniarq is not distinct from p.pgdas_dtiniarq"));
            q.add(QStringLiteral("   and q.pgdas_dtfinalarq is not distinct from p.pgdas_dtfinalarq"));
            q.add(QStringLiteral("   and q.pgdas_linhas is not distinct from p.pgdas_linhas))"));
        }
        q.add(QStringLiteral("group by 1"));
        q.setInteger(QStringLiteral("p_ini"), intervalo.inicial);
        q.setInteger(QStringLiteral("p_fim"), intervalo.final);
        if (!codMunicipio.isEmpty())
            q.setText(QStringLiteral("p_mun"), codMunicipio);
        for (q.open(); !q.eof(); q.next())
            if (Mes *m = mes(int(q.asInteger(QStringLiteral("periodo")))))
                m->declarado = q.asCurrency(QStringLiteral("declarado"));
    }
    // New instalment plans, by the month of their request.
    {
        Query q(tr);
        q.add(QStringLiteral("select extract(year from pr_dtpedido) * 100 + extract(month from pr_dtpedido) as periodo,"));
        q.add(QStringLiteral("  count(*) as planos"));
        q.add(QStringLiteral("from parcsn_registros"));
        q.add(QStringLiteral("where pr_dtpedido between :p_de and :p_ate"));
        q.add(QStringLiteral("group by 1"));
        q.setDate(QStringLiteral("p_de"), de);
        q.setDate(QStringLiteral("p_ate"), ate);
        for (q.open(); !q.eof(); q.next())
            if (Mes *m = mes(int(q.asInteger(QStringLiteral("periodo")))))
                m->novosParcelamentos = int(q.asInteger(QStringLiteral("planos")));
    }
    for (const Mes &m : d.meses) {
        d.totais.principal += m.principal;
        d.totais.multa += m.multa;
        d.totais.juros += m.juros;
        d.totais.declarado += m.declarado;
    }
    d.maioresDiferencas = maioresDiferencas(tr, intervalo, codMunicipio);
    return d;
}

}
