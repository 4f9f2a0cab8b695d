/*
 * Checks that the indexes of the return-file tables get statistics, so that the payment query for
 * one CNPJ is planned through IDX_SC_CNPJ and not by a scan of simples_movimento. Three paths are
 * covered: the importer measures the tables it wrote; medirNuncaMedidas measures indexes whose
 * statistic is still null or zero, such as after rows loaded outside the program; and
 * recalcularSeCresceram measures a table again once it has grown by a quarter since its last
 * measurement. Each slot opens its own TestDb.
 */
#include "RegistroTestes.h"
#include "RetornoTeste.h"
#include "TestDb.h"
#include "collections/core/ConsultaRecolhimentos.h"
#include "collections/core/ImportadorRetorno.h"
#include "data/core/EstatisticasIndices.h"
#include "db/Plano.h"

#include <QTest>

using namespace RetornoTeste;

namespace {

// 400 companies with 5 months each gives 2000 movement rows for 400 distinct CNPJs.
const int kEmpresas = 400;
const int kPorEmpresa = 5;

// Builds the payment query for one CNPJ over 2024 and returns its plan. "10000000000007" is
// company 7 in the "1" plus 13 zero-padded digits scheme used below.
QString planoDosRecolhimentos(TestDb &db)
{
    Query q(db.trans());
    ConsultaRecolhimentos::Filtro f;
    f.cnpj = QStringLiteral("10000000000007");
    f.anoIni = QStringLiteral("2024");
    f.anoFim = QStringLiteral("2024");
    ConsultaRecolhimentos::montar(q, f);
    return Plano::de(db.trans(), q.sql());
}

// Counts the indexes on the three tables whose rdb$statistics is null or zero; 0 means every one
// has been measured.
int nuncaMedidosDasTabelasDoRetorno(TestDb &db)
{
    return int(db.scalar("select count(*) from rdb$indices where rdb$relation_name in "
                         "('SIMPLES_CADASTRO', 'SIMPLES_REMESSA', 'SIMPLES_MOVIMENTO') "
                         "and coalesce(rdb$statistics, 0) = 0"));
}

}

// The payments of one company must come from its CNPJ's index, not from a scan of every
// movement: that needs the indexes' statistics taken once the tables hold rows.
class tst_EstatisticasIndices : public QObject
{
    Q_OBJECT

private slots:
    void importacaoMedeAsTabelasQueGravou();
    void aberturaMedeIndicesNuncaMedidos();
    void medeTabelaQueCresceuUmQuarto_data();
    void medeTabelaQueCresceuUmQuarto();
};

void tst_EstatisticasIndices::importacaoMedeAsTabelasQueGravou()
{
    TestDb db;
    QList<QByteArray> detalhes;
    for (int e = 0; e < kEmpresas; ++e)
        for (int m = 1; m <= kPorEmpresa; ++m) {
            Detalhe d;
            // For e = 7 this gives "10000000000007", the CNPJ the plan query asks for.
            d.cnpj = "1" + QByteArray::number(e).rightJustified(13, '0');
            d.mes = QByteArray::number(m).rightJustified(2, '0');
            detalhes << detalhe(d);
        }
    const ResultadoRetorno r = ImportadorRetorno::importar(
        LinhasArquivo(arquivo(detalhes, qint64(detalhes.size()) * 100)), QDate(2024, 3, 28), db.trans());
    QCOMPARE(r.registros, kEmpresas * kPorEmpresa);
    QCOMPARE(nuncaMedidosDasTabelasDoRetorno(db), 0);
    const QString plano = planoDosRecolhimentos(db);
    QVERIFY2(plano.contains(QLatin1String("IDX_SC_CNPJ")), qPrintable(plano));
    // NATURAL in a Firebird plan is a sequential read of the table aliased SM.
    QVERIFY2(!plano.contains(QLatin1String("SM NATURAL")), qPrintable(plano));
}

