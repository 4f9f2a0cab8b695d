/*
 * Exercises the PGDAS file reader piece by piece: cutting a line into numbered fields, converting
 * money, integers and dates with their error messages, splitting and validating the file's lines,
 * and grouping records into declarations. Fields are compared through toByteArray, and conversion
 * is a separate call that throws ConversionError on bad text. The last test feeds one file with
 * records out of place and checks where each lands: which declaration owns it, which DAS a revenue
 * line points to and on which line each declaration ends.
 */
#include "RegistroTestes.h"
#include "PgdasTeste.h"
#include "common/ConversionError.h"
#include "pgdas/core/PgdasParser.h"

#include <QTest>

using namespace PgdasTeste;

class tst_PgdasParser : public QObject
{
    Q_OBJECT

private slots:
    void campos_data();
    void campos();
    void valores_data();
    void valores();
    void conversoesInvalidas_data();
    void conversoesInvalidas();
    void validade_data();
    void validade();
    void declaracoes();
};

void tst_PgdasParser::campos_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("campo");
    // Fields count from 1, the record type being field 1.
    QTest::newRow("tipo") << QByteArray("00000|123|") << 1 << QByteArray("00000");
    QTest::newRow("segundo") << QByteArray("00000|123|") << 2 << QByteArray("123");
    // Text after the last bar is not a field: only a closing bar ends one.
    QTest::newRow("sem barra final") << QByteArray("00000|123|abc") << 3 << QByteArray();
    // A field past the end comes back empty rather than failing.
    QTest::newRow("alem do fim") << QByteArray("00000|123|") << 7 << QByteArray();
    QTest::newRow("vazio") << QByteArray("a||b|") << 2 << QByteArray();
    // Spaces and quotes inside a field are kept as they are.
    QTest::newRow("sem aparar") << QByteArray("a| x \"y\" |") << 2 << QByteArray(" x \"y\" ");
}

void tst_PgdasParser::campos()
{
    QFETCH(QByteArray, linha);
    QFETCH(int, k);
    QFETCH(QByteArray, campo);
    QCOMPARE(PgdasParser::campo(linha, k).toByteArray(), campo);
}

void tst_PgdasParser::valores_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<qint64>("raw");   // ten-thousandths
    // The comma is the decimal separator: 1234,56 becomes 12345600 ten-thousandths.
    QTest::newRow("virgula") << QByteArray("1234,56") << qint64(12345600);
    QTest::newRow("inteiro") << QByteArray("12") << qint64(120000);
    QTest::newRow("negativo") << QByteArray("-0,01") << qint64(-100);
    // Surrounding blanks are trimmed before conversion: 7,5 becomes 75000.
    QTest::newRow("brancos") << QByteArray(" 7,5 ") << qint64(75000);
    // A fifth decimal place is rounded, 5 going up: 0,00005 becomes 1 and 0,00004 becomes 0.
    QTest::newRow("quinta casa arredonda") << QByteArray("0,00005") << qint64(1);
    QTest::newRow("quinta casa abaixo") << QByteArray("0,00004") << qint64(0);
}

void tst_PgdasParser::valores()
{
    QFETCH(QByteArray, texto);
    QFETCH(qint64, raw);
    QCOMPARE(PgdasParser::valor(texto).raw(), raw);
}

void tst_PgdasParser::conversoesInvalidas_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("valor vazio") << "valor" << QByteArray() << "'' não é um valor monetário válido.";
    QTest::newRow("milhar") << "valor" << QByteArray("1.234,56") << "'1.234,56' não é um valor monetário válido.";
    // The point is no decimal separator either: "1.000" was once read as 1,00.
    QTest::newRow("ponto de milhar") << "valor" << QByteArray("1.000") << "'1.000' não é um valor monetário válido.";
    QTest::newRow("ponto") << "valor" << QByteArray("1234.56") << "'1234.56' não é um valor monetário válido.";
    QTest::newRow("letras") << "valor" << QByteArray("12a") << "'12a' não é um valor monetário válido.";
    // Twenty digits do not fit and are rejected rather than wrapped.
    QTest::newRow("estouro") << "valor" << QByteArray("99999999999999999999") << "'99999999999999999999' não é um valor monetário válido.";
    QTest::newRow("inteiro") << "inteiro" << QByteArray("2O24") << "'2O24' não é um valor inteiro válido.";
    // One past the 32-bit signed maximum is rejected.
    QTest::newRow("inteiro grande") << "inteiro" << QByteArray("2147483648") << "'2147483648' não é um valor inteiro válido.";
    QTest::newRow("data mes 13") << "data" << QByteArray("20241301") << "'20241301' não é uma data válida.";
    // Too short for a day: the empty day slice fails as an integer before any date check.
    QTest::newRow("data curta") << "data" << QByteArray("202401") << "'' não é um valor inteiro válido.";
    // The month slice is converted on its own, so the message quotes only 'AB'.
    QTest::newRow("data letras") << "data" << QByteArray("2024AB01") << "'AB' não é um valor inteiro válido.";
}

void tst_PgdasParser::conversoesInvalidas()
{
    QFETCH(QString, tipo);
    QFETCH(QByteArray, texto);
    QFETCH(QString, mensagem);
    try {
        if (tipo == "valor")
            PgdasParser::valor(texto);
        else if (tipo == "inteiro")
            PgdasParser::inteiro(texto);
        else
            PgdasParser::data(texto);
        // Reached only if no ConversionError was thrown.
        QFAIL("converted");
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), mensagem);
    }
}

