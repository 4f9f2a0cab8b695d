/*
 * Tests the collection panel's counts (consultar, figuras, completarDiferencas,
 * maioresDiferencas), the figures it keeps in simples_resumo under keys starting with 'PAINEL ',
 * period validation, the window and the painel command. Most tests seed the same data with semear.
 * They render results through meses and tudo, so one QCOMPARE checks a whole panel. init fixes the
 * clock at 15 May 2024 10:00 and switches message, dialog and preview test modes on for each test;
 * cleanup turns them off again. The tests of kept figures compare the panel after a change with
 * the panel recounted once the kept rows are deleted.
 */
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "common/Clock.h"
#include "crosscheck/UConfronto.h"
#include "painel/GraficosPainel.h"
#include "painel/UPainelArrecadacao.h"
#include "painel/core/PainelArrecadacao.h"
#include "collections/core/Remessas.h"
#include "data/core/VigenciaPgdas.h"
#include "db/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogos.h"
#include "widgets/MaskEdit.h"
#include "widgets/Mensagens.h"
#include "widgets/Visualizacao.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace PainelArrecadacao;

namespace {

// The 'A' and 'B' placeholders in semear's declaration rows are replaced by these CNPJs.
const QString A = "11111111000191";
const QString B = "22222222000191";

// Two accounting months with payments, declarations of three periods (one rectified,
// one of another municipality) and PARCSN requests, with rows outside the range.
void semear(TestDb &db)
{
    // Municipality 1234 is the code every consultar call here passes.
    db.exec("insert into controle (ct_codigo, ct_razao, ct_cod_municipio, ct_cidade, ct_uf)"
            " values (1, 'PREFEITURA MUNICIPAL DE TESTE', '1234', 'TESTE', 'SP')");
    db.exec(QString("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '%1')").arg(A));
    db.exec(QString("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (2, '%1')").arg(B));
    // Remittance sums are those of their movements, as the import stores them.
    const char *remessas[] = {
        "(1, '2024-02-10', 150.00, 3.00, 1.50)",
        "(2, '2024-02-20', 50.00, 0, 0)",
        "(3, '2024-04-05', 80.00, 1.00, 0.20)",
        "(4, '2023-12-31', 999.00, 0, 0)",   // before the range
    };
    for (const char *r : remessas)
        db.exec(QString("insert into simples_remessa (sr_sequencia, sr_dtcontabil, sr_vrprincipal, sr_vrmulta,"
                        " sr_vrjuros) values %1").arg(r));
    // Fields: sequence, company, remittance, year, month, principal, fine, interest. Remittance 1
    // holds movements 1 and 2: 100+50=150 principal, 3.00 fine, 1.50 interest, matching its sums.
    const char *movimentos[] = {
        "(1, 1, 1, 2024, 1, 100.00, 3.00, 1.50)", "(2, 2, 1, 2024, 1, 50.00, 0, 0)",
        "(3, 1, 2, 2024, 1, 50.00, 0, 0)",       "(4, 2, 3, 2024, 3, 80.00, 1.00, 0.20)",
        "(5, 1, 4, 2023, 11, 999.00, 0, 0)"};
    for (const char *m : movimentos)
        db.exec(QString("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes,"
                        " sm_vrprincipal, sm_vrmulta, sm_vrjuros) values %1").arg(m));
    const char *pgdas[] = {
        // codigo, cnpj, ano, mes, valor, municipio, file
        "(1, 'A', 2024, 2, 500.00, '1234', 1)", "(2, 'A', 2024, 2, 300.00, '1234', 2)",   // rectified: 300
        "(3, 'B', 2024, 2, 40.00, '1234', 1)",  "(4, 'B', 2024, 2, 900.00, '9999', 1)",   // other municipality
        "(5, 'B', 2024, 4, 120.00, '1234', 3)", "(6, 'A', 2024, 6, 7.00, '1234', 3)",     // June: outside
    };
    // Each row becomes seven values: the parentheses are stripped and the text is split on ", ".
    // The year-month is computed in SQL as %3*100+%4, e.g. 2024*100+2=202402. File n spans
    // 2024-0n-01 to 2024-0n-28, so row 2's file 2 is later than row 1's file 1 and replaces it.
    for (QString p : pgdas) {
        p.replace("'A'", "'" + A + "'").replace("'B'", "'" + B + "'");
        const QStringList v = p.mid(1, p.size() - 2).split(", ");
        db.exec(QString("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial, pgdas_anoapuracao,"
                        " pgdas_mesapuracao, pgdas_anomesapuracao, pgdas_vrprincipal, pgdas_vrrecprinc,"
                        " pgdas_codmunicipio, pgdas_dtiniarq, pgdas_dtfinalarq, pgdas_linhas)"
                        " values (%1, %2, 'EMPRESA', %3, %4, %3 * 100 + %4, %5, %5, %6, '2024-0%7-01', '2024-0%7-28', 10)")
                    .arg(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
    }
    // Two requests fall in February and one in March; July is outside the range, and a null date
    // counts in no month.
    const char *planos[] = {"(1, '2024-02-03')", "(2, '2024-02-28')", "(3, '2024-03-15')",
                            "(4, '2024-07-01')", "(5, null)"};
    for (const char *p : planos)
        db.exec(QString("insert into parcsn_registros (pr_sequencia, pr_dtpedido) values %1").arg(p));
}

// One line per month: period, principal, fine, interest, declared, paying companies, new plans.
// The first arg takes five strings for %1–%5, and two int args fill %6 and %7.
QStringList meses(const Dados &d)
{
    QStringList r;
    for (const Mes &m : d.meses)
        r << QString("%1 %2 %3 %4 %5 %6 %7")
                 .arg(textoDoPeriodo(m.periodo), m.principal.format(), m.multa.format(), m.juros.format(),
                      m.declarado.format())
                 .arg(m.empresasPagantes)
                 .arg(m.novosParcelamentos);
    return r;
}

// Everything the panel shows, the differences included.
QStringList tudo(const Dados &d)
{
    QStringList r = meses(d);
    for (const Confronto::Linha &l : d.maioresDiferencas)
        r << QString("%1 %2 %3 %4 %5").arg(l.cnpj, l.periodo(), l.razaoSocial, l.declarado.format(), l.recolhido.format());
    return r;
}

// The panel as it stands when nothing is kept.
QStringList semGuardados(TestDb &db)
{
    // Deleting the kept 'PAINEL ' rows makes consultar count January to May 2024 again.
    db.exec("delete from simples_resumo where rs_chave starting with 'PAINEL '");
    return tudo(consultar(db.trans(), {202401, 202405}, "1234"));
}

}

class tst_PainelArrecadacao : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Mensagens::ativarModoTeste();
        Dialogos::ativarModoTeste();
        Visualizacao::ativarModoTeste();
        // The fixed date makes the window's default range end at 05/2024.
        Clock::fix(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    }
    void cleanup()
    {
        Mensagens::desativarModoTeste();
        Dialogos::desativarModoTeste();
        Visualizacao::desativarModoTeste();
        Clock::fix({});
    }
    void agregadosPorMes();
    void figurasGuardadas();
    void guardadosSeguemOsDados_data();
    void guardadosSeguemOsDados();
    void diferencasDepoisDePagamentos_data();
    void diferencasDepoisDePagamentos();
    void intervalos_data();
    void intervalos();
    void janela();
    void linhaDeComando();
};

void tst_PainelArrecadacao::agregadosPorMes()
{
    TestDb db;
    semear(db);
    // February: principal 150+50=200 from remittances 1 and 2, dated in February although they pay
    // January. Declared is 300 for A (its later file) plus 40 for B in 1234, which gives 340.
    // Totals: 280 paid, 460 declared, 180 difference.
    const Dados d = consultar(db.trans(), {202401, 202405}, "1234");
    QCOMPARE(meses(d), QStringList({"01/2024 0,00 0,00 0,00 0,00 0 0",
                                    "02/2024 200,00 3,00 1,50 340,00 2 2",
                                    "03/2024 0,00 0,00 0,00 0,00 0 1",
                                    "04/2024 80,00 1,00 0,20 120,00 1 0",
                                    "05/2024 0,00 0,00 0,00 0,00 0 0"}));
    QCOMPARE(d.totais.principal, Currency::fromCents(28000));
    QCOMPARE(d.totais.multa, Currency::fromCents(400));
    QCOMPARE(d.totais.juros, Currency::fromCents(170));
    QCOMPARE(d.totais.declarado, Currency::fromCents(46000));
    QCOMPARE(d.totais.diferenca(), Currency::fromCents(18000));
    // The cross-check's own answer: declared 300 for A in February, paid 150 for January.
    QCOMPARE(d.maioresDiferencas.size(), 3);
    QCOMPARE(d.maioresDiferencas.first().cnpj, A);
    QCOMPARE(d.maioresDiferencas.first().diferenca(), Currency::fromCents(30000));

    // One month, as a click asks it.
    const QVector<Confronto::Linha> abril = maioresDiferencas(db.trans(), {202404, 202404}, "1234");
    QCOMPARE(abril.size(), 1);
    QCOMPARE(abril.first().cnpj, B);

    // A later file whose declaration has no line of this municipality declares zero.
    db.exec(QString("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_anoapuracao, pgdas_mesapuracao,"
                    " pgdas_anomesapuracao, pgdas_vrrecprinc, pgdas_codmunicipio, pgdas_dtiniarq, pgdas_dtfinalarq,"
                    " pgdas_linhas) values (7, '%1', 2024, 4, 202404, 55.00, '9999', '2024-07-01', '2024-07-28', 3)")
                .arg(B));
    // Row 7's file runs in July, after row 5's March file, so it replaces B's April declaration
    // and 1234 is left with none.
    QCOMPARE(consultar(db.trans(), {202404, 202404}, "1234").totais.declarado, Currency());
}

// A second opening reads back what the first counted, and the window's two steps give
// what one does; a database without the table gets it.
void tst_PainelArrecadacao::figurasGuardadas()
{
    TestDb db;
    semear(db);
    db.exec("drop table simples_resumo");
    // The rows' standing is set up before the first count.
    QVERIFY(VigenciaPgdas::determinar(db.dm().BD) > 0);
    const QStringList esperado = tudo(consultar(db.trans(), {202401, 202405}, "1234"));
    QCOMPARE(tudo(consultar(db.trans(), {202401, 202405}, "1234")), esperado);

    // Called after the counts above kept the differences, figuras returns them ready.
    Dados d = figuras(db.trans(), {202401, 202405}, "1234");
    QVERIFY(d.diferencasProntas);
    QCOMPARE(tudo(d), esperado);

    // Read back, not counted again.
    db.exec("update simples_resumo set rs_valor = '99' where rs_chave = 'PAINEL PAGANTES 202402'");
    db.exec("update simples_resumo set rs_valor = '1' where rs_chave = 'PAINEL DECLARADO 1234 202404'");
    d = figuras(db.trans(), {202401, 202405}, "1234");
    // meses[1] is February and meses[3] April in the January–May range.
    QCOMPARE(d.meses[1].empresasPagantes, 99);
    QCOMPARE(d.meses[3].declarado, Currency::fromRaw(1));

    // Another municipality's or range's figures are their own.
    d = figuras(db.trans(), {202402, 202404}, "9999");
    QVERIFY(!d.diferencasProntas);
    completarDiferencas(db.trans(), d);
    QCOMPARE(d.meses[0].declarado, Currency::fromCents(90000));
    QCOMPARE(d.meses[0].empresasPagantes, 99);
}

// Whatever changes the data, the kept figures follow: the panel shows what it shows with
// nothing kept.
void tst_PainelArrecadacao::guardadosSeguemOsDados_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("nova remessa no mês") << 0;
    QTest::newRow("remessa trocada por outra igual em somas e chaves") << 1;
    QTest::newRow("data contábil alterada") << 2;
    QTest::newRow("cnpj corrigido no cadastro") << 3;
    QTest::newRow("nova declaração") << 4;
}

