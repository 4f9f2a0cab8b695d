#include "RegistroTestes.h"
#include "../collections/RetornoTeste.h"
#include "TestDb.h"
#include "collections/core/ImportadorRetorno.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
    void vigencia_data();
    void vigencia();
};

namespace {

constexpr int Linhas = 20;

// Runs the test build's simples-cli, which kills itself at `ponto`; true when it died.
bool executar(const QStringList &args, const QString &ponto, QString *erro = nullptr, QString *saida = nullptr)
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
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput());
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

void tst_PontosDeMorte::vigencia_data()
{
    QTest::addColumn<QString>("ponto");
    QTest::newRow("coluna acrescentada") << "vigencia-coluna";
    QTest::newRow("na hora do commit") << "vigencia-determinada";
    QTest::newRow("sem morte") << "";
}

// An older database opened by simples-cli, killed while the PGDAS rows' standing is being
// added: no row is left half-judged, and the next opening finishes the work; the
// cross-check gives the same rows all along.
void tst_PontosDeMorte::vigencia()
{
    QFETCH(QString, ponto);

    TestDb db;
    db.exec("drop table simples_pgdas_vigencia");
    db.exec("alter table simples_pgdas drop pgdas_substituida");
    db.trans().commit();
    db.exec("insert into controle (ct_codigo, ct_cod_municipio) values (1, '1234')");
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '55555555000191')");
    db.exec("insert into simples_remessa (sr_sequencia) values (1)");
    db.exec("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes, sm_vrprincipal)"
            " values (1, 1, 1, 2024, 2, 100)");
    // The same period declared in two files: only the later one counts.
    const char *arquivos[] = {"'2024-03-01', '2024-03-28', 10, 500", "'2024-05-01', '2024-05-28', 12, 120"};
    for (int i = 0; i < 2; ++i)
        db.exec(QString("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_anoapuracao, pgdas_mesapuracao,"
                        " pgdas_anomesapuracao, pgdas_codmunicipio, pgdas_dtiniarq, pgdas_dtfinalarq, pgdas_linhas,"
                        " pgdas_vrrecprinc) values (%1, '55555555000191', 2024, 2, 202402, '1234', %2)")
                    .arg(i + 1).arg(arquivos[i]));
    db.trans().commit();

    const QStringList confronto{"confronto", "--de", "01/2024", "--ate", "12/2024", "--db", db.path()};
    auto conferir = [&](const QString &saida) {
        QVERIFY2(saida.contains(QRegularExpression("02/2024\\s+120,00\\s+100,00\\s+20,00")), qPrintable(saida));
    };
    bool morreu = false;
    QString erro, saida;
    semOBanco(db, [&] { morreu = executar(confronto, ponto, &erro, &saida); });
    QVERIFY2(morreu == !ponto.isEmpty(), qPrintable(erro));
    if (morreu) {
        QCOMPARE(db.scalar("select count(*) from simples_pgdas where pgdas_substituida is not null"), 0);
        semOBanco(db, [&] { QVERIFY2(!executar(confronto, {}, &erro, &saida), qPrintable(erro)); });
    }
    conferir(saida);
    QCOMPARE(db.scalar("select count(*) from simples_pgdas where pgdas_substituida = 1"), 1);
    QCOMPARE(db.scalar("select max(pgdas_codigo) from simples_pgdas where pgdas_substituida = 1"), 1);
    QCOMPARE(db.scalar("select pv_ate from simples_pgdas_vigencia"), 2);
}

TESTE_GUILESS_MAIN(tst_PontosDeMorte)
#include "tst_PontosDeMorte.moc"
