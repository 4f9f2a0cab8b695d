#include "db/Query.h"
#include "common/TextCodec.h"
#include "db/Database.h"
#include "db/Fb.h"
#include "db/FbError.h"
#include "db/Transaction.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <ibase.h>
#include <optional>
#include <stdexcept>

using namespace Firebird;

namespace {

// ":name" becomes "?" outside quotes and comments; each name keeps its positions.
QString parseParameters(const QString &sql, QStringList &order)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const int end = sql.indexOf(c, i + 1);
            const int stop = end < 0 ? n - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const int end = sql.indexOf('\n', i);
            const int stop = end < 0 ? n - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n - 1 : end + 1;
            out += sql.mid(i, stop - i + 1);
            i = stop;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$'))
                ++j;
            order << sql.mid(i + 1, j - i - 1).toLower();
            out += '?';
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// How a parameter travels when the statement's own type cannot take the bound value
// as it is (text into a number, a number into text, a text longer than the column):
// in the value's type, converted (or refused) by the server.
enum class Kind : unsigned char { Int, Float, Money, Text, Date, Time, Stamp };

// VARCHAR's limit in bytes; WIN1252 takes one byte per character.
constexpr unsigned MaxText = 32765;
constexpr unsigned Win1252 = 53;

ISC_DATE encodeDate(const QDate &d)
{
    return ISC_DATE(d.toJulianDay() - 2400001);
}

ISC_TIME encodeTime(const QTime &t)
{
    // Ten-thousandths of a second since midnight.
    return ISC_TIME(((t.hour() * 60 + t.minute()) * 60 + t.second()) * 10000 + t.msec() * 10);
}

QDate decodeDate(ISC_DATE v)
{
    // Days since 17/11/1858, the modified Julian day: the same as the client's decodeDate
    // for every date from 0001 to 9999, without a call per field.
    return QDate::fromJulianDay(qint64(v) + 2400001);
}

QTime decodeTime(ISC_TIME v)
{
    unsigned h, m, s, f;
    Fb::util()->decodeTime(v, &h, &m, &s, &f);
    return QTime(int(h), int(m), int(s), int(f / 10));
}

// A whole number read from a column whose scale is positive (value * 10^scale).
int64_t withPositiveScale(int64_t v, int scale)
{
    for (int i = 0; i < scale; ++i)
        v *= 10;
    return v;
}

constexpr int64_t powerOf10(int n)
{
    int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// A parameter or a column as the statement describes it.
struct Described
{
    unsigned type = 0;     // without the nullable bit
    unsigned length = 0;   // bytes of data (a VARCHAR's two length bytes not counted)
    int scale = 0;
    unsigned charset = 0;
};

bool isExactNumber(unsigned t) { return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64; }
bool isApproximate(unsigned t) { return t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_D_FLOAT; }
bool isNumber(unsigned t) { return isExactNumber(t) || isApproximate(t) || t == SQL_BOOLEAN; }
bool isMoment(unsigned t) { return t == SQL_TYPE_DATE || t == SQL_TYPE_TIME || t == SQL_TIMESTAMP; }

// Stores an exact number already at the column's scale in the column's width; false
// when it does not fit (the server then reports the overflow in its own words).
bool putExact(const Described &d, int64_t v, char *p)
{
    switch (d.type) {
    case SQL_SHORT: {
        if (v < INT16_MIN || v > INT16_MAX)
            return false;
        const int16_t x = int16_t(v);
        std::memcpy(p, &x, 2);
        return true;
    }
    case SQL_LONG: {
        if (v < INT32_MIN || v > INT32_MAX)
            return false;
        const int32_t x = int32_t(v);
        std::memcpy(p, &x, 4);
        return true;
    }
    default:
        std::memcpy(p, &v, 8);
        return true;
    }
}

void putApproximate(const Described &d, double v, char *p)
{
    if (d.type == SQL_FLOAT) {
        const float x = float(v);
        std::memcpy(p, &x, 4);
    } else {
        std::memcpy(p, &v, 8);
    }
}

[[noreturn]] void wrongType(const QString &name, const char *what)
{
    throw DbMisuse(QStringLiteral("Parâmetro '%1': %2 não cabe no tipo do parâmetro.")
                       .arg(name, QLatin1String(what)));
}

// Each bound value is written straight into the message, in the type the statement
// describes. false: the value needs the server's conversion (see Kind).
struct Native
{
    const Described &d;
    char *p;
    const QString &name;

    bool operator()(int64_t v) const
    {
        if (isExactNumber(d.type)) {
            if (d.scale > 0 || d.scale < -18)
                return false;
            int64_t x;
            if (__builtin_mul_overflow(v, powerOf10(-d.scale), &x))
                return false;
            return putExact(d, x, p);
        }
        if (isApproximate(d.type)) {
            putApproximate(d, double(v), p);
            return true;
        }
        if (isMoment(d.type))
            wrongType(name, "um número");
        return false;
    }

    bool operator()(double v) const
    {
        if (isApproximate(d.type)) {
            putApproximate(d, v, p);
            return true;
        }
        if (isMoment(d.type))
            wrongType(name, "um número");
        return false;
    }

    bool operator()(Currency v) const
    {
        if (isExactNumber(d.type)) {
            // Four decimals to the column's scale: rounded half away from zero, as the
            // server itself rounds a NUMERIC into one of fewer decimals.
            const int shift = d.scale + 4;   // decimals dropped (> 0) or added (< 0)
            if (shift > 18 || shift < -18)
                return false;
            int64_t x = v.raw();
            if (shift > 0) {
                const int64_t f = powerOf10(shift);
                const int64_t q = x / f, r = x % f;
                x = q + (2 * (r < 0 ? -r : r) >= f ? (x < 0 ? -1 : 1) : 0);
            } else if (__builtin_mul_overflow(x, powerOf10(-shift), &x)) {
                return false;
            }
            return putExact(d, x, p);
        }
        if (isApproximate(d.type)) {
            putApproximate(d, double(v.raw()) / double(Currency::Scale), p);
            return true;
        }
        if (isMoment(d.type))
            wrongType(name, "um valor monetário");
        return false;
    }

    bool operator()(const QString &v) const
    {
        if (d.charset != Win1252)
            return false;
        if (d.type == SQL_VARYING) {
            const qsizetype n = TextCodec::encodeInto(v, p + 2, qsizetype(d.length));
            if (n < 0)
                return false;
            const uint16_t len = uint16_t(n);
            std::memcpy(p, &len, 2);
            return true;
        }
        if (d.type == SQL_TEXT) {
            const qsizetype n = TextCodec::encodeInto(v, p, qsizetype(d.length));
            if (n < 0)
                return false;
            std::memset(p + n, ' ', size_t(d.length - unsigned(n)));
            return true;
        }
        return false;
    }

    bool operator()(const QByteArray &v) const
    {
        if (d.type == SQL_VARYING && unsigned(v.size()) <= d.length) {
            const uint16_t len = uint16_t(v.size());
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, v.constData(), size_t(v.size()));
            return true;
        }
        if (d.type == SQL_TEXT && unsigned(v.size()) <= d.length) {
            std::memcpy(p, v.constData(), size_t(v.size()));
            std::memset(p + v.size(), ' ', size_t(d.length - unsigned(v.size())));
            return true;
        }
        wrongType(name, "um conteúdo binário");
    }

    bool operator()(const QDate &v) const
    {
        if (d.type == SQL_TYPE_DATE) {
            const ISC_DATE x = encodeDate(v);
            std::memcpy(p, &x, 4);
            return true;
        }
        if (d.type == SQL_TIMESTAMP) {
            const ISC_TIMESTAMP x{encodeDate(v), 0};
            std::memcpy(p, &x, 8);
            return true;
        }
        if (isNumber(d.type) || d.type == SQL_TYPE_TIME)
            wrongType(name, "uma data");
        return false;
    }

    bool operator()(const QTime &v) const
    {
        if (d.type == SQL_TYPE_TIME) {
            const ISC_TIME x = encodeTime(v);
            std::memcpy(p, &x, 4);
            return true;
        }
        if (isNumber(d.type) || d.type == SQL_TYPE_DATE)
            wrongType(name, "uma hora");
        return false;
    }

    bool operator()(const QDateTime &v) const
    {
        if (d.type == SQL_TIMESTAMP) {
            const ISC_TIMESTAMP x{encodeDate(v.date()), encodeTime(v.time())};
            std::memcpy(p, &x, 8);
            return true;
        }
        if (isNumber(d.type) || d.type == SQL_TYPE_TIME)
            wrongType(name, "uma data e hora");
        return false;
    }

    bool operator()(std::monostate) const { return true; }
};

// A value in a column of the given type.
Value decodeValue(const char *p, const Described &c)
{
    auto integer = [&](int64_t x) {
        return c.scale < 0 ? Value(Currency::fromScaled(x, c.scale)) : Value(withPositiveScale(x, c.scale));
    };
    switch (c.type) {
    case SQL_TEXT: {
        int used = int(c.length);
        while (used > 0 && p[used - 1] == ' ')
            --used;
        return TextCodec::decode(p, used);
    }
    case SQL_VARYING: {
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

struct Query::Impl
{
    Fb::Owned<IStatement> stmt;
    IResultSet *cursor = nullptr;
    unsigned stmtType = 0;
    QString preparedText;
    bool textChanged = false;   // the text was touched since the prepare

    // Parameters: each name once, with its positions; setters usually come in the
    // statement's order, so the search starts after the last one found.
    struct Parameter
    {
        QString name;   // lower case
        QVarLengthArray<int, 2> positions;
    };
    QVector<Parameter> parameters;
    int nextParameter = 0;

    // The message we send: the statement's own description, unless some parameter
    // travels in its value's type (Slot::kind), which takes a message of our own.
    QVector<Described> inTypes;
    Fb::Owned<IMessageMetadata> described;
    Fb::Owned<IMessageMetadata> adjusted;
    struct Slot
    {
        unsigned offset = 0, nullOffset = 0;
        std::optional<Kind> kind;   // set: travels in this type, holding value
        unsigned length = 0;        // text capacity for Kind::Text
        Value value;
    };
    QVector<Slot> params;
    QByteArray inBuffer;

    Fb::Owned<IMessageMetadata> outMeta;
    // Where each column lies in the output message, read once per statement.
    struct Coluna { unsigned offset, nullOffset; Described type; };
    QVector<Coluna> layout;
    QByteArray outBuffer;
    QStringList columns;
    QHash<QString, int> columnIndex;
    QVector<Value> row;

    IMessageMetadata *inMeta() const { return adjusted ? adjusted.get() : described.get(); }

    void releaseStatement()
    {
        if (cursor) {
            cursor->release();
            cursor = nullptr;
        }
        adjusted.reset();
        described.reset();
        outMeta.reset();
        stmt.reset();
        parameters.clear();
        nextParameter = 0;
        inTypes.clear();
        params.clear();
        inBuffer.clear();
        layout.clear();
        columns.clear();
        columnIndex.clear();
        row.clear();
    }

    ~Impl() { releaseStatement(); }

    const Parameter *find(const QString &name)
    {
        const int n = int(parameters.size());
        auto same = [&](int i) {
            const QString &p = parameters[i].name;
            return p.size() == name.size() && (p == name || p.compare(name, Qt::CaseInsensitive) == 0);
        };
        int i = nextParameter < n && same(nextParameter) ? nextParameter : -1;
        for (int k = 0; i < 0 && k < n; ++k) {
            if (same(k))
                i = k;
        }
        if (i < 0)
            return nullptr;
        nextParameter = i + 1;
        return &parameters[i];
    }

    // The input message as the statement describes it, every parameter null.
    void describeInput(IMessageMetadata *meta, const QStringList &order)
    {
        Fb::Owned<IMessageMetadata> own(meta);
        ThrowStatusWrapper *st = Fb::st();
        const unsigned n = meta->getCount(st);
        bool nullable = true;
        for (unsigned i = 0; i < n; ++i) {
            const unsigned t = meta->getType(st, i);
            nullable = nullable && (t & 1);
            inTypes.append({t & ~1u, meta->getLength(st, i), meta->getScale(st, i), meta->getCharSet(st, i)});
        }
        if (nullable) {
            described = std::move(own);
        } else {
            Fb::Owned<IMetadataBuilder> b(meta->getBuilder(st));
            for (unsigned i = 0; i < n; ++i)
                b->setType(st, i, inTypes[int(i)].type | 1);
            described.reset(b->getMetadata(st));
        }
        params.resize(int(n));
        layoutInput(described.get(), {});
        for (int i = 0; i < order.size() && i < int(n); ++i) {
            auto it = std::find_if(parameters.begin(), parameters.end(),
                                   [&](const Parameter &p) { return p.name == order[i]; });
            if (it == parameters.end())
                it = parameters.insert(parameters.end(), Parameter{order[i], {}});
            it->positions.append(i);
        }
    }

    // Places every parameter in meta's message; what the native ones held moves along.
    void layoutInput(IMessageMetadata *meta, const QByteArray &old)
    {
        ThrowStatusWrapper *st = Fb::st();
        QByteArray buffer(int(meta->getMessageLength(st)), '\0');
        for (int i = 0; i < params.size(); ++i) {
            Slot &s = params[i];
            const unsigned u = unsigned(i);
            const unsigned offset = meta->getOffset(st, u), nullOffset = meta->getNullOffset(st, u);
            short null = -1;
            const Described &d = inTypes[i];
            const unsigned size = d.type == SQL_VARYING ? d.length + 2 : d.length;
            // A slot that travelled converted holds another type: the caller rewrites it.
            if (!s.kind && qsizetype(s.offset + size) <= old.size() && qsizetype(s.nullOffset) + 2 <= old.size()) {
                std::memcpy(&null, old.constData() + s.nullOffset, 2);
                std::memcpy(buffer.data() + offset, old.constData() + s.offset, size);
            }
            std::memcpy(buffer.data() + nullOffset, &null, 2);
            s.offset = offset;
            s.nullOffset = nullOffset;
        }
        inBuffer = buffer;
        for (Slot &s : params) {
            if (s.kind)
                writeConverted(s);
        }
    }

    // A new message when a parameter changes how it travels.
    void rebuildInput()
    {
        ThrowStatusWrapper *st = Fb::st();
        const QByteArray old = inBuffer;
        const bool any = std::any_of(params.cbegin(), params.cend(), [](const Slot &s) { return s.kind.has_value(); });
        if (!any) {
            adjusted.reset();
            layoutInput(described.get(), old);
            return;
        }
        Fb::Owned<IMetadataBuilder> b(described->getBuilder(st));
        for (int i = 0; i < params.size(); ++i) {
            const Slot &s = params[i];
            if (!s.kind)
                continue;
            const unsigned u = unsigned(i);
            switch (*s.kind) {
            case Kind::Int:
            case Kind::Money:
                b->setType(st, u, SQL_INT64 + 1);
                b->setLength(st, u, 8);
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
                b->setLength(st, u, s.length);
                b->setCharSet(st, u, Win1252);
                break;
            }
        }
        Fb::Owned<IMessageMetadata> meta(b->getMetadata(st));
        layoutInput(meta.get(), old);
        adjusted = std::move(meta);
    }

    void writeConverted(const Slot &s)
    {
        char *buf = inBuffer.data();
        char *p = buf + s.offset;
        const short null = s.value.isNull() ? -1 : 0;
        std::memcpy(buf + s.nullOffset, &null, 2);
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
            const qsizetype n = s.value.isNull() ? 0 : TextCodec::encodeInto(std::get<QString>(data), p + 2, s.length);
            const uint16_t len = uint16_t(qMax<qsizetype>(n, 0));
            std::memcpy(p, &len, 2);
            break;
        }
        }
    }

    // A value for the server to convert: in its own type, in room to spare for a text.
    void bindConverted(int i, const Value &v, const QString &name)
    {
        Slot &s = params[i];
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
            unsigned need = unsigned(TextCodec::encode(text).size());
            if (need > MaxText) {
                // More than any message carries. Trailing blanks are no loss (the server
                // drops them too); anything else is refused as the server would.
                qsizetype end = text.size();
                while (end > 0 && text[end - 1] == u' ')
                    --end;
                const QString kept = text.left(qMax<qsizetype>(end, MaxText));
                const unsigned keptBytes = unsigned(TextCodec::encode(kept).size());
                if (keptBytes > MaxText)
                    Fb::raiseTruncation(inTypes[i].type == SQL_VARYING || inTypes[i].type == SQL_TEXT
                                            ? inTypes[i].length : MaxText,
                                        need);
                bindConverted(i, Value(kept), name);
                return;
            }
            length = s.kind == Kind::Text ? s.length : 64u;
            while (length < need)
                length *= 2;
            length = qMin(length, MaxText);
        } else {
            wrongType(name, "o valor");
        }
        s.value = v;
        if (s.kind == kind && length <= s.length) {
            writeConverted(s);
            return;
        }
        s.kind = kind;
        s.length = length;
        rebuildInput();
    }

    template <typename T>
    void bind(const Parameter &param, const T &v, const QString &name)
    {
        for (const int i : param.positions) {
            Slot &s = params[i];
            char *buf = inBuffer.data();
            if (!s.kind) {
                if (Native{inTypes[i], buf + s.offset, name}(v)) {
                    const short null = 0;
                    std::memcpy(buf + s.nullOffset, &null, 2);
                } else {
                    bindConverted(i, Value(v), name);
                }
                continue;
            }
            // It travelled converted: back to the statement's own type when this value
            // allows it (checked on the side, the slot holds another type).
            QByteArray scratch(int(inTypes[i].length) + 2, '\0');
            if (Native{inTypes[i], scratch.data(), name}(v)) {
                s.kind.reset();
                s.value = Value();
                rebuildInput();
                Native{inTypes[i], inBuffer.data() + s.offset, name}(v);
                const short null = 0;
                std::memcpy(inBuffer.data() + s.nullOffset, &null, 2);
            } else {
                bindConverted(i, Value(v), name);
            }
        }
    }

    void bindNull(const Parameter &param)
    {
        for (const int i : param.positions) {
            Slot &s = params[i];
            const short null = -1;
            std::memcpy(inBuffer.data() + s.nullOffset, &null, 2);
            if (s.kind)
                s.value = Value();
        }
    }

    // What a parameter holds now, to carry it over to a new text of the query.
    Value boundValue(int i) const
    {
        const Slot &s = params[i];
        if (s.kind)
            return s.value;
        short null;
        std::memcpy(&null, inBuffer.constData() + s.nullOffset, 2);
        return null ? Value() : decodeValue(inBuffer.constData() + s.offset, inTypes[i]);
    }

    void readRow()
    {
        const char *buf = outBuffer.constData();
        const int n = int(layout.size());
        for (int i = 0; i < n; ++i) {
            const Coluna &c = layout[i];
            const short null = *reinterpret_cast<const short *>(buf + c.nullOffset);
            if (null) {
                row[i] = Value();
                continue;
            }
            try {
                row[i] = decodeValue(buf + c.offset, c.type);
            } catch (const std::out_of_range &) {
                throw DbMisuse(QStringLiteral("Tipo de campo não suportado: %1").arg(columns[i]));
            }
        }
    }
};

Query::Query(Transaction &tr) : m_tr(tr), d(std::make_unique<Impl>()) {}

Query::~Query()
{
    m_tr.detach(this);
}

void Query::clear()
{
    close();
    m_text.clear();
    d->textChanged = true;
}

void Query::add(const QString &line)
{
    close();
    if (!m_text.isEmpty())
        m_text += QLatin1Char('\n');
    m_text += line;
    d->textChanged = true;
}

void Query::setSql(const QString &text)
{
    close();
    m_text = text;
    d->textChanged = true;
}

bool Query::isPrepared() const
{
    return d->stmt && (!d->textChanged || d->preparedText == m_text);
}

void Query::prepare()
{
    if (isPrepared()) {
        d->textChanged = false;
        return;
    }
    close();
    if (m_rowsAffected < 0) {
        // The count goes with the statement.
        try {
            rowsAffected();
        } catch (const FbError &) {
            m_rowsAffected = 0;
        }
    }
    // Values already bound survive a new text when the names match.
    QList<std::pair<QString, Value>> carried;
    for (const Impl::Parameter &p : std::as_const(d->parameters)) {
        Value v = d->boundValue(p.positions.front());
        if (!v.isNull())
            carried.append({p.name, std::move(v)});
    }
    d->releaseStatement();
    QStringList order;
    const QString text = m_text;
    const QString parsed = parseParameters(text, order);
    const QByteArray bytes = TextCodec::encode(parsed);
    Fb::guard([&] {
        ThrowStatusWrapper *st = Fb::st();
        d->stmt.reset(m_tr.database().attachment()->prepare(st, m_tr.handle(), 0, bytes.constData(), 3,
                                                            IStatement::PREPARE_PREFETCH_METADATA));
        d->stmtType = d->stmt->getType(st);
        d->describeInput(d->stmt->getInputMetadata(st), order);
        d->outMeta.reset(d->stmt->getOutputMetadata(st));
        IMessageMetadata *out = d->outMeta.get();
        d->outBuffer.fill(0, int(out->getMessageLength(st)));
        const unsigned n = out->getCount(st);
        for (unsigned i = 0; i < n; ++i) {
            const QString alias = QString::fromUtf8(out->getAlias(st, i));
            d->columns << alias;
            d->columnIndex.insert(alias.toLower(), int(i));
            d->layout.append({out->getOffset(st, i), out->getNullOffset(st, i),
                              {out->getType(st, i) & ~1u, out->getLength(st, i), out->getScale(st, i),
                               out->getCharSet(st, i)}});
        }
        d->row.resize(int(n));
    });
    d->preparedText = text;
    d->textChanged = false;
    for (const auto &[name, v] : carried) {
        if (!d->find(name))
            continue;
        try {
            setValue(name, v);
        } catch (const DbMisuse &) {
            // The name now stands for another type: the caller binds it afresh.
        } catch (const FbError &) {
        }
    }
    d->nextParameter = 0;
}

QStringList Query::parameterNames() const
{
    QStringList order;
    parseParameters(sql(), order);
    QStringList names;
    for (const QString &n : order)
        if (!names.contains(n))
            names << n;
    return names;
}

namespace {

[[noreturn]] void unknownParameter(const QString &name)
{
    throw DbMisuse(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

}

template <typename T>
void Query::bind(const QString &name, const T &v)
{
    if (!d->stmt || d->textChanged)
        prepare();
    const Impl::Parameter *p = d->find(name);
    if (!p)
        unknownParameter(name);
    d->bind(*p, v, name);
}

void Query::setValue(const QString &name, const Value &v)
{
    if (v.isNull()) {
        setNull(name);
        return;
    }
    std::visit([&](const auto &x) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
            bind(name, x);
    }, v.data());
}

void Query::setInteger(const QString &name, int64_t v) { bind(name, v); }
void Query::setText(const QString &name, const QString &v) { bind(name, v); }
void Query::setCurrency(const QString &name, Currency v) { bind(name, v); }
void Query::setFloat(const QString &name, double v) { bind(name, v); }

void Query::setNull(const QString &name)
{
    if (!d->stmt || d->textChanged)
        prepare();
    const Impl::Parameter *p = d->find(name);
    if (!p)
        unknownParameter(name);
    d->bindNull(*p);
}

void Query::setDate(const QString &name, const QDate &v)
{
    if (v.isValid())
        bind(name, v);
    else
        setNull(name);
}

void Query::setTime(const QString &name, const QTime &v)
{
    if (v.isValid())
        bind(name, v);
    else
        setNull(name);
}

bool Query::isOpen() const
{
    return d->cursor != nullptr || (!m_eof && d->stmt);
}

void Query::open()
{
    close();
    prepare();
    Fb::guard([&] {
        ThrowStatusWrapper *st = Fb::st();
        ITransaction *tra = m_tr.handle();
        if (d->stmtType == isc_info_sql_stmt_select
            || d->stmtType == isc_info_sql_stmt_select_for_upd) {
            d->cursor = d->stmt->openCursor(st, tra, d->inMeta(), d->inBuffer.data(), d->outMeta.get(), 0);
            m_tr.attach(this);
            m_eof = false;
            fetch();
        } else {
            // A procedure or a statement with RETURNING gives at most one row.
            d->stmt->execute(st, tra, d->inMeta(), d->inBuffer.data(), d->outMeta.get(), d->outBuffer.data());
            m_rowsAffected = -1;
            m_eof = d->columns.isEmpty();
            if (!m_eof)
                d->readRow();
        }
    });
}

bool Query::fetch()
{
    if (!d->cursor) {
        m_eof = true;
        return false;
    }
    const int r = Fb::guard([&] { return d->cursor->fetchNext(Fb::st(), d->outBuffer.data()); });
    if (r == IStatus::RESULT_OK) {
        d->readRow();
        return true;
    }
    m_eof = true;
    return false;
}

bool Query::next()
{
    if (m_eof)
        return false;
    if (!d->cursor) {
        m_eof = true;
        return false;
    }
    return fetch();
}

void Query::exec()
{
    close();
    prepare();
    if (d->stmtType == isc_info_sql_stmt_select) {
        open();
        return;
    }
    Fb::guard([&] {
        ThrowStatusWrapper *st = Fb::st();
        const bool hasOutput = !d->columns.isEmpty();
        d->stmt->execute(st, m_tr.handle(), d->inMeta(), d->inBuffer.data(),
                         hasOutput ? d->outMeta.get() : nullptr,
                         hasOutput ? d->outBuffer.data() : nullptr);
        m_rowsAffected = -1;
        m_eof = !hasOutput;
        if (hasOutput)
            d->readRow();
    });
}

int Query::rowsAffected() const
{
    if (m_rowsAffected < 0)
        m_rowsAffected = d->stmt ? Fb::guard([&] { return int(d->stmt->getAffectedRecords(Fb::st())); }) : 0;
    return m_rowsAffected;
}

RowSet Query::fetchAll()
{
    if (!isOpen())
        open();
    RowSet rows(d->columns);
    while (!m_eof) {
        rows.append(d->row);
        next();
    }
    return rows;
}

void Query::close()
{
    m_eof = true;
    if (d->cursor) {
        IResultSet *c = d->cursor;
        d->cursor = nullptr;
        m_tr.detach(this);
        try {
            Fb::guard([&] { c->close(Fb::st()); });
        } catch (...) {
            c->release();
            throw;
        }
    }
}

void Query::closeByTransaction()
{
    // The transaction is about to end: the cursor goes with it.
    m_eof = true;
    if (d->cursor) {
        try {
            Fb::guard([&] { d->cursor->close(Fb::st()); });
        } catch (...) {
            d->cursor->release();
        }
        d->cursor = nullptr;
    }
}

const Value &Query::field(const QString &name) const
{
    const auto it = d->columnIndex.constFind(name.toLower());
    if (it == d->columnIndex.constEnd())
        throw DbMisuse(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return d->row[*it];
}

int Query::fieldIndex(const QString &name) const
{
    const auto it = d->columnIndex.constFind(name.toLower());
    if (it == d->columnIndex.constEnd())
        throw DbMisuse(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return *it;
}

const Value &Query::field(int index) const
{
    return d->row.at(index);
}

QStringList Query::columns() const
{
    return d->columns;
}
