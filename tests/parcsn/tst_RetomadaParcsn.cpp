#include "RegistroTestes.h"
#include "ParcsnTeste.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "data/core/HistoricoOperacoes.h"
#include "parcsn/UImportarDadosParctos.h"
#include "parcsn/core/ImportadorParcsn.h"
#include "parcsn/core/RetomadaParcsn.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace ParcsnTeste;

// A PARCSN import killed after its K-th stored line, then continued: the four tables end
// as one uninterrupted import leaves them, PR_NOVOSPARC included, and the journal tells
// the two runs apart.
class tst_RetomadaParcsn : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Mensagens::ativarModoTeste();
        Dialogos::ativarModoTeste();
    }
    void cleanup()
    {
        Mensagens::desativarModoTeste();
        Dialogos::desativarModoTeste();
    }
    void continuaDepoisDaMorte_data();
    void continuaDepoisDaMorte();
    void desfazAlemDoMarco_data();
    void desfazAlemDoMarco();
    void naoRecusaEVoltaAoComportamentoAntigo();
    void janelaPerguntaAntes();
    void contadorQueFalhaNaoMudaImportacao();
    void continuacaoSemContadorNaoDevolveAAnterior();
    void limpezaQueFalhaNaoMudaImportacao();
    void semTabelaDeLinhas();
};

namespace {

// Two companies' plans (request, its consolidation, debts, guides), an unknown company
// between them, a consolidation with no request, and a bad line.
const QByteArray kArquivo = arquivo({cabecalho(), pedido(X, "101"), consolidacao(X, "901"), debito(X, "P1"),
                                     debito(X, "P2"), guia(X, "G1"), pedido(Z), debito(Z), pedido(Y, "102"),
                                     debito(Y, "P3"), "4|" + Y + "|1|2024XX28|G9", guia(Y, "G2"),
                                     consolidacao(Y, "903"), debito(Y, "P4"), guia(Y, "G3"), "9"});
constexpr int kLinhasGravadas = 11;   // the lines of X and Y but the bad one (line 11)

QString gravar(TestDb &db, const QByteArray &conteudo = kArquivo, const QString &nome = "PARCSN.txt")
{
    QFile f(db.folder() + "/" + nome);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return f.fileName();
}

// The four tables as text, each row under its remittance's file name and keys replaced by
// their order within the remittance, so two databases compare whatever the runs between.
QStringList tabelas(TestDb &db)
{
    QStringList r;
    auto ler = [&](const QString &sql) {
        Query q(db.trans());
        q.setSql(sql);
        q.open();
        const RowSet linhas = q.fetchAll();
        for (int l = 0; l < linhas.rowCount(); ++l) {
            QStringList campos;
            for (int i = 0; i < linhas.columnCount(); ++i)
                campos << linhas.value(l, i).asString();
            r << campos.join('|');
        }
    };
    const QString arquivoDoPlano = "(select m.pr_nomearquivo from parcsn_registros x join parcsn_remessa m"
                                   " on m.pr_sequencia = x.pr_seqremessa where x.pr_sequencia = %1)";
    const QString ordemDoPlano = "(select count(*) from parcsn_registros x, parcsn_registros y"
                                 " where y.pr_sequencia = %1 and x.pr_seqremessa = y.pr_seqremessa"
                                 " and x.pr_sequencia <= y.pr_sequencia)";
    ler("select pr_nomearquivo, pr_dtini, pr_dtfim, pr_novosparc from parcsn_remessa order by pr_nomearquivo");
    ler("select " + arquivoDoPlano.arg("g.pr_sequencia") + " as arq, " + ordemDoPlano.arg("g.pr_sequencia")
        + ", pr_nroparc, pr_dtpedido, pr_codsituacao, pr_situacao, pr_dtsituacao, pr_dtconsolidacao, pr_vrtotal,"
          " pr_qtparcelas, pr_vrparcela, pr_cnpj from parcsn_registros g order by 1, pr_sequencia");
    ler("select " + arquivoDoPlano.arg("d.pd_seqregistro") + " as arq, " + ordemDoPlano.arg("d.pd_seqregistro")
        + ", pd_dtapuracao, pd_dtvenc, pd_nroprocesso, pd_vroriginal, pd_vratualizado from parcsn_debitos d"
          " order by 1 nulls first, pd_sequencia");
    ler("select (select m.pr_nomearquivo from parcsn_remessa m where m.pr_sequencia = p.pp_seqremessa),"
        " pp_nroparc, pp_dtvenc, pp_nroguia, pp_cnpj from parcsn_pagamentos p order by 1, pp_sequencia");
    return r;
}

// The tables after uninterrupted imports of the files, in this order.
QStringList referencia(const QList<QPair<QString, QByteArray>> &arquivos = {{"PARCSN.txt", kArquivo}})
{
    TestDb ref;
    registrar(ref, {X, Y});
    for (const auto &a : arquivos) {
        const LinhasArquivo l = LinhasArquivo::carregar(gravar(ref, a.second, a.first));
        ImportadorParcsn::importar(l, ImportadorParcsn::cabecalho(l).value(), ref.trans());
    }
    return tabelas(ref);
}

int cli(TestDb &db, const QStringList &args, QString *saida = nullptr, QString *erro = nullptr)
{
    QString out, err;
    QTextStream so(&out), se(&err);
    const int rc = executarCli(QStringList{"importar-parcsn", "--db", db.path()} + args, so, se, db.folder());
    so.flush();
    se.flush();
    if (saida)
        *saida = out;
    if (erro)
        *erro = err;
    return rc;
}

// The test build's simples-cli, killed at its n-th stored line; its line counter written
// every `intervalo` stored lines.
bool matarNaLinha(TestDb &db, const QString &caminho, int n, int intervalo = 1, const QStringList &mais = {})
{
    db.trans().rollback();
    db.dm().BD.close();
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("SIMPLES_PONTO_MORTE", "parcsn-linha-gravada");
    ambiente.insert("SIMPLES_PONTO_PASSAGEM", QString::number(n));
    p.setProcessEnvironment(ambiente);
    p.start(qEnvironmentVariable("SIMPLES_CLI_PONTOS"),
            QStringList{"--linhas-por-marco", QString::number(intervalo), "importar-parcsn", caminho, "--db", db.path()}
                + mais);
    const bool terminou = p.waitForFinished(60000);
    db.dm().BD.open();
    return terminou && p.exitStatus() == QProcess::CrashExit;
}

// The journal offers to continue the cut run of the file after line k, with `registros`
// counted; continuing it says so, ends with `status` and leaves the tables `esperado`.
void continuarDe(TestDb &db, const QString &caminho, int k, int registros, int status, const QStringList &esperado)
{
    const auto jornal = RetomadaParcsn::interrompida(db.trans(), HistoricoOperacoes::descrever(caminho).sha256);
    QVERIFY(jornal);
    QCOMPARE(jornal->ultimaLinha, k);
    QCOMPARE(jornal->registros, registros);
    QString out, err;
    QCOMPARE(cli(db, {caminho, "--continuar"}, &out, &err), status);
    QVERIFY2(out.contains(QString("Continuando a partir da linha %1.").arg(k + 1)), qPrintable(out));
    QCOMPARE(tabelas(db), esperado);
}

}

