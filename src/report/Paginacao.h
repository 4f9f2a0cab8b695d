#pragma once

#include <QVector>

// Which band goes on which page and where: pure arithmetic on band heights, no painting.
namespace Paginacao {

enum class Tipo { TituloRelatorio, CabecalhoPagina, CabecalhoColunas, Corpo, Resumo, RodapePagina };

// Heights in report units; a height of zero means the band is absent.
struct Entrada
{
    qreal alturaUtil = 0;            // the page inside its margins
    qreal titulo = 0;                // first page only, at the top
    qreal cabecalhoPagina = 0;
    bool cabecalhoNaPrimeira = true; // false: the page header starts on page 2
    qreal cabecalhoColunas = 0;      // every page, under the page header
    QVector<qreal> corpo;            // detail rows, group headers and footers, in order
    QVector<bool> manterComProximo;  // per body band (missing: false)
    qreal resumo = 0;                // once, after the last body band
    qreal rodape = 0;                // at the foot of every page
};

struct Posicao
{
    Tipo tipo;
    int indice;   // body band index; 0 for the others
    qreal y;      // from the top margin
};

using Pagina = QVector<Posicao>;

// At least one page. A band taller than an empty page is placed anyway (and cut).
QVector<Pagina> paginar(const Entrada &e);

}
