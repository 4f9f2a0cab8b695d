/*
 * Tests the remittance browsing window TfrmRemessasMovto and its accounting-date dialog
 * TfrmAlterarDtContabil on a database filled by povoar. Filters build a WHERE clause that is
 * checked against kSelect and kOrdem. The remittance grid drives the movement grid, header clicks
 * change the ORDER BY, and delete and change-date go through confirmation boxes. Mensagens runs in
 * test mode: initTestCase turns it on once, init clears its record before each case, and
 * programarRespostas queues the answers for the next boxes. Modal dialogs are driven through
 * noDialogo, which queues work to act on the dialog once its modal loop is running.
 */
#include "RegistroTestes.h"
#include "collections/UAterarDtContabil.h"
#include "collections/URemessasMovto.h"
#include "widgets/Mensagens.h"
#include "db/DataSetModel.h"
#include "widgets/CurrencyEdit.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/DigitsEdit.h"
#include "widgets/StatusBarPanels.h"

#include "JanelaTeste.h"
#include "RemessasTeste.h"
#include "TestDb.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

using Botao = QMessageBox::StandardButton;
using Icone = Mensagens::Icone;

using JanelaTeste::achar;
using JanelaTeste::conferirCaixa;
using RemessasTeste::povoar;

namespace {

// The exact statement start the window must build. Filters insert WHERE/AND lines between this and
// kOrdem, so cases compare the whole text.
const QString kSelect = QStringLiteral(
    "SELECT sr_sequencia, sr_nroremessa, sr_dtgeracao, sr_bancoarrec, sr_qtregistros, sr_vrtotal, "
    "sr_vrprincipal, sr_vrmulta, sr_vrjuros, sr_dtcontabil\nFROM simples_remessa\n");
// The default order. A title click replaces it, and a new search puts it back.
const QString kOrdem = QStringLiteral("ORDER BY sr_sequencia, sr_dtcontabil");

// A column of a grid as shown, top to bottom.
QStringList coluna(DataGrid *g, int c)
{
    QStringList textos;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        textos << g->model()->index(r, c).data().toString();
    return textos;
}

// The keys in column 0 joined by commas. An empty grid gives "".
QString chaves(DataGrid *g)
{
    return coluna(g, 0).join(u',');
}

// Switches to the grid's tab first, so that its header is visible and laid out before the click.
// The click lands 5 pixels inside the section's left edge.
void clicarTitulo(TfrmRemessasMovto &w, DataGrid *g, int c)
{
    achar<QTabWidget>(w, "PageControl1")->setCurrentWidget(g);
    QHeaderView *h = g->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
}

// Acts on the accounting-date dialog once it is up; closes it if the action left it open.
void noDialogo(std::function<void(TfrmAlterarDtContabil &)> acao)
{
    QTimer::singleShot(0, [acao] {
        auto *d = qobject_cast<TfrmAlterarDtContabil *>(QApplication::activeModalWidget());
        if (!d)
            return;
        acao(*d);
        if (d->isVisible())
            d->reject();
    });
}


} // namespace

// Each case fills a new TestDb with povoar where it needs data.
class tst_RemessasMovto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void estadoInicial();
    void filtros_data();
    void filtros();
    void nenhumRegistro();
    void dataInvalidaNaConsulta_data();
    void dataInvalidaNaConsulta();
    void dataInvalidaAoSairDoCampo();
    void movimentoSegueARemessa();
    void ordenarPorTitulo();
    void limparCampos();
    void excluir_data();
    void excluir();
    void excluirRecusado();
    void excluirFalha();
    void dialogoConfirmar_data();
    void dialogoConfirmar();
    void dialogoFalha();
    void alterarDataReposiciona_data();
    void alterarDataReposiciona();

private:
    void mostrar(TfrmRemessasMovto &w);
};

// Switched on once, so message boxes are recorded and answered from the queue instead of waiting
// for a user.
void tst_RemessasMovto::initTestCase()
{
    Mensagens::ativarModoTeste();
}

void tst_RemessasMovto::init()
{
    // Every case counts boxes from zero.
    Mensagens::limparRegistro();
}

// QVERIFY returns only from this helper, so the calling case carries on after a failure here,
// which is still recorded.
void tst_RemessasMovto::mostrar(TfrmRemessasMovto &w)
{
    QVERIFY(JanelaTeste::mostrarEEsperar(w));
}

