/*
 * Tests the remittance query window as master and detail. Each test builds a fresh database,
 * registers two taxpayers and imports two remittances through ImportadorParcsn. It then drives the
 * window by clicking the search button and selecting grid rows. The chosen remittance decides
 * which plans and guides are listed, and the chosen plan decides which debts are listed. The
 * status bar's four panels report those counts. Mensagens test mode is switched on in init and off
 * in cleanup, so each test can read the boxes the window would have shown.
 */
#include "RegistroTestes.h"
#include "ParcsnTeste.h"
#include "TestDb.h"
#include "widgets/Mensagens.h"
#include "parcsn/core/ImportadorParcsn.h"
#include "parcsn/UConsultaRemessasParcto.h"
#include "db/DataSetModel.h"
#include "db/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/StatusBarPanels.h"

#include <QPushButton>
#include <QTest>

using namespace ParcsnTeste;

namespace {

// Parses the built lines, reads their header with value() and imports in the test database's
// transaction, so the lines passed must begin with a header record.
void importar(TestDb &db, const QList<QByteArray> &linhas)
{
    const LinhasArquivo l(arquivo(linhas));
    ImportadorParcsn::importar(l, ImportadorParcsn::cabecalho(l).value(), db.trans());
}

// The window is built after db because members initialise in declaration order and it needs
// db.trans(). Each widget is then looked up by object name, and a renamed widget leaves its
// pointer null.
struct Janela
{
    TestDb db;
    TfrmConsultaRemessasParcto w{db.trans()};
    DateEdit *ini = w.findChild<DateEdit *>("JvDateEdtIni");
    DateEdit *fim = w.findChild<DateEdit *>("JvDateEdtFim");
    QPushButton *buscar = w.findChild<QPushButton *>("BtnBuscar");
    DataGrid *remessas = w.findChild<DataGrid *>("DBGridRemessas");
    DataGrid *registros = w.findChild<DataGrid *>("DBGridRegistros");
    DataGrid *debitos = w.findChild<DataGrid *>("DBGridDebitos");
    DataGrid *pagamentos = w.findChild<DataGrid *>("DBGridPagamentos");
    StatusBarPanels *status = w.findChild<StatusBarPanels *>("StatusBar1");

    Janela()
    {
        // All data is imported before the window is shown, yet the grids stay empty until the
        // first search.
        registrar(db, {X, Y});
        // Remittance 1 (January): X with a plan of two debts and a guide, Y with a plan
        // without debts. Remittance 2 (no dates): one plan of X and two guides.
        importar(db, {cabecalho(), pedido(X), debito(X), debito(X), guia(X), pedido(Y), "9"});
        // Empty start and end dates: this remittance has no period, so no date range typed in the
        // periodo test can find it.
        importar(db, {cabecalho("", ""), consolidacao(X), guia(X), guia(X, "G2"), "9"});
        w.show();
    }

    QStringList paineis() const
    {
        // Panels 0 to 3 hold the remittance, plan, debt and payment counts, in that order.
        return {status->texto(0), status->texto(1), status->texto(2), status->texto(3)};
    }
    QString celula(DataGrid *g, int linha, int coluna) const
    {
        // Reads the display text of the cell, so values come formatted as the grid shows them,
        // e.g. "100,00".
        return g->model()->index(linha, coluna).data().toString();
    }
};

}

class tst_UConsultaRemessasParcto : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each starts with boxes recorded and none carried over.
    void init() { Mensagens::ativarModoTeste(); }
    void cleanup() { Mensagens::desativarModoTeste(); }
    void mestreDetalhe();
    void periodo_data();
    void periodo();
    void remessaGrande();
};

// After the search the first remittance and its first plan are current: two plans, that plan's two
// debts and one guide.
void tst_UConsultaRemessasParcto::mestreDetalhe()
{
    Janela j;
    QCOMPARE(j.remessas->model()->rowCount(), 0);   // nothing before the search
    QCOMPARE(j.remessas->textoVazio(), QString("<Nenhuma remessa encontrada>"));
    QTest::mouseClick(j.buscar, Qt::LeftButton);
    QCOMPARE(j.paineis(), (QStringList{"2 remessa(s)", "2 registro(s)", "2 débito(s)", "1 pagamento(s)"}));
    QCOMPARE(j.celula(j.registros, 0, 1), QString("11.222.333/0001-81"));
    QCOMPARE(j.celula(j.debitos, 0, 4), QString("100,00"));

    // Payments follow the remittance, not the plan, so only the debt count changes here.
    j.registros->selecionarLinha(1);   // Y's plan has no debts
    QCOMPARE(j.paineis(), (QStringList{"2 remessa(s)", "2 registro(s)", "0 débito(s)", "1 pagamento(s)"}));
    QCOMPARE(j.debitos->model()->rowCount(), 0);

    // The second remittance has one plan, with no debts, and two guides. The second guide row
    // holds "G2".
    j.remessas->selecionarLinha(1);
    QCOMPARE(j.paineis(), (QStringList{"2 remessa(s)", "1 registro(s)", "0 débito(s)", "2 pagamento(s)"}));
    QCOMPARE(j.celula(j.pagamentos, 1, 4), QString("G2"));
    // A successful search raises no box.
    QVERIFY(Mensagens::registro().isEmpty());
}