void tst_PainelArrecadacao::guardadosSeguemOsDados()
{
    QFETCH(int, caso);
    TestDb db;
    semear(db);
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (3, '33333333000191')");
    // Its payment of February, in a remittance before the range, counts once it is A's.
    db.exec("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes,"
            " sm_vrprincipal) values (7, 3, 4, 2024, 2, 100.00)");
    QVERIFY(VigenciaPgdas::determinar(db.dm().BD) > 0);
    const QStringList antes = tudo(consultar(db.trans(), {202401, 202405}, "1234"));
    switch (caso) {
    // A new April remittance changes April's principal.
    case 0:
        db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil, sr_vrprincipal, sr_vrmulta, sr_vrjuros)"
                " values (5, '2024-04-20', 120.00, 0, 0)");
        db.exec("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes,"
                " sm_vrprincipal, sm_vrmulta, sm_vrjuros) values (6, 1, 5, 2024, 4, 120.00, 0, 0)");
        break;
    case 1:
        // The same sequence, date, sums and movement key, another company.
        QCOMPARE(Remessas::excluir(db.trans(), 2), 1);
        db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil, sr_vrprincipal, sr_vrmulta, sr_vrjuros)"
                " values (2, '2024-02-20', 50.00, 0, 0)");
        db.exec("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes,"
                " sm_vrprincipal, sm_vrmulta, sm_vrjuros) values (3, 3, 2, 2024, 1, 50.00, 0, 0)");
        break;
    case 2:
        // Moves remittance 3 from April to March.
        QVERIFY(Remessas::alterarDataContabil(db.trans(), 3, QDate(2024, 3, 10)));
        break;
    case 3:
        // Company 3 takes A's CNPJ, so its February payment counts for A.
        db.exec(QString("update simples_cadastro set sc_cnpj = '%1' where sc_codsimples = 3").arg(A));
        break;
    case 4:
        db.exec(QString("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial, pgdas_anoapuracao,"
                        " pgdas_mesapuracao, pgdas_anomesapuracao, pgdas_vrrecprinc, pgdas_codmunicipio, pgdas_dtiniarq,"
                        " pgdas_dtfinalarq, pgdas_linhas) values (7, '%1', 'EMPRESA', 2024, 4, 202404, 70.00, '1234',"
                        " '2024-08-01', '2024-08-28', 5)").arg(A));
        // The new declaration's standing is determined again before the panel reads it.
        VigenciaPgdas::determinar(db.trans());
        break;
    }
    // Read while the kept figures still exist; semGuardados then deletes them and recounts.
    const QStringList depois = tudo(consultar(db.trans(), {202401, 202405}, "1234"));
    const QStringList esperado = semGuardados(db);
    // A case that changes nothing shown would prove nothing.
    QVERIFY2(esperado != antes, "the case changes nothing the panel shows");
    QCOMPARE(depois, esperado);
}

