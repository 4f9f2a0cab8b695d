/*
 * Builds the printed report of one company's instalment plans: a letterhead title band, a page
 * header and footer, and for each plan a plan band followed by its debts and its payments. Small
 * helpers format dates and currency and join letterhead parts; the band builders place every text
 * at millimetre positions inside a content area 195 mm wide. montar only lays out the Textos it is
 * given, so endereco, contato and titulos must have filled them first. A plan's debts and payments
 * are taken from the vectors at the plan's row index; QVector::value gives an empty RowSet for a
 * missing index, and that section is then left out.
 */
#include "parcsn/core/RelatorioLanctosParcsn.h"

#include "common/U_Funcoes.h"
#include "report/Fontes.h"

#include <QFontMetricsF>

namespace {

// Width in mm that every full-width line, shaded bar and centred title spans; the column positions
// below are all laid out inside it.
constexpr qreal Largura = 195;

QFont normal() { return Fontes::arial(11); }
QFont negrito() { return Fontes::arial(11, true); }

// A null value prints as a blank cell instead of a default date.
QString data(const Value &v)
{
    return v.isNull() ? QString() : v.asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Like data: a null amount prints blank instead of a formatted zero.
QString valor(const Value &v)
{
    return v.isNull() ? QString() : v.asCurrency().format();
}

// Empty parts are dropped so no separator is doubled or left dangling, e.g. {"Rua A", "", "CEP:
// x"} gives "Rua A - CEP: x".
QString juntar(const QStringList &partes)
{
    QStringList r;
    for (const QString &p : partes)
        if (!p.isEmpty())
            r << p;
    return r.join(QStringLiteral(" - "));
}

// A text at x mm, y mm, w mm wide; the columns stand close, so a text too wide for its
// place prints smaller rather than over its neighbour.
void t(Banda &b, qreal x, qreal y, qreal w, const QString &texto, const QFont &f,
       Qt::Alignment a = Qt::AlignLeft)
{
    b.textoQueCabe(mm(x), mm(y), mm(w), texto, f, a);
}

// Band for plan row i, 17 mm tall: a grey "PARCELAMENTO" bar, column titles at 6 mm and values at
// 11.5 mm. Each title and its value share the same x and width, so moving a column means changing
// both lines.
Banda bandaPlano(const RowSet &p, int i)
{
    Banda b(mm(17));
    // Keeps the plan band on the same page as the debts header that follows it.
    b.setManterComProximo(true);
    b.linha(0, mm(Largura), mm(0.5));
    // Grey fill sits between the rules at 0.5 mm and 5 mm, behind the title.
    b.retangulo(QRectF(0, mm(0.6), mm(Largura), mm(4.4)), QColor(0xEA, 0xEA, 0xEA));
    t(b, 0, 1, Largura, QStringLiteral("PARCELAMENTO"), negrito(), Qt::AlignHCenter);
    b.linha(0, mm(Largura), mm(5));
    const qreal yc = 6;
    t(b, 5, yc, 11, QStringLiteral("Nro."), negrito());
    t(b, 16.5, yc, 23, QStringLiteral("Dt. Pedido"), negrito());
    t(b, 40, yc, 54, QStringLiteral("Situação"), negrito());
    t(b, 94.5, yc, 28, QStringLiteral("Dt. Consolidação"), negrito());
    t(b, 123, yc, 27, QStringLiteral("Vr. Total"), negrito(), Qt::AlignRight);
    // Over its centred values: a title flush left would touch "Vr. Total" beside it.
    t(b, 150.5, yc, 16, QStringLiteral("Nro. Parc."), negrito(), Qt::AlignHCenter);
    t(b, 167, yc, 27, QStringLiteral("Vr. Parc."), negrito(), Qt::AlignRight);
    b.linha(0, mm(Largura), mm(10.5));
    const qreal yv = 11.5;
    t(b, 5, yv, 11, p.value(i, QStringLiteral("pr_nroparc")).asString(), normal());
    t(b, 16.5, yv, 23, data(p.value(i, QStringLiteral("pr_dtpedido"))), normal());
    t(b, 40, yv, 54, p.value(i, QStringLiteral("pr_situacao")).asString(), normal());
    t(b, 94.5, yv, 28, data(p.value(i, QStringLiteral("pr_dtconsolidacao"))), normal());
    t(b, 123, yv, 27, valor(p.value(i, QStringLiteral("pr_vrtotal"))), normal(), Qt::AlignRight);
    t(b, 150.5, yv, 16, p.value(i, QStringLiteral("pr_qtparcelas")).asString(), normal(), Qt::AlignHCenter);
    t(b, 167, yv, 27, valor(p.value(i, QStringLiteral("pr_vrparcela"))), normal(), Qt::AlignRight);
    return b;
}

// Prints nothing, not even the header, for a plan without debts. The header is kept with the first
// debt row, and the footer shows sums over exactly the rows printed.
void debitos(Relatorio &r, const RowSet &d)
{
    if (d.isEmpty())
        return;
    Banda cab(mm(11));
    cab.setManterComProximo(true);
    t(cab, 31, 0.5, 30, QStringLiteral("DÉBITOS"), negrito());
    cab.linha(mm(31), mm(Largura), mm(5));
    t(cab, 44.8, 5.5, 23, QStringLiteral("Dt. Apuração"), negrito());
    t(cab, 68.2, 5.5, 23, QStringLiteral("Dt. Vencto"), negrito());
    t(cab, 91.5, 5.5, 36, QStringLiteral("Nro. Proc."), negrito());
    t(cab, 128.3, 5.5, 27, QStringLiteral("Vr. Original"), negrito(), Qt::AlignRight);
    t(cab, 155.7, 5.5, 27, QStringLiteral("Vr. Atualizado"), negrito(), Qt::AlignRight);
    cab.linha(mm(31), mm(Largura), mm(10));
    r.adicionar(cab);

    // Running sums of the two value columns, printed in bold under them in the footer.
    Currency original, atualizado;
    for (int i = 0; i < d.rowCount(); ++i) {
        Banda b(mm(5.2));
        t(b, 44.8, 0.5, 23, data(d.value(i, QStringLiteral("pd_dtapuracao"))), normal());
        t(b, 68.2, 0.5, 23, data(d.value(i, QStringLiteral("pd_dtvenc"))), normal());
        t(b, 91.5, 0.5, 36, d.value(i, QStringLiteral("pd_nroprocesso")).asString(), normal());
        t(b, 128.3, 0.5, 27, valor(d.value(i, QStringLiteral("pd_vroriginal"))), normal(), Qt::AlignRight);
        t(b, 155.7, 0.5, 27, valor(d.value(i, QStringLiteral("pd_vratualizado"))), normal(), Qt::AlignRight);
        r.adicionar(b);
        original += d.value(i, QStringLiteral("pd_vroriginal")).asCurrency();
        atualizado += d.value(i, QStringLiteral("pd_vratualizado")).asCurrency();
    }

    Banda rod(mm(7.2));
    rod.linha(mm(92), mm(Largura), mm(0.5));
    t(rod, 92, 1.5, 30, QStringLiteral("TOTAIS"), negrito());
    t(rod, 128.3, 1.5, 27, original.format(), negrito(), Qt::AlignRight);
    t(rod, 155.7, 1.5, 27, atualizado.format(), negrito(), Qt::AlignRight);
    r.adicionar(rod);
}

// Payments section for one plan. Like debitos, it prints nothing when there are no rows.
void pagamentos(Relatorio &r, const RowSet &g)
{
    if (g.isEmpty())
        return;
    Banda cab(mm(11));
    cab.setManterComProximo(true);
    t(cab, 5, 0.5, 40, QStringLiteral("PAGAMENTOS"), negrito());
    cab.linha(mm(5), mm(Largura), mm(5));
    t(cab, 16.5, 5.5, 16, QStringLiteral("Nro. Parc."), negrito());
    t(cab, 32.9, 5.5, 23, QStringLiteral("Dt. Vencto"), negrito());
    t(cab, 56.3, 5.5, 53, QStringLiteral("Nro. DAS"), negrito());
    cab.linha(mm(5), mm(Largura), mm(10));
    r.adicionar(cab);
    for (int i = 0; i < g.rowCount(); ++i) {
        Banda b(mm(5.5));
        t(b, 16.5, 0.5, 16, g.value(i, QStringLiteral("pp_nroparc")).asString(), normal());
        t(b, 32.9, 0.5, 23, data(g.value(i, QStringLiteral("pp_dtvenc"))), normal());
        t(b, 56.3, 0.5, 53, g.value(i, QStringLiteral("pp_nroguia")).asString(), normal());
        r.adicionar(b);
    }
    // An empty 21 mm band leaves space before the next plan. It is added only when the plan has
    // payments.
    r.adicionar(Banda(mm(21)));
}

}

namespace RelatorioLanctosParcsn {

// The CEP label and mask are added only when the trimmed CEP is not blank. Blank address or city
// parts vanish in juntar.
QString endereco(const QString &ender, const QString &cidade, const QString &cep)
{
    return juntar({ender.trimmed(), cidade.trimmed(),
                   cep.trimmed().isEmpty() ? QString() : QStringLiteral("CEP: ") + U_Funcoes::Mascara(QStringLiteral("CEP"), cep.trimmed())});
}

// Each label is added only when its trimmed value is not blank. The CNPJ is masked with the "CGC"
// mask.
QString contato(const QString &fone, const QString &cnpj)
{
    return juntar({fone.trimmed().isEmpty() ? QString() : QStringLiteral("Fone: ") + fone,
                   cnpj.trimmed().isEmpty() ? QString() : QStringLiteral("CNPJ: ") + U_Funcoes::Mascara(QStringLiteral("CGC"), cnpj.trimmed())});
}

// The period suffix is added only when both dates are valid. Otherwise both titles end right after
// the masked CNPJ.
void titulos(Textos &t, const QString &cnpjMascarado, const QDate &inicial, const QDate &final)
{
    QString periodo;
    if (inicial.isValid() && final.isValid())
        periodo = QStringLiteral(" - Período: ") + inicial.toString(QStringLiteral("dd/MM/yyyy"))
            + QStringLiteral(" à ") + final.toString(QStringLiteral("dd/MM/yyyy"));
    t.tituloPrinc = QStringLiteral("CNPJ: ") + cnpjMascarado + periodo;
    t.titPageheader = QStringLiteral("Relatório de Lançamentos - PARCSN - CNPJ: ") + cnpjMascarado + periodo;
}

// Lays out the whole report on A4 portrait: the title band, the page header and footer, then the
// plan, debts and payments bands for each plan in row order.
Relatorio montar(const Textos &tx, const Dados &d, const QDateTime &impressoEm)
{
    Relatorio r;
    r.setTitulo(QStringLiteral("Relatório de Lançamentos - PARCSN"));
    r.setPagina(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 5, 5));

