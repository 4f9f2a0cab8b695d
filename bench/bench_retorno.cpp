// bench_retorno [DETALHES...] [--registradas K] [--novas F] [--pasta DIR] [--repeticoes R]
// bench_retorno --base-grande [ARQUIVOS] [DETALHES] [--registradas K] [--pasta DIR] [--sobre BASE.FDB]
//
// Imports generated return files (by default 100,000 and 400,000 detail lines, about 2%
// of them paid by companies never registered, --novas) into a fresh embedded database through
// the import core, and in the same run times two loops that insert the same movement rows
// with one prepared statement in one transaction, each into another fresh database:
//   camada  through our Query layer (the import's own insert and binding)
//   bruto   straight through the Firebird client, each value written into the message in
//           the statement's own parameter types: the cost of the layer shows against it
// Prints times and rates, the ratios bruto/import and bruto/camada (1.0 = as fast as the
// bare client), the growth from one size to the next and the peak memory of the process.
// "import s" covers reading the file, parsing and writing.
// With R repetitions each figure is the best of R, which keeps the disk traffic of
// other programs out of the comparison; --pasta /dev/shm leaves the disk out entirely.
//
// --base-grande: ARQUIVOS files (20) of DETALHES lines (100,000) imported one after
// another into one fresh database, as an installation fills up over the years: each
// file's time and rate with the movements already stored, and the last file's rate
// against the first's (the aim: at least 0.9, the import not slowing as the table grows).
// --sobre starts from a copy of BASE.FDB instead of an empty database: one made by
// `gerar_base BASE.FDB 1.0 --sem-retorno` holds the PGDAS and PARCSN tables of a large
// municipality (give --registradas 50000, its companies).
#include "gerador_retorno.h"

#include "BancoBench.h"
#include "data/core/UDM.h"
#include "collections/core/ImportadorRetorno.h"
#include "db/CachePaginas.h"
#include "db/Fb.h"
#include "db/Query.h"
#include "data/core/Schema.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ibase.h>
#include <memory>
#include <sys/resource.h>

using namespace Firebird;

