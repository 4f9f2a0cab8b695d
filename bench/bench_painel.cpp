// bench_painel [MOVIMENTOS] [--declaracoes N] [--pasta DIR] [--repeticoes R]
//
// Fills a fresh embedded database (asynchronous writes; set-based inserts) with 20,000
// companies, 1,200 remittances over five years, by default 2,000,000 movements, 500,000
// PGDAS declarations (amounts in cents; a fifth of the periods declared twice, one tenth of
// the revenue lines of another municipality) and 50,000 PARCSN plans, computes the index
// statistics and judges the PGDAS rows (as a restore and an opening do), then times opening
// the panel on its default range (the last 24 months) through the panel's core: with
// nothing kept from an earlier opening, with everything kept, and after a day's remittance
// came in the last month; each split into what the window shows first (charts and totals)
// and the largest differences. The baseline runs the same aggregate statements bare,
// literal values in place of parameters, executed and fetched to the end straight through
// the Firebird client. Each figure is the best of R runs.
#include "BancoBench.h"
#include "common/Clock.h"
#include "db/Query.h"
#include "data/core/UDM.h"
#include "data/core/VigenciaPgdas.h"
#include "painel/core/PainelArrecadacao.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

void exec(TDM &dm, const QString &sql)
{
    Query q(dm.Trans);
    q.setSql(sql);
    q.exec();
    dm.Trans.commit();
}

void preencher(TDM &dm, int movimentos, int declaracoes)
{
    exec(dm, QStringLiteral("create table bench_n (i integer not null)"));
    {
        Query q(dm.Trans);
        q.setSql(QStringLiteral("insert into bench_n (i) values (:i)"));
        for (int i = 0; i < 1000; ++i) {
            q.setInteger(QStringLiteral("i"), i);
            q.exec();
        }
        dm.Trans.commit();
    }
    // k runs over 0 .. a*1000*1000 - 1 from the three copies of bench_n.
    const QString k = QStringLiteral("(a.i * 1000000 + b.i * 1000 + c.i)");
    // The conditions on a alone and on a and b let the engine cut the join early.
    const auto de = [](int n) {
        return QStringLiteral("from bench_n a, bench_n b, bench_n c where a.i <= %1 and a.i * 1000 + b.i <= %2"
                              " and a.i * 1000000 + b.i * 1000 + c.i < %3")
            .arg((n - 1) / 1000000)
            .arg((n - 1) / 1000)
            .arg(n);
    };
    exec(dm, QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) "
                            "select %1 + 1, '3' || lpad(%1, 13, '0'), 'EMPRESA ' || %1 %2")
                 .arg(k, de(20000)));
    exec(dm, QStringLiteral("insert into simples_remessa (sr_sequencia, sr_nroremessa, sr_dtcontabil) "
                            "select %1 + 1, %1 + 1, dateadd(day, (%1 * 1826) / 1200, date '2020-01-01') %2")
                 .arg(k, de(1200)));
    exec(dm, QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes,"
                            " sm_vrprincipal, sm_vrmulta, sm_vrjuros) "
                            "select %1 + 1, mod(%1, 20000) + 1, mod(%1, 1200) + 1,"
                            " 2020 + mod(%1, 1200) / 240, mod(mod(%1, 1200) / 20, 12) + 1,"
                            " mod(%1, 500) + 10.25, mod(%1, 7), mod(%1, 3) * 0.5 %2")
                 .arg(k, de(movimentos)));
    exec(dm, QStringLiteral("update simples_remessa r set"
                            " sr_vrprincipal = (select sum(sm_vrprincipal) from simples_movimento where sm_seqremessa = r.sr_sequencia),"
                            " sr_vrmulta = (select sum(sm_vrmulta) from simples_movimento where sm_seqremessa = r.sr_sequencia),"
                            " sr_vrjuros = (select sum(sm_vrjuros) from simples_movimento where sm_seqremessa = r.sr_sequencia)"));
    // 25 rows a company: 20 periods from 01/2023, the first five sent again in a later file.
    const QString j = QStringLiteral("mod(%1 / 20000, 20)").arg(k);
    const QString periodo = QStringLiteral("(202301 + (%1 / 12) * 100 + mod(%1, 12))").arg(j);
    exec(dm, QStringLiteral("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial, pgdas_anoapuracao,"
                            " pgdas_mesapuracao, pgdas_anomesapuracao, pgdas_vrprincipal, pgdas_vrrecprinc,"
                            " pgdas_codmunicipio, pgdas_dtiniarq, pgdas_dtfinalarq, pgdas_linhas) "
                            "select %1 + 1, '3' || lpad(mod(%1, 20000), 13, '0'), 'EMPRESA', %2 / 100, mod(%2, 100), %2,"
                            " 600, mod(%1 * 7919, 90000) / 100.00 + 50, iif(mod(%1, 10) = 0, '9999', '1234'),"
                            " dateadd(month, %1 / 20000, date '2023-01-01'), dateadd(month, %1 / 20000, date '2023-01-28'), 10 %3")
                 .arg(k, periodo, de(declaracoes)));
    exec(dm, QStringLiteral("insert into parcsn_registros (pr_sequencia, pr_dtpedido, pr_cnpj) "
                            "select %1 + 1, dateadd(day, mod(%1, 1826), date '2020-01-01'), '3' || lpad(mod(%1, 20000), 13, '0') %2")
                 .arg(k, de(50000)));
    exec(dm, QStringLiteral("drop table bench_n"));
    Query idx(dm.Trans);
    idx.setSql(QStringLiteral("select trim(rdb$index_name) as nome from rdb$indices where rdb$system_flag = 0"));
    QStringList nomes;
    for (idx.open(); !idx.eof(); idx.next())
        nomes << idx.asString(QStringLiteral("nome"));
    idx.close();
    for (const QString &n : nomes)
        exec(dm, QStringLiteral("set statistics index %1").arg(n));
}

