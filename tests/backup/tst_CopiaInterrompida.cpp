/*
 * Runs the test build of simples-cli as a child to back up and restore a seeded database. Each
 * child is made to kill itself at a point named in SIMPLES_PONTO_MORTE, to fail on a tmpfs that is
 * too small, or to read a truncated backup under a terminal. The checks then hold the user's
 * target name to either the earlier file or the complete new one, or to no file, with no other
 * files in the folder. A later run without a kill point must succeed. Every child runs inside
 * semOBanco, which releases this process's connection first and reopens it afterwards.
 */
#include "RegistroTestes.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Backups and restores cut short by a kill at every point, by a full disk and run from a
// terminal: the name the user gave holds the whole new file or what was there before,
// never a cut one, and no leftover blocks the next run.
class tst_CopiaInterrompida : public QObject
{
    Q_OBJECT

private slots:
    void backupMorto_data();
    void backupMorto();
    void restauracaoMorta_data();
    void restauracaoMorta();
    void discoCheio_data();
    void discoCheio();
    void restauracaoNoTerminalNaoEspera();
};

namespace {

// morreu is true when the child ended by a crash rather than an exit; status is its exit code and
// erro its standard error as UTF-8.
struct Resultado
{
    bool morreu = false;
    int status = -1;
    QString erro;
};

// The test build's simples-cli, which kills itself at `ponto`, run with a plain
// environment as cron would.
Resultado executar(const QStringList &args, const QString &ponto = {})
{
    QProcess p;
    // Starts from an empty environment and copies only these variables when they are set, so
    // nothing else from the test runner reaches the child.
    QProcessEnvironment ambiente;
    for (const char *nome : {"PATH", "FIREBIRD_LOCK", "LC_ALL", "ISC_USER", "ISC_PASSWORD"})
        if (qEnvironmentVariableIsSet(nome))
            ambiente.insert(QString::fromLatin1(nome), qEnvironmentVariable(nome));
    // Always set, and empty when no point is given, so a run without a point never inherits one.
    ambiente.insert(QStringLiteral("SIMPLES_PONTO_MORTE"), ponto);
    p.setProcessEnvironment(ambiente);
    p.start(qEnvironmentVariable("SIMPLES_CLI_PONTOS"), args);
    // A child still running after two minutes is killed, and its exit status then reads as a
    // crash.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::CrashExit, p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// The database is the child's while it runs: this process lets go of it meanwhile.
template <typename F>
void semOBanco(TestDb &db, F &&f)
{
    // A failed check inside f returns only from the lambda, so the connection is still reopened.
    db.trans().rollback();
    db.dm().BD.close();
    f();
    db.dm().BD.open();
}

void semear(TestDb &db)
{
    // d counts 0 to 9, and joining four copies gives 10000 rows with codes 1 + a + 10b + 100c +
    // 1000e. For example, a=1 and b=4 give code 42 and the CNPJ 00000000000042. This bulk lets a
    // backup pass the check of more than 100000 bytes in backupMorto.
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial)"
            " with recursive d (i) as (select 0 from rdb$database union all"
            " select i + 1 from d where i < 9)"
            " select 1 + a.i + 10 * b.i + 100 * c.i + 1000 * e.i,"
            " lpad(1 + a.i + 10 * b.i + 100 * c.i + 1000 * e.i, 14, '0'), 'EMPRESA DE TESTE AÇÃO'"
            " from d a, d b, d c, d e");
}

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    // A missing or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList arquivos(const QString &pasta)
{
    // Hidden and system files are listed too, so a leftover dot file counts. Name sorting is
    // case-sensitive, which puts NOVO.FDB before copia.fbk.
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A small tmpfs mounted for the life of the object, when the tests run as root.
class DiscoPequeno
{
public:
    explicit DiscoPequeno(const QString &tamanho)
    {
        // Without root, no mount is tried and motivo says why; an empty motivo means the disk is
        // usable.
        if (::geteuid() != 0) {
            m_motivo = QStringLiteral("o disco cheio é simulado com um tmpfs, e montar exige root");
            return;
        }
        QProcess p;
        // The tmpfs is mounted over the temporary directory itself. A nonzero exit leaves
        // m_montado false, and motivo holds mount's error output.
        p.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=" + tamanho, "tmpfs", m_pasta.path()});
        p.waitForFinished();
        if (p.exitCode() != 0)
            m_motivo = QStringLiteral("mount de um tmpfs falhou: ") + QString::fromLocal8Bit(p.readAllStandardError());
        else
            m_montado = true;
    }
    ~DiscoPequeno()
    {
        // Runs before the member m_pasta is destroyed, so the mount is gone before QTemporaryDir
        // removes the directory.
        if (m_montado)
            QProcess::execute(QStringLiteral("umount"), {m_pasta.path()});
    }
    QString motivo() const { return m_motivo; }
    QString pasta() const { return m_pasta.path(); }

private:
    QTemporaryDir m_pasta;
    QString m_motivo;
    bool m_montado = false;
};

}