void tst_RemessasMovto::estadoInicial()
{
    TestDb db;
    povoar(db);
    TfrmRemessasMovto w;
    mostrar(w);

    // Nothing is queried until the first search.
    QVERIFY(w.sqlRemessas().isEmpty());
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->model()->rowCount(), 0);
    QVERIFY(!achar<QAction>(w, "Excluir1")->isEnabled());
    QVERIFY(!achar<QAction>(w, "Alterardatacontbil1")->isEnabled());
    // The remittance grid's own menu keeps the spreadsheet of every read-only grid.
    QStringList entradasDoMenu;
    for (QAction *a : achar<QMenu>(w, "PopupMenu1")->actions())
        entradasDoMenu << a->objectName();
    QVERIFY2(entradasDoMenu.contains("AcaoExportarPlanilha"), qPrintable(entradasDoMenu.join(',')));
    QCOMPARE(w.windowTitle(), QStringLiteral("Remessas do Movimento"));
    // An empty date field still shows its mask.
    QCOMPARE(achar<DateEdit>(w, "DtEdtDataRemessa")->text(), QStringLiteral("  /  /    "));
    QCOMPARE(achar<StatusBarPanels>(w, "StatusBar1")->painelCount(), 2);
    QVERIFY(achar<StatusBarPanels>(w, "StatusBar1")->painel(0)->width() >= 120);

    // Printing is not settled: the button and both of its entries are inert.
    QVERIFY(!achar<QToolButton>(w, "BtnImprimir")->isEnabled());
    QVERIFY(achar<QToolButton>(w, "BtnImprimir")->menu());
    const QList<QAction *> entradas = achar<QToolButton>(w, "BtnImprimir")->menu()->actions();
    QCOMPARE(entradas.size(), 2);
    for (QAction *a : entradas)
        QVERIFY(!a->isEnabled());

    // Esc closes the window.
    QTest::keyClick(achar<DigitsEdit>(w, "LblEdtRemessa"), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

// Each row sets some filter fields and gives the expected WHERE lines and the keys found. A total
// of 0,00 adds no condition.
void tst_RemessasMovto::filtros_data()
{
    QTest::addColumn<QString>("remessa");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("registros");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("condicoes");
    QTest::addColumn<QString>("encontradas");

    // Each field reaches its condition; the combinations are tested with the statement
    // itself (tst_ConsultaRemessas).
    QTest::newRow("nenhum filtro") << "" << "" << "" << "" << "" << "" << "1,2,3";
    QTest::newRow("valor zero nao filtra") << "" << "" << "" << "" << "0,00" << "" << "1,2,3";
    QTest::newRow("so o valor") << "" << "" << "" << "" << "80,50"
                                << "WHERE sr_vrtotal = :p_vrtotal\n" << "2";
    // All five filters are joined with AND in a fixed order: remittance, accounting date, bank,
    // record count, total.
    QTest::newRow("os cinco") << "1" << "04/03/2024" << "001" << "2" << "150,00"
                              << "WHERE sr_sequencia = :p_sequencia\nAND sr_dtcontabil = :p_data\n"
                                 "AND sr_bancoarrec = :p_banco\nAND sr_qtregistros = :p_registros\n"
                                 "AND sr_vrtotal = :p_vrtotal\n"
                              << "1";
}

void tst_RemessasMovto::filtros()
{
    QFETCH(QString, remessa);
    QFETCH(QString, data);
    QFETCH(QString, banco);
    QFETCH(QString, registros);
    QFETCH(QString, total);
    QFETCH(QString, condicoes);
    QFETCH(QString, encontradas);

    TestDb db;
    povoar(db);
    TfrmRemessasMovto w;
    mostrar(w);
    achar<DigitsEdit>(w, "LblEdtRemessa")->setText(remessa);
    achar<DateEdit>(w, "DtEdtDataRemessa")->setText(data);
    achar<DigitsEdit>(w, "LblEdtBanco")->setText(banco);
    achar<DigitsEdit>(w, "LblEdtQtdRegistros")->setText(registros);
    achar<CurrencyEdit>(w, "CurrEdtVrTotal")->setValue(CurrencyEdit::lerTexto(total));
    achar<QPushButton>(w, "BtnConsultar")->click();

    QCOMPARE(w.sqlRemessas(), kSelect + condicoes + kOrdem);
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridRemessa")), encontradas);
    QVERIFY(Mensagens::registro().isEmpty());
    // The first panel shows the count with a leading space, for example " 1 remessa(s)".
    QCOMPARE(achar<StatusBarPanels>(w, "StatusBar1")->texto(0),
             QStringLiteral(" %1 remessa(s)").arg(encontradas.split(u',').size()));
    QVERIFY(achar<StatusBarPanels>(w, "StatusBar1")->texto(1).isEmpty());
    QVERIFY(achar<QAction>(w, "Excluir1")->isEnabled());
    QVERIFY(achar<QAction>(w, "Alterardatacontbil1")->isEnabled());
    // After a successful search the focus moves to the remittance grid.
    QCOMPARE(w.focusWidget(), achar<DataGrid>(w, "DBGridRemessa"));
}

// A search that finds nothing shows one "Aviso" box with an error icon, empties both grids and the
// status, disables the actions and sends focus back to the first field.
void tst_RemessasMovto::nenhumRegistro()
{
    TestDb db;
    povoar(db);
    TfrmRemessasMovto w;
    mostrar(w);
    achar<QPushButton>(w, "BtnConsultar")->click();
    // Row 0, remittance 1, is current after the search, so its two payments are listed.
    QCOMPARE(achar<DataGrid>(w, "DBGridMovimento")->model()->rowCount(), 2);

    // The bank is compared as typed: "1" is not "001".
    achar<DigitsEdit>(w, "LblEdtBanco")->setText(QStringLiteral("1"));
    achar<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    achar<QPushButton>(w, "BtnConsultar")->click();

    QCOMPARE(Mensagens::registro().size(), 1);
    QVERIFY(conferirCaixa(Mensagens::ultima(), QStringLiteral("Aviso"),
                   QStringLiteral("Nenhum registro encontrado."), Icone::Erro));
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->model()->rowCount(), 0);
    QCOMPARE(achar<DataGrid>(w, "DBGridMovimento")->model()->rowCount(), 0);
    QVERIFY(w.sqlMovimento().isEmpty());
    QVERIFY(achar<StatusBarPanels>(w, "StatusBar1")->texto(0).isEmpty());
    QVERIFY(!achar<QAction>(w, "Excluir1")->isEnabled());
    QVERIFY(!achar<QAction>(w, "Alterardatacontbil1")->isEnabled());
    QCOMPARE(w.focusWidget(), achar<DigitsEdit>(w, "LblEdtRemessa"));

    // A title click on the empty list does nothing.
    clicarTitulo(w, achar<DataGrid>(w, "DBGridRemessa"), 9);
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->tituloMarcado(), -1);
    QVERIFY(!w.sqlRemessas().contains(QStringLiteral("SR_VRTOTAL")));
}

