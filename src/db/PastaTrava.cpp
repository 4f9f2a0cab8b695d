/*
 * Picks a private folder for the embedded engine's lock files and points FIREBIRD_LOCK at it.
 * Candidates are tried in order, and a candidate is kept only if it can be created or confirmed as
 * a real folder of this user, closed to others.
 */
#include "db/PastaTrava.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Creates the folder 0700 when absent; accepts an existing one only when it is a real
// folder of this user, and closes it to others if it was open.
bool privada(const QString &caminho)
{
    const QByteArray c = QFile::encodeName(caminho);
    // An existing path is acceptable only if it passes the checks that follow.
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat s;
    // lstat does not follow links, so a symbolic link fails the S_ISDIR test, and so does a folder
    // owned by another user.
    if (::lstat(c.constData(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::geteuid())
        return false;
    // Any group or other permission bits are cleared; if clearing them fails, the folder is
    // refused.
    if ((s.st_mode & 077) != 0 && ::chmod(c.constData(), 0700) != 0)
        return false;
    return true;
}
#endif

}

namespace PastaTrava {

QString escolher(const QString &runtime, const QString &temp, const QString &cache)
{
#ifdef Q_OS_UNIX
    QStringList candidatas;
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        candidatas << runtime + QStringLiteral("/firebird");
    candidatas << temp + QStringLiteral("/firebird-") + QString::number(::geteuid());
    // The cache folder is created if absent, and skipped if it cannot be created.
    if (!cache.isEmpty() && QDir().mkpath(cache))
        candidatas << cache + QStringLiteral("/firebird");
    for (const QString &c : candidatas)
        if (privada(c))
            return c;
#else
    Q_UNUSED(runtime);
    Q_UNUSED(temp);
    Q_UNUSED(cache);
#endif
    // On non-Unix systems the result is always empty, so preparar sets nothing.
    return {};
}

void preparar()
{
#ifdef Q_OS_UNIX
    // A value already set by the user or environment is left alone.
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QString pasta = escolher(
        qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    if (!pasta.isEmpty())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
#endif
}

}
