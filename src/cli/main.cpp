#include "cli/Cli.h"
#include "db/Database.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Ctrl+C or a kill: the client has already rolled back and closed the database.
    Database::setTerminationHandler([] { std::_Exit(130); });
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    return executarCli(args, out, err, QCoreApplication::applicationDirPath());
}
