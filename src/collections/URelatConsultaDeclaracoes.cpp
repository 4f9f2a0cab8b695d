/*
 * Builds the printed list of one company's payments from the rows and totals the consultation
 * hands over, under the municipality's letterhead, and shows it in the preview. The constructor
 * reads the letterhead through the transaction and calls montar once, keeping the finished
 * Relatorio; relatorio and visualizar only hand that stored report on. montar fills four fixed
 * bands (page header, column header, summary, page footer) and adds one detail band per row, in
 * row order. The x positions and widths of the detail texts repeat those of the column titles, so
 * moving a column means changing both places.
 */
#include "collections/URelatConsultaDeclaracoes.h"

#include "common/U_Funcoes.h"
#include "report/Fontes.h"
#include "widgets/Visualizacao.h"

#include <QFileInfo>

namespace {

using Fontes::arial;

constexpr Qt::Alignment kDireita = Qt::AlignRight;
constexpr Qt::Alignment kCentro = Qt::AlignHCenter;
// Stands in for a column the rows lack; the row lambda returns a reference to it, so it lives at
// namespace scope rather than as a temporary.
const Value kNulo;
// The phone mask with no digits typed: a letterhead phone equal to it is treated as having no
// phone.
const QString kFoneVazio = QStringLiteral("(  )    -    ");

// Rules run from 20 to 715 in every band.
Banda &regua(Banda &b, qreal y)
{
    // Returns the band so the call can start a chain of texts; y is the rule's height inside the
    // band.
    return b.linha(20, 715, y);
}

QString moeda(const Value &v)
{
    // A null amount prints as an empty cell rather than as a zero value.
    return v.isNull() ? QString() : v.asCurrency().format();
}

QString data(const Value &v)
{
    return v.isNull() ? QString() : v.asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QString mes(const Value &v)
{
    // Pads the month to two digits, so 3 prints as "03" and 12 stays "12".
    return v.isNull() ? QString() : QStringLiteral("%1").arg(v.asInteger(), 2, 10, QLatin1Char('0'));
}

// The money columns: principal, fine, interest, authenticated.
constexpr qreal kColunasValor[] = {267, 379, 491, 603};

} // namespace

// The report is built here, once, from the letterhead read through tr; visualizar only shows that
// stored copy.
TfrmRelatConsultaDeclaracoes::TfrmRelatConsultaDeclaracoes(Transaction &tr,
                                                           const DadosRelatConsultaDeclaracoes &dados)
    : m_relatorio(montar(lerTimbreMunicipio(tr), dados))
{
}

void TfrmRelatConsultaDeclaracoes::visualizar(QWidget *pai) const
{
    Visualizacao::exibir(m_relatorio, pai);
}

Relatorio TfrmRelatConsultaDeclaracoes::montar(const TimbreMunicipio &timbre,
                                               const DadosRelatConsultaDeclaracoes &d)
{
    Relatorio r;
    r.setTitulo(QStringLiteral("Relatório de declarações"));

    // Page header: the letterhead.
    Banda &topo = r.cabecalhoPagina = Banda(77);
    // The logo is drawn only when the letterhead was found and its path names an existing file;
    // otherwise that corner stays blank.
    if (timbre.encontrado && !timbre.logotipo.isEmpty() && QFileInfo(timbre.logotipo).isFile())
        topo.imagem(QRectF(20, 3, 73, 74), QImage(timbre.logotipo));
    // A blank phone or the bare mask leaves the phone spot empty instead of printing "Fone: " with
    // nothing after it.
    const bool temFone = !timbre.fone.trimmed().isEmpty() && timbre.fone != kFoneVazio;
    topo.texto(97, 11, 617, timbre.razao, Fontes::arialBlack(16, true))
        .texto(99, 34, 497, timbre.endereco, arial(12))
        .texto(596, 34, 118, temFone ? QStringLiteral("Fone: ") + timbre.fone : QString(), arial(12))
        .texto(99, 59, 615, ConsultaRecolhimentos::tituloRelatorio(d.filtro), arial(13, true));

    // Column header: the company and the column titles.
    Banda &colunas = r.cabecalhoColunas = Banda(59);
    // The CNPJ is printed through the "CGC" mask; the name is added only when it is not null, so a
    // null name gives just "CNPJ - " and the masked number.
    QString linhaCnpj = QStringLiteral("CNPJ - ") + U_Funcoes::Mascara(QStringLiteral("CGC"), d.cnpj);
    if (!d.razaoNula)
        linhaCnpj += QStringLiteral(" - ") + d.razao;
    regua(colunas, 2);
    colunas.texto(20, 6, 533, linhaCnpj, arial(11, true))
        .texto(559, 6, 45, QStringLiteral("Emissão:"), arial(11))
        .texto(604, 6, 111, d.emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), arial(11), kDireita);
    regua(colunas, 22);
    const QFont t = arial(11);
    colunas.texto(20, 24, 33, QStringLiteral("Rem."), t)
        .texto(54, 24, 33, QStringLiteral("Item"), t)
        .texto(88, 24, 59, QStringLiteral("Dt. Arrec."), t)
        .texto(148, 24, 59, QStringLiteral("Dt. Vencto"), t)
        .texto(208, 24, 28, QStringLiteral("Mês"), t, kCentro)
        .texto(237, 24, 30, QStringLiteral("Ano"), t, kCentro)
        .texto(267, 24, 111, QStringLiteral("Principal"), t, kDireita)
        .texto(379, 24, 111, QStringLiteral("Multa"), t, kDireita)
        .texto(491, 24, 111, QStringLiteral("Juros"), t, kDireita)
        .texto(603, 24, 111, QStringLiteral("Autenticado"), t, kDireita)
        .texto(267, 39, 198, QStringLiteral("Nro Guia"), t)
        .texto(466, 39, 148, QStringLiteral("Nro Autenticação"), t)
        .texto(615, 39, 41, QStringLiteral("Banco"), t)
        .texto(657, 39, 49, QStringLiteral("Agência"), t);
    regua(colunas, 55);

