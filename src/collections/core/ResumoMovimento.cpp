/*
 * Checks a typed range of dates, sums the principal, fine and interest of the movement rows whose
 * remittance's accounting date falls in that range, and lays the sums out as a report. validar
 * works on the dates as typed and stops at the first problem it finds. totalizar runs the
 * statement that montar builds and reads its single row into Totais. montarRelatorio draws those
 * Totais under the municipality's letterhead, with a page footer.
 */
#include "collections/core/ResumoMovimento.h"
#include "collections/core/TextosRecolhimentos.h"

#include "common/U_Funcoes.h"
#include "db/Query.h"
#include "report/Fontes.h"

#include <QFileInfo>

namespace ResumoMovimento {

namespace {

bool vazia(const QString &texto)
{
    // "  /  /    " is what an empty masked date field holds, so it counts as not typed, just like
    // a blank field.
    return texto.trimmed().isEmpty() || texto == QLatin1String("  /  /    ");
}

std::optional<Currency> soma(const Query &q, const char *campo)
{
    const QString nome = QString::fromLatin1(campo);
    // SUM over no rows gives SQL NULL; keeping it as nullopt lets Totais::vazio tell an empty
    // range from a real zero.
    if (q.isNull(nome))
        return std::nullopt;
    return q.asCurrency(nome);
}

// Money with thousands separators; a null sum prints as zero.
QString moeda(const std::optional<Currency> &v)
{
    return v.value_or(Currency()).format();
}

// Rules run the width of the band.
Banda &regua(Banda &b, qreal y)
{
    return b.linha(1.5, 715.8, y);
}

} // namespace

// The checks run in a fixed order: the initial date present, then valid, then the same for the
// final date, then their order. For example, inicial "01/03/2024" with final "  /  /    " returns
// InformeDataFinal on Campo::Final.
std::optional<Recusa> validar(const QString &inicial, const QString &final)
{
    if (vazia(inicial))
        return Recusa{TextosRecolhimentos::InformeDataInicial, Campo::Inicial};
    if (!U_Funcoes::DataValida(inicial))
        return Recusa{TextosRecolhimentos::DataInicialInvalida, Campo::Inicial};
    if (vazia(final))
        return Recusa{TextosRecolhimentos::InformeDataFinal, Campo::Final};
    if (!U_Funcoes::DataValida(final))
        return Recusa{TextosRecolhimentos::DataFinalInvalida, Campo::Final};
    // Equal dates pass; only a final date earlier than the initial one is refused.
    if (U_Funcoes::TextoParaData(final) < U_Funcoes::TextoParaData(inicial))
        return Recusa{TextosRecolhimentos::DataFinalInferior, Campo::Final};
    return std::nullopt;
}

void montar(Query &q, const QDate &inicial, const QDate &final)
{
    // Clearing first lets the same Query be built again without keeping earlier text.
    q.clear();
    q.add(QStringLiteral("SELECT SUM(sm.sm_vrprincipal) AS principal, SUM(sm.sm_vrmulta) AS multa, SUM(sm.sm_vrjuros) AS juros,"));
    // If any of the three SUMs is NULL, their sum is NULL as well, by SQL arithmetic. COUNT gives
    // 0 when no row matches.
    q.add(QStringLiteral("SUM(sm.sm_vrprincipal)+SUM(sm.sm_vrmulta)+SUM(sm.sm_vrjuros) AS total, COUNT(sm.sm_sequencia) AS registros"));
    // BETWEEN includes both ends, so movement booked on the final date counts.
    q.add(QStringLiteral("FROM simples_movimento sm, simples_remessa sr WHERE  sm.sm_seqremessa = sr.sr_sequencia AND sr.sr_dtcontabil BETWEEN :p_dataini AND :p_datafim"));
    q.setDate(QStringLiteral("p_dataini"), inicial);
    q.setDate(QStringLiteral("p_datafim"), final);
}

Totais totalizar(Transaction &tr, const QDate &inicial, const QDate &final)
{
    Query q(tr);
    montar(q, inicial, final);
    q.open();
    Totais t;
    t.principal = soma(q, "principal");
    t.multa = soma(q, "multa");
    t.juros = soma(q, "juros");
    t.total = soma(q, "total");
    // Read directly, because COUNT never returns NULL.
    t.registros = int(q.asInteger(QStringLiteral("registros")));
    q.close();
    return t;
}

QString mensagemSemMovimento()
{
    return TextosRecolhimentos::NenhumMovimento;
}

QString periodo(const QString &inicial, const QString &final)
{
    return QStringLiteral("Totais no período: ") + inicial + QStringLiteral(" à ") + final;
}

Relatorio montarRelatorio(const TimbreMunicipio &timbre, const Totais &totais,
                          const QString &periodo, const QDateTime &emissao)
{
    using Fontes::arial;
    constexpr Qt::Alignment kDireita = Qt::AlignRight;

    Relatorio r;
    r.setTitulo(QStringLiteral("Resumo do Movimento"));

    Banda &titulo = r.tituloRelatorio = Banda(102);
    // The logo is drawn only when a parameters row exists, a path is stored and that path names an
    // existing file; otherwise the title band has only text.
    if (timbre.encontrado && !timbre.logotipo.isEmpty() && QFileInfo(timbre.logotipo).isFile())
        titulo.imagem(QRectF(4.5, 3.8, 64, 68), QImage(timbre.logotipo), true);
    // An empty CNPJ prints nothing rather than a bare "CNPJ:" label.
    const QString cnpj = timbre.cnpj.isEmpty()
                             ? QString()
                             : QStringLiteral("CNPJ: ") + U_Funcoes::Mascara(QStringLiteral("CGC"), timbre.cnpj);
    titulo.texto(76, 7.6, 627, timbre.razao, Fontes::arialBlack(16, true))
        .texto(76, 30.7, 476, timbre.endereco, arial(12))
        .texto(76, 50.1, 280, QStringLiteral("Resumo do Movimento - Simples Nacional"), arial(13, true))
        .texto(556, 30.6, 155, cnpj, arial(12));
    regua(titulo, 75.6);
    titulo.texto(566, 79, 50, QStringLiteral("Emissão:"), arial(11))
        .texto(616, 79, 65, emissao.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - "), arial(11))
        .texto(681, 79, 35, emissao.time().toString(QStringLiteral("hh:mm")), arial(11));
    regua(titulo, 97.1);

    // The one row of totals.
    Banda dados(238);
    dados.texto(181, 45, 355, periodo, arial(16, true), Qt::AlignHCenter);
    const QFont legenda = arial(13, true);
    const QFont valor = arial(15);
    struct Linha { qreal topo; const char *legenda; QString valor; };
    const Linha linhas[] = {
        {94.4, "Qtd. Recolhimentos ", QString::number(totais.registros)},
        {133, "Principal ", moeda(totais.principal)},
        {155.8, "Multa ", moeda(totais.multa)},
        {178.5, "Juros ", moeda(totais.juros)},
    };
    for (const Linha &l : linhas)
        dados.texto(181, l.topo, 136, QString::fromUtf8(l.legenda), legenda, kDireita)
            .texto(317.5, l.topo, 219, l.valor, valor, kDireita);
    // The rule sits at 178.5 + 22.7 = 201.2, under the Juros row and just above the TOTAL row at
    // 203.1.
    dados.linha(317.5, 536.5, 178.5 + 22.7);
    dados.texto(181, 203.1, 136, QStringLiteral("T O T A L "), arial(16, true), kDireita)
        .texto(317.5, 203.1, 219, moeda(totais.total), arial(16, true), kDireita);
    r.adicionar(dados);

    // The page number and page count are variables that the report fills in when it is rendered.
    Banda &rodape = r.rodapePagina = Banda(22.7);
    const QFont p = arial(11);
    regua(rodape, 0);
    rodape.texto(2.3, 3.8, 200, QStringLiteral("Simples Nacional"), p)
        .texto(633.4, 3.8, 42, QStringLiteral("Página:"), p)
        .variavel(675.4, 3.8, 15.9, ElementoRelatorio::Variavel::NumeroPagina, p, kDireita)
        .texto(691.3, 3.8, 7, QStringLiteral("/"), p)
        .variavel(698.8, 3.8, 17, ElementoRelatorio::Variavel::TotalPaginas, p);
    return r;
}

}