// Beyond the ten shown, the panel keeps the next largest differences; after new payments
// it reads only their payments again, and finds all again when too few stay above the
// ones it did not keep.
void tst_PainelArrecadacao::diferencasDepoisDePagamentos_data()
{
    QTest::addColumn<int>("pagas");
    QTest::newRow("tres das maiores pagas") << 3;
    QTest::newRow("quase todas as guardadas pagas") << 98;
}

void tst_PainelArrecadacao::diferencasDepoisDePagamentos()
{
    QFETCH(int, pagas);
    TestDb db;
    Query cad(db.trans()), decl(db.trans());
    cad.setSql("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (:p1, :p2)");
    decl.setSql("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial, pgdas_anoapuracao,"
                " pgdas_mesapuracao, pgdas_anomesapuracao, pgdas_vrrecprinc, pgdas_codmunicipio, pgdas_dtiniarq,"
                " pgdas_dtfinalarq, pgdas_linhas) values (:p1, :p2, 'EMPRESA', 2024, 2, 202402, :p3, '1234',"
                " '2024-03-01', '2024-03-28', 110)");
    for (int i = 1; i <= 110; ++i) {
        // CNPJs 10000000000001 to 10000000000110; company i declares 1000.00 + i.00, so 110
        // declares most.
        const QString cnpj = QString::number(10000000000000LL + i);
        cad.setInteger("p1", i);
        cad.setText("p2", cnpj);
        cad.exec();
        decl.setInteger("p1", i);
        decl.setText("p2", cnpj);
        decl.setCurrency("p3", Currency::fromCents(100000 + i * 100));   // company 110 declares most
        decl.exec();
    }
    VigenciaPgdas::determinar(db.trans());
    QVERIFY(VigenciaPgdas::determinada(db.trans()));
    const Intervalo fevereiro{202402, 202402};
    QCOMPARE(consultar(db.trans(), fevereiro, "1234").maioresDiferencas.size(), 10);

    // A day's remittance pays the largest declarations in full.
    db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil, sr_vrprincipal) values (1, '2024-03-20', 0)");
    Query mov(db.trans());
    mov.setSql("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes,"
               " sm_vrprincipal) values (:p1, :p1, 1, 2024, 2, :p2)");
    // Pays companies 110 down to 111-pagas, each in full.
    for (int i = 110; i > 110 - pagas; --i) {
        mov.setInteger("p1", i);
        mov.setCurrency("p2", Currency::fromCents(100000 + i * 100));
        mov.exec();
    }
    const QStringList depois = tudo(consultar(db.trans(), fevereiro, "1234"));
    db.exec("delete from simples_resumo where rs_chave starting with 'PAINEL '");
    const QStringList esperado = tudo(consultar(db.trans(), fevereiro, "1234"));
    QCOMPARE(depois, esperado);
    // With 3 paid, the ten shown are companies 107 to 98, the last being 110-3-9. With 98 paid,
    // they are 12 to 3.
    QVERIFY(esperado.last().startsWith(QString::number(10000000000000LL + 110 - pagas - 9)));
}

