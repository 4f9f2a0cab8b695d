#include "access/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
const QByteArray kPedido("ativar\n");
constexpr int kEspera = 2000;

QString nomeDoUsuario()
{
    QString nome = qEnvironmentVariable("USER");
    if (nome.isEmpty())
        nome = qEnvironmentVariable("USERNAME");
#ifdef Q_OS_UNIX
    if (nome.isEmpty())
        nome = QString::number(geteuid());
#endif
    return nome;
}
}

SingleInstance::SingleInstance(const QString &titulo, QObject *parent)
    : QObject(parent), m_nome(nomePara(titulo))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::nomePara(const QString &titulo)
{
    // The user is part of the name: another user's copy (or its stale socket, which we
    // could not remove) must not stop ours.
    QString nome = titulo + QLatin1Char('-') + nomeDoUsuario();
    nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return nome;
}

bool SingleInstance::iniciar()
{
    // Two copies started together must not both find the name free and then remove
    // each other's socket.
    QLockFile trava(QDir::temp().filePath(m_nome + QStringLiteral(".lock")));
    trava.tryLock(kEspera);

    {
        QLocalSocket socket;
        socket.connectToServer(m_nome);
        if (socket.waitForConnected(kEspera)) {
            socket.write(kPedido);
            socket.waitForBytesWritten(kEspera);
            socket.disconnectFromServer();
            return false;
        }
    }

    // Nobody answers: whatever holds the name was left by a copy that died.
    QLocalServer::removeServer(m_nome);
    m_servidor = new QLocalServer(this);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_servidor, &QLocalServer::newConnection, this, &SingleInstance::novaConexao);
    // Should listening fail the program still runs; it only loses the guard.
    m_servidor->listen(m_nome);
    return true;
}

void SingleInstance::novaConexao()
{
    while (QLocalSocket *socket = m_servidor->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Whatever a later copy writes is its request; one raise per copy.
        auto ler = [this, socket] {
            if (socket->bytesAvailable() <= 0 || socket->property("atendido").toBool())
                return;
            socket->readAll();
            socket->setProperty("atendido", true);
            emit ativacaoPedida();
        };
        connect(socket, &QLocalSocket::readyRead, this, ler);
        ler();
    }
}