    // One band per payment, light grey and white in turn, the first grey.
    const RowSet &l = d.linhas;
    // Indices are looked up once, before the loop; v below treats a negative index as a column the
    // rows do not have.
    auto col = [&](const char *nome) { return l.columnIndex(QString::fromLatin1(nome)); };
    const int cRemessa = col("SM_SEQREMESSA"), cItem = col("SM_SEQUENCIA"), cArrec = col("SM_DTARREC"),
              cVencto = col("SM_DTVENCTO"), cMes = col("SM_MES"), cAno = col("SM_ANO"),
              cGuia = col("SM_NROGUIA"), cAut = col("SM_NROAUT"), cBanco = col("SM_BANCO"),
              cAgencia = col("SM_AGENCIA");
    // Same order as kColunasValor, so entry k of each goes together.
    const int cValores[] = {col("SM_VRPRINCIPAL"), col("SM_VRMULTA"), col("SM_VRJUROS"), col("SM_VRAUT")};
    const QFont f = arial(9);
    for (int i = 0; i < l.rowCount(); ++i) {
        // A column the rows do not have prints empty.
        auto v = [&](int c) -> const Value & { return c < 0 ? kNulo : l.value(i, c); };
        Banda b(30);
        // Even rows are grey: rows 0, 2, 4 get the light grey, rows 1, 3, 5 white.
        b.setFundo(i % 2 == 0 ? QColor(240, 240, 240) : QColor(Qt::white));
        b.texto(20, 3, 33, v(cRemessa).asString(), f)
            .texto(54, 3, 33, v(cItem).asString(), f)
            .texto(88, 3, 59, data(v(cArrec)), f)
            .texto(148, 3, 59, data(v(cVencto)), f)
            .texto(208, 3, 28, mes(v(cMes)), f, kCentro)
            .texto(237, 3, 30, v(cAno).asString(), f, kCentro);
        // Pairs value k with column k: for k = 1 the fine goes at x 379, under the "Multa" title.
        for (int k = 0; k < 4; ++k)
            b.texto(kColunasValor[k], 3, 111, moeda(v(cValores[k])), f, kDireita);
        b.texto(267, 16, 198, v(cGuia).asString(), f)
            .texto(466, 16, 148, v(cAut).asString(), f)
            .texto(615, 16, 41, v(cBanco).asString(), f)
            .texto(657, 16, 49, v(cAgencia).asString(), f);
        // Bands go in in row order, so the printout keeps the grid's order.
        r.adicionar(b);
    }

    // Totals.
    Banda &resumo = r.resumo = Banda(25);
    const QFont n = arial(12, true);
    regua(resumo, 2);
    resumo.texto(62, 8, 65, QStringLiteral("TOTAIS:"), n)
        .texto(132, 8, 47, QStringLiteral("Qtdade:"), n)
        .texto(179, 8, 46, QString::number(d.totais.quantidade), n, kDireita);
    // The totals come from the consultation, not summed here from the rows.
    const Currency totais[] = {d.totais.principal, d.totais.multa, d.totais.juros, d.totais.autenticado};
    for (int k = 0; k < 4; ++k)
        resumo.texto(kColunasValor[k], 8, 111, totais[k].format(), n, kDireita);

    Banda &rodape = r.rodapePagina = Banda(23);
    const QFont p = arial(11);
    regua(rodape, 2);
    // The page number and the page count are variables the report fills in when pages are laid
    // out.
    rodape.texto(20, 5, 200, QStringLiteral("Simples Nacional"), p)
        .texto(620, 5, 39, QStringLiteral("Página:"), p)
        .variavel(659, 5, 24, ElementoRelatorio::Variavel::NumeroPagina, p, kDireita)
        .texto(683, 5, 7, QStringLiteral("/"), p)
        .variavel(690, 5, 25, ElementoRelatorio::Variavel::TotalPaginas, p);
    return r;
}
