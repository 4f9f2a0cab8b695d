/*
 * Runs the importar-retorno command on return files built with RetornoTeste. For each case it
 * checks the exact standard output and error, the exit status, whether exactly one remittance row
 * was added and whether RET_R1.TXT appeared beside the file. A second test makes the program fail
 * at a named point while the file is loaded and expects a generic error with nothing saved.
 */
#include "RegistroTestes.h"
#include "PontoComFalha.h"
#include "RetornoTeste.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "collections/core/ImportadorRetorno.h"

#include <QFile>
#include <QTest>

using namespace RetornoTeste;

class tst_CmdImportarRetorno : public QObject
{
    Q_OBJECT

private slots:
    void respostas_data();
    void respostas();
    void falhaQueNaoEhDoArquivo();
};

void tst_CmdImportarRetorno::respostas_data()
{
    QTest::addColumn<QByteArray>("conteudo");     // empty: no file
    QTest::addColumn<bool>("jaImportado");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("saida");
    QTest::addColumn<QString>("erro");

    // Two default details and a trailer total of 123456 cents. The success text shows R$ 1.234,56,
    // the trailer's total, not the details' 2 × 100 cents.
    const QByteArray valido = arquivo({detalhe(), detalhe()}, 123456);
    QTest::newRow("importado") << valido << false << "28/03/2024" << 0
                               << "Dados importados com sucesso.\n\nArquivo: RET.TXT\nRemessa nº 1\n"
                                  "Registros: 2\nTotal: R$ 1.234,56\n"
                               << "";
    QTest::newRow("ja importado") << valido << true << "28/03/2024" << 1 << ""
                                  << "Não foi possível efetuar a importação.\nEste arquivo de retorno já foi importado.\n";
    QTest::newRow("inexistente") << QByteArray() << false << "28/03/2024" << 1 << ""
                                 << "Formato de arquivo inválido ou arquivo inexistente.\n";
    // A Z record whose count field at column 10 holds 00000X, with no details and no final line
    // break.
    QTest::newRow("contagem invalida") << QByteArray(cabecalho() + "\r\nZ        00000X") << false << "28/03/2024" << 1 << ""
                                       << "Formato de arquivo inválido ou arquivo inexistente.\n";
    // Month 13 in the header date.
    QTest::newRow("data do cabecalho") << arquivo({}, 0, cabecalho("20241301")) << false << "28/03/2024" << 1 << ""
                                       << "Formato de arquivo inválido.\n";
    QTest::newRow("sem data contabil") << valido << false << "" << 1 << "" << "Informe a data contábil.\n";
    QTest::newRow("data contabil impossivel") << valido << false << "31/02/2024" << 1 << "" << "Data inválida.\n";
    Detalhe d;
    d.multa = "0000000000000000X";
    QTest::newRow("falha ao processar") << arquivo({detalhe(d)}, 0) << false << "28/03/2024" << 1 << ""
                                        << "'0000000000000000X' não é um valor inteiro válido.\nLinha 2, campo valor da multa.\n";
}

void tst_CmdImportarRetorno::respostas()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, jaImportado);
    QFETCH(QString, data);
    QFETCH(int, status);
    QFETCH(QString, saida);
    QFETCH(QString, erro);

    TestDb db;
    const QString caminho = db.folder() + "/RET.TXT";
    // Empty content leaves no file at all, for the "inexistente" row.
    if (!conteudo.isEmpty()) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    if (jaImportado) {
        // The same content is imported once beforehand, so the command finds it already there.
        ImportadorRetorno::importar(LinhasArquivo(conteudo), QDate(2024, 1, 2), db.trans());
    }
    const int remessasAntes = int(db.scalar("select count(*) from simples_remessa"));
    // Committed so the command, which opens the database by path, sees the seeded state.
    db.trans().commit();

    QStringList args{"importar-retorno", caminho, "--db", db.path()};
    if (!data.isEmpty())
        args << "--data-contabil" << data;
    QString out, err;
    QTextStream so(&out), se(&err);
    const int rc = executarCli(args, so, se, db.folder());
    so.flush();
    se.flush();

    QCOMPARE(err, erro);
    QCOMPARE(out, saida);
    QCOMPARE(rc, status);
    // Exactly one new remittance on success, none on any failure.
    QCOMPARE(db.scalar("select count(*) from simples_remessa"), remessasAntes + (status == 0 ? 1 : 0));
    QCOMPARE(QFile::exists(db.folder() + "/RET_R1.TXT"), status == 0);
}

// A fault while the file is loaded is said as it is, not as a bad or missing file.
void tst_CmdImportarRetorno::falhaQueNaoEhDoArquivo()
{
    TestDb db;
    const QString caminho = db.folder() + "/RET.TXT";
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(arquivo({detalhe()}));
    f.close();
    db.trans().commit();

    QString out, err;
    QTextStream so(&out), se(&err);
    int rc;
    {
        // The failure point is set only inside this block, which covers this one command run.
        PontoComFalha falha("arquivo-lido");
        rc = executarCli({"importar-retorno", caminho, "--db", db.path(), "--data-contabil", "28/03/2024"},
                         so, se, db.folder());
    }
    se.flush();
    QCOMPARE(err, QString("falha do programa\n"));
    QCOMPARE(rc, 1);
    // Nothing was imported.
    QCOMPARE(db.scalar("select count(*) from simples_remessa"), 0);
}

TESTE_GUILESS_MAIN(tst_CmdImportarRetorno)
#include "tst_CmdImportarRetorno.moc"
