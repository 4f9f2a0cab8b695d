/*
 * Tests the PGDAS declarations query window. The fixture stores fourteen declarations for one CNPJ
 * and shows the window, waiting for it to become active. Tests type the CNPJ and the period into
 * mask edits and click Consultar. They then check the recorded boxes, the focus, the payment
 * numbers in grid order and the count panel. Mensagens test mode is set once in initTestCase, and
 * init clears its log before each test. The cases are the grid's look, leaving the CNPJ field, the
 * order of validation rules, period filtering and a result larger than one read.
 */
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "TestDb.h"
#include "app/Aplicacao.h"
#include "widgets/Mensagens.h"
#include "db/DataSetModel.h"
#include "db/Query.h"
#include "pgdas/UConsultaDeclaracoesPGDAS.h"
#include "widgets/DataGrid.h"
#include "widgets/MaskEdit.h"
#include "widgets/StatusBarPanels.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using JanelaTeste::achar;
using JanelaTeste::conferirCaixa;
using Icone = Mensagens::Icone;

namespace {

const QString Cnpj = QStringLiteral("11222333000181");   // valid check digits

struct Janela
{
    TestDb db;
    TfrmConsultaDeclaracoesPGDAS w{db.trans()};
    MaskEdit *cnpj = achar<MaskEdit>(w, "MskEdtCNPJ");
    MaskEdit *ini = achar<MaskEdit>(w, "MskEdtPeriodoIni");
    MaskEdit *fim = achar<MaskEdit>(w, "MskEdtPeriodoFim");
    QPushButton *consultar = achar<QPushButton>(w, "BtnConsultar");
    DataGrid *grade = achar<DataGrid>(w, "JvDBGridPGDAS");
    QLabel *razao = achar<QLabel>(w, "LblRazaoSocial");
    StatusBarPanels *status = achar<StatusBarPanels>(w, "StatusBar1");

    Janela()
    {
        // Twelve months of 2023, two DAS in March, and January 2024.
        int codigo = 0;
        // Inserts one declaration with codes 1, 2 and so on. The year-month key is ano*100+mes,
        // e.g. 2023 and 3 give 202303, and the principal is 1234.5.
        const auto linha = [&](int ano, int mes, const QString &nro) {
            db.exec(QString("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial, pgdas_mesapuracao,"
                            " pgdas_anoapuracao, pgdas_anomesapuracao, pgdas_nropgto, pgdas_vrprincipal)"
                            " values (%1, '%2', 'EMPRESA DECLARANTE', %3, %4, %5, '%6', 1234.5)")
                        .arg(++codigo).arg(Cnpj).arg(mes).arg(ano).arg(ano * 100 + mes).arg(nro));
        };
        // Inserted first but expected last: the grid orders by period, not by insertion.
        linha(2024, 1, "D13");
        // December down to January, so insertion order differs from the expected order.
        for (int mes = 12; mes >= 1; --mes)
            linha(2023, mes, QString("D%1").arg(mes, 2, 10, QChar('0')));
        // A second March DAS. "D00" sorts before "D03", which shows that ties within a month go by
        // payment number.
        linha(2023, 3, "D00");
        // A window that never becomes active only warns, and the test goes on.
        if (!JanelaTeste::mostrarEEsperar(w))
            qWarning("window not active");
    }

    void digitarCnpj(const QString &digitos)
    {
        // Focus first, so Return makes the field lose focus and run its exit check.
        cnpj->setFocus();
        cnpj->setText(digitos);
        QTest::keyClick(cnpj, Qt::Key_Return);   // leaves the field
    }

    // setText runs no exit check on the CNPJ. Only the button's validation applies.
    void pedir(const QString &c, const QString &i, const QString &f)
    {
        cnpj->setText(c);
        ini->setText(i);
        fim->setText(f);
        QTest::mouseClick(consultar, Qt::LeftButton);
    }

    // Reads pgdas_nropgto of the rows the grid has read so far, in grid order.
    QStringList nros() const
    {
        QStringList r;
        for (int i = 0; i < grade->model()->rowCount(); ++i)
            r << grade->dataSetModel()->value(i, "pgdas_nropgto").asString();
        return r;
    }
};

}

class tst_ConsultaDeclaracoesPGDAS : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Mensagens::ativarModoTeste(); }
    void init() { Mensagens::limparRegistro(); }
    void grade();
    void saiDoCnpj_data();
    void saiDoCnpj();
    void validacao_data();
    void validacao();
    void consulta_data();
    void consulta();
    void muitas_data();
    void muitas();
};

