/*
 * Tests the declarations lookup window, its report and the relatorio-recolhimentos command over
 * one fixed fixture. Message boxes and report previews run in test mode, so each box and report is
 * recorded, and the clock is fixed so printed times are known. Tela finds the window's controls by
 * object name, and informarCnpj types a CNPJ and tabs out so the field's exit checks run. The
 * cases cover period filters and totals, refusals and focus, each outcome of leaving the CNPJ
 * field, sorting by header and a result larger than the grid's first read. They also cover the
 * printed report, checked through pdftotext, and the command line.
 */
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "collections/UConsultaDeclaracoes.h"
#include "collections/URelatConsultaDeclaracoes.h"
#include "common/Clock.h"
#include "widgets/Mensagens.h"
#include "db/DataSetModel.h"
#include "db/Query.h"
#include "widgets/Visualizacao.h"
#include "widgets/DataGrid.h"
#include "widgets/DigitsEdit.h"
#include "widgets/MaskEdit.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

using Icone = Mensagens::Icone;

namespace {

// ALFA is company 1, with four payments; kSemNome is company 2, registered with no name.
const QString kAlfa = QStringLiteral("11222333000181");
const QString kSemNome = QStringLiteral("44555666000181");

// ALFA has four payments of 2007..2009 (one of another company in between); the
// authenticated values are not the sum of their parts.
void povoar(TestDb &db, const QString &logotipo = {})
{
    db.exec(QStringLiteral("insert into controle (ct_codigo, ct_razao, ct_ender, ct_fone, ct_cnpj, ct_logotipo) "
                           "values (1, 'PREFEITURA MUNICIPAL DE SANT''ANA', 'RUA DO COMÉRCIO, 100', "
                           "'(55)3333-4444', '87654321000198', '%1')").arg(logotipo));
    db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) "
                           "values (1, '11222333000181', 'ALFA D''OESTE LTDA')"));
    db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (2, '44555666000181')"));
    db.exec(QStringLiteral("insert into simples_remessa (sr_sequencia, sr_nroremessa, sr_dtcontabil) "
                           "values (1, 10, '2009-05-04')"));
    const char *linhas[] = {
        "(1, 1, 1, '2009-03-10', '2009-02-20', 1, 2009, 1000.00, 20.00, 10.00, 1030.01, 'AUT1', '001', '0123', 'G1')",
        "(2, 1, 1, '2008-03-10', '2008-02-20', 12, 2008, 200.00, 0, 0, 200.00, 'AUT2', '104', '0456', 'G2')",
        "(3, 2, 1, '2008-03-10', '2008-02-20', 5, 2008, 999.00, 0, 0, 999.00, 'AUT3', '001', '0123', 'G3')",
        "(4, 1, 1, '2008-01-10', '2007-12-20', 2, 2008, 300.00, 3.00, 1.50, 304.49, 'AUT4', '001', '0123', 'G4')",
        "(5, 1, 1, '2007-06-10', '2007-05-20', 4, 2007, 50.00, 0, 0, 50.00, 'AUT5', '237', '0789', 'G5')",
    };
    for (const char *l : linhas)
        db.exec(QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, "
                               "sm_dtarrec, sm_dtvencto, sm_mes, sm_ano, sm_vrprincipal, sm_vrmulta, "
                               "sm_vrjuros, sm_vraut, sm_nroaut, sm_banco, sm_agencia, sm_nroguia) values ")
                + QLatin1String(l));
}

// Display strings of column c for the rows the model holds now, which can be fewer than the whole
// result.
QStringList coluna(DataGrid *g, int c)
{
    QStringList t;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        t << g->model()->index(r, c).data().toString();
    return t;
}