// The panel's statements for 01/2023 .. 12/2024, municipality '1234', as the core sends them.
const char *const kBruto[] = {
    "select extract(year from sr_dtcontabil) * 100 + extract(month from sr_dtcontabil) as periodo,"
    " sum(sr_vrprincipal), sum(sr_vrmulta), sum(sr_vrjuros) from simples_remessa"
    " where sr_dtcontabil between date '2023-01-01' and date '2024-12-31' group by 1",
    "select extract(year from r.sr_dtcontabil) * 100 + extract(month from r.sr_dtcontabil) as periodo,"
    " count(distinct m.sm_codsimples) from simples_remessa r join simples_movimento m on m.sm_seqremessa = r.sr_sequencia"
    " where r.sr_dtcontabil between date '2023-01-01' and date '2024-12-31' group by 1",
    "select p.pgdas_anomesapuracao as periodo, sum(p.pgdas_vrrecprinc) from simples_pgdas p"
    " where p.pgdas_anomesapuracao between 202301 and 202412 and p.pgdas_codmunicipio = '1234'"
    " and p.pgdas_substituida is null group by 1",
    "select extract(year from pr_dtpedido) * 100 + extract(month from pr_dtpedido), count(*) from parcsn_registros"
    " where pr_dtpedido between date '2023-01-01' and date '2024-12-31' group by 1",
    "select p.pgdas_cnpj, max(p.pgdas_razaosocial), p.pgdas_anoapuracao, p.pgdas_mesapuracao, sum(p.pgdas_vrrecprinc),"
    " (select sum(sm.sm_vrprincipal) from simples_movimento sm join simples_cadastro sc on sc.sc_codsimples = sm.sm_codsimples"
    " where sc.sc_cnpj = p.pgdas_cnpj and sm.sm_ano = p.pgdas_anoapuracao and sm.sm_mes = p.pgdas_mesapuracao)"
    " from simples_pgdas p where p.pgdas_anomesapuracao between 202301 and 202412 and p.pgdas_substituida is null"
    " and p.pgdas_cnpj is not null and p.pgdas_codmunicipio = '1234'"
    " group by p.pgdas_cnpj, p.pgdas_anoapuracao, p.pgdas_mesapuracao",
};
constexpr int kBrutos = int(std::size(kBruto));

