/*
 * Paints a list of text lines inside a scroll area, drawing only the rows that fall in the exposed
 * rectangle. setLines() stores the lines, records the longest one in characters, puts both bars
 * back at zero and recomputes their ranges through atualizarBarras(), which also runs on resize
 * and on font change. The vertical bar's value is the index of the first line in sight, while the
 * horizontal bar's value is a pixel offset. paintEvent() turns those two values into row positions
 * and a shifted x.
 */
#include "widgets/FileView.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

namespace {
// Pixels left empty above and to the left of the text; the horizontal extent counts it on both
// sides.
const int margem = 2;
}

FileView::FileView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void FileView::setLines(QStringList lines)
{
    m_lines = std::move(lines);
    // Measured in QChars; an empty list leaves 0, so the horizontal range becomes 0.
    m_maiorLinha = 0;
    for (const QString &l : std::as_const(m_lines))
        m_maiorLinha = qMax(m_maiorLinha, l.size());
    // A new file opens at its first line and first column, not where the previous one was
    // scrolled.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    atualizarBarras();
    viewport()->update();
}

void FileView::clear()
{
    setLines({});
}

int FileView::alturaLinha() const
{
    // The floor of 1 keeps the divisions in visibleLineCount() and paintEvent() away from zero.
    return qMax(1, fontMetrics().lineSpacing());
}

qreal FileView::larguraCaractere() const
{
    // Fractional: rounded per character it would fall short on long lines.
    return qMax<qreal>(1, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M')));
}

int FileView::visibleLineCount() const
{
    // A partly visible last row is not counted: with a viewport 302 px high and 15 px lines, (302
    // - 2) / 15 = 20.
    return qMax(1, (viewport()->height() - margem) / alturaLinha());
}

int FileView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void FileView::scrollToLine(int line)
{
    verticalScrollBar()->setValue(line);
}

void FileView::atualizarBarras()
{
    // The vertical bar counts lines, the horizontal one pixels.
    const int vistas = visibleLineCount();
    QScrollBar *v = verticalScrollBar();
    // The last line can come to the bottom but no further: 100 lines with 20 in sight give 0..80,
    // and fewer lines than fit give 0..0.
    v->setRange(0, qMax(0, lineCount() - vistas));
    v->setPageStep(vistas);
    v->setSingleStep(1);

    // With a longest line of 120 characters at 7.8 px, qCeil(936) + 4 = 940 px; a 600 px viewport
    // then gives a range of 0..340. qint64 and the INT_MAX bound keep very long lines from
    // overflowing int.
    const qint64 largura = qCeil(m_maiorLinha * larguraCaractere()) + 2 * margem;
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, int(qBound<qint64>(qint64(0), largura - viewport()->width(), qint64(INT_MAX))));
    h->setPageStep(viewport()->width());
    // One arrow step moves about one column.
    h->setSingleStep(qCeil(larguraCaractere()));
}

void FileView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Text));
    const int altura = alturaLinha();
    const int x = margem - horizontalScrollBar()->value();
    // Counts the rows above the exposed rectangle's top; the clamp to 0 covers a rectangle that
    // starts inside the margin.
    const int primeira = firstVisibleLine() + qMax(0, (event->rect().top() - margem) / altura);
    // The +1 takes in a row cut by the bottom edge; the cap at lineCount() - 1 makes the loop run
    // zero times for an empty list.
    const int ultima = qMin(lineCount() - 1,
                            firstVisibleLine() + event->rect().bottom() / altura + 1);
    const int ascent = fontMetrics().ascent();
    for (int i = primeira; i <= ultima; ++i) {
        const int y = margem + (i - firstVisibleLine()) * altura;
        // drawText takes a baseline, so the row's top is moved down by the ascent.
        p.drawText(x, y + ascent, m_lines[i]);
    }
}

void FileView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes how many lines fit and how wide the viewport is, so both ranges are
    // recomputed.
    atualizarBarras();
}

void FileView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Line height and character width both come from the font.
    if (event->type() == QEvent::FontChange)
        atualizarBarras();
}

void FileView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Home and Ctrl+End jump to the first and last line; without Ctrl they go to the left and
    // right edges. Other keys reach the base class, which moves the bars.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Home) {
            verticalScrollBar()->setValue(0);
            return;
        }
        if (event->key() == Qt::Key_End) {
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            return;
        }
    }
    if (event->key() == Qt::Key_Home) {
        horizontalScrollBar()->setValue(0);
        return;
    }
    if (event->key() == Qt::Key_End) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}