// Invalid dates: 31 February, month 13 and a two-digit year. The last row reaches the check
// through a title click, which reruns the search.
void tst_RemessasMovto::dataInvalidaNaConsulta_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("porTitulo");

    QTest::newRow("31 de fevereiro") << "31/02/2024" << false;
    QTest::newRow("mes 13") << "12/13/2024" << false;
    QTest::newRow("incompleta") << "12/03/20  " << false;
    QTest::newRow("clique no titulo") << "30/02/2024" << true;
}

void tst_RemessasMovto::dataInvalidaNaConsulta()
{
    QFETCH(QString, data);
    QFETCH(bool, porTitulo);

    TestDb db;
    povoar(db);
    TfrmRemessasMovto w;
    mostrar(w);
    achar<QPushButton>(w, "BtnConsultar")->click();
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->model()->rowCount(), 3);

    achar<DateEdit>(w, "DtEdtDataRemessa")->setText(data);
    // The field keeps what was typed, so the check runs on the search, not on input.
    QCOMPARE(achar<DateEdit>(w, "DtEdtDataRemessa")->text(), data);
    if (porTitulo)
        clicarTitulo(w, achar<DataGrid>(w, "DBGridRemessa"), 2);
    else
        achar<QPushButton>(w, "BtnConsultar")->click();

    QCOMPARE(Mensagens::registro().size(), 1);
    QVERIFY(conferirCaixa(Mensagens::ultima(), QStringLiteral("Atenção"), QStringLiteral("Data inválida."), Icone::Erro));
    QCOMPARE(w.focusWidget(), achar<DateEdit>(w, "DtEdtDataRemessa"));
    // The search stops with the list closed; the menu entries are left as they were.
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->model()->rowCount(), 0);
    QCOMPARE(achar<DataGrid>(w, "DBGridMovimento")->model()->rowCount(), 0);
    // A failed search leaves Excluir1 enabled. Triggering it with no current remittance shows no
    // box and deletes nothing.
    QVERIFY(achar<QAction>(w, "Excluir1")->isEnabled());
    // With no current remittance, the entries have nothing to act on.
    achar<QAction>(w, "Excluir1")->trigger();
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_remessa")), 3);
}