void tst_PainelArrecadacao::intervalos_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("meses");
    QTest::newRow("um ano") << "01/2024" << "12/2024" << "" << 12;
    QTest::newRow("virada") << "11/2023" << "02/2024" << "" << 4;
    QTest::newRow("um mês") << "03/2024" << "03/2024" << "" << 1;
    QTest::newRow("mês 13") << "13/2024" << "12/2024" << "Período inicial inválido!" << 0;
    QTest::newRow("vazio") << "  /    " << "12/2024" << "Período inicial inválido!" << 0;
    QTest::newRow("final incompleto") << "01/2024" << "12/20  " << "Período final inválido!" << 0;
    QTest::newRow("invertido") << "05/2024" << "04/2024" << "O período inicial é posterior ao final." << 0;
    // 01/2000 to 01/2011 is 133 months, over the limit of 120.
    QTest::newRow("longo demais") << "01/2000" << "01/2011" << "Informe no máximo 120 meses." << 0;
}

void tst_PainelArrecadacao::intervalos()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, mensagem);
    QFETCH(int, meses);
    Intervalo i;
    QCOMPARE(validar(de, ate, i), mensagem);
    if (mensagem.isEmpty())
        QCOMPARE(i.meses().size(), meses);
    // Checked in every row: 24 months ending in the given date's month, 04/2022 to 03/2024.
    const Intervalo padrao = intervaloPadrao(QDate(2024, 3, 31));
    QCOMPARE(padrao.inicial, 202204);
    QCOMPARE(padrao.final, 202403);
    QCOMPARE(padrao.meses().size(), 24);
}

