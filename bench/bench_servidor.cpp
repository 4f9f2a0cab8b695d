// bench_servidor [DETALHES] [--registradas K] [--novas F] [--repeticoes R]
//
// The same generated return file (by default 300,000 detail lines, about 2% of them paid
// by companies never registered) imported through the import core twice: into a fresh
// embedded database and into a fresh database of a Firebird server. Prints both times
// and their ratio (the aim: the server at most 1.2 times the embedded time). --novas: the
// share of lines paid by companies never registered (0.02), each registered by the import. The server
// comes from SIMPLES_SERVIDOR (host) and SIMPLES_SERVIDOR_PASTA (a folder it writes),
// with ISC_USER / ISC_PASSWORD; scripts/servidor-teste --executar starts one on loopback:
//
//     scripts/servidor-teste --executar build/bench_servidor 300000
#include "gerador_retorno.h"

#include "BancoBench.h"
#include "data/core/UDM.h"
#include "collections/core/ImportadorRetorno.h"
#include "db/Query.h"
#include "data/core/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<TDM> bancoNovo(const QString &nome, int registradas)
{
    // Without waiting for the disk on every page, on both sides: what is compared is the
    // road to the database, not the disk.
    auto dm = bancoVazio(nome, Database::Escrita::Assincrona);
    registrarEmpresas(dm->Trans, registradas);
    return dm;
}

double importar(const QString &banco, const LinhasArquivo &linhas, int registradas, int n)
{
    auto dm = bancoNovo(banco, registradas);
    QElapsedTimer t;
    t.start();
    const ResultadoRetorno r = ImportadorRetorno::importar(linhas, QDate(2024, 3, 28), dm->Trans);
    const double s = t.elapsed() / 1000.0;
    if (r.duplicado || r.registros != n) {
        std::fprintf(stderr, "importação inesperada\n");
        std::exit(1);
    }
    return s;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int n = 300000;
    int registradas = 10000;
    int repeticoes = 1;
    double novas = 0.02;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--registradas") && i + 1 < a.size())
            registradas = a[++i].toInt();
        else if (a[i] == QLatin1String("--repeticoes") && i + 1 < a.size())
            repeticoes = qMax(1, a[++i].toInt());
        else if (a[i] == QLatin1String("--novas") && i + 1 < a.size())
            novas = a[++i].toDouble();
        else
            n = a[i].toInt();
    }
    const QString host = qEnvironmentVariable("SIMPLES_SERVIDOR");
    const QString pastaServidor = qEnvironmentVariable("SIMPLES_SERVIDOR_PASTA");
    if (host.isEmpty() || pastaServidor.isEmpty()) {
        std::fprintf(stderr, "SIMPLES_SERVIDOR e SIMPLES_SERVIDOR_PASTA não definidos "
                             "(use scripts/servidor-teste --executar).\n");
        return 2;
    }

    GeradorRetorno::Opcoes o;
    o.detalhes = n;
    o.registradas = registradas;
    o.fracaoNovas = novas;
    o.semente = quint32(n);
    const LinhasArquivo linhas(GeradorRetorno::gerar(o));

    QTemporaryDir local;
    double embarcado = 1e9, servidor = 1e9;
    for (int rep = 0; rep < repeticoes; ++rep) {
        embarcado = qMin(embarcado, importar(local.filePath(QStringLiteral("e%1.fdb").arg(rep)), linhas, registradas, n));
        servidor = qMin(servidor, importar(host + u':' + pastaServidor + QStringLiteral("/s%1.fdb").arg(rep),
                                           linhas, registradas, n));
    }
    std::printf("%-9s %12s %12s %7s\n", "detalhes", "embarcado s", "servidor s", "razao");
    std::printf("%-9d %12.2f %12.2f %7.2f\n", n, embarcado, servidor, servidor / embarcado);
    return 0;
}
