/*
 * Builds the Febraban records byte by byte through small helpers. Each helper writes at a pointer
 * and returns the pointer just past what it wrote, so callers size the buffer in advance and then
 * truncate it at the final pointer. corpoEm lays out the bar code body, and codigoEm inserts at
 * position 3 the check digit that digitoGeral computes. registroG chains these steps straight into
 * the detail record. The header and trailer records go through the QString helpers and
 * TextCodec::encode instead.
 */
#include "export/core/LeiauteFebraban.h"

#include "common/TextCodec.h"
#include "common/U_Funcoes.h"

#include <cstring>

using namespace U_Funcoes;

namespace LeiauteFebraban {

namespace {

// Writes ZerosEsquerda(QString::number(n), largura) at p without building texts.
char *numero(char *p, int64_t n, int largura)
{
    char digitos[24];
    int tam = 0;
    // Negating in unsigned arithmetic keeps the most negative int64_t from overflowing.
    uint64_t v = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
    do {
        digitos[tam++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (n < 0)
        digitos[tam++] = '-';
    // For n=1234 and largura 3, this writes "***".
    if (tam > largura)
        return static_cast<char *>(std::memset(p, '*', size_t(largura))) + largura;
    // The digits sit reversed in digitos, with the sign last. For n=-5 and largura 3, digitos
    // holds "5-", one '0' is padded, and the output is "0-5".
    for (int i = largura - tam; i > 0; --i)
        *p++ = '0';
    while (tam)
        *p++ = digitos[--tam];
    return p;
}

char *copia(char *p, const char *origem, qsizetype n)
{
    if (n > 0)
        std::memcpy(p, origem, size_t(n));
    // A negative n writes nothing and does not move p.
    return p + qMax<qsizetype>(n, 0);
}

char *brancos(char *p, int n)
{
    std::memset(p, ' ', size_t(n));
    return p + n;
}

char *dataEm(char *p, const QDate &d)
{
    // An invalid date writes "18991230".
    int ano = 1899, mes = 12, dia = 30;
    if (d.isValid())
        d.getDate(&ano, &mes, &dia);
    p = numero(p, ano, 4);
    p = numero(p, mes, 2);
    return numero(p, dia, 2);
}

// Characters de..de+n-1 (0-based) of the CNPJ; the part beyond its end is empty.
char *trechoCnpj(char *p, const QByteArray &cnpj, qsizetype de, qsizetype n)
{
    // For a 14-character CNPJ, de 9 and n 5 copy characters 9 to 13. For an 11-character text,
    // only characters 9 and 10 are copied, so the body comes out shorter.
    return copia(p, cnpj.constData() + qMin(de, cnpj.size()), qMin(n, cnpj.size() - qMin(de, cnpj.size())));
}

// The bar code body at p: room for 40 characters more than codFebraban is needed.
char *corpoEm(char *p, const MovimentoFebraban &m, const QByteArray &cnpj,
              const QByteArray &codFebraban, bool parcela)
{
    // The fixed parts take 39 bytes plus codFebraban: 3, 11, 8, 8, 5, 2 and 2. With a 4-character
    // code and a 14-character CNPJ, this gives the 43 digits.
    p = copia(p, "817", 3);
    p = numero(p, m.principal.cents(), 11);
    p = copia(p, codFebraban.constData(), codFebraban.size());
    p = dataEm(p, m.dtVencto);
    p = trechoCnpj(p, cnpj, 0, 8);
    p = trechoCnpj(p, cnpj, 9, 5);   // the ninth digit, first of the branch number, stays out
    char ano[4];
    // Only the last two digits of the year are copied: ano 2024 gives "24". A year above 9999
    // gives "**".
    numero(ano, m.ano, 4);
    p = copia(p, ano + 2, 2);
    return parcela ? copia(p, "99", 2) : numero(p, m.mes, 2);
}

qsizetype espacoCorpo(const QByteArray &cnpj, const QByteArray &codFebraban)
{
    // This is an upper bound: the fixed parts need 39 bytes, and the CNPJ contributes at most its
    // own size.
    return 40 + cnpj.size() + codFebraban.size();
}

// Modulo10 over the first 43 characters; the library routine itself when one of them is
// missing or not a digit, so that the failure carries its own message.
char digitoGeral(const char *corpo, qsizetype tamanho)
{
    if (tamanho >= 43) {
        int soma = 0;
        int peso = 2;
        bool digitos = true;
        // Weights alternate 2, 1, 2, … starting from the rightmost of the 43 characters. A product
        // above 9 is reduced by 9, so digit 7 at weight 2 adds 5. A sum of 30 gives check digit 0.
        for (int pos = 42; pos >= 0 && digitos; --pos) {
            const int d = corpo[pos] - '0';
            digitos = d >= 0 && d <= 9;
            const int produto = d * peso;
            soma += produto > 9 ? produto - 9 : produto;
            peso = 3 - peso;
        }
        if (digitos)
            return char('0' + (10 - soma % 10) % 10);
    }
    // Decodes the whole body and returns the first character of what Modulo10 gives for it.
    return Modulo10(TextCodec::decode(corpo, int(tamanho))).at(0).toLatin1();
}

// Turns the body at corpo (tamanho characters) into the 44-character bar code in place.
char *codigoEm(char *corpo, qsizetype tamanho)
{
    const char digito = digitoGeral(corpo, tamanho);   // throws below 43 digits
    // Shifts positions 3 to 42 one place right, so the buffer needs 44 bytes from corpo.
    // codigoBarras and registroG size their buffers for this.
    std::memmove(corpo + 4, corpo + 3, 40);
    corpo[3] = digito;
    return corpo + 44;
}

}

QByteArray bytes(const QString &texto)
{
    return TextCodec::encode(texto);
}

QByteArray zeros(int64_t n, int largura)
{
    QByteArray r(qMax(largura, 0), Qt::Uninitialized);
    numero(r.data(), n, largura);
    return r;
}

QByteArray data(const QDate &d)
{
    QByteArray r(8, Qt::Uninitialized);
    dataEm(r.data(), d);
    return r;
}

bool ehParcelamento(const MovimentoFebraban &m, const ParcelamentoFebraban &p)
{
    // Only an exact match of vraut counts; the reference year may equal p.ano.
    return m.vraut == p.valor && m.ano <= p.ano;
}

QByteArray corpoCodigoBarras(const MovimentoFebraban &m, const QByteArray &codFebraban,
                             bool parcela)
{
    const QByteArray cnpj = bytes(m.cnpj);
    QByteArray r(espacoCorpo(cnpj, codFebraban), Qt::Uninitialized);
    r.truncate(corpoEm(r.data(), m, cnpj, codFebraban, parcela) - r.constData());
    return r;
}

QByteArray codigoBarras(const MovimentoFebraban &m, const QByteArray &codFebraban, bool parcela)
{
    QByteArray r = corpoCodigoBarras(m, codFebraban, parcela);
    const qsizetype tamanho = r.size();
    // Grown to at least 44 so that codigoEm has room to shift even for a short body, which
    // digitoGeral then rejects.
    r.resize(qMax<qsizetype>(tamanho, 44));
    r.truncate(codigoEm(r.data(), tamanho) - r.constData());
    return r;
}

QByteArray registroA(const QString &sigla, const QString &banco, const QDate &dataContabil)
{
    QString r;
    r.reserve(TamanhoRegistro);
    r += QLatin1String("A0000000");
    r += RepeteCaractere(u' ', 14);
    r += FormataCampo(sigla.trimmed(), u'C', 20);
    r += ZerosEsquerda(banco, 3);
    r += RepeteCaractere(u' ', 20);
    r += QString::fromLatin1(data(dataContabil));
    r += RepeteCaractere(u' ', 77);
    return TextCodec::encode(r);
}

void registroG(const MovimentoFebraban &m, const QByteArray &codFebraban, bool parcela,
               int64_t contador, QByteArray &r)
{
    const QByteArray cnpj = bytes(m.cnpj);
    // Room for the record plus the body's upper bound and the CNPJ. The exact length is fixed by
    // the truncate at the end.
    r.resize(TamanhoRegistro + espacoCorpo(cnpj, codFebraban) + cnpj.size());
    char *p = copia(r.data(), "G00", 3);
    p = copia(p, cnpj.constData(), cnpj.size());
    p = brancos(p, 4);
    p = dataEm(p, m.dtArrec);
    p = dataEm(p, m.dtVencto);
    char *corpo = p;
    // The 44-digit code overwrites the body in place, and writing continues after it.
    p = codigoEm(corpo, corpoEm(corpo, m, cnpj, codFebraban, parcela) - corpo);
    p = numero(p, (m.principal + m.multa + m.juros).cents(), 12);
    p = copia(p, "0000100", 7);
    p = numero(p, contador, 8);
    p = copia(p, "0000    4", 9);
    p = copia(p, parcela ? "99" : "00", 2);
    p = copia(p, "000000", 6);
    p = brancos(p, 15);
    *p++ = '1';
    p = brancos(p, 9);
    r.truncate(p - r.constData());
}

QByteArray registroZ(int64_t detalhes, Currency total)
{
    QString r;
    r.reserve(TamanhoRegistro);
    r += u'Z';
    // The count includes the header and trailer: 1000 details give "001002".
    r += ZerosEsquerda(QString::number(detalhes + 2), 6);
    r += FormataCampo(QString::number(total.cents()), u'N', 17);
    r += RepeteCaractere(u' ', 126);
    return TextCodec::encode(r);
}

}
