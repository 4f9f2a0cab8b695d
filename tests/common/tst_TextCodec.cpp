/*
 * Checks that TextCodec converts between QString and Windows-1252 bytes in both directions and
 * through both decode overloads, and that Clock can pin the current moment and release it.
 */
#include "RegistroTestes.h"
#include "common/Clock.h"
#include "common/TextCodec.h"

#include <QTest>

// The codec and the clock: the two small services every import leans on.
class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void windows1252_data();
    void windows1252();
    void todosOsBytes();
    void relogioFixo();
};

void TestTextCodec::windows1252_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("acentos e euro") << QStringLiteral("AÇÃO é €")
                                    << QByteArray::fromHex("41C7C34F20E92080");
    QTest::newRow("aspas e travessao") << QStringLiteral("“x”–") << QByteArray::fromHex("93789496");
    // An empty QString encodes to an empty array and decodes back to an empty string.
    QTest::newRow("vazio") << QString() << QByteArray();
}

void TestTextCodec::windows1252()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextCodec::encode(texto), bytes);
    QCOMPARE(TextCodec::decode(bytes), texto);
    // The pointer-and-length overload must agree with the QByteArray one.
    QCOMPARE(TextCodec::decode(bytes.constData(), int(bytes.size())), texto);
}

// Fixed-width files count one byte per character: decoding must never merge or split.
void TestTextCodec::todosOsBytes()
{
    QByteArray bytes;
    // Byte 0 is left out, so byte b sits at index b - 1 of the decoded string, which is how the
    // two spot checks below index it.
    for (int b = 1; b < 256; ++b)
        bytes += char(b);
    const QString texto = TextCodec::decode(bytes);
    QCOMPARE(texto.size(), bytes.size());
    QCOMPARE(texto.at(0xC7 - 1), QChar(0xC7));
    QCOMPARE(texto.at(0x80 - 1), QChar(0x20AC));
}

void TestTextCodec::relogioFixo()
{
    const QDateTime momento(QDate(2024, 2, 29), QTime(13, 45, 10));
    Clock::fix(momento);
    QCOMPARE(Clock::now(), momento);
    QCOMPARE(Clock::today(), QDate(2024, 2, 29));
    QCOMPARE(Clock::time(), QTime(13, 45, 10));
    // An empty QDateTime releases the clock, after which now() reads the real time again.
    Clock::fix({});
    QVERIFY(Clock::now() != momento);
}

TESTE_APPLESS_MAIN(TestTextCodec)
#include "tst_TextCodec.moc"
