/*
 * Implements scaling, parsing and Brazilian text for the ten-thousandths count held by Currency.
 * Conversions to or from another scale go through escalar, which multiplies by a power of ten or
 * divides with half-away-from-zero rounding and reports overflow as empty. escala turns that empty
 * result into a ConversionError. cents, format and plain all round through toScaled(-2).
 */
#include "common/Currency.h"

#include "common/ConversionError.h"

namespace {

// 10^0 to 10^18, the largest power of ten an int64_t holds; escalar refuses or zeroes exponents
// beyond 18.
constexpr int64_t potencias[] = {1LL,
                                 10LL,
                                 100LL,
                                 1000LL,
                                 10000LL,
                                 100000LL,
                                 1000000LL,
                                 10000000LL,
                                 100000000LL,
                                 1000000000LL,
                                 10000000000LL,
                                 100000000000LL,
                                 1000000000000LL,
                                 10000000000000LL,
                                 100000000000000LL,
                                 1000000000000000LL,
                                 10000000000000000LL,
                                 100000000000000000LL,
                                 1000000000000000000LL};

[[noreturn]] void foraDoIntervalo(const QString &texto = {})
{
    if (texto.isEmpty())
        throw ConversionError(QStringLiteral("Valor fora do intervalo dos valores monetários."));
    throw ConversionError(
        QStringLiteral("'%1' está fora do intervalo dos valores monetários.").arg(texto));
}

// value * 10^expoente, rounding half away from zero when expoente < 0; empty on overflow.
// The one scaling and rounding of money in the program.
std::optional<int64_t> escalar(int64_t valor, int expoente)
{
    if (expoente >= 0) {
        int64_t r = 0;
        if (expoente > 18 || __builtin_mul_overflow(valor, potencias[expoente], &r))
            return std::nullopt;
        return r;
    }
    // Dividing any int64_t by more than 10^18 leaves less than one half, so the result is 0.
    if (-expoente > 18)
        return 0;
    const int64_t d = potencias[-expoente];
    const int64_t q = valor / d;
    const int64_t resto = valor % d; // same sign as valor
    // |resto| >= d/2 without overflow: d is even, so compare against d - |resto|.
    if (resto >= 0 ? resto >= d - resto : -resto >= d + resto)
        return valor < 0 ? q - 1 : q + 1;
    return q;
}

int64_t escala(int64_t valor, int expoente)
{
    const std::optional<int64_t> r = escalar(valor, expoente);
    if (!r)
        foraDoIntervalo();
    return *r;
}

// Whole part and cents of |cents| as Brazilian text, with or without thousands dots.
QString texto(int64_t centavos, bool milhares)
{
    const bool negativo = centavos < 0;
    // Negating through unsigned arithmetic keeps the magnitude of the most negative int64_t
    // representable.
    const uint64_t abs = negativo ? 0 - uint64_t(centavos) : uint64_t(centavos);
    QString inteiro = QString::number(abs / 100);
    if (milhares) {
        // Dots go in from the right every three digits, so 1234567 becomes 1.234.567; the
        // condition i > 0 keeps a dot off the front.
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, u'.');
    }
    const uint64_t c = abs % 100;
    QString r = negativo ? QStringLiteral("-") : QString();
    r += inteiro;
    r += u',';
    r += QChar(u'0' + int(c / 10));
    r += QChar(u'0' + int(c % 10));
    return r;
}

}

Currency Currency::fromScaled(int64_t value, int scale)
{
    // A NUMERIC with scale -2 (value 12345, meaning 123,45) must be multiplied by 10^2 to reach
    // ten-thousandths, hence the exponent scale + 4.
    return fromRaw(escala(value, scale + 4));
}

int64_t Currency::toScaled(int scale) const
{
    return escala(m_raw, -scale - 4);
}

std::optional<int64_t> Currency::tryToScaled(int scale) const
{
    return escalar(m_raw, -scale - 4);
}

int64_t Currency::cents() const
{
    return toScaled(-2);
}

Currency Currency::parse(const QString &text)
{
    const auto invalido = [&text]() {
        return ConversionError(QStringLiteral("'%1' não é um valor monetário válido.").arg(text));
    };
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negativo = s[i] == u'-';
        ++i;
    }

    // Whole part: digits, with dots only as thousands separators (groups of three).
    QString inteiro;
    qsizetype grupo = 0;
    bool comPontos = false;
    for (; i < s.size() && s[i] != u','; ++i) {
        const QChar c = s[i];
        if (c == u'.') {
            // The first group may hold one to three digits and each later group exactly three; an
            // empty group is refused. For example, 12.345 passes, while 1234.567 and 1..000 fail.
            if (grupo == 0 || (comPontos ? grupo != 3 : grupo > 3))
                throw invalido();
            comPontos = true;
            grupo = 0;
        } else if (c >= u'0' && c <= u'9') {
            inteiro += c;
            ++grupo;
        } else {
            throw invalido();
        }
    }
    // The group closing the whole part must also have three digits, so 1.23 is refused.
    if (comPontos && grupo != 3)
        throw invalido();

    QString decimais;
    if (i < s.size()) {
        for (++i; i < s.size(); ++i) {
            if (s[i] < u'0' || s[i] > u'9')
                throw invalido();
            decimais += s[i];
        }
    }
    // A bare sign or a lone comma has no digits; "12," and ",5" are both accepted.
    if (inteiro.isEmpty() && decimais.isEmpty())
        throw invalido();

    // Everything in ten-thousandths; a fifth decimal onwards rounds half away from zero.
    int64_t raw = 0;
    for (QChar c : inteiro) {
        if (__builtin_mul_overflow(raw, int64_t(10), &raw)
            || __builtin_add_overflow(raw, int64_t(c.unicode() - '0') * Scale, &raw))
            foraDoIntervalo(text);
    }
    int64_t fracao = 0;
    for (int k = 0; k < 4; ++k)
        fracao = fracao * 10 + (k < decimais.size() ? decimais[k].unicode() - '0' : 0);
    // Only the fifth decimal decides the rounding and later digits are ignored, so 0,000049
    // becomes 0 and 0,00005 becomes 0,0001.
    if (decimais.size() > 4 && decimais[4] >= u'5')
        ++fracao;
    if (__builtin_add_overflow(raw, fracao, &raw))
        foraDoIntervalo(text);
    return fromRaw(negativo ? -raw : raw);
}

QString Currency::format() const
{
    return texto(cents(), true);
}

QString Currency::plain() const
{
    return texto(cents(), false);
}
