#include "common/ArquivoTemporario.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace {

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
    const QRegularExpression resto(QStringLiteral("^%1(\\d+)\\.tmp$")
                                       .arg(QRegularExpression::escape(prefixo)));
    const QStringList nomes = pasta.entryList({prefixo + QStringLiteral("*.tmp")},
                                              QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &nome : nomes) {
        const QRegularExpressionMatch m = resto.match(nome);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == QCoreApplication::applicationPid() || !processoVivo(pid))
            QFile::remove(pasta.filePath(nome));
    }
}

}
