// bench_retorno [DETALHES...] [--registradas K] [--pasta DIR] [--repeticoes R]
//
// Imports generated return files (by default 100,000 and 400,000 detail lines, about 2%
// of them paid by companies never registered) into a fresh embedded database through
// the import core, and in the same run times a bare loop that inserts the same movement
// rows with one prepared statement in one transaction into another fresh database.
// Prints rates, the ratio between them, the growth from one size to the next and the
// peak memory of the process. "import s" covers reading the file, parsing and writing.
// With R repetitions each figure is the best of R, which keeps the disk traffic of
// other programs out of the comparison; --pasta /dev/shm leaves the disk out entirely.
#include "gerador_retorno.h"

#include "app/UDM.h"
#include "collections/ImportadorRetorno.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

double picoMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

std::unique_ptr<TDM> bancoNovo(const QString &caminho, int registradas)
{
    auto dm = std::make_unique<TDM>();
    QFile::remove(caminho);
    dm->BD.setDatabaseName(caminho);
    dm->BD.create();
    Schema::createApplicationObjects(dm->BD);
    Schema::createDevelopmentTables(dm->BD);
    Query q(dm->Trans);
    q.setSql(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (:c, :n)"));
    for (int i = 0; i < registradas; ++i) {
        q.setInteger(QStringLiteral("c"), i + 1);
        q.setText(QStringLiteral("n"), QString::fromLatin1(GeradorRetorno::cnpjRegistrado(i)));
        q.exec();
    }
    dm->Trans.commit();
    return dm;
}

// The movement rows of the file inserted by the plainest loop: the companies and the
// remittance exist already, rows are converted beforehand.
double lacoSimples(const QString &caminhoBanco, const LinhasArquivo &linhas, int registradas)
{
    auto dm = bancoNovo(caminhoBanco, registradas);
    const ConteudoRetorno c = RetornoParser::ler(linhas);
    QHash<QString, int> codigos;
    for (int i = 0; i < registradas; ++i)
        codigos.insert(QString::fromLatin1(GeradorRetorno::cnpjRegistrado(i)), i + 1);
    {
        Query emp(dm->Trans);
        emp.setSql(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (:c, :n)"));
        for (const DetalheRetorno &d : c.detalhes) {
            if (codigos.contains(d.cnpj))
                continue;
            const int cod = int(codigos.size()) + 1;
            codigos.insert(d.cnpj, cod);
            emp.setInteger(QStringLiteral("c"), cod);
            emp.setText(QStringLiteral("n"), d.cnpj);
            emp.exec();
        }
        Query rem(dm->Trans);
        rem.setSql(QStringLiteral("insert into simples_remessa (sr_sequencia) values (1)"));
        rem.exec();
        dm->Trans.commit();
    }

    QElapsedTimer t;
    t.start();
    Query q(dm->Trans);
    ImportadorRetorno::prepararMovimento(q, 1);
    int seq = 1;
    for (const DetalheRetorno &d : c.detalhes)
        ImportadorRetorno::inserirMovimento(q, seq++, codigos.value(d.cnpj), d);
    dm->Trans.commit();
    return t.elapsed() / 1000.0;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> tamanhos;
    int registradas = 10000;
    int repeticoes = 1;
    QString pasta;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--registradas") && i + 1 < a.size())
            registradas = a[++i].toInt();
        else if (a[i] == QLatin1String("--repeticoes") && i + 1 < a.size())
            repeticoes = qMax(1, a[++i].toInt());
        else if (a[i] == QLatin1String("--pasta") && i + 1 < a.size())
            pasta = a[++i];
        else
            tamanhos << a[i].toInt();
    }
    if (tamanhos.isEmpty())
        tamanhos = {100000, 400000};
    QTemporaryDir temp;
    if (pasta.isEmpty())
        pasta = temp.path();

    std::printf("%-9s %8s %9s %9s %9s %9s %9s %7s %9s %9s\n", "detalhes", "MB", "carga s", "import s",
                "linhas/s", "laco s", "linhas/s", "razao", "pico MB", "limite MB");
    double anterior = 0;
    int tamanhoAnterior = 0;
    for (int n : tamanhos) {
        GeradorRetorno::Opcoes o;
        o.detalhes = n;
        o.registradas = registradas;
        o.semente = quint32(n);
        const QString arquivo = pasta + QStringLiteral("/RET%1.RET").arg(n);
        {
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly) || f.write(GeradorRetorno::gerar(o)) < 0) {
                std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
                return 1;
            }
        }
        const double mb = double(QFileInfo(arquivo).size()) / (1024.0 * 1024.0);

        double carga = 1e9, importacao = 1e9, laco = 1e9, pico = 0;
        for (int rep = 0; rep < repeticoes; ++rep) {
            {
                auto dm = bancoNovo(pasta + QStringLiteral("/imp%1.fdb").arg(n), registradas);
                QElapsedTimer t;
                t.start();
                const LinhasArquivo linhas = LinhasArquivo::carregar(arquivo);
                carga = qMin(carga, t.elapsed() / 1000.0);
                const ResultadoRetorno r = ImportadorRetorno::importar(linhas, QDate(2024, 3, 28), dm->Trans);
                importacao = qMin(importacao, t.elapsed() / 1000.0);
                if (r.duplicado || r.registros != n) {
                    std::fprintf(stderr, "importação inesperada\n");
                    return 1;
                }
                QFile::rename(r.renomeadoPara, arquivo);
            }
            // The process's peak so far: this import's, as smaller runs came before it.
            if (rep == 0)
                pico = picoMb();
            QFile::remove(pasta + QStringLiteral("/imp%1.fdb").arg(n));
            laco = qMin(laco, lacoSimples(pasta + QStringLiteral("/laco%1.fdb").arg(n), LinhasArquivo::carregar(arquivo),
                                          registradas));
            QFile::remove(pasta + QStringLiteral("/laco%1.fdb").arg(n));
        }

        std::printf("%-9d %8.1f %9.2f %9.2f %9.0f %9.2f %9.0f %7.2f %9.0f %9.0f\n", n, mb, carga, importacao,
                    n / importacao, laco, n / laco, laco / importacao, pico, 4 * mb + 100);
        if (tamanhoAnterior > 0)
            std::printf("  %d/%d linhas: tempo %.2fx (linear: %.2fx)\n", n, tamanhoAnterior,
                        importacao / anterior, double(n) / tamanhoAnterior);
        std::fflush(stdout);
        anterior = importacao;
        tamanhoAnterior = n;
        QFile::remove(arquivo);
    }
    return 0;
}
