#pragma once

#include "db/RowSet.h"

#include <QDate>
#include <QString>

class Query;
class Transaction;

// The reads of the stored PARCSN rows that the two consultation windows make.
namespace ConsultaParcsn {

// A period given as two dates; both invalid means none.
struct Periodo
{
    QDate inicial;
    QDate final;
    bool informado() const { return inicial.isValid() && final.isValid(); }
};

// Remittances in key order, those of exactly that period when one is given.
RowSet remessas(Transaction &tr, const Periodo &p);
RowSet registrosDaRemessa(Transaction &tr, int64_t remessa);
RowSet debitosDoRegistro(Transaction &tr, int64_t registro);
RowSet pagamentosDaRemessa(Transaction &tr, int64_t remessa);

// A remittance's plans and guides may be the whole municipality's: the statements built and
// bound on q, for a grid that reads them as it scrolls, and their counts apart.
void montarRegistrosDaRemessa(Query &q, int64_t remessa);
void montarPagamentosDaRemessa(Query &q, int64_t remessa);
int quantosRegistros(Transaction &tr, int64_t remessa);
int quantosPagamentos(Transaction &tr, int64_t remessa);

// One company's plans; with a period only those with a debt assessed within it.
RowSet planosDaEmpresa(Transaction &tr, const QString &cnpj, const Periodo &p);
// A plan's debts, only those assessed within the period when one is given.
RowSet debitosDoPlano(Transaction &tr, int64_t registro, const Periodo &p);
// The guides of the same remittance and CNPJ as the plan.
RowSet pagamentosDoPlano(Transaction &tr, int64_t remessa, const QString &cnpj);

}
