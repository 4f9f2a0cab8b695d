/*
 * Text helpers for the windows and the export: trimming of the ends, fixed-width padding, display
 * masks, date reading and two check-digit schemes. Most public functions rest on the private
 * 1-based helpers digitoEm and trecho. The padding functions pass the text through LimpaTexto
 * first, so blanks and control characters at its ends never count toward a width. ValidaCNPJ
 * recomputes both check digits from the first twelve and compares the whole text, while Modulo10
 * throws instead of returning a failure.
 */
#include "common/U_Funcoes.h"

#include "common/ConversionError.h"

namespace U_Funcoes {

namespace {

// Space (32), control characters and everything from 127 up count as not printable, so LimpaTexto
// trims all of them from the ends.
bool imprimivel(QChar c)
{
    return c.unicode() >= 33 && c.unicode() <= 126;
}

bool algarismo(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digit at 1-based position pos, or -1 when it is not a digit or lies beyond the end.
int digitoEm(const QString &s, int pos)
{
    if (pos < 1 || pos > s.size() || !algarismo(s.at(pos - 1)))
        return -1;
    return s.at(pos - 1).unicode() - '0';
}

// Characters from..to (1-based, inclusive); the part beyond the end is empty.
QString trecho(const QString &s, int de, int ate)
{
    return s.mid(de - 1, ate - de + 1);
}

// Appends the modulus-11 check digit of b under the given weights; false on a non-digit.
bool acrescentaDigito(QString &b, const int *pesos, int n)
{
    int soma = 0;
    for (int i = 0; i < n; ++i) {
        const int d = digitoEm(b, i + 1);
        if (d < 0)
            return false;
        soma += d * pesos[i];
    }
    const int r = soma % 11;
    b += QChar(u'0' + (r < 2 ? 0 : 11 - r));
    return true;
}

// Example with fill '0': "123" at width 5 gives "00123", and "1234567" at width 5 gives "*****".
QString preencheEsquerda(const QString &s, int largura, QChar fill)
{
    const QString t = LimpaTexto(s);
    if (t.size() < largura)
        return RepeteCaractere(fill, largura - int(t.size())) + t;
    if (t.size() > largura)
        return RepeteCaractere(u'*', largura);
    return t;
}

// One number of a date: digits with blanks around them; -1 when there is none or
// something else is there. digitos receives the digit count.
int numeroData(const QString &parte, int &digitos)
{
    // Trimmed before counting, so " 5" has one digit; more than four characters are refused before
    // the loop, which keeps n small.
    const QString t = parte.trimmed();
    digitos = int(t.size());
    if (t.isEmpty() || t.size() > 4)
        return -1;
    int n = 0;
    for (QChar c : t) {
        if (!algarismo(c))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

}

bool ValidaCNPJ(const QString &texto)
{
    QString s = texto;
    // Masked form: keeps the digits between the separators and skips positions 3, 7, 11 and 16 of
    // "99.999.999/9999-99".
    if (s.size() > 14)
        s = trecho(s, 1, 2) + trecho(s, 4, 6) + trecho(s, 8, 10) + trecho(s, 12, 15)
            + trecho(s, 17, 18);

    bool vazio = true;
    for (QChar c : s) {
        if (c.unicode() > 32) {
            vazio = false;
            break;
        }
    }
    // Only blanks, as an untouched mask leaves: accepted.
    if (vazio)
        return true;

    static const int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // A text with fewer than twelve digits fails inside acrescentaDigito, since digitoEm returns
    // -1 past the end.
    QString b = s.left(12);
    if (!acrescentaDigito(b, pesos1, 12) || !acrescentaDigito(b, pesos2, 13))
        return false;
    return s == b;
}

QString LimpaTexto(const QString &s)
{
    qsizetype inicio = 0;
    while (inicio < s.size() && !imprimivel(s.at(inicio)))
        ++inicio;
    // The 255 limit is counted from the first printable character, before the trailing characters
    // are trimmed.
    QString t = s.mid(inicio, 255);
    qsizetype fim = t.size();
    while (fim > 0 && !imprimivel(t.at(fim - 1)))
        --fim;
    t.truncate(fim);
    return t;
}

QString ZerosEsquerda(const QString &s, int largura)
{
    return preencheEsquerda(s, largura, u'0');
}

QString EspacosEsquerda(const QString &s, int largura)
{
    return preencheEsquerda(s, largura, u' ');
}

QString RepeteCaractere(QChar c, int n)
{
    return n > 0 ? QString(n, c) : QString();
}

QString RepeteTexto(const QString &s, int n)
{
    if (n <= 0 || s.isEmpty())
        return {};
    // Repeats just enough times and then cuts: "ab" with n = 5 repeats 3 times into "ababab" and
    // keeps "ababa".
    return s.repeated((n + s.size() - 1) / s.size()).left(n);
}

QString Mascara(const QString &tipo, const QString &v)
{
    const auto p = [&v](int de, int ate) { return trecho(v, de, ate); };
    if (tipo == QLatin1String("CEP"))
        return p(1, 5) + u'-' + p(6, 8);
    if (tipo == QLatin1String("CGC"))
        return p(1, 2) + u'.' + p(3, 5) + u'.' + p(6, 8) + u'/' + p(9, 12) + u'-' + p(13, 14);
    if (tipo == QLatin1String("CPF"))
        return p(1, 3) + u'.' + p(4, 6) + u'.' + p(7, 9) + u'-' + p(10, 11);
    if (tipo == QLatin1String("SETOR"))
        return p(1, 2) + u'.' + p(3, 4) + u'.' + p(5, 6);
    if (tipo == QLatin1String("FONE")) {
        const int n = int(v.size());
        if (n == 10)
            return u'(' + p(1, 2) + QLatin1String(") ") + p(3, 6) + u'-' + p(7, 10);
        if (n == 11)
            return u'(' + p(1, 3) + QLatin1String(") ") + p(4, 7) + u'-' + p(8, 11);
        // 6 to 9 characters: a number without area code, hyphen before its last four.
        if (n >= 6 && n <= 9)
            return QLatin1String("(   ) ") + p(1, n - 4) + u'-' + p(n - 3, n);
    }
    // An unknown type, or a phone of any other length, gives an empty text.
    return {};
}

QDate TextoParaData(const QString &s)
{
    const QStringList partes = s.split(u'/');
    if (partes.size() != 3)
        return {};
    int dDig, mDig, aDig;
    const int dia = numeroData(partes[0], dDig);
    const int mes = numeroData(partes[1], mDig);
    int ano = numeroData(partes[2], aDig);
    if (dia < 0 || mes < 0 || ano < 0 || dDig > 2 || mDig > 2 || (aDig != 2 && aDig != 4))
        return {};
    // Two-digit years 00..49 fall in the 2000s and 50..99 in the 1900s: "5/3/24" gives 2024-03-05
    // and "12/07/75" gives 1975-07-12.
    if (aDig == 2)
        ano += ano < 50 ? 2000 : 1900;
    // A four-digit year written as 0000 is refused here.
    if (ano < 1)
        return {};
    return QDate(ano, mes, dia); // invalid for 31/02, 29/02 of a common year, month 13...
}

bool DataValida(const QString &s)
{
    return TextoParaData(s).isValid();
}

QString Modulo10(const QString &s)
{
    int soma = 0;
    int peso = 2;
    // Walks from position 43 leftward with weights starting at 2 and alternating 2, 1; characters
    // after position 43 are never read.
    for (int pos = 43; pos >= 1; --pos) {
        const int d = digitoEm(s, pos);
        if (d < 0) {
            const QString c = pos <= s.size() ? QString(s.at(pos - 1)) : QString();
            throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(c));
        }
        const int produto = d * peso;
        // A product above 9 counts as the sum of its digits: 7 × 2 = 14 adds 5.
        soma += produto > 9 ? produto / 10 + produto % 10 : produto;
        peso = peso == 2 ? 1 : 2;
    }
    // Example: a sum of 47 leaves 7 and gives '3'; a sum ending in 0 gives '0'.
    const int resto = soma % 10;
    return QString(QChar(u'0' + (resto == 0 ? 0 : 10 - resto)));
}

QString FormataCampo(const QString &v, QChar tipo, int largura)
{
    const QString t = LimpaTexto(v);
    switch (tipo.unicode()) {
    case 'C':
        return t + RepeteTexto(QStringLiteral(" "), largura - int(t.size()));
    case 'N':
        return ZerosEsquerda(t, largura);
    case 'S':
        return EspacosEsquerda(t, largura);
    case 'D':
        // Takes characters 1-2, 4-5 and 7-10: "25/12/2023" gives "25122023"; the width plays no
        // part here.
        return trecho(t, 1, 2) + trecho(t, 4, 5) + trecho(t, 7, 10);
    default:
        return {};
    }
}

}
