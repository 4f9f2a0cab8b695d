/*
 * Drives the PARCSN plan lookup window against a throwaway database and checks its grids, refusal
 * messages and printed report. The Janela fixture owns the database, builds the window on its
 * transaction, finds the widgets by object name and loads two imported files, so each test starts
 * from the same plans for X and Y. Tests search through procurar, then read grid cells, the
 * message boxes recorded in test mode, and the report pages captured by Visualizacao. init fixes
 * the clock so the report's print time is a known value.
 */
#include "RegistroTestes.h"
#include "RelatorioTeste.h"
#include "ParcsnTeste.h"
#include "TestDb.h"
#include "common/Clock.h"
#include "widgets/Mensagens.h"
#include "parcsn/core/ImportadorParcsn.h"
#include "parcsn/UConsultaLanctosParctos.h"
#include "widgets/Visualizacao.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/MaskEdit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace ParcsnTeste;

namespace {

// Builds the file in memory from the given lines and imports it into the fixture's transaction;
// value() expects the first line to be a valid header.
void importar(TestDb &db, const QList<QByteArray> &linhas)
{
    const LinhasArquivo l(arquivo(linhas));
    ImportadorParcsn::importar(l, ImportadorParcsn::cabecalho(l).value(), db.trans());
}

// A debt line for the company with the given assessment date and process number; its two amounts,
// 1000,00 and 1500,25, are what the report totals are checked against.
QByteArray debitoEm(const QByteArray &cnpj, const QByteArray &apuracao, const QByteArray &processo)
{
    return "3|" + cnpj + "|x|" + apuracao + "|20240120|" + processo + "|1000,00|1500,25";
}

// Member order matters: db is declared before w so its transaction exists when the window is
// built, and the widget pointers come after w; a renamed widget leaves its pointer null.
struct Janela
{
    TestDb db;
    TfrmConsultaLanctosParctos w{db.trans()};
    MaskEdit *cnpj = w.findChild<MaskEdit *>("JvMaskEdtCNPJ");
    DateEdit *ini = w.findChild<DateEdit *>("JvDateEdtIni");
    DateEdit *fim = w.findChild<DateEdit *>("JvDateEdtFim");
    QPushButton *buscar = w.findChild<QPushButton *>("BtnBuscar");
    QToolButton *imprimir = w.findChild<QToolButton *>("BtnImprimir");
    DataGrid *registros = w.findChild<DataGrid *>("DBGridRegistros");
    DataGrid *debitos = w.findChild<DataGrid *>("DBGridDebitos");
    DataGrid *pagtos = w.findChild<DataGrid *>("DBGridPagtos");

    // The controle row supplies the company name, address, postcode, phone and CNPJ printed in the
    // report header.
    Janela()
    {
        registrar(db, {X, Y});
        db.exec("insert into controle (ct_codigo, ct_razao, ct_ender, ct_cidade, ct_cep, ct_fone, ct_cnpj) values"
                " (1, 'PREFEITURA D''OESTE', 'RUA A, 1', 'OESTE', '12345678', '(11)5555-0000', '11222333000181')");
        // X: a plan with debts of 2023 and 2024 and two guides; a second plan in the
        // same file without debts; Y: a plan in another file.
        importar(db, {cabecalho(), pedido(X), debitoEm(X, "20231101", "P2023"), debitoEm(X, "20240201", "P2024"),
                      guia(X), guia(X, "G2"), consolidacao(X), "9"});
        importar(db, {cabecalho("20240201", "20240229"), pedido(Y), debitoEm(Y, "20240201", "PY"), "9"});
        w.show();
        w.activateWindow();
        // Only warns: a window that never becomes active makes the focus check in planosEDetalhes
        // fail rather than this constructor.
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("window not active");
    }

