// simples-cli for the kill-point tests: the same program, and at the point named by
// SIMPLES_PONTO_MORTE it kills itself as a power cut or kill -9 would; with
// SIMPLES_PONTO_PASSAGEM=N, at the N-th time it passes there (a point inside a loop).
// A leading `--linhas-por-marco N` writes the PARCSN line counter every N stored lines.

#include "cli/AvisosQt.h"
#include "cli/Cli.h"
#include "common/PontosDeTeste.h"
#include "data/core/HistoricoOperacoes.h"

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
    if (args.size() >= 2 && args.first() == QLatin1String("--linhas-por-marco")) {
        HistoricoOperacoes::ContadorLinhas::definirIntervalo(args.at(1).toInt());
        args.remove(0, 2);
    }
    return executarCli(args, out, err, QCoreApplication::applicationDirPath());
}
