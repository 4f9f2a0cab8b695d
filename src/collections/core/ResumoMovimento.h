#pragma once

#include "collections/core/TimbreMunicipio.h"
#include "common/Currency.h"
#include "report/Relatorio.h"

#include <QDate>
#include <QDateTime>
#include <optional>

class Query;
class Transaction;

// Totals of the collected lines booked in a range of accounting dates.
namespace ResumoMovimento {

enum class Campo { Inicial, Final };

struct Recusa
{
    QString texto;   // caption "Atenção"
    Campo campo;
};

// The dates as typed (an empty field reads "  /  /    " or ""), checked in order.
std::optional<Recusa> validar(const QString &inicial, const QString &final);

struct Totais
{
    std::optional<Currency> principal;   // null sums when no line is in the range
    std::optional<Currency> multa;
    std::optional<Currency> juros;
    std::optional<Currency> total;
    int registros = 0;
    bool vazio() const { return !principal && !multa && !juros && registros == 0; }
};

Totais totalizar(Transaction &tr, const QDate &inicial, const QDate &final);
// The statement totalizar runs, its values bound (the benchmark runs it bare).
void montar(Query &q, const QDate &inicial, const QDate &final);

QString mensagemSemMovimento();

// "Totais no período: 01/03/2024 à 31/03/2024", the dates as typed.
QString periodo(const QString &inicial, const QString &final);

Relatorio montarRelatorio(const TimbreMunicipio &timbre, const Totais &totais,
                          const QString &periodo, const QDateTime &emissao);

}
