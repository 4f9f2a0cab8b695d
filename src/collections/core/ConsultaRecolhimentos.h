#pragma once

#include "common/Currency.h"
#include "db/RowSet.h"

#include <QString>
#include <optional>

class Query;
class Transaction;

// The payments of one company, optionally limited to a range of years of the period
// they refer to: the checks, the statement and the totals, without windows.
namespace ConsultaRecolhimentos {

struct Filtro
{
    QString cnpj;     // 14 digits as typed
    QString anoIni;   // digits, empty when not given
    QString anoFim;
    bool comPeriodo() const { return !anoIni.isEmpty() && !anoFim.isEmpty(); }
};

enum class Campo { Cnpj, AnoInicial, AnoFinal };

struct Recusa
{
    QString titulo;
    QString texto;
    Campo campo;
    bool primeira;   // the first check: the earlier results stay
};

// The search's checks in their order; nothing when the search may run.
std::optional<Recusa> validar(const Filtro &f);

// The statement of a search (`ordem` empty) or of a title click (`ordem` a column).
void montar(Query &q, const Filtro &f, const QString &ordem = {});

struct Totais
{
    int quantidade = 0;
    Currency autenticado;
    Currency principal;
    Currency multa;
    Currency juros;
};

Totais totalizar(const RowSet &linhas);
// The same totals over the whole result of a search, from an aggregate statement of their
// own: the grid reads its rows only as it scrolls.
Totais totais(Transaction &tr, const Filtro &f);

// "Resumo no período:  2008/2009" or "Resumo no período:  Geral [Total]".
QString legenda(const Filtro &f);
// The report's title line.
QString tituloRelatorio(const Filtro &f);

// The company's name in the register, or nothing when the CNPJ is not registered
// (a registered company may have a null name: an empty value then).
std::optional<QString> empresa(Transaction &tr, const QString &cnpj, bool *razaoNula = nullptr);

}
