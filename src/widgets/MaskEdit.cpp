#include "widgets/MaskEdit.h"
#include "widgets/KitJanela.h"

#include <QMouseEvent>

namespace {

// The mask part before the first ';' (the sections after it say how to store and which
// blank to show; here the caller decides the first and the blank is always a space).
QString semSecoes(const QString &mascara)
{
    QString out;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        if (c == u'\\' && i + 1 < mascara.size()) {
            out += c;
            out += mascara[++i];
        } else if (c == u';') {
            break;
        } else {
            out += c;
        }
    }
    return out;
}

// Placeholder in our notation → Qt's character, or a null QChar for a literal.
QChar posicaoQt(QChar c)
{
    switch (c.unicode()) {
    case '0': return u'9';
    case '9': return u'0';
    case 'L': return u'A';
    case 'l': return u'a';
    case 'A': return u'N';
    case 'a': return u'n';
    case 'C': return u'X';
    case 'c': return u'x';
    case '#': return u'#';
    default: return {};
    }
}

bool ehMarcadorDeCaixa(QChar c) { return c == u'>' || c == u'<'; }

// Characters Qt reads as mask instructions; as literals they need an escape.
bool especialQt(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c);
}

} // namespace

MaskEdit::MaskEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

MaskEdit::MaskEdit(const QString &mascara, QWidget *parent)
    : QLineEdit(parent)
{
    setMascara(mascara);
    setMinimumWidth(larguraNecessaria());
}

int MaskEdit::larguraNecessaria() const
{
    QString cheio = m_textoVazio;
    for (QChar &c : cheio) {
        if (c == u' ')
            c = u'0';
    }
    return KitJanela::larguraParaTexto(this, cheio);
}

QString MaskEdit::paraMascaraQt(const QString &mascara)
{
    const QString m = semSecoes(mascara);
    QString out;
    for (qsizetype i = 0; i < m.size(); ++i) {
        QChar c = m[i];
        if (c == u'\\' && i + 1 < m.size()) {
            c = m[++i];
            out += especialQt(c) ? QString(u'\\') + c : QString(c);
        } else if (ehMarcadorDeCaixa(c)) {
            // "<>" switches case conversion off.
            if (c == u'<' && i + 1 < m.size() && m[i + 1] == u'>') {
                out += u'!';
                ++i;
            } else {
                out += c;
            }
        } else if (const QChar q = posicaoQt(c); !q.isNull()) {
            out += q;
        } else {
            out += especialQt(c) ? QString(u'\\') + c : QString(c);
        }
    }
    return out.isEmpty() ? out : out + QStringLiteral("; ");
}

QString MaskEdit::textoVazioDe(const QString &mascara)
{
    const QString m = semSecoes(mascara);
    QString out;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        if (c == u'\\' && i + 1 < m.size())
            out += m[++i];
        else if (ehMarcadorDeCaixa(c))
            continue;
        else
            out += posicaoQt(c).isNull() ? c : QChar(u' ');
    }
    return out;
}

QString MaskEdit::aplicar(const QString &mascara, const QString &digits)
{
    const QString m = semSecoes(mascara);
    QString out;
    qsizetype d = 0;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        if (c == u'\\' && i + 1 < m.size())
            out += m[++i];
        else if (ehMarcadorDeCaixa(c))
            continue;
        else if (posicaoQt(c).isNull())
            out += c;
        else
            out += d < digits.size() ? digits[d++] : QChar(u' ');
    }
    return out;
}

void MaskEdit::setMascara(const QString &mascara)
{
    m_mascara = mascara;
    m_textoVazio = textoVazioDe(mascara);
    setInputMask(paraMascaraQt(mascara));
}

QString MaskEdit::digits() const
{
    QString out;
    for (const QChar c : text())
        if (c.isDigit())
            out += c;
    return out;
}

void MaskEdit::setText(const QString &text)
{
    // Qt lays a text without literals into the positions by itself, but a text with
    // literals only when each literal falls in place; a value with its punctuation
    // stripped first goes in the same way both times.
    if (m_mascara.isEmpty()) {
        QLineEdit::setText(text);
        return;
    }
    QString semLiterais;
    const QString vazio = m_textoVazio;
    if (text.size() == vazio.size()) {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (vazio[i] == u' ')
                semLiterais += text[i];
    } else {
        semLiterais = text;
    }
    QLineEdit::setText(aplicar(m_mascara, semLiterais));
}

void MaskEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // A click into an empty field starts typing at the first position, not where the
    // mouse happened to land among the blanks.
    if (isEmptyMask() && !hasSelectedText())
        setCursorPosition(0);
}
