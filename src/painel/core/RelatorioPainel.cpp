/*
 * Builds the printable collection panel as a Relatorio: a letterhead band for every page after the
 * first, and a title band that repeats the letterhead and adds the range. After those come a
 * totals band, one band per chart, a table of the largest declared-versus-collected differences
 * and a footer with the page count. montar only lays out bands. Each chart band holds the
 * DesenharGrafico callback, which paints the chart later, and tituloGrafico gives each chart's
 * caption.
 */
#include "painel/core/RelatorioPainel.h"
#include "common/U_Funcoes.h"
#include "report/Fontes.h"

#include <QDateTime>

namespace {
// Page width every full-width text and rule spans; the difference table's last column ends exactly
// on it (640 + 78 = 718).
constexpr qreal kLargura = 718;
}

namespace RelatorioPainel {

// Caption for each chart band; the trailing return gives an empty string for a value outside the
// three enumerators.
QString tituloGrafico(Grafico g)
{
    switch (g) {
    case Grafico::Arrecadacao:
        return QStringLiteral("Recolhido por mês (principal, multa e juros) e principal declarado");
    case Grafico::EmpresasPagantes:
        return QStringLiteral("Empresas que recolheram por mês");
    case Grafico::NovosParcelamentos:
        return QStringLiteral("Novos parcelamentos (PARCSN) por mês");
    }
    return {};
}

Relatorio montar(const RelatorioConfronto::Cabecalho &c, const PainelArrecadacao::Dados &d,
                 const DesenharGrafico &desenhar)
{
    using namespace PainelArrecadacao;
    Relatorio rel;
    rel.setTitulo(QStringLiteral("Painel da arrecadação"));
    const QFont normal = Fontes::arial(10);
    const QFont negrito = Fontes::arial(10, true);

    // Letterhead shared by the page header and the title band: name, address and contact stacked
    // at y 0, 24 and 40, with a rule at 60, so the 68-tall page header leaves 8 below the rule.
    auto timbre = [&](qreal altura) {
        Banda b(altura);
        b.texto(0, 0, kLargura, c.municipio, Fontes::arial(16, true));
        b.texto(0, 24, kLargura, c.endereco, Fontes::arial(11));
        b.texto(0, 40, kLargura, c.contato, Fontes::arial(11));
        b.linha(0, kLargura, 60, 1.5);
        return b;
    };
    rel.cabecalhoPagina = timbre(68);
    // The first page shows the title band instead, which carries the same letterhead plus the
    // range at y 72, so the letterhead is not printed twice there.
    rel.cabecalhoNaPrimeiraPagina = false;
    Banda titulo = timbre(100);
    titulo.texto(0, 72, kLargura,
                 QStringLiteral("Painel da arrecadação - %1 a %2")
                     .arg(textoDoPeriodo(d.intervalo.inicial), textoDoPeriodo(d.intervalo.final)),
                 Fontes::arial(14, true), Qt::AlignHCenter);
    rel.tituloRelatorio = titulo;

    // The range's totals, as the window shows them beside the charts.
    const std::pair<QString, Currency> totais[] = {
        {QStringLiteral("Principal recolhido"), d.totais.principal},
        {QStringLiteral("Multa recolhida"), d.totais.multa},
        {QStringLiteral("Juros recolhidos"), d.totais.juros},
        {QStringLiteral("Principal declarado"), d.totais.declarado},
        {QStringLiteral("Diferença (declarado - recolhido)"), d.totais.diferenca()},
    };
    // Height is 24 for the heading plus 18 per row: five rows give 114, with rows at y 22, 40, 58,
    // 76 and 94.
    Banda bTotais(24 + 18 * std::size(totais));
    bTotais.texto(0, 2, kLargura, QStringLiteral("Totais do período"), Fontes::arial(12, true));
    qreal y = 22;
    for (const auto &[rotulo, valor] : totais) {
        bTotais.texto(0, y, 300, rotulo, normal);
        bTotais.texto(300, y, 130, valor.format(), negrito, Qt::AlignRight);
        y += 18;
    }
    rel.adicionar(bTotais);

    for (Grafico g : {Grafico::Arrecadacao, Grafico::EmpresasPagantes, Grafico::NovosParcelamentos}) {
        // The collection chart gets 330 and the other two 250; the band adds 28 for the caption at
        // y 6, and the drawing area starts at y 26.
        const qreal altura = g == Grafico::Arrecadacao ? 330 : 250;
        Banda b(altura + 28);
        b.setManterComProximo(false);
        b.texto(0, 6, kLargura, tituloGrafico(g), Fontes::arial(12, true));
        // Without a callback the chart bands still print their captions over blank space. The
        // closure copies desenhar and g, so it stays usable after montar returns.
        if (desenhar)
            b.desenho(QRectF(0, 26, kLargura, altura), [desenhar, g](QPainter &p, const QRectF &area) {
                desenhar(g, p, area);
            });
        rel.adicionar(b);
    }

    Banda cab(46);
    cab.setManterComProximo(true);
    cab.texto(0, 8, kLargura, QStringLiteral("Maiores diferenças declarado × recolhido"), Fontes::arial(12, true));
    // Column x positions and widths shared by the header and every row; each column ends 4 before
    // the next starts (0 + 116 = 116, next at 120), and amount columns (k ≥ 3) are right-aligned.
    const qreal xs[] = {0, 120, 420, 480, 560, 640};
    const qreal ls[] = {116, 296, 56, 76, 76, 78};
    const char *titulos[] = {"CNPJ", "Razão social", "Período", "Declarado", "Recolhido", "Diferença"};
    for (int k = 0; k < 6; ++k)
        cab.texto(xs[k], 28, ls[k], QString::fromUtf8(titulos[k]), negrito, k >= 3 ? Qt::AlignRight : Qt::AlignLeft);
    cab.linha(0, kLargura, 44);
    rel.adicionar(cab);
    // An empty list still prints the column header, followed by a single explanatory line.
    if (d.maioresDiferencas.isEmpty()) {
        Banda b(18);
        b.texto(0, 2, kLargura, QStringLiteral("Nenhuma diferença no período."), normal);
        rel.adicionar(b);
    }
    for (const Confronto::Linha &l : d.maioresDiferencas) {
        Banda b(16);
        // The company name is cut to 40 characters to fit its 296-wide column.
        const QString textos[] = {U_Funcoes::Mascara(QStringLiteral("CGC"), l.cnpj), l.razaoSocial.left(40),
                                  l.periodo(), l.declarado.format(), l.recolhido.format(), l.diferenca().format()};
        for (int k = 0; k < 6; ++k)
            b.texto(xs[k], 1, ls[k], textos[k], normal, k >= 3 ? Qt::AlignRight : Qt::AlignLeft);
        rel.adicionar(b);
    }

    Banda rodape(22);
    rodape.linha(0, kLargura, 2);
    rodape.texto(0, 6, 300, QStringLiteral("Simples Nacional"), normal);
    // The timestamp is taken when montar runs, not when the pages are printed.
    rodape.texto(250, 6, 218, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                 normal, Qt::AlignHCenter);
    // Page label, page number, slash and total sit side by side, 112, 16, 6 and 14 wide from
    // kLargura - 150, the last ending exactly at kLargura.
    rodape.texto(kLargura - 150, 6, 112, QStringLiteral("Página"), normal, Qt::AlignRight);
    rodape.variavel(kLargura - 36, 6, 16, ElementoRelatorio::Variavel::NumeroPagina, normal, Qt::AlignRight);
    rodape.texto(kLargura - 20, 6, 6, QStringLiteral("/"), normal, Qt::AlignHCenter);
    rodape.variavel(kLargura - 14, 6, 14, ElementoRelatorio::Variavel::TotalPaginas, normal);
    rel.rodapePagina = rodape;
    return rel;
}

}
