/*
 * Table-driven checks of the U_Funcoes string, mask, date and check-digit helpers. Each helper has
 * a data function listing inputs with the exact output expected, and a test that fetches one row
 * and compares it; repeticao checks its cases inline instead. The rows pin edge cases such as
 * empty, blank or partly filled masks, overflowing widths and case-sensitive type codes. A change
 * in how any helper treats them therefore shows up as a named failing row.
 */
#include "RegistroTestes.h"
#include "common/ConversionError.h"
#include "common/U_Funcoes.h"

#include <QTest>

using namespace U_Funcoes;

class TestUFuncoes : public QObject
{
    Q_OBJECT

private slots:
    void validaCnpj_data();
    void validaCnpj();
    void limpaTexto_data();
    void limpaTexto();
    void preenchimento_data();
    void preenchimento();
    void repeticao();
    void mascara_data();
    void mascara();
    void dataValida_data();
    void dataValida();
    void modulo10_data();
    void modulo10();
    void modulo10Invalido_data();
    void modulo10Invalido();
    void formataCampo_data();
    void formataCampo();
};

void TestUFuncoes::validaCnpj_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("valido");
    QTest::newRow("digitos") << "11222333000181" << true;
    QTest::newRow("mascarado") << "11.222.333/0001-81" << true;
    QTest::newRow("outro valido") << "04252011000110" << true;
    // Changing either check digit breaks validity: the last one in this row, the first one in the
    // next.
    QTest::newRow("ultimo digito trocado") << "11222333000182" << false;
    QTest::newRow("primeiro dv trocado") << "11222333000191" << false;
    QTest::newRow("mascarado trocado") << "11.222.333/0001-80" << false;
    // An empty field, the untouched mask and blanks alone count as valid, as nothing was typed,
    // and so do fourteen zeros. Leading blanks, a blank among the digits, a letter, a wrong length
    // or a mask missing one digit are refused.
    QTest::newRow("quatorze zeros") << "00000000000000" << true;
    QTest::newRow("vazio") << "" << true;
    QTest::newRow("mascara intocada") << "  .   .   /    -  " << true;
    QTest::newRow("so brancos") << "              " << true;
    QTest::newRow("branco no meio") << "1122233 000181" << false;
    QTest::newRow("treze digitos") << "1122233300018" << false;
    QTest::newRow("quinze digitos") << "112223330001810" << false;
    QTest::newRow("letra") << "1122233300018A" << false;
    QTest::newRow("mascara incompleta") << "11.222.333/0001-8 " << false;
    QTest::newRow("brancos em volta") << " 11222333000181" << false;
}

void TestUFuncoes::validaCnpj()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, valido);
    QCOMPARE(ValidaCNPJ(cnpj), valido);
}

void TestUFuncoes::limpaTexto_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("saida");
    // Whitespace and control characters are cut from both ends, and so are accented letters there,
    // but an accented letter inside the word stays, as AÇÃO shows.
    QTest::newRow("brancos em volta") << "  CASA  " << "CASA";
    QTest::newRow("acento no fim") << "CAFÉ" << "CAF";
    QTest::newRow("acento no inicio") << "ÉPOCA" << "POCA";
    QTest::newRow("acento no meio fica") << " AÇÃO " << "AÇÃO";
    QTest::newRow("branco entre palavras") << " DUAS PALAVRAS\t" << "DUAS PALAVRAS";
    QTest::newRow("controles") << "\r\nX\r\n" << "X";
    QTest::newRow("so brancos e acentos") << "  É Ç  " << "";
    QTest::newRow("vazio") << "" << "";
    // The result is capped at 255 characters counted after the leading blanks go: three blanks,
    // 255 B and a C keep exactly the 255 B.
    QTest::newRow("corta em 255") << QString(300, u'A') << QString(255, u'A');
    QTest::newRow("255 depois dos brancos") << "   " + QString(255, u'B') + "C" << QString(255, u'B');
}

void TestUFuncoes::limpaTexto()
{
    QFETCH(QString, entrada);
    QFETCH(QString, saida);
    QCOMPARE(LimpaTexto(entrada), saida);
}

void TestUFuncoes::preenchimento_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("zeros");
    QTest::addColumn<QString>("espacos");
    // Both pads follow the same rules: the input is trimmed first, a value longer than the width
    // becomes that many asterisks, and an empty input becomes all padding.
    QTest::newRow("42 em 5") << "42" << 5 << "00042" << "   42";
    QTest::newRow("seis digitos em 3") << "123456" << 3 << "***" << "***";
    QTest::newRow("largura exata") << "123" << 3 << "123" << "123";
    QTest::newRow("limpa antes") << " 7 " << 3 << "007" << "  7";
    QTest::newRow("vazio") << "" << 2 << "00" << "  ";
}

