/*
 * Turns a PGDAS file into declarations without copying or converting anything. ler walks the lines
 * between the header and the trailer and opens a declaration at each "00000" record. It hangs that
 * declaration's "01000" records and its "1010" revenue records on it, as byte views cut out by
 * campo, trecho and municipio. The conversions inteiro, valor and data run later on those views
 * and throw ConversionError with a message quoting the text through texto.
 */
#include "pgdas/core/PgdasParser.h"
#include "common/ConversionError.h"
#include "common/TextCodec.h"

#include <cstdint>

namespace {

bool comeca(QByteArrayView linha, const char *prefixo)
{
    return linha.startsWith(QByteArrayView(prefixo));
}

// Characters inicio..inicio+tamanho-1 (1-based) that exist.
QByteArrayView trecho(QByteArrayView linha, qsizetype inicio, qsizetype tamanho)
{
    // inicio is 1-based. A start past the end gives an empty view, and a slice that runs past the
    // end is shortened: on a 15-character line, trecho from 11 for 8 yields characters 11 to 15.
    if (inicio - 1 >= linha.size())
        return {};
    return linha.sliced(inicio - 1, qMin(tamanho, linha.size() - (inicio - 1)));
}

bool digito(char c)
{
    return c >= '0' && c <= '9';
}

QString naoInteiro(QByteArrayView b)
{
    return QStringLiteral("'%1' não é um valor inteiro válido.").arg(PgdasParser::texto(b));
}

QString naoMonetario(QByteArrayView b)
{
    return QStringLiteral("'%1' não é um valor monetário válido.").arg(PgdasParser::texto(b));
}

}

namespace PgdasParser {

bool valido(const LinhasArquivo &linhas)
{
    return linhas.count() >= 2 && comeca(linhas.bytes(0), "AAAA")
        && comeca(linhas.bytes(linhas.count() - 1), "ZZZZZ");
}

QByteArrayView campo(QByteArrayView linha, int k)
{
    qsizetype inicio = 0;
    // Skips k-1 bars. In "00000|123|ABC|", field 2 starts after the first bar at offset 6 and ends
    // at the bar at offset 9, giving "123". A last field with no closing bar comes back empty.
    for (int i = 1; i < k; ++i) {
        const qsizetype barra = linha.indexOf('|', inicio);
        if (barra < 0)
            return {};
        inicio = barra + 1;
    }
    const qsizetype fim = linha.indexOf('|', inicio);
    if (fim < 0)
        return {};
    return linha.sliced(inicio, fim - inicio);
}

QByteArrayView municipio(QByteArrayView linha)
{
    qsizetype inicio = 0;
    for (int i = 0; i < 8; ++i) {
        const qsizetype barra = linha.indexOf('|', inicio);
        if (barra < 0)
            return {};
        inicio = barra + 1;
    }
    // Shorter than 4 characters when the line ends sooner.
    return linha.sliced(inicio, qMin<qsizetype>(4, linha.size() - inicio));
}

QString texto(QByteArrayView b)
{
    // Pure ASCII takes the Latin-1 path. Any byte from 0x80 up sends the whole view to TextCodec.
    for (char c : b) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return TextCodec::decode(b.data(), int(b.size()));
    }
    return QString::fromLatin1(b);
}

int inteiro(QByteArrayView b)
{
    qsizetype i = 0;
    // Leading spaces are skipped, but trailing ones are not digits and throw. An empty text or a
    // bare sign throws too.
    while (i < b.size() && b[i] == ' ')
        ++i;
    bool negativo = false;
    if (i < b.size() && (b[i] == '-' || b[i] == '+'))
        negativo = b[i++] == '-';
    if (i == b.size())
        throw ConversionError(naoInteiro(b));
    int64_t r = 0;
    for (; i < b.size(); ++i) {
        if (!digito(b[i]))
            throw ConversionError(naoInteiro(b));
        r = r * 10 + (b[i] - '0');
        // Accumulation stops once past 2147483648, so the 64-bit sum cannot overflow. That one
        // extra value lets "-2147483648" through, while "2147483648" is refused once the sign is
        // applied.
        if (r > int64_t(INT32_MAX) + 1)
            throw ConversionError(naoInteiro(b));
    }
    r = negativo ? -r : r;
    if (r > INT32_MAX)
        throw ConversionError(naoInteiro(b));
    return int(r);
}