void tst_CopiaInterrompida::backupMorto_data()
{
    QTest::addColumn<QString>("ponto");
    QTest::addColumn<bool>("existia");
    QTest::newRow("gravando sobre a anterior") << "copia-gravando" << true;
    QTest::newRow("antes de renomear sobre a anterior") << "copia-renomear" << true;
    QTest::newRow("gravando um nome novo") << "copia-gravando" << false;
    QTest::newRow("antes de renomear um nome novo") << "copia-renomear" << false;
}

void tst_CopiaInterrompida::backupMorto()
{
    QFETCH(QString, ponto);
    QFETCH(bool, existia);

    TestDb db;
    semear(db);
    const QString fbk = db.folder() + "/copia.fbk";
    QByteArray anterior;
    semOBanco(db, [&] {
        if (existia) {
            // Without --sobrescrever this creates the earlier file, whose bytes the killed run
            // must leave intact.
            QCOMPARE(executar({"backup", "--db", db.path(), "--saida", fbk}).status, 0);
            anterior = ler(fbk);
        }
        const Resultado r = executar({"backup", "--db", db.path(), "--saida", fbk, "--sobrescrever"}, ponto);
        QVERIFY2(r.morreu, qPrintable(r.erro));
        QCOMPARE(QFileInfo::exists(fbk), existia);
        // When nothing existed, both sides are empty, so this reduces to the file still being
        // absent.
        QCOMPARE(ler(fbk), anterior);

        // The next backup takes the place of the killed one's leftovers.
        const Resultado proximo = executar({"backup", "--db", db.path(), "--saida", fbk, "--sobrescrever"});
        QCOMPARE(proximo.erro, QString());
        QCOMPARE(proximo.status, 0);
    });
    // Exactly these two names, so a temporary file left by either run shows up here.
    QCOMPARE(arquivos(db.folder()), (QStringList{"copia.fbk", "teste.fdb"}));
    QVERIFY(QFileInfo(fbk).size() > 100000);
}

void tst_CopiaInterrompida::restauracaoMorta_data()
{
    QTest::addColumn<QString>("ponto");
    QTest::newRow("lendo a copia") << "restauracao-gravando";
    QTest::newRow("antes de conferir") << "restauracao-conferir";
    QTest::newRow("antes de renomear") << "restauracao-renomear";
}

void tst_CopiaInterrompida::restauracaoMorta()
{
    QFETCH(QString, ponto);

    TestDb db;
    semear(db);
    const QString fbk = db.folder() + "/copia.fbk";
    const QString novo = db.folder() + "/NOVO.FDB";
    semOBanco(db, [&] {
        QCOMPARE(executar({"backup", "--db", db.path(), "--saida", fbk}).status, 0);
        const Resultado r = executar({"restaurar", fbk, "--db", db.path(), "--destino", novo}, ponto);
        QVERIFY2(r.morreu, qPrintable(r.erro));
        // At each of the three points, not even a partial destination may remain.
        QVERIFY(!QFileInfo::exists(novo));

        const Resultado proximo = executar({"restaurar", fbk, "--db", db.path(), "--destino", novo});
        QCOMPARE(proximo.erro, QString());
        QCOMPARE(proximo.status, 0);
    });
    QCOMPARE(arquivos(db.folder()), (QStringList{"NOVO.FDB", "copia.fbk", "teste.fdb"}));
}