void tst_RetomadaParcsn::continuaDepoisDaMorte_data()
{
    QTest::addColumn<int>("linha");   // stored lines before the kill
    QTest::addColumn<int>("k");       // the file line the journal names
    QTest::addColumn<int>("status");  // 1 while the bad line is still ahead
    QTest::addColumn<bool>("antigo"); // a database made before the table of stored lines
    QTest::newRow("após o primeiro pedido") << 1 << 2 << 1 << false;
    QTest::newRow("após o pedido de Y") << 6 << 9 << 1 << false;            // its debts hang on it
    QTest::newRow("depois da linha com erro") << 8 << 12 << 0 << false;
    QTest::newRow("antes da última") << kLinhasGravadas - 1 << 14 << 0 << false;
    QTest::newRow("banco antigo") << 6 << 9 << 1 << true;
}

void tst_RetomadaParcsn::continuaDepoisDaMorte()
{
    QFETCH(int, linha);
    QFETCH(int, k);
    QFETCH(int, status);
    QFETCH(bool, antigo);
    const QStringList esperado = referencia();
    TestDb db;
    registrar(db, {X, Y});
    if (antigo)
        db.exec("drop table simples_operacao_linha");
    const QString caminho = gravar(db);
    QVERIFY(matarNaLinha(db, caminho, linha));

    continuarDe(db, caminho, k, linha, status, esperado);
    if (QTest::currentTestFailed())
        return;
    const QString sha = HistoricoOperacoes::descrever(caminho).sha256;

    const QVector<HistoricoOperacoes::Registro> h = HistoricoOperacoes::consultar(db.trans(), {});
    QCOMPARE(h.size(), 2);
    QCOMPARE(h[0].situacao, HistoricoOperacoes::Situacao::Concluida);
    QCOMPARE(h[0].registros, kLinhasGravadas);
    QCOMPARE(h[0].ultimaLinha, 15);
    QCOMPARE(h[1].situacao, HistoricoOperacoes::Situacao::Interrompida);
    QCOMPARE(h[1].mensagem, QString("Continuada pela operação %1.").arg(h[0].id));
    QCOMPARE(h[1].ultimaLinha, k);
    QCOMPARE(db.scalar("select count(*) from simples_operacao_linha"), 0);   // both runs folded into their rows
    // Nothing is left to continue: the next run is the ordinary one and asks for --sim.
    QVERIFY(!RetomadaParcsn::interrompida(db.trans(), sha));
    QString err;
    QCOMPARE(cli(db, {caminho, "--continuar"}, nullptr, &err), 1);
    QVERIFY(err.startsWith("ESTE ARQUIVO JÁ FOI PROCESSADO 1 VEZ(ES)."));
}