// The window's controls, found by name.
struct Tela
{
    explicit Tela(QWidget &w)
        : BtnImprimir(JanelaTeste::achar<QToolButton>(w, QStringLiteral("BtnImprimir"))),
        MskEdtCNPJ(JanelaTeste::achar<MaskEdit>(w, QStringLiteral("MskEdtCNPJ"))),
        LblRazaoSocial(JanelaTeste::achar<QLabel>(w, QStringLiteral("LblRazaoSocial"))),
        LblEdtPeriodoIni(JanelaTeste::achar<DigitsEdit>(w, QStringLiteral("LblEdtPeriodoIni"))),
        LblEdtPeriodoFim(JanelaTeste::achar<DigitsEdit>(w, QStringLiteral("LblEdtPeriodoFim"))),
        BtnConsultar(JanelaTeste::achar<QPushButton>(w, QStringLiteral("BtnConsultar"))),
        GrpBxResumo(JanelaTeste::achar<QGroupBox>(w, QStringLiteral("GrpBxResumo"))),
        LblVrTotalRecolhido(JanelaTeste::achar<QLabel>(w, QStringLiteral("LblVrTotalRecolhido"))),
        LblQtdRecolhida(JanelaTeste::achar<QLabel>(w, QStringLiteral("LblQtdRecolhida"))),
        LblVrPrincipal(JanelaTeste::achar<QLabel>(w, QStringLiteral("LblVrPrincipal"))),
        LblVrMulta(JanelaTeste::achar<QLabel>(w, QStringLiteral("LblVrMulta"))),
        LblVrJuros(JanelaTeste::achar<QLabel>(w, QStringLiteral("LblVrJuros"))),
        DBGridRecolhimentos(JanelaTeste::achar<DataGrid>(w, QStringLiteral("DBGridRecolhimentos")))
    {
    }
    QToolButton *BtnImprimir;
    MaskEdit *MskEdtCNPJ;
    QLabel *LblRazaoSocial;
    DigitsEdit *LblEdtPeriodoIni;
    DigitsEdit *LblEdtPeriodoFim;
    QPushButton *BtnConsultar;
    QGroupBox *GrpBxResumo;
    QLabel *LblVrTotalRecolhido;
    QLabel *LblQtdRecolhida;
    QLabel *LblVrPrincipal;
    QLabel *LblVrMulta;
    QLabel *LblVrJuros;
    DataGrid *DBGridRecolhimentos;
};

// Types a CNPJ and leaves the field as the user does, with Tab.
void informarCnpj(TfrmConsultaDeclaracoes &w, const QString &cnpj)
{
    Tela t(w);
    // Focus comes first so that the Tab really leaves the field and runs its exit checks.
    t.MskEdtCNPJ->setFocus();
    t.MskEdtCNPJ->setText(cnpj);
    QTest::keyClick(t.MskEdtCNPJ, Qt::Key_Tab);
    // Waits until focus has moved on or a box was recorded, since a refused CNPJ may keep the
    // focus in the field. Pending events are then processed before returning.
    QTRY_VERIFY(w.focusWidget() != t.MskEdtCNPJ || !Mensagens::registro().isEmpty());
    QCoreApplication::processEvents();
}

// Exactly one box must have been recorded since the last clear; the icon defaults to Erro.
void verificarCaixa(const QString &titulo, const QString &texto, Icone icone = Icone::Erro)
{
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().titulo, titulo);
    QCOMPARE(Mensagens::ultima().texto, texto);
    QCOMPARE(Mensagens::ultima().icone, icone);
}

// Runs pdftotext with -layout, writing to standard output, and waits up to 30 seconds. If the tool
// cannot run, the text is empty and the callers' contains checks fail.
QString textoPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class tst_ConsultaDeclaracoes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void consulta_data();
    void consulta();
    void recusas_data();
    void recusas();
    void saidaDoCnpj_data();
    void saidaDoCnpj();
    void ordenarPorTitulo();
    void muitosRecolhimentos_data();
    void muitosRecolhimentos();
    void imprimir();
    void relatorioSemParametros();
    void linhasAlternadas();
    void cli_data();
    void cli();
};

void tst_ConsultaDeclaracoes::initTestCase()
{
    // Set once for the class: boxes and previews are recorded instead of shown, and the fixed
    // clock gives the emission time checked in imprimir.
    Mensagens::ativarModoTeste();
    Visualizacao::ativarModoTeste();
    Clock::fix(QDateTime(QDate(2026, 12, 13), QTime(9, 41, 5)));
}

void tst_ConsultaDeclaracoes::init()
{
    // Each test starts with no recorded boxes and no shown reports.
    Mensagens::limparRegistro();
    Visualizacao::limpar();
}

