/*
 * Tests LinhasArquivo and RetornoParser on return files assembled by the RetornoTeste helpers
 * arquivo, cabecalho, detalhe, trailer and centavos. LinhasArquivo splits raw bytes into decoded
 * lines. RetornoParser::ler turns those lines into a ConteudoRetorno holding the header data, the
 * details and a list of errors. Each error records its line number, its message and whether it
 * occurred in a monetary field. The tests cover line breaking, a complete detail, conversion
 * failures, truncated lines, a trailer count larger than the file, and the separate header and
 * trailer readers.
 */
#include "RegistroTestes.h"
#include "RetornoTeste.h"
#include "collections/core/RetornoParser.h"

#include <QTest>

using namespace RetornoTeste;

class tst_RetornoParser : public QObject
{
    Q_OBJECT

private slots:
    void divideLinhas_data();
    void divideLinhas();
    void leDetalheCompleto();
    void falhasDeConversao_data();
    void falhasDeConversao();
    void linhaCurtaEncurtaTextos_data();
    void linhaCurtaEncurtaTextos();
    void contagemMaiorQueArquivo();
    void cabecalhoETrailer();
};

void tst_RetornoParser::divideLinhas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("linhas");
    // CR, LF and CR LF each end one line; a final break adds no empty line, but a blank line
    // before the end does.
    QTest::newRow("vazio") << QByteArray() << QStringList{};
    QTest::newRow("so quebra") << QByteArray("\n") << QStringList{""};
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("quebra final unica") << QByteArray("a\r\n") << QStringList{"a"};
    QTest::newRow("linha em branco final") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    // LF followed by CR counts as two breaks, so an empty line sits between "a" and "b"; CR CR LF
    // is likewise a CR and then a CR LF.
    QTest::newRow("LF CR sao duas") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("Windows-1252") << QByteArray("A\xc7\xc3O") << QStringList{"AÇÃO"};
}

void tst_RetornoParser::divideLinhas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, linhas);
    const LinhasArquivo l(bytes);
    QCOMPARE(l.todas(), linhas);
    // Asking for a line past the end returns an empty string rather than failing.
    QCOMPARE(l.linha(l.count()), QString());   // beyond the end: an empty line
}

void tst_RetornoParser::leDetalheCompleto()
{
    Detalhe d;
    d.principal = "00000000000012345";
    d.multa = centavos(7);
    d.juros = centavos(99999999);
    d.vrAut = centavos(1000000012352);
    d.nroAut = "A\xc7\xc3O   ";           // untrimmed, Windows-1252
    d.agencia = " 12 ";
    d.nroGuia = "00000000000000017";
    const ConteudoRetorno c = RetornoParser::ler(LinhasArquivo(arquivo({detalhe(d)}, 5)));

    QVERIFY(c.erros.isEmpty());
    QCOMPARE(c.registros(), 1);
    QCOMPARE(c.dataGeracao.obter(), QDate(2024, 3, 15));
    QCOMPARE(c.nroRemessa.obter(), 1);
    QCOMPARE(c.bancoArrec, QString("104"));
    QCOMPARE(c.total.obter(), Currency::fromCents(5));
    const DetalheRetorno &r = c.detalhes.at(0);
    QCOMPARE(r.dtArrec, QDate(2024, 3, 10));
    QCOMPARE(r.dtVencto, QDate(2024, 3, 20));
    QCOMPARE(r.cnpj, QString("11222333000181"));
    QCOMPARE(r.ano, 2024);
    QCOMPARE(r.mes, 2);
    // raw() holds cents times 100, so the 17-digit text ending in 12345 gives 12345 cents and a
    // raw value of 1234500.
    QCOMPARE(r.principal.raw(), 1234500);   // 123,45 exactly
    QCOMPARE(r.multa, Currency::fromCents(7));
    QCOMPARE(r.juros, Currency::fromCents(99999999));
    QCOMPARE(r.vrAut.raw(), 1000000012352LL * 100);
    // Text fields are not trimmed: "AÇÃO" plus 19 spaces fills the whole field.
    QCOMPARE(r.nroAut, QString("AÇÃO") + QString(19, ' '));
    QCOMPARE(r.banco, QString("104"));
    QCOMPARE(r.agencia, QString(" 12 "));
    QCOMPARE(r.nroGuia, QString("00000000000000017"));
}