namespace {

// With the counter written every third stored line, its rows fall on lines 4, 5 (a debt
// of Y right after X's lines: it hangs on no plan), 8, 11 and 15. The request of line 8
// is completed by the consolidation of line 9, past that mark; line 13 is bad.
const QByteArray kMarcos = arquivo({cabecalho(), pedido(X, "101"), debito(X, "P1"), guia(X, "G1"), debito(Y, "P0"),
                                    pedido(Y, "102"), debito(Y, "P2"), pedido(Y, "104"), consolidacao(Y, "904"),
                                    debito(Y, "P3"), guia(Y, "G2"), pedido(X, "105"), "4|" + X + "|1|2024XX28|G9",
                                    guia(X, "G3"), consolidacao(X, "905"), debito(X, "P4"), "9"});
constexpr int kMarcosGravadas = 14;
// Another month's file, imported between the kill and the continuation.
const QByteArray kOutro = arquivo({cabecalho("20240201", "20240229"), pedido(X, "201"), debito(X, "Q1"),
                                   guia(X, "H1"), pedido(Y, "202"), consolidacao(Y, "992"), debito(Y, "Q2"), "9"});

}

void tst_RetomadaParcsn::desfazAlemDoMarco_data()
{
    QTest::addColumn<int>("linha");         // stored lines before the kill
    QTest::addColumn<int>("intervalo");     // the killed run's counter: every so many lines
    QTest::addColumn<int>("k");             // the file line the journal names
    QTest::addColumn<int>("registros");     // and its count
    QTest::addColumn<QString>("variante");
    QTest::newRow("antes do primeiro marco") << 2 << 3 << 0 << 0 << "";
    QTest::newRow("débito sem plano marca") << 5 << 3 << 5 << 4 << "";
    QTest::newRow("consolidação depois do marco") << 9 << 3 << 8 << 7 << "";
    QTest::newRow("linha com erro depois do marco") << 12 << 3 << 11 << 10 << "";
    QTest::newRow("no marco") << 13 << 3 << 15 << 13 << "";
    QTest::newRow("outra importação antes de continuar") << 9 << 3 << 8 << 7 << "outra";
    // The table as the previous version made it, without the keys: the program adds them.
    QTest::newRow("tabela da versão anterior") << 12 << 3 << 11 << 10 << "tabela";
    // Rows the previous version counted (every line, no keys): nothing lies past them.
    QTest::newRow("contador da versão anterior") << 6 << 1 << 7 << 6 << "contador";
}