void tst_ConsultaDeclaracoes::consulta_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("itens");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QStringList>("totais");   // authenticated, count, principal, fine, interest

    // All four of ALFA's rows, ordered by year and month: 5 (2007/4), 4 (2008/2), 2 (2008/12), 1
    // (2009/1). Principal is 1000 + 200 + 300 + 50 = 1550.00, fine 23.00 and interest 11.50. The
    // authenticated total is 1030.01 + 200 + 304.49 + 50 = 1584.50.
    QTest::newRow("geral") << "" << "" << "5,4,2,1" << "Resumo no período:  Geral [Total]"
                           << QStringList{"1.584,50", "4", "1.550,00", "23,00", "11,50"};
    // Rows 4 and 2: 300 + 200 = 500.00 principal and 304.49 + 200.00 = 504.49 authenticated.
    QTest::newRow("um ano") << "2008" << "2008" << "4,2" << "Resumo no período:  2008/2008"
                            << QStringList{"504,49", "2", "500,00", "3,00", "1,50"};
    // Both ends are included, so row 5's 50.00 is added to 2008's figures.
    QTest::newRow("intervalo inclusivo") << "2007" << "2008" << "5,4,2" << "Resumo no período:  2007/2008"
                                         << QStringList{"554,49", "3", "550,00", "3,00", "1,50"};
}

void tst_ConsultaDeclaracoes::consulta()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, itens);
    QFETCH(QString, legenda);
    QFETCH(QStringList, totais);

    TestDb db;
    povoar(db);
    TfrmConsultaDeclaracoes w(db.trans());
    Tela t(w);
    QVERIFY(JanelaTeste::mostrarEEsperar(w));
    informarCnpj(w, kAlfa);
    QCOMPARE(t.LblRazaoSocial->text(), QStringLiteral("ALFA D'OESTE LTDA"));
    // Printing stays off until a search has found rows.
    QVERIFY(!t.BtnImprimir->isEnabled());
    t.LblEdtPeriodoIni->setText(ini);
    t.LblEdtPeriodoFim->setText(fim);
    QTest::mouseClick(t.BtnConsultar, Qt::LeftButton);

    QVERIFY(Mensagens::registro().isEmpty());
    QCOMPARE(coluna(t.DBGridRecolhimentos, 1).join(u','), itens);
    QCOMPARE(t.GrpBxResumo->title(), legenda);
    QCOMPARE((QStringList{t.LblVrTotalRecolhido->text(), t.LblQtdRecolhida->text(), t.LblVrPrincipal->text(),
                          t.LblVrMulta->text(), t.LblVrJuros->text()}),
             totais);
    QVERIFY(t.BtnImprimir->isEnabled());
    QVERIFY(w.sqlRecolhimentos().endsWith(QStringLiteral("ORDER BY sm.sm_ano, sm.sm_mes")));
    // The year condition is in the statement only when a period is given.
    QCOMPARE(w.sqlRecolhimentos().contains(QStringLiteral("AND sm.sm_ano >= :p_anoini AND sm.sm_ano <= :p_anofim")),
             !ini.isEmpty());
    // Shown as the grid's titles say.
    QCOMPARE(t.DBGridRecolhimentos->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral(" Juros"));
    // Months are shown with two digits.
    for (const QString &mes : coluna(t.DBGridRecolhimentos, 4))
        QCOMPARE(mes.size(), 2);
}

void tst_ConsultaDeclaracoes::recusas_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    // Object name of the widget that must hold the focus after the box.
    QTest::addColumn<QString>("foco");
    QTest::addColumn<bool>("limpa");   // the earlier results and the name go

    QTest::newRow("sem CNPJ") << "" << "2008" << "2008" << "Atenção" << "É necessário informar o CNPJ da empresa."
                              << "MskEdtCNPJ" << false;
    QTest::newRow("só o ano final") << kAlfa << "" << "2008" << "Aviso" << "É necessário informar o período inicial."
                                    << "LblEdtPeriodoIni" << true;
    QTest::newRow("só o ano inicial") << kAlfa << "2008" << "" << "Aviso" << "É necessário informar o período final."
                                      << "LblEdtPeriodoFim" << true;
    QTest::newRow("final antes do inicial") << kAlfa << "2009" << "2008" << "Atenção"
                                            << "O período final não pode ser menor que o período inicial."
                                            << "LblEdtPeriodoFim" << true;
    QTest::newRow("nada no período") << kAlfa << "2010" << "2011" << "Informação"
                                     << "Nenhum registro encontrado no período informado." << "MskEdtCNPJ" << false;
}

