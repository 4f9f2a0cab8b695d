/*
 * Runs the importar-parcsn command end to end against a test database. Each case checks stdout,
 * stderr, the exit status and how many parcsn_remessa rows the run added. A case can first import
 * the same file directly in the test's transaction to simulate an earlier run, and can pass --sim
 * to force reprocessing.
 */
#include "RegistroTestes.h"
#include "ParcsnTeste.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "parcsn/core/ImportadorParcsn.h"

#include <QFile>
#include <QTest>

using namespace ParcsnTeste;

class tst_CmdImportarParcsn : public QObject
{
    Q_OBJECT

private slots:
    void respostas_data();
    void respostas();
};

void tst_CmdImportarParcsn::respostas_data()
{
    QTest::addColumn<QByteArray>("conteudo");   // empty: no file
    QTest::addColumn<bool>("jaProcessado");
    QTest::addColumn<bool>("sim");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("saida");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<int>("remessas");   // added

    const QByteArray valido = arquivo({cabecalho(), pedido(X), guia(X), "9"});
    const QString sucesso = "Importação efetuada com êxito!\n\nQtd. de Novos Pedidos de Parcto Gravados: 1\n";
    // Success prints the count of new request plans and exits with 0.
    QTest::newRow("importado") << valido << false << false << 0 << sucesso << "" << 1;
    // Without --sim, a repeated period is refused with status 1 and nothing is stored.
    QTest::newRow("ja processado") << valido << true << false << 1 << ""
                                   << "ESTE ARQUIVO JÁ FOI PROCESSADO 1 VEZ(ES).\nUse --sim para processá-lo de novo.\n" << 0;
    QTest::newRow("ja processado, --sim") << valido << true << true << 0 << sucesso << "" << 1;
    QTest::newRow("inexistente") << QByteArray() << false << false << 1 << "" << "Arquivo não encontrado.\n" << 0;
    const QString nada = "O arquivo tem menos de duas linhas: não há registros a importar. Nada foi gravado.\n";
    // A file with fewer than two lines is not an error: status 0, an explanation on stdout and
    // nothing stored.
    QTest::newRow("so cabecalho") << QByteArray(cabecalho() + "\r\n") << false << false << 0 << nada << "" << 0;
    QTest::newRow("uma linha vazia") << QByteArray("\r\n") << false << false << 0 << nada << "" << 0;
    QTest::newRow("registro 0") << arquivo({pedido(X), "9"}) << false << false << 1 << ""
                                << "Formato de arquivo inválido.\n\nVerifique o registro '0'\n" << 0;
    QTest::newRow("linha com erro") << arquivo({cabecalho(), "1|" + X + "|A|20240105|3|20240106", guia(X), "9"})
                                    << false << false << 1
                                    << "Importação efetuada com êxito!\n\nQtd. de Novos Pedidos de Parcto Gravados: 0\n"
                                    << "Importação não concluída.\n\nErro: 'A' não é um valor inteiro válido.\n\nLinha: 2\n"
                                    << 1;
}

void tst_CmdImportarParcsn::respostas()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, jaProcessado);
    QFETCH(bool, sim);
    QFETCH(int, status);
    QFETCH(QString, saida);
    QFETCH(QString, erro);
    QFETCH(int, remessas);

    TestDb db;
    registrar(db, {X});
    const QString caminho = db.folder() + "/PARCSN.TXT";
    // An empty content writes no file, so the command sees a missing path.
    if (!conteudo.isEmpty()) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    if (jaProcessado) {
        const LinhasArquivo l(conteudo);
        // The earlier import runs in the test's own transaction; the commit below makes it visible
        // to the connection the command opens.
        ImportadorParcsn::importar(l, ImportadorParcsn::cabecalho(l).value(), db.trans());
    }
    // Counted before the commit in the same transaction, so the earlier import is included in the
    // baseline.
    const int antes = int(db.scalar("select count(*) from parcsn_remessa"));
    db.trans().commit();

    QStringList args{"importar-parcsn"};
    if (sim)
        args << "--sim";
    args << caminho << "--db" << db.path();
    QString out, err;
    QTextStream so(&out), se(&err);
    const int rc = executarCli(args, so, se, db.folder());
    // Flushing moves buffered text into out and err before they are compared.
    so.flush();
    se.flush();

    QCOMPARE(err, erro);
    QCOMPARE(out, saida);
    QCOMPARE(rc, status);
    QCOMPARE(db.scalar("select count(*) from parcsn_remessa"), antes + remessas);
}

TESTE_GUILESS_MAIN(tst_CmdImportarParcsn)
#include "tst_CmdImportarParcsn.moc"
