// Febraban export of one accounting date against a bare loop over the same joined rows.
//
//   cmake -S . -B build -G Ninja -DSIMPLES_BENCH=ON && cmake --build build --target bench_febraban
//   ./build/bench_febraban [repeticoes]
//
// Loads 100,000 and then 400,000 movements of one accounting date (and 50,000 of another
// date that must be left out) into a fresh embedded database, and times, best of the
// repetitions:
//   bruto     the client's own interfaces: fetch each joined row, write a 150-byte line
//   camada    the same loop through our Query layer (every column into a Value)
//   exportar  the export core writing the real file
#include "data/core/UDM.h"
#include "db/Database.h"
#include "db/Fb.h"
#include "db/Query.h"
#include "data/core/Schema.h"
#include "db/Transaction.h"
#include "export/core/ExportadorFebraban.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ibase.h>

using namespace Firebird;

namespace {

// The accounting date of remittances 1-20; bruto encodes the same date by hand, so the two must
// stay equal.
const QDate DataContabil(2009, 3, 5);
// Twelve columns with sc_cnpj last (index 11), which bruto reads by position; the single ? is
// bound by bruto's input message and rewritten to :p1 by camada.
const char *const Sql =
    "SELECT sm.sm_sequencia, sm.sm_dtarrec, sm.sm_dtvencto, sm.sm_mes, sm.sm_ano, sm.sm_vrprincipal,\n"
    " sm.sm_vrmulta, sm.sm_vrjuros, sm.sm_vraut, sr.sr_dtcontabil, sr.sr_sequencia, sc.sc_cnpj\n"
    " FROM simples_movimento sm\n"
    " JOIN simples_remessa sr ON sr.sr_sequencia = sm.sm_seqremessa\n"
    " JOIN simples_cadastro sc ON sc.sc_codsimples = sm.sm_codsimples\n"
    " WHERE sr.sr_dtcontabil = ?";

// Straight to the client: the blocks below name their variables with a colon.
void exec(Transaction &tr, const QString &sql)
{
    // Kept in a local so the bytes outlive the call made inside the guard.
    const QByteArray texto = sql.toLatin1();
    Fb::guard([&] {
        // Dialect 3, with no input or output messages: the SQL carries its values as literals.
        tr.database().attachment()->execute(Fb::st(), tr.handle(), 0, texto.constData(), 3,
                                            nullptr, nullptr, nullptr, nullptr);
    });
    // Commit retaining makes each load step durable while leaving tr open for the next statement.
    tr.commitRetaining();
}

// Movements de..ate-1 in remittances of 20,000 rows each, 1,000 companies.
void geraMovimentos(Transaction &tr, int de, int ate, int primeiraRemessa)
{
    // Integer division picks the remittance: for (0, 100000, 1), i/20000 gives remittances 1-5;
    // for (1000000, 1050000, 21), 21-23; for (100000, 400000, 6), 6-20. sm_sequencia is i + 1, so
    // the ranges passed in must not overlap. mod(i, 1000) + 1 spreads rows over companies 1-1000.
    exec(tr, QStringLiteral(
        "execute block as declare i integer = %1; begin"
        " while (i < %2) do begin"
        "  insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_dtarrec,"
        "   sm_dtvencto, sm_mes, sm_ano, sm_vrprincipal, sm_vrmulta, sm_vrjuros, sm_vraut)"
        "  values (:i + 1, mod(:i, 1000) + 1, %3 + (:i - %1) / 20000, date '2009-03-02',"
        "   date '2009-02-20', mod(:i, 12) + 1, 2007 + mod(:i, 3),"
        "   cast(mod(:i, 90000) + 100 as numeric(18,2)) / 100, cast(mod(:i, 7) as numeric(18,2)),"
        "   cast(mod(:i, 5) as numeric(18,2)) / 10, iif(mod(:i, 10) = 0, 50, 12.34));"
        "  i = i + 1;"
        " end end").arg(de).arg(ate).arg(primeiraRemessa));
}

// One run of a contender, or the best of several after guardaMelhor.
struct Medida
{
    qint64 linhas = 0;
    double segundos = 0;
    double cpu = 0;   // the process's processor time: the engine runs in it too
    // Rows per wall-clock second; 0 when no time was measured, so no division by zero.
    double taxa() const { return segundos > 0 ? linhas / segundos : 0; }
    double taxaCpu() const { return cpu > 0 ? linhas / cpu : 0; }
};

// Processor seconds of the whole process, engine threads included.
double cpuAgora()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Times f: wall clock and processor time.
template <typename F>
Medida cronometra(F f)
{
    // The processor time is read before the timer starts, and both are read again after f returns
    // its row count.
    QElapsedTimer t;
    const double c0 = cpuAgora();
    t.start();
    Medida m;
    m.linhas = f();
    m.segundos = t.nsecsElapsed() / 1e9;
    m.cpu = cpuAgora() - c0;
    return m;
}

// The baselines' output: 150-character lines with CR LF through a large buffer.
struct Linhas150
{
    explicit Linhas150(const QString &caminho)
        : f(std::fopen(QFile::encodeName(caminho).constData(), "wb"))
    {
        // Must come before any write; the static buffer serves each instance in turn.
        std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
        // Bytes 0-149 are blanks and only bytes 3-16 are ever overwritten, so every line stays 152
        // bytes with CR LF.
        std::memset(linha, ' ', 150);
        linha[150] = '\r';
        linha[151] = '\n';
    }
    ~Linhas150() { std::fclose(f); }
    void gravar() { std::fwrite(linha, 1, sizeof linha, f); }