    r.tituloRelatorio = Banda(mm(27.5));
    Banda &ti = r.tituloRelatorio;
    t(ti, 0, 0, Largura, tx.razaoSocial, Fontes::arial(14, true), Qt::AlignHCenter);
    t(ti, 0, 5.5, Largura, tx.endereco, normal(), Qt::AlignHCenter);
    t(ti, 0, 10, Largura, tx.contato, normal(), Qt::AlignHCenter);
    t(ti, 0, 14.5, Largura, QStringLiteral("RELATÓRIO DE LANÇAMENTOS - PARCSN"), Fontes::arial(13, true), Qt::AlignHCenter);
    t(ti, 0, 21.5, 154, tx.tituloPrinc, negrito());
    // The print time stamp takes the 39 mm to the right of the 154 mm main title, ending at the
    // right edge.
    t(ti, 155.4, 21.5, 39,
      impressoEm.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
          + impressoEm.time().toString(QStringLiteral("HH:mm:ss")),
      normal(), Qt::AlignRight);

    r.cabecalhoPagina = Banda(mm(6));
    t(r.cabecalhoPagina, 0, 0.5, Largura, tx.titPageheader, negrito());
    r.cabecalhoPagina.linha(0, mm(Largura), mm(5.5));
    // The first page already shows the title band, which carries the same text, so the page header
    // starts from the second page.
    r.cabecalhoNaPrimeiraPagina = false;

