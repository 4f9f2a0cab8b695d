/*
 * A masked date field with a trailing calendar button. The pop-up, holding a caption label and a
 * calendar, is built on the first opening and reused afterwards. Each opening then only sets the
 * selected date and places the pop-up. Picking a day by a click or by activation hides the pop-up,
 * writes the date, returns the focus to the field and emits dataEscolhida. Text and QDate convert
 * through the single dd/MM/yyyy format.
 */
#include "widgets/DateEdit.h"

#include "common/Clock.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A small calendar sheet drawn here, so the button needs no icon theme.
QIcon iconeCalendario(const QPalette &pal)
{
    // A 16-pixel sheet: an outlined body, a filled top band, and eight 2-pixel day squares in two
    // rows of four.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor tinta = pal.color(QPalette::Text);
    p.setPen(tinta);
    p.setBrush(pal.color(QPalette::Base));
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 4, tinta);
    for (int y = 8; y <= 12; y += 3)
        for (int x = 3; x <= 12; x += 3)
            p.fillRect(x, y, 2, 2, tinta);
    return QIcon(pm);
}

} // namespace

DateEdit::DateEdit(QWidget *parent)
    : MaskEdit(QStringLiteral("99/99/9999"), parent)
{
    QAction *botao = addAction(iconeCalendario(palette()), QLineEdit::TrailingPosition);
    botao->setObjectName(QStringLiteral("BotaoCalendario"));
    connect(botao, &QAction::triggered, this, &DateEdit::abrirCalendario);
}

QDate DateEdit::date() const
{
    // Parsing with the same format that setDate writes keeps the round trip exact.
    return QDate::fromString(text(), formato());
}

void DateEdit::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(formato()) : QString());
}

void DateEdit::setTituloCalendario(const QString &titulo)
{
    m_titulo = titulo;
    // Before the first opening only the title is stored; abrirCalendario applies it when it builds
    // the pop-up.
    if (m_popup) {
        m_popup->setWindowTitle(titulo);
        m_cabecalho->setText(titulo);
        m_cabecalho->setVisible(!titulo.isEmpty());
    }
}

void DateEdit::abrirCalendario()
{
    if (!m_popup) {
        // A Qt::Popup window closes on a click outside it, and as a child of the field it is
        // destroyed along with it.
        m_popup = new QWidget(this, Qt::Popup);
        m_popup->setWindowTitle(m_titulo);
        m_calendario = new QCalendarWidget(m_popup);
        m_calendario->setObjectName(QStringLiteral("Calendario"));
        m_calendario->setFirstDayOfWeek(Qt::Sunday);
        m_calendario->setGridVisible(true);
        m_calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // A pop-up has no title bar: its caption is drawn as a header strip.
        m_cabecalho = new QLabel(m_titulo, m_popup);
        m_cabecalho->setObjectName(QStringLiteral("TituloCalendario"));
        m_cabecalho->setAlignment(Qt::AlignCenter);
        m_cabecalho->setAutoFillBackground(true);
        m_cabecalho->setBackgroundRole(QPalette::Highlight);
        m_cabecalho->setForegroundRole(QPalette::HighlightedText);
        m_cabecalho->setContentsMargins(4, 3, 4, 3);
        QFont negrito = m_cabecalho->font();
        negrito.setBold(true);
        m_cabecalho->setFont(negrito);
        m_cabecalho->setVisible(!m_titulo.isEmpty());
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        layout->addWidget(m_cabecalho);
        layout->addWidget(m_calendario);
        // A click, and the calendar's activation (Return or a double click), both pick the day.
        connect(m_calendario, &QCalendarWidget::clicked, this, &DateEdit::escolher);
        connect(m_calendario, &QCalendarWidget::activated, this, &DateEdit::escolher);
    }
    const QDate atual = date();
    // An empty or invalid field opens the calendar on today's date.
    m_calendario->setSelectedDate(atual.isValid() ? atual : Clock::today());
    m_popup->adjustSize();

    // The pop-up opens below the field's bottom-left corner and moves above the field when it
    // would pass the screen's bottom. Example: a field with top 950 and height 24, a pop-up 200
    // high and a screen bottom of 1079 gives 974 + 200 > 1079, so the pop-up goes to 750.
    // Horizontally it is clamped to the screen.
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        if (pos.y() + m_popup->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        pos.setX(qBound(area.left(), pos.x(), area.right() - m_popup->width()));
    }
    m_popup->move(pos);
    m_popup->show();
    // The calendar takes the focus so that the arrows and Return work in it at once.
    m_calendario->setFocus(Qt::PopupFocusReason);
}

void DateEdit::escolher(const QDate &date)
{
    if (m_popup)
        m_popup->hide();
    setDate(date);
    // The focus comes back to the field, which the pop-up had taken.
    setFocus(Qt::PopupFocusReason);
    emit dataEscolhida(date);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down opens the calendar, as in other drop-down fields.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        abrirCalendario();
        return;
    }
    MaskEdit::keyPressEvent(event);
}