// No povoar here, because leaving the field runs no query.
void tst_RemessasMovto::dataInvalidaAoSairDoCampo()
{
    TestDb db;
    TfrmRemessasMovto w;
    mostrar(w);

    // Empty and valid dates pass silently.
    for (const QString &texto : {QString(), QStringLiteral("04/03/2024")}) {
        achar<DateEdit>(w, "DtEdtDataRemessa")->setFocus();
        achar<DateEdit>(w, "DtEdtDataRemessa")->setText(texto);
        QTest::keyClick(achar<DateEdit>(w, "DtEdtDataRemessa"), Qt::Key_Tab);
        // QTRY because the focus moves only after the key event is processed. processEvents then
        // lets any deferred check run before the test asserts that no box appeared.
        QTRY_COMPARE(w.focusWidget(), achar<DigitsEdit>(w, "LblEdtBanco"));
        QCoreApplication::processEvents();
        QVERIFY(Mensagens::registro().isEmpty());
    }

    achar<DateEdit>(w, "DtEdtDataRemessa")->setFocus();
    achar<DateEdit>(w, "DtEdtDataRemessa")->setText(QStringLiteral("31/04/2024"));
    // Enter moves on like Tab, and leaving the field checks it.
    QTest::keyClick(achar<DateEdit>(w, "DtEdtDataRemessa"), Qt::Key_Return);
    // 31 April is invalid; one "Atenção" box appears and the focus goes back to the date field.
    QTRY_COMPARE(Mensagens::registro().size(), 1);
    QVERIFY(conferirCaixa(Mensagens::ultima(), QStringLiteral("Atenção"), QStringLiteral("Data inválida."), Icone::Erro));
    QTRY_COMPARE(w.focusWidget(), achar<DateEdit>(w, "DtEdtDataRemessa"));
    // Getting the focus back must not raise a second box.
    QCoreApplication::processEvents();
    QCOMPARE(Mensagens::registro().size(), 1);
}

// Row 0 (remittance 1) lists payments 1 and 2, row 2 (remittance 3) lists 4, 5 and 6, and row 1
// (remittance 2) lists 3.
void tst_RemessasMovto::movimentoSegueARemessa()
{
    TestDb db;
    povoar(db);
    TfrmRemessasMovto w;
    mostrar(w);
    achar<QPushButton>(w, "BtnConsultar")->click();

    QVERIFY(w.sqlMovimento().endsWith(QStringLiteral("\nORDER BY sm_sequencia")));
    DataGrid *mov = achar<DataGrid>(w, "DBGridMovimento");
    QCOMPARE(chaves(mov), QStringLiteral("1,2"));
    // CNPJ punctuated, month in two digits, money as #,##0.00.
    QCOMPARE(coluna(mov, 1), (QStringList{"44.555.666/0001-72", "11.222.333/0001-81"}));
    QCOMPARE(coluna(mov, 4), (QStringList{"01", "01"}));
    QCOMPARE(coluna(mov, 9), (QStringList{"100,00", "50,00"}));
    // Column 3 of the remittance grid is the accounting date.
    QCOMPARE(coluna(achar<DataGrid>(w, "DBGridRemessa"), 3), (QStringList{"04/03/2024", "04/03/2024", "06/03/2024"}));

    achar<DataGrid>(w, "DBGridRemessa")->selecionarLinha(2);
    QCOMPARE(chaves(mov), QStringLiteral("4,5,6"));
    QCOMPARE(coluna(mov, 4), (QStringList{"02", "02", "12"}));
    achar<DataGrid>(w, "DBGridRemessa")->selecionarLinha(1);
    QCOMPARE(chaves(mov), QStringLiteral("3"));
    QVERIFY(Mensagens::registro().isEmpty());
}