    // An invalid QDate leaves a date field empty, so the defaults search with no period.
    void procurar(const QString &c, const QDate &i = {}, const QDate &f = {})
    {
        cnpj->setText(c);
        ini->setDate(i);
        fim->setDate(f);
        QTest::mouseClick(buscar, Qt::LeftButton);
    }
    // Reads the cell's display text from the grid's model, with columns numbered as the model has
    // them (2 is the plan number, 11 the formatted CNPJ).
    QString celula(DataGrid *g, int linha, int coluna) const
    {
        return g->model()->index(linha, coluna).data().toString();
    }
};

// Writes the PDF into the test's folder and converts it with pdftotext in layout mode to standard
// output; an unwritten PDF or a missing converter yields an empty string, which fails the later
// contains checks.
QString pdfEmTexto(const Relatorio &r, const QString &pasta)
{
    const QString pdf = pasta + "/lanctos.pdf";
    if (!r.gravarPdf(pdf))
        return {};
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}

class tst_UConsultaLanctosParctos : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Mensagens::ativarModoTeste();
        Visualizacao::ativarModoTeste();
        // The fixed time is what the report prints as "01/03/2024 - 09:15:00".
        Clock::fix(QDateTime(QDate(2024, 3, 1), QTime(9, 15, 0)));
    }
    void cleanup()
    {
        Mensagens::desativarModoTeste();
        Visualizacao::desativarModoTeste();
        Clock::fix({});
    }
    void recusas_data();
    void recusas();
    void planosEDetalhes();
    void periodoRestringe();
    void relatorio();
};

// Each row gives the inputs and the expected box as "title: text"; the last uses a valid CNPJ that
// has no plans.
void tst_UConsultaLanctosParctos::recusas_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QDate>("ini");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QString>("caixa");
    QTest::newRow("sem CNPJ") << "" << QDate() << QDate() << "CNPJ não informado: Informe o CNPJ para pesquisa.";
    QTest::newRow("digito errado") << "11222333000182" << QDate() << QDate() << "Atenção: CNPJ inválido.";
    QTest::newRow("sem inicial") << QString(X) << QDate() << QDate(2024, 1, 1) << "Data inicial vazia: Digite a data inicial.";
    QTest::newRow("sem final") << QString(X) << QDate(2024, 1, 1) << QDate() << "Data final vazia: Digite a data final.";
    QTest::newRow("sem planos") << "11444777000161" << QDate() << QDate() << "Informação: Nenhum lançamento encontrado.";
}

void tst_UConsultaLanctosParctos::recusas()
{
    QFETCH(QString, cnpj);
    QFETCH(QDate, ini);
    QFETCH(QDate, fim);
    QFETCH(QString, caixa);
    Janela j;
    // A good search first fills the grid and enables printing, so the refused search can be seen
    // to empty the grid and, when nothing is found, to disable printing.
    j.procurar(QString(X));
    QVERIFY(j.imprimir->isEnabled());
    j.procurar(cnpj, ini, fim);
    const Mensagens::Caixa c = Mensagens::ultima();
    QCOMPARE(c.titulo + ": " + c.texto, caixa);
    QCOMPARE(j.registros->model()->rowCount(), 0);
    if (caixa.contains("lançamento"))
        QVERIFY(!j.imprimir->isEnabled());
}

void tst_UConsultaLanctosParctos::planosEDetalhes()
{
    Janela j;
    j.procurar(QString(X));
    // The plan without a request date first (nulls sort first), then the request's.
    QCOMPARE(j.registros->model()->rowCount(), 2);
    QCOMPARE(j.celula(j.registros, 0, 11), QString("11.222.333/0001-81"));
    QCOMPARE(j.celula(j.registros, 0, 2), QString("202"));
    // Row 0 is the plan without debts, so the debt grid is empty and shows its placeholder.
    QCOMPARE(j.debitos->model()->rowCount(), 0);
    QCOMPARE(j.debitos->textoVazio(), QString("<Nenhum débito encontrado>"));
    QCOMPARE(j.pagtos->corLinhaAlternada(), j.pagtos->palette().color(QPalette::Base));   // no tint
    // The guides of the remittance and company, once each though the company has two plans there.
    QCOMPARE(j.pagtos->model()->rowCount(), 2);
    j.registros->selecionarLinha(1);
    QCOMPARE(j.debitos->model()->rowCount(), 2);
    QCOMPARE(j.pagtos->model()->rowCount(), 2);

    // Leaving the CNPJ with wrong check digits.
    j.cnpj->setFocus();
    j.cnpj->setText("11222333000182");
    QTest::keyClick(j.cnpj, Qt::Key_Return);   // Enter moves on, leaving the field
    // QTRY_COMPARE keeps processing events until the box appears, since the check runs as focus
    // leaves the field.
    QTRY_COMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().texto, QString("CNPJ inválido."));
    QVERIFY(j.cnpj->hasFocus());
}

