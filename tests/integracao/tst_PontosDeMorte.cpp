#include "RegistroTestes.h"
#include "../collections/RetornoTeste.h"
#include "TestDb.h"
#include "collections/core/ImportadorRetorno.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace RetornoTeste;

// simples-cli killed at points of an import and of an export, as kill -9 or a power cut
// would: the database holds nothing or everything of the import, the file is renamed
// only for an import that is all there, and an export never leaves a cut file under its
// name nor loses the file it was replacing.
class tst_PontosDeMorte : public QObject
{
    Q_OBJECT

private slots:
    void importacao_data();
    void importacao();
    void exportacao_data();
    void exportacao();
};

namespace {

constexpr int Linhas = 20;

// Runs the test build's simples-cli, which kills itself at `ponto`; true when it died.
bool executar(const QStringList &args, const QString &ponto, QString *erro = nullptr)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("SIMPLES_PONTO_MORTE"), ponto);
    p.setProcessEnvironment(ambiente);
    p.start(qEnvironmentVariable("SIMPLES_CLI_PONTOS"), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    if (erro)
        *erro = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::CrashExit;
}

// The database is the child's while it runs: this process lets go of it meanwhile.
template <typename F>
void semOBanco(TestDb &db, F &&f)
{
    db.trans().rollback();
    db.dm().BD.close();
    f();
    db.dm().BD.open();
}

QStringList arquivosVisiveis(const QString &pasta)
{
    return QDir(pasta).entryList({QStringLiteral("*.TXT"), QStringLiteral("*.txt")}, QDir::Files);
}

}

void tst_PontosDeMorte::importacao_data()
{
    QTest::addColumn<QString>("ponto");
    QTest::addColumn<bool>("tudo");      // else nothing
    QTest::addColumn<bool>("renomeado");
    QTest::newRow("no meio das gravacoes") << "retorno-gravando" << false << false;
    QTest::newRow("na hora do commit") << "retorno-commit" << false << false;
    QTest::newRow("antes de renomear") << "retorno-renomear" << true << false;
    QTest::newRow("sem morte") << "" << true << true;
}

void tst_PontosDeMorte::importacao()
{
    QFETCH(QString, ponto);
    QFETCH(bool, tudo);
    QFETCH(bool, renomeado);

    TestDb db;
    QList<QByteArray> detalhes;
    for (int i = 0; i < Linhas; ++i)
        detalhes << detalhe();
    const QString caminho = db.folder() + QStringLiteral("/RET.TXT");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(arquivo(detalhes, 100 * Linhas));
    f.close();

    bool morreu = false;
    QString erro;
    semOBanco(db, [&] {
        morreu = executar({"importar-retorno", caminho, "--data-contabil", "28/03/2024", "--db", db.path()},
                          ponto, &erro);
    });
    QVERIFY2(morreu == !ponto.isEmpty(), qPrintable(erro));
    QCOMPARE(db.scalar("select count(*) from simples_remessa"), tudo ? 1 : 0);
    QCOMPARE(db.scalar("select count(*) from simples_movimento"), tudo ? Linhas : 0);
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), tudo ? 1 : 0);
    QCOMPARE(arquivosVisiveis(db.folder()), QStringList{renomeado ? "RET_R1.TXT" : "RET.TXT"});
}

void tst_PontosDeMorte::exportacao_data()
{
    QTest::addColumn<QString>("ponto");
    QTest::newRow("no meio dos registros") << "febraban-gravando";
    QTest::newRow("antes de por no lugar") << "arquivo-renomear";
    QTest::newRow("sem morte") << "";
}

void tst_PontosDeMorte::exportacao()
{
    QFETCH(QString, ponto);

    TestDb db;
    db.exec("insert into controle (ct_codigo, ct_cod_febraban) values (1, '1234')");
    QList<QByteArray> detalhes;
    for (int i = 0; i < Linhas; ++i)
        detalhes << detalhe();
    ImportadorRetorno::importar(LinhasArquivo(arquivo(detalhes, 100 * Linhas)), QDate(2024, 3, 28), db.trans());
    const QString saida = db.folder() + QStringLiteral("/saida.txt");
    QFile anterior(saida);
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    anterior.write("arquivo anterior");
    anterior.close();

    bool morreu = false;
    QString erro;
    semOBanco(db, [&] {
        morreu = executar({"exportar-febraban", "--db", db.path(), "--data", "28/03/2024", "--banco", "1",
                           "--saida", saida, "--sobrescrever"},
                          ponto, &erro);
    });
    QVERIFY2(morreu == !ponto.isEmpty(), qPrintable(erro));
    QFile f(saida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (morreu)
        QCOMPARE(bytes, QByteArray("arquivo anterior"));
    else
        QCOMPARE(bytes.size(), (Linhas + 2) * 150 + (Linhas + 1) * 2);
    QCOMPARE(arquivosVisiveis(db.folder()), QStringList{"saida.txt"});

    // The next export removes what a killed one left beside the target.
    semOBanco(db, [&] {
        QVERIFY(!executar({"exportar-febraban", "--db", db.path(), "--data", "28/03/2024", "--banco", "1",
                           "--saida", saida, "--sobrescrever"},
                          QString()));
    });
    QCOMPARE(QDir(db.folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
}

TESTE_GUILESS_MAIN(tst_PontosDeMorte)
#include "tst_PontosDeMorte.moc"