void tst_RemessasMovto::ordenarPorTitulo()
{
    TestDb db;
    povoar(db);
    TfrmRemessasMovto w;
    mostrar(w);
    achar<QPushButton>(w, "BtnConsultar")->click();

    // Sorting by total puts 80,50, 150,00 and 300,00 in order, giving remittances 2, 1, 3.
    clicarTitulo(w, achar<DataGrid>(w, "DBGridRemessa"), 9);   // "Valor Total"
    QVERIFY(w.sqlRemessas().endsWith(QStringLiteral("\nORDER BY SR_VRTOTAL")));
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridRemessa")), QStringLiteral("2,1,3"));
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->tituloMarcado(), 9);
    QCOMPARE(achar<StatusBarPanels>(w, "StatusBar1")->texto(0), QStringLiteral(" 3 remessa(s)"));
    // The movement follows the new first row.
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridMovimento")), QStringLiteral("3"));

    // The sort keeps the filters as they stand now.
    achar<DigitsEdit>(w, "LblEdtBanco")->setText(QStringLiteral("001"));
    clicarTitulo(w, achar<DataGrid>(w, "DBGridRemessa"), 2);   // "Data"
    QCOMPARE(w.sqlRemessas(),
             kSelect + QStringLiteral("WHERE sr_bancoarrec = :p_banco\nORDER BY SR_DTGERACAO"));
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridRemessa")), QStringLiteral("1,3"));
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->tituloMarcado(), 2);
    QCOMPARE(achar<StatusBarPanels>(w, "StatusBar1")->texto(0), QStringLiteral(" 2 remessa(s)"));

    // Movement: sorted by CNPJ, and the order stays while the selection moves.
    achar<DataGrid>(w, "DBGridRemessa")->selecionarLinha(1);
    // The movement sort by CNPJ gives 4, 6, 5 and stays in force when row 0 becomes current,
    // giving 2, 1.
    clicarTitulo(w, achar<DataGrid>(w, "DBGridMovimento"), 1);
    QVERIFY(w.sqlMovimento().endsWith(QStringLiteral("\nORDER BY SC_CNPJ")));
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridMovimento")), QStringLiteral("4,6,5"));
    QCOMPARE(achar<DataGrid>(w, "DBGridMovimento")->tituloMarcado(), 1);
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->tituloMarcado(), 2);
    achar<DataGrid>(w, "DBGridRemessa")->selecionarLinha(0);
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridMovimento")), QStringLiteral("2,1"));

    // A new search puts the titles and the order back.
    achar<QPushButton>(w, "BtnConsultar")->click();
    QVERIFY(w.sqlRemessas().endsWith(kOrdem));
    QVERIFY(w.sqlMovimento().endsWith(QStringLiteral("\nORDER BY sm_sequencia")));
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->tituloMarcado(), -1);
    QCOMPARE(achar<DataGrid>(w, "DBGridMovimento")->tituloMarcado(), -1);
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridMovimento")), QStringLiteral("1,2"));
    QVERIFY(Mensagens::registro().isEmpty());
}

// F5 in a filter field clears every filter, both grids, the status text and both sort marks, then
// focuses the first field.
void tst_RemessasMovto::limparCampos()
{
    TestDb db;
    povoar(db);
    TfrmRemessasMovto w;
    mostrar(w);
    achar<DigitsEdit>(w, "LblEdtRemessa")->setText(QStringLiteral("1"));
    achar<DateEdit>(w, "DtEdtDataRemessa")->setText(QStringLiteral("04/03/2024"));
    achar<DigitsEdit>(w, "LblEdtBanco")->setText(QStringLiteral("001"));
    achar<DigitsEdit>(w, "LblEdtQtdRegistros")->setText(QStringLiteral("2"));
    achar<CurrencyEdit>(w, "CurrEdtVrTotal")->setValue(Currency::fromCents(15000));
    achar<QPushButton>(w, "BtnConsultar")->click();
    // Marking a sort column on each grid lets the reset be seen.
    clicarTitulo(w, achar<DataGrid>(w, "DBGridRemessa"), 0);
    clicarTitulo(w, achar<DataGrid>(w, "DBGridMovimento"), 0);
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->model()->rowCount(), 1);

    achar<DigitsEdit>(w, "LblEdtBanco")->setFocus();
    QTest::keyClick(achar<DigitsEdit>(w, "LblEdtBanco"), Qt::Key_F5);

    QVERIFY(achar<DigitsEdit>(w, "LblEdtRemessa")->text().isEmpty());
    QCOMPARE(achar<DateEdit>(w, "DtEdtDataRemessa")->text(), QStringLiteral("  /  /    "));
    QVERIFY(achar<DigitsEdit>(w, "LblEdtBanco")->text().isEmpty());
    QVERIFY(achar<DigitsEdit>(w, "LblEdtQtdRegistros")->text().isEmpty());
    QVERIFY(achar<CurrencyEdit>(w, "CurrEdtVrTotal")->value().isZero());
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->model()->rowCount(), 0);
    QCOMPARE(achar<DataGrid>(w, "DBGridMovimento")->model()->rowCount(), 0);
    QVERIFY(achar<StatusBarPanels>(w, "StatusBar1")->texto(0).isEmpty());
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->tituloMarcado(), -1);
    QCOMPARE(achar<DataGrid>(w, "DBGridMovimento")->tituloMarcado(), -1);
    QCOMPARE(w.focusWidget(), achar<DigitsEdit>(w, "LblEdtRemessa"));
    // The menu entries keep their state.
    QVERIFY(achar<QAction>(w, "Excluir1")->isEnabled());
    QVERIFY(achar<QAction>(w, "Alterardatacontbil1")->isEnabled());

    // The toolbar button does the same; an empty search then lists everything again.
    achar<DigitsEdit>(w, "LblEdtBanco")->setText(QStringLiteral("104"));
    achar<QToolButton>(w, "BtnLimparCampos")->click();
    QVERIFY(achar<DigitsEdit>(w, "LblEdtBanco")->text().isEmpty());
    achar<QPushButton>(w, "BtnConsultar")->click();
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridRemessa")), QStringLiteral("1,2,3"));
    QVERIFY(Mensagens::registro().isEmpty());
}