void TestUFuncoes::preenchimento()
{
    QFETCH(QString, entrada);
    QFETCH(int, largura);
    QFETCH(QString, zeros);
    QFETCH(QString, espacos);
    QCOMPARE(ZerosEsquerda(entrada, largura), zeros);
    QCOMPARE(EspacosEsquerda(entrada, largura), espacos);
}

void TestUFuncoes::repeticao()
{
    // Zero and negative counts both give an empty string.
    QCOMPARE(RepeteCaractere(u'x', 3), QStringLiteral("xxx"));
    QCOMPARE(RepeteCaractere(u'x', 0), QString());
    QCOMPARE(RepeteCaractere(u'x', -2), QString());
    // RepeteTexto fills a length rather than a number of copies, so ab to 5 characters gives
    // ababa; a count of 0 or an empty text gives an empty string.
    QCOMPARE(RepeteTexto(QStringLiteral("ab"), 5), QStringLiteral("ababa"));
    QCOMPARE(RepeteTexto(QStringLiteral(" "), 4), QStringLiteral("    "));
    QCOMPARE(RepeteTexto(QStringLiteral("ab"), 0), QString());
    QCOMPARE(RepeteTexto(QString(), 3), QString());
}

void TestUFuncoes::mascara_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("saida");
    QTest::newRow("CEP") << "CEP" << "01310100" << "01310-100";
    // A short CEP keeps the hyphen right after the digits it has, and an empty CGC keeps only the
    // punctuation.
    QTest::newRow("CEP curto") << "CEP" << "0131" << "0131-";
    QTest::newRow("CGC") << "CGC" << "11222333000181" << "11.222.333/0001-81";
    QTest::newRow("CGC vazio") << "CGC" << "" << "../-";
    QTest::newRow("CPF") << "CPF" << "12345678909" << "123.456.789-09";
    // Phones of 6 to 9 digits get a blank area code, 10 digits give a two-digit area and 11 a
    // three-digit one, and in every row the last four digits follow the hyphen. Lengths of 5 or 12
    // give an empty string.
    QTest::newRow("FONE 6") << "FONE" << "123456" << "(   ) 12-3456";
    QTest::newRow("FONE 7") << "FONE" << "1234567" << "(   ) 123-4567";
    QTest::newRow("FONE 8") << "FONE" << "12345678" << "(   ) 1234-5678";
    QTest::newRow("FONE 9") << "FONE" << "912345678" << "(   ) 91234-5678";
    QTest::newRow("FONE 10") << "FONE" << "1132345678" << "(11) 3234-5678";
    QTest::newRow("FONE 11") << "FONE" << "01132345678" << "(011) 3234-5678";
    QTest::newRow("FONE 5") << "FONE" << "12345" << "";
    QTest::newRow("FONE 12") << "FONE" << "123456789012" << "";
    QTest::newRow("SETOR") << "SETOR" << "010203" << "01.02.03";
    // The type code is case-sensitive, and an unknown code gives an empty string.
    QTest::newRow("minusculo") << "cep" << "01310100" << "";
    QTest::newRow("desconhecido") << "RG" << "123" << "";
}

void TestUFuncoes::mascara()
{
    QFETCH(QString, tipo);
    QFETCH(QString, valor);
    QFETCH(QString, saida);
    QCOMPARE(Mascara(tipo, valor), saida);
}

void TestUFuncoes::dataValida_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("data");
    QTest::newRow("comum") << "15/03/2024" << QDate(2024, 3, 15);
    QTest::newRow("29/02 bissexto") << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("29/02/2000") << "29/02/2000" << QDate(2000, 2, 29);
    // February 29 exists only in leap years, and a century year is a leap year only when divisible
    // by 400.
    QTest::newRow("29/02 comum") << "29/02/2023" << QDate();
    QTest::newRow("29/02/1900") << "29/02/1900" << QDate();
    QTest::newRow("31/02") << "31/02/2024" << QDate();
    QTest::newRow("31/04") << "31/04/2024" << QDate();
    QTest::newRow("mes 13") << "01/13/2024" << QDate();
    QTest::newRow("dia zero") << "00/01/2024" << QDate();
    // Two-digit years land in the 2000s for 24 and 00 and in the 1900s for 99.
    QTest::newRow("ano de dois digitos") << "05/06/24" << QDate(2024, 6, 5);
    QTest::newRow("ano 99") << "05/06/99" << QDate(1999, 6, 5);
    QTest::newRow("29/02/00") << "29/02/00" << QDate(2000, 2, 29);
    QTest::newRow("um digito") << "5/6/2024" << QDate(2024, 6, 5);
    // Day and month may have one digit, with or without the blank the mask leaves after it. A
    // blank between two digits, a year of one or three digits and year zero are refused.
    QTest::newRow("mascara meio cheia") << "5 /6 /2024" << QDate(2024, 6, 5);
    QTest::newRow("brancos em volta") << " 05/06/2024 " << QDate(2024, 6, 5);
    QTest::newRow("mascara vazia") << "  /  /    " << QDate();
    QTest::newRow("ano incompleto") << "05/06/202 " << QDate();
    QTest::newRow("ano de um digito") << "05/06/4" << QDate();
    QTest::newRow("vazio") << "" << QDate();
    QTest::newRow("sem ano") << "05/06" << QDate();
    QTest::newRow("hifens") << "05-06-2024" << QDate();
    QTest::newRow("letras") << "aa/06/2024" << QDate();
    QTest::newRow("ano zero") << "01/01/0000" << QDate();
    QTest::newRow("branco dentro do numero") << "0 5/06/2024" << QDate();
}