    r.rodapePagina = Banda(mm(6));
    r.rodapePagina.linha(0, mm(Largura), mm(0.5));
    t(r.rodapePagina, 0, 1.5, 60, QStringLiteral("Simples Nacional"), normal());
    // "Pág. n/N" from pieces: the engine fills the numbers when it paints. The number
    // is right-aligned against the slash in a box two digits wide.
    const QFontMetricsF fm(normal());
    const qreal direita = mm(Largura);
    const qreal total = fm.horizontalAdvance(QStringLiteral("000"));
    const qreal barra = fm.horizontalAdvance(QStringLiteral("/"));
    const qreal numero = fm.horizontalAdvance(QStringLiteral("00"));
    // Positions run leftward from the right edge. The slash stands one "000" width plus its own
    // width from the edge. The total page count is left-aligned in a three-digit box after the
    // slash, and the page number is right-aligned in a two-digit box ending at the slash. "Pág. "
    // is right-aligned in 20 mm ending at the number box.
    const qreal xBarra = direita - total - barra;
    const qreal y = mm(1.5);
    r.rodapePagina.texto(xBarra - numero - mm(20), y, mm(20), QStringLiteral("Pág. "), normal(), Qt::AlignRight);
    r.rodapePagina.variavel(xBarra - numero, y, numero, ElementoRelatorio::Variavel::NumeroPagina, normal(), Qt::AlignRight);
    r.rodapePagina.texto(xBarra, y, barra, QStringLiteral("/"), normal());
    r.rodapePagina.variavel(xBarra + barra, y, total, ElementoRelatorio::Variavel::TotalPaginas, normal());

    // Debts and payments are looked up by the plan's index i, so the three collections must stay
    // in step.
    for (int i = 0; i < d.planos.rowCount(); ++i) {
        r.adicionar(bandaPlano(d.planos, i));
        debitos(r, d.debitos.value(i));
        pagamentos(r, d.pagamentos.value(i));
    }
    return r;
}

}