// The search expects the typed period to match a remittance's own dates. Jan 1 to Feb 29 covers
// January yet finds nothing. A null QDate leaves the field empty and is refused before any query.
void tst_UConsultaRemessasParcto::periodo_data()
{
    QTest::addColumn<QDate>("ini");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<int>("remessas");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("periodo exato") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << 1 << "";
    QTest::newRow("periodo que so se sobrepoe") << QDate(2024, 1, 1) << QDate(2024, 2, 29) << 0
                                                << "Informação: Nenhum registro encontrado.";
    QTest::newRow("sem inicial") << QDate() << QDate(2024, 1, 31) << 0 << "Data inicial vazia: Digite a data inicial.";
    QTest::newRow("sem final") << QDate(2024, 1, 1) << QDate() << 0 << "Data final vazia: Digite a data final.";
}

void tst_UConsultaRemessasParcto::periodo()
{
    QFETCH(QDate, ini);
    QFETCH(QDate, fim);
    QFETCH(int, remessas);
    QFETCH(QString, mensagem);
    Janela j;
    QTest::mouseClick(j.buscar, Qt::LeftButton);   // results of an earlier search are cleared
    // Dates are set only after the first search has filled the grids, so the checks below prove
    // that a refused or empty search clears them.
    j.ini->setDate(ini);
    j.fim->setDate(fim);
    QTest::mouseClick(j.buscar, Qt::LeftButton);
    QCOMPARE(j.remessas->model()->rowCount(), remessas);
    const QVector<Mensagens::Caixa> caixas = Mensagens::registro();
    // Joins the title and text of the last box recorded, or gives an empty string when there is
    // none. The "periodo exato" row therefore expects no box at all.
    QCOMPARE(caixas.isEmpty() ? QString() : caixas.last().titulo + ": " + caixas.last().texto, mensagem);
    if (remessas == 0) {
        // Blank panels and empty detail grids, even though the first click had filled them.
        QCOMPARE(j.paineis(), (QStringList{"", "", "", ""}));
        QCOMPARE(j.registros->model()->rowCount() + j.debitos->model()->rowCount() + j.pagamentos->model()->rowCount(), 0);
    } else {
        // Column 1 of the remittance grid shows the start date as dd/MM/yyyy.
        QCOMPARE(j.celula(j.remessas, 0, 1), QString("01/01/2024"));
    }
}

// A remittance of more plans and guides than a grid reads at once: the counts are the
// whole remittance's, the grids read the rest as they scroll, and a plan read late still
// brings its debts.
void tst_UConsultaRemessasParcto::remessaGrande()
{
    Janela j;
    // Remittance 100 gets plans 1001 to 2100 (1100 of them) and guides 1001 to 1700 (700), all
    // pointing to it.
    j.db.exec("insert into parcsn_remessa (pr_sequencia, pr_dtini, pr_dtfim) values (100, '2024-02-01', '2024-02-29')");
    Query plano(j.db.trans());
    plano.add("insert into parcsn_registros (pr_sequencia, pr_seqremessa, pr_nroparc, pr_cnpj) values (:p1, 100, :p1, :p2)");
    Query guia(j.db.trans());
    guia.add("insert into parcsn_pagamentos (pp_sequencia, pp_seqremessa, pp_nroguia) values (:p1, 100, :p2)");
    for (int i = 1; i <= 1100; ++i) {
        plano.setInteger("p1", 1000 + i);
        plano.setText("p2", QString::fromLatin1(X));
        plano.exec();
        if (i <= 700) {
            guia.setInteger("p1", 1000 + i);
            guia.setText("p2", QString("G%1").arg(i));
            guia.exec();
        }
    }
    // The only debt belongs to plan 2050, the 1050th plan, so it is reached only after the grid
    // reads past its first batch.
    j.db.exec("insert into parcsn_debitos (pd_sequencia, pd_seqregistro, pd_vroriginal) values (9001, 2050, 7)");
    j.db.trans().commit();

    QTest::mouseClick(j.buscar, Qt::LeftButton);
    // Index 2, the third row, is remittance 100. Its first plan, 1001, has no debts, hence "0
    // débito(s)".
    j.remessas->selecionarLinha(2);
    QCOMPARE(j.paineis(), (QStringList{"3 remessa(s)", "1100 registro(s)", "0 débito(s)", "700 pagamento(s)"}));
    QVERIFY(j.registros->model()->rowCount() < 1100);
    QVERIFY(j.pagamentos->model()->rowCount() < 700);
    j.registros->dataSetModel()->lerTudo();
    j.pagamentos->dataSetModel()->lerTudo();
    QCOMPARE(j.registros->model()->rowCount(), 1100);
    QCOMPARE(j.pagamentos->model()->rowCount(), 700);
    // findRow works once every row is read. Selecting plan 2050 must load its debt even though the
    // plan was read late.
    j.registros->selecionarLinha(j.registros->dataSetModel()->findRow("PR_SEQUENCIA", Value(int64_t(2050))));
    QCOMPARE(j.paineis()[2], QString("1 débito(s)"));
    QCOMPARE(j.celula(j.debitos, 0, 4), QString("7,00"));

    // Back to a small remittance: its own rows and counts, nothing of the large one.
    j.remessas->selecionarLinha(0);
    // The counts drop back to the first remittance's: two plans, two debts, one guide.
    QCOMPARE(j.paineis(), (QStringList{"3 remessa(s)", "2 registro(s)", "2 débito(s)", "1 pagamento(s)"}));
    QCOMPARE(j.registros->model()->rowCount(), 2);
}

TESTE_MAIN(tst_UConsultaRemessasParcto)
#include "tst_UConsultaRemessasParcto.moc"
