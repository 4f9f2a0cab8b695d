/*
 * Runs simples-cli as a child process with a stripped environment and checks its exit status and
 * stderr when the filesystem fails. pastaInexistente points each command at a path under a folder
 * that does not exist. It first releases the test database so the child can open it. It then
 * checks the exact message with that folder filled in, that no Qt warning about QStandardPaths or
 * QPainter appears, and that the folder was not created. initDbEmDiscoCheio mounts a 256 KiB
 * tmpfs, which needs root, and expects init-db to fail with the disk-full message and leave no
 * file behind.
 */
#include "RegistroTestes.h"
#include "TestDb.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// simples-cli as cron runs it (a plain environment: no XDG_RUNTIME_DIR, no display) when
// the machine is the trouble: a folder that does not exist is said to be missing, a full
// disk leaves no empty database behind, and no Qt warning reaches the user.
class tst_CmdFalhasDoSistema : public QObject
{
    Q_OBJECT

private slots:
    void pastaInexistente_data();
    void pastaInexistente();
    void initDbEmDiscoCheio();
};

namespace {

// Status -1 marks a child that did not exit normally (crashed or killed on timeout), so it never
// matches the 0 or 1 the tests expect.
struct Saida
{
    int status = -1;
    QString erro;
};

// The child gets only those of PATH, FIREBIRD_LOCK, LC_ALL and HOME that are set here, so it has
// no XDG_RUNTIME_DIR or display variables; the binary's path comes from SIMPLES_CLI.
Saida executar(const QStringList &args, const QByteArray &entrada = {})
{
    QProcess p;
    QProcessEnvironment ambiente;
    for (const char *nome : {"PATH", "FIREBIRD_LOCK", "LC_ALL", "HOME"})
        if (qEnvironmentVariableIsSet(nome))
            ambiente.insert(QString::fromLatin1(nome), qEnvironmentVariable(nome));
    p.setProcessEnvironment(ambiente);
    p.start(qEnvironmentVariable("SIMPLES_CLI"), args);
    // Closing the write channel after the input lets a child that reads stdin, as usuario
    // adicionar does for the password, see end of input instead of waiting.
    p.write(entrada);
    p.closeWriteChannel();
    // After 60 s the child is killed; the second wait collects it, so exitStatus is CrashExit and
    // status becomes -1.
    if (!p.waitForFinished(60000))
        p.kill();
    p.waitForFinished();
    // Only stderr is kept; stdout is discarded.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

}

void tst_CmdFalhasDoSistema::pastaInexistente_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("mensagem");   // %1: the missing folder
    QTest::newRow("init-db") << "init-db" << "A pasta '%1' não existe.\n";
    QTest::newRow("restaurar") << "restaurar" << "A pasta \"%1\" não existe.\n";
    QTest::newRow("usuario adicionar") << "usuario" << "A pasta '%1' do arquivo de usuários não existe.\n";
    // Unlike the other rows, this message has no trailing newline, so it still matches when more
    // text follows it on the same line.
    QTest::newRow("relatorio em PDF") << "resumo-movimento"
                                      << "Não foi possível gravar o arquivo %1/r.pdf: a pasta não existe.";
    QTest::newRow("backup") << "backup" << "A pasta \"%1\" não existe.\n";
}

void tst_CmdFalhasDoSistema::pastaInexistente()
{
    QFETCH(QString, comando);
    QFETCH(QString, mensagem);

    TestDb db;
    const QString pasta = db.folder() + "/nao-existe";
    QStringList args;
    QByteArray entrada;
    // The child needs the database file, so this process rolls back and closes it first; it is
    // reopened before any check, since a failing QCOMPARE returns from the function.
    db.trans().rollback();
    db.dm().BD.close();
    if (comando == "init-db") {
        args = {"init-db", pasta + "/NOVO.FDB"};
    } else if (comando == "restaurar") {
        // A restore needs a real backup file, so one is made first in the existing folder; it must
        // succeed for the later failure to be about the destination alone.
        const QString fbk = db.folder() + "/copia.fbk";
        QCOMPARE(executar({"backup", "--db", db.path(), "--saida", fbk}).status, 0);
        args = {"restaurar", fbk, "--db", db.path(), "--destino", pasta + "/NOVO.FDB"};
    } else if (comando == "usuario") {
        args = {"usuario", "adicionar", "FULANO", "--usuarios", pasta + "/usuarios.json"};
        entrada = "segredo123\n";
    } else if (comando == "resumo-movimento") {
        args = {"resumo-movimento", "--db", db.path(), "--inicio", "01/01/2024", "--fim", "31/01/2024",
                "--pdf", pasta + "/r.pdf"};
    } else {
        // The backup row.
        args = {"backup", "--db", db.path(), "--saida", pasta + "/copia.fbk"};
    }
    const Saida s = executar(args, entrada);
    db.dm().BD.open();
    QCOMPARE(s.status, 1);
    // Whatever else was said before (an empty period, say), the failure is said as such
    // and nothing comes from Qt.
    QVERIFY2(s.erro.contains(mensagem.arg(pasta)), qPrintable(s.erro));
    QVERIFY2(!s.erro.contains("QStandardPaths") && !s.erro.contains("QPainter"), qPrintable(s.erro));
    // The failing command did not create the missing folder.
    QVERIFY(!QFileInfo::exists(pasta));
}

void tst_CmdFalhasDoSistema::initDbEmDiscoCheio()
{
    if (::geteuid() != 0)
        QSKIP("o disco cheio é simulado com um tmpfs, e montar exige root");
    QTemporaryDir dir;
    // A 256 KiB tmpfs over the temporary folder gives init-db too little room for a new database.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", dir.path()}) != 0)
        QSKIP("mount de um tmpfs falhou");
    const Saida s = executar({"init-db", dir.path() + "/NOVO.FDB"});
    // The listing is taken before umount, which would otherwise expose the empty folder beneath
    // the mount; QDir::Hidden counts dotfiles as leftovers too.
    const QStringList restos = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Unmounting before the checks keeps a failing QCOMPARE from leaving the mount in place.
    QProcess::execute("umount", {dir.path()});
    QCOMPARE(s.status, 1);
    QVERIFY2(s.erro.startsWith("Não há espaço livre no disco do banco de dados."), qPrintable(s.erro));
    QCOMPARE(restos, QStringList());
}

TESTE_GUILESS_MAIN(tst_CmdFalhasDoSistema)
#include "tst_CmdFalhasDoSistema.moc"
