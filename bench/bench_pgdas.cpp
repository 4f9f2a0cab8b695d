// bench_pgdas [DECLARACOES...] [--conhecidas K] [--pasta DIR] [--repeticoes R] [--fases]
//
// Imports generated PGDAS files (by default 50,000 and 200,000 declarations, about half
// of them of companies the municipality knows, each with a DAS and two revenue lines of
// this municipality) into a fresh embedded database through the import core, and in the
// same run times a bare loop that inserts the same rows with one prepared statement in
// one transaction straight through the Firebird client, into another fresh database.
// Prints rates, their ratio, the growth from one size to the next and the peak memory of
// the process against 4 x the file size + 100 MB. "import s" covers reading the file,
// parsing and writing (--fases prints the three apart). With R repetitions each figure is
// the best of R.
#include "BancoBench.h"
#include "data/core/UDM.h"
#include "db/Query.h"
#include "data/core/Schema.h"
#include "pgdas/core/ImportadorPgdas.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>

using namespace Firebird;

namespace {

// Written into every generated 04000 line and passed to ImportadorPgdas::gravar as the
// municipality being imported, so the generated revenue lines belong to it.
const QString Municipio = QStringLiteral("1234");

// Known CNPJs start with 1 and the unknown ones built in gerar with 2, so the two sets never
// overlap; i = 42 gives 1 followed by 0000000000042, 14 digits in all.
QByteArray cnpjConhecido(int i)
{
    return "1" + QByteArray::number(i).rightJustified(13, '0');
}

QByteArray valor(QRandomGenerator &rng)
{
    // Draws cents in [1, 5000000) and writes them with a decimal comma, the remainder padded to
    // two digits: 123456 becomes 1234,56 and 7 becomes 0,07.
    const qint64 c = rng.bounded(1, 5000000);
    return QByteArray::number(c / 100) + ',' + QByteArray::number(c % 100).rightJustified(2, '0');
}

QByteArray gerar(int declaracoes, int conhecidas, quint32 semente)
{
    // main seeds with the declaration count, so a given size always yields the same file and
    // repetitions compare like with like.
    QRandomGenerator rng(semente);
    QByteArray a;
    a.reserve(qsizetype(declaracoes) * 330);
    a += "AAAA|0001|20240101|20240131|PGDAS|\r\n";
    for (int i = 0; i < declaracoes; ++i) {
        // Half the declarations, on average, take a random known CNPJ, so one known company can
        // declare more than once; the others get a CNPJ built from i, unique in the file.
        const bool conhecida = rng.generateDouble() < 0.5;
        const QByteArray cnpj = conhecida ? cnpjConhecido(int(rng.bounded(conhecidas)))
                                          : "2" + QByteArray::number(i).rightJustified(13, '0');
        // Month 1 to 12 padded to two digits, e.g. 7 gives the period 202307.
        const QByteArray periodo = "2023" + QByteArray::number(1 + rng.bounded(12)).rightJustified(2, '0');
        a += "00000|" + cnpj + "|EMPRESA DECLARANTE " + QByteArray::number(i) + " LTDA|0|N|N|" + periodo + "|0|\r\n";
        // The DAS number is 0720 plus i padded to 13 digits, so every payment number in the file
        // is distinct.
        a += "01000|0720" + QByteArray::number(i).rightJustified(13, '0') + "|" + valor(rng) + "|0|0|0|20240220|\r\n";
        a += "03000|" + cnpj + "|0|1|\r\n";
        for (int r = 0; r < 2; ++r)
            a += "04000|1010|" + valor(rng) + "|1011|" + valor(rng) + "|1012|" + valor(rng) + "|0|" + Municipio.toLatin1() + "|\r\n";
    }
    // The trailer carries the number of declarations written.
    a += "ZZZZZ|" + QByteArray::number(declaracoes) + "|\r\n";
    return a;
}

std::unique_ptr<TDM> bancoNovo(const QString &caminho, int conhecidas)
{
    // Uses bancoVazio's default write mode; this benchmark has no --assincrono switch.
    auto dm = bancoVazio(caminho);
    Query se(dm->Trans);
    se.setSql(QStringLiteral("insert into simples_empresas (se_codigo, se_cnpj) values (:c, :n)"));
    // Half the known companies are in the register without a name, as the return
    // files leave them.
    Query sc(dm->Trans);
    sc.setSql(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (:c, :n)"));
    for (int i = 0; i < conhecidas; ++i) {
        for (Query *q : {&se, &sc}) {
            // Both statements share the parameter names c and n; only the register skips odd i, so
            // i = 3 gets a simples_empresas row but no simples_cadastro row.
            if (q == &sc && i % 2)
                continue;
            q->setInteger(QStringLiteral("c"), i + 1);
            q->setText(QStringLiteral("n"), QString::fromLatin1(cnpjConhecido(i)));
            q->exec();
        }
    }
    dm->Trans.commit();
    return dm;
}

// The stored rows, read back to be inserted again by the bare loop.
struct Linha
{
    int codigo, mes, ano, anoMes, linhas;
    QByteArray cnpj, nome, nroPgto, codPrinc, codMulta, codJuros, codMunicipio;
    int64_t vrPrincipal, vrRecPrinc, vrRecMulta, vrRecJuros;   // cents
    QDate vencto, ini, fim, importacao;
    int codSimples;   // 0: null
};

QVector<Linha> lerLinhas(TDM &dm)
{
    Query q(dm.Trans);
    // Ordered by code, so the bare loop inserts in the order the import stored.
    q.setSql(QStringLiteral("select * from simples_pgdas order by pgdas_codigo"));
    QVector<Linha> r;
    for (q.open(); !q.eof(); q.next()) {
        const auto t = [&](const char *c) { return q.asString(QLatin1String(c)).toLatin1(); };
        const auto i = [&](const char *c) { return int(q.asInteger(QLatin1String(c))); };
        const auto v = [&](const char *c) { return q.asCurrency(QLatin1String(c)).cents(); };
        const auto d = [&](const char *c) { return q.asDate(QLatin1String(c)); };
        // The braced list follows the field order of Linha, so a new field needs its reader at the
        // same position.
        r.append(Linha{i("pgdas_codigo"), i("pgdas_mesapuracao"), i("pgdas_anoapuracao"), i("pgdas_anomesapuracao"),
                       i("pgdas_linhas"), t("pgdas_cnpj"), t("pgdas_razaosocial"), t("pgdas_nropgto"),
                       t("pgdas_codrecprinc"), t("pgdas_codrecmulta"), t("pgdas_codrecjuros"), t("pgdas_codmunicipio"),
                       v("pgdas_vrprincipal"), v("pgdas_vrrecprinc"), v("pgdas_vrrecmulta"), v("pgdas_vrrecjuros"),
                       d("pgdas_dtvencto"), d("pgdas_dtiniarq"), d("pgdas_dtfinalarq"), d("pgdas_dtimportacao"),
                       i("pgdas_codsimples")});
    }
    return r;
}

// The same rows through the client's own interfaces: one attachment, one transaction,
// one prepared insert, a message buffer filled by offsets.
double lacoCru(const QString &caminho, const QVector<Linha> &linhas)
{
    ConexaoBruta c(caminho);
    ThrowStatusWrapper &st = c.st;
    IUtil *util = c.util;
    IAttachment *att = c.att;

    // Reuses the import's own insert text, so both paths write the same columns.
    QString sql = ImportadorPgdas::sqlInsercao();
    // Replaced from :p21 down to :p1, because replacing :p1 first would also hit the start of :p12
    // and leave ?2.
    for (int p = 21; p >= 1; --p)
        sql.replace(QStringLiteral(":p%1").arg(p), QStringLiteral("?"));

    // Unlike the PARCSN loop, the timer covers starting the transaction, preparing and the final
    // commit.
    QElapsedTimer t;
    t.start();
    ITransaction *tra = c.iniciar();
    IStatement *stmt = att->prepare(&st, tra, 0, sql.toLatin1().constData(), 3, 0);
    IMessageMetadata *meta = stmt->getInputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    unsigned char *b = buf.data();
    const auto off = [&](int i) { return meta->getOffset(&st, unsigned(i)); };
    // The indicator is -1 for null and 0 otherwise; it is rewritten for every field on every row,
    // since the buffer is reused.
    const auto nulo = [&](int i, bool n) { *reinterpret_cast<short *>(b + meta->getNullOffset(&st, unsigned(i))) = n ? -1 : 0; };
    const auto inteiro = [&](int i, int v) {
        nulo(i, false);
        // Writes 16 or 32 bits according to the parameter's declared type.
        if (meta->getType(&st, unsigned(i)) == SQL_SHORT)
            *reinterpret_cast<int16_t *>(b + off(i)) = int16_t(v);
        else
            *reinterpret_cast<int32_t *>(b + off(i)) = v;
    };
    const auto texto = [&](int i, const QByteArray &v) {
        nulo(i, v.isNull());
        // The text is cut to the parameter's declared length and laid out as a two-byte length
        // followed by the bytes; a null QByteArray marks the field null.
        const unsigned n = qMin(unsigned(v.size()), meta->getLength(&st, unsigned(i)));
        *reinterpret_cast<uint16_t *>(b + off(i)) = uint16_t(n);
        std::memcpy(b + off(i) + 2, v.constData(), n);
    };
    const auto centavos = [&](int i, int64_t v) {
        nulo(i, false);
        *reinterpret_cast<int64_t *>(b + off(i)) = v;
    };
    const auto data = [&](int i, const QDate &d) {
        nulo(i, !d.isValid());
        // An invalid date only sets the null indicator and leaves the old bytes in place.
        if (d.isValid())
            *reinterpret_cast<ISC_DATE *>(b + off(i)) = util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
    };
    // Indices 0 to 20 follow the order of the ? markers in the statement text.
    for (const Linha &l : linhas) {
        inteiro(0, l.codigo);
        texto(1, l.cnpj);
        texto(2, l.nome);
        inteiro(3, l.mes);
        inteiro(4, l.ano);
        inteiro(5, l.anoMes);
        texto(6, l.nroPgto);
        centavos(7, l.vrPrincipal);
        data(8, l.vencto);
        texto(9, l.codPrinc);
        centavos(10, l.vrRecPrinc);
        texto(11, l.codMulta);
        centavos(12, l.vrRecMulta);
        texto(13, l.codJuros);
        centavos(14, l.vrRecJuros);
        texto(15, l.codMunicipio);
        data(16, l.ini);
        data(17, l.fim);
        inteiro(18, l.linhas);
        data(19, l.importacao);
        // A code of 0 is what lerLinhas read from a null column, so it goes back as null.
        if (l.codSimples)
            inteiro(20, l.codSimples);
        else
            nulo(20, true);
        // No commit per row: all rows share the single commit after the loop.
        stmt->execute(&st, tra, meta, b, nullptr, nullptr);
    }
    tra->commit(&st);
    const double s = t.elapsed() / 1000.0;
    meta->release();
    stmt->free(&st);
    return s;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> tamanhos;
    int conhecidas = 10000;
    int repeticoes = 1;
    bool fases = false;
    QString pasta;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        // Any argument that is not a known switch is taken as a size; a non-numeric one becomes 0.
        if (a[i] == QLatin1String("--conhecidas") && i + 1 < a.size())
            conhecidas = a[++i].toInt();
        else if (a[i] == QLatin1String("--repeticoes") && i + 1 < a.size())
            repeticoes = qMax(1, a[++i].toInt());
        else if (a[i] == QLatin1String("--fases"))
            fases = true;
        else if (a[i] == QLatin1String("--pasta") && i + 1 < a.size())
            pasta = a[++i];
        else
            tamanhos << a[i].toInt();
    }
    if (tamanhos.isEmpty())
        tamanhos = {50000, 200000};
    QTemporaryDir temp;
    if (pasta.isEmpty())
        pasta = temp.path();

    std::printf("%-9s %8s %8s %9s %9s %9s %9s %7s %9s %9s\n", "declar.", "MB", "linhas", "import s",
                "linhas/s", "laco s", "linhas/s", "razao", "pico MB", "limite MB");
    double anterior = 0;
    int tamanhoAnterior = 0;
    for (int n : tamanhos) {
        const QString arquivo = pasta + QStringLiteral("/PGDAS%1.txt").arg(n);
        {
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly) || f.write(gerar(n, conhecidas, quint32(n))) < 0) {
                std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
                return 1;
            }
        }
        const double mb = double(QFileInfo(arquivo).size()) / (1024.0 * 1024.0);

