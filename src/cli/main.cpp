#include "cli/Cli.h"
#include "db/Database.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <QLocale>

int main(int argc, char *argv[])
{
    // A printed report needs fonts, and fonts need a GUI application; no display is used.
    bool imprime = false;
    for (int i = 1; i < argc; ++i)
        imprime = imprime || qstrncmp(argv[i], "--pdf", 5) == 0;
    std::unique_ptr<QCoreApplication> programa;
    if (imprime) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        programa = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        programa = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *programa;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Ctrl+C or a kill: the client has already rolled back and closed the database.
    Database::setTerminationHandler([] { std::_Exit(130); });
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    return executarCli(args, out, err, QCoreApplication::applicationDirPath());
}