    FILE *f;
    static inline char buffer[256 * 1024];
    char linha[152];
};

// Reads each row straight out of the output message with nothing decoded except the CNPJ's length,
// giving the floor the other two are compared against.
qint64 bruto(TDM &dm, const QString &caminho)
{
    ThrowStatusWrapper *st = Fb::st();
    IStatement *stmt = dm.BD.attachment()->prepare(st, dm.Trans.handle(), 0, Sql, 3,
                                                   IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *in = stmt->getInputMetadata(st);
    IMessageMetadata *out = stmt->getOutputMetadata(st);
    QByteArray entrada(int(in->getMessageLength(st)), 0);
    const ISC_DATE data = Fb::util()->encodeDate(2009, 3, 5);
    // The date goes into the input message at parameter 0's offset; the other message bytes stay
    // zero.
    std::memcpy(entrada.data() + in->getOffset(st, 0), &data, sizeof data);
    QByteArray saida(int(out->getMessageLength(st)), 0);
    // sc_cnpj is a VARCHAR in the message: a 2-byte length, then the characters.
    const unsigned offCnpj = out->getOffset(st, 11);

    Linhas150 arquivo(caminho);
    char *linha = arquivo.linha;
    qint64 linhas = 0;
    IResultSet *rs = stmt->openCursor(st, dm.Trans.handle(), in, entrada.data(), out, 0);
    while (rs->fetchNext(st, saida.data()) == IStatus::RESULT_OK) {
        unsigned short n;
        // With a 14-character CNPJ, n is 14, filling line bytes 3-16.
        std::memcpy(&n, saida.constData() + offCnpj, 2);
        std::memcpy(linha + 3, saida.constData() + offCnpj + 2, n);
        arquivo.gravar();
        ++linhas;
    }
    rs->close(st);
    in->release();
    out->release();
    stmt->free(st);
    return linhas;
}

// The same loop through Query, which turns every column into a Value; the field index is looked up
// once, outside the loop.
qint64 camada(TDM &dm, const QString &caminho)
{
    Query q(dm.Trans);
    q.setSql(QString::fromLatin1(Sql).replace(u'?', QLatin1String(":p1")));
    q.setDate(QStringLiteral("p1"), DataContabil);
    q.open();
    const int cnpj = q.fieldIndex(QStringLiteral("sc_cnpj"));
    Linhas150 arquivo(caminho);
    char *linha = arquivo.linha;
    qint64 linhas = 0;
    for (; !q.eof(); q.next()) {
        const QString texto = q.field(cnpj).asString();
        // Copies at most 14 characters, each cut to one byte.
        for (qsizetype i = 0; i < texto.size() && i < 14; ++i)
            linha[3 + i] = char(texto[i].unicode());
        arquivo.gravar();
        ++linhas;
    }
    return linhas;
}

// The real export, writing the file and returning the record count that gravar reports.
qint64 exportar(TDM &dm, const QString &caminho)
{
    DadosExportacaoFebraban dados;
    dados.dataContabil = DataContabil;
    dados.banco = QStringLiteral("1");
    dados.sigla = QStringLiteral("PMX");
    dados.codFebraban = QStringLiteral("1234");
    dados.parcelamento = ExportadorFebraban::lerParcelamento(dm.Trans);
    ExportadorFebraban e(dm.Trans);
    e.abrirMovimentos(DataContabil);
    return e.gravar(caminho, dados).registros;
}

// Wall and processor minima are kept separately, so they may come from different runs; the row
// count is the last run's.
void guardaMelhor(Medida &melhor, const Medida &m, bool primeira)
{
    if (primeira || m.segundos < melhor.segundos)
        melhor.segundos = m.segundos;
    if (primeira || m.cpu < melhor.cpu)
        melhor.cpu = m.cpu;
    melhor.linhas = m.linhas;
}

void mede(TDM &dm, const QString &pasta, int repeticoes, qint64 esperado, Medida &resExportar)
{
    const QString arq = pasta + QStringLiteral("/saida.txt");
    exportar(dm, arq);   // warms the page cache for every contender
    // Taken in turns, so that a busy machine weighs on all three alike.
    Medida b, c, e;
    // On the first pass i == 0 makes each result the starting best.
    for (int i = 0; i < repeticoes; ++i) {
        guardaMelhor(b, cronometra([&] { return bruto(dm, arq); }), i == 0);
        guardaMelhor(c, cronometra([&] { return camada(dm, arq); }), i == 0);
        guardaMelhor(e, cronometra([&] { return exportar(dm, arq); }), i == 0);
    }
    // A wrong count is reported but the timings are still printed.
    if (b.linhas != esperado || c.linhas != esperado || e.linhas != esperado)
        std::printf("!! linhas: bruto %lld, camada %lld, exportar %lld, esperado %lld\n",
                    b.linhas, c.linhas, e.linhas, esperado);
    // Rates are given as a percentage of bruto's, both by wall clock and by processor time.
    const auto linha = [&](const char *nome, const Medida &m) {
        std::printf("  %-9s %7.3f s %9.0f linhas/s %5.1f%% do bruto | cpu %7.3f s %9.0f linhas/s %5.1f%%\n",
                    nome, m.segundos, m.taxa(), 100.0 * m.taxa() / b.taxa(), m.cpu, m.taxaCpu(),
                    100.0 * m.taxaCpu() / b.taxaCpu());
    };
    std::printf("%lld movimentos da data (melhor de %d):\n", esperado, repeticoes);
    linha("bruto", b);
    linha("camada", c);
    linha("exportar", e);
    std::fflush(stdout);
    resExportar = e;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Defaults to 3; a zero, negative or non-numeric argument gives 1.
    const int repeticoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    QTemporaryDir dir;
    TDM dm;
    DM = &dm;
    dm.BD.setDatabaseName(dir.filePath(QStringLiteral("bench.fdb")));
    dm.BD.create();
    Schema::createApplicationObjects(dm.BD);
    Schema::createDevelopmentTables(dm.BD);

    QElapsedTimer carga;
    carga.start();
    exec(dm.Trans, QStringLiteral("insert into controle (ct_codigo, ct_vrparcto_simples, ct_exerparcto_simples)"
                                  " values (1, 50, 2008)"));
    // 1,000 companies with the CNPJ as i * 7919 left-padded with '1': company 1 gets
    // '11111111117919'.
    exec(dm.Trans, QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 1000) do begin"
        " insert into simples_cadastro (sc_codsimples, sc_cnpj)"
        " values (:i, lpad(cast(:i * 7919 as varchar(14)), 14, '1')); i = i + 1; end end"));
    // Remittances 1-20 on the date, 21-23 on another one.
    exec(dm.Trans, QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 23) do begin"
        " insert into simples_remessa (sr_sequencia, sr_dtcontabil)"
        " values (:i, iif(:i <= 20, date '2009-03-05', date '2009-03-06')); i = i + 1; end end"));
    // 100,000 movements on the date and 50,000 on the other date, numbered from 1,000,001 so the
    // later load of 100,001-400,000 does not collide.
    geraMovimentos(dm.Trans, 0, 100000, 1);
    geraMovimentos(dm.Trans, 1000000, 1050000, 21);
    std::printf("carga de 150.000 movimentos: %.1f s\n", carga.elapsed() / 1000.0);

    Medida e100, e400;
    mede(dm, dir.path(), repeticoes, 100000, e100);
    carga.restart();
    // Remittances 6-20, all on the date, bring its total to 400,000.
    geraMovimentos(dm.Trans, 100000, 400000, 6);
    std::printf("carga de mais 300.000 movimentos: %.1f s\n", carga.elapsed() / 1000.0);
    mede(dm, dir.path(), repeticoes, 400000, e400);

    // Linear scaling shows as a rate ratio near 100% and a time ratio near 4.
    std::printf("linearidade da exportação: %.0f linhas/s com 400k contra %.0f com 100k (%.1f%%);"
                " tempo 400k / 100k = %.2f\n",
                e400.taxa(), e100.taxa(), 100.0 * e400.taxa() / e100.taxa(),
                e400.segundos / e100.segundos);
    // Ends the transaction that commit retaining kept open; every load step was already committed.
    dm.Trans.rollback();
    dm.BD.close();
    return 0;
}
