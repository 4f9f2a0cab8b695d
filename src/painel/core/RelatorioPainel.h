#pragma once

#include "painel/core/PainelArrecadacao.h"
#include "report/Relatorio.h"
#include "crosscheck/core/RelatorioConfronto.h"

#include <functional>

// The printed panel: the letterhead, the range's totals, one band per chart and the ten
// largest differences. The charts come from the layer that draws them.
namespace RelatorioPainel {

enum class Grafico { Arrecadacao, EmpresasPagantes, NovosParcelamentos };
using DesenharGrafico = std::function<void(Grafico, QPainter &, const QRectF &)>;

QString tituloGrafico(Grafico g);

// The letterhead as the cross-check's report takes it.
Relatorio montar(const RelatorioConfronto::Cabecalho &cabecalho, const PainelArrecadacao::Dados &dados,
                 const DesenharGrafico &desenhar);
}
