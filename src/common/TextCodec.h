#pragma once

#include <QByteArray>
#include <QString>

// Files and the database hold Windows-1252 bytes; the program works in QString.
namespace TextCodec {
QString decode(const QByteArray &bytes);
QString decode(const char *data, int size);
QByteArray encode(const QString &text);
// Writes the bytes of text into out when they fit in capacity; returns how many were
// written, or -1 (out then holds nothing useful) when they do not fit.
qsizetype encodeInto(const QString &text, char *out, qsizetype capacity);
}
