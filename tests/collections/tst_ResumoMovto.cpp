/*
 * Tests the Simples Nacional movement summary at three levels: the totals from
 * ResumoMovimento::totalizar, the TfrmRelatResumoMovto form, and the "resumo-movimento" command
 * run through executarCli. povoar seeds each fresh TestDb with a control row, one taxpayer, three
 * remittances and four payments. Message boxes and report previews are captured by the test modes
 * switched on in initTestCase and cleared before every test in init. The clock is fixed so the
 * emission line of the report is predictable. Generated PDFs are checked through the text that
 * pdftotext extracts from them.
 */
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "collections/core/ResumoMovimento.h"
#include "collections/URelatResumoMovto.h"
#include "common/Clock.h"
#include "widgets/Mensagens.h"
#include "widgets/Visualizacao.h"
#include "widgets/DateEdit.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using Icone = Mensagens::Icone;

namespace {

// Remittance 1 booked on 01/04/2024 carries March payments; 2 is booked on 15/04/2024;
// 3 on 02/05/2024.
void povoar(TestDb &db, bool comParametros = true)
{
    // With comParametros false the controle table stays empty, so the report header has no name or
    // CNPJ to print, as semMovimentoNemParametros checks.
    if (comParametros)
        db.exec(QStringLiteral("insert into controle (ct_codigo, ct_razao, ct_ender, ct_cnpj) values "
                               "(1, 'PREFEITURA MUNICIPAL DE SANT''ANA', 'RUA DO COMÉRCIO, 100', '87654321000198')"));
    db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '11222333000181')"));
    db.exec(QStringLiteral("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (1, '2024-04-01')"));
    db.exec(QStringLiteral("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (2, '2024-04-15')"));
    db.exec(QStringLiteral("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (3, '2024-05-02')"));
    // Columns are sequence, taxpayer, remittance, payment date, principal, fine and interest;
    // remittance 1 holds payments 1 and 2, remittance 2 holds payment 3, and remittance 3 holds
    // payment 4.
    const char *linhas[] = {
        "(1, 1, 1, '2024-03-28', 1000.00, 20.00, 10.00)",
        "(2, 1, 1, '2024-03-29', 2500.50, 0, 0)",
        "(3, 1, 2, '2024-04-12', 100.00, 1.00, 0.50)",
        "(4, 1, 3, '2024-04-30', 40.00, 0, 0)",
    };
    for (const char *l : linhas)
        db.exec(QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, "
                               "sm_dtarrec, sm_vrprincipal, sm_vrmulta, sm_vrjuros) values ")
                + QLatin1String(l));
}

// Looks up a DateEdit child of the form by its object name, so tests can type into the period
// fields.
DateEdit *data(QWidget &w, const char *nome)
{
    return JanelaTeste::achar<DateEdit>(w, QString::fromLatin1(nome));
}

// Runs pdftotext in layout mode with output to stdout ("-"), waits up to 30 seconds and returns
// whatever it printed as UTF-8; if the tool is absent or slow, the text lacks the expected lines
// and the checks fail.
QString textoPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "Caption   value" on one line of the extracted text.
bool linha(const QString &texto, const QString &legenda, const QString &valor)
{
    // Both parts are escaped so the dots and commas in amounts match literally; \s+ absorbs the
    // layout padding, and the trailing \n makes the value end the line, so "3" cannot match "30".
    return texto.contains(QRegularExpression(QRegularExpression::escape(legenda) + QStringLiteral("\\s+")
                                             + QRegularExpression::escape(valor) + QStringLiteral("\\n")));
}

} // namespace

class tst_ResumoMovto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void recusas_data();
    void recusas();
    void totais_data();
    void totais();
    void segueADataContabil();
    void relatorio();
    void semMovimentoNemParametros();
    void cli_data();
    void cli();
};

void tst_ResumoMovto::initTestCase()
{
    Mensagens::ativarModoTeste();
    Visualizacao::ativarModoTeste();
    // The report's emission line is built from this fixed time, which relatorio looks for as date
    // and hour:minute.
    Clock::fix(QDateTime(QDate(2026, 12, 13), QTime(9, 41, 5)));
}

void tst_ResumoMovto::init()
{
    // Cleared before each test so that registro().size() and exibidos() count only what the
    // current test produced.
    Mensagens::limparRegistro();
    Visualizacao::limpar();
}

void tst_ResumoMovto::recusas_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("focoNoFinal");

    // The start date is validated before the end date; an incomplete mask such as "01/04/" counts
    // as invalid, not empty. focoNoFinal names the field expected to receive focus after the
    // error.
    QTest::newRow("inicial vazia") << "" << "30/04/2024" << "É necessário informar a data inicial." << false;
    QTest::newRow("inicial inválida") << "31/04/2024" << "30/04/2024" << "Data inicial inválida." << false;
    QTest::newRow("inicial incompleta") << "01/04/" << "30/04/2024" << "Data inicial inválida." << false;
    QTest::newRow("final vazia") << "01/04/2024" << "" << "É necessário informar a data final." << true;
    QTest::newRow("final inválida") << "01/04/2024" << "30/02/2024" << "Data final inválida." << true;
    QTest::newRow("final antes da inicial") << "01/04/2024" << "31/03/2024"
                                            << "Data final não pode ser inferior à data inicial." << true;
}

