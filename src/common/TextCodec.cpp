#include "common/TextCodec.h"

#include <QTextCodec>

namespace TextCodec {

namespace {

QTextCodec *codec()
{
    // Firebird's name "WIN1252" is unknown to the codec registry.
    static QTextCodec *const c = QTextCodec::codecForName("Windows-1252");
    Q_ASSERT(c);
    return c;
}

}

QString decode(const QByteArray &bytes)
{
    return codec()->toUnicode(bytes);
}

QString decode(const char *data, int size)
{
    return codec()->toUnicode(data, size);
}

QByteArray encode(const QString &text)
{
    return codec()->fromUnicode(text);
}

}