void TestUFuncoes::dataValida()
{
    QFETCH(QString, texto);
    QFETCH(QDate, data);
    QCOMPARE(TextoParaData(texto), data);
    // DataValida must agree with whether TextoParaData produced a valid date.
    QCOMPARE(DataValida(texto), data.isValid());
}

void TestUFuncoes::modulo10_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("digito");
    // The check digit brings the weighted sum up to the next multiple of 10: a sum of 2 gives 8,
    // and a sum of 0 gives 0 rather than 10.
    QTest::newRow("43 zeros") << QString(43, u'0') << "0";
    // Position 43 weighs 2 (1 -> 2), position 42 weighs 1.
    QTest::newRow("um no fim") << QString(42, u'0') + "1" << "8";
    QTest::newRow("um na 42") << QString(41, u'0') + "10" << "9";
    // 9 * 2 = 18 counts as 1 + 8.
    QTest::newRow("nove no fim") << QString(42, u'0') + "9" << "1";
    // Characters after the 43rd are never read, not even a letter.
    QTest::newRow("ignora depois de 43") << QString(43, u'0') + "7x" << "0";
    QTest::newRow("codigo real") << QStringLiteral("8160000000012345678901234567890123456789012") << "3";
}

void TestUFuncoes::modulo10()
{
    QFETCH(QString, codigo);
    QFETCH(QString, digito);
    QCOMPARE(Modulo10(codigo), digito);
}

void TestUFuncoes::modulo10Invalido_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    // A non-digit among the first 43 characters raises ConversionError quoting it; a 42-character
    // code fails on the missing 43rd, which is quoted as empty.
    QTest::newRow("letra") << QString(20, u'0') + "A" + QString(22, u'0')
                           << "'A' não é um valor inteiro válido.";
    QTest::newRow("branco") << " " + QString(42, u'0') << "' ' não é um valor inteiro válido.";
    QTest::newRow("curto") << QString(42, u'0') << "'' não é um valor inteiro válido.";
}

void TestUFuncoes::modulo10Invalido()
{
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    try {
        Modulo10(codigo);
        // Reached only if Modulo10 returns normally.
        QFAIL("no conversion error");
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), mensagem);
    }
}

void TestUFuncoes::formataCampo_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("saida");
    QTest::newRow("C curto") << "AB" << "C" << 5 << "AB   ";
    // Type C pads on the right after trimming and never cuts a longer value.
    QTest::newRow("C longo nao corta") << "ABCDEF" << "C" << 3 << "ABCDEF";
    QTest::newRow("C limpa") << "  AB  " << "C" << 4 << "AB  ";
    // Type D drops the slashes and ignores the width.
    QTest::newRow("D") << "25/12/2024" << "D" << 0 << "25122024";
    QTest::newRow("N") << "7" << "N" << 3 << "007";
    QTest::newRow("N estoura") << "12345" << "N" << 3 << "***";
    QTest::newRow("S") << "7" << "S" << 3 << "  7";
    // Lowercase and unknown type codes give an empty string.
    QTest::newRow("minusculo") << "7" << "n" << 3 << "";
    QTest::newRow("outro") << "7" << "X" << 3 << "";
}

void TestUFuncoes::formataCampo()
{
    QFETCH(QString, valor);
    QFETCH(QString, tipo);
    QFETCH(int, largura);
    QFETCH(QString, saida);
    // Only the first character of the tipo column is passed.
    QCOMPARE(FormataCampo(valor, tipo.at(0), largura), saida);
}

TESTE_APPLESS_MAIN(TestUFuncoes)
#include "tst_U_Funcoes.moc"
