// gerar_base ARQUIVO.FDB [FRACAO] [--sem-retorno]
//
// Builds the database of a large municipality through the program's own imports, at
// FRACAO of its size (default 1.0): 2,000,000 return-file movements in 24 monthly
// remittances over about 50,000 companies (one of them paying 0.2 % of the lines),
// 500,000 PGDAS declarations in 10 files (later files rectify some periods; each
// declaration has two revenue lines of the municipality) and PARCSN plans of 50,000
// companies. For bench_leitura; prints the time of each step. --sem-retorno leaves the
// return files out (for bench_retorno --base-grande --sobre: the movements come after).
#include "BancoBench.h"
#include "gerador_parcsn.h"
#include "gerador_retorno.h"
#include "collections/core/ImportadorRetorno.h"
#include "db/Query.h"
#include "parcsn/core/ImportadorParcsn.h"
#include "pgdas/core/ImportadorPgdas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// The same code goes into the controle row below, into every 04000 revenue line and into the PGDAS
// import call, so the declarations count as revenue of this municipality.
const QString Municipio = QStringLiteral("1234");

QByteArray valor(QRandomGenerator &rng)
{
    // The upper bound of bounded is exclusive, so amounts run from 0,01 to 4999,99 with a comma
    // before the cents: c = 123456 gives "1234,56" and c = 5 gives "0,05".
    const qint64 c = rng.bounded(1, 500000);
    return QByteArray::number(c / 100) + ',' + QByteArray::number(c % 100).rightJustified(2, '0');
}

// One PGDAS file: declarations of the registered companies (and a share of unknown ones)
// for periods of 2023 and 2024.
QByteArray pgdas(int arquivo, int declaracoes, int registradas, quint32 semente)
{
    QRandomGenerator rng(semente);
    QByteArray a;
    a.reserve(qsizetype(declaracoes) * 330);
    // File k starts on the first of month k+1 of 2025, so the ten files cover January to October,
    // and each header spans 28 days.
    const QDate ini(2025, 1 + arquivo, 1);
    a += "AAAA|0001|" + ini.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "|"
         + ini.addDays(27).toString(QStringLiteral("yyyyMMdd")).toLatin1() + "|PGDAS|\r\n";
    for (int i = 0; i < declaracoes; ++i) {
        const bool conhecida = rng.generateDouble() < 0.9;
        const QByteArray cnpj = conhecida ? GeradorRetorno::cnpjRegistrado(int(rng.bounded(registradas)))
                                          : "3" + QByteArray::number(arquivo * 10000000 + i).rightJustified(13, '0');
        // mes 0..23 maps to the periods 202301..202412, for example mes 13 gives "202402". A
        // company drawing a period already declared in an earlier file produces a rectification.
        const int mes = int(rng.bounded(24));
        const QByteArray periodo = QByteArray::number(2023 + mes / 12) + QByteArray::number(1 + mes % 12).rightJustified(2, '0');
        a += "00000|" + cnpj + "|EMPRESA DECLARANTE " + cnpj.right(6) + " LTDA|0|N|N|" + periodo + "|0|\r\n";
        // The number is "07", then the two-digit file, then the 13-digit line, so every
        // declaration number differs across the ten files.
        a += "01000|07" + QByteArray::number(arquivo).rightJustified(2, '0') + QByteArray::number(i).rightJustified(13, '0')
             + "|" + valor(rng) + "|0|0|0|20240220|\r\n";
        a += "03000|" + cnpj + "|0|1|\r\n";
        for (int r = 0; r < 2; ++r)
            a += "04000|1010|" + valor(rng) + "|1011|" + valor(rng) + "|1012|" + valor(rng) + "|0|" + Municipio.toLatin1() + "|\r\n";
    }
    a += "ZZZZZ|" + QByteArray::number(declaracoes) + "|\r\n";
    return a;
}