void tst_ResumoMovto::recusas()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, texto);
    QFETCH(bool, focoNoFinal);

    TestDb db;
    TfrmRelatResumoMovto w(db.trans());
    // The form must be visible for focus to move, which the focusWidget comparison below depends
    // on.
    QVERIFY(JanelaTeste::mostrarEEsperar(w));
    data(w, "DtEdtPeriodoIni")->setText(ini);
    data(w, "DtEdtPeriodoFim")->setText(fim);
    // Clicking BtnImprimir must stop at validation: exactly one error box titled "Atenção", focus
    // on the offending field, and no report shown.
    QTest::mouseClick(JanelaTeste::achar<QPushButton>(w, QStringLiteral("BtnImprimir")), Qt::LeftButton);
    QCOMPARE(Mensagens::registro().size(), 1);
    QVERIFY(JanelaTeste::conferirCaixa(QStringLiteral("Atenção"), texto, Icone::Erro));
    QCOMPARE(w.focusWidget(), data(w, focoNoFinal ? "DtEdtPeriodoFim" : "DtEdtPeriodoIni"));
    QVERIFY(Visualizacao::exibidos().isEmpty());
}

void tst_ResumoMovto::totais_data()
{
    QTest::addColumn<QDate>("ini");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<int>("registros");
    QTest::addColumn<QString>("principal");
    QTest::addColumn<QString>("total");

    // Counted by the remittance's accounting date, not by the payment date.
    QTest::newRow("abril") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << 3 << "3.600,50" << "3.632,00";
    // Payments 1 and 2 fall in March but their remittance is booked in April, so March finds
    // nothing and principal and total are absent.
    QTest::newRow("março: nada contabilizado") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 0 << "" << "";
    // Only remittance 2 is booked that day: payment 3 gives 100,00 + 1,00 + 0,50 = 101,50.
    QTest::newRow("um dia") << QDate(2024, 4, 15) << QDate(2024, 4, 15) << 1 << "100,00" << "101,50";
    // Remittance 3, booked exactly on the end date, is included: 3600,50 + 40 = 3640,50 principal,
    // 3672,00 total.
    QTest::newRow("limites inclusos") << QDate(2024, 4, 1) << QDate(2024, 5, 2) << 4 << "3.640,50" << "3.672,00";
}

void tst_ResumoMovto::totais()
{
    QFETCH(QDate, ini);
    QFETCH(QDate, fim);
    QFETCH(int, registros);
    QFETCH(QString, principal);
    QFETCH(QString, total);

    TestDb db;
    povoar(db);
    const ResumoMovimento::Totais t = ResumoMovimento::totalizar(db.trans(), ini, fim);
    QCOMPARE(t.registros, registros);
    // principal and total are optional and absent when nothing was found; they are compared as an
    // empty string in that case.
    QCOMPARE(t.principal ? t.principal->format() : QString(), principal);
    QCOMPARE(t.total ? t.total->format() : QString(), total);
    QCOMPARE(t.vazio(), registros == 0);
}

void tst_ResumoMovto::segueADataContabil()
{
    TestDb db;
    povoar(db);
    // The browser moves remittance 3 into April.
    db.exec(QStringLiteral("update simples_remessa set sr_dtcontabil = '2024-04-20' where sr_sequencia = 3"));
    const auto abril = ResumoMovimento::totalizar(db.trans(), QDate(2024, 4, 1), QDate(2024, 4, 30));
    QCOMPARE(abril.registros, 4);
    QVERIFY(ResumoMovimento::totalizar(db.trans(), QDate(2024, 5, 1), QDate(2024, 5, 31)).vazio());
}