void tst_ConsultaDeclaracoesPGDAS::grade()
{
    Janela j;
    QCOMPARE(j.w.windowTitle(), QString("Consulta declarações PGDAS"));
    // Never enabled, and looks it: its disabled icon is faded, not the style's grey on grey.
    const QToolButton *imprimir = achar<QToolButton>(j.w, "BtnImprimir");
    QVERIFY(!imprimir->isEnabled());
    // Sums the alpha of every pixel. The disabled icon must carry less than half the normal icon's
    // ink.
    const auto tinta = [](const QImage &img) {
        qint64 soma = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                soma += qAlpha(img.pixel(x, y));
        return soma;
    };
    const QImage normal = imprimir->icon().pixmap(16, 16, QIcon::Normal).toImage();
    const QImage apagado = imprimir->icon().pixmap(16, 16, QIcon::Disabled).toImage();
    QVERIFY(tinta(apagado) * 2 < tinta(normal));
    QCOMPARE(j.status->painel(0)->width(), 180);
    const QAbstractItemModel *m = j.grade->model();
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Mês", "Ano", "Nro Pagto", "Vr. Principal", "Dt. Vencto", "Dt. Declar.",
                                   "Cód. Princ.", "Vr. Rec. Princ.", "Cód. Multa", "Vr. Rec. Multa",
                                   "Cód. Juros", "Vr. Rec. Juros"}));
    j.pedir(Cnpj, "", "");
    // The first row's principal of 1234.5 is shown with a dot for thousands and a comma for
    // decimals.
    QCOMPARE(m->data(m->index(0, 3)).toString(), QString("1.234,50"));
    // The first and last columns have fixed, different background colours.
    QCOMPARE(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xE6, 0xE6));
    QCOMPARE(m->data(m->index(0, 11), Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xF7, 0xD9));
    QCOMPARE(m->data(m->index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter, int(Qt::AlignHCenter));
}

void tst_ConsultaDeclaracoesPGDAS::saiDoCnpj_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("mensagem");   // "": none
    QTest::addColumn<QString>("razao");
    QTest::newRow("digito errado: nada mais muda") << "11222333000182" << "CNPJ inválido." << "EMPRESA DECLARANTE";
    QTest::newRow("sem declaracoes") << "22333444000181" << "Empresa não encontrada no cadastro do PGDAS." << "";
    QTest::newRow("encontrada") << Cnpj << "" << "EMPRESA DECLARANTE";
}

void tst_ConsultaDeclaracoesPGDAS::saiDoCnpj()
{
    QFETCH(QString, cnpj);
    QFETCH(QString, mensagem);
    QFETCH(QString, razao);
    Janela j;
    // In the register, but with no declaration: still refused.
    j.db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) values (1, '22333444000181', 'X')");
    // Fill the grid first (14 rows), so the test can show whether leaving the field empties it.
    j.pedir(Cnpj, "", "");
    QCOMPARE(j.grade->model()->rowCount(), 14);
    Mensagens::limparRegistro();
    // A period typed before leaving the CNPJ field must survive a CNPJ that is accepted.
    j.ini->setText("012023");
    j.digitarCnpj(cnpj);
    if (mensagem.isEmpty()) {
        QVERIFY(Mensagens::registro().isEmpty());
        QCOMPARE(j.grade->model()->rowCount(), 0);   // emptied until the next request
        // digits() gives the text without the mask's separators.
        QCOMPARE(j.ini->digits(), QString("012023"));
    } else {
        QCOMPARE(Mensagens::registro().size(), 1);
        // A refused CNPJ gives one error box and keeps the focus in the field. With a wrong check
        // digit, the company name from the earlier search stays.
        QVERIFY(conferirCaixa("Atenção", mensagem, Icone::Erro));
        QCOMPARE(QApplication::focusWidget(), j.cnpj);
    }
    QCOMPARE(j.razao->text(), razao);
}

void tst_ConsultaDeclaracoesPGDAS::validacao_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    // The numbered rows show the order of the checks. Each row also breaks a later rule, and only
    // the first broken rule is reported. Row 1's "13" is ignored because the CNPJ is missing. Row
    // 3 with "0120" reports the initial month before the short final period. Row 5 reports the
    // final month before the empty initial period.
    QTest::newRow("1 sem cnpj") << "" << "13" << "" << "É necessário informar o CNPJ da empresa." << "MskEdtCNPJ";
    QTest::newRow("2 inicial curto") << Cnpj << "01202" << "132023" << "Período inicial inválido!" << "MskEdtPeriodoIni";
    QTest::newRow("3 mes inicial 13") << Cnpj << "132023" << "0120" << "Mês inicial inválido!" << "MskEdtPeriodoIni";
    QTest::newRow("3 mes inicial 00") << Cnpj << "002023" << "" << "Mês inicial inválido!" << "MskEdtPeriodoIni";
    QTest::newRow("4 final curto") << Cnpj << "012023" << "1" << "Período final inválido!" << "MskEdtPeriodoFim";
    QTest::newRow("5 mes final 13") << Cnpj << "" << "132023" << "Mês final inválido!" << "MskEdtPeriodoFim";
    QTest::newRow("6 sem inicial") << Cnpj << "" << "122023" << "Informe o período de pesquisa inicial." << "MskEdtPeriodoIni";
    QTest::newRow("7 sem final") << Cnpj << "012023" << "" << "Informe o período de pesquisa final." << "MskEdtPeriodoFim";
}

