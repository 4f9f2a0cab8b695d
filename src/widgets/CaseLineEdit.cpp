#include "widgets/CaseLineEdit.h"

QValidator::State CaseValidator::validate(QString &input, int &pos) const
{
    const QString convertido = m_caixa == Caixa::Alta ? input.toUpper() : input.toLower();
    // A letter whose other case is longer ("ß" → "SS") would shift the cursor.
    if (convertido.size() != input.size())
        pos = qMin<int>(int(convertido.size()), pos + int(convertido.size() - input.size()));
    input = convertido;
    return Acceptable;
}

void forcarMaiusculas(QLineEdit *edit)
{
    edit->setValidator(new CaseValidator(CaseValidator::Caixa::Alta, edit));
}

void forcarMinusculas(QLineEdit *edit)
{
    edit->setValidator(new CaseValidator(CaseValidator::Caixa::Baixa, edit));
}
