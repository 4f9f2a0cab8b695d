// bench_leitura BASE.FDB [MAIOR.FDB] [--repeticoes R] [--so TEXTO]
//
// Times the read paths on a database built by gerar_base, each against the same SQL run
// bare through the client (prepared, every row fetched into the message buffer, nothing
// decoded), interleaved, median of R runs (default 5). With a second, larger database
// (gerar_base at another fraction) it also prints each path's growth from one to the
// other. Paths: the payments of a company with few and with many payments, the printed
// list of the one with many (rows read, totals, pages laid out; the PDF itself is not
// written), the cross-check over 12 and 24 periods, the movement summary of one month and
// of every month (its report laid out), and the Febraban export of one accounting date
// (written to a file in the temporary folder). Opening a database does what the program
// does on opening (page cache, index statistics, the standing of the PGDAS rows), timed
// apart. --so runs only the paths whose name has TEXTO.
#include "gerador_retorno.h"
#include "collections/URelatConsultaDeclaracoes.h"
#include "collections/core/ConsultaRecolhimentos.h"
#include "collections/core/ResumoMovimento.h"
#include "common/Clock.h"
#include "crosscheck/core/Confronto.h"
#include "data/core/EstatisticasIndices.h"
#include "data/core/UDM.h"
#include "data/core/VigenciaPgdas.h"
#include "export/core/ExportadorFebraban.h"
#include "db/Fb.h"
#include "db/Query.h"
#include "common/TextCodec.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Firebird;

