#pragma once

#include "db/RowSet.h"
#include "db/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class Transaction;

// A statement on the shared transaction. Its text is built line by line; values are
// bound by name (":p1", ":p_cnpj"; a name may repeat). Prepared once, executed many
// times while the text stays the same.
class Query
{
public:
    explicit Query(Transaction &tr);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Transaction &transaction() const { return m_tr; }

    // Closes the query and empties its text.
    void clear();
    void add(const QString &line);
    void setSql(const QString &text);
    QString sql() const { return m_text; }

    void prepare();
    bool isPrepared() const;

    void setInteger(const QString &name, int64_t v);
    void setText(const QString &name, const QString &v);
    void setCurrency(const QString &name, Currency v);
    void setDate(const QString &name, const QDate &v);     // invalid date binds null
    void setTime(const QString &name, const QTime &v);     // invalid time binds null
    void setFloat(const QString &name, double v);
    void setNull(const QString &name);
    void setValue(const QString &name, const Value &v);
    // For loops over many rows: a parameter's place once (this prepares the statement),
    // then values by place, without looking the name up on every row. A place holds
    // while the text stays the same.
    int parameterIndex(const QString &name);
    void setValue(int parameterIndex, const Value &v);
    QStringList parameterNames() const;

    // A select: opens the cursor and fetches the first row (eof() when none).
    void open();
    bool isOpen() const;
    bool eof() const { return m_eof; }
    // Moves to the next row; false at the end.
    bool next();
    // Runs a statement that returns no cursor (or a singleton select: its row is current).
    void exec();
    // Opens (when not open) and fetches every remaining row, the current one included.
    RowSet fetchAll();
    void close();
    int rowsAffected() const { return m_rowsAffected; }

    // Fields of the current row, by name, case-insensitive.
    const Value &field(const QString &name) const;
    // By position, for loops over many rows: fieldIndex once, then field(i) per row.
    int fieldIndex(const QString &name) const;
    const Value &field(int index) const;
    int64_t asInteger(const QString &name) const { return field(name).asInteger(); }
    QString asString(const QString &name) const { return field(name).asString(); }
    Currency asCurrency(const QString &name) const { return field(name).asCurrency(); }
    QDate asDate(const QString &name) const { return field(name).asDate(); }
    QTime asTime(const QString &name) const { return field(name).asTime(); }
    bool isNull(const QString &name) const { return field(name).isNull(); }
    QStringList columns() const;

private:
    friend class Transaction;
    struct Impl;
    void closeByTransaction();
    bool fetch();

    Transaction &m_tr;
    QString m_text;
    std::unique_ptr<Impl> d;
    bool m_eof = true;
    int m_rowsAffected = 0;
};