// cascata false recreates the foreign key without cascade, so the payments must go with the
// remittance even without the database's help.
void tst_RemessasMovto::excluir_data()
{
    QTest::addColumn<bool>("cascata");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("remessa");
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("pergunta");
    QTest::addColumn<QString>("restantes");
    QTest::addColumn<QString>("movimentoAtual");

    // Deleting remittance 1 leaves 2 and 3; remittance 2 becomes current, with payment 3.
    QTest::newRow("primeira da lista") << true << "" << "" << 0
        << "Deseja realmente excluir a remessa nº 1 de 01/03/2024 e todo o seu movimento?"
        << "2,3" << "3";
    // Bank 001 lists 1 and 3; row 1 is remittance 3. Afterwards remittance 1 remains, with
    // payments 1 and 2.
    QTest::newRow("chave estrangeira sem cascata") << false << "001" << "" << 1
        << "Deseja realmente excluir a remessa nº 3 de 05/03/2024 e todo o seu movimento?"
        << "1" << "1,2";
    // Filtered down to remittance 2 alone, the delete leaves an empty list and a count of 0.
    QTest::newRow("unica da lista filtrada") << true << "" << "2" << 0
        << "Deseja realmente excluir a remessa nº 2 de 02/03/2024 e todo o seu movimento?"
        << "" << "";
}

void tst_RemessasMovto::excluir()
{
    QFETCH(bool, cascata);
    QFETCH(QString, banco);
    QFETCH(QString, remessa);
    QFETCH(int, linha);
    QFETCH(QString, pergunta);
    QFETCH(QString, restantes);
    QFETCH(QString, movimentoAtual);

    TestDb db;
    povoar(db);
    if (!cascata) {
        // An installation whose foreign key does not remove the payments.
        db.exec(QStringLiteral("alter table simples_movimento drop constraint fk_sm_remessa"));
        db.exec(QStringLiteral("alter table simples_movimento add constraint fk_sm_remessa "
                               "foreign key (sm_seqremessa) references simples_remessa (sr_sequencia)"));
    }
    TfrmRemessasMovto w;
    mostrar(w);
    achar<DigitsEdit>(w, "LblEdtBanco")->setText(banco);
    achar<DigitsEdit>(w, "LblEdtRemessa")->setText(remessa);
    achar<QPushButton>(w, "BtnConsultar")->click();
    achar<DataGrid>(w, "DBGridRemessa")->selecionarLinha(linha);
    const int chave = achar<DataGrid>(w, "DBGridRemessa")->model()->index(linha, 0).data().toInt();
    // Payments of other remittances are counted before the delete, to show that none of them are
    // removed.
    const int outros = int(db.scalar(QStringLiteral("select count(*) from simples_movimento where sm_seqremessa <> %1").arg(chave)));

    Mensagens::programarRespostas({Botao::Yes});
    achar<QAction>(w, "Excluir1")->trigger();

    // Two boxes: the Yes/No question first, then the success notice.
    QCOMPARE(Mensagens::registro().size(), 2);
    const Mensagens::Caixa q = Mensagens::registro().first();
    QVERIFY(conferirCaixa(q, QStringLiteral("Confirmação"), pergunta, Icone::Pergunta));
    QCOMPARE(q.botoes, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(conferirCaixa(Mensagens::ultima(), QStringLiteral("Informação"),
                   QStringLiteral("Remessa nº %1 excluída com sucesso!").arg(chave), Icone::Informacao));

    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridRemessa")), restantes);
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridMovimento")), movimentoAtual);
    QCOMPARE(achar<StatusBarPanels>(w, "StatusBar1")->texto(0),
             QStringLiteral(" %1 remessa(s)").arg(restantes.isEmpty() ? 0 : restantes.split(u',').size()));

    // Committed for good: a rollback now brings nothing back.
    db.trans().rollback();
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_remessa where sr_sequencia = %1").arg(chave)), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_movimento where sm_seqremessa = %1").arg(chave)), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_movimento")), outros);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_remessa")), 2);
}

void tst_RemessasMovto::excluirRecusado()
{
    TestDb db;
    povoar(db);
    TfrmRemessasMovto w;
    mostrar(w);
    achar<QPushButton>(w, "BtnConsultar")->click();

    Mensagens::programarRespostas({Botao::No});
    achar<QAction>(w, "Excluir1")->trigger();

    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().titulo, QStringLiteral("Confirmação"));
    // No is the default button.
    QCOMPARE(Mensagens::ultima().padrao, Botao::No);   // Enter keeps the remittance
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridRemessa")), QStringLiteral("1,2,3"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_remessa")), 3);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_movimento")), 6);
}

