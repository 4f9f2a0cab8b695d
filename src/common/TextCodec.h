#pragma once

#include <QByteArray>
#include <QString>

// Files and the database hold Windows-1252 bytes; the program works in QString.
namespace TextCodec {
QString decode(const QByteArray &bytes);
QString decode(const char *data, int size);
QByteArray encode(const QString &text);
}
