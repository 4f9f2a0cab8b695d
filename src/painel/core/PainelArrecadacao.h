#pragma once

#include "common/Currency.h"
#include "crosscheck/core/Confronto.h"

#include <QDate>
#include <QString>
#include <QVector>

class Transaction;

// "Painel da arrecadação": what the municipality collected month by month against what
// the companies declared to it, with the companies that paid, the new PARCSN plans and
// the largest declared-but-unpaid differences. Each chart's numbers come from one
// aggregate query; nothing is read row by row.
namespace PainelArrecadacao {

// Months as year × 100 + month, both ends included.
struct Intervalo
{
    int inicial = 0;
    int final = 0;
    QVector<int> meses() const;
};

// The last 24 months up to the month of `hoje`.
Intervalo intervaloPadrao(const QDate &hoje);
// "MM/AAAA" to year × 100 + month; 0 when it is not a valid month.
int periodoDoTexto(const QString &texto);
QString textoDoPeriodo(int periodo);   // "MM/AAAA"
QString rotuloCurto(int periodo);      // "MM/AA", for the charts' axes
// Both ends given, valid and in order; else the message to show.
QString validar(const QString &de, const QString &ate, Intervalo &intervalo);

struct Mes
{
    int periodo = 0;
    Currency principal;    // collected, by the remittances' accounting month
    Currency multa;
    Currency juros;
    Currency declarado;    // principal declared to the municipality for the period
    int empresasPagantes = 0;
    int novosParcelamentos = 0;
    Currency recolhido() const { return principal + multa + juros; }
};

struct Totais
{
    Currency principal, multa, juros, declarado;
    Currency diferenca() const { return declarado - principal; }
};

struct Dados
{
    Intervalo intervalo;
    QVector<Mes> meses;    // every month of the range, zeros included
    Totais totais;
    QVector<Confronto::Linha> maioresDiferencas;   // the ten largest of the range
    bool diferencasProntas = false;                // else still to be found (completarDiferencas)
    QString codMunicipio;
    QString seloDiferencas;   // the state of the data the differences come from; empty: not kept
    QString seloAnterior, diferencasAnteriores;   // kept for an earlier state, if any
};

constexpr int kMaioresDiferencas = 10;

// The whole panel: four aggregate queries and the cross-check's result.
Dados consultar(Transaction &tr, const Intervalo &intervalo, const QString &codMunicipio);
// The same in two steps, for a window that shows the charts before the differences: the
// figures, and the differences when they are kept from an earlier opening of the same data
// (the companies that paid and the declared sums are kept too, so an opening counts again
// only what changed); then the differences, found and kept when they were not.
Dados figuras(Transaction &tr, const Intervalo &intervalo, const QString &codMunicipio);
void completarDiferencas(Transaction &tr, Dados &dados);
// The ten largest differences of one month (a click on a month), or of the range.
QVector<Confronto::Linha> maioresDiferencas(Transaction &tr, const Intervalo &intervalo,
                                            const QString &codMunicipio);

}
