#pragma once

#include <QLineEdit>

// An edit with a fixed mask in the notation of the system's forms: '9' a digit that may
// be left blank, '0' a required digit, 'L'/'l' a letter, 'A'/'a' a letter or digit,
// 'C'/'c' any character, '\' makes the next character a literal; anything else is a
// literal. A trailing ";0;_"-style section is accepted and ignored: the blank is always a
// space, so an untouched date reads "  /  /    " and a CNPJ "  .   .   /    -  ".
class MaskEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString mascara READ mascara WRITE setMascara)
public:
    explicit MaskEdit(QWidget *parent = nullptr);
    explicit MaskEdit(const QString &mascara, QWidget *parent = nullptr);

    void setMascara(const QString &mascara);
    QString mascara() const { return m_mascara; }

    // The text as shown: literals in place, blanks as spaces ("(  )    -    ").
    QString text() const { return displayText(); }
    // The text with the mask's blanks and literals; what an untouched field reads.
    QString textoVazio() const { return m_textoVazio; }
    // Only the digits typed ("12345678000195"); empty when nothing was typed.
    QString digits() const;
    bool isEmptyMask() const { return text() == m_textoVazio; }

    // The width that shows the mask filled, whole, with the cursor at its end (a field
    // one digit too narrow scrolls its first digit away while it has the focus). The
    // field is never made narrower than this.
    int larguraNecessaria() const;

    // Accepts the value with or without the literals ("12345678000195" or
    // "12.345.678/0001-95"); an empty text empties the field.
    void setText(const QString &text);

    // The mask in Qt's input-mask notation, with a space as the blank.
    static QString paraMascaraQt(const QString &mascara);
    // What a field with that mask reads when nothing was typed.
    static QString textoVazioDe(const QString &mascara);
    // `digits` laid into the mask's positions ("12345678000195" → "12.345.678/0001-95").
    static QString aplicar(const QString &mascara, const QString &digits);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_mascara;
    QString m_textoVazio;
};