void tst_PgdasParser::validade_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<int>("linhas");
    // Header and trailer alone make a valid file of two lines.
    QTest::newRow("so cabecalho e trailer") << QByteArray("AAAA\r\nZZZZZ") << true << 2;
    // LF breaks count as well, and a final break adds no empty line.
    QTest::newRow("LF e quebra final") << QByteArray("AAAA\nx\nZZZZZ|\n") << true << 3;
    QTest::newRow("CR") << QByteArray("AAAA\rx\rZZZZZ\r") << true << 3;
    // A blank line after the final break does count as a line, and the file is then invalid.
    QTest::newRow("linha vazia no fim") << QByteArray("AAAA\r\nZZZZZ\r\n\r\n") << false << 3;
    // A four-character trailer fails, as do a three-character header and a single line.
    QTest::newRow("trailer curto") << QByteArray("AAAA\r\nZZZZ") << false << 2;
    QTest::newRow("sem cabecalho") << QByteArray("AAA\r\nZZZZZ") << false << 2;
    QTest::newRow("uma linha") << QByteArray("AAAAZZZZZ") << false << 1;
    // No bytes give no lines.
    QTest::newRow("vazio") << QByteArray() << false << 0;
}

void tst_PgdasParser::validade()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valido);
    QFETCH(int, linhas);
    const LinhasArquivo l(bytes);
    QCOMPARE(PgdasParser::valido(l), valido);
    QCOMPARE(l.count(), linhas);
}

void tst_PgdasParser::declaracoes()
{
    Receita outra;
    outra.cod = "1001";
    const LinhasArquivo linhas(arquivo({
        das("ORFAO"),                                   // 2: before any declaration
        declaracao("11111111111111", "PRIMEIRA"),      // 3
        receitaDe("1234"),                              // 4: before its DAS
        das("D1"),                                      // 5
        receitaDe("9999"),                              // 6
        receita(outra),                                 // 7: empties the principal code
        declaracao("22222222222222", "SEGUNDA", "202312"),  // 8
        "99999|qualquer|",                              // 9
        receitaDe("1234"),                              // 10
    }, cabecalho("20240101", "20240131")));
    const ConteudoPgdas c = PgdasParser::ler(linhas);

    // All 11 lines are counted, header and trailer included.
    QCOMPARE(c.linhas, 11);
    QCOMPARE(c.dtIni.toByteArray(), QByteArray("20240101"));
    QCOMPARE(c.dtFim.toByteArray(), QByteArray("20240131"));
    QCOMPARE(c.declaracoes.size(), 2);

    const DeclaracaoPgdas &a = c.declaracoes[0];
    QCOMPARE(a.linha, 3);
    // The first declaration ends on the line where the next one starts.
    QCOMPARE(a.linhaFim, 8);
    QCOMPARE(a.cnpj.toByteArray(), QByteArray("11111111111111"));
    QCOMPARE(a.nome.toByteArray(), QByteArray("PRIMEIRA"));
    QCOMPARE(a.periodo.toByteArray(), QByteArray("202401"));
    QCOMPARE(a.das.size(), 1);
    QCOMPARE(a.das[0].linha, 5);
    QCOMPARE(a.das[0].numero.toByteArray(), QByteArray("D1"));
    QCOMPARE(a.das[0].valor.toByteArray(), QByteArray("150,25"));
    QCOMPARE(a.das[0].vencto.toByteArray(), QByteArray("20240220"));
    QCOMPARE(a.receitas.size(), 2);
    QCOMPARE(a.receitas[0].linha, 4);
    // -1 marks a revenue line read before any DAS of its declaration; otherwise it holds that
    // DAS's index.
    QCOMPARE(a.receitas[0].das, -1);
    QCOMPARE(a.receitas[1].das, 0);
    QCOMPARE(a.receitas[1].municipio.toByteArray(), QByteArray("9999"));
    QCOMPARE(a.receitas[1].codPrinc.toByteArray(), QByteArray("1010"));
    QCOMPARE(a.receitas[1].vrPrinc.toByteArray(), QByteArray("100,50"));
    QCOMPARE(a.receitas[1].codMulta.toByteArray(), QByteArray("1011"));
    QCOMPARE(a.receitas[1].vrMulta.toByteArray(), QByteArray("1,25"));
    QCOMPARE(a.receitas[1].codJuros.toByteArray(), QByteArray("1012"));
    QCOMPARE(a.receitas[1].vrJuros.toByteArray(), QByteArray("0,75"));
    QVERIFY(a.codPrincFinal.isEmpty());

    const DeclaracaoPgdas &b = c.declaracoes[1];
    QCOMPARE(b.linhaFim, 11);
    QVERIFY(b.das.isEmpty());
    QCOMPARE(b.receitas.size(), 1);
    // The DAS of the previous declaration does not carry over.
    QCOMPARE(b.receitas[0].das, -1);
    QCOMPARE(b.codPrincFinal.toByteArray(), QByteArray("1010"));

    // The municipality code is the 4 characters after the 8th "|", closed or not.
    QCOMPARE(PgdasParser::municipio("04000|1|2|3|4|5|6|7|12345").toByteArray(), QByteArray("1234"));
    // At the line's end fewer than 4 characters are taken, a bar included.
    QCOMPARE(PgdasParser::municipio("04000|1|2|3|4|5|6|7|12|").toByteArray(), QByteArray("12|"));
    // With no eighth bar there is no code.
    QVERIFY(PgdasParser::municipio("04000|1|2|3|4|5|6|7").isEmpty());
}

TESTE_GUILESS_MAIN(tst_PgdasParser)
#include "tst_PgdasParser.moc"