void tst_RetomadaParcsn::desfazAlemDoMarco()
{
    QFETCH(int, linha);
    QFETCH(int, intervalo);
    QFETCH(int, k);
    QFETCH(int, registros);
    QFETCH(QString, variante);
    const bool outra = variante == "outra";
    QList<QPair<QString, QByteArray>> arquivos{{"PARCSN.txt", kMarcos}};
    if (outra)
        arquivos.append({"OUTRO.txt", kOutro});
    const QStringList esperado = referencia(arquivos);
    TestDb db;
    registrar(db, {X, Y});
    if (variante == "tabela" || variante == "contador") {
        db.exec("drop table simples_operacao_linha");
        db.exec("create table simples_operacao_linha (sol_operacao integer not null, sol_linha integer not null,"
                " sol_registros integer not null)");
    }
    const QString caminho = gravar(db, kMarcos);
    QVERIFY(matarNaLinha(db, caminho, linha, intervalo));
    if (variante == "contador")
        db.exec("update simples_operacao_linha set sol_chave_registro = null, sol_chave_debito = null,"
                " sol_chave_pagamento = null");
    if (outra)
        QCOMPARE(cli(db, {gravar(db, kOutro, "OUTRO.txt")}), 0);

    continuarDe(db, caminho, k, registros, k < 13 ? 1 : 0, esperado);   // line 13 still ahead
    if (QTest::currentTestFailed())
        return;

    const QVector<HistoricoOperacoes::Registro> h = HistoricoOperacoes::consultar(db.trans(), {});
    QCOMPARE(h.first().situacao, HistoricoOperacoes::Situacao::Concluida);
    QCOMPARE(h.first().registros, kMarcosGravadas);
    QCOMPARE(h.first().ultimaLinha, 16);
    QCOMPARE(h.last().situacao, HistoricoOperacoes::Situacao::Interrompida);
    QCOMPARE(h.last().ultimaLinha, k);
    QCOMPARE(h.last().registros, registros);
    QCOMPARE(db.scalar("select count(*) from simples_operacao_linha"), 0);
}

void tst_RetomadaParcsn::naoRecusaEVoltaAoComportamentoAntigo()
{
    TestDb db;
    registrar(db, {X, Y});
    const QString caminho = gravar(db);
    QVERIFY(matarNaLinha(db, caminho, 3));
    QString out, err;
    QCOMPARE(cli(db, {caminho}, &out, &err), 1);
    QVERIFY(out.startsWith("A importação anterior deste arquivo foi interrompida após a linha 4.\n"
                           "Use --continuar para continuar a partir da linha 5."));
    QVERIFY(err.startsWith("ESTE ARQUIVO JÁ FOI PROCESSADO 1 VEZ(ES)."));
    // Sim to the old question: the whole file again, in a second remittance.
    QCOMPARE(cli(db, {caminho, "--sim"}, &out, &err), 1);
    QCOMPARE(db.scalar("select count(*) from parcsn_remessa"), 2);
    QCOMPARE(db.scalar("select count(*) from parcsn_pagamentos"), 3);   // the cut run had stored none
}

void tst_RetomadaParcsn::janelaPerguntaAntes()
{
    const QStringList esperado = referencia();
    TestDb db;
    registrar(db, {X, Y});
    const QString caminho = gravar(db);
    QVERIFY(matarNaLinha(db, caminho, 5));
    TfrmImportarDadosParctos w(db.trans());
    w.show();
    w.findChild<QLineEdit *>("JvCbEdtArquivo")->setText(caminho);
    Mensagens::programarRespostas({QMessageBox::Yes});
    QTest::mouseClick(w.findChild<QPushButton *>("BtnProcessar"), Qt::LeftButton);
    const QVector<Mensagens::Caixa> caixas = Mensagens::registro();
    QVERIFY(!caixas.isEmpty());
    QCOMPARE(caixas.first().texto, QString("A importação anterior deste arquivo foi interrompida após a linha 6. "
                                           "Continuar a partir da linha 7?"));
    QCOMPARE(caixas.first().titulo, QString("Confirmação"));
    QCOMPARE(tabelas(db), esperado);
    QCOMPARE(caixas.last().texto, TextosParcsn::sucesso(2));
}

void tst_RetomadaParcsn::contadorQueFalhaNaoMudaImportacao()
{
    const QStringList esperado = referencia();
    TestDb db;
    registrar(db, {X, Y});
    db.exec("create exception e_contador 'contador fora do ar'");
    db.exec("create trigger t_contador for simples_operacao_linha before insert as begin"
            " if (new.sol_linha > 3) then exception e_contador; end");
    const QString caminho = gravar(db);
    // The counter stops at line 3: the import stores every line all the same, and its row,
    // cut off later, offers no continuation from a stale count.
    QVERIFY(matarNaLinha(db, caminho, 6));
    QVERIFY(!RetomadaParcsn::interrompida(db.trans(), HistoricoOperacoes::descrever(caminho).sha256));
    db.exec("delete from parcsn_pagamentos");
    db.exec("delete from parcsn_debitos");
    db.exec("delete from parcsn_registros");
    db.exec("delete from parcsn_remessa");
    QCOMPARE(cli(db, {caminho, "--sim"}), 1);   // the bad line
    QCOMPARE(tabelas(db), esperado);
}

