#pragma once

#include <QLineEdit>
#include <QValidator>

// Keeps only digits of whatever is typed or pasted: a letter typed has no effect,
// "12a3" pasted gives "123". Backspace, Delete and the arrows work as usual.
class DigitsValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// A code field: digits only, optionally at most `maxLength` of them.
class DigitsEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DigitsEdit(QWidget *parent = nullptr);
    explicit DigitsEdit(int maxLength, QWidget *parent = nullptr);
};
