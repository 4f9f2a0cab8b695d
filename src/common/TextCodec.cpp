#include "common/TextCodec.h"

#include <QTextCodec>
#include <cstring>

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
    // Most texts are plain ASCII, the same bytes in both code pages.
    QByteArray r(text.size(), Qt::Uninitialized);
    char *p = r.data();
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return codec()->fromUnicode(text);
        *p++ = char(c.unicode());
    }
    return r;
}

qsizetype encodeInto(const QString &text, char *out, qsizetype capacity)
{
    const qsizetype n = text.size();
    const ushort *s = text.utf16();
    qsizetype i = 0;
    for (; i < n && i < capacity; ++i) {
        if (s[i] >= 0x80)
            break;
        out[i] = char(s[i]);
    }
    if (i == n)
        return n;
    if (i == capacity)
        return -1;   // one byte per character at least: it cannot fit
    const QByteArray bytes = codec()->fromUnicode(text);
    if (bytes.size() > capacity)
        return -1;
    std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    return bytes.size();
}

}
