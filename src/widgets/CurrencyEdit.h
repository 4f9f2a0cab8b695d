#pragma once

#include "common/Currency.h"

#include <QLineEdit>

// An amount of money. While it has the focus it holds the plain number for typing
// (digits, one comma, at most two decimals, a leading minus; a dot from the keypad turns
// into the comma); without the focus it shows "#,##0.00" ("1.234,56", "-0,50").
class CurrencyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);

    Currency value() const;
    void setValue(Currency value);

    // Reads the field's text, typed or shown: "" "-" "," give zero; "1234,5" and
    // "1.234,50" 1234,50. Whole cents: a value set with more decimals is rounded.
    static Currency lerTexto(const QString &text);

signals:
    // Emitted when the field is left with a different value.
    void valueChanged(Currency value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void mostrar();

    Currency m_value;
};
