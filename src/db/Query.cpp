#include "db/Query.h"
#include "common/TextCodec.h"
#include "db/Database.h"
#include "db/Fb.h"
#include "db/FbError.h"
#include "db/Transaction.h"

#include <QHash>
#include <cstring>
#include <ibase.h>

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

enum class Kind : unsigned char { Described, Int, Float, Money, Text, Date, Time, Stamp };

struct ParamSlot
{
    Kind kind = Kind::Described;
    unsigned length = 0;   // text capacity in bytes
};

ISC_DATE encodeDate(const QDate &d)
{
    return Fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

ISC_TIME encodeTime(const QTime &t)
{
    return Fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                  unsigned(t.msec()) * 10);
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

int64_t scaleDown(int64_t v, int scale)
{
    for (int i = 0; i < scale; ++i)
        v *= 10;
    return v;
}

}

struct Query::Impl
{
    IStatement *stmt = nullptr;
    IResultSet *cursor = nullptr;
    unsigned stmtType = 0;
    QString preparedText;
    QStringList order;                       // parameter names by position
    QHash<QString, QVector<int>> positions;  // name -> positions
    QVector<Value> values;                   // per position

    IMessageMetadata *described = nullptr;   // input as the server describes it
    IMessageMetadata *inMeta = nullptr;      // input as we send it
    QVector<ParamSlot> kinds;
    QByteArray inBuffer;

    IMessageMetadata *outMeta = nullptr;
    // Where each column lies in the output message, read once per statement.
    struct Coluna { unsigned offset, nullOffset, type, length; int scale; };
    QVector<Coluna> layout;
    QByteArray outBuffer;
    QStringList columns;
    QHash<QString, int> columnIndex;
    QVector<Value> row;

    void releaseStatement()
    {
        if (cursor) {
            cursor->release();
            cursor = nullptr;
        }
        for (IMessageMetadata **m : {&described, &inMeta, &outMeta}) {
            if (*m) {
                (*m)->release();
                *m = nullptr;
            }
        }
        if (stmt) {
            stmt->release();
            stmt = nullptr;
        }
        kinds.clear();
        layout.clear();
        columns.clear();
        columnIndex.clear();
        row.clear();
    }

    ~Impl() { releaseStatement(); }

    ParamSlot slotFor(int i, const Value &v) const
    {
        ParamSlot s;
        const auto &data = v.data();
        // A null fits the room the parameter already has: a column that is null on some
        // rows of a loop does not make the message be built again on every change.
        if (std::holds_alternative<std::monostate>(data) && kinds.size() > i)
            return kinds[i];
        if (std::holds_alternative<int64_t>(data)) s.kind = Kind::Int;
        else if (std::holds_alternative<double>(data)) s.kind = Kind::Float;
        else if (std::holds_alternative<Currency>(data)) s.kind = Kind::Money;
        else if (std::holds_alternative<QDate>(data)) s.kind = Kind::Date;
        else if (std::holds_alternative<QTime>(data)) s.kind = Kind::Time;
        else if (std::holds_alternative<QDateTime>(data)) s.kind = Kind::Stamp;
        else if (std::holds_alternative<QString>(data)) {
            s.kind = Kind::Text;
            const unsigned need = unsigned(std::get<QString>(data).size());
            unsigned cap = kinds.size() > i && kinds[i].kind == Kind::Text ? kinds[i].length : 64u;
            while (cap < need)
                cap *= 2;
            s.length = cap;
        }
        return s;
    }

    // Rebuilds the message we send when a parameter changes kind or outgrows its room.
    void buildInput()
    {
        const int n = order.size();
        QVector<ParamSlot> wanted(n);
        for (int i = 0; i < n; ++i)
            wanted[i] = slotFor(i, values[i]);
        bool same = inMeta && wanted.size() == kinds.size();
        for (int i = 0; same && i < n; ++i)
            same = wanted[i].kind == kinds[i].kind && wanted[i].length == kinds[i].length;
        if (same)
            return;
        if (inMeta) {
            inMeta->release();
            inMeta = nullptr;
        }
        IMetadataBuilder *b = described->getBuilder(Fb::st());
        for (int i = 0; i < n; ++i) {
            const unsigned u = unsigned(i);
            switch (wanted[i].kind) {
            case Kind::Described:
                b->setType(Fb::st(), u, described->getType(Fb::st(), u) | 1);
                break;
            case Kind::Int:
                b->setType(Fb::st(), u, SQL_INT64 + 1);
                b->setLength(Fb::st(), u, 8);
                b->setScale(Fb::st(), u, 0);
                break;
            case Kind::Money:
                b->setType(Fb::st(), u, SQL_INT64 + 1);
                b->setLength(Fb::st(), u, 8);
                b->setScale(Fb::st(), u, -4);
                break;
            case Kind::Float:
                b->setType(Fb::st(), u, SQL_DOUBLE + 1);
                b->setLength(Fb::st(), u, 8);
                b->setScale(Fb::st(), u, 0);
                break;
            case Kind::Date:
                b->setType(Fb::st(), u, SQL_TYPE_DATE + 1);
                b->setLength(Fb::st(), u, 4);
                break;
            case Kind::Time:
                b->setType(Fb::st(), u, SQL_TYPE_TIME + 1);
                b->setLength(Fb::st(), u, 4);
                break;
            case Kind::Stamp:
                b->setType(Fb::st(), u, SQL_TIMESTAMP + 1);
                b->setLength(Fb::st(), u, 8);
                break;
            case Kind::Text:
                b->setType(Fb::st(), u, SQL_VARYING + 1);
                b->setLength(Fb::st(), u, wanted[i].length);
                b->setCharSet(Fb::st(), u, 53);   // WIN1252
                break;
            }
        }
        inMeta = b->getMetadata(Fb::st());
        b->release();
        kinds = wanted;
        inBuffer.fill(0, int(inMeta->getMessageLength(Fb::st())));
    }

