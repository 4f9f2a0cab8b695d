/*
 * Tests ConsultaRemessas against rows loaded once by povoar into a TestDb that every slot shares;
 * initTestCase creates it and cleanupTestCase frees it. Each filter combination must give the
 * fixed SELECT, exactly the expected WHERE/AND lines and the default ORDER BY, and must return the
 * same keys when run a second time. Other slots check a caller-chosen sort column, the movement
 * statement read once per remittance sequence and then forgotten, and rejection of sort columns
 * that are not in the statement.
 */
#include "RegistroTestes.h"
#include "RemessasTeste.h"
#include "TestDb.h"
#include "collections/core/ConsultaRemessas.h"
#include "db/FbError.h"

#include <QTest>

using RemessasTeste::povoar;

namespace {

// Every remittance statement starts with this column list and FROM line; filter conditions follow
// it, then the ORDER BY.
const QString kSelect = QStringLiteral(
    "SELECT sr_sequencia, sr_nroremessa, sr_dtgeracao, sr_bancoarrec, sr_qtregistros, sr_vrtotal, "
    "sr_vrprincipal, sr_vrmulta, sr_vrjuros, sr_dtcontabil\nFROM simples_remessa\n");
// Used only when no sort column is passed; a custom column replaces both keys.
const QString kOrdem = QStringLiteral("ORDER BY sr_sequencia, sr_dtcontabil");

// Joins the first column of each row with commas, so one string checks both which rows came back
// and their order; an empty set gives "".
QString chaves(const RowSet &rs)
{
    QStringList r;
    for (int i = 0; i < rs.rowCount(); ++i)
        r << rs.value(i, 0).asString();
    return r.join(u',');
}

}

// The remittance browser's statements: built line by line from the filter, run as they stand.
class tst_ConsultaRemessas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        povoar(*m_db);
    }
    void cleanupTestCase() { m_db.reset(); }
    void filtros_data();
    void filtros();
    void ordem_data();
    void ordem();
    void movimento();
    void ordemForaDasColunasEhFalha();

private:
    std::unique_ptr<TestDb> m_db;
};

void tst_ConsultaRemessas::filtros_data()
{
    QTest::addColumn<qlonglong>("remessa");     // 0: none
    QTest::addColumn<QDate>("data");            // invalid: none
    QTest::addColumn<QString>("banco");
    QTest::addColumn<qlonglong>("registros");   // 0: none
    QTest::addColumn<qlonglong>("centavos");    // 0: none
    QTest::addColumn<QString>("condicoes");
    QTest::addColumn<QString>("encontradas");

    // The accounting date of the rows the date cases expect.
    const QDate d(2024, 3, 4);
    QTest::newRow("nenhum filtro") << 0LL << QDate() << "" << 0LL << 0LL << "" << "1,2,3";
    QTest::newRow("so o banco") << 0LL << QDate() << "001" << 0LL << 0LL
                                << "WHERE sr_bancoarrec = :p_banco\n" << "1,3";
    // The bank is compared as typed, not padded: "1" does not match "001", so no rows come back.
    QTest::newRow("banco como digitado") << 0LL << QDate() << "1" << 0LL << 0LL
                                         << "WHERE sr_bancoarrec = :p_banco\n" << "";
    QTest::newRow("remessa e banco") << 3LL << QDate() << "001" << 0LL << 0LL
                                     << "WHERE sr_sequencia = :p_sequencia\nAND sr_bancoarrec = :p_banco\n"
                                     << "3";
    QTest::newRow("data e registros") << 0LL << d << "" << 2LL << 0LL
                                      << "WHERE sr_dtcontabil = :p_data\nAND sr_qtregistros = :p_registros\n"
                                      << "1";
    QTest::newRow("so o valor") << 0LL << QDate() << "" << 0LL << 8050LL
                                << "WHERE sr_vrtotal = :p_vrtotal\n" << "2";
    QTest::newRow("data e valor") << 0LL << d << "" << 0LL << 15000LL
                                  << "WHERE sr_dtcontabil = :p_data\nAND sr_vrtotal = :p_vrtotal\n" << "1";
    // With all five set, the conditions appear in this fixed order: sequencia, data, banco,
    // registros, vrtotal.
    QTest::newRow("os cinco") << 1LL << d << "001" << 2LL << 15000LL
                              << "WHERE sr_sequencia = :p_sequencia\nAND sr_dtcontabil = :p_data\n"
                                 "AND sr_bancoarrec = :p_banco\nAND sr_qtregistros = :p_registros\n"
                                 "AND sr_vrtotal = :p_vrtotal\n"
                              << "1";
}

