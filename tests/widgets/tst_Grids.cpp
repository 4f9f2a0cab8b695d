/*
 * Tests DataSetModel's text formatting and model interface. It then checks DataGrid's column
 * widths, header clicks and title marking, alternate row colour, current-row tracking, empty-model
 * text, and Return and double-click signals. It also covers FileView over a 400000-line text and
 * StatusBarPanels with a StatusProgress bar. Most grid tests build a model from colunas() and
 * remessas() and show it through Grade. They then inspect the widgets by grabbing them as images
 * and reading pixels, or by spying on signals; pixel checks run only after qWaitForWindowExposed
 * succeeds.
 */
#include "RegistroTestes.h"
#include "db/DataSetModel.h"
#include "widgets/DataGrid.h"
#include "widgets/FileView.h"
#include "widgets/StatusBarPanels.h"
#include "widgets/StatusProgress.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using Formato = ColumnSpec::Formato;
// Lets Value travel through the data-driven table of formatValue_data and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Value)

namespace {

// Three remittances as the browser shows them.
RowSet remessas(int linhas = 3)
{
    // Field names are upper case here while colunas() names the first field in lower case, which
    // exercises the case-insensitive lookup.
    RowSet rs(QStringList{QStringLiteral("SR_SEQUENCIA"), QStringLiteral("SR_DTGERACAO"),
                          QStringLiteral("SR_VRTOTAL")});
    for (int i = 1; i <= linhas; ++i)
        rs.append({Value(int64_t(i)), Value(QDate(2024, 1, i)), Value(Currency::fromCents(i * 100050))});
    return rs;
}

QVector<ColumnSpec> colunas()
{
    // The first column gives only field, title and width, so its alignment and format are the
    // ColumnSpec defaults.
    return {
        {QStringLiteral("sr_sequencia"), QStringLiteral("Remessa"), 55},
        {QStringLiteral("SR_DTGERACAO"), QStringLiteral("Data"), 90, Qt::AlignCenter, Formato::Data},
        {QStringLiteral("SR_VRTOTAL"), QStringLiteral("Valor Total"), 120,
         Qt::AlignRight | Qt::AlignVCenter, Formato::Moeda},
    };
}

// A grid over the sample remittances, shown.
struct Grade
{
    DataSetModel m;
    DataGrid g;
    // Returns false if the window never got exposed; every caller stops there through QVERIFY.
    bool mostrar()
    {
        m.setColumns(colunas());
        m.setRows(remessas());
        g.setModel(&m);
        g.resize(400, 200);
        g.show();
        return QTest::qWaitForWindowExposed(&g);
    }
};

QRgb pixel(QWidget *w, QPoint p)
{
    // Grabs the whole widget on each call, so the pixel reflects the latest paint.
    return w->grab().toImage().pixel(p);
}

} // namespace

class TstGrids : public QObject
{
    Q_OBJECT
private slots:
    void formatValue_data();
    void formatValue();
    void modeloRejeitaIndicesRuins();
    void modeloColunasELinhas();

    void gridLargurasETitulos();
    void gridLargurasCabemNaFonte();
    void gridMarcaTitulo();
    void gridLinhaAlternada();
    void gridLinhaAtualSegueAsLinhas();
    void gridTextoVazio();
    void gridEnterEDuploClique();

    void fileViewArquivoGrande();
    void painelDeStatus();
};

void TstGrids::formatValue_data()
{
    QTest::addColumn<Value>("valor");
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("texto");

    // Moeda puts a dot between thousands and a comma before the cents: 123456 cents is 1.234,56.
    QTest::newRow("moeda") << Value(Currency::fromCents(123456)) << int(Formato::Moeda) << "1.234,56";
    QTest::newRow("moeda milhoes") << Value(Currency::fromCents(123456789)) << int(Formato::Moeda) << "1.234.567,89";
    QTest::newRow("moeda negativa") << Value(Currency::fromCents(-5)) << int(Formato::Moeda) << "-0,05";
    // A null Value formats to an empty string, not to zero.
    QTest::newRow("moeda nula") << Value() << int(Formato::Moeda) << "";
    QTest::newRow("mes") << Value(int64_t(7)) << int(Formato::DoisDigitos) << "07";
    QTest::newRow("mes 12") << Value(int64_t(12)) << int(Formato::DoisDigitos) << "12";
    // DoisDigitos pads to two digits but never cuts: 123 stays 123.
    QTest::newRow("tres digitos") << Value(int64_t(123)) << int(Formato::DoisDigitos) << "123";
    // Data puts the day first, then the month, then the four-digit year.
    QTest::newRow("data") << Value(QDate(2024, 2, 1)) << int(Formato::Data) << "01/02/2024";
    QTest::newRow("data nula") << Value() << int(Formato::Data) << "";
    QTest::newRow("hora") << Value(QTime(9, 5, 3)) << int(Formato::Hora) << "09:05:03";
    QTest::newRow("cnpj") << Value(QStringLiteral("12345678000195")) << int(Formato::Cnpj) << "12.345.678/0001-95";
    // A Cnpj text that is too short is returned unchanged.
    QTest::newRow("cnpj incompleto") << Value(QStringLiteral("1234")) << int(Formato::Cnpj) << "1234";
    QTest::newRow("texto") << Value(QStringLiteral("ABC LTDA")) << int(Formato::Texto) << "ABC LTDA";
    QTest::newRow("inteiro") << Value(int64_t(42)) << int(Formato::Inteiro) << "42";
}

