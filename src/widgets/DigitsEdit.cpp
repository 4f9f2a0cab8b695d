#include "widgets/DigitsEdit.h"

QValidator::State DigitsValidator::validate(QString &input, int &pos) const
{
    // Dropping the other characters here (rather than refusing the whole change) is
    // what filters a paste instead of losing it.
    QString limpo;
    limpo.reserve(input.size());
    int novaPos = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (input[i].isDigit() && input[i].unicode() < 128) {
            limpo += input[i];
            if (i < pos)
                ++novaPos;
        }
    }
    input = limpo;
    pos = novaPos;
    return Acceptable;
}

DigitsEdit::DigitsEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new DigitsValidator(this));
}

DigitsEdit::DigitsEdit(int maxLength, QWidget *parent)
    : DigitsEdit(parent)
{
    setMaxLength(maxLength);
}
