#include "RegistroTestes.h"
#include "RelatorioTeste.h"
#include "LeitorXlsx.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "widgets/Mensagens.h"
#include "crosscheck/core/Confronto.h"
#include "crosscheck/core/RelatorioConfronto.h"
#include "crosscheck/UConfronto.h"
#include "widgets/Visualizacao.h"
#include "widgets/DataGrid.h"
#include "widgets/MaskEdit.h"

#include <QFileInfo>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString A = "11111111000191";   // paid in full
const QString B = "22222222000191";   // paid part
const QString C = "33333333000191";   // paid nothing, not even in the register
const QString D = "44444444000191";   // paid more than declared
const QString E = "55555555000191";   // rectified: only the later file counts
const QString F = "66666666000191";   // one centavo short: not listed

int g_codigo = 0;

// A PGDAS row; `arquivo` stands for the imported file (its first date).
void pgdas(TestDb &db, const QString &cnpj, int ano, int mes, const char *valor, int arquivo,
           const char *municipio = "1234")
{
    db.exec(QString("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial,"
                    " pgdas_anoapuracao, pgdas_mesapuracao, pgdas_anomesapuracao, pgdas_vrprincipal,"
                    " pgdas_vrrecprinc, pgdas_codmunicipio, pgdas_dtiniarq, pgdas_dtfinalarq, pgdas_linhas)"
                    " values (%1, '%2', 'EMPRESA %3', %4, %5, %6, %7, %7, %8, '2024-0%9-01', '2024-0%9-28', 10)")
                .arg(++g_codigo).arg(cnpj).arg(cnpj.left(1)).arg(ano).arg(mes).arg(ano * 100 + mes)
                .arg(valor).arg(municipio ? QString("'%1'").arg(municipio) : QString("null"))
                .arg(arquivo));
}

void pagamento(TestDb &db, int empresa, int ano, int mes, const char *valor)
{
    static int seq = 0;
    db.exec(QString("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa,"
                    " sm_ano, sm_mes, sm_vrprincipal) values (%1, %2, 1, %3, %4, %5)")
                .arg(++seq).arg(empresa).arg(ano).arg(mes).arg(valor));
}

void semear(TestDb &db)
{
    g_codigo = 0;
    db.exec("insert into controle (ct_codigo, ct_razao, ct_cod_municipio, ct_cidade, ct_uf)"
            " values (1, 'PREFEITURA MUNICIPAL DE TESTE', '1234', 'TESTE', 'SP')");
    const QStringList registro{A, B, D, E, F};
    for (int i = 0; i < registro.size(); ++i)
        db.exec(QString("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (%1, '%2')")
                    .arg(i + 1).arg(registro[i]));
    db.exec("insert into simples_remessa (sr_sequencia) values (1)");

    pgdas(db, A, 2024, 3, "100.00", 4);
    pagamento(db, 1, 2024, 3, "60.00");
    pagamento(db, 1, 2024, 3, "40.00");

    pgdas(db, B, 2024, 3, "200.00", 4);
    pgdas(db, B, 2024, 3, "50.50", 4);           // a second DAS of the same declaration
    pgdas(db, B, 2024, 3, "1000.00", 4, "9999");  // another municipality's revenue
    pgdas(db, B, 2024, 5, "70.00", 6);            // outside the range asked
    pagamento(db, 2, 2024, 3, "50.25");
    pagamento(db, 2, 2024, 2, "500.00");          // another period

    pgdas(db, C, 2024, 1, "80.10", 2);

    pgdas(db, D, 2024, 2, "10.00", 3);
    pagamento(db, 3, 2024, 2, "40.00");
    pagamento(db, 3, 2024, 4, "30.00");           // paid without declaring

    pgdas(db, E, 2024, 2, "500.00", 3);
    pgdas(db, E, 2024, 2, "120.00", 5);           // the rectifying file, imported later
    pagamento(db, 4, 2024, 2, "100.00");

    pgdas(db, F, 2024, 4, "10.01", 5);
    pagamento(db, 5, 2024, 4, "10.00");
}

Confronto::Filtro filtro(const QString &cnpj = {})
{
    Confronto::Filtro f;
    f.periodoInicial = 202401;
    f.periodoFinal = 202404;
    f.cnpj = cnpj;
    f.codMunicipio = "1234";
    return f;
}

}