void tst_ConsultaDeclaracoesPGDAS::validacao()
{
    QFETCH(QString, cnpj);
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    Janela j;
    j.pedir(cnpj, ini, fim);
    QVERIFY(conferirCaixa("Atenção", mensagem, Icone::Erro));
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    // No refused request reaches the grid.
    QCOMPARE(j.grade->model()->rowCount(), 0);
}

void tst_ConsultaDeclaracoesPGDAS::consulta_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QStringList>("nros");
    QStringList ano;
    for (int mes = 1; mes <= 12; ++mes)
        ano << QString("D%1").arg(mes, 2, 10, QChar('0'));
    // D00 goes at index 2, before D03, matching the order by payment number within March.
    ano.insert(2, "D00");   // March: by DAS number
    // The periods themselves are tested with the reads (tst_ConsultaPgdas).
    QTest::newRow("tudo") << "" << "" << (ano + QStringList{"D13"});
    QTest::newRow("um ano") << "012023" << "122023" << ano;
    // A start after the end finds nothing, and no box reports the mistake.
    QTest::newRow("nada no periodo") << "022023" << "012023" << QStringList{};
}

void tst_ConsultaDeclaracoesPGDAS::consulta()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QStringList, nros);
    Janela j;
    j.pedir(Cnpj, ini, fim);
    QCOMPARE(j.nros(), nros);
    // The count text begins with a space.
    QCOMPARE(j.status->texto(0), QString(" %1 registro(s) encontrado(s)").arg(nros.size()));
    if (nros.isEmpty()) {
        QVERIFY(conferirCaixa("Informação", "Nenhum registro encontrado.", Icone::Informacao));
        // Focus returns to the CNPJ field when nothing is found, and goes to the grid otherwise.
        QCOMPARE(QApplication::focusWidget(), j.cnpj);
    } else {
        QVERIFY(Mensagens::registro().isEmpty());
        QCOMPARE(QApplication::focusWidget(), j.grade);
    }
}

void tst_ConsultaDeclaracoesPGDAS::muitas_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<int>("quantas");
    QTest::addColumn<QString>("ultima");
    QTest::newRow("tudo") << "" << "" << 1100 + 14 << "D13";
    // December rows have i%12 == 11, the last being i = 1091, and December sorts last.
    QTest::newRow("um ano") << "012022" << "122022" << 1100 << "X1091";
    // Months 1 to 6 take i%12 from 0 to 5. 1100 = 91*12 + 8, so 91*6 + 6 = 552 rows. The last June
    // row is i = 1097.
    QTest::newRow("meio ano") << "012022" << "062022" << 552 << "X1097";
}

// More declarations than the grid reads at once: the count is the whole result's, the
// grid reads the rest, in order, as it scrolls.
void tst_ConsultaDeclaracoesPGDAS::muitas()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(int, quantas);
    QFETCH(QString, ultima);
    Janela j;
    Query q(j.db.trans());
    q.add("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_mesapuracao, pgdas_anoapuracao,");
    q.add(" pgdas_anomesapuracao, pgdas_nropgto) values (:p1, :p2, :p3, 2022, :p4, :p5)");
    // Codes run from 100 to 1199 and months cycle 1 to 12 with i. Numbers are padded to four
    // digits, so the text order of X0000 to X1099 follows i.
    for (int i = 0; i < 1100; ++i) {
        q.setInteger("p1", 100 + i);
        q.setText("p2", Cnpj);
        q.setInteger("p3", 1 + i % 12);
        q.setInteger("p4", 202200 + 1 + i % 12);
        q.setText("p5", QString("X%1").arg(i, 4, 10, QChar('0')));
        q.exec();
    }
    j.db.trans().commit();

    j.pedir(Cnpj, ini, fim);
    QCOMPARE(j.status->texto(0), QString(" %1 registro(s) encontrado(s)").arg(quantas));
    // Before lerTudo the grid holds only its first read, fewer rows than the count reports.
    QVERIFY(j.grade->model()->rowCount() < quantas);
    j.grade->dataSetModel()->lerTudo();
    QCOMPARE(j.grade->model()->rowCount(), quantas);
    // The last row read is the expected one, so the later reads kept the order.
    QCOMPARE(j.nros().last(), ultima);
}

// The tests need an Aplicacao built before the test object runs.
TESTE_PRINCIPAL
{
    Aplicacao app(argc, argv);
    tst_ConsultaDeclaracoesPGDAS teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_ConsultaDeclaracoesPGDAS.moc"