    void fillInput()
    {
        char *buf = inBuffer.data();
        for (int i = 0; i < order.size(); ++i) {
            const unsigned u = unsigned(i);
            char *p = buf + inMeta->getOffset(Fb::st(), u);
            short *null = reinterpret_cast<short *>(buf + inMeta->getNullOffset(Fb::st(), u));
            const Value &v = values[i];
            *null = v.isNull() ? -1 : 0;
            if (v.isNull())
                continue;
            const auto &data = v.data();
            switch (kinds[i].kind) {
            case Kind::Described:
                break;
            case Kind::Int: {
                const int64_t x = std::get<int64_t>(data);
                std::memcpy(p, &x, 8);
                break;
            }
            case Kind::Money: {
                const int64_t x = std::get<Currency>(data).raw();
                std::memcpy(p, &x, 8);
                break;
            }
            case Kind::Float: {
                const double x = std::get<double>(data);
                std::memcpy(p, &x, 8);
                break;
            }
            case Kind::Date: {
                const ISC_DATE x = encodeDate(std::get<QDate>(data));
                std::memcpy(p, &x, 4);
                break;
            }
            case Kind::Time: {
                const ISC_TIME x = encodeTime(std::get<QTime>(data));
                std::memcpy(p, &x, 4);
                break;
            }
            case Kind::Stamp: {
                const QDateTime &dt = std::get<QDateTime>(data);
                ISC_TIMESTAMP x{encodeDate(dt.date()), encodeTime(dt.time())};
                std::memcpy(p, &x, 8);
                break;
            }
            case Kind::Text: {
                const QByteArray bytes = TextCodec::encode(std::get<QString>(data));
                const unsigned short len = (unsigned short)qMin<unsigned>(unsigned(bytes.size()), kinds[i].length);
                std::memcpy(p, &len, 2);
                std::memcpy(p + 2, bytes.constData(), len);
                break;
            }
            }
        }
    }

