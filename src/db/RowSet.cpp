/*
 * Columns are found by a linear, case-insensitive scan, so with duplicate names the first one
 * wins; lookup by name throws DbMisuse for an unknown column.
 */
#include "db/RowSet.h"
#include "db/FbError.h"

int RowSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Value &RowSet::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        throw DbMisuse(QStringLiteral("Campo '%1' não encontrado.").arg(column));
    return m_rows[row][c];
}
