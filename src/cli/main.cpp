#include "cli/AvisosQt.h"
#include "cli/Cli.h"
#include "db/Database.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QApplication>
#include <QLocale>
#include <memory>

int main(int argc, char *argv[])
{
    calarAvisosDoQt();
    // A report needs the font database and a chart a widget application; neither shows a
    // window, so no display either.
    QStringList brutos;
    for (int i = 1; i < argc; ++i)
        brutos << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> aplicacao;
    if (comandoDesenha(brutos)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        aplicacao = std::make_unique<QApplication>(argc, argv);
    } else {
        aplicacao = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *aplicacao;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Ctrl+C or a kill: the client has already rolled back and closed the database.
    Database::setTerminationHandler([] { std::_Exit(130); });
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    return executarCli(args, out, err, QCoreApplication::applicationDirPath());
}