void tst_RetornoParser::falhasDeConversao_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<bool>("emValor");

    Detalhe d;
    d.arrec = "20241315";
    QTest::newRow("mes 13") << detalhe(d) << "'15/13/2024' não é uma data válida.\rLinha 3, campo data de arrecadação." << false;
    d = {};
    d.vencto = "20240431";
    QTest::newRow("31 de abril") << detalhe(d) << "'31/04/2024' não é uma data válida.\rLinha 3, campo data de vencimento." << false;
    d = {};
    d.arrec = "2024AB10";
    QTest::newRow("letras na data") << detalhe(d) << "'10/AB/2024' não é uma data válida.\rLinha 3, campo data de arrecadação." << false;
    d = {};
    d.mes = "  ";
    QTest::newRow("mes em branco") << detalhe(d) << "'  ' não é um valor inteiro válido.\rLinha 3, campo mês de competência." << false;
    d = {};
    d.vrAut = "0000000000000001X";
    QTest::newRow("valor autenticado") << detalhe(d) << "'0000000000000001X' não é um valor inteiro válido.\rLinha 3, campo valor autenticado." << false;
    d = {};
    d.juros = QByteArray(17, ' ');
    // emValor is true only for the money fields (interest, fine, principal); a blank money field
    // is an error, not zero.
    QTest::newRow("juros em branco") << detalhe(d) << QString("'%1' não é um valor inteiro válido.\rLinha 3, campo valor dos juros.").arg(QString(17, ' ')) << true;
    d = {};
    d.multa = "99999999999999999";
    // Seventeen nines exceed the range of the monetary values.
    QTest::newRow("fora do intervalo") << detalhe(d) << "'99999999999999999' está fora do intervalo dos valores monetários.\rLinha 3, campo valor da multa." << true;
    d = {};
    d.arrec = "20241315";
    d.principal = "00000000000001,00";
    // Both the date and the principal are bad, yet only the principal is reported, so money fields
    // are checked first and a line yields one error.
    QTest::newRow("valor antes da data") << detalhe(d) << "'00000000000001,00' não é um valor inteiro válido.\rLinha 3, campo valor principal." << true;
    // A CNPJ that is not 14 digits would be stored and break every later export.
    d = {};
    d.cnpj = "1122233300018A";
    QTest::newRow("letra no CNPJ") << detalhe(d) << "Linha 3 do arquivo: CNPJ inválido '1122233300018A'; o CNPJ deve ter 14 dígitos." << false;
    d = {};
    // The NUL bytes show up as '?' in the message.
    d.cnpj = QByteArray("112223\0\0" "000181", 14);
    QTest::newRow("NUL no CNPJ") << detalhe(d) << "Linha 3 do arquivo: CNPJ inválido '112223??000181'; o CNPJ deve ter 14 dígitos." << false;
    d = {};
    d.cnpj = "1122233300018 ";
    QTest::newRow("CNPJ curto") << detalhe(d) << "Linha 3 do arquivo: CNPJ inválido '1122233300018 '; o CNPJ deve ter 14 dígitos." << false;
    // A period's month that is a number but no month.
    d = {};
    d.mes = "13";
    // The month parses as a number but is then checked against the range 01 to 12.
    QTest::newRow("mes 13") << detalhe(d) << "Linha 3 do arquivo: mês de apuração '13' inválido; o mês vai de 01 a 12." << false;
    // d is not reset, so only the month differs from the previous row.
    d.mes = "00";
    QTest::newRow("mes 00") << detalhe(d) << "Linha 3 do arquivo: mês de apuração '00' inválido; o mês vai de 01 a 12." << false;
}

