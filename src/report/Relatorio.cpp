/*
 * Paints a report made of bands. The page positions come from Paginacao, computed from band
 * heights on first need and kept until setPagina clears them. paintPage scales report units to the
 * device's resolution and moves to each band's place inside the margins. imprimir and gravarPdf
 * drive it page by page, while textosDaPagina and localizar read the same layout for its texts.
 * The device always gets the whole sheet with no margins, so the margins are applied only through
 * areaUtil.
 */
#include "report/Relatorio.h"
#include "common/ArquivoTemporario.h"

#include <QPainter>
#include <functional>
#include <QBuffer>
#include <QPdfWriter>

namespace {

constexpr qreal kUnidadesPorPolegada = 96.0;

// The band's width: the page inside its side margins.
void pintarBanda(QPainter &p, const Banda &b, qreal largura, const std::function<QString(const ElementoRelatorio &)> &texto)
{
    // The background spans the full usable width, even where the elements are narrower.
    if (b.fundo().isValid())
        p.fillRect(QRectF(0, 0, largura, b.altura()), b.fundo());
    for (const ElementoRelatorio &e : b.elementos()) {
        switch (e.tipo) {
        case ElementoRelatorio::Tipo::Texto: {
            const QString t = texto(e);
            p.setFont(fonteQueCabe(e, t));
            p.setPen(e.cor);
            // AlignTop is always added because the box is taller than the line. With a single line
            // and no clipping, a long text runs past its box unless it was made to fit.
            p.drawText(e.area, int(e.alinhamento | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip, t);
            break;
        }
        case ElementoRelatorio::Tipo::Linha:
            // A flat cap ends the rule exactly at x1 and x2 instead of extending it by half its
            // thickness.
            p.setPen(QPen(e.cor, e.espessura, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(e.area.left(), e.area.top()), QPointF(e.area.right(), e.area.top()));
            break;
        case ElementoRelatorio::Tipo::Imagem: {
            if (e.imagem.isNull())
                break;
            QRectF alvo = e.area;
            if (e.manterProporcao) {
                // Scaled to fit and centred: a 200×100 image in a 100×100 box becomes 100×50 in
                // the middle of the box.
                QSizeF s = QSizeF(e.imagem.size()).scaled(e.area.size(), Qt::KeepAspectRatio);
                alvo = QRectF(QPointF(), s);
                alvo.moveCenter(e.area.center());
            }
            p.drawImage(alvo, e.imagem);
            break;
        }
        case ElementoRelatorio::Tipo::Retangulo:
            p.fillRect(e.area, e.cor);
            break;
        case ElementoRelatorio::Tipo::Desenho:
            if (e.desenho) {
                // save and restore keep the drawing's clip and pen changes away from later
                // elements.
                p.save();
                p.setClipRect(e.area);
                e.desenho(p, e.area);
                p.restore();
            }
            break;
        }
    }
}

} // namespace

Relatorio::Relatorio()
    : m_tamanho(QPageSize::A4)
    , m_margens(10, 10, 10, 10)
{
}

void Relatorio::setPagina(const QPageSize &tamanho, QPageLayout::Orientation orientacao,
                          const QMarginsF &margensMm)
{
    m_tamanho = tamanho;
    m_orientacao = orientacao;
    m_margens = margensMm;
    m_paginas.clear();
}

QPageLayout Relatorio::leiautePagina() const
{
    // The report places everything itself: the device gets the whole sheet.
    return QPageLayout(m_tamanho, m_orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QSizeF Relatorio::tamanhoEmUnidades() const
{
    QSizeF s = m_tamanho.size(QPageSize::Millimeter);
    if (m_orientacao == QPageLayout::Landscape)
        s.transpose();
    // A4 portrait, 210 × 297 mm, comes to about 793.7 × 1122.5 units.
    return QSizeF(mm(s.width()), mm(s.height()));
}

QRectF Relatorio::areaUtil() const
{
    const QSizeF s = tamanhoEmUnidades();
    // With the default 10 mm margins (37.8 units), the A4 area runs from 37.8 to 755.9 across and
    // from 37.8 to 1084.7 down.
    return QRectF(QPointF(mm(m_margens.left()), mm(m_margens.top())),
                  QPointF(s.width() - mm(m_margens.right()), s.height() - mm(m_margens.bottom())));
}

const QVector<Paginacao::Pagina> &Relatorio::paginas() const
{
    // Filled only when empty, so the layout is computed once and reused until setPagina clears it.
    if (m_paginas.isEmpty()) {
        Paginacao::Entrada e;
        e.alturaUtil = areaUtil().height();
        e.titulo = tituloRelatorio.altura();
        e.cabecalhoPagina = cabecalhoPagina.altura();
        e.cabecalhoNaPrimeira = cabecalhoNaPrimeiraPagina;
        e.cabecalhoColunas = cabecalhoColunas.altura();
        e.resumo = resumo.altura();
        e.rodape = rodapePagina.altura();
        e.corpo.reserve(m_corpo.size());
        e.manterComProximo.reserve(m_corpo.size());
        for (const Banda &b : m_corpo) {
            e.corpo.append(b.altura());
            e.manterComProximo.append(b.manterComProximo());
        }
        m_paginas = Paginacao::paginar(e);
    }
    return m_paginas;
}

int Relatorio::numberOfPages() const
{
    return int(paginas().size());
}

const Banda &Relatorio::banda(const Paginacao::Posicao &p) const
{
    using Paginacao::Tipo;
    switch (p.tipo) {
    case Tipo::TituloRelatorio: return tituloRelatorio;
    case Tipo::CabecalhoPagina: return cabecalhoPagina;
    case Tipo::CabecalhoColunas: return cabecalhoColunas;
    case Tipo::Corpo: return m_corpo[p.indice];
    case Tipo::Resumo: return resumo;
    case Tipo::RodapePagina: return rodapePagina;
    }
    // Reached only for a value outside the enumeration.
    return resumo;
}

QString Relatorio::textoDe(const ElementoRelatorio &e, int n) const
{
    switch (e.variavel) {
    // Pages are counted from zero here and printed from one.
    case ElementoRelatorio::Variavel::NumeroPagina: return QString::number(n + 1);
    case ElementoRelatorio::Variavel::TotalPaginas: return QString::number(numberOfPages());
    case ElementoRelatorio::Variavel::Nenhuma: break;
    }
    return e.texto;
}

void Relatorio::paintPage(int n, QPainter &p) const
{
    if (n < 0 || n >= numberOfPages())
        return;
    QPaintDevice *d = p.device();
    const QRectF area = areaUtil();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Report units are 1/96 inch: the 300 dpi PDF writer scales by 3.125, and a 96 dpi device by
    // 1.
    p.scale(d->logicalDpiX() / kUnidadesPorPolegada, d->logicalDpiY() / kUnidadesPorPolegada);
    const auto texto = [&](const ElementoRelatorio &e) { return textoDe(e, n); };
    for (const Paginacao::Posicao &pos : paginas()[n]) {
        const Banda &b = banda(pos);
        // Each band's translation is undone before the next, because every y is measured from the
        // top margin.
        p.save();
        p.translate(area.left(), area.top() + pos.y);
        pintarBanda(p, b, area.width(), texto);
        p.restore();
    }
    p.restore();
}

void Relatorio::imprimir(QPagedPaintDevice &dispositivo) const
{
    dispositivo.setPageLayout(leiautePagina());
    QPainter p(&dispositivo);
    for (int i = 0; i < numberOfPages(); ++i) {
        // A new page goes between pages, never before the first.
        if (i > 0)
            dispositivo.newPage();
        paintPage(i, p);
    }
}

bool Relatorio::gravarPdf(const QString &arquivo, QString *erro) const
{
    // Made in memory first: the PDF writer says nothing of a file it could not write.
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and the writer before the buffer is read.
        QPdfWriter pdf(&memoria);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Simples Nacional"));
        pdf.setTitle(m_titulo);
        pdf.setPageLayout(leiautePagina());
        QPainter p;
        bool montado = p.begin(&pdf);
        for (int i = 0; montado && i < numberOfPages(); ++i) {
            if (i > 0)
                pdf.newPage();
            paintPage(i, p);
        }
        // A painter that could not begin skips every page, and a failed end counts as a failure
        // too.
        montado = montado && p.end();
        if (!montado) {
            if (erro)
                *erro = QStringLiteral("o relatório não pôde ser montado.");
            return false;
        }
    }
    const QString falha = ArquivoTemporario::gravar(arquivo, memoria.data());
    // erro is set even on success, to the empty text that makes the result true.
    if (erro)
        *erro = falha;
    return falha.isEmpty();
}

QStringList Relatorio::textosDaPagina(int n) const
{
    QStringList textos;
    if (n < 0 || n >= numberOfPages())
        return textos;
    // Collects text elements only, in band order, with the page number and page count filled in.
    for (const Paginacao::Posicao &pos : paginas()[n])
        for (const ElementoRelatorio &e : banda(pos).elementos())
            if (e.tipo == ElementoRelatorio::Tipo::Texto)
                textos.append(textoDe(e, n));
    return textos;
}

QVector<QRectF> Relatorio::localizar(int n, const QString &termo) const
{
    QVector<QRectF> areas;
    if (n < 0 || n >= numberOfPages() || termo.isEmpty())
        return areas;
    // The areas are in report units relative to the top-left of the usable area: only the band's y
    // is added, not the margins.
    for (const Paginacao::Posicao &pos : paginas()[n])
        for (const ElementoRelatorio &e : banda(pos).elementos())
            if (e.tipo == ElementoRelatorio::Tipo::Texto
                && textoDe(e, n).contains(termo, Qt::CaseInsensitive))
                areas.append(e.area.translated(0, pos.y));
    return areas;
}
