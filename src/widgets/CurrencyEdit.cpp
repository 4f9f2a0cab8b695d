/*
 * Keeps the amount in m_value and rewrites the text from it in mostrar(): the plain number while
 * the field has the focus, the formatted amount otherwise. Entering the field re-reads the text
 * and shows it for typing. Leaving re-reads it, shows it formatted and emits valueChanged when it
 * differs. value() always parses the current text through lerTexto, so it follows typing before
 * the focus leaves.
 */
#include "widgets/CurrencyEdit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {
// Fifteen whole digits keep any value inside a NUMERIC(18,2) and a 64-bit Currency.
const QRegularExpression editavel(QStringLiteral("-?\\d{0,15}(,\\d{0,2})?"));
}

CurrencyEdit::CurrencyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(editavel, this));
    mostrar();
}

Currency CurrencyEdit::lerTexto(const QString &shown)
{
    QString text = shown.trimmed();
    // Thousands dots from the formatted text go first, so "1.234,50" is parsed as "1234,50".
    text.remove(u'.');
    const auto m = editavel.match(text, 0, QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption);
    // The pattern must cover the whole text; a partial match returns a default Currency.
    if (!m.hasMatch() || m.capturedLength() != text.size())
        return Currency();
    const bool negativo = text.startsWith(u'-');
    const qsizetype virgula = text.indexOf(u',');
    const QString inteiro = text.mid(negativo ? 1 : 0,
                                     (virgula < 0 ? text.size() : virgula) - (negativo ? 1 : 0));
    QString centavos = virgula < 0 ? QString() : text.mid(virgula + 1);
    // A single decimal is padded to cents: "1234,5" gives centavos "50" and a total of 123450.
    centavos = centavos.leftJustified(2, u'0');
    // Example: "-0,5" gives inteiro "" (0) and centavos "50", so the total is 50, returned as -50
    // cents.
    const int64_t total = inteiro.toLongLong() * 100 + centavos.toLongLong();
    return Currency::fromCents(negativo ? -total : total);
}

Currency CurrencyEdit::value() const
{
    return lerTexto(QLineEdit::text());
}

void CurrencyEdit::setValue(Currency value)
{
    m_value = value;
    mostrar();
}

void CurrencyEdit::mostrar()
{
    // Cents only: the field edits two decimals, whatever the value carried.
    const Currency v = Currency::fromCents(m_value.cents());
    if (hasFocus()) {
        QString t = v.plain();
        // Dots are removed so that the text typed over matches the edit pattern, which has none.
        t.remove(u'.');
        QLineEdit::setText(t);
    } else {
        QLineEdit::setText(v.format());
    }
}

void CurrencyEdit::focusInEvent(QFocusEvent *event)
{
    m_value = value();
    mostrar();
    QLineEdit::focusInEvent(event);
}

void CurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    const Currency antes = m_value;
    m_value = value();
    QLineEdit::focusOutEvent(event);
    mostrar();
    // The value is compared with the one held before leaving, so entering and leaving without a
    // change emits nothing.
    if (m_value != antes)
        emit valueChanged(m_value);
}

void CurrencyEdit::keyPressEvent(QKeyEvent *event)
{
    // A typed "." is replaced by a synthetic comma key event, and the original event takes over
    // the copy's acceptance.
    if (event->text() == QLatin1String(".")) {
        QKeyEvent virgula(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
        QLineEdit::keyPressEvent(&virgula);
        event->setAccepted(virgula.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}