void tst_EstatisticasIndices::aberturaMedeIndicesNuncaMedidos()
{
    TestDb db;
    // With empty tables there is nothing to measure.
    QCOMPARE(EstatisticasIndices::medirNuncaMedidas(db.dm().BD), 0);   // empty tables: nothing to do

    // Rows written around the program (an older version, a hand-made load).
    db.exec("insert into simples_remessa (sr_sequencia, sr_nroremessa) values (1, 1)");
    Query cad(db.trans());
    cad.add("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (:p1, :p2)");
    Query mov(db.trans());
    mov.add("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes, sm_vrprincipal)");
    mov.add("values (:p1, :p2, 1, 2024, :p3, 1)");
    for (int e = 0; e < kEmpresas; ++e) {
        cad.setInteger("p1", e + 1);
        cad.setText("p2", "1" + QString::number(e).rightJustified(13, u'0'));
        cad.exec();
        for (int m = 1; m <= kPorEmpresa; ++m) {
            mov.setInteger("p1", e * kPorEmpresa + m);
            mov.setInteger("p2", e + 1);
            mov.setInteger("p3", m);
            mov.exec();
        }
    }
    db.trans().commit();
    QVERIFY(nuncaMedidosDasTabelasDoRetorno(db) > 0);
    const QString antes = planoDosRecolhimentos(db);
    // Without statistics the optimizer does not choose the CNPJ index.
    QVERIFY2(!antes.contains(QLatin1String("IDX_SC_CNPJ")), qPrintable(antes));
    QCOMPARE(EstatisticasIndices::nuncaMedidas(db.dm().BD),
             QStringList({QStringLiteral("SIMPLES_CADASTRO"), QStringLiteral("SIMPLES_REMESSA"),
                          QStringLiteral("SIMPLES_MOVIMENTO")}));

    // Returns a positive count; calling it again returns 0 because nothing is left unmeasured.
    QVERIFY(EstatisticasIndices::medirNuncaMedidas(db.dm().BD) > 0);
    QCOMPARE(nuncaMedidosDasTabelasDoRetorno(db), 0);
    const QString depois = planoDosRecolhimentos(db);
    QVERIFY2(depois.contains(QLatin1String("IDX_SC_CNPJ")), qPrintable(depois));
    QCOMPARE(EstatisticasIndices::medirNuncaMedidas(db.dm().BD), 0);
}

void tst_EstatisticasIndices::medeTabelaQueCresceuUmQuarto_data()
{
    QTest::addColumn<bool>("medidaAntes");
    QTest::addColumn<QList<int>>("lotes");   // rows added, the check made after each
    QTest::addColumn<int>("medidas");        // rows the last measurement found
    // Starting from 40 rows: a table never measured is measured after any growth (41); 49 is under
    // 40 × 1.25 = 50, so it stays at 40; at 50 it is measured.
    QTest::newRow("nunca medida") << false << QList<int>{1} << 41;
    QTest::newRow("cresceu menos de um quarto") << true << QList<int>{9} << 40;
    QTest::newRow("cresceu um quarto") << true << QList<int>{10} << 50;
    // Each file small beside the table, together a quarter of it.
    QTest::newRow("cresceu aos poucos") << true << QList<int>{4, 4, 2} << 50;
}

void tst_EstatisticasIndices::medeTabelaQueCresceuUmQuarto()
{
    QFETCH(bool, medidaAntes);
    QFETCH(QList<int>, lotes);
    QFETCH(int, medidas);
    TestDb db;
    // Inserts sequences de through ate and commits.
    const auto remessas = [&](int de, int ate) {
        for (int r = de; r <= ate; ++r)
            db.exec(QStringLiteral("insert into simples_remessa (sr_sequencia) values (%1)").arg(r));
        db.trans().commit();
    };
    // The primary key's statistic is 1/rows, so inverting it gives the row count at the last
    // measurement; nullif gives null when it was never measured.
    const auto linhasMedidas = [&] {
        return db.scalar("select cast(1 / nullif(rdb$statistics, 0) as integer) from rdb$indices "
                         "where rdb$index_name = 'PK_SIMPLES_REMESSA'");
    };
    remessas(1, 40);
    // Takes the baseline measurement at 40 rows.
    if (medidaAntes)
        EstatisticasIndices::recalcular(db.dm().BD, {QStringLiteral("simples_remessa")});
    int linhas = 40;
    for (int novas : lotes) {
        remessas(linhas + 1, linhas + novas);
        linhas += novas;
        // Checks after each batch, the way a file import would.
        EstatisticasIndices::recalcularSeCresceram(db.dm().BD, {QStringLiteral("simples_remessa")});
    }
    QCOMPARE(linhasMedidas(), medidas);
}

TESTE_GUILESS_MAIN(tst_EstatisticasIndices)
#include "tst_EstatisticasIndices.moc"
