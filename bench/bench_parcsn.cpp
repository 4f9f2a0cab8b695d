// bench_parcsn [EMPRESAS...] [--pasta DIR] [--assincrono] [--sem-historico] [--repeticoes R]
//
// Imports generated PARCSN files (by default of 5,000 and 20,000 companies, each with a
// request, a consolidation, three debts and two guides) into a fresh embedded database
// through the import core, and in the same run times a bare loop that inserts one row
// per line and commits it retaining, straight through the Firebird client (not through
// our database layer), into another fresh database. Prints lines per second of both,
// their ratio, the growth from one size to the next and the longest pause between two
// progress calls (what keeps a window's progress bar moving). Databases are written
// with forced writes, as an installation's are, unless --assincrono. The import writes its
// operations-journal row, and the line counter in the commit of every thousandth stored
// line (earlier: of every line), as the window and simples-cli do; --sem-historico leaves
// the journal out, to show what it costs.
// --repeticoes R runs the import and the loop R times each, alternately, and keeps the
// shortest time of each: on a machine others share, the fastest round is the one least
// disturbed.
#include "BancoBench.h"
#include "gerador_parcsn.h"
#include "data/core/UDM.h"
#include "db/Query.h"
#include "data/core/Schema.h"
#include "parcsn/core/ImportadorParcsn.h"
#include "data/core/HistoricoOperacoes.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool g_assincrono = false;
bool g_historico = true;

QByteArray cnpj(int i)
{
    return "3" + QByteArray::number(i).rightJustified(13, '0');
}

QByteArray gerar(int empresas)
{
    return GeradorParcsn::arquivo(empresas, cnpj);
}

std::unique_ptr<TDM> bancoNovo(const QString &caminho, int empresas)
{
    auto dm = bancoVazio(caminho, g_assincrono ? Database::Escrita::Assincrona : Database::Escrita::Sincrona);
    Query q(dm->Trans);
    q.setSql(QStringLiteral("insert into simples_empresas (se_codigo, se_cnpj) values (:c, :n)"));
    for (int i = 0; i < empresas; ++i) {
        q.setInteger(QStringLiteral("c"), i + 1);
        q.setText(QStringLiteral("n"), QString::fromLatin1(cnpj(i)));
        q.exec();
    }
    dm->Trans.commit();
    return dm;
}

