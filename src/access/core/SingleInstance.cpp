#include "access/core/SingleInstance.h"

#include <QDir>
#include <QFile>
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
    : QObject(parent), m_nome(nomePara(titulo)), m_titulo(titulo), m_tela(telaAtual())
{
}

SingleInstance::~SingleInstance()
{
    if (m_servidor && m_servidor->isListening())
        QFile::remove(arquivoTela());
}

QString SingleInstance::telaAtual()
{
    QString tela = qEnvironmentVariable("DISPLAY");
    if (tela.isEmpty())
        tela = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString plataforma = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!plataforma.isEmpty() && !plataforma.startsWith(QLatin1String("xcb"))
        && !plataforma.startsWith(QLatin1String("wayland")))
        tela = plataforma;
    return tela;
}

QString SingleInstance::arquivoTela() const
{
    return QDir::temp().filePath(m_nome + QStringLiteral(".tela"));
}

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
            // The running copy comes forward on its own display: from another one the
            // user would see nothing happen.
            QFile registro(arquivoTela());
            if (registro.open(QIODevice::ReadOnly)) {
                const QString dela = QString::fromUtf8(registro.readAll()).trimmed();
                if (dela != m_tela)
                    m_aviso = QStringLiteral(
                                  "%1 já está em execução para este usuário em outra tela (%2) "
                                  "e não pode ser trazido para esta (%3). Use-o naquela tela "
                                  "ou feche-o lá antes de iniciar aqui.")
                                  .arg(m_titulo,
                                       dela.isEmpty() ? QStringLiteral("desconhecida") : dela,
                                       m_tela.isEmpty() ? QStringLiteral("desconhecida") : m_tela);
            }
            return false;
        }
    }

    // Nobody answers: whatever holds the name was left by a copy that died.
    QLocalServer::removeServer(m_nome);
    m_servidor = new QLocalServer(this);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_servidor, &QLocalServer::newConnection, this, &SingleInstance::novaConexao);
    // Should listening fail the program still runs; it only loses the guard.
    if (m_servidor->listen(m_nome)) {
        QFile registro(arquivoTela());
        if (registro.open(QIODevice::WriteOnly | QIODevice::Truncate))
            registro.write(m_tela.toUtf8() + '\n');
    }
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
