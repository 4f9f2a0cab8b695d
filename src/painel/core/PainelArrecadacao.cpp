#include "painel/core/PainelArrecadacao.h"

#include "data/core/ResumoGuardado.h"
#include "data/core/VigenciaPgdas.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>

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

namespace {

QVector<Confronto::Linha> maiores(Transaction &tr, const Intervalo &intervalo, const QString &codMunicipio,
                                  int quantas)
{
    Confronto::Filtro filtro;
    filtro.periodoInicial = intervalo.inicial;
    filtro.periodoFinal = intervalo.final;
    filtro.codMunicipio = codMunicipio;
    QVector<Confronto::Linha> linhas = Confronto::consultar(tr, filtro).linhas;
    if (linhas.size() > quantas)
        linhas.resize(quantas);
    return linhas;
}

}

QVector<Confronto::Linha> maioresDiferencas(Transaction &tr, const Intervalo &intervalo,
                                            const QString &codMunicipio)
{
    return maiores(tr, intervalo, codMunicipio, kMaioresDiferencas);
}

namespace {

// The figures kept between openings (see ResumoGuardado), under keys of the panel's own.
const QString Prefixo = QStringLiteral("PAINEL ");

// A date column's month as year × 100 + month, the form the panel groups by.
QString mesDe(const QString &coluna)
{
    return QStringLiteral("extract(year from %1) * 100 + extract(month from %1)").arg(coluna);
}

QString chavePagantes(int periodo)
{
    return Prefixo + QStringLiteral("PAGANTES %1").arg(periodo);
}

// Any municipality's code is "*".
QString municipioNaChave(const QString &codMunicipio)
{
    return codMunicipio.isEmpty() ? QStringLiteral("*") : codMunicipio;
}

QString chaveDeclarado(const QString &codMunicipio, int periodo)
{
    return Prefixo + QStringLiteral("DECLARADO %1 %2").arg(municipioNaChave(codMunicipio)).arg(periodo);
}

QString chaveDiferencas(const QString &codMunicipio, const Intervalo &intervalo)
{
    return Prefixo + QStringLiteral("DIFERENCAS %1 %2 %3")
                         .arg(municipioNaChave(codMunicipio))
                         .arg(intervalo.inicial)
                         .arg(intervalo.final);
}

// The register's part of a seal: its rows and a hash of each company's code and CNPJ, as
// "rows;hash"; the seal adds the largest code.
const QString SeloCadastro = QStringLiteral(
    "count(*) || ';' || coalesce(sum(mod(hash(sc_codsimples || '-' || coalesce(sc_cnpj, '')), 1000000007)), 0)");

// The largest differences are kept beyond the ten shown, with the line below which the
// pairs not kept stand (the difference of the first left out; a cent when none was).
constexpr int kGuardadas = 100;

struct Diferencas
{
    QVector<Confronto::Linha> linhas;
    Currency limiar;
};

QString comoTexto(const Diferencas &d)
{
    QJsonArray a;
    for (const Confronto::Linha &l : d.linhas)
        a.append(QJsonArray{l.cnpj, l.razaoSocial, l.ano, l.mes, QString::number(l.declarado.raw()),
                            QString::number(l.recolhido.raw())});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("limiar"), QString::number(d.limiar.raw())},
                                                       {QStringLiteral("linhas"), a}})
                                 .toJson(QJsonDocument::Compact));
}

std::optional<Diferencas> diferencasDoTexto(const QString &texto)
{
    const QJsonObject o = QJsonDocument::fromJson(texto.toUtf8()).object();
    if (!o.value(QStringLiteral("linhas")).isArray())
        return std::nullopt;
    Diferencas r;
    r.limiar = Currency::fromRaw(o.value(QStringLiteral("limiar")).toString().toLongLong());
    for (const QJsonValue &v : o.value(QStringLiteral("linhas")).toArray()) {
        const QJsonArray c = v.toArray();
        if (c.size() != 6)
            return std::nullopt;
        r.linhas.append(Confronto::Linha{c[0].toString(), c[1].toString(), c[2].toInt(), c[3].toInt(),
                                         Currency::fromRaw(c[4].toString().toLongLong()),
                                         Currency::fromRaw(c[5].toString().toLongLong())});
    }
    return r;
}

Diferencas calcular(Transaction &tr, const Intervalo &intervalo, const QString &codMunicipio)
{
    Diferencas d;
    d.linhas = maiores(tr, intervalo, codMunicipio, kGuardadas + 1);
    d.limiar = Currency::fromCents(1);
    if (d.linhas.size() > kGuardadas) {
        d.limiar = d.linhas.last().diferenca();
        d.linhas.removeLast();
    }
    return d;
}