void tst_ConsultaDeclaracoes::recusas()
{
    QFETCH(QString, cnpj);
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QFETCH(QString, foco);
    QFETCH(bool, limpa);

    TestDb db;
    povoar(db);
    TfrmConsultaDeclaracoes w(db.trans());
    Tela t(w);
    QVERIFY(JanelaTeste::mostrarEEsperar(w));
    // An earlier search that found rows.
    informarCnpj(w, kAlfa);
    // With no period set, this finds all four of ALFA's rows.
    w.consultar();
    QCOMPARE(t.DBGridRecolhimentos->model()->rowCount(), 4);
    // Cleared so verificarCaixa sees only the refusal's box.
    Mensagens::limparRegistro();

    t.MskEdtCNPJ->setText(cnpj);
    t.LblEdtPeriodoIni->setText(ini);
    t.LblEdtPeriodoFim->setText(fim);
    w.consultar();
    verificarCaixa(titulo, texto);
    QCOMPARE(w.focusWidget()->objectName(), foco);
    QCOMPARE(t.LblRazaoSocial->text().isEmpty(), limpa);
    if (texto.startsWith(QStringLiteral("É necessário informar o CNPJ")))
        return;   // the first check leaves what was there
    // Every other refusal empties the grid, turns printing off and blanks the summary, even where
    // the name stays, as in "nada no período".
    QCOMPARE(t.DBGridRecolhimentos->model()->rowCount(), 0);
    QVERIFY(!t.BtnImprimir->isEnabled());
    QCOMPARE(t.GrpBxResumo->title(), QString());
    QCOMPARE(t.LblVrTotalRecolhido->text(), QString());
}

void tst_ConsultaDeclaracoes::saidaDoCnpj_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("mensagem");   // empty: none
    QTest::addColumn<QString>("razao");

    QTest::newRow("registrado") << kAlfa << "" << "ALFA D'OESTE LTDA";
    QTest::newRow("registrado sem nome") << kSemNome << "" << "";
    // Right length, wrong check digits.
    QTest::newRow("dígitos errados") << "11222333000182" << "CNPJ inválido." << "";
    // Too short.
    QTest::newRow("incompleto") << "1122233300" << "CNPJ inválido." << "";
    // Valid digits, but no company has them.
    QTest::newRow("não registrado") << "11444777000161" << "Não há empresa cadastrada com este CNPJ." << "";
    // An empty field raises no box.
    QTest::newRow("vazio") << "" << "" << "";
}

void tst_ConsultaDeclaracoes::saidaDoCnpj()
{
    QFETCH(QString, cnpj);
    QFETCH(QString, mensagem);
    QFETCH(QString, razao);

    TestDb db;
    povoar(db);
    TfrmConsultaDeclaracoes w(db.trans());
    Tela t(w);
    QVERIFY(JanelaTeste::mostrarEEsperar(w));
    // A successful search comes first, so there are results, years and printing for the exit to
    // clear or keep.
    informarCnpj(w, kAlfa);
    t.LblEdtPeriodoIni->setText(QStringLiteral("2008"));
    t.LblEdtPeriodoFim->setText(QStringLiteral("2009"));
    w.consultar();
    QVERIFY(t.BtnImprimir->isEnabled());

    informarCnpj(w, cnpj);
    if (mensagem.isEmpty()) {
        QVERIFY(Mensagens::registro().isEmpty());
    } else {
        verificarCaixa(QStringLiteral("Atenção"), mensagem);
        // After the box, the focus returns to the CNPJ field.
        QTRY_COMPARE(w.focusWidget(), t.MskEdtCNPJ);
    }
    QCOMPARE(t.LblRazaoSocial->text(), razao);
    // Every way out closes the list; only a registered company keeps years and printing.
    QCOMPARE(t.DBGridRecolhimentos->model()->rowCount(), 0);
    QCOMPARE(t.LblVrTotalRecolhido->text(), QString());
    // Only ALFA and kSemNome count as registered; for them the years 2008 and 2009 stay and
    // printing stays on.
    const bool registrada = mensagem.isEmpty() && !cnpj.isEmpty();
    QCOMPARE(t.LblEdtPeriodoIni->text().isEmpty(), !registrada);
    QCOMPARE(t.BtnImprimir->isEnabled(), registrada);
}

