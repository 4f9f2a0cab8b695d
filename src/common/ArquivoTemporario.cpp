/*
 * Writes a file so that its target ends up either wholly replaced or as it was. gravar first
 * clears leftover temporaries, then writes the bytes to a hidden name carrying this process's id
 * and forces them to disk. It then renames that file over the target and syncs the folder. When
 * the open, write, sync or rename fails, gravar removes the temporary and turns the saved errno
 * into a Portuguese reason through motivo; success returns an empty string. errno is zeroed before
 * each system step, so a reason read afterwards belongs to that step.
 */
#include "common/ArquivoTemporario.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/ErroSistema.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {

// On Unix, signal 0 only probes whether the process exists. Elsewhere every process counts as
// alive, so limparRestos there removes only the files carrying this process's own id.
bool processoVivo(qint64 pid)
{
#ifdef Q_OS_UNIX
    // EPERM: it runs, under another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

}

namespace ArquivoTemporario {

QString caminho(const QString &destino)
{
    const QFileInfo info(destino);
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".")
                               + QString::number(QCoreApplication::applicationPid())
                               + QStringLiteral(".tmp"));
}

void limparRestos(const QString &destino)
{
    const QFileInfo info(destino);
    const QDir pasta = info.dir();
    const QString prefixo = QStringLiteral(".") + info.fileName() + QStringLiteral(".");
    // The pattern allows only digits between the prefix and ".tmp", so a name the wildcard also
    // matches, such as ".a.ini.x.tmp", is skipped; the capture is the writing process's id.
    const QRegularExpression resto(QStringLiteral("^%1(\\d+)\\.tmp$")
                                       .arg(QRegularExpression::escape(prefixo)));
    const QStringList nomes = pasta.entryList({prefixo + QStringLiteral("*.tmp")},
                                              QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &nome : nomes) {
        const QRegularExpressionMatch m = resto.match(nome);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        // A file carrying our own id cannot belong to a write by another process, so it goes,
        // together with those whose process no longer runs.
        if (pid == QCoreApplication::applicationPid() || !processoVivo(pid))
            QFile::remove(pasta.filePath(nome));
    }
}

}

namespace ArquivoTemporario {

QString motivo(int erro)
{
    QString frase;
    switch (erro) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        frase = QStringLiteral("não há espaço livre no disco");
        break;
    case EACCES:
    case EPERM:
        frase = QStringLiteral("sem permissão para gravar nesta pasta");
        break;
    case EROFS:
        frase = QStringLiteral("o disco está protegido contra gravação");
        break;
    case ENOENT:
    case ENOTDIR:
        frase = QStringLiteral("a pasta não existe");
        break;
    case EISDIR:
        frase = QStringLiteral("o nome é de uma pasta");
        break;
    default:
        frase = QStringLiteral("erro do sistema");
        break;
    }
    // erro 0 means the failing call left no system reason, so no system text is added in brackets.
    if (erro == 0)
        return frase + u'.';
    return frase + QStringLiteral(". (") + ErroSistema::emPortugues(QString::fromLocal8Bit(std::strerror(erro)))
           + u')';
}

bool paraODisco(QFile &arquivo)
{
#ifdef Q_OS_UNIX
    return ::fsync(arquivo.handle()) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(arquivo.handle()) == 0;
#else
    return arquivo.flush();
#endif
}

void pastaParaODisco(const QString &caminho)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(QFileInfo(caminho).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(caminho);
#endif
}

QString gravar(const QString &destino, const QByteArray &bytes)
{
    limparRestos(destino);
    QFile f(caminho(destino));
    // NewOnly refuses to open a name that already exists, so any file already under this exact
    // temporary name is removed first.
    QFile::remove(f.fileName());
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return motivo(errno);
    errno = 0;
    // A short write counts as a failure just like a refused sync. errno is saved before close,
    // which may change it.
    const bool ok = f.write(bytes) == bytes.size() && paraODisco(f);
    const int erro = errno;
    f.close();
    if (!ok) {
        QFile::remove(f.fileName());
        return motivo(erro);
    }
    errno = 0;
    // rename replaces the target in one step; when it fails the target keeps its old content and
    // only the temporary is removed.
    if (std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(destino).constData()) != 0) {
        const int e = errno;
        QFile::remove(f.fileName());
        return motivo(e);
    }
    // The folder sync makes the rename itself durable; its outcome is not reported to the caller.
    pastaParaODisco(destino);
    return {};
}

}
