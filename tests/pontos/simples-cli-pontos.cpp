// simples-cli for the kill-point tests: the same program, and at the point named by
// SIMPLES_PONTO_MORTE it kills itself as a power cut or kill -9 would; with
// SIMPLES_PONTO_PASSAGEM=N, at the N-th time it passes there (a point inside a loop).

#include "cli/AvisosQt.h"
#include "cli/Cli.h"
#include "common/PontosDeTeste.h"

#include <QCoreApplication>
#include <QLocale>

#include <csignal>
#include <cstring>

namespace {

void talvezMorrer(const char *ponto)
{
    static const QByteArray alvo = qgetenv("SIMPLES_PONTO_MORTE");
    static const int passagem = qMax(1, qEnvironmentVariableIntValue("SIMPLES_PONTO_PASSAGEM"));
    static int vezes = 0;
    if (alvo == ponto && ++vezes == passagem)
        std::raise(SIGKILL);
}

}

int main(int argc, char *argv[])
{
    calarAvisosDoQt();
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    PontosDeTeste::instalar(talvezMorrer);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    return executarCli(args, out, err, QCoreApplication::applicationDirPath());
}