void tst_PainelArrecadacao::janela()
{
    TestDb db;
    semear(db);
    TfrmPainelArrecadacao w(db.trans());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Opens on the last 24 months, filled.
    QCOMPARE(w.MskEdtPeriodoIni->text(), QString("06/2022"));
    QCOMPARE(w.MskEdtPeriodoFim->text(), QString("05/2024"));
    QCOMPARE(w.dados().meses.size(), 24);
    // The default range includes December 2023: 150+50+80+999 = 1279.
    QCOMPARE(w.LblPrincipal->text(), QString("1.279,00"));   // December 2023 is in range now

    w.MskEdtPeriodoIni->setText("012024");
    w.MskEdtPeriodoFim->setText("052024");
    QTest::mouseClick(w.BtnAtualizar, Qt::LeftButton);
    QCOMPARE(w.LblPrincipal->text(), QString("280,00"));
    QCOMPARE(w.LblDeclarado->text(), QString("460,00"));
    QCOMPARE(w.LblDiferenca->text(), QString("180,00"));
    // The charts first, the differences when found.
    QCOMPARE(w.LblDiferencas->text(), QString("Calculando as maiores diferenças declarado × recolhido..."));
    QTRY_COMPARE(w.DBGridDiferencas->model()->rowCount(), 3);
    QCOMPARE(w.LblDiferencas->text(), QString("Maiores diferenças declarado × recolhido do período"));
    // No month is selected, so there is nothing to clear.
    QVERIFY(!w.BtnTodosMeses->isEnabled());

    // A click on April's bar: the list shows April.
    QAbstractBarSeries *barras = nullptr;
    for (QAbstractSeries *s : w.GrfArrecadacao->chart()->series())
        if (auto *b = qobject_cast<QAbstractBarSeries *>(s))
            barras = b;
    QVERIFY(barras);
    // Bar 3 is the fourth month of January–May, April.
    emit barras->clicked(3, barras->barSets().first());
    QCOMPARE(w.mesSelecionado(), 202404);
    QCOMPARE(w.DBGridDiferencas->model()->rowCount(), 1);
    QCOMPARE(w.LblDiferencas->text(), QString("Maiores diferenças declarado × recolhido de 04/2024"));
    QTest::mouseClick(w.BtnTodosMeses, Qt::LeftButton);
    QCOMPARE(w.DBGridDiferencas->model()->rowCount(), 3);

    // A difference opens the cross-check on its company and the panel's range, for whom
    // the cross-check's own entry is open.
    w.abrirConfronto(0);
    // Without a permission check that allows it, abrirConfronto only shows this error box.
    QVERIFY(JanelaTeste::conferirCaixa("Atenção", "Você não tem permissão para abrir o confronto declarado × recolhido.",
                                       Mensagens::Icone::Erro));
    w.setConfrontoPermitido([] { return true; });
    QString cnpjAberto, periodo;
    int linhas = -1;
    // abrirConfronto blocks on the modal window, so this timer runs inside it, reads the window
    // and closes it. If no modal is active, the values keep their defaults and the comparisons
    // below fail.
    QTimer::singleShot(0, [&] {
        auto *c = qobject_cast<TfrmConfrontoDeclaradoRecolhido *>(QApplication::activeModalWidget());
        if (!c)
            return;
        cnpjAberto = c->MskEdtCNPJ->digits();
        periodo = c->MskEdtPeriodoIni->text() + "-" + c->MskEdtPeriodoFim->text();
        linhas = c->DBGridConfronto->model()->rowCount();
        c->close();
    });
    w.abrirConfronto(0);
    QCOMPARE(cnpjAberto, A);
    QCOMPARE(periodo, QString("01/2024-05/2024"));
    QCOMPARE(linhas, 1);

    // Every chart saves as PNG; the whole panel prints with its charts as bands.
    const QString png = db.folder() + "/empresas.png";
    // The save dialog answers with this path.
    Dialogos::programarRespostas({png});
    QTest::mouseClick(w.BtnPngEmpresas, Qt::LeftButton);
    QVERIFY(!QImage(png).isNull());
    QTest::mouseClick(w.BtnImprimir, Qt::LeftButton);
    QCOMPARE(Visualizacao::exibidos().size(), 1);
    const Relatorio rel = Visualizacao::exibidos().first();
    const QStringList pagina = rel.textosDaPagina(0);
    QVERIFY(pagina.contains("Painel da arrecadação - 01/2024 a 05/2024"));
    QVERIFY(pagina.contains("180,00"));
    int desenhos = 0;
    for (const Banda &b : rel.corpo())
        for (const ElementoRelatorio &e : b.elementos())
            desenhos += e.tipo == ElementoRelatorio::Tipo::Desenho;
    // One drawing band element for each of the three charts.
    QCOMPARE(desenhos, 3);
    const QString pdf = db.folder() + "/painel.pdf";
    Dialogos::programarRespostas({pdf});
    QTest::mouseClick(w.BtnSalvarPdf, Qt::LeftButton);
    QVERIFY(QFileInfo(pdf).size() > 0);

    // A wrong range says so and keeps what was shown.
    w.MskEdtPeriodoIni->setText("132024");
    QTest::mouseClick(w.BtnAtualizar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().texto, QString("Período inicial inválido!"));
    // The figures of the last valid range stay shown.
    QCOMPARE(w.LblPrincipal->text(), QString("280,00"));
}