void tst_ConsultaRemessas::filtros()
{
    QFETCH(qlonglong, remessa);
    QFETCH(QDate, data);
    QFETCH(QString, banco);
    QFETCH(qlonglong, registros);
    QFETCH(qlonglong, centavos);

    // Only non-zero numbers and a valid date are set, so the other fields add no condition; an
    // empty bank and zero cents also add none, as the "nenhum filtro" row shows.
    FiltroRemessas f;
    if (remessa)
        f.sequencia = remessa;
    if (data.isValid())
        f.dataContabil = data;
    f.banco = banco;
    if (registros)
        f.registros = registros;
    // 8050 cents is a total of 80.50, which only remittance 2 carries.
    f.vrTotal = Currency::fromCents(centavos);

    QFETCH(QString, condicoes);
    // A fresh query object for each row, on the shared transaction.
    ConsultaRemessas c(m_db->trans());
    c.montarRemessas(f);
    QCOMPARE(c.sqlRemessas(), kSelect + condicoes + kOrdem);
    // The second run repeats the already built statement without calling montarRemessas again.
    QTEST(chaves(c.remessas()), "encontradas");
    // Run again as it stands (after a delete or a date change): the same rows.
    QTEST(chaves(c.remessas()), "encontradas");
}

void tst_ConsultaRemessas::ordem_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("encontradas");
    // The column keeps the case it was given in; "2,1,3" is ascending total value.
    QTest::newRow("valor total") << "SR_VRTOTAL" << "2,1,3";
    QTest::newRow("data de geracao, como escrita") << "sr_dtgeracao" << "1,2,3";
}

void tst_ConsultaRemessas::ordem()
{
    QFETCH(QString, coluna);
    ConsultaRemessas c(m_db->trans());
    c.montarRemessas(FiltroRemessas(), coluna);
    // A chosen column is the whole ORDER BY, with no sr_dtcontabil tie-break.
    QCOMPARE(c.sqlRemessas(), kSelect + "ORDER BY " + coluna);
    QTEST(chaves(c.remessas()), "encontradas");
}

void tst_ConsultaRemessas::movimento()
{
    ConsultaRemessas c(m_db->trans());
    // Before montarMovimento, reading movements gives an empty set instead of failing.
    QVERIFY(!c.movimentoMontado());
    QCOMPARE(c.movimento(Value(int64_t(1))).rowCount(), 0);

    // By default movements are sorted by sm_sequencia; each movimento() call binds its value to
    // :sr_sequencia.
    c.montarMovimento();
    QCOMPARE(c.sqlMovimento(),
             QStringLiteral("SELECT sm_sequencia, sm_codsimples, sm_seqremessa, sm_dtarrec, sm_dtvencto, sm_mes, "
                            "sm_ano, sm_vrprincipal, sm_vrmulta,\nsm_vrjuros, sm_vraut, sm_nroaut, sm_banco, "
                            "sm_agencia, sm_nroguia, sm_vrrec_pserv, sm_aliq_iss, sc_cnpj, sc_razaosocial\n"
                            "FROM simples_movimento, simples_cadastro WHERE sm_seqremessa = :sr_sequencia "
                            "AND sm_codsimples = sc_codsimples\nORDER BY sm_sequencia"));
    QCOMPARE(chaves(c.movimento(Value(int64_t(1)))), QString("1,2"));
    QCOMPARE(chaves(c.movimento(Value(int64_t(3)))), QString("4,5,6"));
    // Remittance 9 has no movements.
    QCOMPARE(c.movimento(Value(int64_t(9))).rowCount(), 0);

    // The order stays for every remittance read until the statement is built again.
    c.montarMovimento(QStringLiteral("SC_CNPJ"));
    QVERIFY(c.sqlMovimento().endsWith("\nORDER BY SC_CNPJ"));
    // Sorting by CNPJ puts movement 6 ahead of 5.
    QCOMPARE(chaves(c.movimento(Value(int64_t(3)))), QString("4,6,5"));
    QCOMPARE(chaves(c.movimento(Value(int64_t(1)))), QString("2,1"));

    // Clears the built statement and returns to the unbuilt state.
    c.esquecerMovimento();
    QVERIFY(!c.movimentoMontado());
    QVERIFY(c.sqlMovimento().isEmpty());
    QCOMPARE(c.movimento(Value(int64_t(1))).rowCount(), 0);
}

// Only a column of the statement itself may follow ORDER BY: anything else would be SQL
// of the caller's making.
void tst_ConsultaRemessas::ordemForaDasColunasEhFalha()
{
    ConsultaRemessas c(m_db->trans());
    // Rejected cases: a column followed by another statement, a movement column offered to the
    // remittance statement, and a remittance column offered to the movement statement.
    QVERIFY_THROWS_EXCEPTION(DbMisuse, c.montarRemessas(FiltroRemessas(), "sr_vrtotal; delete from simples_remessa"));
    QVERIFY_THROWS_EXCEPTION(DbMisuse, c.montarRemessas(FiltroRemessas(), "sm_sequencia"));
    QVERIFY_THROWS_EXCEPTION(DbMisuse, c.montarMovimento("sr_vrtotal"));
    // A rejected build leaves no statement behind.
    QVERIFY(c.sqlRemessas().isEmpty());
    QVERIFY(!c.movimentoMontado());
}

TESTE_MAIN(tst_ConsultaRemessas)
#include "tst_ConsultaRemessas.moc"