// The state a seal describes, part by part: PGDAS (largest key; deletions counted),
// remittances, movements (largest key), register (rows; their hash; largest code).
QStringList partes(const QString &selo)
{
    return selo.split(QLatin1Char('|'));
}

// Since the seal `antes`, were payments only added? New remittances, companies newly
// registered and accounting dates moved leave each pair's declared as it was and its paid
// the same or larger; anything else (a PGDAS file, a deletion, a CNPJ corrected) does not.
bool soPagamentosNovos(Transaction &tr, const QString &antes, const QString &agora)
{
    const QStringList a = partes(antes), b = partes(agora);
    if (a.size() != 4 || b.size() != 4 || a[0] != b[0])
        return false;
    if (a[3] == b[3])
        return true;
    const QStringList cadastro = a[3].split(QLatin1Char(';'));
    if (cadastro.size() != 3)
        return false;
    Query q(tr);
    q.add(QStringLiteral("select ") + SeloCadastro + QStringLiteral(" as cadastro from simples_cadastro"));
    q.add(QStringLiteral("where sc_codsimples <= :p_max"));
    q.setInteger(QStringLiteral("p_max"), cadastro[2].toLongLong());
    q.open();
    return q.asString(QStringLiteral("cadastro")) == cadastro[0] + QLatin1Char(';') + cadastro[1];
}

// Payments only added: the kept pairs' differences can only have shrunk, and so can those
// of the pairs not kept, which were below the line. Where at least ten kept pairs are still
// above it, they are the ten largest; else nothing is known.
std::optional<Diferencas> reavaliar(Transaction &tr, Diferencas antes)
{
    Confronto::recalcularRecolhido(tr, antes.linhas);
    Diferencas r;
    r.limiar = antes.limiar;
    for (const Confronto::Linha &l : antes.linhas)
        if (l.diferenca() > antes.limiar)
            r.linhas.append(l);
    Confronto::ordenar(r.linhas);
    const bool todas = antes.limiar == Currency::fromCents(1);
    if (!todas && r.linhas.size() < kMaioresDiferencas)
        return std::nullopt;
    return r;
}

}

