#pragma once

#include "db/Query.h"

#include <QString>

// The next key of a table whose key is its column's MAX + 1 (the way the tax system's
// tables have always been numbered; no generator exists for them).
//
// Every such column needs a DESCENDING index (schema.sql creates them): Firebird answers
// MAX from a descending index only, and without one every new key reads the whole table,
// which an import asking once per new company cannot afford.
//
// The key is read inside the caller's transaction: two writers on a server serialise on
// the uncommitted row, and the second fails with a primary-key violation, storing nothing.
class ChaveSequencial
{
public:
    // Table and column are the program's own names (letters, digits, '_'); anything else
    // is a programming error (DbMisuse), never text that reaches SQL.
    ChaveSequencial(Transaction &tr, const QString &tabela, const QString &coluna);

    // MAX + 1, or 1 on an empty table; asked afresh at every call.
    int64_t proxima();

private:
    Query m_q;
};

// One key, for a caller that needs only one.
int64_t proximaChave(Transaction &tr, const QString &tabela, const QString &coluna);
