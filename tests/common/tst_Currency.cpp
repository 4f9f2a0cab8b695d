/*
 * Checks Currency, a 64-bit value with four decimals (fromScaled(x, -2).raw() is x * 100). The
 * tests cover moving between scales with halves rounded away from zero, Brazilian formatting with
 * dot groups and a comma, and parsing that form and the plain one. When a value leaves the 64-bit
 * range, a ConversionError is raised instead of a wrapped number. Each slot is data-driven, its
 * rows in the matching _data slot.
 */
#include "RegistroTestes.h"
#include "common/ConversionError.h"
#include "common/Currency.h"

#include <QTest>

class TestCurrency : public QObject
{
    Q_OBJECT

private slots:
    void idaEVolta_data();
    void idaEVolta();
    void escalas_data();
    void escalas();
    void parse_data();
    void parse();
    void parseInvalido_data();
    void parseInvalido();
    void formato_data();
    void formato();
    void foraDoIntervalo();
};

// NUMERIC(18,2) values as Firebird sends them (scale -2) through every conversion.
void TestCurrency::idaEVolta_data()
{
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("formatado");
    QTest::addColumn<QString>("simples");
    QTest::newRow("grande") << qint64(1234567890123456) << "12.345.678.901.234,56"
                            << "12345678901234,56";
    QTest::newRow("menos um centavo") << qint64(-1) << "-0,01" << "-0,01";
    QTest::newRow("zero") << qint64(0) << "0,00" << "0,00";
    QTest::newRow("mil") << qint64(123456) << "1.234,56" << "1234,56";
    QTest::newRow("negativo grande") << qint64(-1234567890123456) << "-12.345.678.901.234,56"
                                     << "-12345678901234,56";
    QTest::newRow("cem mil") << qint64(10000000) << "100.000,00" << "100000,00";
}

// Every row must survive each path: scaled in, read back raw, as cents, as both texts, and both
// texts parsed back to an equal value.
void TestCurrency::idaEVolta()
{
    QFETCH(qint64, centavos);
    QFETCH(QString, formatado);
    QFETCH(QString, simples);
    const Currency c = Currency::fromScaled(centavos, -2);
    QCOMPARE(c.raw(), centavos * 100);
    QCOMPARE(c.toScaled(-2), centavos);
    QCOMPARE(c.cents(), centavos);
    QCOMPARE(c.format(), formatado);
    QCOMPARE(c.plain(), simples);
    QCOMPARE(Currency::parse(formatado), c);
    QCOMPARE(Currency::parse(simples), c);
}

void TestCurrency::escalas_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("escala");
    QTest::addColumn<qint64>("escalado");
    // Half a cent, raw 50, becomes 1 cent and -50 becomes -1; 49 and -49 become 0.
    QTest::newRow("meio centavo sobe") << qint64(50) << -2 << qint64(1);
    QTest::newRow("meio centavo negativo desce") << qint64(-50) << -2 << qint64(-1);
    QTest::newRow("abaixo da metade") << qint64(49) << -2 << qint64(0);
    QTest::newRow("abaixo da metade negativo") << qint64(-49) << -2 << qint64(0);
    // Scale 0 is whole units: raw 25000 is 2.5, which becomes 3.
    QTest::newRow("inteiro meio") << qint64(25000) << 0 << qint64(3);
    QTest::newRow("inteiro meio negativo") << qint64(-25000) << 0 << qint64(-3);
    // Scale -4 is the raw value itself; -6 multiplies it by 100.
    QTest::newRow("quatro casas") << qint64(12345) << -4 << qint64(12345);
    QTest::newRow("seis casas") << qint64(12345) << -6 << qint64(1234500);
    // The smallest qint64 divided by 100 loses only .08, so rounding keeps the truncated value and
    // nothing overflows.
    QTest::newRow("minimo") << std::numeric_limits<qint64>::min() << -2
                            << std::numeric_limits<qint64>::min() / 100;
}

void TestCurrency::escalas()
{
    QFETCH(qint64, raw);
    QFETCH(int, escala);
    QFETCH(qint64, escalado);
    QCOMPARE(Currency::fromRaw(raw).toScaled(escala), escalado);
}