// The trigger raises an error on every remittance delete. Row 2 is remittance 3, with payments 4,
// 5 and 6.
void tst_RemessasMovto::excluirFalha()
{
    TestDb db;
    povoar(db);
    db.exec(QStringLiteral("create exception e_remessa_presa 'remessa presa'"));
    db.exec(QStringLiteral("create trigger tr_remessa_presa for simples_remessa before delete as "
                           "begin exception e_remessa_presa; end"));
    TfrmRemessasMovto w;
    mostrar(w);
    achar<QPushButton>(w, "BtnConsultar")->click();
    achar<DataGrid>(w, "DBGridRemessa")->selecionarLinha(2);

    Mensagens::programarRespostas({Botao::Yes});
    achar<QAction>(w, "Excluir1")->trigger();

    QCOMPARE(Mensagens::registro().size(), 2);
    QVERIFY(conferirCaixa(Mensagens::ultima(), QStringLiteral("Erro"),
                   QStringLiteral("Não foi possível excluir a remessa."), Icone::Erro));
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridRemessa")), QStringLiteral("1,2,3"));
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridMovimento")), QStringLiteral("4,5,6"));
    // The payments deleted before the failure are back, and a later commit keeps them.
    db.trans().commit();
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_movimento where sm_seqremessa = 3")), 3);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_remessa")), 3);
}

// An empty field asks for a date, and an invalid one gets "Data inválida." Neither reaches the
// confirmation. No keeps 2024-03-04; Yes stores 2024-03-10.
void tst_RemessasMovto::dialogoConfirmar_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("gravada");

    QTest::newRow("vazia") << "" << int(Botao::NoButton) << "Atenção"
                           << "Digite a nova data contábil." << "2024-03-04";
    QTest::newRow("31 de fevereiro") << "31/02/2024" << int(Botao::NoButton) << "Atenção"
                                     << "Data inválida." << "2024-03-04";
    QTest::newRow("incompleta") << "10/03/2" << int(Botao::NoButton) << "Atenção"
                                << "Data inválida." << "2024-03-04";
    QTest::newRow("nao") << "10/03/2024" << int(Botao::No) << "Confirmação"
                         << "Confirma a alteração da data contábil para 10/03/2024?" << "2024-03-04";
    QTest::newRow("sim") << "10/03/2024" << int(Botao::Yes) << "Confirmação"
                         << "Confirma a alteração da data contábil para 10/03/2024?" << "2024-03-10";
}

void tst_RemessasMovto::dialogoConfirmar()
{
    QFETCH(QString, data);
    QFETCH(int, resposta);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);
    QFETCH(QString, gravada);

    TestDb db;
    povoar(db);
    TfrmAlterarDtContabil d(1, QStringLiteral("01/03/2024"), QStringLiteral("04/03/2024"),
                            QStringLiteral("2"), QStringLiteral("R$ 150,00"));
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("Alterar data contábil"));
    // The last constructor argument is shown as given in LblVrTotal.
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("LblVrTotal"))->text(), QStringLiteral("R$ 150,00"));
    QVERIFY(!d.alterou());

    achar<DateEdit>(d, "DtEdtNovaData")->setText(data);
    // No answer is queued for the warning rows, which expect only their box.
    if (resposta != int(Botao::NoButton))
        Mensagens::programarRespostas({Botao(resposta)});
    achar<QPushButton>(d, "BtnConfirmar")->click();

    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().titulo, titulo);
    QCOMPARE(Mensagens::ultima().texto, mensagem);
    const bool mudou = resposta == int(Botao::Yes);
    QCOMPARE(d.alterou(), mudou);
    // Only a confirmed change closes the dialog; otherwise the focus returns to the date field.
    QCOMPARE(d.isVisible(), !mudou);
    if (!mudou)
        QCOMPARE(d.focusWidget(), achar<DateEdit>(d, "DtEdtNovaData"));

    // Committed (retaining): a rollback of the shared transaction keeps it.
    db.trans().rollback();
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_remessa where sr_sequencia = 1 "
                                      "and sr_dtcontabil = '%1'").arg(gravada)), 1);
    // Only the accounting date of that one remittance changes.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from simples_remessa where sr_dtcontabil = '2024-03-04' "
                                      "or sr_dtcontabil = '2024-03-06'")), mudou ? 2 : 3);
}