void TstGrids::formatValue()
{
    QFETCH(Value, valor);
    QFETCH(int, formato);
    QFETCH(QString, texto);
    // The format travels as int through the table and is cast back to Formato here.
    QCOMPARE(DataSetModel::formatValue(valor, Formato(formato)), texto);
}

void TstGrids::modeloRejeitaIndicesRuins()
{
    DataSetModel m;
    m.setColumns(colunas());
    m.setRows(remessas());
    DataSetModel outro;
    outro.setColumns(colunas());
    outro.setRows(remessas(5));

    QVERIFY(!m.data(QModelIndex()).isValid());
    // Row 3 and column 3 are one past the end of this three-by-three model.
    QVERIFY(!m.data(m.index(3, 0)).isValid());
    QVERIFY(!m.data(m.index(0, 3)).isValid());
    // An index made by another model is valid there (row 4 of 5) but gives no data here.
    QVERIFY(!m.data(outro.index(4, 0)).isValid());
    QVERIFY(!m.headerData(3, Qt::Horizontal).isValid());
    // A valid parent has no children in this table: zero rows.
    QCOMPARE(m.rowCount(m.index(0, 0)), 0);
}

void TstGrids::modeloColunasELinhas()
{
    DataSetModel m;
    m.setColumns(colunas());
    m.setRows(remessas());

    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.columnCount(), 3);
    // Field names are found whatever their case.
    QCOMPARE(m.data(m.index(1, 0)).toString(), QStringLiteral("2"));
    QCOMPARE(m.data(m.index(1, 1)).toString(), QStringLiteral("02/01/2024"));
    // Row 2 is the third remittance, 300150 cents.
    QCOMPARE(m.data(m.index(2, 2)).toString(), QStringLiteral("3.001,50"));
    QCOMPARE(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data"));

    // findRow gives the row index of the match, or -1 when the value or the field is not there.
    QCOMPARE(m.findRow(QStringLiteral("sr_sequencia"), Value(int64_t(3))), 2);
    QCOMPARE(m.findRow(QStringLiteral("sr_sequencia"), Value(int64_t(9))), -1);
    QCOMPARE(m.findRow(QStringLiteral("nao_existe"), Value(int64_t(1))), -1);

    // A column whose field the query did not bring stays blank instead of failing.
    auto maisUma = colunas();
    maisUma.append({QStringLiteral("SC_RAZAOSOCIAL"), QStringLiteral("Razão Social")});
    m.setColumns(maisUma);
    QCOMPARE(m.data(m.index(0, 3)).toString(), QString());

    // clear drops the rows but keeps the columns, four since maisUma.
    m.clear();
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 4);
}

