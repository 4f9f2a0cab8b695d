/*
 * Checks that PastaTrava::escolher picks a private folder from three candidates laid out under a
 * QTemporaryDir: a runtime folder (passed empty when absent), a shared temporary folder and a
 * cache folder. Each row plants one condition at tmp/firebird-<euid> before the call, then checks
 * the returned path and that the folder ends with mode 0700. A planted symlink or a folder of
 * another owner falls back to cache/firebird; a folder of ours that is open to all is kept and
 * closed.
 */
#include "RegistroTestes.h"
#include "db/PastaTrava.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class tst_PastaTrava : public QObject
{
    Q_OBJECT

private slots:
    void escolhePastaPrivada_data();
    void escolhePastaPrivada();
};

namespace {

mode_t modo(const QString &caminho)
{
    struct stat s;
    // lstat reads a link itself rather than its target, and only the permission bits are returned.
    lstat(QFile::encodeName(caminho).constData(), &s);
    return s.st_mode & 0777;
}

}

void tst_PastaTrava::escolhePastaPrivada_data()
{
    // What is planted in the shared temporary folder before the program runs, and
    // whether a runtime folder exists; the folder expected, relative to the test's.
    QTest::addColumn<QString>("plantada");
    QTest::addColumn<bool>("comRuntime");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("runtime do usuário") << "" << true << "runtime/firebird";
    QTest::newRow("sem runtime: pasta do uid") << "" << false << "tmp/firebird-UID";
    QTest::newRow("nossa, mas aberta a todos: fechada") << "aberta" << false << "tmp/firebird-UID";
    QTest::newRow("link plantado: recusado") << "link" << false << "cache/firebird";
    QTest::newRow("de outra conta: recusada") << "alheia" << false << "cache/firebird";
}

void tst_PastaTrava::escolhePastaPrivada()
{
    QFETCH(QString, plantada);
    QFETCH(bool, comRuntime);
    QFETCH(QString, esperada);

    QTemporaryDir base;
    QDir d(base.path());
    d.mkpath("runtime");
    d.mkpath("tmp");
    const QString uid = QString::number(geteuid());
    const QString doUid = base.filePath("tmp/firebird-" + uid);
    if (plantada == "aberta") {
        d.mkpath("tmp/firebird-" + uid);
        chmod(QFile::encodeName(doUid).constData(), 0777);
    } else if (plantada == "link") {
        d.mkpath("alvo");
        QVERIFY(QFile::link(base.filePath("alvo"), doUid));
    } else if (plantada == "alheia") {
        if (geteuid() != 0)
            QSKIP("only root can hand a folder to another account");
        d.mkpath("tmp/firebird-" + uid);
        // Only root can do this, hence the skip; the folder then belongs to a uid other than the
        // test's.
        QVERIFY(chown(QFile::encodeName(doUid).constData(), 65534, 65534) == 0);
    }

    const QString escolhida = PastaTrava::escolher(comRuntime ? base.filePath("runtime") : QString(),
                                                   base.filePath("tmp"), base.filePath("cache"));
    // UID in the expected path stands for the effective uid.
    QCOMPARE(escolhida, base.filePath(QString(esperada).replace("UID", uid)));
    QCOMPARE(modo(escolhida), mode_t(0700));
}

TESTE_GUILESS_MAIN(tst_PastaTrava)
#include "tst_PastaTrava.moc"
