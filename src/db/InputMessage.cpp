/*
 * Keeps a prepared statement's input message: the buffer the client reads the parameters from,
 * laid out by the statement's metadata, and the map from parameter names to positions. describe
 * must run first; it records each position's type, makes every position nullable and lays out a
 * buffer in which every parameter starts null. A value the native type cannot take goes through
 * bindConverted: the slot gets a Kind, and rebuildMessage builds adjusted metadata (m_adjusted) in
 * which that position travels in the value's own type, while layout carries the native slots'
 * bytes across. backToNative undoes a conversion, and clear drops everything for the next
 * statement.
 */
#include "db/InputMessage.h"
#include "db/RowDecoder.h"

#include <algorithm>

using namespace Firebird;
using namespace FbTypes;

void InputMessage::describe(IMessageMetadata *meta, const QStringList &order)
{
    // Ownership is taken at once, so a call below that throws still releases meta.
    Fb::Owned<IMessageMetadata> own(meta);
    ThrowStatusWrapper *st = Fb::st();
    const unsigned n = meta->getCount(st);
    bool nullable = true;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned t = meta->getType(st, i);
        // The low bit of a type is its nullable flag; nullable stays true only if every position
        // has it.
        nullable = nullable && (t & 1);
        m_types.append({t & ~1u, meta->getLength(st, i), meta->getScale(st, i), meta->getCharSet(st, i)});
    }
    // Metadata that is already all nullable is kept; otherwise a copy with the bit set lets every
    // parameter be bound as null.
    if (nullable) {
        m_described = std::move(own);
    } else {
        Fb::Owned<IMetadataBuilder> b(meta->getBuilder(st));
        for (unsigned i = 0; i < n; ++i)
            b->setType(st, i, m_types[int(i)].type | 1);
        m_described.reset(b->getMetadata(st));
    }
    m_slots.resize(int(n));
    // An empty old buffer means nothing is carried over: every null indicator starts at -1, so
    // each parameter is null until bound.
    layout(m_described.get(), {});
    // A name repeated in order gets every position it appears at, and names past the statement's
    // count are ignored. Example: {"a","b","a"} gives a at [0,2] and b at [1].
    for (int i = 0; i < order.size() && i < int(n); ++i) {
        auto it = std::find_if(m_parameters.begin(), m_parameters.end(),
                               [&](const Parameter &p) { return p.name == order[i]; });
        if (it == m_parameters.end())
            it = m_parameters.insert(m_parameters.end(), Parameter{order[i], {}});
        it->positions.append(i);
    }
}

// Resets everything, including the lookup hint; describe has to run again before the next bind.
void InputMessage::clear()
{
    m_adjusted.reset();
    m_described.reset();
    m_parameters.clear();
    m_nextParameter = 0;
    m_types.clear();
    m_slots.clear();
    m_buffer.clear();
}

const InputMessage::Parameter *InputMessage::find(const QString &name)
{
    const int n = int(m_parameters.size());
    auto same = [&](int i) {
        const QString &p = m_parameters[i].name;
        return p.size() == name.size() && (p == name || p.compare(name, Qt::CaseInsensitive) == 0);
    };
    // The parameter after the last one found is tried first, so binding in order costs one
    // comparison; otherwise the whole list is scanned. Lengths are compared first, then exact,
    // then case-insensitive.
    int i = m_nextParameter < n && same(m_nextParameter) ? m_nextParameter : -1;
    for (int k = 0; i < 0 && k < n; ++k) {
        if (same(k))
            i = k;
    }
    if (i < 0)
        return nullptr;
    m_nextParameter = i + 1;
    return &m_parameters[i];
}

void InputMessage::bindNull(const Parameter &param)
{
    for (const int i : param.positions) {
        Slot &s = m_slots[i];
        setNull(s, true);
        // A converted slot also loses its stored value, because writeConverted sets the null
        // indicator from that value on every rewrite.
        if (s.kind)
            s.value = Value();
    }
}

void InputMessage::bindValue(const Parameter &param, const Value &v, const QString &name)
{
    if (v.isNull()) {
        bindNull(param);
        return;
    }
    std::visit([&](const auto &x) {
        // std::monostate is skipped; a null value was handled above.
        if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
            bind(param, x, name);
    }, v.data());
}

bool InputMessage::fits(const Parameter &param, const Value &v) const
{
    // The value must fit every position the name occupies, not just the first.
    return std::all_of(param.positions.cbegin(), param.positions.cend(),
                       [&](int i) { return FbTypes::fits(m_types[i], v); });
}

