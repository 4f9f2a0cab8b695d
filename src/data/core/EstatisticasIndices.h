#pragma once

#include <QStringList>

class Database;

// Firebird plans a query from the selectivity stored for each index, and an index created
// on an empty table keeps "0" (never measured) until someone asks it to measure again:
// the payments of one company then come from a full scan of the movements. Whoever writes
// many rows (the imports, a restore) calls recalcular for the tables it wrote; opening a
// database calls medirNuncaMedidas.
//
// Statistics only steer plans: a refusal (a server user who does not own the tables) is
// not the caller's failure. These functions never throw FbError; they tell how many
// indexes they measured.
namespace EstatisticasIndices {

// The application's own tables, the ones its imports write.
const QStringList &tabelasDoSistema();

// Measures every active index of these tables (names in any case), each table in a
// transaction of its own on db.
int recalcular(Database &db, const QStringList &tabelas);

// recalcular for the tables that grew enough since they were last measured: to at least
// five fourths of the rows they had then (1 / a unique index's selectivity), counted now
// by their largest key where they are keyed MAX + 1 (the others are always measured), or
// ever since never measured. Measuring reads every index of the table, so measuring two
// million movements after each file of a hundred thousand would cost a little more with
// every file; a quarter more rows barely moves a selectivity.
int recalcularSeCresceram(Database &db, const QStringList &tabelas);

// The application's tables that hold rows while one of their indexes was never measured.
QStringList nuncaMedidas(Database &db);
// recalcular(nuncaMedidas(db)): cheap when there is nothing to do.
int medirNuncaMedidas(Database &db);

}
