#pragma once

#include <QLineEdit>
#include <QValidator>

// Converts what is typed, pasted or set into upper or lower case as it arrives.
class CaseValidator : public QValidator
{
    Q_OBJECT
public:
    enum class Caixa { Alta, Baixa };
    explicit CaseValidator(Caixa caixa, QObject *parent = nullptr)
        : QValidator(parent), m_caixa(caixa) {}
    State validate(QString &input, int &pos) const override;

private:
    Caixa m_caixa;
};

// For edits built elsewhere (a .ui form, a combo's line edit).
void forcarMaiusculas(QLineEdit *edit);
void forcarMinusculas(QLineEdit *edit);

// Most text fields: upper case as typed.
class UpperLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit UpperLineEdit(QWidget *parent = nullptr) : QLineEdit(parent) { forcarMaiusculas(this); }
};

// E-mail and home page: lower case as typed.
class LowerLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LowerLineEdit(QWidget *parent = nullptr) : QLineEdit(parent) { forcarMinusculas(this); }
};
