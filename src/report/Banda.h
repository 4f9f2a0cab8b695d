#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>
#include <functional>

class QPainter;

// Positions and sizes are report units: 1/96 inch, the pixels of a 96 dpi screen.
// Layouts given in millimetres convert with mm().
constexpr qreal mm(qreal milimetros) { return milimetros * 96.0 / 25.4; }

// One thing printed in a band, positioned within the band.
struct ElementoRelatorio
{
    enum class Tipo { Texto, Linha, Imagem, Retangulo, Desenho };
    // Texts filled in when the page is painted.
    enum class Variavel { Nenhuma, NumeroPagina, TotalPaginas };

    Tipo tipo = Tipo::Texto;
    QRectF area;                 // a rule: from left to right at top, height unused
    QString texto;               // printed as given (no markup, no expressions), never cut
    QFont fonte;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    Variavel variavel = Variavel::Nenhuma;
    QImage imagem;
    bool manterProporcao = false;   // image: fit inside the box instead of stretching
    QColor cor = Qt::black;         // text, rule or filled box
    qreal espessura = 1;            // rule
    bool caber = false;             // text: a smaller font where the box is too narrow
    // A drawing: paints itself into its box, in report units (a chart stays vector in a PDF).
    std::function<void(QPainter &, const QRectF &)> desenho;
};

// The font an element prints its text in: its own, or for one that must fit its box
// and would not, the same face just small enough.
QFont fonteQueCabe(const ElementoRelatorio &e, const QString &texto);
// The width a text takes in that font, in report units.
qreal larguraImpressa(const ElementoRelatorio &e, const QString &texto);

// A horizontal strip of the report: title, page header, column header, a detail row,
// a group header or footer, the summary or the page footer.
class Banda
{
public:
    explicit Banda(qreal altura = 0) : m_altura(altura) {}

    qreal altura() const { return m_altura; }
    void setAltura(qreal altura) { m_altura = altura; }
    // A band of height zero is left out.
    bool ausente() const { return m_altura <= 0; }

    // Painted across the band's full width before its elements (invalid: none).
    QColor fundo() const { return m_fundo; }
    void setFundo(const QColor &cor) { m_fundo = cor; }

    // Goes to the next page together with the band after it (a group header).
    bool manterComProximo() const { return m_manterComProximo; }
    void setManterComProximo(bool manter) { m_manterComProximo = manter; }

    // A single line of text in a box `largura` wide, its top at y.
    Banda &texto(qreal x, qreal y, qreal largura, const QString &texto, const QFont &fonte,
                 Qt::Alignment alinhamento = Qt::AlignLeft);
    // The same for a text that must not run into its neighbours: whole, in a smaller
    // font where the box is too narrow for it.
    Banda &textoQueCabe(qreal x, qreal y, qreal largura, const QString &texto, const QFont &fonte,
                        Qt::Alignment alinhamento = Qt::AlignLeft);
    // The page number or the page count, as text.
    Banda &variavel(qreal x, qreal y, qreal largura, ElementoRelatorio::Variavel variavel,
                    const QFont &fonte, Qt::Alignment alinhamento = Qt::AlignLeft);
    // A horizontal rule from x1 to x2.
    Banda &linha(qreal x1, qreal x2, qreal y, qreal espessura = 1);
    // An image scaled into the box; a null image prints nothing.
    Banda &imagem(const QRectF &area, const QImage &imagem, bool manterProporcao = false);
    Banda &retangulo(const QRectF &area, const QColor &cor);
    // Whatever `desenhar` paints into the box (a chart, from a layer that has them).
    Banda &desenho(const QRectF &area, std::function<void(QPainter &, const QRectF &)> desenhar);

    const QVector<ElementoRelatorio> &elementos() const { return m_elementos; }

private:
    qreal m_altura = 0;
    QColor m_fundo;
    bool m_manterComProximo = false;
    QVector<ElementoRelatorio> m_elementos;
};
