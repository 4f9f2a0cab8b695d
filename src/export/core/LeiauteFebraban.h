#pragma once

#include "common/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// One payment as the export reads it. Null dates stay invalid; null numbers are 0.
struct MovimentoFebraban
{
    QString cnpj;
    QDate dtArrec;
    QDate dtVencto;
    int64_t mes = 0;
    int64_t ano = 0;
    Currency principal;
    Currency multa;
    Currency juros;
    Currency vraut;
};

// The instalment values of the parameters row: a payment of exactly this amount, for a
// reference year up to this one, is an instalment payment.
struct ParcelamentoFebraban
{
    Currency valor;
    int64_t ano = 0;
};

// The records of the bank-style collection file: 150 Windows-1252 characters each, one
// byte per position. The detail record is built straight into bytes because a large
// day writes hundreds of thousands of them; its numbers follow ZerosEsquerda to the
// letter (right-aligned with zeros, asterisks when they do not fit).
namespace LeiauteFebraban {

constexpr int TamanhoRegistro = 150;

// YYYYMMDD; a null date is the zero date of the date system, 30/12/1899.
QByteArray data(const QDate &d);
// ZerosEsquerda of the number's decimal text.
QByteArray zeros(int64_t n, int largura);
bool ehParcelamento(const MovimentoFebraban &m, const ParcelamentoFebraban &p);
// The 43 digits before the check digit goes in (codFebraban in Windows-1252).
QByteArray corpoCodigoBarras(const MovimentoFebraban &m, const QByteArray &codFebraban,
                             bool parcela);
// The 44-digit bar code; throws ConversionError when the body is not 43 digits.
QByteArray codigoBarras(const MovimentoFebraban &m, const QByteArray &codFebraban, bool parcela);

QByteArray registroA(const QString &sigla, const QString &banco, const QDate &dataContabil);
// Replaces saida with the detail record; the bar code is built (and checked) here.
void registroG(const MovimentoFebraban &m, const QByteArray &codFebraban, bool parcela,
               int64_t contador, QByteArray &saida);
QByteArray registroZ(int64_t detalhes, Currency total);

// Windows-1252 bytes of a text (plain ASCII copied as is).
QByteArray bytes(const QString &texto);

}
