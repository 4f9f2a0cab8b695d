#pragma once

#include <cstdint>

class QDate;

class Database;
class Transaction;

// A company may send a period again in a later PGDAS file (a rectification), and then
// only the rows of the newest file of that (CNPJ, period) count, whole. Finding that file
// for every pair at each cross-check meant walking the declarations of the whole range;
// instead a row of an older file carries pgdas_substituida = 1 (null: its file is the
// newest of its pair), and simples_pgdas_vigencia keeps the key up to which the rows have
// been so judged. A row stored above it (by a version of the program that does not know
// the column, or before the column existed) leaves the judgement open until the next
// opening or PGDAS import makes it; whoever reads the column asks determinada() first and,
// when not, reads as before.
//
// A PGDAS import judges its own rows, and whatever else is open, before its commit (its
// keys are MAX + 1 under the import lock, so its file is the newest of every pair it has:
// julgarArquivo).
// Opening a database adds the column and the table where they are missing, and judges
// what is open.
namespace VigenciaPgdas {

// The column and the table are there.
bool existe(Transaction &tr);
// They are there and every row is judged.
bool determinada(Transaction &tr);

// Adds the column and the table where an older database lacks them; true when they are
// there afterwards (a user who may not alter the tables leaves them out).
bool garantir(Database &db);
// Judges the rows stored above the mark by the rule the cross-check always used: the
// newest file of a pair is the one of its largest key, a file being the rows of the same
// header dates and line count. Writes only the rows whose standing changes, and moves the
// mark; returns the rows it wrote. On tr, committing nothing (an import does it in its own
// unit of work): a refusal undoes only itself and leaves the rows unjudged, so that the
// import stands. Or in a transaction of its own.
int determinar(Transaction &tr);
int determinar(Database &db);
// What an import calls before its commit, having stored the rows of one file (header
// dates and line count as given) with keys from `primeiro` to `ultimo`: the file is the
// newest of its pairs, so their older rows of other files are superseded. When all before
// was judged, only those pairs are looked at; else determinar(tr). Never throws FbError.
void julgarArquivo(Transaction &tr, int64_t primeiro, int64_t ultimo, const QDate &ini, const QDate &fim,
                   int linhas);
// Both, under the import lock, as opening a database does. Never throws FbError: a
// refusal (no right to alter, another import running) leaves it for later, and the
// readers read as before.
void preparar(Database &db);

}
