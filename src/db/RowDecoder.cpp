/*
 * decodeValue turns one column's bytes into a Value according to the column's described type and
 * scale. describe reads each column's data offset, null-indicator offset and type from the
 * statement's output metadata once, and sizes the buffer the server fills. readRow then walks that
 * layout over the buffer on every fetch. Null columns become empty Values, and an unsupported type
 * is reported as DbMisuse naming the column.
 */
#include "db/RowDecoder.h"
#include "common/TextCodec.h"
#include "db/FbError.h"

#include <cstring>
#include <stdexcept>

using namespace Firebird;

namespace FbTypes {

namespace {

// A whole number read from a column whose scale is positive (value * 10^scale).
int64_t withPositiveScale(int64_t v, int scale)
{
    // A scale of 2 with a stored value 5 gives 500.
    for (int i = 0; i < scale; ++i)
        v *= 10;
    return v;
}

}

Value decodeValue(const char *p, const Described &c)
{
    auto integer = [&](int64_t x) {
        // A negative scale, such as NUMERIC(18,2) storing 1234 with scale -2, goes to
        // Currency::fromScaled. Zero or positive scales stay whole numbers.
        return c.scale < 0 ? Value(Currency::fromScaled(x, c.scale)) : Value(withPositiveScale(x, c.scale));
    };
    switch (c.type) {
    case SQL_TEXT: {
        // CHAR columns come padded with spaces to their length: "AB  " of length 4 decodes as
        // "AB".
        int used = int(c.length);
        while (used > 0 && p[used - 1] == ' ')
            --used;
        return TextCodec::decode(p, used);
    }
    case SQL_VARYING: {
        // VARCHAR data begins with a two-byte length, and the text follows it.
        unsigned short len;
        std::memcpy(&len, p, 2);
        return TextCodec::decode(p + 2, len);
    }
    case SQL_SHORT: { short x; std::memcpy(&x, p, 2); return integer(x); }
    case SQL_LONG: { int32_t x; std::memcpy(&x, p, 4); return integer(x); }
    case SQL_INT64: { int64_t x; std::memcpy(&x, p, 8); return integer(x); }
    case SQL_FLOAT: { float x; std::memcpy(&x, p, 4); return double(x); }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: { double x; std::memcpy(&x, p, 8); return x; }
    // A boolean becomes the integer 0 or 1.
    case SQL_BOOLEAN: return int64_t(*p ? 1 : 0);
    case SQL_TYPE_DATE: { ISC_DATE x; std::memcpy(&x, p, 4); return decodeDate(x); }
    case SQL_TYPE_TIME: { ISC_TIME x; std::memcpy(&x, p, 4); return decodeTime(x); }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, 8);
        return QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
    }
    default:
        throw std::out_of_range("type");
    }
}

}

void RowDecoder::describe(IMessageMetadata *meta)
{
    m_meta.reset(meta);
    ThrowStatusWrapper *st = Fb::st();
    // The buffer is resized to the message length and zeroed, so readRow always reads inside it.
    m_buffer.fill(0, int(meta->getMessageLength(st)));
    const unsigned n = meta->getCount(st);
    for (unsigned i = 0; i < n; ++i) {
        const QString alias = QString::fromUtf8(meta->getAlias(st, i));
        m_columns << alias;
        // Keys are lower-case for case-insensitive lookup; with duplicate aliases the later column
        // overwrites the earlier, so indexOf("ID") finds the last ID.
        m_columnIndex.insert(alias.toLower(), int(i));
        // Masking off the low type bit, which marks a column that accepts nulls, leaves the plain
        // type that decodeValue switches on.
        m_layout.append({meta->getOffset(st, i), meta->getNullOffset(st, i),
                         {meta->getType(st, i) & ~1u, meta->getLength(st, i), meta->getScale(st, i),
                          meta->getCharSet(st, i)}});
    }
    m_row.resize(int(n));
}

void RowDecoder::clear()
{
    m_meta.reset();
    m_layout.clear();
    m_columns.clear();
    m_columnIndex.clear();
    m_row.clear();
}

void RowDecoder::readRow()
{
    const char *buf = m_buffer.constData();
    const int n = int(m_layout.size());
    for (int i = 0; i < n; ++i) {
        const Column &c = m_layout[i];
        short null;
        std::memcpy(&null, buf + c.nullOffset, 2);
        // A nonzero null indicator means the column is null, and its data bytes are not read.
        if (null) {
            m_row[i] = Value();
            continue;
        }
        try {
            m_row[i] = FbTypes::decodeValue(buf + c.offset, c.type);
        } catch (const std::out_of_range &) {
            throw DbMisuse(QStringLiteral("Tipo de campo não suportado: %1").arg(m_columns[i]));
        }
    }
}