void TstGrids::gridLargurasETitulos()
{
    Grade grade;
    QVERIFY(grade.mostrar());
    DataGrid &g = grade.g;

    // Widths asked for are kept where the font needs no more.
    QCOMPARE(g.columnWidth(2), qMax(120, g.larguraPadrao(2)));
    QCOMPARE(g.columnWidth(0), g.larguraPadrao(0));
    QCOMPARE(g.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(g.selectionBehavior(), QAbstractItemView::SelectRows);

    QSignalSpy clicado(&g, &DataGrid::tituloClicado);
    QHeaderView *h = g.horizontalHeader();
    // Clicks 10 pixels into the third section, halfway down the header, so the hit is on column 2.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(2) + 10, h->height() / 2));
    QCOMPARE(clicado.size(), 1);
    QCOMPARE(clicado.first().at(0).toInt(), 2);
    // The signal carries the field name as given in the ColumnSpec.
    QCOMPARE(clicado.first().at(1).toString(), QStringLiteral("SR_VRTOTAL"));
    // The click only reports: the window decides whether to sort and mark.
    QCOMPARE(g.tituloMarcado(), -1);
    QCOMPARE(g.linhaAtual(), 0);
}

// Default widths fit the title and the widest value of the column's kind in the grid's
// own font, whatever the font; a width asked for is the minimum.
void TstGrids::gridLargurasCabemNaFonte()
{
    // Asked widths fall both below the content (20 for Cód. Empresa) and above it (200 for Nº).
    // The last spec also passes a text of 20 zeros, checked below against a 20-digit value.
    const QVector<ColumnSpec> specs{
        {QStringLiteral("C"), QStringLiteral("CNPJ"), 110, Qt::AlignLeft | Qt::AlignVCenter, Formato::Cnpj},
        {QStringLiteral("V"), QStringLiteral("Principal"), 60, Qt::AlignRight | Qt::AlignVCenter, Formato::Moeda},
        {QStringLiteral("Q"), QStringLiteral("Registros"), 30, Qt::AlignRight | Qt::AlignVCenter, Formato::Inteiro},
        {QStringLiteral("D"), QStringLiteral("Data"), 40, Qt::AlignLeft | Qt::AlignVCenter, Formato::Data},
        {QStringLiteral("T"), QStringLiteral("Cód. Empresa"), 20},
        {QStringLiteral("N"), QStringLiteral("Nº"), 200},
        {QStringLiteral("G"), QStringLiteral("Nº guia"), 50, Qt::AlignLeft | Qt::AlignVCenter,
         Formato::Texto, QString(20, u'0')},
    };
    // The widest expected text per column, in column order; empty where only the title is checked.
    const QStringList valores{QStringLiteral("86.756.508/8901-23"), QStringLiteral("999.999.999,99"),
                              QStringLiteral("2000000"), QStringLiteral("13/03/2024"), QString(), QString(),
                              QStringLiteral("00000000000000012375")};

    // Every width must hold at both 9 and 14 points.
    for (int pontos : {9, 14}) {
        DataSetModel m;
        m.setColumns(specs);
        DataGrid g;
        QFont fonte = g.font();
        fonte.setPointSize(pontos);
        g.setFont(fonte);
        // The header gets the font too, since title widths are measured with the header's own
        // metrics.
        g.horizontalHeader()->setFont(fonte);
        g.setModel(&m);
        const QFontMetrics fm(g.font());
        const QFontMetrics fmTitulo(g.horizontalHeader()->font());
        for (int c = 0; c < specs.size(); ++c) {
            const QString caso = QStringLiteral("%1 pt, %2").arg(pontos).arg(specs[c].title);
            const int largura = g.columnWidth(c);
            QVERIFY2(largura >= specs[c].width, qPrintable(caso));
            QVERIFY2(largura >= fmTitulo.horizontalAdvance(specs[c].title) + 8, qPrintable(caso));
            if (!valores[c].isEmpty())
                QVERIFY2(largura >= fm.horizontalAdvance(valores[c]) + 6, qPrintable(caso));
        }
        // Nothing wider is needed there: the width asked for stands.
        QCOMPARE(g.columnWidth(5), 200);
    }
}

void TstGrids::gridMarcaTitulo()
{
    Grade grade;
    QVERIFY(grade.mostrar());
    DataGrid &g = grade.g;

    QHeaderView *h = g.horizontalHeader();
    // A marked title is expected to be painted with the palette's Dark colour.
    const QRgb escuro = h->palette().color(QPalette::Dark).rgb();
    auto fundo = [&](int coluna) {
        // Right end of the section, clear of the title text.
        return pixel(h, QPoint(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) - 4, 3));
    };
    // Checked unmarked first, so the later equality shows marcarTitulo changed the painting.
    QVERIFY(fundo(1) != escuro);

    g.marcarTitulo(1);
    QCOMPARE(g.tituloMarcado(), 1);
    QCOMPARE(fundo(1), escuro);
    QVERIFY(fundo(0) != escuro);
    QVERIFY(fundo(2) != escuro);
    // White text on the dark title.
    const QImage img = h->grab().toImage();
    bool branco = false;
    // Scans every pixel between the start of section 1 and the start of section 2 for pure white.
    for (int x = h->sectionViewportPosition(1); x < h->sectionViewportPosition(2); ++x)
        for (int y = 0; y < h->height(); ++y)
            branco |= img.pixel(x, y) == qRgb(255, 255, 255);
    QVERIFY(branco);

    // Marking title 2 removes the mark from title 1.
    g.marcarTitulo(2);
    QVERIFY(fundo(1) != escuro);
    QCOMPARE(fundo(2), escuro);
    g.limparMarcaTitulo();
    QVERIFY(fundo(2) != escuro);
}