void tst_RetomadaParcsn::continuacaoSemContadorNaoDevolveAAnterior()
{
    TestDb db;
    registrar(db, {X, Y});
    const QString caminho = gravar(db);
    const QString sha = HistoricoOperacoes::descrever(caminho).sha256;
    QVERIFY(matarNaLinha(db, caminho, 2));
    QCOMPARE(RetomadaParcsn::interrompida(db.trans(), sha)->ultimaLinha, 3);
    // The continuation loses its counter after line 5 and is cut further on: the lines it
    // stored lie past the first run's line 3, which must not be offered again.
    db.exec("create exception e_contador 'contador fora do ar'");
    db.exec("create trigger t_contador for simples_operacao_linha before insert as begin"
            " if (new.sol_linha > 5) then exception e_contador; end");
    QVERIFY(matarNaLinha(db, caminho, 5, 1, {"--continuar"}));
    QCOMPARE(db.scalar("select count(*) from parcsn_debitos"), 3);   // lines 4, 5 and 10
    QVERIFY(!RetomadaParcsn::interrompida(db.trans(), sha));
}

void tst_RetomadaParcsn::limpezaQueFalhaNaoMudaImportacao()
{
    const QStringList esperado = referencia();
    TestDb db;
    registrar(db, {X, Y});
    db.exec("create exception e_limpeza 'limpeza fora do ar'");
    db.exec("create trigger t_limpeza for simples_operacao_linha before delete as begin exception e_limpeza; end");
    const QString caminho = gravar(db);
    // The counted lines cannot be cleared at the end: the import ends as it would have.
    QCOMPARE(cli(db, {caminho}), 1);   // the bad line
    QCOMPARE(tabelas(db), esperado);
    const QString sha = HistoricoOperacoes::descrever(caminho).sha256;
    QVERIFY(!RetomadaParcsn::interrompida(db.trans(), sha));
    QVector<HistoricoOperacoes::Registro> h = HistoricoOperacoes::consultar(db.trans(), {});
    QCOMPARE(h.size(), 1);
    QCOMPARE(h[0].situacao, HistoricoOperacoes::Situacao::Concluida);
    QCOMPARE(h[0].registros, kLinhasGravadas);
    QCOMPARE(h[0].ultimaLinha, 15);
    // The next import clears what was left, keeping each run's last line on its row.
    db.exec("drop trigger t_limpeza");
    db.trans().commit();
    QCOMPARE(cli(db, {caminho, "--sim"}), 1);
    QCOMPARE(db.scalar("select count(*) from simples_operacao_linha"), 0);
    h = HistoricoOperacoes::consultar(db.trans(), {});
    QCOMPARE(h.size(), 2);
    for (const HistoricoOperacoes::Registro &r : h) {
        QCOMPARE(r.ultimaLinha, 15);
        QCOMPARE(r.registros, kLinhasGravadas);
    }
}

void tst_RetomadaParcsn::semTabelaDeLinhas()
{
    // An older database whose user may not create the counter's table: the journal and
    // the import go on, only no continuation is offered.
    const QStringList esperado = referencia();
    TestDb db;
    registrar(db, {X, Y});
    db.exec("drop table simples_operacao_linha");
    db.exec("create exception e_ddl 'sem permissão'");
    db.exec("create trigger t_ddl before create table as begin exception e_ddl; end");
    const QString caminho = gravar(db);
    QVERIFY(matarNaLinha(db, caminho, 3));
    const QString sha = HistoricoOperacoes::descrever(caminho).sha256;
    QVERIFY(!RetomadaParcsn::interrompida(db.trans(), sha));
    db.exec("delete from parcsn_pagamentos");
    db.exec("delete from parcsn_debitos");
    db.exec("delete from parcsn_registros");
    db.exec("delete from parcsn_remessa");
    QString out, err;
    QCOMPARE(cli(db, {caminho, "--sim"}, &out, &err), 1);   // the bad line
    QVERIFY2(!err.contains("histórico de operações"), qPrintable(err));
    QCOMPARE(tabelas(db), esperado);
    const QVector<HistoricoOperacoes::Registro> h = HistoricoOperacoes::consultar(db.trans(), {});
    QCOMPARE(h.size(), 2);
    QCOMPARE(h[0].situacao, HistoricoOperacoes::Situacao::Concluida);
    QCOMPARE(h[0].registros, kLinhasGravadas);
}

TESTE_MAIN(tst_RetomadaParcsn)
#include "tst_RetomadaParcsn.moc"