void tst_ConsultaDeclaracoes::ordenarPorTitulo()
{
    TestDb db;
    povoar(db);
    TfrmConsultaDeclaracoes w(db.trans());
    Tela t(w);
    QVERIFY(JanelaTeste::mostrarEEsperar(w));
    informarCnpj(w, kAlfa);
    w.consultar();

    QHeaderView *h = t.DBGridRecolhimentos->horizontalHeader();
    // Clicks 5 pixels into header section 9, half way down the header.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(9) + 5, h->height() / 2));
    // Ascending by authenticated value.
    QCOMPARE(coluna(t.DBGridRecolhimentos, 9).join(u'|'), QStringLiteral("50,00|200,00|304,49|1.030,01"));
    QCOMPARE(t.DBGridRecolhimentos->tituloMarcado(), 9);
    // The statement's order now follows the clicked column instead of year and month.
    QVERIFY(w.sqlRecolhimentos().endsWith(QStringLiteral("ORDER BY SM_VRAUT")));
    // Sorting leaves the totals as they were.
    QCOMPARE(t.LblVrTotalRecolhido->text(), QStringLiteral("1.584,50"));

    // A new search puts the titles back.
    w.consultar();
    // -1 means no title is marked.
    QCOMPARE(t.DBGridRecolhimentos->tituloMarcado(), -1);
}

void tst_ConsultaDeclaracoes::muitosRecolhimentos_data()
{
    QTest::addColumn<QString>("ano");   // "" for every year
    QTest::newRow("geral") << "";
    QTest::newRow("um ano") << "2003";
}

// More payments than the grid reads at once: the totals are the whole result's, from their
// own statement, while the grid holds only what it has read; sorting reads anew and the
// report lists every row.
void tst_ConsultaDeclaracoes::muitosRecolhimentos()
{
    QFETCH(QString, ano);
    const int n = 2600;   // over 500 in a single year too
    TestDb db;
    povoar(db);
    Query q(db.trans());
    q.add("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_mes, sm_ano,");
    q.add(" sm_vrprincipal, sm_vrmulta, sm_vrjuros, sm_vraut) values (:p1, 1, 1, 1, :p2, :p3, :p4, 0.5, :p5)");
    int quantidade = 0;
    Currency principal, multa, aut;
    for (int i = 1; i <= n; ++i) {
        // Years 2000..2004 in turn, 520 rows each; 2003 takes the i with i % 5 == 3.
        const int a = 2000 + i % 5;
        q.setInteger("p1", 100 + i);
        q.setInteger("p2", a);
        // Principal is i reais, authenticated is 1.50 more, and interest is always 0.50.
        q.setCurrency("p3", Currency::fromCents(i * 100));
        if (i % 7 == 0)
            q.setNull("p4");   // SUM skips it, as the row-by-row total did
        else
            q.setCurrency("p4", Currency::fromCents(100));
        q.setCurrency("p5", Currency::fromCents(i * 100 + 150));
        q.exec();
        // The expected figures are summed here for the same rows that the period selects.
        if (ano.isEmpty() || a == ano.toInt()) {
            ++quantidade;
            principal += Currency::fromCents(i * 100);
            multa += Currency::fromCents(i % 7 == 0 ? 0 : 100);
            aut += Currency::fromCents(i * 100 + 150);
        }
    }
    if (ano.isEmpty()) {   // ALFA's own four of the fixture
        quantidade += 4;
        // 155000, 2300 and 158450 cents are the 1550.00, 23.00 and 1584.50 of ALFA's fixture rows.
        principal += Currency::fromCents(155000);
        multa += Currency::fromCents(2300);
        aut += Currency::fromCents(158450);
    }
    db.trans().commit();

    TfrmConsultaDeclaracoes w(db.trans());
    Tela t(w);
    QVERIFY(JanelaTeste::mostrarEEsperar(w));
    informarCnpj(w, kAlfa);
    t.LblEdtPeriodoIni->setText(ano);
    t.LblEdtPeriodoFim->setText(ano);
    w.consultar();
    // totais() holds the whole result's count, while the grid has read only part of it.
    QCOMPARE(w.totais().quantidade, quantidade);
    QCOMPARE(t.LblQtdRecolhida->text(), QString::number(quantidade));
    QCOMPARE(t.LblVrPrincipal->text(), principal.format());
    QCOMPARE(t.LblVrMulta->text(), multa.format());
    QCOMPARE(t.LblVrTotalRecolhido->text(), aut.format());
    // 0.50 for each generated row in the period, plus 11.50 from the fixture when no year is set.
    QCOMPARE(t.LblVrJuros->text(), Currency::fromCents(50 * (quantidade - (ano.isEmpty() ? 4 : 0)) + (ano.isEmpty() ? 1150 : 0)).format());
    QVERIFY(t.DBGridRecolhimentos->model()->rowCount() < quantidade);

    // Ascending by the authenticated value: the first rows are the smallest of all.
    QHeaderView *h = t.DBGridRecolhimentos->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(9) + 5, h->height() / 2));
    // Smallest authenticated value: over all years, i = 1 gives 1.00 + 1.50 = 2,50, below the
    // fixture's 50,00. For 2003 the first i is 3, giving 4,50.
    QCOMPARE(t.DBGridRecolhimentos->model()->index(0, 9).data().toString(), ano.isEmpty() ? "2,50" : "4,50");
    QVERIFY(t.DBGridRecolhimentos->model()->rowCount() < quantidade);
    QCOMPARE(t.LblQtdRecolhida->text(), QString::number(quantidade));

    w.imprimir();
    QCOMPARE(Visualizacao::exibidos().size(), 1);
    // The report has one body row per payment in the result, not just the rows the grid read.
    QCOMPARE(Visualizacao::exibidos().first().corpo().size(), quantidade);
}