void tst_PainelArrecadacao::linhaDeComando()
{
    TestDb db;
    semear(db);
    // Runs the command in this process, with out and err as its streams, flushing them before the
    // caller reads.
    auto cli = [&](QStringList args, QString &out, QString &err) {
        out.clear();
        err.clear();
        QTextStream so(&out), se(&err);
        const int rc = executarCli(QStringList{"painel", "--db", db.path()} + args, so, se, db.folder());
        so.flush();
        se.flush();
        return rc;
    };
    QString out, err;
    const QString pdf = db.folder() + "/painel.pdf";
    QCOMPARE(cli({"--de", "01/2024", "--ate", "05/2024", "--pdf", pdf, "--png", db.folder()}, out, err), 0);
    QCOMPARE(err, QString());
    // With empty lines dropped, index 2 is February and index 6 the total after the five months.
    const QStringList linhas = out.split('\n', Qt::SkipEmptyParts);
    QVERIFY(linhas[2].simplified().startsWith("02/2024 200,00 3,00 1,50 340,00 2 2"));
    QVERIFY(linhas[6].simplified().startsWith("Total 280,00 4,00 1,70 460,00"));
    QVERIFY(out.contains("Diferença (declarado - principal recolhido): 180,00"));
    QVERIFY(QFileInfo(pdf).size() > 0);
    for (const char *f : {"arrecadacao.png", "empresas.png", "parcelamentos.png"})
        QCOMPARE(QImage(db.folder() + "/" + QLatin1String(f)).size(), QSize(1000, 500));

    QCOMPARE(cli({"--de", "05/2024", "--ate", "01/2024"}, out, err), 1);
    QCOMPARE(err, QString("O período inicial é posterior ao final.\n"));
    // The folder for the PNGs does not exist, so the command fails with 1.
    QCOMPARE(cli({"--png", db.folder() + "/nada"}, out, err), 1);
    QVERIFY(err.startsWith("Pasta inexistente"));
}

TESTE_MAIN(tst_PainelArrecadacao)
#include "tst_PainelArrecadacao.moc"
