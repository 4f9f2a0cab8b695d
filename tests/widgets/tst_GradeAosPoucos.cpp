/*
 * Checks that DataSetModel can read a query's result in batches. lerAosPoucos loads the first
 * batch at once; fetchMore and the grid's scrolling add batches in order; lerTudo and a
 * spreadsheet export read the rest; setRows or a commit ends the reading. Each test seeds a fresh
 * TestDb with semear, builds the ordered select with montar, and compares the codes the model
 * holds with a consecutive range from deAte. Mensagens and Dialogos run in test mode from init to
 * cleanup, so the export takes its file name from programarRespostas and its closing message can
 * be read back.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "db/DataSetModel.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// With batches of 500 the reads give 500, then 1000, then the last 234 rows.
const int kLinhas = 1234;

void semear(TestDb &db)
{
    Query q(db.trans());
    q.add("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) values (:p1, :p2, :p3)");
    for (int i = 1; i <= kLinhas; ++i) {
        q.setInteger("p1", i);
        // 10000000000000 + i gives a 14-digit text for every i up to kLinhas, e.g. 10000000000001
        // for i = 1.
        q.setText("p2", QString::number(10000000000000LL + i));
        q.setText("p3", QString("EMPRESA %1").arg(i));
        q.exec();
    }
    // Committed before any test opens its own query, since a commit closes every query of the
    // transaction (see commitEncerraALeitura).
    db.trans().commit();
}

// Clears q so it can be reused. acima excludes codes up to it: acima = 1231 leaves only 1232, 1233
// and 1234.
void montar(Query &q, int acima = 0)
{
    q.clear();
    q.add("select sc_codsimples, sc_cnpj, sc_razaosocial from simples_cadastro where sc_codsimples > :p1");
    q.add("order by sc_codsimples");
    q.setInteger("p1", acima);
}

// Codes of the rows the model holds, in model order.
QList<int64_t> codigos(const DataSetModel &m)
{
    QList<int64_t> r;
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.value(i, "sc_codsimples").asInteger();
    return r;
}

// Inclusive at both ends: deAte(1, 3) is {1, 2, 3}; de > ate gives an empty list.
QList<int64_t> deAte(int de, int ate)
{
    QList<int64_t> r;
    for (int i = de; i <= ate; ++i)
        r << i;
    return r;
}

}

// A large result read as the grid scrolls: the first rows at once, the others in order
// as the view reaches them, all of them when exported.
class tst_GradeAosPoucos : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Mensagens::ativarModoTeste();
        Dialogos::ativarModoTeste();
    }
    void cleanup()
    {
        Mensagens::desativarModoTeste();
        Dialogos::desativarModoTeste();
    }
    void lotesEmOrdem();
    void gradeLeAoRolarEExportaTudo();
    void commitEncerraALeitura();
};

void tst_GradeAosPoucos::lotesEmOrdem()
{
    TestDb db;
    semear(db);
    Query q(db.trans());
    montar(q);
    DataSetModel m;
    m.lerAosPoucos(q, 500);
    QCOMPARE(m.rowCount(), 500);
    QVERIFY(m.canFetchMore());
    // One fetchMore adds exactly one batch of 500.
    m.fetchMore();
    QCOMPARE(m.rowCount(), 1000);
    m.lerTudo();
    QCOMPARE(codigos(m), deAte(1, kLinhas));
    QVERIFY(!m.canFetchMore());
    QVERIFY(!m.lendo());

    // Again with another value: the query runs anew, nothing of the earlier rows stays.
    montar(q, kLinhas - 3);
    // Called again on a model that had read everything: the earlier rows are dropped and only
    // three rows come back, fewer than a batch, so nothing is left to fetch.
    m.lerAosPoucos(q, 500);
    QCOMPARE(codigos(m), deAte(kLinhas - 2, kLinhas));
    QVERIFY(!m.canFetchMore());

    // setRows lets go of the cursor.
    montar(q);
    m.lerAosPoucos(q, 10);
    // An empty RowSet replaces both the loaded rows and the pending cursor.
    m.setRows(RowSet({"sc_codsimples"}));
    QVERIFY(!m.canFetchMore());
    QCOMPARE(m.rowCount(), 0);
}

void tst_GradeAosPoucos::gradeLeAoRolarEExportaTudo()
{
    TestDb db;
    semear(db);
    Query q(db.trans());
    montar(q);
    DataSetModel m;
    m.setColumns({{"sc_cnpj", "CNPJ", 140, {}, ColumnSpec::Formato::Cnpj},
                  {"sc_razaosocial", "Razão social", 200, {}, ColumnSpec::Formato::Texto}});
    m.lerAosPoucos(q, 200);
    DataGrid grade;
    grade.setWindowTitle("Empresas");
    grade.setModel(&m);
    grade.resize(400, 300);
    grade.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grade));
    QCOMPARE(m.rowCount(), 200);
    // Reaching the bottom makes the view ask for more. QTRY_VERIFY lets the event loop fetch at
    // least one more batch, but not every row.
    grade.verticalScrollBar()->setValue(grade.verticalScrollBar()->maximum());
    QTRY_VERIFY(m.rowCount() > 200);
    QVERIFY(m.rowCount() < kLinhas);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath("empresas.csv");
    // The file dialog's answer is queued in advance, so the export writes into the temporary
    // directory without a prompt.
    Dialogos::programarRespostas({arquivo});
    grade.exportarPlanilha();
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    // Only data lines contain EMPRESA (the titles do not), so this counts the exported records.
    QCOMPARE(std::count_if(linhas.begin(), linhas.end(), [](const QByteArray &l) { return l.contains("EMPRESA"); }), qsizetype(kLinhas));
    QCOMPARE(Mensagens::ultima().texto, QString("Planilha gravada: %1 registro(s).\r\rArquivo: %2").arg(kLinhas).arg(arquivo));
    QCOMPARE(codigos(m), deAte(1, kLinhas));
}

void tst_GradeAosPoucos::commitEncerraALeitura()
{
    TestDb db;
    semear(db);
    Query q(db.trans());
    montar(q);
    DataSetModel m;
    m.lerAosPoucos(q, 300);
    db.trans().commit();   // closes every query of the transaction
    // With its cursor closed the model offers nothing more. fetchMore and lerTudo then leave the
    // first 300 rows as they were.
    QVERIFY(!m.canFetchMore());
    m.fetchMore();
    m.lerTudo();
    QCOMPARE(codigos(m), deAte(1, 300));
}

TESTE_MAIN(tst_GradeAosPoucos)
#include "tst_GradeAosPoucos.moc"