namespace {

// Processor seconds of the whole process (the embedded engine runs in it): other programs
// on the machine stretch the wall time of a run, much less this.
double segundosDeProcessador()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A timed part: wall seconds and processor seconds.
struct Tempo
{
    double parede = 1e9;
    double cpu = 1e9;
    void melhor(const Tempo &t)
    {
        parede = qMin(parede, t.parede);
        cpu = qMin(cpu, t.cpu);
    }
};

struct Cronometro
{
    QElapsedTimer t;
    double cpu0 = segundosDeProcessador();
    Cronometro() { t.start(); }
    Tempo agora() const { return {t.elapsed() / 1000.0, segundosDeProcessador() - cpu0}; }
};

std::unique_ptr<TDM> bancoNovo(const QString &caminho, int registradas)
{
    auto dm = bancoVazio(caminho);
    registrarEmpresas(dm->Trans, registradas);
    return dm;
}

// A fresh database holding the companies and the remittance of the file, so that a loop
// only inserts the movement rows; rows are parsed beforehand.
struct Preparado
{
    std::unique_ptr<TDM> dm;
    ConteudoRetorno conteudo;
    QHash<QString, int> codigos;
};

Preparado preparar(const QString &caminhoBanco, const LinhasArquivo &linhas, int registradas)
{
    Preparado p{bancoNovo(caminhoBanco, registradas), RetornoParser::ler(linhas), {}};
    for (int i = 0; i < registradas; ++i)
        p.codigos.insert(QString::fromLatin1(GeradorRetorno::cnpjRegistrado(i)), i + 1);
    Query emp(p.dm->Trans);
    emp.setSql(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (:c, :n)"));
    for (const DetalheRetorno &d : p.conteudo.detalhes) {
        if (p.codigos.contains(d.cnpj))
            continue;
        const int cod = int(p.codigos.size()) + 1;
        p.codigos.insert(d.cnpj, cod);
        emp.setInteger(QStringLiteral("c"), cod);
        emp.setText(QStringLiteral("n"), d.cnpj);
        emp.exec();
    }
    Query rem(p.dm->Trans);
    rem.setSql(QStringLiteral("insert into simples_remessa (sr_sequencia) values (1)"));
    rem.exec();
    p.dm->Trans.commit();
    return p;
}

// The import's own insert through our layer.
Tempo lacoCamada(const QString &caminhoBanco, const LinhasArquivo &linhas, int registradas)
{
    Preparado p = preparar(caminhoBanco, linhas, registradas);
    const Cronometro t;
    Query q(p.dm->Trans);
    ImportadorRetorno::prepararMovimento(q, 1);
    int seq = 1;
    for (const DetalheRetorno &d : p.conteudo.detalhes)
        ImportadorRetorno::inserirMovimento(q, seq++, p.codigos.value(d.cnpj), d);
    p.dm->Trans.commit();
    return t.agora();
}

// The same insert straight through the client.
Tempo lacoBruto(const QString &caminhoBanco, const LinhasArquivo &linhas, int registradas)
{
    Preparado p = preparar(caminhoBanco, linhas, registradas);
    const Cronometro t;
    ThrowStatusWrapper *st = Fb::st();
    IAttachment *att = p.dm->BD.attachment();
    ITransaction *tra = p.dm->Trans.handle();
    const char *const sql =
        "INSERT INTO simples_movimento(sm_sequencia, sm_codsimples, sm_seqremessa, sm_dtarrec, sm_dtvencto,"
        " sm_mes, sm_ano, sm_vrprincipal, sm_vrmulta, sm_vrjuros, sm_vraut, sm_nroaut, sm_banco, sm_agencia,"
        " sm_nroguia, sm_vrrec_pserv, sm_aliq_iss) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    IStatement *stmt = att->prepare(st, tra, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
    // The statement's own types, made nullable: the last two go null.
    IMessageMetadata *descrito = stmt->getInputMetadata(st);
    IMetadataBuilder *b = descrito->getBuilder(st);
    const unsigned n = descrito->getCount(st);
    for (unsigned i = 0; i < n; ++i)
        b->setType(st, i, descrito->getType(st, i) | 1);
    IMessageMetadata *in = b->getMetadata(st);
    b->release();
    descrito->release();
    QByteArray mensagem(int(in->getMessageLength(st)), '\0');
    char *buf = mensagem.data();
    unsigned off[17];
    for (unsigned i = 0; i < n; ++i) {
        off[i] = in->getOffset(st, i);
        *reinterpret_cast<short *>(buf + in->getNullOffset(st, i)) = i >= 15 ? -1 : 0;
    }
    auto inteiro = [&](unsigned i, int32_t v) { std::memcpy(buf + off[i], &v, 4); };
    auto data = [&](unsigned i, const QDate &d) {
        const ISC_DATE v = ISC_DATE(d.toJulianDay() - 2400001);
        std::memcpy(buf + off[i], &v, 4);
    };
    auto valor = [&](unsigned i, Currency c) {
        const int64_t v = c.cents();
        std::memcpy(buf + off[i], &v, 8);
    };
    auto texto = [&](unsigned i, const QString &s) {
        char *q = buf + off[i];
        const unsigned short len = (unsigned short)s.size();
        std::memcpy(q, &len, 2);
        for (qsizetype k = 0; k < s.size(); ++k)
            q[2 + k] = char(s[k].unicode());
    };
    inteiro(2, 1);
    int seq = 1;
    for (const DetalheRetorno &d : p.conteudo.detalhes) {
        inteiro(0, seq++);
        inteiro(1, p.codigos.value(d.cnpj));
        data(3, d.dtArrec);
        data(4, d.dtVencto);
        inteiro(5, d.mes);
        inteiro(6, d.ano);
        valor(7, d.principal);
        valor(8, d.multa);
        valor(9, d.juros);
        valor(10, d.vrAut);
        texto(11, d.nroAut);
        texto(12, d.banco);
        texto(13, d.agencia);
        texto(14, d.nroGuia);
        stmt->execute(st, tra, in, buf, nullptr, nullptr);
    }
    in->release();
    stmt->free(st);
    p.dm->Trans.commit();
    return t.agora();
}

// Pages this connection has read from and written to the file so far.
std::pair<qint64, qint64> paginasLidasEGravadas(Transaction &tr)
{
    Query q(tr);
    q.add(QStringLiteral("SELECT io.mon$page_reads AS lidas, io.mon$page_writes AS gravadas"));
    q.add(QStringLiteral("FROM mon$attachments a JOIN mon$io_stats io ON io.mon$stat_id = a.mon$stat_id"));
    q.add(QStringLiteral("WHERE a.mon$attachment_id = CURRENT_CONNECTION"));
    q.open();
    const std::pair<qint64, qint64> r{q.asInteger(QStringLiteral("lidas")), q.asInteger(QStringLiteral("gravadas"))};
    q.close();
    tr.commit();   // the monitoring tables are a snapshot per transaction
    return r;
}

// Files imported one after another into one database; each line the rate of one file.
int baseGrande(const QString &pasta, int arquivos, int n, int registradas, const QString &sobre)
{
    const QString caminho = pasta + QStringLiteral("/grande.fdb");
    std::unique_ptr<TDM> dm;
    if (sobre.isEmpty()) {
        dm = bancoNovo(caminho, registradas);
    } else {
        QFile::remove(caminho);
        if (!QFile::copy(sobre, caminho)) {
            std::fprintf(stderr, "não foi possível copiar %s\n", qPrintable(sobre));
            return 1;
        }
        dm = std::make_unique<TDM>();
        dm->BD.setDatabaseName(caminho);
        dm->BD.open();
        registrarEmpresas(dm->Trans, registradas);
    }
    // Opened again, as the program opens a database it did not just create: the
    // connection that created the file keeps the engine's default cache.
    dm->BD.close();
    dm->BD.open();
    std::printf("cache: %d páginas\n", CachePaginas::emUso(dm->BD));
    std::printf("%-7s %10s %9s %9s %9s %9s %9s %9s\n", "arquivo", "movimentos", "import s", "linhas/s", "cpu s",
                "linhas/s", "pág lidas", "gravadas");
    double primeira = 0, ultima = 0, primeiraCpu = 0, ultimaCpu = 0;
    QList<double> segundos;
    for (int a = 0; a < arquivos; ++a) {
        GeradorRetorno::Opcoes o;
        o.detalhes = n;
        o.registradas = registradas;
        o.semente = quint32(a + 1);
        o.nroRemessa = a + 1;
        const LinhasArquivo linhas(GeradorRetorno::gerar(o));
        const auto antes = paginasLidasEGravadas(dm->Trans);
        const Cronometro t;
        const ResultadoRetorno r = ImportadorRetorno::importar(linhas, QDate(2024, 3, 28), dm->Trans);
        const auto [s, cpu] = t.agora();
        const auto depois = paginasLidasEGravadas(dm->Trans);
        if (r.duplicado || r.registros != n) {
            std::fprintf(stderr, "importação inesperada\n");
            return 1;
        }
        segundos << s;
        ultima = n / s;
        ultimaCpu = n / cpu;
        if (a == 0) {
            primeira = ultima;
            primeiraCpu = ultimaCpu;
        }
        std::printf("%-7d %10lld %9.2f %9.0f %9.2f %9.0f %9lld %9lld\n", a + 1, (long long)a * n, s, ultima, cpu,
                    ultimaCpu, depois.first - antes.first, depois.second - antes.second);
        std::fflush(stdout);
    }
    std::printf("último/primeiro (linhas/s): %.2f; por segundo de processador: %.2f\n", ultima / primeira,
                ultimaCpu / primeiraCpu);
    // One file's time moves with whatever else the machine runs; three against three less.
    if (arquivos >= 6) {
        const auto media = [&](qsizetype de) { return (segundos[de] + segundos[de + 1] + segundos[de + 2]) / 3; };
        std::printf("três últimos/três primeiros (linhas/s): %.2f\n", media(0) / media(arquivos - 3));
    }
    dm.reset();
    QFile::remove(caminho);
    return 0;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> tamanhos;
    int registradas = 10000;
    int repeticoes = 1;
    QString pasta, sobre;
    double novas = GeradorRetorno::Opcoes().fracaoNovas;
    bool grande = false;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--base-grande"))
            grande = true;
        else if (a[i] == QLatin1String("--registradas") && i + 1 < a.size())
            registradas = a[++i].toInt();
        else if (a[i] == QLatin1String("--repeticoes") && i + 1 < a.size())
            repeticoes = qMax(1, a[++i].toInt());
        else if (a[i] == QLatin1String("--pasta") && i + 1 < a.size())
            pasta = a[++i];
        else if (a[i] == QLatin1String("--sobre") && i + 1 < a.size())
            sobre = a[++i];
        else if (a[i] == QLatin1String("--novas") && i + 1 < a.size())
            novas = a[++i].toDouble();
        else
            tamanhos << a[i].toInt();
    }
    QTemporaryDir temp;
    if (pasta.isEmpty())
        pasta = temp.path();
    if (grande)
        return baseGrande(pasta, tamanhos.value(0, 20), tamanhos.value(1, 100000), registradas, sobre);
    if (tamanhos.isEmpty())
        tamanhos = {100000, 400000};

    std::printf("%-9s %7s %8s %9s %9s %9s %9s %9s %7s %7s %7s %7s %8s %9s\n", "detalhes", "MB", "carga s",
                "import s", "linhas/s", "camada s", "bruto s", "linhas/s", "imp/br", "cam/br", "cpu i/b", "cpu c/b",
                "pico MB",
                "limite MB");
    double anterior = 0;
    int tamanhoAnterior = 0;
    for (int n : tamanhos) {
        GeradorRetorno::Opcoes o;
        o.detalhes = n;
        o.registradas = registradas;
        o.fracaoNovas = novas;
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

        double carga = 1e9, pico = 0;
        Tempo importacao, camada, bruto;
        for (int rep = 0; rep < repeticoes; ++rep) {
            {
                auto dm = bancoNovo(pasta + QStringLiteral("/imp%1.fdb").arg(n), registradas);
                const Cronometro t;
                const LinhasArquivo linhas = LinhasArquivo::carregar(arquivo);
                carga = qMin(carga, t.agora().parede);
                const ResultadoRetorno r = ImportadorRetorno::importar(linhas, QDate(2024, 3, 28), dm->Trans);
                importacao.melhor(t.agora());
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
            const LinhasArquivo linhas = LinhasArquivo::carregar(arquivo);
            const QString banco = pasta + QStringLiteral("/laco%1.fdb").arg(n);
            camada.melhor(lacoCamada(banco, linhas, registradas));
            QFile::remove(banco);
            bruto.melhor(lacoBruto(banco, linhas, registradas));
            QFile::remove(banco);
        }

        // imp/br: the whole import (file read and parsed too) against the bare inserts;
        // cam/br: the same inserts through the layer against the bare client; the cpu
        // columns the same ratios in processor time, which other programs disturb less.
        std::printf("%-9d %7.1f %8.2f %9.2f %9.0f %9.2f %9.2f %9.0f %7.2f %7.2f %7.2f %7.2f %8.0f %9.0f\n", n, mb,
                    carga, importacao.parede, n / importacao.parede, camada.parede, bruto.parede, n / bruto.parede,
                    bruto.parede / importacao.parede, bruto.parede / camada.parede, bruto.cpu / importacao.cpu,
                    bruto.cpu / camada.cpu, pico, 4 * mb + 100);
        if (tamanhoAnterior > 0)
            std::printf("  %d/%d linhas: tempo %.2fx (linear: %.2fx)\n", n, tamanhoAnterior,
                        importacao.parede / anterior, double(n) / tamanhoAnterior);
        std::fflush(stdout);
        anterior = importacao.parede;
        tamanhoAnterior = n;
        QFile::remove(arquivo);
    }
    return 0;
}
