// Start-up time to a usable main window: process start (the loader included) until the
// main window has been shown and written its date panel, on an embedded database.
// Runs itself several times as fresh processes and prints the median.
//
//   cmake -S . -B build -DSIMPLES_BENCH=ON && cmake --build build --target bench_inicio
//   QT_QPA_PLATFORM=offscreen build/bench_inicio [vezes]
#include "app/Aplicacao.h"
#include "app/Janelas.h"
#include "data/core/UDM.h"
#include "app/UPrincipal.h"
#include "data/core/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from the kernel's own record.
double msDesdeInicioDoProcesso()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    stat.open(QIODevice::ReadOnly);
    const QList<QByteArray> campos = stat.readAll().split(' ');
    const double inicioTicks = campos.value(21).toDouble();
    timespec agora;
    clock_gettime(CLOCK_BOOTTIME, &agora);
    const double agoraMs = agora.tv_sec * 1000.0 + agora.tv_nsec / 1e6;
    return agoraMs - inicioTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

int umaVez(int argc, char **argv, const QString &pasta)
{
    Aplicacao app(argc, argv);
    TDM dm;
    DM = &dm;
    double ms = -1;
    {
        TfrmPrincipal principal;
        registrarJanelas(principal);
        principal.definirLogin([&](TfrmPrincipal &) {
            ms = msDesdeInicioDoProcesso();
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        });
        if (!principal.conectar(pasta))
            return 1;
        principal.showMaximized();
        app.exec();
    }
    DM = nullptr;
    std::printf("%.1f\n", ms);
    return 0;
}

}

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--uma")
        return umaVez(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int vezes = argc >= 2 ? QByteArray(argv[1]).toInt() : 9;
    QTemporaryDir dir;
    const QString pasta = dir.path() + '/';
    {
        Database db;
        db.setDatabaseName(pasta + "TRIBUS.FDB");
        db.create();
        Schema::createApplicationObjects(db);
        Schema::createDevelopmentTables(db);
    }
    QVector<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {"--uma", pasta});
        p.waitForFinished(60000);
        tempos << p.readAllStandardOutput().trimmed().toDouble();
    }
    std::sort(tempos.begin(), tempos.end());
    std::printf("início até a janela principal: mediana %.0f ms (mín %.0f, máx %.0f, %d execuções)\n",
                tempos[tempos.size() / 2], tempos.first(), tempos.last(), int(tempos.size()));
    return 0;
}
