#pragma once

#include <QHash>
#include <QString>

// Reads back the first sheet of an XLSX file: each cell's kind, value and number format.
namespace LeitorXlsx {

struct Celula
{
    QString tipo;      // "n" number (dates too), "s" text
    QString valor;     // the number as written, or the text
    QString formato;   // number format code ("#,##0.00", "dd/mm/yyyy"), "" for General
};

// Cells by reference ("A1", "C12"); empty when the file cannot be read.
QHash<QString, Celula> ler(const QString &arquivo);
}
