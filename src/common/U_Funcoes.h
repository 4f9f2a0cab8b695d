#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// Small text routines shared by the windows and the export. Pure functions; positions
// are 1-based and every character is one Windows-1252 byte.
namespace U_Funcoes {

// Check digits of a CNPJ, plain (14 digits) or masked (99.999.999/9999-99).
// An empty or untouched field passes.
bool ValidaCNPJ(const QString &s);
// Drops the characters outside 33..126 from both ends; at most 255 characters.
QString LimpaTexto(const QString &s);
// Right-aligned in width, padded with "0" / blanks; width asterisks when it does not fit.
QString ZerosEsquerda(const QString &s, int largura);
QString EspacosEsquerda(const QString &s, int largura);
QString RepeteCaractere(QChar c, int n);
// s repeated and cut to exactly n characters.
QString RepeteTexto(const QString &s, int n);
// Display masks: "CEP", "CGC", "CPF", "FONE", "SETOR".
QString Mascara(const QString &tipo, const QString &v);
// True when s is a dd/mm/yyyy date (day and month of one or two digits, year of two
// or four; blanks around the numbers are allowed, as a half-filled mask leaves them).
bool DataValida(const QString &s);
// The date DataValida accepts, or an invalid QDate.
QDate TextoParaData(const QString &s);
// Check digit of the 43 digits of a collection code; throws ConversionError when one
// of positions 1..43 is not a digit or missing.
QString Modulo10(const QString &s);
// Fixed-width field of the export file: 'C' text, 'N' zero-filled, 'S' blank-filled,
// 'D' dd/mm/yyyy to ddmmyyyy.
QString FormataCampo(const QString &v, QChar tipo, int largura);

}
