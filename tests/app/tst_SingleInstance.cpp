/*
 * Tests SingleInstance: the first iniciar with a title succeeds, later ones with the same title
 * fail and make the first emit ativacaoPedida, while a different title runs on its own. A socket
 * file left behind with nobody listening does not block a new first copy, and a copy on another
 * display gets a warning naming both displays. tituloUnico adds the process id so runs of the
 * suite never share a name.
 */
#include "RegistroTestes.h"
#include "access/core/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

// One copy per user: a later copy raises the first one and is told to end.
class tst_SingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void segundaCopiaAcordaAPrimeira();
    void socketAbandonadoNaoImpede();
    void copiaEmOutraTelaAvisa();

private:
    // The process id plus the case name give each test function its own title.
    static QString tituloUnico(const char *caso)
    {
        return QStringLiteral("tst instancia %1 %2").arg(QCoreApplication::applicationPid()).arg(caso);
    }
};

void tst_SingleInstance::segundaCopiaAcordaAPrimeira()
{
    const QString titulo = tituloUnico("acorda");
    SingleInstance primeira(titulo);
    QSignalSpy pedidos(&primeira, &SingleInstance::ativacaoPedida);
    QVERIFY(primeira.iniciar());

    SingleInstance segunda(titulo);
    // iniciar returns false when another copy holds the title, and the first copy's spy counts one
    // request.
    QVERIFY(!segunda.iniciar());
    QTRY_COMPARE(pedidos.size(), 1);

    // The second copy stole nothing: a third still finds the first.
    SingleInstance terceira(titulo);
    QVERIFY(!terceira.iniciar());
    QTRY_COMPARE(pedidos.size(), 2);

    // Another application title is another program.
    SingleInstance outra(tituloUnico("outro programa"));
    QVERIFY(outra.iniciar());
}

void tst_SingleInstance::socketAbandonadoNaoImpede()
{
#ifdef Q_OS_UNIX
    const QString titulo = tituloUnico("abandonado");
    // nomePara turns the title into the local socket name; the path is built under the temporary
    // folder.
    const QString nome = SingleInstance::nomePara(titulo);
    // What a killed copy leaves behind: the socket file with nobody listening.
    const QByteArray caminho = QFile::encodeName(QDir::temp().filePath(nome));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    qstrncpy(endereco.sun_path, caminho.constData(), sizeof endereco.sun_path);
    // Binding creates the socket file; closing without listen leaves it with nobody behind it.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(QFile::decodeName(caminho)));

    SingleInstance copia(titulo);
    QSignalSpy pedidos(&copia, &SingleInstance::ativacaoPedida);
    // Succeeds despite the leftover file, and a later copy then reaches this one.
    QVERIFY(copia.iniciar());
    SingleInstance depois(titulo);
    QVERIFY(!depois.iniciar());
    QTRY_COMPARE(pedidos.size(), 1);
#else
    QSKIP("Stale sockets are a Unix matter");
#endif
}

void tst_SingleInstance::copiaEmOutraTelaAvisa()
{
    const QString titulo = tituloUnico("outra tela");
    SingleInstance primeira(titulo);
    primeira.definirTela(QStringLiteral(":1"));
    QVERIFY(primeira.iniciar());

    SingleInstance mesma(titulo);
    mesma.definirTela(QStringLiteral(":1"));
    QVERIFY(!mesma.iniciar());
    // Same display: no warning. Another display: the warning names the first copy's display (:1)
    // and its own (:2).
    QCOMPARE(mesma.aviso(), QString());

    SingleInstance outra(titulo);
    outra.definirTela(QStringLiteral(":2"));
    QVERIFY(!outra.iniciar());
    QVERIFY2(outra.aviso().contains(QStringLiteral("outra tela (:1)")), qPrintable(outra.aviso()));
    QVERIFY(outra.aviso().contains(QStringLiteral("(:2)")));
}

TESTE_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