class tst_Confronto : public QObject
{
    Q_OBJECT

private slots:
    void init() { Mensagens::ativarModoTeste(); Visualizacao::ativarModoTeste(); }
    void cleanup() { Mensagens::desativarModoTeste(); Visualizacao::desativarModoTeste(); }
    void declaradoMaiorQueRecolhido();
    void umaEmpresa();
    void periodos_data();
    void periodos();
    void linhaDeComando();
    void janela();
    void nomeLongoNoRelatorio();
};

void tst_Confronto::declaradoMaiorQueRecolhido()
{
    TestDb db;
    semear(db);
    const Confronto::Resultado r = Confronto::consultar(db.trans(), filtro());
    QStringList linhas;
    for (const Confronto::Linha &l : r.linhas)
        linhas << QString("%1 %2 %3 %4 %5").arg(l.cnpj, l.periodo(), l.declarado.format(),
                                                l.recolhido.format(), l.diferenca().format());
    QCOMPARE(linhas, QStringList({B + " 03/2024 250,50 50,25 200,25",
                                  C + " 01/2024 80,10 0,00 80,10",
                                  E + " 02/2024 120,00 100,00 20,00"}));
    QCOMPARE(r.totalDeclarado, Currency::fromCents(45060));
    QCOMPARE(r.totalRecolhido, Currency::fromCents(15025));
    QCOMPARE(r.totalDiferenca, Currency::fromCents(30035));
    QCOMPARE(r.empresas, 3);
    QCOMPARE(r.linhas.first().razaoSocial, QString("EMPRESA 2"));
}

void tst_Confronto::umaEmpresa()
{
    TestDb db;
    semear(db);
    Confronto::Resultado r = Confronto::consultar(db.trans(), filtro(E));
    QCOMPARE(r.linhas.size(), 1);
    QCOMPARE(r.totalDiferenca, Currency::fromCents(2000));
    QCOMPARE(r.empresas, 1);
    QVERIFY(Confronto::consultar(db.trans(), filtro(A)).linhas.isEmpty());
}

void tst_Confronto::periodos_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("noInicial");

    QTest::newRow("ok") << "012024" << "122024" << "" << true;
    QTest::newRow("inicial incompleto") << "0120" << "122024" << "Período inicial inválido!" << true;
    QTest::newRow("mes 13") << "132024" << "122024" << "Mês inicial inválido!" << true;
    QTest::newRow("mes 00 final") << "012024" << "002024" << "Mês final inválido!" << false;
    QTest::newRow("final incompleto") << "012024" << "1" << "Período final inválido!" << false;
    QTest::newRow("sem inicial") << "" << "122024" << "Informe o período de pesquisa inicial." << true;
    QTest::newRow("sem final") << "012024" << "" << "Informe o período de pesquisa final." << false;
    QTest::newRow("nenhum") << "" << "" << "Informe o período de pesquisa inicial." << true;
}

void tst_Confronto::periodos()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, mensagem);
    QFETCH(bool, noInicial);
    const auto falha = Confronto::validarPeriodos(ini, fim);
    QCOMPARE(falha ? falha->mensagem : QString(), mensagem);
    if (falha)
        QCOMPARE(falha->noInicial, noInicial);
}

void tst_Confronto::linhaDeComando()
{
    TestDb db;
    semear(db);
    auto cli = [&](QStringList args, QString &out, QString &err) {
        out.clear();
        err.clear();
        QTextStream so(&out), se(&err);
        const int rc = executarCli(QStringList{"confronto", "--db", db.path()} + args, so, se, db.folder());
        so.flush();
        se.flush();
        return rc;
    };
    QString out, err;
    QCOMPARE(cli({"--de", "01/2024", "--ate", "04/2024"}, out, err), 0);
    const QStringList linhas = out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), 5);
    QVERIFY(linhas[1].startsWith("22.222.222/0001-91"));
    QVERIFY(linhas[1].simplified().endsWith("03/2024 250,50 50,25 200,25"));
    QVERIFY(linhas[4].contains("3 empresa(s)"));
    QVERIFY(linhas[4].simplified().endsWith("450,60 150,25 300,35"));

    QCOMPARE(cli({"--de", "13/2024", "--ate", "04/2024"}, out, err), 1);
    QCOMPARE(err, QString("Mês inicial inválido!\n"));
    QCOMPARE(cli({"--de", "05/2024", "--ate", "04/2024"}, out, err), 1);
    QCOMPARE(err, QString("O período final não pode ser menor que o período inicial.\n"));
    QCOMPARE(cli({"--de", "01/2025", "--ate", "12/2024"}, out, err), 1);
    QCOMPARE(cli({"--de", "01/2024", "--ate", "04/2024", "--cnpj", "22.222.222/0001-92"}, out, err), 1);
    QCOMPARE(err, QString("CNPJ inválido.\n"));

    const QString xlsx = db.folder() + "/confronto.xlsx";
    const QString pdf = db.folder() + "/confronto.pdf";
    QCOMPARE(cli({"--de", "01/2024", "--ate", "04/2024", "--planilha", xlsx, "--pdf", pdf}, out, err), 0);
    QVERIFY(QFileInfo(pdf).size() > 0);
    const auto celulas = LeitorXlsx::ler(xlsx);
    QCOMPARE(celulas.value("A2").valor, QString("22.222.222/0001-91"));
    QCOMPARE(celulas.value("C2").valor, QString("03/2024"));
    QCOMPARE(celulas.value("F2").valor, QString("200.25"));
    QCOMPARE(celulas.value("F2").formato, QString("#,##0.00"));

    // The program itself runs without a display: printing still finds its fonts.
    const QString programa = QCoreApplication::applicationDirPath() + "/simples-cli";
    if (QFileInfo::exists(programa)) {
        db.trans().commit();
        db.dm().BD.close();   // the embedded engine lets one process at a time in
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        const QString pdf2 = db.folder() + "/programa.pdf";
        p.start(programa, {"confronto", "--db", db.path(), "--de", "01/2024", "--ate", "04/2024", "--pdf", pdf2});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFileInfo(pdf2).size() > 0);
    }
}

