#pragma once

#include <QDate>
#include <cstdint>

class Transaction;

// Changes to imported remittances, for the browser, its date dialog, simples-cli or any
// later window. Each writes inside the caller's transaction and commits nothing: the
// caller holds the UnidadeDeTrabalho and decides how it is committed.
namespace Remessas {

// Deletes the remittance and its movement (the movement first: no payment may outlive its
// remittance even where the foreign key does not cascade). Returns the remittances
// deleted (0 when it was already gone).
int excluir(Transaction &tr, int64_t sequencia);

// Moves the remittance to another accounting date; nothing else of the row changes.
// False when the remittance no longer exists.
bool alterarDataContabil(Transaction &tr, int64_t sequencia, const QDate &novaData);

}
