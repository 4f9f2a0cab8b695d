// bench_leitura BASE.FDB [MAIOR.FDB] [--repeticoes R]
//
// Times the read paths on a database built by gerar_base, each against the same SQL run
// bare through the client (prepared, every row fetched into the message buffer, nothing
// decoded), interleaved, median of R runs (default 5). With a second, larger database
// (gerar_base at another fraction) it also prints each path's growth from one to the
// other. Paths: the payments of a company with few and with many payments (the
// consultation and its report read the same rows) and the cross-check over 12 and 24
// periods.
#include "gerador_retorno.h"
#include "collections/core/ConsultaRecolhimentos.h"
#include "crosscheck/core/Confronto.h"
#include "data/core/EstatisticasIndices.h"
#include "data/core/UDM.h"
#include "db/Fb.h"
#include "db/Query.h"
#include "common/TextCodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Firebird;

namespace {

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
    dm.BD.open();
    EstatisticasIndices::medirNuncaMedidas(dm.BD);   // as the program does on opening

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
    QVector<Caminho> caminhos;
    caminhos << recolhimentos(QString::fromLatin1(GeradorRetorno::cnpjRegistrado(7)));
    caminhos.last().nome = QStringLiteral("recolhimentos, poucos");
    caminhos << recolhimentos(QString::fromLatin1(GeradorRetorno::cnpjRegistrado(0)));
    caminhos.last().nome = QStringLiteral("recolhimentos, muitos");
    caminhos << confronto(202301, 202312);
    caminhos.last().nome = QStringLiteral("confronto, 12 períodos");
    caminhos << confronto(202301, 202412);
    caminhos.last().nome = QStringLiteral("confronto, 24 períodos");

    QMap<QString, Figura> figuras;
    for (const Caminho &c : caminhos) {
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
    QCoreApplication app(argc, argv);
    QStringList bases;
    int repeticoes = 5;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--repeticoes") && i + 1 < a.size())
            repeticoes = a[++i].toInt();
        else
            bases << a[i];
    }
    if (bases.isEmpty()) {
        std::fprintf(stderr, "uso: bench_leitura BASE.FDB [MAIOR.FDB] [--repeticoes R]\n");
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
