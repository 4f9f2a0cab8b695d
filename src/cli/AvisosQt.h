#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

// simples-cli speaks to its user only in its own Portuguese lines: Qt's debug notes and
// warnings ("QStandardPaths: XDG_RUNTIME_DIR not set", a painter that did not start) are
// not for someone running a command from cron, and every failure they hint at is already
// reported by the command. Critical and fatal messages still go out.
inline void calarAvisosDoQt()
{
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &, const QString &texto) {
        if (tipo == QtCriticalMsg || tipo == QtFatalMsg) {
            std::fputs(texto.toLocal8Bit().constData(), stderr);
            std::fputc('\n', stderr);
        }
    });
}
