/*
 * Turns the raw bytes of a PARCSN line into fields, and fields into dates, integers, money and
 * situation text. Each converter throws ConversionError quoting the offending text, so the caller
 * can report the line. dividir works on bytes and decodes each field on its own, as Latin-1 when
 * all its bytes are below 0x80 and through TextCodec otherwise. The converters accept only their
 * exact formats, never the machine's locale.
 */
#include "parcsn/core/CamposParcsn.h"

#include "common/ConversionError.h"
#include "common/TextCodec.h"

namespace {

bool branco(char c)
{
    // Bytes 1 to 32 count as blank: space, tab, CR and LF among them. Byte 0 does not, and it
    // stays in the field.
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

QByteArrayView aparado(QByteArrayView b)
{
    qsizetype i = 0, f = b.size();
    while (i < f && branco(b[i]))
        ++i;
    while (f > i && branco(b[f - 1]))
        --f;
    return b.sliced(i, f - i);
}

QString texto(QByteArrayView b)
{
    // One byte at or above 0x80 sends the whole field to TextCodec.
    for (char c : b) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return TextCodec::decode(b.data(), int(b.size()));
    }
    return QString::fromLatin1(b);
}

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}

namespace CamposParcsn {

QStringList dividir(QByteArrayView linha)
{
    QStringList campos;
    // A line of only blanks gives an empty list, which the importer treats as a failed line.
    if (aparado(linha).isEmpty())
        return campos;
    const qsizetype n = linha.size();
    qsizetype i = 0;
    for (;;) {
        // Leading blanks are skipped before deciding whether the field is quoted.
        while (i < n && branco(linha[i]))
            ++i;
        if (i < n && linha[i] == '"') {
            QByteArray valor;
            ++i;
            while (i < n) {
                if (linha[i] == '"') {
                    // A doubled quote inside a quoted field is one quote: "a""b" gives a"b.
                    if (i + 1 < n && linha[i + 1] == '"') {
                        valor += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    // The closing quote is consumed. An unclosed quote runs to the end of the line
                    // and keeps what it gathered.
                    break;
                }
                valor += linha[i++];
            }
            // Whatever stands between the closing quote and the separator stays in
            // the field, so that the field numbers depend on the separators alone.
            const qsizetype inicio = i;
            while (i < n && linha[i] != '|')
                ++i;
            // Example: "ab" x |next gives the field abx.
            valor += aparado(linha.sliced(inicio, i - inicio));
            campos << texto(valor);
        } else {
            const qsizetype inicio = i;
            while (i < n && linha[i] != '|')
                ++i;
            campos << texto(aparado(linha.sliced(inicio, i - inicio)));
        }
        if (i >= n)
            break;
        ++i;   // the separator
        // A separator as the last byte adds an empty field: 1|2| gives "1", "2" and "".
        if (i >= n) {
            campos << QString();
            break;
        }
    }
    return campos;
}

const QString &campo(const QStringList &campos, int n)
{
    // n is 1-based. 0, or a number past the last field, throws. The reference lives as long as the
    // list.
    if (n < 1 || n > campos.size())
        throw ConversionError(QStringLiteral("A linha não tem o campo %1.").arg(n));
    return campos[n - 1];
}

QDate data(const QString &texto)
{
    // Exactly eight digits. A month 13 or a day 32 still gives an invalid QDate and throws, as
    // does any non-digit.
    bool ok = texto.size() == 8;
    for (int i = 0; ok && i < 8; ++i)
        ok = digito(texto[i]);
    const QDate d = ok ? QDate(texto.left(4).toInt(), texto.mid(4, 2).toInt(), texto.mid(6, 2).toInt())
                       : QDate();
    if (!d.isValid())
        throw ConversionError(QStringLiteral("'%1' não é uma data válida.").arg(texto));
    return d;
}

QDate dataOuVazia(const QString &texto)
{
    return texto.isEmpty() ? QDate() : data(texto);
}

int inteiro(const QString &texto)
{
    qsizetype i = 0;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+'))
        ++i;
    // The manual check rejects "", "-", " 12" and "1 2"; toInt then rejects values beyond int
    // range, such as "3000000000".
    bool ok = i < texto.size();
    for (qsizetype k = i; ok && k < texto.size(); ++k)
        ok = digito(texto[k]);
    int v = 0;
    if (ok)
        v = texto.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto));
    return v;
}

Currency valor(const QString &texto)
{
    const auto invalido = [&] {
        return ConversionError(QStringLiteral("'%1' não é um valor monetário válido.").arg(texto));
    };
    qsizetype i = 0;
    bool negativo = false;
    // The sign is applied only at the end, to the rounded magnitude, so the rounding goes away
    // from zero for negatives too.
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+'))
        negativo = texto[i++] == u'-';
    const qsizetype virgula = texto.indexOf(u',', i);
    const QStringView inteira = QStringView(texto).mid(i, (virgula < 0 ? texto.size() : virgula) - i);
    const QStringView decimais = virgula < 0 ? QStringView() : QStringView(texto).mid(virgula + 1);
    // Rejects "", "-" and ","; the next check rejects "12,". ",5" is accepted, with an empty
    // integer part read as 0.
    if (inteira.isEmpty() && decimais.isEmpty())
        throw invalido();
    if (virgula >= 0 && decimais.isEmpty())
        throw invalido();
    int64_t inteiros = 0;
    for (QChar c : inteira) {
        // A '.', a space or an overflowing integer part throws instead of wrapping.
        if (!digito(c) || __builtin_mul_overflow(inteiros, int64_t(10), &inteiros)
            || __builtin_add_overflow(inteiros, int64_t(c.unicode() - u'0'), &inteiros))
            throw invalido();
    }
    int64_t raw = 0;
    if (__builtin_mul_overflow(inteiros, Currency::Scale, &raw))
        throw invalido();
    // The first decimal digit is worth Scale/10 raw units, and each next one a tenth of that.
    int64_t escala = Currency::Scale / 10;
    int64_t fracao = 0;
    for (qsizetype k = 0; k < decimais.size(); ++k) {
        const QChar c = decimais[k];
        if (!digito(c))
            throw invalido();
        if (escala > 0) {
            fracao += (c.unicode() - u'0') * escala;
            escala /= 10;
        } else if (k == 4 && c >= u'5') {
            ++fracao;   // four decimals kept, the fifth rounds half away from zero
        }
    }
    if (__builtin_add_overflow(raw, fracao, &raw))
        throw invalido();
    return Currency::fromRaw(negativo ? -raw : raw);
}

QString situacao(int codigo)
{
    switch (codigo) {
    case 3: return QStringLiteral("EM PARCELAMENTO");
    case 4: return QStringLiteral("ENCERRADO A PEDIDO DO CONTRIBUINTE");
    case 5: return QStringLiteral("ENCERRADO POR LIQUIDACAO");
    case 6: return QStringLiteral("ENCERRADO POR RESCISAO");
    // Codes other than 3 to 6 give an empty text, and that empty text is what gets stored.
    default: return QString();
    }
}

}
