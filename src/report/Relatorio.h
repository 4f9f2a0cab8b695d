#pragma once

#include "report/Banda.h"
#include "report/Paginacao.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVector>

class QPagedPaintDevice;
class QPainter;

// A banded report: the bands filled by its window, laid out on pages. One paintPage()
// serves the preview, the printer and the PDF file.
class Relatorio
{
public:
    Relatorio();

    // The name shown in the preview's caption and proposed for a saved PDF.
    QString titulo() const { return m_titulo; }
    void setTitulo(const QString &titulo) { m_titulo = titulo; }

    // Paper and margins (millimetres); A4 portrait with 10 mm margins unless told.
    void setPagina(const QPageSize &tamanho, QPageLayout::Orientation orientacao,
                   const QMarginsF &margensMm);
    QPageSize tamanhoPagina() const { return m_tamanho; }
    QPageLayout::Orientation orientacao() const { return m_orientacao; }
    QMarginsF margensMm() const { return m_margens; }
    // The page as the printer and the PDF writer take it (margins kept by the report).
    QPageLayout leiautePagina() const;
    // The page and the area inside the margins, in report units.
    QSizeF tamanhoEmUnidades() const;
    QRectF areaUtil() const;

    // Title: first page only. Page header: every page, or from page 2.
    Banda tituloRelatorio;
    Banda cabecalhoPagina;
    bool cabecalhoNaPrimeiraPagina = true;
    Banda cabecalhoColunas;
    Banda resumo;
    Banda rodapePagina;
    // Detail rows with any group headers and footers, in print order.
    void adicionar(const Banda &banda) { m_corpo.append(banda); m_paginas.clear(); }
    const QVector<Banda> &corpo() const { return m_corpo; }
    void limparCorpo() { m_corpo.clear(); m_paginas.clear(); }

    int numberOfPages() const;
    // Page n (from 0) on any paint device; the painter's origin is the paper's corner.
    void paintPage(int n, QPainter &painter) const;
    // Every page on a printer or a PDF writer set up by the caller.
    void imprimir(QPagedPaintDevice &dispositivo) const;
    // The whole report as a PDF file, written under a temporary name and renamed when whole;
    // false when it cannot be written, with the reason in the user's words in *erro.
    bool gravarPdf(const QString &arquivo, QString *erro = nullptr) const;

    // The texts printed on page n, top to bottom (variables filled): for finding text.
    QStringList textosDaPagina(int n) const;
    // Where page n prints texts holding `termo` (case-insensitive), inside the margins.
    QVector<QRectF> localizar(int n, const QString &termo) const;

    // Recomputes the pages after bands were changed in place.
    void invalidar() { m_paginas.clear(); }

private:
    const QVector<Paginacao::Pagina> &paginas() const;
    const Banda &banda(const Paginacao::Posicao &p) const;
    QString textoDe(const ElementoRelatorio &e, int n) const;

    QString m_titulo;
    QPageSize m_tamanho;
    QPageLayout::Orientation m_orientacao = QPageLayout::Portrait;
    QMarginsF m_margens;
    QVector<Banda> m_corpo;
    mutable QVector<Paginacao::Pagina> m_paginas;
};