// Remittance 2 is deleted while the dialog is open. Confirming then shows the question and an
// error box, and the dialog stays open with alterou() false.
void tst_RemessasMovto::dialogoFalha()
{
    TestDb db;
    povoar(db);
    TfrmAlterarDtContabil d(2, QStringLiteral("02/03/2024"), QStringLiteral("04/03/2024"),
                            QStringLiteral("1"), QStringLiteral("R$ 80,50"));
    d.show();
    // The remittance went away while the dialog was open.
    db.exec(QStringLiteral("delete from simples_remessa where sr_sequencia = 2"));
    achar<DateEdit>(d, "DtEdtNovaData")->setText(QStringLiteral("10/03/2024"));
    Mensagens::programarRespostas({Botao::Yes});
    achar<QPushButton>(d, "BtnConfirmar")->click();

    QCOMPARE(Mensagens::registro().size(), 2);
    QVERIFY(conferirCaixa(Mensagens::ultima(), QStringLiteral("Erro na alteração"),
                   QStringLiteral("Não foi possível alterar a data."), Icone::Erro));
    QVERIFY(d.isVisible());
    QVERIFY(!d.alterou());

    // Cancelar closes without a change.
    achar<QPushButton>(d, "BtnCancelar")->click();
    QVERIFY(!d.isVisible());
    QVERIFY(!d.alterou());
}

// Unfiltered, remittance 3 stays current on row 2 with its payments. Filtered by 04/03/2024,
// changing remittance 2 moves it out of the list, so row 0 (remittance 1) becomes current.
void tst_RemessasMovto::alterarDataReposiciona_data()
{
    QTest::addColumn<QString>("filtroData");
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("cabecalho");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<int>("linhaAtual");
    QTest::addColumn<QString>("movimento");

    // Still in the list: the same remittance stays current, with its movement.
    QTest::newRow("sem filtro") << "" << 2 << "3|05/03/2024|06/03/2024|3|R$ 300,00"
                                << "1,2,3" << 2 << "4,5,6";
    // Filtered by the old date: it leaves the list and the first row is current.
    QTest::newRow("filtrada pela data antiga") << "04/03/2024" << 1 << "2|02/03/2024|04/03/2024|1|R$ 80,50"
                                               << "1" << 0 << "1,2";
}

void tst_RemessasMovto::alterarDataReposiciona()
{
    QFETCH(QString, filtroData);
    QFETCH(int, linha);
    QFETCH(QString, cabecalho);
    QFETCH(QString, lista);
    QFETCH(int, linhaAtual);
    QFETCH(QString, movimento);

    TestDb db;
    povoar(db);
    TfrmRemessasMovto w;
    mostrar(w);
    achar<DateEdit>(w, "DtEdtDataRemessa")->setText(filtroData);
    achar<QPushButton>(w, "BtnConsultar")->click();
    achar<DataGrid>(w, "DBGridRemessa")->selecionarLinha(linha);

    QString visto;
    // Captures the dialog's header labels before changing the date, to check what the window
    // passed to it.
    noDialogo([&visto](TfrmAlterarDtContabil &d) {
        QStringList valores;
        for (const char *nome : {"LblRemessa", "LblData", "LblDataContabil", "LblRegistros", "LblVrTotal"})
            valores << d.findChild<QLabel *>(QLatin1String(nome))->text();
        visto = valores.join(u'|');
        achar<DateEdit>(d, "DtEdtNovaData")->setText(QStringLiteral("10/03/2024"));
        Mensagens::programarRespostas({Botao::Yes});
        achar<QPushButton>(d, "BtnConfirmar")->click();
    });
    // The dialog's modal loop starts here, and the action queued above runs inside it.
    achar<QAction>(w, "Alterardatacontbil1")->trigger();

    QCOMPARE(visto, cabecalho);
    // Only the confirmation box is shown; a success adds no other box.
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridRemessa")), lista);
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->linhaAtual(), linhaAtual);
    QCOMPARE(chaves(achar<DataGrid>(w, "DBGridMovimento")), movimento);
    QCOMPARE(achar<StatusBarPanels>(w, "StatusBar1")->texto(0), QStringLiteral(" %1 remessa(s)").arg(lista.split(u',').size()));
    if (filtroData.isEmpty())
        QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->model()->index(linha, 3).data().toString(), QStringLiteral("10/03/2024"));

    // Cancelled, the list is not reloaded.
    Mensagens::limparRegistro();
    noDialogo([](TfrmAlterarDtContabil &d) { QTest::keyClick(achar<DateEdit>(d, "DtEdtNovaData"), Qt::Key_Escape); });
    achar<QAction>(w, "Alterardatacontbil1")->trigger();
    QVERIFY(Mensagens::registro().isEmpty());
    QCOMPARE(achar<DataGrid>(w, "DBGridRemessa")->linhaAtual(), linhaAtual);
}

TESTE_MAIN(tst_RemessasMovto)
#include "tst_RemessasMovto.moc"