void TestCurrency::parse_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("inteiro") << "12" << qint64(120000);
    // Dots group thousands: 1.234.567,8 is 1234567.8, raw 12345678000.
    QTest::newRow("milhares") << "1.234.567,8" << qint64(12345678000);
    QTest::newRow("sem inteiro") << ",5" << qint64(5000);
    QTest::newRow("virgula no fim") << "5," << qint64(50000);
    QTest::newRow("quatro casas") << "0,1234" << qint64(1234);
    // A fifth decimal is rounded into the fourth, half away from zero.
    QTest::newRow("quinta casa arredonda") << "0,00005" << qint64(1);
    QTest::newRow("quinta casa negativa") << "-0,00005" << qint64(-1);
    QTest::newRow("quinta casa baixa") << "0,00004" << qint64(0);
    QTest::newRow("brancos") << "  -1,50 " << qint64(-15000);
    QTest::newRow("mais") << "+3" << qint64(30000);
    QTest::newRow("zeros a esquerda") << "007,00" << qint64(70000);
}

void TestCurrency::parse()
{
    QFETCH(QString, texto);
    QFETCH(qint64, raw);
    QCOMPARE(Currency::parse(texto).raw(), raw);
}

// Dots are accepted only as thousands separators in full groups of three before the comma; at most
// one comma and one sign, and blanks only at the ends.
void TestCurrency::parseInvalido_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("letras") << "abc";
    QTest::newRow("vazio") << "";
    QTest::newRow("brancos") << "   ";
    QTest::newRow("so sinal") << "-";
    QTest::newRow("so virgula") << ",";
    QTest::newRow("ponto decimal") << "1234.56";
    QTest::newRow("grupo curto") << "1.23";
    QTest::newRow("grupo longo") << "1.2345";
    QTest::newRow("ponto inicial") << ".123";
    QTest::newRow("pontos seguidos") << "1..234";
    QTest::newRow("ponto nos decimais") << "1,23.4";
    QTest::newRow("duas virgulas") << "1,2,3";
    QTest::newRow("branco no meio") << "1 234";
    QTest::newRow("simbolo") << "R$ 1,00";
    QTest::newRow("sinal duplo") << "--1";
}

void TestCurrency::parseInvalido()
{
    QFETCH(QString, texto);
    try {
        Currency::parse(texto);
        QFAIL("no conversion error");
    } catch (const ConversionError &e) {
        // The message quotes the input exactly, blanks included.
        QCOMPARE(e.message(), QStringLiteral("'%1' não é um valor monetário válido.").arg(texto));
    }
}

void TestCurrency::formato_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("formatado");
    // Raw 12345050 is 1234.5050, rounded to 1.234,51.
    QTest::newRow("meio centavo sobe") << qint64(12345050) << "1.234,51";
    QTest::newRow("meio centavo negativo") << qint64(-50) << "-0,01";
    // -0.0049 rounds to zero and is shown without a sign.
    QTest::newRow("quase zero negativo") << qint64(-49) << "0,00";
    QTest::newRow("999") << qint64(9990000) << "999,00";
    QTest::newRow("1000") << qint64(10000000) << "1.000,00";
}

void TestCurrency::formato()
{
    QFETCH(qint64, raw);
    QFETCH(QString, formatado);
    QCOMPARE(Currency::fromRaw(raw).format(), formatado);
}

void TestCurrency::foraDoIntervalo()
{
    // The largest NUMERIC(18,2) does not fit four decimals in 64 bits: it must not wrap.
    QVERIFY_THROWS_EXCEPTION(ConversionError,
                             Currency::fromScaled(999999999999999999LL, -2));
    // Seventeen digits times 10000 overflow too, so parse throws instead of wrapping.
    QVERIFY_THROWS_EXCEPTION(ConversionError, Currency::parse("99999999999999999"));
    // 922337203685477 times 10000 is 9223372036854770000, still inside the range.
    QCOMPARE(Currency::fromScaled(922337203685477LL, 0).raw(), 9223372036854770000LL);
    // The same scaling without the exception, for the database layer to hand over.
    QVERIFY(!Currency::fromRaw(std::numeric_limits<qint64>::max()).tryToScaled(-6));
    QCOMPARE(Currency::fromRaw(-50).tryToScaled(-2), std::optional<int64_t>(-1));
}

TESTE_APPLESS_MAIN(TestCurrency)
#include "tst_Currency.moc"
