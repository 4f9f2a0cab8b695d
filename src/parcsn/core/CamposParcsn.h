#pragma once

#include "common/Currency.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

// The pipe-separated fields of a PARCSN line and their conversions.
namespace CamposParcsn {

// Splits one line at "|". Characters 1 to 32 around a field are dropped, blanks inside
// it stay; a field that starts with a double quote runs to its closing quote ("" is
// one quote) and may hold blanks and "|"; a separator at the end gives a final empty
// field. A line of nothing but blanks has no field at all.
QStringList dividir(QByteArrayView linha);

// Field n (1-based); throws ConversionError when the line has fewer fields.
const QString &campo(const QStringList &campos, int n);

// YYYYMMDD; anything else (empty included) throws ConversionError.
QDate data(const QString &texto);
// The same, with an empty text meaning no date (an invalid QDate).
QDate dataOuVazia(const QString &texto);
// Decimal integer with an optional sign.
int inteiro(const QString &texto);
// Decimal number with a decimal comma and no thousands separator, whatever the
// machine's locale: "1234,56", "-0,5", "12".
Currency valor(const QString &texto);

// The text stored for a situation code.
QString situacao(int codigo);

}
