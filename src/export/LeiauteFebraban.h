#pragma once

#include "common/Currency.h"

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

// The records of the bank-style collection file, 150 characters each.
namespace LeiauteFebraban {

constexpr int TamanhoRegistro = 150;

// YYYYMMDD; a null date is the zero date of the date system, 30/12/1899.
QString data(const QDate &d);
bool ehParcelamento(const MovimentoFebraban &m, const ParcelamentoFebraban &p);
// The 43 digits before the check digit is inserted.
QString corpoCodigoBarras(const MovimentoFebraban &m, const QString &codFebraban, bool parcela);
// The 44-digit bar code; throws ConversionError when the body is not 43 digits.
QString codigoBarras(const MovimentoFebraban &m, const QString &codFebraban, bool parcela);

QString registroA(const QString &sigla, const QString &banco, const QDate &dataContabil);
QString registroG(const MovimentoFebraban &m, const QString &codigoBarras, bool parcela,
                  int64_t contador);
QString registroZ(int64_t detalhes, Currency total);

}