void tst_Confronto::janela()
{
    TestDb db;
    semear(db);
    TfrmConfrontoDeclaradoRecolhido w(db.trans());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().texto, QString("Informe o período de pesquisa inicial."));

    w.MskEdtPeriodoIni->setText("052024");
    w.MskEdtPeriodoFim->setText("042024");
    QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().texto, QString("O período final não pode ser menor que o período inicial."));
    QVERIFY(!w.BtnImprimir->isEnabled());

    w.MskEdtPeriodoIni->setText("012024");
    w.MskEdtPeriodoFim->setText("042024");
    QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
    QCOMPARE(w.DBGridConfronto->model()->rowCount(), 3);
    QCOMPARE(w.DBGridConfronto->model()->index(0, 0).data().toString(), QString("22.222.222/0001-91"));
    QCOMPARE(w.LblTotalDiferenca->text(), QString("300,35"));
    QVERIFY(w.BtnImprimir->isEnabled());

    QTest::mouseClick(w.BtnImprimir, Qt::LeftButton);
    QCOMPARE(Visualizacao::exibidos().size(), 1);
    const QStringList pagina = Visualizacao::exibidos().first().textosDaPagina(0);
    QVERIFY(pagina.contains("PREFEITURA MUNICIPAL DE TESTE"));
    QVERIFY(pagina.contains("Confronto declarado × recolhido - 01/2024 a 04/2024"));
    QVERIFY(pagina.contains("300,35"));
    QVERIFY(pagina.contains("Simples Nacional"));

    // A company with no declaration is refused on leaving the field.
    w.MskEdtCNPJ->setFocus();
    w.MskEdtCNPJ->setText(QString("77777777000191").left(12) + "00");
    Mensagens::limparRegistro();
    w.BtnConsultar->setFocus();
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().texto, QString("CNPJ inválido."));
    // Leaving the field by clicking Consultar tells it once.
    w.MskEdtCNPJ->setFocus();
    Mensagens::limparRegistro();
    QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().texto, QString("CNPJ inválido."));
}

// The widest name a declaration brings (56 characters) stays out of the period's column.
void tst_Confronto::nomeLongoNoRelatorio()
{
    Confronto::Resultado r;
    Confronto::Linha l;
    l.cnpj = "88888888000108";
    l.razaoSocial = QString("MMMMMMMMMW COMERCIO DE MATERIAIS DE CONSTRUCAO MMMMMMMMM").left(56);
    l.ano = 2024;
    l.mes = 12;
    l.declarado = Currency::fromCents(88888888888);
    r.linhas = {l};
    r.totalDeclarado = r.totalDiferenca = l.declarado;
    r.empresas = 1;
    const Relatorio rel = RelatorioConfronto::montar(RelatorioConfronto::Cabecalho{}, r);
    const QStringList colados = RelatorioTeste::textosColados(rel);
    QVERIFY2(colados.isEmpty(), qPrintable(colados.join('\n')));
    QVERIFY(rel.textosDaPagina(0).contains(l.razaoSocial));
}

TESTE_MAIN(tst_Confronto)
#include "tst_Confronto.moc"
