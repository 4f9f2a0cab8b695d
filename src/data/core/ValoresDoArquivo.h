#pragma once

#include <QString>

class FbError;

// Checks shared by the imports that read a CNPJ from a file, and the line between an
// error of one line and a failure of the database or the machine.
namespace ValoresDoArquivo {

// Throws ConversionError when the CNPJ cannot be one: more than 14 characters, or any
// that is not a digit (the file's CNPJ has no punctuation). An empty one passes.
void conferirCnpj(const QString &cnpj);

// A refusal of the database caused by the values a line sent (a key that exists, a value
// out of range, a text too long). A full disk, a lost connection, a read-only database or a
// lock that timed out is not the line's, and no line after it can go in either.
bool recusaDosValores(const FbError &e);

}
