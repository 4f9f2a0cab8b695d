#pragma once

#include <QString>

class Transaction;

// The plan the optimizer chooses for a statement, as the client reports it
// ("PLAN JOIN (SC INDEX (IDX_SC_CNPJ), SM INDEX (FK_SM_CADASTRO))"): for tests and
// benchmarks that hold a query to its indexes. Parameters may be named (":p1") as in
// Query; the statement is prepared, never run.
namespace Plano {
QString de(Transaction &tr, const QString &sql);
}