void tst_CopiaInterrompida::discoCheio_data()
{
    QTest::addColumn<bool>("restaurar");   // else a backup over an earlier one
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("backup") << false << "Não foi possível gravar a cópia de segurança.\n"
                                        "Erro ao gravar o arquivo da cópia \"%1\": não há espaço livre no disco.";
    QTest::newRow("restauracao") << true << "Não foi possível restaurar a cópia; nenhum banco novo foi criado.\n"
                                            "Não há espaço livre no disco do novo banco de dados.";
}

void tst_CopiaInterrompida::discoCheio()
{
    QFETCH(bool, restaurar);
    QFETCH(QString, mensagem);

    DiscoPequeno disco(QStringLiteral("256k"));
    if (!disco.motivo().isEmpty())
        QSKIP(qPrintable(disco.motivo()));
    TestDb db;
    semear(db);
    // For a restore, the backup stays on the regular disk and only the new database goes on the
    // 256k tmpfs. For a backup, the earlier copy and the new one share the tmpfs.
    const QString fbk = (restaurar ? db.folder() : disco.pasta()) + "/copia.fbk";
    const QString novo = disco.pasta() + "/NOVO.FDB";
    QStringList antes;
    semOBanco(db, [&] {
        if (restaurar) {
            QCOMPARE(executar({"backup", "--db", db.path(), "--saida", fbk}).status, 0);
        } else {
            QFile f(fbk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("cópia anterior");
        }
        antes = arquivos(disco.pasta());
        const Resultado r = restaurar
            ? executar({"restaurar", fbk, "--db", db.path(), "--destino", novo})
            : executar({"backup", "--db", db.path(), "--saida", fbk, "--sobrescrever"});
        // A full disk must end as an ordinary error: no crash, exit code 1, and a message with the
        // expected start. %1 becomes the backup path; the restore text has no %1, so replace
        // leaves it as is.
        QVERIFY2(!r.morreu, qPrintable(r.erro));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.erro.startsWith(mensagem.replace("%1", fbk)), qPrintable(r.erro));
    });
    // The tmpfs must list the same files as before the run.
    QCOMPARE(arquivos(disco.pasta()), antes);
    if (!restaurar)
        QCOMPARE(ler(fbk), QString("cópia anterior").toUtf8());
}

// A cut backup restored from a terminal is an error at once, never a prompt for the next
// volume that waits on the keyboard.
void tst_CopiaInterrompida::restauracaoNoTerminalNaoEspera()
{
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        QSKIP("sem o programa script (util-linux) para dar um terminal ao simples-cli");
    TestDb db;
    semear(db);
    const QString fbk = db.folder() + "/copia.fbk";
    const QString cortada = db.folder() + "/cortada.fbk";
    const QString novo = db.folder() + "/NOVO.FDB";
    semOBanco(db, [&] {
        QCOMPARE(executar({"backup", "--db", db.path(), "--saida", fbk}).status, 0);
        const QByteArray bytes = ler(fbk);
        QFile f(cortada);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Half the bytes of a valid backup make the cut file.
        f.write(bytes.left(bytes.size() / 2));
        f.close();

        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // No kill point is wanted here, so only that variable is dropped from the full system
        // environment.
        ambiente.remove(QStringLiteral("SIMPLES_PONTO_MORTE"));
        p.setProcessEnvironment(ambiente);
        const QString comando = QStringLiteral("'%1' restaurar '%2' --db '%3' --destino '%4'")
                                    .arg(qEnvironmentVariable("SIMPLES_CLI_PONTOS"), cortada, db.path(), novo);
        // script gives the child a terminal. -c runs the command through the shell, -e returns the
        // child's exit code, -q silences script's own messages and /dev/null drops the typescript.
        // The child's error text reaches the terminal and comes back on script's standard output.
        p.start(script, {"-qec", comando, "/dev/null"});
        QVERIFY(p.waitForStarted());
        const bool terminou = p.waitForFinished(60000);
        // Killed after a minute, so a run waiting on the keyboard cannot hang the suite; the next
        // check reports it.
        if (!terminou) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY2(terminou, "a restauração ficou esperando no terminal");
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                    .contains("A cópia de segurança está incompleta ou danificada"));
    });
    QVERIFY(!QFileInfo::exists(novo));
}

TESTE_GUILESS_MAIN(tst_CopiaInterrompida)
#include "tst_CopiaInterrompida.moc"
