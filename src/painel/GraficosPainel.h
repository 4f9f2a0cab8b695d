#pragma once

#include "painel/core/RelatorioPainel.h"

#include <QImage>

class QChart;

// The panel's charts, built with Qt Charts from the panel's numbers: for the window, for
// the printed panel (drawn as vectors into the report's band) and for PNG files.
namespace GraficosPainel {

using Grafico = RelatorioPainel::Grafico;
inline constexpr Grafico kTodos[] = {Grafico::Arrecadacao, Grafico::EmpresasPagantes,
                                     Grafico::NovosParcelamentos};

// A new chart (the caller owns it).
QChart *criar(Grafico g, const PainelArrecadacao::Dados &dados);
void desenhar(Grafico g, const PainelArrecadacao::Dados &dados, QPainter &p, const QRectF &area);
QImage imagem(Grafico g, const PainelArrecadacao::Dados &dados, const QSize &tamanho = {1000, 500});
// The PNG's file name in a folder: "arrecadacao.png", "empresas.png", "parcelamentos.png".
QString nomeArquivo(Grafico g);
}
