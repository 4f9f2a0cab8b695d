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
    return decode(bytes.constData(), int(bytes.size()));
}

QString decode(const char *data, int size)
{
    // Plain ASCII reads the same in both code pages, and the codec costs a converter
    // per call: every field of every fetched row passes here.
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return codec()->toUnicode(data, size);
    }
    return QString::fromLatin1(data, size);
}

QByteArray encode(const QString &text)
{
    return codec()->fromUnicode(text);
}

}
