/*
 * Table-driven tests of CamposParcsn. dividir splits a raw byte line into trimmed fields,
 * honouring quotes and decoding Windows-1252. data, inteiro and valor convert a field or throw
 * ConversionError with the text quoted in the message. The last test checks campo's field indexing
 * and that dataOuVazia turns empty text into a null date.
 */
#include "RegistroTestes.h"
#include "common/ConversionError.h"
#include "parcsn/core/CamposParcsn.h"

#include <QTest>

class tst_CamposParcsn : public QObject
{
    Q_OBJECT

private slots:
    void dividir_data();
    void dividir();
    void conversoes_data();
    void conversoes();
    void campoAusente();
};

void tst_CamposParcsn::dividir_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QStringList>("campos");
    QTest::newRow("simples") << QByteArray("1|11222333000181|7") << QStringList{"1", "11222333000181", "7"};
    // Trimming removes spaces, tabs, control bytes such as \x01 and the trailing \r around each
    // field, but blanks inside a field stay, as the next row shows.
    QTest::newRow("brancos em volta") << QByteArray(" 1 |\t11222333000181\x01 | 7\r")
                                      << QStringList{"1", "11222333000181", "7"};
    QTest::newRow("branco dentro") << QByteArray("3|X|| 10 20 |1,5") << QStringList{"3", "X", "", "10 20", "1,5"};
    // Empty fields are kept: two separators give three empty strings, while a line that is empty
    // or all blanks gives no fields at all.
    QTest::newRow("vazios") << QByteArray("||") << QStringList{"", "", ""};
    QTest::newRow("separador no inicio") << QByteArray("|a") << QStringList{"", "a"};
    QTest::newRow("separador final") << QByteArray("4|a|") << QStringList{"4", "a", ""};
    // A trailing separator adds exactly one empty last field, even when blanks follow it.
    QTest::newRow("separador final e brancos") << QByteArray("4|a|  ") << QStringList{"4", "a", ""};
    // Inside quotes the separator and the spaces are kept. A doubled quote becomes one quote, text
    // after the closing quote is appended with its blanks dropped ("ab" cd gives abcd), and an
    // unterminated quote runs to the end of the line.
    QTest::newRow("aspas") << QByteArray("3|\" a|b \"|c") << QStringList{"3", " a|b ", "c"};
    QTest::newRow("aspas duplas") << QByteArray("\"x\"\"y\"|z") << QStringList{"x\"y", "z"};
    QTest::newRow("aspas e resto") << QByteArray("\"ab\" cd |e") << QStringList{"abcd", "e"};
    QTest::newRow("aspas sem fim") << QByteArray("\"ab|cd") << QStringList{"ab|cd"};
    QTest::newRow("aspas vazias") << QByteArray("\"\"|") << QStringList{"", ""};
    QTest::newRow("linha vazia") << QByteArray("") << QStringList{};
    QTest::newRow("so brancos") << QByteArray(" \t ") << QStringList{};
    QTest::newRow("windows-1252") << QByteArray("3|A\xc7\xc3O") << QStringList{"3", "AÇÃO"};
}

void tst_CamposParcsn::dividir()
{
    QFETCH(QByteArray, linha);
    QFETCH(QStringList, campos);
    QCOMPARE(CamposParcsn::dividir(linha), campos);
}

void tst_CamposParcsn::conversoes_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");   // empty: conversion error
    QTest::newRow("data") << "data" << "20240229" << "2024-02-29";
    QTest::newRow("data inexistente") << "data" << "20230229" << "";
    QTest::newRow("data curta") << "data" << "2024031" << "";
    QTest::newRow("data vazia") << "data" << "" << "";
    QTest::newRow("data com letra") << "data" << "2024O301" << "";
    QTest::newRow("inteiro") << "inteiro" << "-42" << "-42";
    QTest::newRow("inteiro com virgula") << "inteiro" << "4,2" << "";
    QTest::newRow("inteiro vazio") << "inteiro" << "" << "";
    // A number too large for the result is rejected instead of wrapping around.
    QTest::newRow("inteiro grande") << "inteiro" << "99999999999" << "";
    // Output groups thousands with '.' and uses ',' for decimals, but input containing '.' is
    // rejected, whether as a thousands or a decimal separator.
    QTest::newRow("valor") << "valor" << "1234,56" << "1.234,56";
    QTest::newRow("valor inteiro") << "valor" << "12" << "12,00";
    QTest::newRow("valor negativo") << "valor" << "-0,5" << "-0,50";
    // Values are rounded to two decimals: 1,99995 becomes 2,00.
    QTest::newRow("valor arredonda") << "valor" << "1,99995" << "2,00";
    QTest::newRow("valor com milhar") << "valor" << "1.234,56" << "";
    QTest::newRow("valor com ponto") << "valor" << "12.5" << "";
    QTest::newRow("valor vazio") << "valor" << "" << "";
    QTest::newRow("valor so virgula") << "valor" << "," << "";
    QTest::newRow("valor enorme") << "valor" << "99999999999999999999" << "";
}

void tst_CamposParcsn::conversoes()
{
    QFETCH(QString, tipo);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QString obtido;
    try {
        if (tipo == "data")
            obtido = CamposParcsn::data(texto).toString(Qt::ISODate);
        else if (tipo == "inteiro")
            obtido = QString::number(CamposParcsn::inteiro(texto));
        else
            obtido = CamposParcsn::valor(texto).format();
    } catch (const ConversionError &e) {
        // An exception passes only in rows expecting an error, and the message must quote the
        // offending text; the empty text shows as ''.
        QVERIFY2(esperado.isEmpty(), qPrintable(e.message()));
        QVERIFY(e.message().contains(QString("'%1'").arg(texto)));
        return;
    }
    QCOMPARE(obtido, esperado);
}

void tst_CamposParcsn::campoAusente()
{
    const QStringList campos{"1", "2"};
    // campo counts from 1: index 2 of {"1","2"} is "2", and index 3, past the end, throws.
    QCOMPARE(CamposParcsn::campo(campos, 2), QString("2"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, CamposParcsn::campo(campos, 3));
    QCOMPARE(CamposParcsn::dataOuVazia(""), QDate());
}

TESTE_APPLESS_MAIN(tst_CamposParcsn)
#include "tst_CamposParcsn.moc"