void tst_RetornoParser::falhasDeConversao()
{
    QFETCH(QByteArray, linha);
    QFETCH(QString, erro);
    QFETCH(bool, emValor);
    const ConteudoRetorno c = RetornoParser::ler(LinhasArquivo(arquivo({detalhe(), linha})));
    QCOMPARE(c.erros.size(), 1);
    QCOMPARE(c.erros[0].linha, 3);
    QCOMPARE(c.erros[0].mensagem, erro);
    QCOMPARE(c.erros[0].emValor, emValor);
}

void tst_RetornoParser::linhaCurtaEncurtaTextos_data()
{
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("guia");
    // The guide number takes the last 17 of 478 characters: at 470 nine remain, at 462 one, at 300
    // none; the agency lies earlier and stays "0001".
    QTest::newRow("completa") << 478 << "00000000000000017";
    QTest::newRow("sem o fim") << 470 << "000000000";
    QTest::newRow("um caractere") << 462 << "0";
    QTest::newRow("antes da guia") << 300 << "";
}

void tst_RetornoParser::linhaCurtaEncurtaTextos()
{
    QFETCH(int, tamanho);
    QFETCH(QString, guia);
    Detalhe d;
    d.nroGuia = "00000000000000017";
    d.tamanho = tamanho;
    const ConteudoRetorno c = RetornoParser::ler(LinhasArquivo(arquivo({detalhe(d)})));
    QVERIFY(c.erros.isEmpty());
    QCOMPARE(c.detalhes[0].nroGuia, guia);
    QCOMPARE(c.detalhes[0].agencia, QString("0001"));
}

void tst_RetornoParser::contagemMaiorQueArquivo()
{
    // The trailer itself, then empty lines, are read as details; the first fails in the sums.
    const QByteArray bytes = cabecalho() + "\r\n" + detalhe() + "\r\n" + trailer("000010");
    const ConteudoRetorno c = RetornoParser::ler(LinhasArquivo(bytes));
    // The trailer claims 10 lines; less header and trailer that makes 8 details, even though the
    // file has only one.
    QCOMPARE(c.registros(), 8);
    QVERIFY(!c.erros.isEmpty());
    QCOMPARE(c.erros.first().linha, 3);
    QVERIFY(c.erros.first().emValor);
    // Only the first empty line is reported; the empty lines after it add no further errors.
    QCOMPARE(c.erros.last().linha, 4);   // one empty line stands for all the rest
    QCOMPARE(c.erros.last().mensagem, QString("'' não é um valor inteiro válido.\rLinha 4, campo valor principal."));
}

void tst_RetornoParser::cabecalhoETrailer()
{
    const LinhasArquivo valido(arquivo({detalhe(), detalhe()}));
    // The header's generation date is returned formatted as dd/MM/yyyy.
    QCOMPARE(RetornoParser::textoDataGeracao(valido), QString("15/03/2024"));
    QCOMPARE(RetornoParser::registros(valido), 2);

    // A short header and a blank last line.
    const LinhasArquivo curto(QByteArray("A      20240315\r\n") + detalhe() + "\r\n\r\n");
    // A header too short for the date field gives empty parts, hence "//".
    QCOMPARE(RetornoParser::textoDataGeracao(curto), QString("//"));
    // registros throws ConversionError on the blank last line, whereas ler records the same
    // failures as values that are not ok and reads no details.
    QVERIFY_THROWS_EXCEPTION(ConversionError, RetornoParser::registros(curto));
    const ConteudoRetorno c = RetornoParser::ler(curto);
    QVERIFY(!c.dataGeracao.ok());
    QVERIFY(!c.qtLinhas.ok());
    QVERIFY(c.detalhes.isEmpty());
}

TESTE_GUILESS_MAIN(tst_RetornoParser)
#include "tst_RetornoParser.moc"
