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

    // DbMisuse once the transaction is gone: a query must not outlive it.
    Transaction &transaction() const;

    // Closes the query and empties its text.
    void clear();
    void add(const QString &line);
    void setSql(const QString &text);
    QString sql() const { return m_text; }

    void prepare();
    bool isPrepared() const;

    // Each value is written into the message in the type the statement gives the
    // parameter. Money with more decimals than the column keeps (a Currency has four,
    // NUMERIC(18,2) two) is rounded half away from zero: 0,005 -> 0,01; 0,0049 -> 0,00;
    // -0,005 -> -0,01, as the server itself rounds numerics. Text into a number, a number
    // into text and a text longer than the column go to the server to convert or refuse
    // (FbError). A value that can never fit the parameter (a date into a number, a number
    // into a date) or an unknown name is a programming error: DbMisuse.
    void setInteger(const QString &name, int64_t v);
    void setText(const QString &name, const QString &v);
    void setCurrency(const QString &name, Currency v);
    void setDate(const QString &name, const QDate &v);     // invalid date binds null
    void setTime(const QString &name, const QTime &v);     // invalid time binds null
    void setFloat(const QString &name, double v);
    void setNull(const QString &name);
    void setValue(const QString &name, const Value &v);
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
    // Rows the last exec() changed; asked of the server only when wanted.
    int rowsAffected() const;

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
    template <typename T>
    void bind(const QString &name, const T &v);

    Transaction &m_tr;
    std::weak_ptr<void> m_trVida;   // expires with the transaction
    QString m_text;
    std::unique_ptr<Impl> d;
    bool m_eof = true;
    mutable int m_rowsAffected = 0;   // < 0: not asked yet
};
