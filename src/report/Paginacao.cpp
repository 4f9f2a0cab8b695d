/*
 * Lays bands out page by page from their heights alone. Paginador opens a page with the title
 * (first page only), the page header and the column header, then stacks body bands at a running y.
 * It closes each page with the footer pinned to its foot, and places the summary after the last
 * body band. Each paginar call uses a fresh Paginador, which keeps a reference to the Entrada only
 * for that call.
 */
#include "report/Paginacao.h"

namespace Paginacao {

namespace {

class Paginador
{
public:
    explicit Paginador(const Entrada &e) : m_e(e) {}

    QVector<Pagina> executar()
    {
        abrirPagina();
        const int n = int(m_e.corpo.size());
        for (int i = 0; i < n; ++i) {
            const qreal h = m_e.corpo[i];
            // Absent bands are skipped but keep their index, so Posicao.indice still matches
            // Entrada.corpo.
            if (h <= 0)
                continue;
            // A group header moves on with the band it heads when both do not fit.
            qreal necessario = h;
            // Adds up the chain of bands kept with their next one: a header of 20 kept with a
            // detail of 15 needs 35.
            for (int j = i; j < n && manter(j) && j + 1 < n; ++j)
                necessario += m_e.corpo[j + 1];
            // A page that holds no body band yet takes it anyway: a new one would not help.
            if (m_corpoNaPagina
                && (!cabe(h) || (!cabe(necessario) && necessario <= livreEmPaginaNova())))
                novaPagina();
            colocar(Tipo::Corpo, i, h);
            m_corpoNaPagina = true;
        }
        if (m_e.resumo > 0) {
            if (!cabe(m_e.resumo) && m_corpoNaPagina)
                novaPagina();
            colocar(Tipo::Resumo, 0, m_e.resumo);
        }
        fecharPagina();
        return m_paginas;
    }

private:
    bool manter(int i) const { return i < m_e.manterComProximo.size() && m_e.manterComProximo[i]; }
    qreal limite() const { return m_e.alturaUtil - m_e.rodape; }
    // The epsilon lets bands that add up exactly to the limit fit despite floating-point rounding.
    bool cabe(qreal h) const { return m_y + h <= limite() + 1e-6; }

    qreal cabecalhos(bool primeira) const
    {
        qreal h = m_e.cabecalhoColunas;
        if (!primeira || m_e.cabecalhoNaPrimeira)
            h += m_e.cabecalhoPagina;
        return h;
    }
    // The title is not counted, since it appears on the first page only.
    qreal livreEmPaginaNova() const { return limite() - cabecalhos(false) + 1e-6; }

    void colocar(Tipo tipo, int indice, qreal h)
    {
        m_atual.append({tipo, indice, m_y});
        m_y += h;
    }

    void abrirPagina()
    {
        const bool primeira = m_paginas.isEmpty();
        m_atual.clear();
        m_y = 0;
        m_corpoNaPagina = false;
        if (primeira && m_e.titulo > 0)
            colocar(Tipo::TituloRelatorio, 0, m_e.titulo);
        if (m_e.cabecalhoPagina > 0 && (!primeira || m_e.cabecalhoNaPrimeira))
            colocar(Tipo::CabecalhoPagina, 0, m_e.cabecalhoPagina);
        if (m_e.cabecalhoColunas > 0)
            colocar(Tipo::CabecalhoColunas, 0, m_e.cabecalhoColunas);
    }

    void fecharPagina()
    {
        if (m_e.rodape > 0)
            m_atual.append({Tipo::RodapePagina, 0, m_e.alturaUtil - m_e.rodape});
        m_paginas.append(m_atual);
    }

    void novaPagina()
    {
        fecharPagina();
        abrirPagina();
    }

    const Entrada &m_e;
    QVector<Pagina> m_paginas;
    Pagina m_atual;
    qreal m_y = 0;
    bool m_corpoNaPagina = false;
};

} // namespace

QVector<Pagina> paginar(const Entrada &e)
{
    return Paginador(e).executar();
}

}
