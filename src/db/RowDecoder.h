#pragma once

// Internal to the database layer: the output message of a statement and its rows as
// values.
#include "db/Fb.h"
#include "db/FbTypes.h"
#include "db/Value.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVector>

namespace FbTypes {

// A value in a column of the given type; std::out_of_range for a type the layer does
// not read.
Value decodeValue(const char *p, const Described &c);

}

class RowDecoder
{
public:
    // Takes the statement's output description; where each column lies is read once here.
    void describe(Firebird::IMessageMetadata *meta);
    void clear();

    Firebird::IMessageMetadata *metadata() const { return m_meta.get(); }
    char *buffer() { return m_buffer.data(); }

    // The fetched message into row(); DbMisuse for a column of a type not read.
    void readRow();

    const QStringList &columns() const { return m_columns; }
    // Case-insensitive; -1 when absent.
    int indexOf(const QString &name) const { return m_columnIndex.value(name.toLower(), -1); }
    const QVector<Value> &row() const { return m_row; }

private:
    struct Column
    {
        unsigned offset, nullOffset;
        FbTypes::Described type;
    };
    Fb::Owned<Firebird::IMessageMetadata> m_meta;
    QVector<Column> m_layout;
    QByteArray m_buffer;
    QStringList m_columns;
    QHash<QString, int> m_columnIndex;
    QVector<Value> m_row;
};
