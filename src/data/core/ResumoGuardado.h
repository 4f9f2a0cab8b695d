#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class Database;
class Transaction;

// Figures that take seconds to compute over millions of rows (the panel's), kept in
// simples_resumo between openings, each beside the state of the data it came from (its
// seal: counts, sums and largest keys read in the same snapshot as the figure). A reader
// takes a figure back only when the seal it reads now is the same; otherwise it computes
// the figure again and stores it. Deleting a remittance is the one change that can leave
// every count and largest key as it was, so it moves a counter of its own, in its own
// transaction, that seals include.
//
// Keeping is best-effort: where the table cannot be created or written (an older database
// opened by a user who may not alter it, a lock), the figures are just computed each time.
namespace ResumoGuardado {

struct Figura
{
    QString chave;
    QString selo;
    QString valor;
};

// The counter of deletions; empty when the table is not there (nothing is kept, so a
// reader computes every figure).
QString exclusoes(Transaction &tr);
// The figures whose keys start with `prefixo`, by key.
QHash<QString, Figura> ler(Transaction &tr, const QString &prefixo);
// Stores the figures in a transaction of its own, creating the table where it is missing;
// any refusal leaves things as they were.
void gravar(Database &db, const QVector<Figura> &figuras);
// What a remittance's deletion calls in its own transaction. Never throws FbError.
void registrarExclusao(Transaction &tr);

}