Value InputMessage::boundValue(const Parameter &param) const
{
    // Only the first position is read. A converted slot answers from its stored value, a native
    // one by decoding the buffer unless its null indicator is nonzero.
    const int i = param.positions.front();
    const Slot &s = m_slots[i];
    if (s.kind)
        return s.value;
    short null;
    std::memcpy(&null, m_buffer.constData() + s.nullOffset, 2);
    return null ? Value() : decodeValue(m_buffer.constData() + s.offset, m_types[i]);
}

// Places every parameter in meta's message; what the native ones held moves along.
void InputMessage::layout(IMessageMetadata *meta, const QByteArray &old)
{
    ThrowStatusWrapper *st = Fb::st();
    // A fresh zeroed buffer, sized by the metadata being laid out.
    QByteArray buffer(int(meta->getMessageLength(st)), '\0');
    for (int i = 0; i < m_slots.size(); ++i) {
        Slot &s = m_slots[i];
        const unsigned u = unsigned(i);
        const unsigned offset = meta->getOffset(st, u), nullOffset = meta->getNullOffset(st, u);
        // -1 marks the slot null wherever nothing is carried over.
        short null = -1;
        const Described &d = m_types[i];
        // A VARCHAR holds a two-byte length before its data.
        const unsigned size = d.type == SQL_VARYING ? d.length + 2 : d.length;
        // A slot that travelled converted holds another type: the caller rewrites it.
        if (!s.kind && qsizetype(s.offset + size) <= old.size() && qsizetype(s.nullOffset) + 2 <= old.size()) {
            // Reached only for native slots whose old place lies inside the old buffer; converted
            // slots are rewritten below, at their new offsets.
            std::memcpy(&null, old.constData() + s.nullOffset, 2);
            std::memcpy(buffer.data() + offset, old.constData() + s.offset, size);
        }
        std::memcpy(buffer.data() + nullOffset, &null, 2);
        s.offset = offset;
        s.nullOffset = nullOffset;
    }
    // The buffer is replaced first, because writeConverted writes into m_buffer.
    m_buffer = buffer;
    for (Slot &s : m_slots) {
        if (s.kind)
            writeConverted(s);
    }
}

// A new message when a parameter changes how it travels. A setter calls it, outside the
// statement calls that turn the client's failures into FbError: so it does that itself.
void InputMessage::rebuild()
{
    Fb::guard([&] { rebuildMessage(); });
}

void InputMessage::rebuildMessage()
{
    ThrowStatusWrapper *st = Fb::st();
    const QByteArray old = m_buffer;
    const bool any = std::any_of(m_slots.cbegin(), m_slots.cend(), [](const Slot &s) { return s.kind.has_value(); });
    // With no converted slot left, the statement's own metadata is used again and m_adjusted is
    // dropped.
    if (!any) {
        m_adjusted.reset();
        layout(m_described.get(), old);
        return;
    }
    Fb::Owned<IMetadataBuilder> b(m_described->getBuilder(st));
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot &s = m_slots[i];
        if (!s.kind)
            continue;
        const unsigned u = unsigned(i);
        switch (*s.kind) {
        case Kind::Int:
        case Kind::Money:
            // Adding 1 sets the nullable bit, keeping every position nullable as describe
            // required.
            b->setType(st, u, SQL_INT64 + 1);
            b->setLength(st, u, 8);
            // Money travels as a 64-bit integer with scale -4, Int as the same integer with scale
            // 0.
            b->setScale(st, u, *s.kind == Kind::Money ? -4 : 0);
            break;
        case Kind::Float:
            b->setType(st, u, SQL_DOUBLE + 1);
            b->setLength(st, u, 8);
            b->setScale(st, u, 0);
            break;
        case Kind::Date:
            b->setType(st, u, SQL_TYPE_DATE + 1);
            b->setLength(st, u, 4);
            break;
        case Kind::Time:
            b->setType(st, u, SQL_TYPE_TIME + 1);
            b->setLength(st, u, 4);
            break;
        case Kind::Stamp:
            b->setType(st, u, SQL_TIMESTAMP + 1);
            b->setLength(st, u, 8);
            break;
        case Kind::Text:
            b->setType(st, u, SQL_VARYING + 1);
            // The slot's room, not the text's length, in the character set TextCodec writes.
            b->setLength(st, u, s.length);
            b->setCharSet(st, u, Win1252);
            break;
        }
    }
    Fb::Owned<IMessageMetadata> meta(b->getMetadata(st));
    layout(meta.get(), old);
    // From here the buffer follows m_adjusted instead of the described metadata.
    m_adjusted = std::move(meta);
}