void tst_ConsultaDeclaracoes::imprimir()
{
    TestDb db;
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("brasao.png"));
    // A 40 by 44 green image, stored as the letterhead's logo file.
    QImage img(40, 44, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QVERIFY(img.save(logo));
    povoar(db, logo);
    TfrmConsultaDeclaracoes w(db.trans());
    Tela t(w);
    QVERIFY(JanelaTeste::mostrarEEsperar(w));
    informarCnpj(w, kAlfa);
    t.LblEdtPeriodoIni->setText(QStringLiteral("2007"));
    t.LblEdtPeriodoFim->setText(QStringLiteral("2009"));
    w.consultar();

    // Ctrl+P prints; with the preview in test mode, the report is recorded.
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(Visualizacao::exibidos().size(), 1);
    const Relatorio r = Visualizacao::exibidos().first();
    // Four rows fit on one page.
    QCOMPARE(r.numberOfPages(), 1);
    QCOMPARE(r.corpo().size(), 4);
    // The logo is drawn from its file.
    bool comImagem = false;
    for (const ElementoRelatorio &e : r.cabecalhoPagina.elementos())
        comImagem = comImagem || (e.tipo == ElementoRelatorio::Tipo::Imagem && !e.imagem.isNull());
    QVERIFY(comImagem);

    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    // Written to a PDF so that the rendered text can be checked with pdftotext.
    QVERIFY(r.gravarPdf(pdf));
    const QString texto = textoPdf(pdf);
    for (const char *esperado : {"PREFEITURA MUNICIPAL DE SANT'ANA", "RUA DO COMÉRCIO, 100", "Fone: (55)3333-4444",
                                 "Relatório de declarações - Período: 2007 à 2009",
                                 "CNPJ - 11.222.333/0001-81 - ALFA D'OESTE LTDA", "Emissão:", "13/12/2026 09:41:05",
                                 "Nro Autenticação", "AUT4", "1.030,01", "Simples Nacional"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    // The totals line in layout order: count, principal, fine, interest, authenticated.
    QVERIFY(texto.contains(QRegularExpression(
        QStringLiteral("TOTAIS:\\s+Qtdade:\\s+4\\s+1.550,00\\s+23,00\\s+11,50\\s+1.584,50"))));
    QVERIFY(texto.contains(QRegularExpression(QStringLiteral("Página:\\s*1\\s*/\\s*1"))));
}

void tst_ConsultaDeclaracoes::relatorioSemParametros()
{
    // Without parameters row: no letterhead; the company, the period and the totals print.
    DadosRelatConsultaDeclaracoes d;
    // kSemNome with razaoNula set, and only the count and authenticated totals filled.
    d.cnpj = kSemNome;
    d.razaoNula = true;
    d.totais.quantidade = 2;
    d.totais.autenticado = Currency::fromCents(12345);
    TimbreMunicipio semTimbre;
    const Relatorio r = TfrmRelatConsultaDeclaracoes::montar(semTimbre, d);
    const QStringList t = r.textosDaPagina(0);
    QVERIFY(!t.join(u'|').contains(QStringLiteral("Fone")));
    // The CNPJ is printed with its punctuation.
    QVERIFY(t.contains(QStringLiteral("CNPJ - 44.555.666/0001-81")));
    // With no years, the caption shows the whole period.
    QVERIFY(t.contains(QStringLiteral("Relatório de declarações - Período: Geral [Total]")));
    // 12345 cents print as 123,45.
    QVERIFY(t.contains(QStringLiteral("123,45")));

    // The empty phone mask prints no phone.
    TimbreMunicipio mascara;
    // Marked as found, but the phone is only the blank mask.
    mascara.encontrado = true;
    mascara.fone = QStringLiteral("(  )    -    ");
    QVERIFY(!TfrmRelatConsultaDeclaracoes::montar(mascara, d).textosDaPagina(0).join(u'|').contains(QStringLiteral("Fone")));
}

void tst_ConsultaDeclaracoes::linhasAlternadas()
{
    // Fifty rows: the first and every second after it on light grey, the others white.
    DadosRelatConsultaDeclaracoes d;
    d.cnpj = kAlfa;
    // Rows with only a sequence column are enough to test colours and paging.
    RowSet linhas(QStringList{QStringLiteral("SM_SEQUENCIA")});
    for (int i = 1; i <= 50; ++i)
        linhas.append({Value(int64_t(i))});
    d.linhas = linhas;
    const Relatorio r = TfrmRelatConsultaDeclaracoes::montar(TimbreMunicipio(), d);
    QCOMPARE(r.corpo().size(), 50);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(r.corpo()[i].fundo(), i % 2 == 0 ? QColor(240, 240, 240) : QColor(Qt::white));
    QVERIFY(r.numberOfPages() > 1);
    QVERIFY(r.textosDaPagina(1).contains(QStringLiteral("Rem.")));   // titles on every page
}

void tst_ConsultaDeclaracoes::cli_data()
{
    QTest::addColumn<QStringList>("opcoes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("erro");

    // The CNPJ may be given with punctuation.
    QTest::newRow("gera") << QStringList{"--cnpj", "11.222.333/0001-81", "--ano-inicial", "2008", "--ano-final", "2009"}
                          << 0 << "";
    QTest::newRow("sem CNPJ") << QStringList{} << 1 << "É necessário informar o CNPJ da empresa.\n";
    QTest::newRow("CNPJ inválido") << QStringList{"--cnpj", "11222333000182"} << 1 << "CNPJ inválido.\n";
    QTest::newRow("não registrado") << QStringList{"--cnpj", "11444777000161"} << 1
                                    << "Não há empresa cadastrada com este CNPJ.\n";
    QTest::newRow("anos invertidos") << QStringList{"--cnpj", kAlfa, "--ano-inicial", "2009", "--ano-final", "2008"}
                                     << 1 << "O período final não pode ser menor que o período inicial.\n";
    // After the delete in cli, kSemNome has no payments at all.
    QTest::newRow("nada encontrado") << QStringList{"--cnpj", kSemNome} << 1
                                     << "Nenhum registro encontrado no período informado.\n";
}

void tst_ConsultaDeclaracoes::cli()
{
    QFETCH(QStringList, opcoes);
    QFETCH(int, status);
    QFETCH(QString, erro);

    TestDb db;
    povoar(db);
    // Removes company 2's only payment, row 3.
    db.exec(QStringLiteral("delete from simples_movimento where sm_codsimples = 2"));
    // Committed so the command, which opens the database by path, sees the fixture.
    db.trans().commit();
    const QString pdf = db.folder() + QStringLiteral("/recolhimentos.pdf");
    QString out, err;
    QTextStream so(&out), se(&err);
    const int rc = executarCli(QStringList{"relatorio-recolhimentos", "--db", db.path(), "--pdf", pdf} + opcoes,
                               so, se, db.folder());
    so.flush();
    se.flush();
    QCOMPARE(err, erro);
    QCOMPARE(rc, status);
    // The PDF exists only on success.
    QCOMPARE(QFile::exists(pdf), status == 0);
    if (status == 0) {
        QVERIFY(textoPdf(pdf).contains(QStringLiteral("Relatório de declarações - Período: 2008 à 2009")));
        // ALFA's rows in 2008..2009 are 1, 2 and 4.
        QVERIFY(out.contains(QStringLiteral("3 recolhimento(s)")));
    }
}

TESTE_MAIN(tst_ConsultaDeclaracoes)
#include "tst_ConsultaDeclaracoes.moc"
