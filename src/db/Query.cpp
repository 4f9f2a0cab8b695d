/*
 * Query keeps its text, and an Impl keeps the prepared statement, its cursor and the input and
 * output messages. Editing the text closes the query and marks it changed. Binding a value or
 * running the query prepares it first, but only when the text differs from what was last prepared.
 * A select opens a cursor and registers the query with its transaction, so that a commit or
 * rollback can close the cursor through closeByTransaction. Other statements execute once, and any
 * single output row becomes current.
 */
#include "db/Query.h"
#include "common/TextCodec.h"
#include "db/CarriedValues.h"
#include "db/Database.h"
#include "db/Fb.h"
#include "db/FbError.h"
#include "db/InputMessage.h"
#include "db/NamedParameters.h"
#include "db/RowDecoder.h"
#include "db/Transaction.h"

#include <ibase.h>

using namespace Firebird;

// The cursor is dropped before the messages and the statement that produced it.
struct Query::Impl
{
    Fb::Owned<IStatement> stmt;
    Fb::Owned<IResultSet> cursor;
    unsigned stmtType = 0;
    QString preparedText;
    bool textChanged = false;   // the text was touched since the prepare
    InputMessage in;
    RowDecoder out;

    void releaseStatement()
    {
        cursor.reset();
        in.clear();
        out.clear();
        stmt.reset();
    }

    ~Impl() { releaseStatement(); }
};

// m_trVida shares the transaction's lifetime token, so it expires once the transaction is
// destroyed and m_tr is no longer usable.
Query::Query(Transaction &tr) : m_tr(tr), m_trVida(tr.m_vida), d(std::make_unique<Impl>()) {}

Query::~Query()
{
    // A transaction already gone has forgotten its queries.
    if (!m_trVida.expired())
        m_tr.detach(this);
}

Transaction &Query::transaction() const
{
    if (m_trVida.expired())
        throw DbMisuse(QStringLiteral("A consulta foi usada depois do fim da sua transação."));
    return m_tr;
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
    // Touching the text does not by itself force a new prepare: after preparing "A", calling
    // setSql("A") again still counts as prepared because the text compares equal.
    return d->stmt && (!d->textChanged || d->preparedText == m_text);
}

void Query::prepare()
{
    if (isPrepared()) {
        // Resetting the flag lets bind and setNull take their fast path without comparing the text
        // on every call.
        d->textChanged = false;
        return;
    }
    Transaction &tr = transaction();
    close();
    // A negative count means the server was never asked; it is read now, because releasing the
    // statement loses it, and a failure leaves 0.
    if (m_rowsAffected < 0) {
        // The count goes with the statement.
        try {
            rowsAffected();
        } catch (const FbError &) {
            m_rowsAffected = 0;
        }
    }
    // Whatever carried takes from the old input message is given back to the new one once it is
    // described, so values bound before a re-prepare survive it.
    const CarriedValues carried(d->in);
    d->releaseStatement();
    QStringList order;
    const QString text = m_text;
    // NamedParameters::parse rewrites the named markers and fills order with one entry per
    // occurrence, in text order; the 3 passed to prepare is the SQL dialect.
    const QByteArray bytes = TextCodec::encode(NamedParameters::parse(text, order));
    Fb::guard([&] {
        ThrowStatusWrapper *st = Fb::st();
        d->stmt.reset(tr.database().attachment()->prepare(st, tr.handle(), 0, bytes.constData(), 3,
                                                          IStatement::PREPARE_PREFETCH_METADATA));
        d->stmtType = d->stmt->getType(st);
        d->in.describe(d->stmt->getInputMetadata(st), order);
        d->out.describe(d->stmt->getOutputMetadata(st));
    });
    // The text is copied before parsing, so preparedText records exactly what was sent to the
    // server.
    d->preparedText = text;
    d->textChanged = false;
    carried.restore(d->in);
}

// Names come out once each, in order of first appearance: ":a ... :b ... :a" gives [a, b].
QStringList Query::parameterNames() const
{
    QStringList order;
    NamedParameters::parse(sql(), order);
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
    // The statement is prepared lazily, only when none exists or the text was touched.
    if (!d->stmt || d->textChanged)
        prepare();
    const InputMessage::Parameter *p = d->in.find(name);
    if (!p)
        unknownParameter(name);
    d->in.bind(*p, v, name);
}

