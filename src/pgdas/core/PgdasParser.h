#pragma once

#include "common/LinhasArquivo.h"
#include "common/Currency.h"

#include <QByteArrayView>
#include <QDate>
#include <QVector>

// A PGDAS file read into its declarations. The values are views into the bytes of the
// LinhasArquivo they were read from, which must outlive them; texts are converted only
// when a row is written, so a bad value in a declaration nobody stores costs nothing.

// One "01000" record: the collection document (DAS).
struct DasPgdas
{
    int linha = 0;   // 1-based line of the file
    QByteArrayView numero;
    QByteArrayView valor;
    QByteArrayView vencto;   // yyyymmdd
};

// One "04000" record of revenue code "1010".
struct ReceitaPgdas
{
    int linha = 0;
    QByteArrayView codPrinc;
    QByteArrayView vrPrinc;
    QByteArrayView codMulta;
    QByteArrayView vrMulta;
    QByteArrayView codJuros;
    QByteArrayView vrJuros;
    QByteArrayView municipio;
    int das = -1;   // the declaration's DAS in force on this line; -1 when none was read yet
};

// A "00000" record and the records after it, up to the next "00000" or the trailer.
struct DeclaracaoPgdas
{
    int linha = 0;
    QByteArrayView cnpj;
    QByteArrayView nome;
    QByteArrayView periodo;   // yyyymm
    QVector<DasPgdas> das;
    QVector<ReceitaPgdas> receitas;
    // The principal revenue code held when the declaration ends: field 2 of its last
    // "04000" record when that one is of code "1010", else nothing.
    QByteArrayView codPrincFinal;
    int linhaFim = 0;   // where it ends: the next "00000" or the trailer
};

struct ConteudoPgdas
{
    int linhas = 0;   // N, header and trailer included
    QByteArrayView dtIni;   // header characters 11 to 18
    QByteArrayView dtFim;   // header characters 20 to 27
    QVector<DeclaracaoPgdas> declaracoes;
};

namespace PgdasParser {

// Line 1 begins "AAAA" and line N begins "ZZZZZ".
bool valido(const LinhasArquivo &linhas);

// Field k (1-based) of a record: the text before the k-th "|" and after the one before
// it; empty when the k-th "|" is missing. No trimming, no quoting.
QByteArrayView campo(QByteArrayView linha, int k);
// The municipality code of a revenue line: up to 4 characters after the 8th "|".
QByteArrayView municipio(QByteArrayView linha);

// Conversions of the file's texts; each throws ConversionError with the user's message.
int inteiro(QByteArrayView texto);
// Decimal comma, no thousands separator; a point is no separator at all.
Currency valor(QByteArrayView texto);
// Year (4), month (2) and day (2) with no separators.
QDate data(QByteArrayView texto);
// Windows-1252 bytes as text.
QString texto(QByteArrayView bytes);

// The file's declarations; records before the first "00000" belong to none and are
// dropped (no declaration is in hand for them). Expects a valid file.
ConteudoPgdas ler(const LinhasArquivo &linhas);

}