void tst_UConsultaLanctosParctos::periodoRestringe()
{
    Janela j;
    j.procurar(QString(X), QDate(2024, 1, 1), QDate(2024, 12, 31));
    QCOMPARE(j.registros->model()->rowCount(), 1);   // the plan without debts in 2024 is left out
    QCOMPARE(j.debitos->model()->rowCount(), 1);
    QCOMPARE(j.celula(j.debitos, 0, 3), QString("P2024"));
    // No debt of X falls in 2020, so the search ends in the "nothing found" message.
    j.procurar(QString(X), QDate(2020, 1, 1), QDate(2020, 12, 31));
    QCOMPARE(Mensagens::ultima().texto, QString("Nenhum lançamento encontrado."));
}

void tst_UConsultaLanctosParctos::relatorio()
{
    Janela j;
    for (bool comPeriodo : {false, true}) {
        // Cleared on each pass so exibidos holds only the report printed in this pass.
        Visualizacao::limpar();
        j.procurar(QString(X), comPeriodo ? QDate(2023, 1, 1) : QDate(), comPeriodo ? QDate(2024, 12, 31) : QDate());
        QTest::mouseClick(j.imprimir, Qt::LeftButton);
        QCOMPARE(Visualizacao::exibidos().size(), 1);
        const Relatorio r = Visualizacao::exibidos().first();
        const QString periodo = comPeriodo ? " - Período: 01/01/2023 à 31/12/2024" : "";
        const QStringList p1 = r.textosDaPagina(0);
        QVERIFY(p1.contains("CNPJ: 11.222.333/0001-81" + periodo));
        // Page 1 carries the title band instead of the page header, so the header's line must be
        // absent.
        QVERIFY(!p1.contains("Relatório de Lançamentos - PARCSN - CNPJ: 11.222.333/0001-81" + periodo));
        QVERIFY(p1.contains("PREFEITURA D'OESTE"));
        QVERIFY(p1.contains("RUA A, 1 - OESTE - CEP: 12345-678"));
        QVERIFY(p1.contains("Fone: (11)5555-0000 - CNPJ: 11.222.333/0001-81"));
        QVERIFY(p1.contains("01/03/2024 - 09:15:00"));
    }

    // Enough plans for a second page: the page header from there on, no title band.
    for (int i = 0; i < 12; ++i)
        importar(j.db, {cabecalho("20240301", "20240331"), pedido(X, QByteArray::number(500 + i)),
                        debitoEm(X, "20240301", "PX" + QByteArray::number(i)), guia(X), "9"});
    // The twelve one-plan files added above push X's report past one page.
    Visualizacao::limpar();
    j.procurar(QString(X));
    QTest::mouseClick(j.imprimir, Qt::LeftButton);
    const Relatorio r = Visualizacao::exibidos().first();
    QVERIFY(r.numberOfPages() >= 2);
    QVERIFY(r.textosDaPagina(1).contains("Relatório de Lançamentos - PARCSN - CNPJ: 11.222.333/0001-81"));
    QVERIFY(!r.textosDaPagina(1).contains("RELATÓRIO DE LANÇAMENTOS - PARCSN"));

    const QString texto = pdfEmTexto(r, j.db.folder());
    QVERIFY(texto.contains("RELATÓRIO DE LANÇAMENTOS - PARCSN"));
    QVERIFY(texto.contains("EM PARCELAMENTO"));
    QVERIFY(texto.contains("TOTAIS"));
    QVERIFY(texto.contains("2.000,00"));   // the two debts of the first plan
    // Both plans of X's first file hold these debts: 1000,00 + 1000,00 = 2.000,00 original and
    // 1500,25 + 1500,25 = 3.000,50 updated.
    QVERIFY(texto.contains("3.000,50"));
    QVERIFY(texto.contains("P2023"));
    QVERIFY(texto.contains("Simples Nacional"));
    // The page counter shows the total page count, matched with any whitespace between "Pág." and
    // the number.
    QVERIFY(texto.contains(QRegularExpression(QString("Pág\\.\\s+1/%1").arg(r.numberOfPages()))));

    // Texts side by side on one line keep at least a blank between them, as printed.
    const QStringList colados = RelatorioTeste::textosColados(r);
    QVERIFY2(colados.isEmpty(), qPrintable(colados.join('\n')));
}

TESTE_MAIN(tst_UConsultaLanctosParctos)
#include "tst_UConsultaLanctosParctos.moc"
