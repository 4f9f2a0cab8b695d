/*
 * Checks the two reads of the PGDAS consultation against one database filled once for the whole
 * test case: the company name looked up by CNPJ, and the declarations of a CNPJ within an optional
 * period of months. The fixture inserts rows out of period order, so the expected lists show the
 * order the query itself imposes: by period, then by DAS number within a month. A second CNPJ
 * exists only in the register, which shows that the register alone yields neither a name nor any
 * declaration.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "pgdas/core/ConsultaPgdas.h"

#include <QTest>

namespace {

const QString Cnpj = QStringLiteral("11222333000181");

// Twelve months of 2023, two DAS in March, and January 2024.
void declarar(TestDb &db)
{
    int codigo = 0;
    // Each call takes the next key, 1 to 14 in insertion order, and derives the combined period as
    // ano * 100 + mes, e.g. March 2023 gives 202303.
    const auto linha = [&](int ano, int mes, const QString &nro) {
        db.exec(QString("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial, pgdas_mesapuracao,"
                        " pgdas_anoapuracao, pgdas_anomesapuracao, pgdas_nropgto, pgdas_vrprincipal)"
                        " values (%1, '%2', 'EMPRESA DECLARANTE', %3, %4, %5, '%6', 1234.5)")
                    .arg(++codigo).arg(Cnpj).arg(mes).arg(ano).arg(ano * 100 + mes).arg(nro));
    };
    // January 2024 goes in first and the months of 2023 go in backwards, so a result in period
    // order cannot come from key order.
    linha(2024, 1, "D13");
    for (int mes = 12; mes >= 1; --mes)
        linha(2023, mes, QString("D%1").arg(mes, 2, 10, QChar('0')));
    // Inserted last, yet expected ahead of D03: within one month the rows are ordered by DAS
    // number.
    linha(2023, 3, "D00");
    // In the register, but with no declaration.
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) values (1, '22333444000181', 'X')");
}

}

// The reads of the PGDAS declarations consultation.
class tst_ConsultaPgdas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A single database serves every row of both tests, which only read it.
        m_db = std::make_unique<TestDb>();
        declarar(*m_db);
    }
    void cleanupTestCase() { m_db.reset(); }
    void razaoSocial_data();
    void razaoSocial();
    void declaracoes_data();
    void declaracoes();

private:
    std::unique_ptr<TestDb> m_db;
};

void tst_ConsultaPgdas::razaoSocial_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("achada");
    QTest::newRow("com declaracoes") << Cnpj << true;
    // Has a register entry but no declaration, and the name is still not found.
    QTest::newRow("so no cadastro") << "22333444000181" << false;
    QTest::newRow("desconhecida") << "99999999000191" << false;
}

void tst_ConsultaPgdas::razaoSocial()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, achada);
    // An empty optional means no name was found for the CNPJ.
    const std::optional<QString> razao = ConsultaPgdas::razaoSocial(m_db->trans(), cnpj);
    QCOMPARE(razao.has_value(), achada);
    if (achada)
        QCOMPARE(*razao, QString("EMPRESA DECLARANTE"));
}

void tst_ConsultaPgdas::declaracoes_data()
{
    QTest::addColumn<QString>("ini");   // mmaaaa; empty: no period
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QStringList>("nros");
    QStringList ano;
    for (int mes = 1; mes <= 12; ++mes)
        ano << QString("D%1").arg(mes, 2, 10, QChar('0'));
    // Index 2 puts D00 after D01 and D02 and ahead of D03, the order March's two rows must come
    // back in.
    ano.insert(2, "D00");   // March: by DAS number
    QTest::newRow("tudo") << "" << "" << (ano + QStringList{"D13"});
    QTest::newRow("um ano, pontas incluidas") << "012023" << "122023" << ano;
    QTest::newRow("virada do ano") << "122023" << "012024" << QStringList{"D12", "D13"};
    QTest::newRow("um mes") << "032023" << "032023" << QStringList{"D00", "D03"};
    // A start after the end is not swapped: the result is simply empty.
    QTest::newRow("inicial depois da final") << "022023" << "012023" << QStringList{};
}

void tst_ConsultaPgdas::declaracoes()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QStringList, nros);
    std::optional<ConsultaPgdas::Periodo> periodo;
    // An empty start means no period at all, which returns every month.
    if (!ini.isEmpty())
        periodo = ConsultaPgdas::Periodo{ConsultaPgdas::anoMes(ini), ConsultaPgdas::anoMes(fim)};
    const RowSet rs = ConsultaPgdas::declaracoes(m_db->trans(), Cnpj, periodo);
    QStringList lidos;
    // Rows are collected in the order returned, so the comparison checks the order and not only
    // the set.
    for (int i = 0; i < rs.rowCount(); ++i)
        lidos << rs.value(i, "pgdas_nropgto").asString();
    QCOMPARE(lidos, nros);
    // Nothing of another company.
    QVERIFY(ConsultaPgdas::declaracoes(m_db->trans(), "22333444000181", periodo).isEmpty());
}

TESTE_MAIN(tst_ConsultaPgdas)
#include "tst_ConsultaPgdas.moc"