Currency valor(QByteArrayView b)
{
    qsizetype i = 0;
    qsizetype fim = b.size();
    // Spaces are trimmed at both ends here, unlike in inteiro.
    while (i < fim && b[i] == ' ')
        ++i;
    while (fim > i && b[fim - 1] == ' ')
        --fim;
    bool negativo = false;
    if (i < fim && (b[i] == '-' || b[i] == '+'))
        negativo = b[i++] == '-';

    // Everything in ten-thousandths; from the fifth decimal on it rounds half away
    // from zero, as the money type of the declaration program's own tools does.
    int64_t raw = 0;
    int digitos = 0;
    int decimais = -1;   // -1: no separator yet
    bool arredondaCima = false;
    for (; i < fim; ++i) {
        const char c = b[i];
        // A decimal comma and no thousands separator: "1.000" is no amount, not 1,00.
        if (c == ',') {
            if (decimais >= 0)
                throw ConversionError(naoMonetario(b));
            decimais = 0;
            continue;
        }
        if (!digito(c))
            throw ConversionError(naoMonetario(b));
        ++digitos;
        // Digits past the fourth decimal are not accumulated: the fifth decides the rounding and
        // the rest are counted and dropped. "12,34567" builds 123456 from its first six digits,
        // and the 7 rounds it up to 123457, that is 12,3457.
        if (decimais >= 4) {
            if (decimais == 4)
                arredondaCima = c >= '5';
            ++decimais;
            continue;
        }
        // An amount too large for 64-bit ten-thousandths throws instead of wrapping.
        if (__builtin_mul_overflow(raw, int64_t(10), &raw) || __builtin_add_overflow(raw, int64_t(c - '0'), &raw))
            throw ConversionError(naoMonetario(b));
        if (decimais >= 0)
            ++decimais;
    }
    // A text with no digits, such as "," or "-", is no amount; ",5" is accepted as 0,5.
    if (digitos == 0)
        throw ConversionError(naoMonetario(b));
    // Scales to four decimals. "12" has no comma (decimais -1), so it is multiplied four times, to
    // 120000. "1,5" is multiplied once per missing decimal, three times, to 15000.
    for (int d = qMax(decimais, 0); d < 4; ++d) {
        if (__builtin_mul_overflow(raw, int64_t(10), &raw))
            throw ConversionError(naoMonetario(b));
    }
    if (arredondaCima && __builtin_add_overflow(raw, int64_t(1), &raw))
        throw ConversionError(naoMonetario(b));
    return Currency::fromRaw(negativo ? -raw : raw);
}

QDate data(QByteArrayView b)
{
    const int ano = inteiro(trecho(b, 1, 4));
    const int mes = inteiro(trecho(b, 5, 2));
    const int dia = inteiro(trecho(b, 7, 2));
    // A year below 1 is refused before QDate sees it, because QDate accepts negative years such as
    // "-001". A month or day out of range gives an invalid date and the same message. A text
    // shorter than 8 characters fails earlier, in inteiro, on an empty part.
    const QDate d = ano >= 1 ? QDate(ano, mes, dia) : QDate();
    if (!d.isValid())
        throw ConversionError(QStringLiteral("'%1' não é uma data válida.").arg(texto(b)));
    return d;
}

ConteudoPgdas ler(const LinhasArquivo &linhas)
{
    ConteudoPgdas c;
    c.linhas = linhas.count();
    const QByteArrayView cabecalho = linhas.bytes(0);
    // Header dates are kept as raw views; nothing converts them here.
    c.dtIni = trecho(cabecalho, 11, 8);
    c.dtFim = trecho(cabecalho, 20, 8);

    DeclaracaoPgdas *atual = nullptr;
    const int n = linhas.count();
    // Index 0 is the header and n-1 the trailer, so only the lines between are read; numero is the
    // 1-based line number.
    for (int indice = 1; indice < n - 1; ++indice) {
        const QByteArrayView l = linhas.bytes(indice);
        const int numero = indice + 1;
        if (comeca(l, "00000")) {
            // The previous declaration ends at this line.
            if (atual)
                atual->linhaFim = numero;
            DeclaracaoPgdas d;
            d.linha = numero;
            d.cnpj = campo(l, 2);
            d.nome = campo(l, 3);
            d.periodo = campo(l, 7);
            c.declaracoes.append(std::move(d));
            // Re-taken after every append, because growing the vector can move its elements.
            // Appends to the declaration's own das and receitas leave it in place.
            atual = &c.declaracoes.last();
        } else if (!atual) {
            // Records before the first "00000" have no declaration and are dropped.
            continue;
        } else if (comeca(l, "01000")) {
            atual->das.append(DasPgdas{numero, campo(l, 2), campo(l, 3), campo(l, 7)});
        } else if (comeca(l, "04000")) {
            // Cleared at every "04000" record. So codPrincFinal ends as the code of the last such
            // record only when that record is a "1010" one.
            atual->codPrincFinal = {};
            if (trecho(l, 7, 4) != QByteArrayView("1010"))
                continue;
            ReceitaPgdas r;
            r.linha = numero;
            r.codPrinc = campo(l, 2);
            r.vrPrinc = campo(l, 3);
            r.codMulta = campo(l, 4);
            r.vrMulta = campo(l, 5);
            r.codJuros = campo(l, 6);
            r.vrJuros = campo(l, 7);
            r.municipio = municipio(l);
            // Index of this declaration's latest DAS; -1 when the revenue line comes before any
            // "01000".
            r.das = int(atual->das.size()) - 1;
            atual->receitas.append(r);
            atual->codPrincFinal = r.codPrinc;
        }
    }
    // The last declaration ends at the trailer, whose line number is n.
    if (atual)
        atual->linhaFim = n;
    return c;
}

}