void tst_ResumoMovto::relatorio()
{
    TestDb db;
    povoar(db);
    TfrmRelatResumoMovto w(db.trans());
    data(w, "DtEdtPeriodoIni")->setText(QStringLiteral("01/04/2024"));
    data(w, "DtEdtPeriodoFim")->setText(QStringLiteral("30/04/2024"));
    // imprimir is called directly, without showing the form; valid dates must produce no message
    // and exactly one previewed report.
    w.imprimir();
    QVERIFY(Mensagens::registro().isEmpty());
    QCOMPARE(Visualizacao::exibidos().size(), 1);
    const Relatorio r = Visualizacao::exibidos().first();
    QCOMPARE(r.numberOfPages(), 1);

    // The temporary directory and the PDF inside it are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("resumo.pdf"));
    QVERIFY(r.gravarPdf(pdf));
    const QString t = textoPdf(pdf);
    // The header CNPJ is expected with punctuation added to the stored digits, and the name with
    // the SQL-doubled quote read back as one apostrophe.
    for (const char *esperado : {"PREFEITURA MUNICIPAL DE SANT'ANA", "RUA DO COMÉRCIO, 100", "CNPJ: 87.654.321/0001-98",
                                 "Resumo do Movimento - Simples Nacional", "Emissão:", "13/12/2026 -", "09:41",
                                 "Totais no período: 01/04/2024 à 30/04/2024", "Simples Nacional"})
        QVERIFY2(t.contains(QString::fromUtf8(esperado)), esperado);
    // On failure the whole extracted text is printed, to show how the layout came out.
    QVERIFY2(linha(t, QStringLiteral("Qtd. Recolhimentos"), QStringLiteral("3")), qPrintable(t));
    QVERIFY(linha(t, QStringLiteral("Principal"), QStringLiteral("3.600,50")));
    QVERIFY(linha(t, QStringLiteral("Multa"), QStringLiteral("21,00")));
    QVERIFY(linha(t, QStringLiteral("Juros"), QStringLiteral("10,50")));
    // The extracted text may close up the spaced caption.
    QVERIFY(t.contains(QRegularExpression(QStringLiteral("T ?O ?T ?A ?L\\s+3\\.632,00\\n"))));
    QVERIFY(t.contains(QRegularExpression(QStringLiteral("Página:\\s*1\\s*/\\s*1"))));
}

void tst_ResumoMovto::semMovimentoNemParametros()
{
    TestDb db;
    povoar(db, false);
    TfrmRelatResumoMovto w(db.trans());
    data(w, "DtEdtPeriodoIni")->setText(QStringLiteral("01/01/2020"));
    data(w, "DtEdtPeriodoFim")->setText(QStringLiteral("01/01/2020"));
    // An empty period with no control row gives the "Aviso" message first and still shows the
    // report.
    w.imprimir();
    // The message, then the report all the same.
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().titulo, QStringLiteral("Aviso"));
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("Nenhum movimento encontrado nesse período."));
    QCOMPARE(Visualizacao::exibidos().size(), 1);
    // Reads the texts placed on the first page: four "0,00" amounts for principal, fine, interest
    // and total, and "0" for the count.
    const QStringList t = Visualizacao::exibidos().first().textosDaPagina(0);
    QVERIFY(t.contains(QStringLiteral("Totais no período: 01/01/2020 à 01/01/2020")));
    QCOMPARE(t.count(QStringLiteral("0,00")), 4);
    QVERIFY(t.contains(QStringLiteral("0")));
    // Items are joined with '|' so a substring search covers every text on the page at once.
    QVERIFY(!t.join(u'|').contains(QStringLiteral("CNPJ")));
    QVERIFY(!t.join(u'|').contains(QStringLiteral("PREFEITURA")));
}

void tst_ResumoMovto::cli_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("erro");

    QTest::newRow("gera") << "01/04/2024" << "30/04/2024" << 0 << "";
    // An empty period still exits with 0 and writes the PDF; the warning goes to the error stream.
    QTest::newRow("vazio também gera") << "01/01/2020" << "31/01/2020" << 0
                                        << "Nenhum movimento encontrado nesse período.\n";
    QTest::newRow("sem início") << "" << "30/04/2024" << 1 << "É necessário informar a data inicial.\n";
    QTest::newRow("fim inválido") << "01/04/2024" << "31/04/2024" << 1 << "Data final inválida.\n";
    QTest::newRow("invertido") << "30/04/2024" << "01/04/2024" << 1
                               << "Data final não pode ser inferior à data inicial.\n";
}

void tst_ResumoMovto::cli()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(int, status);
    QFETCH(QString, erro);

    TestDb db;
    povoar(db);
    // Committed so the rows are visible to the command, which receives only the database path.
    db.trans().commit();
    const QString pdf = db.folder() + QStringLiteral("/resumo.pdf");
    QStringList args{"resumo-movimento", "--db", db.path(), "--pdf", pdf};
    // An empty start is left out of the arguments rather than passed as an empty value.
    if (!inicio.isEmpty())
        args << "--inicio" << inicio;
    args << "--fim" << fim;
    QString out, err;
    QTextStream so(&out), se(&err);
    const int rc = executarCli(args, so, se, db.folder());
    // Flushed so that out and err hold everything written before they are compared.
    so.flush();
    se.flush();
    QCOMPARE(err, erro);
    QCOMPARE(rc, status);
    // The PDF must exist only when the command succeeded.
    QCOMPARE(QFile::exists(pdf), status == 0);
    if (status == 0)
        QVERIFY(textoPdf(pdf).contains(QStringLiteral("Totais no período: ") + inicio + QStringLiteral(" à ") + fim));
}

TESTE_MAIN(tst_ResumoMovto)
#include "tst_ResumoMovto.moc"