Dados figuras(Transaction &tr, const Intervalo &intervalo, const QString &codMunicipio)
{
    Dados d;
    d.intervalo = intervalo;
    d.codMunicipio = codMunicipio;
    QHash<int, int> indice;
    for (int p : intervalo.meses()) {
        indice.insert(p, int(d.meses.size()));
        d.meses.append(Mes{p, {}, {}, {}, {}, 0, 0});
    }
    auto mes = [&](int periodo) -> Mes * {
        const auto it = indice.constFind(periodo);
        return it == indice.constEnd() ? nullptr : &d.meses[*it];
    };
    // Each row of a statement grouped by month ("periodo"), given to its month of the range.
    const auto porMes = [&](Query &q, const std::function<void(Mes &)> &ler) {
        for (q.open(); !q.eof(); q.next())
            if (Mes *m = mes(int(q.asInteger(QStringLiteral("periodo")))))
                ler(*m);
    };
    const QDate de = primeiroDia(intervalo.inicial);
    const QDate ate = ultimoDia(intervalo.final);

    // A figure counted over millions of rows is kept with the state of what it counted and
    // read back while that state holds; nothing is kept where the deletions are not counted.
    const QString exclusoes = ResumoGuardado::exclusoes(tr);
    const QHash<QString, ResumoGuardado::Figura> guardadas =
        exclusoes.isEmpty() ? QHash<QString, ResumoGuardado::Figura>() : ResumoGuardado::ler(tr, Prefixo);
    const auto guardada = [&](const QString &chave, const QString &selo) -> std::optional<QString> {
        const auto it = guardadas.constFind(chave);
        if (exclusoes.isEmpty() || it == guardadas.constEnd() || it->selo != selo)
            return std::nullopt;
        return it->valor;
    };

    // Collected: the remittances carry their own sums, so the money needs no movement.
    // Each month's remittances (how many, which, their sums) are the state its count of
    // companies depends on.
    QHash<int, QString> seloDoMes;
    {
        Query q(tr);
        q.add(QStringLiteral("select ") + mesDe(QStringLiteral("sr_dtcontabil")) + QStringLiteral(" as periodo,"));
        q.add(QStringLiteral("  sum(sr_vrprincipal) as principal, sum(sr_vrmulta) as multa, sum(sr_vrjuros) as juros,"));
        q.add(QStringLiteral("  count(*) as remessas, sum(sr_sequencia) as sequencias, sum(sr_qtregistros) as registros"));
        q.add(QStringLiteral("from simples_remessa"));
        q.add(QStringLiteral("where sr_dtcontabil between :p_de and :p_ate"));
        q.add(QStringLiteral("group by 1"));
        q.setDate(QStringLiteral("p_de"), de);
        q.setDate(QStringLiteral("p_ate"), ate);
        porMes(q, [&](Mes &m) {
            m.principal = q.asCurrency(QStringLiteral("principal"));
            m.multa = q.asCurrency(QStringLiteral("multa"));
            m.juros = q.asCurrency(QStringLiteral("juros"));
            seloDoMes.insert(m.periodo, QStringLiteral("%1;%2;%3;%4;%5;%6;%7")
                                            .arg(q.asInteger(QStringLiteral("remessas")))
                                            .arg(q.asInteger(QStringLiteral("sequencias")))
                                            .arg(q.asInteger(QStringLiteral("registros")))
                                            .arg(m.principal.raw())
                                            .arg(m.multa.raw())
                                            .arg(m.juros.raw())
                                            .arg(exclusoes));
        });
    }
    QVector<ResumoGuardado::Figura> novas;
    // Companies that paid in each accounting month: counted again only for the months
    // whose remittances changed (after a day's import, that day's month).
    {
        int primeiro = 0, ultimo = 0;
        for (Mes &m : d.meses) {
            const auto selo = seloDoMes.constFind(m.periodo);
            if (selo == seloDoMes.constEnd())
                continue;   // no remittance: nobody paid
            if (const auto v = guardada(chavePagantes(m.periodo), *selo)) {
                m.empresasPagantes = v->toInt();
            } else {
                primeiro = primeiro ? primeiro : m.periodo;
                ultimo = m.periodo;
            }
        }
        if (primeiro) {
            Query q(tr);
            q.add(QStringLiteral("select ") + mesDe(QStringLiteral("r.sr_dtcontabil")) + QStringLiteral(" as periodo,"));
            q.add(QStringLiteral("  count(distinct m.sm_codsimples) as empresas"));
            q.add(QStringLiteral("from simples_remessa r"));
            q.add(QStringLiteral("join simples_movimento m on m.sm_seqremessa = r.sr_sequencia"));
            q.add(QStringLiteral("where r.sr_dtcontabil between :p_de and :p_ate"));
            q.add(QStringLiteral("group by 1"));
            q.setDate(QStringLiteral("p_de"), primeiroDia(primeiro));
            q.setDate(QStringLiteral("p_ate"), ultimoDia(ultimo));
            porMes(q, [&](Mes &m) {
                m.empresasPagantes = int(q.asInteger(QStringLiteral("empresas")));
                novas.append({chavePagantes(m.periodo), seloDoMes.value(m.periodo), QString::number(m.empresasPagantes)});
            });
        }
    }
    // What the declarations, the movements and the register are now: PGDAS rows are only
    // ever added (and then judged), movements come and go with their remittances, and a
    // company's CNPJ may be corrected in the register.
    const bool determinada = VigenciaPgdas::determinada(tr);
    QString seloPgdas;
    if (determinada && !exclusoes.isEmpty()) {
        Query q(tr);
        q.add(QStringLiteral("select (select max(pgdas_codigo) from simples_pgdas) as pgdas,"));
        q.add(QStringLiteral("  (select count(*) || ';' || coalesce(sum(sr_sequencia), 0) || ';' || coalesce(sum(sr_qtregistros), 0)"));
        q.add(QStringLiteral("     || ';' || coalesce(sum(sr_vrprincipal), 0) from simples_remessa) as remessas,"));
        q.add(QStringLiteral("  (select max(sm_sequencia) from simples_movimento) as movimentos,"));
        q.add(QStringLiteral("  (select ") + SeloCadastro
              + QStringLiteral(" || ';' || coalesce(max(sc_codsimples), 0) from simples_cadastro) as cadastro"));
        q.add(QStringLiteral("from rdb$database"));
        q.open();
        seloPgdas = QStringLiteral("%1;%2").arg(q.asInteger(QStringLiteral("pgdas"))).arg(exclusoes);
        d.seloDiferencas = QStringLiteral("%1|%2|%3|%4")
                               .arg(seloPgdas, q.asString(QStringLiteral("remessas")),
                                    QString::number(q.asInteger(QStringLiteral("movimentos"))),
                                    q.asString(QStringLiteral("cadastro")));
    }
    // Declared: as the cross-check counts it, the newest file of each company and period
    // (the file of its largest key), whole. Once every row is judged, its stored standing
    // says so (and the sums are kept until another PGDAS file comes); until then, a row
    // belongs to the newest file exactly when no later key of its pair comes from another
    // file (an import's rows have consecutive keys).
    {
        bool todos = !seloPgdas.isEmpty();
        for (Mes &m : d.meses) {
            const auto v = todos ? guardada(chaveDeclarado(codMunicipio, m.periodo), seloPgdas) : std::nullopt;
            if (!v) {
                todos = false;
                break;
            }
            m.declarado = Currency::fromRaw(v->toLongLong());
        }
        if (!todos) {
            Query q(tr);
            q.add(QStringLiteral("select p.pgdas_anomesapuracao as periodo, sum(p.pgdas_vrrecprinc) as declarado"));
            q.add(QStringLiteral("from simples_pgdas p"));
            q.add(QStringLiteral("where p.pgdas_anomesapuracao between :p_ini and :p_fim"));
            q.add(codMunicipio.isEmpty() ? QStringLiteral("and p.pgdas_codmunicipio is not null")
                                         : QStringLiteral("and p.pgdas_codmunicipio = :p_mun"));
            if (determinada) {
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
            for (Mes &m : d.meses)
                m.declarado = {};
            porMes(q, [&](Mes &m) { m.declarado = q.asCurrency(QStringLiteral("declarado")); });
            if (!seloPgdas.isEmpty())
                for (const Mes &m : d.meses)
                    novas.append({chaveDeclarado(codMunicipio, m.periodo), seloPgdas, QString::number(m.declarado.raw())});
        }
    }
    // New instalment plans, by the month of their request.
    {
        Query q(tr);
        q.add(QStringLiteral("select ") + mesDe(QStringLiteral("pr_dtpedido")) + QStringLiteral(" as periodo,"));
        q.add(QStringLiteral("  count(*) as planos"));
        q.add(QStringLiteral("from parcsn_registros"));
        q.add(QStringLiteral("where pr_dtpedido between :p_de and :p_ate"));
        q.add(QStringLiteral("group by 1"));
        q.setDate(QStringLiteral("p_de"), de);
        q.setDate(QStringLiteral("p_ate"), ate);
        porMes(q, [&](Mes &m) { m.novosParcelamentos = int(q.asInteger(QStringLiteral("planos"))); });
    }
    for (const Mes &m : d.meses) {
        d.totais.principal += m.principal;
        d.totais.multa += m.multa;
        d.totais.juros += m.juros;
        d.totais.declarado += m.declarado;
    }
    if (!d.seloDiferencas.isEmpty()) {
        const auto it = guardadas.constFind(chaveDiferencas(codMunicipio, intervalo));
        if (it != guardadas.constEnd()) {
            if (it->selo == d.seloDiferencas) {
                if (const auto kept = diferencasDoTexto(it->valor)) {
                    d.maioresDiferencas = kept->linhas.mid(0, kMaioresDiferencas);
                    d.diferencasProntas = true;
                }
            } else {
                d.seloAnterior = it->selo;
                d.diferencasAnteriores = it->valor;
            }
        }
    }
    ResumoGuardado::gravar(tr.database(), novas);
    return d;
}

void completarDiferencas(Transaction &tr, Dados &d)
{
    if (d.diferencasProntas)
        return;
    std::optional<Diferencas> r;
    if (!d.seloAnterior.isEmpty() && soPagamentosNovos(tr, d.seloAnterior, d.seloDiferencas))
        if (const auto antes = diferencasDoTexto(d.diferencasAnteriores))
            r = reavaliar(tr, *antes);
    if (!r)
        r = calcular(tr, d.intervalo, d.codMunicipio);
    d.maioresDiferencas = r->linhas.mid(0, kMaioresDiferencas);
    d.diferencasProntas = true;
    if (!d.seloDiferencas.isEmpty())
        ResumoGuardado::gravar(tr.database(), {{chaveDiferencas(d.codMunicipio, d.intervalo), d.seloDiferencas, comoTexto(*r)}});
}

Dados consultar(Transaction &tr, const Intervalo &intervalo, const QString &codMunicipio)
{
    Dados d = figuras(tr, intervalo, codMunicipio);
    completarDiferencas(tr, d);
    return d;
}

}
