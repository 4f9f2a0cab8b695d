#pragma once

#include "collections/core/RetornoParser.h"
#include "db/InsercaoEmLote.h"
#include "db/Query.h"

#include <memory>

class Transaction;

// The movement rows of one remittance. On the embedded engine one prepared INSERT per
// row; through a server, where each execute is a round trip, many rows per execute.
// Either way the same rows, in the same transaction.
class GravadorMovimentos
{
public:
    GravadorMovimentos(Transaction &tr, int remessa, bool emLote);
    void inserir(int sequencia, int codSimples, const DetalheRetorno &d);
    // Sends the rows still waiting; call before the commit.
    void concluir();

private:
    std::unique_ptr<Query> m_uma;
    std::unique_ptr<InsercaoEmLote> m_lote;
    int m_remessa = 0;
};