void TstGrids::gridLinhaAlternada()
{
    DataSetModel m;
    m.setColumns(colunas());
    m.setRows(remessas(4));
    DataGrid g;
    const QRgb verde = qRgb(230, 255, 221);
    g.setCorLinhaAlternada(QColor(verde));
    g.setModel(&m);
    g.resize(400, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));

    QWidget *vp = g.viewport();
    auto fundo = [&](int linha) {
        // Samples 5 pixels into column 2 and 2 pixels below the row top, inside the cell
        // background.
        return pixel(vp, QPoint(g.columnViewportPosition(2) + 5, g.rowViewportPosition(linha) + 2));
    };
    // The first row is current and selected: it keeps the selection colours.
    QVERIFY(fundo(0) != verde);
    QCOMPARE(fundo(1), verde);
    // Row 2 is plain Base: only rows 1 and 3 get the alternate colour.
    QCOMPARE(fundo(2), vp->palette().color(QPalette::Base).rgb());
    QCOMPARE(fundo(3), verde);

    // Row 3 takes the selection colours, and row 0 falls back to plain Base rather than green.
    g.selecionarLinha(3);
    QVERIFY(fundo(3) != verde);
    QCOMPARE(fundo(1), verde);
    QCOMPARE(fundo(0), vp->palette().color(QPalette::Base).rgb());
}

void TstGrids::gridLinhaAtualSegueAsLinhas()
{
    DataSetModel m;
    m.setColumns(colunas());
    DataGrid g;
    QSignalSpy mudou(&g, &DataGrid::linhaMudou);
    g.setModel(&m);
    // With no rows there is no current row and no signal yet.
    QCOMPARE(g.linhaAtual(), -1);
    QCOMPARE(mudou.size(), 0);

    m.setRows(remessas());
    QCOMPARE(g.linhaAtual(), 0);
    g.selecionarLinha(2);
    // Row 7 is out of range: it is ignored, the current row stays 2 and no signal is emitted.
    g.selecionarLinha(7);
    QCOMPARE(g.linhaAtual(), 2);

    // Reopened with the same rows: the first row is current again and the detail is
    // told so even though the row number may not change.
    m.setRows(remessas());
    m.setRows(remessas());
    // A RowSet with the same columns but no rows leaves nothing current.
    m.setRows(RowSet(remessas().columns()));
    QCOMPARE(g.linhaAtual(), -1);

    QList<int> linhas;
    for (const auto &args : mudou)
        linhas << args.first().toInt();
    // Traced: first rows 0, selection 2, the ignored 7 nothing, the two reloads 0 and 0, the empty
    // rows -1.
    QCOMPARE(linhas, (QList<int>{0, 2, 0, 0, -1}));
}

void TstGrids::gridTextoVazio()
{
    DataSetModel m;
    m.setColumns(colunas());
    DataGrid g;
    g.setModel(&m);
    g.resize(400, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));

    const QImage semTexto = g.viewport()->grab().toImage();
    // The text shows only while the model is empty; the grabs differ once it is painted.
    g.setTextoVazio(QStringLiteral("<Nenhum registro>"));
    const QImage comTexto = g.viewport()->grab().toImage();
    QVERIFY(semTexto != comTexto);

    // With rows the text goes away.
    m.setRows(remessas(1));
    const QImage linhasComTexto = g.viewport()->grab().toImage();
    g.setTextoVazio(QString());
    // With rows present, clearing the text changes nothing on screen, so the text was not drawn.
    QCOMPARE(g.viewport()->grab().toImage(), linhasComTexto);
}

void TstGrids::gridEnterEDuploClique()
{
    Grade grade;
    QVERIFY(grade.mostrar());
    DataGrid &g = grade.g;

    QSignalSpy enter(&g, &DataGrid::enterPressionado);
    QSignalSpy duplo(&g, &DataGrid::duploClique);
    g.selecionarLinha(1);
    // Return reports the current row, 1.
    QTest::keyClick(&g, Qt::Key_Return);
    QCOMPARE(enter.size(), 1);
    QCOMPARE(enter.first().first().toInt(), 1);

    const QPoint celula(g.columnViewportPosition(1) + 5, g.rowViewportPosition(2) + 3);
    // The click makes row 2 current; the double click then reports row 2 exactly once.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, celula);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, celula);
    QCOMPARE(duplo.size(), 1);
    QCOMPARE(duplo.first().first().toInt(), 2);
}