// Each statement prepared, executed and fetched to its end, straight through the client.
void bruto(const QString &caminho, double tempos[])
{
    using namespace Firebird;
    ConexaoBruta c(caminho);
    ThrowStatusWrapper &st = c.st;
    IAttachment *att = c.att;
    ITransaction *tra = c.iniciar();
    for (int i = 0; i < kBrutos; ++i) {
        QElapsedTimer t;
        t.start();
        IStatement *stmt = att->prepare(&st, tra, 0, kBruto[i], 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> linha(meta->getMessageLength(&st));
        IResultSet *rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, linha.data()) == IStatus::RESULT_OK) {
        }
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        tempos[i] = t.nsecsElapsed() / 1e9;
    }
    tra->commit(&st);
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int movimentos = 2000000, declaracoes = 500000, repeticoes = 3;
    QString pasta;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--pasta") && i + 1 < a.size())
            pasta = a[++i];
        else if (a[i] == QLatin1String("--declaracoes") && i + 1 < a.size())
            declaracoes = a[++i].toInt();
        else if (a[i] == QLatin1String("--repeticoes") && i + 1 < a.size())
            repeticoes = qMax(1, a[++i].toInt());
        else
            movimentos = a[i].toInt();
    }
    QTemporaryDir temp;
    if (pasta.isEmpty())
        pasta = temp.path();
    const QString banco = pasta + QStringLiteral("/painel.fdb");

    QElapsedTimer t;
    t.start();
    {
        auto dm = bancoVazio(banco, Database::Escrita::Assincrona);
        exec(*dm, QStringLiteral("insert into controle (ct_codigo, ct_razao, ct_cod_municipio) values (1, 'BENCH', '1234')"));
        preencher(*dm, movimentos, declaracoes);
    }
    std::printf("banco: %d movimentos, %d declarações, preenchido em %.1f s\n", movimentos, declaracoes,
                t.elapsed() / 1000.0);

    Clock::fix(QDateTime(QDate(2024, 12, 15), QTime(12, 0)));
    const PainelArrecadacao::Intervalo intervalo = PainelArrecadacao::intervaloPadrao(Clock::today());
    // As opening the database in the program does: the PGDAS rows judged.
    {
        TDM dm;
        dm.BD.setDatabaseName(banco);
        dm.BD.open();
        VigenciaPgdas::preparar(dm.BD);
    }
    const auto abrir = [&](const std::function<void(TDM &)> &antes, double &figuras, double &diferencas, int *linhas) {
        TDM dm;
        dm.BD.setDatabaseName(banco);
        dm.BD.open();
        antes(dm);
        QElapsedTimer c;
        c.start();
        PainelArrecadacao::Dados d = PainelArrecadacao::figuras(dm.Trans, intervalo, QStringLiteral("1234"));
        figuras = c.nsecsElapsed() / 1e9;
        c.restart();
        PainelArrecadacao::completarDiferencas(dm.Trans, d);
        diferencas = c.nsecsElapsed() / 1e9;
        if (linhas)
            *linhas = int(d.maioresDiferencas.size());
    };
    const auto esquecer = [](TDM &dm) { exec(dm, QStringLiteral("delete from simples_resumo where rs_chave starting with 'PAINEL '")); };
    // A day's return file: a remittance of 3,000 movements booked in the range's last month.
    int dia = 0;
    const auto novaRemessa = [&dia](TDM &dm) {
        ++dia;
        exec(dm, QStringLiteral("insert into simples_remessa (sr_sequencia, sr_nroremessa, sr_dtcontabil, sr_qtregistros)"
                                " select max(sr_sequencia) + 1, max(sr_sequencia) + 1, date '2024-12-01' + %1, 3000"
                                " from simples_remessa").arg(dia));
        exec(dm, QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes,"
                                " sm_vrprincipal, sm_vrmulta, sm_vrjuros)"
                                " select (select max(sm_sequencia) from simples_movimento) + sm_sequencia,"
                                " sm_codsimples, (select max(sr_sequencia) from simples_remessa), 2024, 11,"
                                " sm_vrprincipal, 0, 0 from simples_movimento where sm_sequencia <= 3000"));
    };
    struct Tempo
    {
        double figuras = 1e9, diferencas = 1e9;
        void com(double f, double d) { figuras = std::min(figuras, f); diferencas = std::min(diferencas, d); }
        double total() const { return figuras + diferencas; }
    } nada, tudo, remessa;
    double melhores[kBrutos];
    std::fill(std::begin(melhores), std::end(melhores), 1e9);
    int linhasDif = 0;
    for (int r = 0; r < repeticoes; ++r) {
        double f = 0, d = 0;
        abrir(esquecer, f, d, &linhasDif);
        nada.com(f, d);
        abrir([](TDM &) {}, f, d, nullptr);
        tudo.com(f, d);
        abrir(novaRemessa, f, d, nullptr);
        remessa.com(f, d);
        double tempos[kBrutos];
        bruto(banco, tempos);
        for (int i = 0; i < kBrutos; ++i)
            melhores[i] = std::min(melhores[i], tempos[i]);
    }
    double somaBruto = 0;
    for (double s : melhores)
        somaBruto += s;
    const auto linha = [](const char *nome, const Tempo &t) {
        std::printf("%-44s %7.3f s  (gráficos e totais %.3f, maiores diferenças %.3f)\n", nome, t.total(), t.figuras,
                    t.diferencas);
    };
    std::printf("painel, 24 meses, %d diferenças:\n", linhasDif);
    linha("  nada guardado (primeira abertura)", nada);
    linha("  abertura seguinte (tudo guardado)", tudo);
    linha("  depois de uma remessa nova no último mês", remessa);
    std::printf("bruto, mesmas consultas:          %.3f s  (recolhido %.3f, empresas %.3f, declarado %.3f,"
                " parcelamentos %.3f, confronto %.3f)\n",
                somaBruto, melhores[0], melhores[1], melhores[2], melhores[3], melhores[4]);
    std::printf("razão nada guardado/bruto: %.2f\n", nada.total() / somaBruto);
    QFile::remove(banco);
    return 0;
}