QByteArray parcsn(int empresas)
{
    return GeradorParcsn::arquivo(empresas, [](int i) { return GeradorRetorno::cnpjRegistrado(i); });
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    QStringList args = a.mid(1);
    // Because the flag is removed wherever it appears, the database path is always args[0] and the
    // fraction is args[1].
    const bool semRetorno = args.removeAll(QStringLiteral("--sem-retorno")) > 0;
    if (args.isEmpty()) {
        std::fprintf(stderr, "uso: gerar_base ARQUIVO.FDB [FRACAO] [--sem-retorno]\n");
        return 2;
    }
    const double fracao = args.size() > 1 ? args[1].toDouble() : 1.0;
    const int movimentos = semRetorno ? 0 : int(2000000 * fracao);
    // With at least 10 companies, a tiny fraction still leaves CNPJs to draw from. At 0.1 the
    // counts become 200,000 movements, 5,000 companies and 50,000 declarations.
    const int empresas = std::max(10, int(50000 * fracao));
    const int declaracoes = int(500000 * fracao);
    const int remessas = 24;
    const int arquivosPgdas = 10;

    auto dm = bancoVazio(args[0], Database::Escrita::Assincrona);
    {
        // The companies get codes i+1 for cnpjRegistrado(i), the same CNPJs the generators draw.
        // They are committed before any import runs.
        Query q(dm->Trans);
        q.setSql(QStringLiteral("insert into controle (ct_codigo, ct_razao, ct_cod_municipio, ct_cidade, ct_uf, ct_cod_febraban)"
                                " values (1, 'PREFEITURA MUNICIPAL DE TESTE', '1234', 'TESTE', 'SP', '0001')"));
        q.exec();
        Query se(dm->Trans);
        se.setSql(QStringLiteral("insert into simples_empresas (se_codigo, se_cnpj) values (:c, :n)"));
        for (int i = 0; i < empresas; ++i) {
            se.setInteger(QStringLiteral("c"), i + 1);
            se.setText(QStringLiteral("n"), QString::fromLatin1(GeradorRetorno::cnpjRegistrado(i)));
            se.exec();
        }
        dm->Trans.commit();
    }

    QElapsedTimer t;
    t.start();
    // This loop runs zero times with --sem-retorno. Each remittance has movimentos/24 lines, for
    // example 83,333 at fraction 1.0. Its generation date moves one month per file from
    // 2023-01-28, and it is imported the day after.
    for (int r = 0; r < (semRetorno ? 0 : remessas); ++r) {
        GeradorRetorno::Opcoes o;
        o.detalhes = movimentos / remessas;
        o.registradas = empresas;
        // 0.2% of the lines go to registered company 0, the large payer.
        o.fracaoGrande = 0.002;
        o.semente = quint32(1000 + r);
        o.nroRemessa = r + 1;
        o.geracao = QDate(2023, 1, 28).addMonths(r);
        ImportadorRetorno::importar(LinhasArquivo(GeradorRetorno::gerar(o)), o.geracao.addDays(1), dm->Trans);
    }
    std::printf("retorno: %d movimentos em %d remessas, %.1f s\n", movimentos, remessas, t.elapsed() / 1000.0);

    t.restart();
    // Each PGDAS file holds declaracoes/10 declarations, and its seed 500+k makes the run
    // repeatable.
    for (int k = 0; k < arquivosPgdas; ++k)
        ImportadorPgdas::importar(LinhasArquivo(pgdas(k, declaracoes / arquivosPgdas, empresas, quint32(500 + k))),
                                  Municipio, dm->Trans);
    std::printf("pgdas: %d declarações em %d arquivos, %.1f s\n", declaracoes, arquivosPgdas, t.elapsed() / 1000.0);

    t.restart();
    const LinhasArquivo linhas(parcsn(empresas));
    // The header is read first because the import takes it as an argument; a refused header stops
    // the run before anything is written.
    const std::optional<CabecalhoParcsn> cab = ImportadorParcsn::cabecalho(linhas);
    if (!cab) {
        std::fprintf(stderr, "cabeçalho PARCSN recusado\n");
        return 1;
    }
    const ResultadoParcsn rp = ImportadorParcsn::importar(linhas, *cab, dm->Trans);
    std::printf("parcsn: %d empresas, %d erros, %.1f s\n", empresas, int(rp.erros.size()), t.elapsed() / 1000.0);
    // This commit comes after the PARCSN import has run in dm->Trans.
    dm->Trans.commit();
    return 0;
}
