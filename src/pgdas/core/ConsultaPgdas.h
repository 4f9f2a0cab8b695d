#pragma once

#include "db/RowSet.h"

#include <QString>
#include <optional>

class Query;
class Transaction;

// The reads of the stored PGDAS declarations that the consultation window makes.
namespace ConsultaPgdas {

// The company's name as its declarations carry it ("" when they carry none); nothing
// when no declaration has this CNPJ (being in the register is not enough).
std::optional<QString> razaoSocial(Transaction &tr, const QString &cnpj);

// Assessment periods in the form of pgdas_anomesapuracao (year * 100 + month).
struct Periodo
{
    int inicial = 0;
    int final = 0;
};

// "mmaaaa" (the six digits of the period field) as year * 100 + month.
int anoMes(const QString &mmaaaa);

// The company's declarations in period order, then by DAS number; only those within the
// period, both ends included, when one is given.
RowSet declaracoes(Transaction &tr, const QString &cnpj, const std::optional<Periodo> &periodo);
// The same statement, built and bound on q, for a grid that reads it as it scrolls.
void montarDeclaracoes(Query &q, const QString &cnpj, const std::optional<Periodo> &periodo);
// How many declarations that statement finds.
int quantidade(Transaction &tr, const QString &cnpj, const std::optional<Periodo> &periodo);

}