        // Start high so the first repetition's qMin takes its measured value.
        double importacao = 1e9, laco = 1e9, pico = 0;
        int gravados = 0;
        for (int rep = 0; rep < repeticoes; ++rep) {
            const QString bi = pasta + QStringLiteral("/imp%1.fdb").arg(n);
            const QString bl = pasta + QStringLiteral("/laco%1.fdb").arg(n);
            QVector<Linha> linhas;
            {
                // Creating and filling the database is not timed; the timer starts only after it.
                auto dm = bancoNovo(bi, conhecidas);
                QElapsedTimer t;
                t.start();
                const LinhasArquivo lidas = LinhasArquivo::carregar(arquivo);
                const qint64 tCarga = t.nsecsElapsed();
                const ConteudoPgdas conteudo = PgdasParser::ler(lidas);
                const qint64 tLeitura = t.nsecsElapsed();
                const ResultadoPgdas r = ImportadorPgdas::gravar(conteudo, Municipio, dm->Trans);
                // The total spans loading, parsing and writing; --fases splits the same interval
                // at the two nanosecond marks.
                importacao = qMin(importacao, t.elapsed() / 1000.0);
                if (fases)
                    std::printf("  carga %.3f s, leitura %.3f s, gravação %.3f s\n", tCarga / 1e9,
                                (tLeitura - tCarga) / 1e9, (t.nsecsElapsed() - tLeitura) / 1e9);
                // A duplicate file or zero stored declarations means the generated file was not
                // imported as intended, so the run stops.
                if (r.duplicado || r.gravados == 0) {
                    std::fprintf(stderr, "importação inesperada\n");
                    return 1;
                }
                gravados = r.gravados;
                // The peak is read once, after the first import.
                if (rep == 0)
                    pico = picoMb();
                // Read back inside the block, so the database is closed when dm goes out of scope
                // before the file is removed.
                linhas = lerLinhas(*dm);
            }
            QFile::remove(bi);
            // The returned pointer is a temporary destroyed at the end of the statement, closing
            // this database before lacoCru attaches to it; it holds the same registers as the
            // import's.
            bancoNovo(bl, conhecidas);
            laco = qMin(laco, lacoCru(bl, linhas));
            QFile::remove(bl);
        }

        // razao is loop time over import time, so above 1 means the import was faster; the limit
        // is 4 x file size + 100, e.g. 300 MB for a 50 MB file.
        std::printf("%-9d %8.1f %8d %9.2f %9.0f %9.2f %9.0f %7.2f %9.0f %9.0f\n", n, mb, gravados, importacao,
                    gravados / importacao, laco, gravados / laco, laco / importacao, pico, 4 * mb + 100);
        // With 50000 then 200000 declarations the linear figure is 4.00x; a larger time ratio
        // means the import grew worse than linearly.
        if (tamanhoAnterior > 0)
            std::printf("  %d/%d declarações: tempo %.2fx (linear: %.2fx)\n", n, tamanhoAnterior,
                        importacao / anterior, double(n) / tamanhoAnterior);
        std::fflush(stdout);
        anterior = importacao;
        tamanhoAnterior = n;
        QFile::remove(arquivo);
    }
    return 0;
}