void Query::setValue(const QString &name, const Value &v)
{
    if (v.isNull()) {
        setNull(name);
        return;
    }
    // A null Value has already gone to setNull, so the monostate alternative binds nothing here.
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
    const InputMessage::Parameter *p = d->in.find(name);
    if (!p)
        unknownParameter(name);
    d->in.bindNull(*p);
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
    // A query counts as open with a live cursor, or after an execute that left a current row
    // (m_eof false).
    return d->cursor != nullptr || (!m_eof && d->stmt);
}

void Query::open()
{
    close();
    prepare();
    Transaction &tr = transaction();
    Fb::guard([&] {
        ThrowStatusWrapper *st = Fb::st();
        ITransaction *tra = tr.handle();
        // Only the two select types get a cursor. attach lets the transaction close it before it
        // ends.
        if (d->stmtType == isc_info_sql_stmt_select
            || d->stmtType == isc_info_sql_stmt_select_for_upd) {
            d->cursor.reset(d->stmt->openCursor(st, tra, d->in.metadata(), d->in.buffer(), d->out.metadata(), 0));
            tr.attach(this);
            m_eof = false;
            fetch();
        } else {
            // A procedure or a statement with RETURNING gives at most one row.
            d->stmt->execute(st, tra, d->in.metadata(), d->in.buffer(), d->out.metadata(), d->out.buffer());
            // Executing invalidates the cached count; rowsAffected asks the server on demand.
            m_rowsAffected = -1;
            // With no output columns there is no row, so the query starts at eof.
            m_eof = d->out.columns().isEmpty();
            if (!m_eof)
                d->out.readRow();
        }
    });
}

bool Query::fetch()
{
    if (!d->cursor) {
        m_eof = true;
        return false;
    }
    // Any result other than RESULT_OK, such as no more data, ends the rows.
    const int r = Fb::guard([&] { return d->cursor->fetchNext(Fb::st(), d->out.buffer()); });
    if (r == IStatus::RESULT_OK) {
        d->out.readRow();
        return true;
    }
    m_eof = true;
    return false;
}

bool Query::next()
{
    if (m_eof)
        return false;
    // Outside a cursor, the single row from execute is the only row, so moving on reaches the end.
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
    // Only a plain select goes through open; a select for update runs through execute and keeps at
    // most one row.
    if (d->stmtType == isc_info_sql_stmt_select) {
        open();
        return;
    }
    Transaction &tr = transaction();
    Fb::guard([&] {
        ThrowStatusWrapper *st = Fb::st();
        // Without output columns, null metadata and a null buffer are passed so the server writes
        // nothing back.
        const bool hasOutput = !d->out.columns().isEmpty();
        d->stmt->execute(st, tr.handle(), d->in.metadata(), d->in.buffer(),
                         hasOutput ? d->out.metadata() : nullptr,
                         hasOutput ? d->out.buffer() : nullptr);
        m_rowsAffected = -1;
        m_eof = !hasOutput;
        if (hasOutput)
            d->out.readRow();
    });
}

int Query::rowsAffected() const
{
    if (m_rowsAffected < 0)
        m_rowsAffected = d->stmt ? Fb::guard([&] { return int(d->stmt->getAffectedRecords(Fb::st())); }) : 0;
    return m_rowsAffected;
}

// The current row is appended before each move. A freshly opened 3-row select yields rows 1 to 3.
// A query already advanced past row 1 yields only the rows from its current one onward.
RowSet Query::fetchAll()
{
    if (!isOpen())
        open();
    RowSet rows(d->out.columns());
    while (!m_eof) {
        rows.append(d->out.row());
        next();
    }
    return rows;
}

void Query::close()
{
    m_eof = true;
    if (d->cursor) {
        // The transaction must be alive while a cursor exists, so the query detaches itself from
        // it before closing the cursor.
        m_tr.detach(this);   // a cursor open means its transaction is alive
        Fb::end(d->cursor, [](IResultSet *c) { c->close(Fb::st()); });
    }
}

void Query::closeByTransaction()
{
    // The transaction is about to end: the cursor goes with it, closed or not.
    m_eof = true;
    // No detach here: closeQueries iterates a copy of its list and clears the list itself
    // afterwards.
    Fb::endQuietly(d->cursor, [](IResultSet *c) { c->close(Fb::st()); });
}

const Value &Query::field(const QString &name) const
{
    // An unknown name throws DbMisuse from fieldIndex before the row is indexed.
    return d->out.row()[fieldIndex(name)];
}

int Query::fieldIndex(const QString &name) const
{
    const int i = d->out.indexOf(name);
    if (i < 0)
        throw DbMisuse(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return i;
}

const Value &Query::field(int index) const
{
    return d->out.row().at(index);
}

QStringList Query::columns() const
{
    return d->out.columns();
}