namespace {

QString g_so;   // only the paths whose name has it

struct Caminho
{
    QString nome;
    std::function<qint64(Transaction &)> programa;   // rows it read
    std::function<void(Query &)> montar;              // the statement, its values bound
    QMap<QString, QString> literais;                  // the same values, as SQL literals
};

QString comLiterais(const QString &sql, const QMap<QString, QString> &valores)
{
    static const QRegularExpression nome(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QString r;
    qsizetype de = 0;
    for (auto it = nome.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r += sql.mid(de, m.capturedStart() - de) + valores.value(m.captured(1), QStringLiteral("null"));
        de = m.capturedEnd();
    }
    return r + sql.mid(de);
}

qint64 cru(Transaction &tr, const QByteArray &sql)
{
    ThrowStatusWrapper *st = Fb::st();
    IStatement *stmt = tr.database().attachment()->prepare(st, tr.handle(), 0, sql.constData(), 3,
                                                           IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *out = stmt->getOutputMetadata(st);
    QByteArray saida(int(out->getMessageLength(st)), 0);
    qint64 linhas = 0;
    IResultSet *rs = stmt->openCursor(st, tr.handle(), nullptr, nullptr, out, 0);
    while (rs->fetchNext(st, saida.data()) == IStatus::RESULT_OK)
        ++linhas;
    rs->close(st);
    out->release();
    stmt->free(st);
    return linhas;
}

double mediana(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

struct Figura
{
    double programa = 0, cru = 0;
    qint64 linhas = 0;
};

QMap<QString, Figura> medir(const QString &base, int repeticoes)
{
    TDM dm;
    dm.BD.setDatabaseName(base);
    QElapsedTimer abertura;
    abertura.start();
    dm.BD.open();
    // As the program does on opening; the first opening of a database made before the
    // PGDAS rows had their standing determines it here, once.
    VigenciaPgdas::preparar(dm.BD);
    EstatisticasIndices::medirNuncaMedidas(dm.BD);
    std::printf("abertura: %.3f s\n", abertura.nsecsElapsed() / 1e9);
    QTemporaryDir pasta;

    auto recolhimentos = [](const QString &cnpj) {
        ConsultaRecolhimentos::Filtro f;
        f.cnpj = cnpj;
        return Caminho{QString(), [f](Transaction &tr) {
                           Query q(tr);
                           ConsultaRecolhimentos::montar(q, f);
                           return qint64(q.fetchAll().rowCount());
                       },
                       [f](Query &q) { ConsultaRecolhimentos::montar(q, f); },
                       {{QStringLiteral("p1"), QStringLiteral("'%1'").arg(cnpj)}}};
    };
    auto confronto = [](int ini, int fim) {
        Confronto::Filtro f;
        f.periodoInicial = ini;
        f.periodoFinal = fim;
        f.codMunicipio = QStringLiteral("1234");
        return Caminho{QString(), [f](Transaction &tr) { return qint64(Confronto::consultar(tr, f).linhas.size()); },
                       [f](Query &q) { Confronto::montar(q, f); },
                       {{QStringLiteral("p_ini"), QString::number(ini)}, {QStringLiteral("p_fim"), QString::number(fim)},
                        {QStringLiteral("p_mun"), QStringLiteral("'1234'")}}};
    };
    auto relatorio = [](const QString &cnpj) {
        ConsultaRecolhimentos::Filtro f;
        f.cnpj = cnpj;
        return Caminho{QString(), [f](Transaction &tr) {
                           DadosRelatConsultaDeclaracoes dados;
                           bool razaoNula = true;
                           dados.razao = ConsultaRecolhimentos::empresa(tr, f.cnpj, &razaoNula).value_or(QString());
                           dados.razaoNula = razaoNula;
                           dados.cnpj = f.cnpj;
                           dados.filtro = f;
                           Query q(tr);
                           ConsultaRecolhimentos::montar(q, f);
                           dados.linhas = q.fetchAll();
                           dados.totais = ConsultaRecolhimentos::totalizar(dados.linhas);
                           dados.emissao = Clock::now();
                           const TfrmRelatConsultaDeclaracoes r(tr, dados);
                           return qint64(r.relatorio().numberOfPages() > 0 ? dados.linhas.rowCount() : 0);
                       },
                       [f](Query &q) { ConsultaRecolhimentos::montar(q, f); },
                       {{QStringLiteral("p1"), QStringLiteral("'%1'").arg(cnpj)}}};
    };
    auto resumo = [](const QDate &ini, const QDate &fim) {
        auto literal = [](const QDate &d) { return d.toString(QStringLiteral("''yyyy-MM-dd''")); };
        return Caminho{QString(), [ini, fim](Transaction &tr) {
                           const ResumoMovimento::Totais t = ResumoMovimento::totalizar(tr, ini, fim);
                           const Relatorio r = ResumoMovimento::montarRelatorio(
                               lerTimbreMunicipio(tr), t, ResumoMovimento::periodo(QString(), QString()), Clock::now());
                           return qint64(r.numberOfPages() > 0 ? t.registros : 0);
                       },
                       [ini, fim](Query &q) { ResumoMovimento::montar(q, ini, fim); },
                       {{QStringLiteral("p_dataini"), literal(ini)}, {QStringLiteral("p_datafim"), literal(fim)}}};
    };
    auto febraban = [&pasta](const QDate &data) {
        return Caminho{QString(), [&pasta, data](Transaction &tr) {
                           DadosExportacaoFebraban dados;
                           dados.dataContabil = data;
                           dados.banco = QStringLiteral("1");
                           dados.sigla = QStringLiteral("PMT");
                           dados.codFebraban = QStringLiteral("0001");
                           dados.parcelamento = ExportadorFebraban::lerParcelamento(tr);
                           ExportadorFebraban e(tr);
                           if (!e.abrirMovimentos(data))
                               return qint64(0);
                           return qint64(e.gravar(pasta.filePath(QStringLiteral("febraban.txt")), dados).registros);
                       },
                       [data](Query &q) { ExportadorFebraban::montarMovimentos(q, data); },
                       {{QStringLiteral("p1"), data.toString(QStringLiteral("''yyyy-MM-dd''"))}}};
    };
    QVector<Caminho> caminhos;
    caminhos << recolhimentos(QString::fromLatin1(GeradorRetorno::cnpjRegistrado(7)));
    caminhos.last().nome = QStringLiteral("recolhimentos, poucos");
    caminhos << recolhimentos(QString::fromLatin1(GeradorRetorno::cnpjRegistrado(0)));
    caminhos.last().nome = QStringLiteral("recolhimentos, muitos");
    caminhos << relatorio(QString::fromLatin1(GeradorRetorno::cnpjRegistrado(0)));
    caminhos.last().nome = QStringLiteral("relatório recolhimentos");
    // gerar_base books remittance r on 29/01/2023 + r months.
    caminhos << resumo(QDate(2023, 1, 1), QDate(2023, 1, 31));
    caminhos.last().nome = QStringLiteral("resumo movimento, 1 mês");
    caminhos << resumo(QDate(2023, 1, 1), QDate(2024, 12, 31));
    caminhos.last().nome = QStringLiteral("resumo movimento, 24 meses");
    caminhos << febraban(QDate(2023, 1, 29));
    caminhos.last().nome = QStringLiteral("febraban, uma data");
    caminhos << confronto(202301, 202312);
    caminhos.last().nome = QStringLiteral("confronto, 12 períodos");
    caminhos << confronto(202301, 202412);
    caminhos.last().nome = QStringLiteral("confronto, 24 períodos");

    QMap<QString, Figura> figuras;
    for (const Caminho &c : caminhos) {
        if (!c.nome.contains(g_so))
            continue;
        QByteArray sql;
        {
            Query q(dm.Trans);
            c.montar(q);
            sql = TextCodec::encode(comLiterais(q.sql(), c.literais));
        }
        QVector<double> tp, tc;
        Figura f;
        for (int r = 0; r < repeticoes; ++r) {
            QElapsedTimer t;
            t.start();
            f.linhas = c.programa(dm.Trans);
            tp << t.nsecsElapsed() / 1e9;
            dm.Trans.commit();
            t.restart();
            Fb::guard([&] { cru(dm.Trans, sql); });
            tc << t.nsecsElapsed() / 1e9;
            dm.Trans.commit();
        }
        f.programa = mediana(tp);
        f.cru = mediana(tc);
        figuras.insert(c.nome, f);
        std::printf("%-26s %8lld linhas  programa %8.3f s  cru %8.3f s  razão %5.2f\n", qPrintable(c.nome),
                    static_cast<long long>(f.linhas), f.programa, f.cru, f.cru > 0 ? f.programa / f.cru : 0.0);
        std::fflush(stdout);
    }
    return figuras;
}

}

int main(int argc, char **argv)
{
    // The reports lay out their pages with fonts: a GUI application, with no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList bases;
    int repeticoes = 5;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--repeticoes") && i + 1 < a.size())
            repeticoes = a[++i].toInt();
        else if (a[i] == QLatin1String("--so") && i + 1 < a.size())
            g_so = a[++i];
        else
            bases << a[i];
    }
    if (bases.isEmpty()) {
        std::fprintf(stderr, "uso: bench_leitura BASE.FDB [MAIOR.FDB] [--repeticoes R] [--so TEXTO]\n");
        return 2;
    }
    QVector<QMap<QString, Figura>> todas;
    for (const QString &b : bases) {
        std::printf("== %s\n", qPrintable(b));
        todas << medir(b, repeticoes);
    }
    if (todas.size() == 2) {
        std::printf("== crescimento (programa, segunda base / primeira)\n");
        for (auto it = todas[0].cbegin(); it != todas[0].cend(); ++it) {
            const Figura g = todas[1].value(it.key());
            std::printf("%-26s ×%.2f (cru ×%.2f)\n", qPrintable(it.key()),
                        it->programa > 0 ? g.programa / it->programa : 0.0, it->cru > 0 ? g.cru / it->cru : 0.0);
        }
    }
    return 0;
}