void TstGrids::fileViewArquivoGrande()
{
    QStringList linhas;
    // 400000 lines of 150 characters each: an 8-digit zero-padded number followed by 142 x.
    const int total = 400000;
    linhas.reserve(total);
    for (int i = 0; i < total; ++i)
        linhas << QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')) + QString(142, u'x');
    linhas[1234] += QStringLiteral("FIM DA LINHA MAIS LONGA");

    FileView v;
    v.resize(500, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setLines(linhas);
    QCOMPARE(v.lineCount(), total);
    QCOMPARE(v.lines().at(399999).left(8), QStringLiteral("00399999"));
    QCOMPARE(v.firstVisibleLine(), 0);

    // The last page reaches the last line exactly.
    const int vistas = v.visibleLineCount();
    QVERIFY(vistas > 1);
    // The vertical range counts lines: its maximum is the first line shown on the last page.
    QCOMPARE(v.verticalScrollBar()->maximum(), total - vistas);
    QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End puts the last line at the bottom of the page.
    QCOMPARE(v.firstVisibleLine() + vistas - 1, total - 1);
    QTest::keyClick(&v, Qt::Key_PageUp);
    // Page Up goes back exactly one page of vistas lines.
    QCOMPARE(v.firstVisibleLine(), total - 2 * vistas);

    // Wide enough for the longest line, not the first one.
    const int largura = v.fontMetrics().horizontalAdvance(linhas[1234]);
    // The horizontal range plus the visible width must cover the longest line.
    QVERIFY(v.horizontalScrollBar()->maximum() + v.viewport()->width() >= largura);

    v.scrollToLine(5);
    QVERIFY(!v.viewport()->grab().isNull());

    v.clear();
    QCOMPARE(v.lineCount(), 0);
    // clear resets both scroll ranges to zero as well.
    QCOMPARE(v.verticalScrollBar()->maximum(), 0);
    QCOMPARE(v.horizontalScrollBar()->maximum(), 0);
}

void TstGrids::painelDeStatus()
{
    StatusBarPanels sb;
    // adicionarPainel returns indexes from 0 in the order panels are added.
    QCOMPARE(sb.adicionarPainel(103), 0);
    QCOMPARE(sb.adicionarPainel(115), 1);
    QCOMPARE(sb.adicionarPainel(50), 2);
    sb.resize(400, 24);
    sb.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sb));

    sb.setTexto(0, QStringLiteral(" Data: 01/02/2024"));
    // Text for a panel that does not exist is dropped, and reading it back gives an empty string.
    sb.setTexto(7, QStringLiteral("ignorado"));
    QCOMPARE(sb.texto(0), QStringLiteral(" Data: 01/02/2024"));
    QCOMPARE(sb.texto(7), QString());
    // Without a sample text the width asked for is used exactly.
    QCOMPARE(sb.painel(1)->width(), 115);
    // A panel given its widest text fits it in the font in use; the width is the minimum.
    const QString amostra = QStringLiteral(" 9999999 registro(s)");
    const int largo = sb.adicionarPainel(40, Qt::AlignLeft | Qt::AlignVCenter, amostra);
    QVERIFY(sb.painel(largo)->contentsRect().width() >= sb.painel(largo)->fontMetrics().horizontalAdvance(amostra));
    // A sample narrower than the 300 asked leaves the width at 300.
    QCOMPARE(sb.painel(sb.adicionarPainel(300, Qt::AlignLeft, QStringLiteral("x")))->width(), 300);

    auto *barra = new StatusProgress;
    sb.setWidgetDoPainel(2, barra);
    QCOMPARE(barra->parentWidget(), sb.painel(2));
    // The bar must fill panel 2's contents rect; the check retries until the geometry settles
    // after events run.
    QTRY_COMPARE(barra->geometry(), sb.painel(2)->contentsRect());

    barra->iniciar(10);
    QCOMPARE(barra->maximum(), 10);
    QCOMPARE(barra->value(), 0);
    barra->avancar(4);
    QCOMPARE(barra->value(), 4);
    // avancar adds to the value and stops at the maximum: 4 + 25 gives 10.
    barra->avancar(25);
    QCOMPARE(barra->value(), 10);
    barra->zerar();
    QCOMPARE(barra->value(), 0);
    // terminar sets the value to the maximum.
    barra->terminar();
    QCOMPARE(barra->value(), 10);
}

TESTE_MAIN(TstGrids)
#include "tst_Grids.moc"