// One insert and one commit retaining per line, through the client's own interfaces.
double lacoSimples(const QString &caminho, int linhas)
{
    using namespace Firebird;
    ConexaoBruta c(caminho);
    ThrowStatusWrapper &st = c.st;
    IUtil *util = c.util;
    IAttachment *att = c.att;
    ITransaction *tra = c.iniciar();
    IStatement *stmt = att->prepare(
        &st, tra, 0,
        "insert into parcsn_debitos (pd_sequencia, pd_seqregistro, pd_dtapuracao, pd_dtvenc, pd_nroprocesso,"
        " pd_vroriginal, pd_vratualizado) values (?, ?, ?, ?, ?, ?, ?)",
        3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *meta = stmt->getInputMetadata(&st);
    std::vector<unsigned char> msg(meta->getMessageLength(&st), 0);
    const auto campo = [&](unsigned i) { return msg.data() + meta->getOffset(&st, i); };
    for (unsigned i = 0; i < 7; ++i)
        *reinterpret_cast<short *>(msg.data() + meta->getNullOffset(&st, i)) = 0;
    const ISC_DATE apuracao = util->encodeDate(2023, 1, 1);
    const ISC_DATE venc = util->encodeDate(2024, 1, 20);
    std::memcpy(campo(2), &apuracao, sizeof apuracao);
    std::memcpy(campo(3), &venc, sizeof venc);
    const ISC_INT64 original = 100000, atualizado = 123456;   // numeric(18,2)
    std::memcpy(campo(5), &original, sizeof original);
    std::memcpy(campo(6), &atualizado, sizeof atualizado);

    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= linhas; ++i) {
        const ISC_LONG seq = i, plano = (i + 6) / 7;
        std::memcpy(campo(0), &seq, sizeof seq);
        std::memcpy(campo(1), &plano, sizeof plano);
        char texto[24];
        const int n = std::snprintf(texto, sizeof texto, "10010.%d/2023", i % 1000000);
        const unsigned short tam = static_cast<unsigned short>(n);
        std::memcpy(campo(4), &tam, sizeof tam);
        std::memcpy(campo(4) + sizeof tam, texto, tam);
        stmt->execute(&st, tra, meta, msg.data(), nullptr, nullptr);
        tra->commitRetaining(&st);
    }
    const double s = t.elapsed() / 1000.0;
    tra->commit(&st);
    meta->release();
    stmt->free(&st);
    return s;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> tamanhos;
    QString pasta;
    int repeticoes = 1;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--pasta") && i + 1 < a.size())
            pasta = a[++i];
        else if (a[i] == QLatin1String("--assincrono"))
            g_assincrono = true;
        else if (a[i] == QLatin1String("--sem-historico"))
            g_historico = false;
        else if (a[i] == QLatin1String("--repeticoes") && i + 1 < a.size())
            repeticoes = qMax(1, a[++i].toInt());
        else
            tamanhos << a[i].toInt();
    }
    if (tamanhos.isEmpty())
        tamanhos = {5000, 20000};
    QTemporaryDir temp;
    if (pasta.isEmpty())
        pasta = temp.path();

    std::printf("%-9s %8s %9s %9s %9s %9s %7s %9s\n", "empresas", "linhas", "import s", "linhas/s", "laco s",
                "linhas/s", "razao", "pausa ms");
    double anterior = 0;
    int tamanhoAnterior = 0;
    for (int n : tamanhos) {
        const QString arquivo = pasta + QStringLiteral("/PARCSN%1.txt").arg(n);
        {
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly) || f.write(gerar(n)) < 0) {
                std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
                return 1;
            }
        }
        const int linhas = 7 * n;   // the lines that store a row
        double importacao = 0;
        double laco = 0;
        qint64 pausa = 0;
        for (int rodada = 0; rodada < repeticoes; ++rodada) {
            {
                const QString banco = pasta + QStringLiteral("/imp%1.fdb").arg(n);
                auto dm = bancoNovo(banco, n);
                QElapsedTimer t, entre;
                t.start();
                const LinhasArquivo l = LinhasArquivo::carregar(arquivo);
                const CabecalhoParcsn cab = ImportadorParcsn::cabecalho(l).value();
                ImportadorParcsn::vezesProcessado(dm->Trans, cab);
                std::unique_ptr<HistoricoOperacoes::Operacao> historico;
                JornalParcsn jornal;
                if (g_historico) {
                    historico = std::make_unique<HistoricoOperacoes::Operacao>(dm->BD, HistoricoOperacoes::Tipo::Parcsn, arquivo);
                    jornal.operacao = historico->id();
                }
                entre.start();
                const ResultadoParcsn r = ImportadorParcsn::importar(
                    l, cab, dm->Trans, [&](int, int) { pausa = qMax(pausa, entre.restart()); }, {}, {}, -1, jornal);
                if (historico)
                    historico->concluir(HistoricoOperacoes::Situacao::Concluida, r.registros, {});
                const double s = t.elapsed() / 1000.0;
                importacao = rodada ? qMin(importacao, s) : s;
                if (!r.erros.isEmpty() || r.planosDePedidos != n) {
                    std::fprintf(stderr, "importação inesperada\n");
                    return 1;
                }
                dm.reset();
                QFile::remove(banco);
            }
            {
                const QString banco = pasta + QStringLiteral("/laco%1.fdb").arg(n);
                bancoNovo(banco, 0).reset();
                const double s = lacoSimples(banco, linhas);
                laco = rodada ? qMin(laco, s) : s;
                QFile::remove(banco);
            }
        }
        std::printf("%-9d %8d %9.2f %9.0f %9.2f %9.0f %7.2f %9lld\n", n, linhas, importacao, linhas / importacao,
                    laco, linhas / laco, laco / importacao, static_cast<long long>(pausa));
        if (tamanhoAnterior > 0)
            std::printf("  %d/%d empresas: tempo %.2fx (linear: %.2fx)\n", n, tamanhoAnterior,
                        importacao / anterior, double(n) / tamanhoAnterior);
        std::fflush(stdout);
        anterior = importacao;
        tamanhoAnterior = n;
        QFile::remove(arquivo);
    }
    return 0;
}
