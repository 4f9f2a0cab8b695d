/*
 * Builds a band's list of printed elements through chained calls. Each call appends one
 * ElementoRelatorio and returns the band. textoQueCabe and variavel reuse texto and then adjust
 * the element it just appended. fonteQueCabe and larguraImpressa work on a finished element,
 * choosing and measuring the font it prints in.
 */
#include "report/Banda.h"

#include <QFontMetricsF>

Banda &Banda::texto(qreal x, qreal y, qreal largura, const QString &texto, const QFont &fonte,
                    Qt::Alignment alinhamento)
{
    ElementoRelatorio e;
    e.tipo = ElementoRelatorio::Tipo::Texto;
    // One line high with room for descenders; the text is drawn from the top.
    e.area = QRectF(x, y, largura, fonte.pixelSize() > 0 ? fonte.pixelSize() * 1.5 : 20);
    e.texto = texto;
    e.fonte = fonte;
    e.alinhamento = alinhamento;
    m_elementos.append(e);
    return *this;
}

Banda &Banda::textoQueCabe(qreal x, qreal y, qreal largura, const QString &texto,
                           const QFont &fonte, Qt::Alignment alinhamento)
{
    // this-> is needed because the parameter texto hides the member function.
    this->texto(x, y, largura, texto, fonte, alinhamento);
    m_elementos.last().caber = true;
    return *this;
}

qreal larguraImpressa(const ElementoRelatorio &e, const QString &texto)
{
    return QFontMetricsF(fonteQueCabe(e, texto)).horizontalAdvance(texto);
}

QFont fonteQueCabe(const ElementoRelatorio &e, const QString &texto)
{
    if (!e.caber || texto.isEmpty() || e.fonte.pixelSize() <= 0)
        return e.fonte;
    // Fonts are set in pixels, which are report units whatever the device.
    QFont f = e.fonte;
    // Steps down one pixel at a time and keeps the first size whose measured width fits. If
    // nothing down to 5 px fits, 5 px is returned and the text still runs over its box.
    for (int px = e.fonte.pixelSize(); px > 4; --px) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(texto) <= e.area.width())
            break;
    }
    return f;
}

Banda &Banda::variavel(qreal x, qreal y, qreal largura, ElementoRelatorio::Variavel variavel,
                       const QFont &fonte, Qt::Alignment alinhamento)
{
    // The text stays empty; the page number or the page count replaces it when the page is
    // painted.
    texto(x, y, largura, QString(), fonte, alinhamento);
    m_elementos.last().variavel = variavel;
    return *this;
}

Banda &Banda::linha(qreal x1, qreal x2, qreal y, qreal espessura)
{
    ElementoRelatorio e;
    e.tipo = ElementoRelatorio::Tipo::Linha;
    e.area = QRectF(x1, y, x2 - x1, 0);
    e.espessura = espessura;
    m_elementos.append(e);
    return *this;
}

Banda &Banda::imagem(const QRectF &area, const QImage &imagem, bool manterProporcao)
{
    ElementoRelatorio e;
    e.tipo = ElementoRelatorio::Tipo::Imagem;
    e.area = area;
    e.imagem = imagem;
    e.manterProporcao = manterProporcao;
    m_elementos.append(e);
    return *this;
}

Banda &Banda::retangulo(const QRectF &area, const QColor &cor)
{
    ElementoRelatorio e;
    e.tipo = ElementoRelatorio::Tipo::Retangulo;
    e.area = area;
    e.cor = cor;
    m_elementos.append(e);
    return *this;
}

Banda &Banda::desenho(const QRectF &area, std::function<void(QPainter &, const QRectF &)> desenhar)
{
    ElementoRelatorio e;
    e.tipo = ElementoRelatorio::Tipo::Desenho;
    e.area = area;
    e.desenho = std::move(desenhar);
    m_elementos.append(e);
    return *this;
}