    void readRow()
    {
        const char *buf = outBuffer.constData();
        const unsigned n = unsigned(layout.size());
        for (unsigned i = 0; i < n; ++i) {
            const Coluna &c = layout[int(i)];
            const char *p = buf + c.offset;
            const short null = *reinterpret_cast<const short *>(buf + c.nullOffset);
            Value &v = row[int(i)];
            if (null) {
                v = Value();
                continue;
            }
            const unsigned type = c.type;
            const int scale = c.scale;
            auto integer = [&](int64_t x) {
                v = scale < 0 ? Value(Currency::fromScaled(x, scale)) : Value(scaleDown(x, scale));
            };
            switch (type) {
            case SQL_TEXT: {
                const unsigned len = c.length;
                int used = int(len);
                while (used > 0 && p[used - 1] == ' ')
                    --used;
                v = TextCodec::decode(p, used);
                break;
            }
            case SQL_VARYING: {
                unsigned short len;
                std::memcpy(&len, p, 2);
                v = TextCodec::decode(p + 2, len);
                break;
            }
            case SQL_SHORT: { short x; std::memcpy(&x, p, 2); integer(x); break; }
            case SQL_LONG: { int32_t x; std::memcpy(&x, p, 4); integer(x); break; }
            case SQL_INT64: { int64_t x; std::memcpy(&x, p, 8); integer(x); break; }
            case SQL_FLOAT: { float x; std::memcpy(&x, p, 4); v = double(x); break; }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: { double x; std::memcpy(&x, p, 8); v = x; break; }
            case SQL_BOOLEAN: { v = int64_t(*p ? 1 : 0); break; }
            case SQL_TYPE_DATE: { ISC_DATE x; std::memcpy(&x, p, 4); v = decodeDate(x); break; }
            case SQL_TYPE_TIME: { ISC_TIME x; std::memcpy(&x, p, 4); v = decodeTime(x); break; }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP x;
                std::memcpy(&x, p, 8);
                v = QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
                break;
            }
            default:
                throw DbMisuse(QStringLiteral("Tipo de campo não suportado: %1").arg(columns[int(i)]));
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
}

void Query::add(const QString &line)
{
    close();
    if (!m_text.isEmpty())
        m_text += QLatin1Char('\n');
    m_text += line;
}

void Query::setSql(const QString &text)
{
    close();
    m_text = text;
}

bool Query::isPrepared() const
{
    return d->stmt && d->preparedText == sql();
}

void Query::prepare()
{
    if (isPrepared())
        return;
    close();
    d->releaseStatement();
    QStringList order;
    const QString text = sql();
    const QString parsed = parseParameters(text, order);
    const QByteArray bytes = TextCodec::encode(parsed);
    Fb::guard([&] {
        d->stmt = m_tr.database().attachment()->prepare(Fb::st(), m_tr.handle(), 0, bytes.constData(),
                                                        3, IStatement::PREPARE_PREFETCH_METADATA);
        d->stmtType = d->stmt->getType(Fb::st());
        d->described = d->stmt->getInputMetadata(Fb::st());
        d->outMeta = d->stmt->getOutputMetadata(Fb::st());
        d->outBuffer.fill(0, int(d->outMeta->getMessageLength(Fb::st())));
        const unsigned n = d->outMeta->getCount(Fb::st());
        for (unsigned i = 0; i < n; ++i) {
            const QString alias = QString::fromUtf8(d->outMeta->getAlias(Fb::st(), i));
            d->columns << alias;
            d->columnIndex.insert(alias.toLower(), int(i));
            d->layout.append({d->outMeta->getOffset(Fb::st(), i), d->outMeta->getNullOffset(Fb::st(), i),
                              d->outMeta->getType(Fb::st(), i) & ~1u, d->outMeta->getLength(Fb::st(), i),
                              d->outMeta->getScale(Fb::st(), i)});
        }
        d->row.resize(int(n));
    });
    d->preparedText = text;
    // Values already bound survive a new text when the names match.
    QVector<Value> values(order.size());
    QHash<QString, QVector<int>> positions;
    for (int i = 0; i < order.size(); ++i) {
        positions[order[i]].append(i);
        const int old = d->order.indexOf(order[i]);
        if (old >= 0 && old < d->values.size())
            values[i] = d->values[old];
    }
    d->order = order;
    d->positions = positions;
    d->values = values;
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

void Query::setValue(const QString &name, const Value &v)
{
    prepare();
    const auto it = d->positions.constFind(name.toLower());
    if (it == d->positions.constEnd())
        throw DbMisuse(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
    for (int i : *it)
        d->values[i] = v;
}

int Query::parameterIndex(const QString &name)
{
    prepare();
    const auto it = d->positions.constFind(name.toLower());
    if (it == d->positions.constEnd())
        throw DbMisuse(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
    return it->first();
}

void Query::setValue(int parameterIndex, const Value &v)
{
    if (parameterIndex < 0 || parameterIndex >= d->values.size())
        throw DbMisuse(QStringLiteral("Parâmetro %1 não encontrado.").arg(parameterIndex));
    const QString &name = d->order[parameterIndex];
    if (d->positions.value(name).size() == 1) {
        d->values[parameterIndex] = v;
        return;
    }
    for (int i : d->positions.value(name))
        d->values[i] = v;
}

void Query::setInteger(const QString &name, int64_t v) { setValue(name, Value(v)); }
void Query::setText(const QString &name, const QString &v) { setValue(name, Value(v)); }
void Query::setCurrency(const QString &name, Currency v) { setValue(name, Value(v)); }
void Query::setFloat(const QString &name, double v) { setValue(name, Value(v)); }
void Query::setNull(const QString &name) { setValue(name, Value()); }

void Query::setDate(const QString &name, const QDate &v)
{
    setValue(name, v.isValid() ? Value(v) : Value());
}

void Query::setTime(const QString &name, const QTime &v)
{
    setValue(name, v.isValid() ? Value(v) : Value());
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
        d->buildInput();
        d->fillInput();
        ITransaction *tra = m_tr.handle();
        if (d->stmtType == isc_info_sql_stmt_select
            || d->stmtType == isc_info_sql_stmt_select_for_upd) {
            d->cursor = d->stmt->openCursor(Fb::st(), tra, d->inMeta, d->inBuffer.data(),
                                            d->outMeta, 0);
            m_tr.attach(this);
            m_eof = false;
            fetch();
        } else {
            // A procedure or a statement with RETURNING gives at most one row.
            d->stmt->execute(Fb::st(), tra, d->inMeta, d->inBuffer.data(), d->outMeta,
                             d->outBuffer.data());
            m_rowsAffected = int(d->stmt->getAffectedRecords(Fb::st()));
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
        d->buildInput();
        d->fillInput();
        const bool hasOutput = !d->columns.isEmpty();
        d->stmt->execute(Fb::st(), m_tr.handle(), d->inMeta, d->inBuffer.data(),
                         hasOutput ? d->outMeta : nullptr,
                         hasOutput ? d->outBuffer.data() : nullptr);
        m_rowsAffected = int(d->stmt->getAffectedRecords(Fb::st()));
        m_eof = !hasOutput;
        if (hasOutput)
            d->readRow();
    });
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
