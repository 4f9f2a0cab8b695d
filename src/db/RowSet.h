#pragma once

#include "db/Value.h"

#include <QStringList>
#include <QVector>

// Fetched rows the user interface can keep after the query is gone.
class RowSet
{
public:
    RowSet() = default;
    explicit RowSet(QStringList columns) : m_columns(std::move(columns)) {}

    const QStringList &columns() const { return m_columns; }
    // Case-insensitive; -1 when absent.
    int columnIndex(const QString &name) const;
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    const Value &value(int row, int column) const { return m_rows[row][column]; }
    // Throws DbMisuse for an unknown column.
    const Value &value(int row, const QString &column) const;
    const QVector<Value> &row(int row) const { return m_rows[row]; }

    void append(QVector<Value> row) { m_rows.append(std::move(row)); }
    void clear() { m_rows.clear(); }

private:
    QStringList m_columns;
    QVector<QVector<Value>> m_rows;
};
