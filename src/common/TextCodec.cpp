#include "common/TextCodec.h"

#include <QTextCodec>

namespace {
QTextCodec *codec()
{
    static QTextCodec *c = QTextCodec::codecForName("Windows-1252");
    return c;
}
}

namespace TextCodec {
QString decode(const QByteArray &bytes) { return codec()->toUnicode(bytes); }
QString decode(const char *data, int size) { return codec()->toUnicode(data, size); }
QByteArray encode(const QString &text) { return codec()->fromUnicode(text); }
}
