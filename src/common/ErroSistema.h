#pragma once

#include <QString>

class QFileDevice;

// The system's error texts as they reach our messages. Qt writes the common ones in
// English whatever the language (and strerror does too under the C locale): the usual
// file errors come back in Portuguese; anything else passes through unchanged.
namespace ErroSistema {

QString emPortugues(const QString &texto);
// errorString() of a file, in Portuguese.
QString doArquivo(const QFileDevice &arquivo);

}