void InputMessage::writeConverted(const Slot &s)
{
    char *p = m_buffer.data() + s.offset;
    // The null indicator follows the stored value, so a null bound to a converted slot takes
    // effect here.
    setNull(s, s.value.isNull());
    const auto &data = s.value.data();
    switch (*s.kind) {
    case Kind::Int: { const int64_t x = std::get<int64_t>(data); std::memcpy(p, &x, 8); break; }
    case Kind::Money: { const int64_t x = std::get<Currency>(data).raw(); std::memcpy(p, &x, 8); break; }
    case Kind::Float: { const double x = std::get<double>(data); std::memcpy(p, &x, 8); break; }
    case Kind::Date: { const ISC_DATE x = encodeDate(std::get<QDate>(data)); std::memcpy(p, &x, 4); break; }
    case Kind::Time: { const ISC_TIME x = encodeTime(std::get<QTime>(data)); std::memcpy(p, &x, 4); break; }
    case Kind::Stamp: {
        const QDateTime &dt = std::get<QDateTime>(data);
        const ISC_TIMESTAMP x{encodeDate(dt.date()), encodeTime(dt.time())};
        std::memcpy(p, &x, 8);
        break;
    }
    case Kind::Text: {
        // At most s.length bytes are written after the two-byte length; a negative result is
        // stored as length 0.
        const qsizetype n = s.value.isNull() ? 0 : TextCodec::encodeInto(std::get<QString>(data), p + 2, s.length);
        const uint16_t len = uint16_t(qMax<qsizetype>(n, 0));
        std::memcpy(p, &len, 2);
        break;
    }
    }
}

// A value for the server to convert: in its own type, in room to spare for a text.
void InputMessage::bindConverted(int i, const Value &v, const QString &name)
{
    Slot &s = m_slots[i];
    Kind kind;
    unsigned length = 0;
    const auto &data = v.data();
    if (std::holds_alternative<int64_t>(data)) kind = Kind::Int;
    else if (std::holds_alternative<double>(data)) kind = Kind::Float;
    else if (std::holds_alternative<Currency>(data)) kind = Kind::Money;
    else if (std::holds_alternative<QDate>(data)) kind = Kind::Date;
    else if (std::holds_alternative<QTime>(data)) kind = Kind::Time;
    else if (std::holds_alternative<QDateTime>(data)) kind = Kind::Stamp;
    else if (std::holds_alternative<QString>(data)) {
        kind = Kind::Text;
        const QString &text = std::get<QString>(data);
        // Bytes in the connection's encoding, not characters.
        unsigned need = unsigned(TextCodec::encode(text).size());
        if (need > MaxText) {
            // More than any message carries. Trailing blanks are no loss (the server
            // drops them too); anything else is refused as the server would.
            qsizetype end = text.size();
            // Example: 40000 characters ending in 35000 blanks gives end 5000; the first 32765
            // characters are kept and fit. With end 33000, 33000 characters are kept, still too
            // long, and the truncation error is raised.
            while (end > 0 && text[end - 1] == u' ')
                --end;
            const QString kept = text.left(qMax<qsizetype>(end, MaxText));
            const unsigned keptBytes = unsigned(TextCodec::encode(kept).size());
            // The expected length reported is the column's declared length for a text column,
            // otherwise MaxText.
            if (keptBytes > MaxText)
                Fb::raiseTruncation(m_types[i].type == SQL_VARYING || m_types[i].type == SQL_TEXT
                                        ? m_types[i].length : MaxText,
                                    need);
            // The kept text encodes to at most MaxText bytes, so this second call goes on to bind
            // it.
            bindConverted(i, Value(kept), name);
            return;
        }
        // Room starts at the slot's current text room or 64 and doubles until the text fits,
        // capped at MaxText. Example: 300 bytes from 64 gives 128, 256, then 512; a text slot's
        // room never shrinks.
        length = s.kind == Kind::Text ? s.length : 64u;
        while (length < need)
            length *= 2;
        length = qMin(length, MaxText);
    } else {
        wrongType(name, "o valor");
    }
    s.value = v;
    // A value of the same kind that fits the current room is written in place without new
    // metadata; any other case, including a first conversion, rebuilds the message. Non-text kinds
    // have length 0, so they always fit.
    if (s.kind == kind && length <= s.length) {
        writeConverted(s);
        return;
    }
    s.kind = kind;
    s.length = length;
    rebuild();
}

void InputMessage::backToNative(int i)
{
    Slot &s = m_slots[i];
    // After the rebuild this slot's bytes are copied as laid out for the converted type, so a
    // native value has to be written into it afterwards.
    s.kind.reset();
    s.value = Value();
    rebuild();
}
