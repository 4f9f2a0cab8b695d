/*
 * Qt Test cases for the database layer, each starting from a fresh TestDb so nothing carries
 * between slots. Most build Query objects on db.trans(), bind named parameters, run them, and read
 * back through Query, RowSet or db.scalar, checking both what the program reads and what the
 * server stored. Errors come in two kinds that callers must keep apart: FbError for refusals by
 * the server or the client library, and DbMisuse for wrong use of the API, and both directions are
 * checked. The last cases cover transaction lifetime, a Transaction built directly on db.dm().BD,
 * and batching through InsercaoEmLote.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "db/FbError.h"
#include "db/InsercaoEmLote.h"

#include <QTest>

class tst_Database : public QObject
{
    Q_OBJECT

private slots:
    void commitRetainingKeepsOpenQueries();
    void commitClosesQueriesAndRestarts();
    void rollbackLosesUncommittedRows();
    void repeatedNamedParameter();
    void nullsTravelBothWays();
    void moneyIsExact_data();
    void moneyIsExact();
    void textRoundTripsInWin1252_data();
    void textRoundTripsInWin1252();
    void generatorGivesNextValue();
    void refusedStatementCarriesClientText();
    void missingDatabaseCarriesClientText();
    void preparedStatementRunsManyTimes();
    void fetchAllAndCaseInsensitiveFields();
    void misuseIsNotADatabaseError_data();
    void misuseIsNotADatabaseError();
    void subCentMoneyRoundsHalfAwayFromZero_data();
    void subCentMoneyRoundsHalfAwayFromZero();
    void valuesTheServerConvertsStillBind();
    void overlongTextIsRefusedNotCut_data();
    void overlongTextIsRefusedNotCut();
    void droppedTransactionRollsBack();
    void scriptTextArrivesInWin1252();
    void batchedInsertEqualsSingleInserts();
    void boundValuesCarryOverToANewText_data();
    void boundValuesCarryOverToANewText();
    void queryOutlivingItsTransactionIsMisuse();
};

void tst_Database::commitRetainingKeepsOpenQueries()
{
    TestDb db;
    db.exec("insert into contribuintes (co_codigo, co_nome) values (1, 'A')");
    db.exec("insert into contribuintes (co_codigo, co_nome) values (2, 'B')");

    Query reader(db.trans());
    reader.setSql("select co_codigo from contribuintes order by co_codigo");
    reader.open();
    QCOMPARE(reader.asInteger("co_codigo"), 1);

    Query writer(db.trans());
    writer.setSql("insert into contribuintes (co_codigo, co_nome) values (:c, :n)");
    writer.setInteger("c", 3);
    writer.setText("n", "C");
    writer.exec();
    // Unlike commit in the next test, this keeps reader's cursor open, so next() still reaches row
    // 2 and row 3 is counted.
    db.trans().commitRetaining();

    QVERIFY(reader.next());
    QCOMPARE(reader.asInteger("co_codigo"), 2);
    QCOMPARE(db.scalar("select count(*) from contribuintes where co_codigo = 3"), 1);
}

void tst_Database::commitClosesQueriesAndRestarts()
{
    TestDb db;
    db.exec("insert into contribuintes (co_codigo, co_nome) values (1, 'A')");
    Query reader(db.trans());
    reader.setSql("select co_codigo from contribuintes");
    reader.open();
    QVERIFY(reader.isOpen());

    db.trans().commit();
    QVERIFY(!db.trans().isActive());
    // After commit the reader is closed, and next() answers false instead of throwing.
    QVERIFY(!reader.isOpen());
    QVERIFY(!reader.next());

    reader.open();   // the next statement starts the transaction again
    QVERIFY(db.trans().isActive());
    QCOMPARE(reader.asInteger("co_codigo"), 1);
}

void tst_Database::rollbackLosesUncommittedRows()
{
    TestDb db;
    Query q(db.trans());
    q.setSql("insert into contribuintes (co_codigo, co_nome) values (7, 'X')");
    q.exec();
    db.trans().rollback();
    QCOMPARE(db.scalar("select count(*) from contribuintes"), 0);
}

void tst_Database::repeatedNamedParameter()
{
    TestDb db;
    Query q(db.trans());
    q.add("insert into empresas (mo_codigo, mo_codcontr, mo_cnpj)");
    // :p1 appears twice and one setInteger fills both places, so mo_codcontr comes back 42;
    // "P_CNPJ" binds :p_cnpj, so parameter names match without regard to case.
    q.add("values (:p1, :p1, :p_cnpj)");
    q.setInteger("p1", 42);
    q.setText("P_CNPJ", "12345678000195");
    q.exec();
    QCOMPARE(db.scalar("select mo_codcontr from empresas where mo_codigo = 42"), 42);

    Query s(db.trans());
    // x occurs twice outside quotes and once inside the string literal ':x'; parameterNames lists
    // it once and ignores the literal.
    s.setSql("select count(*) as n from empresas where mo_codigo = :x or mo_codcontr = :x and mo_cnpj = ':x'");
    QCOMPARE(s.parameterNames(), QStringList{"x"});
}

void tst_Database::nullsTravelBothWays()
{
    TestDb db;
    Query q(db.trans());
    q.setSql("insert into simples_cadastro (sc_codsimples, sc_codempresa, sc_cnpj, sc_razaosocial)"
             " values (:c, :e, :cnpj, :r)");
    q.setInteger("c", 1);
    q.setNull("e");
    q.setText("cnpj", "1");
    // r left unbound: null
    q.exec();
    Query r(db.trans());
    r.setSql("select * from simples_cadastro");
    r.open();
    QVERIFY(r.isNull("sc_codempresa"));
    QVERIFY(r.isNull("sc_razaosocial"));
    // A NULL reads as an empty QString and as 0, so these readers alone cannot tell it from empty
    // text or zero; isNull can.
    QCOMPARE(r.asString("sc_razaosocial"), QString());
    QCOMPARE(r.asInteger("sc_codempresa"), 0);
    QVERIFY(!r.isNull("sc_cnpj"));
}

void tst_Database::moneyIsExact_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::newRow("large") << qint64(1234567890123456);
    QTest::newRow("minus one cent") << qint64(-1);
    QTest::newRow("zero") << qint64(0);
}

void tst_Database::moneyIsExact()
{
    QFETCH(qint64, cents);
    TestDb db;
    Query q(db.trans());
    q.setSql("insert into simples_remessa (sr_sequencia, sr_vrtotal) values (1, :v)");
    q.setCurrency("v", Currency::fromCents(cents));
    q.exec();
    Query r(db.trans());
    r.setSql("select sr_vrtotal, cast(sr_vrtotal as varchar(30)) as texto from simples_remessa");
    r.open();
    QCOMPARE(r.asCurrency("sr_vrtotal"), Currency::fromCents(cents));
    // What the server itself stored, digit for digit.
    const QString digits = QString::number(qAbs(cents)).rightJustified(3, '0');
    const QString expected = (cents < 0 ? "-" : "") + digits.left(digits.size() - 2) + "." + digits.right(2);
    QCOMPARE(r.asString("texto"), expected);
}

void tst_Database::textRoundTripsInWin1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cedilla") << QString("AÇÃO");
    QTest::newRow("acute") << QString("é");
    QTest::newRow("euro") << QString("€");
}

void tst_Database::textRoundTripsInWin1252()
{
    QFETCH(QString, text);
    TestDb db;
    Query q(db.trans());
    q.setSql("insert into contribuintes (co_codigo, co_nome) values (1, :n)");
    q.setText("n", text);
    q.exec();
    Query r(db.trans());
    r.setSql("select co_nome, octet_length(co_nome) as bytes from contribuintes where co_nome = :n");
    r.setText("n", text);
    r.open();
    QVERIFY(!r.eof());
    QCOMPARE(r.asString("co_nome"), text);
    // octet_length equals the character count because each of these characters, € included, takes
    // one byte in WIN1252; UTF-8 would give 2 for é and 3 for €.
    QCOMPARE(r.asInteger("bytes"), text.size());
}

void tst_Database::generatorGivesNextValue()
{
    TestDb db;
    Query q(db.trans());
    q.setSql("select next value for gen_parcsn_remessa as ultimo from rdb$database");
    q.open();
    // Each open runs the statement again, so the generator advances from 1 to 2 on the same Query.
    QCOMPARE(q.asInteger("ultimo"), 1);
    q.open();
    QCOMPARE(q.asInteger("ultimo"), 2);
}

void tst_Database::refusedStatementCarriesClientText()
{
    TestDb db;
    db.exec("insert into simples_cadastro (sc_codsimples) values (1)");
    Query q(db.trans());
    q.setSql("insert into simples_cadastro (sc_codsimples) values (1)");
    try {
        q.exec();
        QFAIL("duplicate key accepted");
    } catch (const FbError &e) {
        QVERIFY2(e.message().contains("PK_SIMPLES_CADASTRO"), qPrintable(e.message()));
        QVERIFY(e.isUniqueViolation());
        // What to do, in Portuguese, then the client's own text.
        QVERIFY2(e.message().startsWith("Já existe um registro com esta chave."), qPrintable(e.message()));
        QVERIFY(e.message().endsWith("\r" + e.clientText()));
        QVERIFY(!e.pointsToSettings());
    }

    Query bad(db.trans());
    bad.setSql("select nada from lugar_nenhum");
    // A statement the server cannot prepare, here one naming an unknown table, surfaces from open
    // as FbError.
    QVERIFY_THROWS_EXCEPTION(FbError, bad.open());
}

void tst_Database::missingDatabaseCarriesClientText()
{
    QTemporaryDir dir;
    Database db;
    db.setDatabaseName(dir.filePath("nao-existe.fdb"));
    try {
        db.open();
        QFAIL("opened a missing database");
    } catch (const FbError &e) {
        QVERIFY2(e.message().contains("nao-existe.fdb"), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith("O arquivo do banco de dados não foi encontrado.\r"), qPrintable(e.message()));
        // A missing file is reported with its path in the message and with pointsToSettings set.
        QVERIFY(e.pointsToSettings());
    }
}

void tst_Database::preparedStatementRunsManyTimes()
{
    TestDb db;
    Query q(db.trans());
    q.setSql("insert into parcsn_remessa (pr_sequencia, pr_nomearquivo) values (:c, :n)");
    for (int i = 1; i <= 100; ++i) {
        q.setInteger("c", i);
        q.setText("n", QString(i, QChar('x')));   // grows past the first room for text
        q.exec();
    }
    // Reusing one prepared statement with ever longer text keeps every character, so row 99 holds
    // 99. Lengths 1 to 100 are accepted and only 101 is refused.
    QCOMPARE(db.scalar("select count(*) from parcsn_remessa"), 100);
    QCOMPARE(db.scalar("select char_length(pr_nomearquivo) from parcsn_remessa where pr_sequencia = 99"), 99);

    q.setInteger("c", 101);
    q.setText("n", QString(101, QChar('x')));   // longer than the column: the server refuses
    QVERIFY_THROWS_EXCEPTION(FbError, q.exec());
}

void tst_Database::fetchAllAndCaseInsensitiveFields()
{
    TestDb db;
    db.exec("insert into contribuintes (co_codigo, co_nome) values (1, 'A')");
    db.exec("insert into contribuintes (co_codigo, co_nome) values (2, 'B')");
    Query q(db.trans());
    q.add("SELECT CO_CODIGO, co_nome");
    q.add("FROM contribuintes ORDER BY 1");
    const RowSet rows = q.fetchAll();
    QCOMPARE(rows.rowCount(), 2);
    // Row indexes start at 0, so row 1 is 'B', and "Co_Nome" finds co_nome because field names
    // match without regard to case.
    QCOMPARE(rows.value(1, "Co_Nome").asString(), QString("B"));

    Query m(db.trans());
    m.setSql("select max(sc_codsimples) from simples_cadastro");
    m.open();
    // An aggregate without an alias is read under the name max, and over an empty table it is
    // NULL.
    QVERIFY(m.isNull("max"));
}

void tst_Database::misuseIsNotADatabaseError_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("misuse");
    const QString insert = "insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (:n, :d)";
    QTest::newRow("unknown parameter") << insert << "parameter";
    QTest::newRow("date into a number") << insert << "date into number";
    QTest::newRow("number into a date") << insert << "number into date";
    QTest::newRow("money into a date") << insert << "money into date";
    QTest::newRow("unknown field") << "select sr_sequencia from simples_remessa" << "field";
}

void tst_Database::misuseIsNotADatabaseError()
{
    QFETCH(QString, sql);
    QFETCH(QString, misuse);
    TestDb db;
    db.exec("insert into simples_remessa (sr_sequencia) values (1)");
    Query q(db.trans());
    q.setSql(sql);
    // A programming error: DbMisuse, never caught as a refusal of the database.
    try {
        // Each row commits one misuse: an unknown parameter name, a value the target type cannot
        // take (date and integer either way, or money into a date), or, through the comma
        // operator, open followed by asInteger on a field the select does not return. An FbError
        // fails the row with its message, and so does no exception at all.
        if (misuse == "parameter")
            q.setInteger("nada", 1);
        else if (misuse == "date into number")
            q.setDate("n", QDate(2024, 1, 2));
        else if (misuse == "number into date")
            q.setInteger("d", 20240102);
        else if (misuse == "money into date")
            q.setCurrency("d", Currency::fromCents(1));
        else
            q.open(), q.asInteger("nada");
        QFAIL("misuse accepted");
    } catch (const FbError &e) {
        QFAIL(qPrintable("database error instead of misuse: " + e.message()));
    } catch (const DbMisuse &) {
    }
}

void tst_Database::subCentMoneyRoundsHalfAwayFromZero_data()
{
    QTest::addColumn<qint64>("raw");      // ten-thousandths
    QTest::addColumn<QString>("stored");
    QTest::newRow("half a cent up") << qint64(50) << "0.01";
    QTest::newRow("just under half") << qint64(49) << "0.00";
    QTest::newRow("minus half a cent") << qint64(-50) << "-0.01";
    QTest::newRow("minus just under half") << qint64(-49) << "0.00";
    QTest::newRow("large") << qint64(123456789012345) << "12345678901.23";
    QTest::newRow("large half") << qint64(-123456789012350) << "-12345678901.24";
}

void tst_Database::subCentMoneyRoundsHalfAwayFromZero()
{
    QFETCH(qint64, raw);
    QFETCH(QString, stored);
    TestDb db;
    Query q(db.trans());
    q.setSql("insert into simples_remessa (sr_sequencia, sr_vrtotal) values (1, :v)");
    // Worked values in ten-thousandths: 50 is 0.0050 and stores 0.01; 49 is 0.0049 and stores
    // 0.00; -49 stores "0.00" with no sign; -123456789012350 ends in ...2350, exactly half a cent,
    // and rounds away from zero to -12345678901.24.
    q.setCurrency("v", Currency::fromRaw(raw));
    q.exec();
    Query r(db.trans());
    r.setSql("select cast(sr_vrtotal as varchar(30)) as texto from simples_remessa");
    r.open();
    QCOMPARE(r.asString("texto"), stored);
}

void tst_Database::valuesTheServerConvertsStillBind()
{
    // Text into a number and a number into text go to the server to convert, and the
    // same parameter goes back to its own type on the next row.
    TestDb db;
    Query q(db.trans());
    q.setSql("insert into contribuintes (co_codigo, co_nome) values (:c, :n)");
    q.setText("c", " 5");
    q.setInteger("n", 77);
    q.exec();
    q.setInteger("c", 6);
    q.setText("n", "seis");
    q.exec();
    QCOMPARE(q.rowsAffected(), 1);
    // "sete" cannot become an integer, so the server refuses it as FbError rather than DbMisuse,
    // and only the two earlier rows exist.
    q.setText("c", "sete");
    QVERIFY_THROWS_EXCEPTION(FbError, q.exec());

    Query r(db.trans());
    r.setSql("select co_codigo, co_nome from contribuintes order by co_codigo");
    const RowSet rows = r.fetchAll();
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rows.value(0, "co_codigo").asInteger(), 5);
    QCOMPARE(rows.value(0, "co_nome").asString(), QString("77"));
    QCOMPARE(rows.value(1, "co_codigo").asInteger(), 6);
    QCOMPARE(rows.value(1, "co_nome").asString(), QString("seis"));
}

void tst_Database::overlongTextIsRefusedNotCut_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("one past the column") << 46;
    QTest::newRow("past a message's limit") << 70000;
}

void tst_Database::overlongTextIsRefusedNotCut()
{
    QFETCH(int, length);
    TestDb db;
    Query q(db.trans());
    q.setSql("insert into contribuintes (co_codigo, co_nome) values (1, :n)");
    // setText sits inside the try, so either length passes as long as the refusal, at binding or
    // at exec, is an FbError whose text contains "truncation"; no row may be stored.
    try {
        q.setText("n", QString(length, QChar('x')));
        q.exec();
        QFAIL("overlong text accepted");
    } catch (const FbError &e) {
        QVERIFY2(e.message().contains("truncation"), qPrintable(e.message()));
    }
    QCOMPARE(db.scalar("select count(*) from contribuintes"), 0);

    // Blanks past the column are no loss: the server drops them.
    q.setText("n", "x" + QString(length, QChar(' ')));
    q.exec();
    QCOMPARE(db.scalar("select count(*) from contribuintes where co_nome = 'x'"), 1);
}

void tst_Database::droppedTransactionRollsBack()
{
    TestDb db;
    // mon$transactions counts the engine's open transactions of this connection. Both counts are
    // taken right after a commit of db.trans(), so they are made in the same state and differ only
    // if the block below leaves a transaction behind.
    const QString active = "select count(*) from mon$transactions where mon$attachment_id = current_connection";
    db.trans().commit();
    const int64_t before = db.scalar(active);
    db.trans().commit();
    {
        Transaction t(db.dm().BD);
        Query q(t);
        q.setSql("insert into contribuintes (co_codigo, co_nome) values (1, 'X')");
        q.exec();
        Query open(t);
        open.setSql("select co_codigo from contribuintes");
        open.open();   // left open

    }
    // Leaving the block destroyed open, q and t in that order, with an uncommitted insert and an
    // open cursor; a count of 0 shows the insert rolled back.
    QCOMPARE(db.scalar("select count(*) from contribuintes"), 0);
    db.trans().commit();
    QCOMPARE(db.scalar(active), before);
}

void tst_Database::scriptTextArrivesInWin1252()
{
    TestDb db;
    db.dm().BD.runScript("insert into contribuintes (co_codigo, co_nome) values (1, 'Ação');");
    Query r(db.trans());
    r.setSql("select co_nome, octet_length(co_nome) as bytes from contribuintes");
    r.open();
    QCOMPARE(r.asString("co_nome"), QString("Ação"));
    // 'Ação' is four bytes, one per character, so the script text reached the server in WIN1252.
    QCOMPARE(r.asInteger("bytes"), 4);
}

void tst_Database::batchedInsertEqualsSingleInserts()
{
    TestDb db;
    using T = InsercaoEmLote::Tipo;
    // Two full batches of four and a rest of two; every type, NULLs and WIN1252 text.
    InsercaoEmLote lote(db.trans(), "simples_remessa",
                        {{"sr_sequencia", T::Inteiro}, {"sr_dtgeracao", T::Data},
                         {"sr_bancoarrec", T::Texto, 3}, {"sr_vrtotal", T::Moeda}, {"sr_nroremessa", T::Inteiro}},
                        4);
    for (int i = 1; i <= 10; ++i) {
        lote.setInteger(0, i);
        // Rows 3, 6 and 9 get a null QDate, which is stored as NULL.
        lote.setDate(1, i % 3 ? QDate(2024, 3, i) : QDate());
        // "Ç€" is two characters, within the three of sr_bancoarrec.
        lote.setText(2, i == 5 ? QString("Ç€") : QString::number(i));
        lote.setCurrency(3, Currency::fromCents(i * 1234567));
        if (i % 2)
            lote.setInteger(4, 100 + i);   // even rows leave it NULL
        lote.adicionar();
    }
    // With a batch of four, rows 1-4 and 5-8 are sent as each batch fills; rows 9 and 10 wait for
    // descarregar.
    QCOMPARE(db.scalar("select count(*) from simples_remessa"), 8);   // the rest waits
    lote.descarregar();
    db.trans().commit();

    Query q(db.trans());
    q.setSql("select * from simples_remessa order by sr_sequencia");
    const RowSet rows = q.fetchAll();
    QCOMPARE(rows.rowCount(), 10);
    for (int i = 1; i <= 10; ++i) {
        const int r = i - 1;
        QCOMPARE(rows.value(r, "sr_sequencia").asInteger(), i);
        QCOMPARE(rows.value(r, "sr_dtgeracao").asDate(), i % 3 ? QDate(2024, 3, i) : QDate());
        QCOMPARE(rows.value(r, "sr_bancoarrec").asString(), i == 5 ? QString("Ç€") : QString::number(i));
        QCOMPARE(rows.value(r, "sr_vrtotal").asCurrency(), Currency::fromCents(i * 1234567));
        QCOMPARE(rows.value(r, "sr_nroremessa").isNull(), i % 2 == 0);
    }

    // A narrow row fits many to a message, but each INSERT of a block is a context of the
    // statement, and Firebird takes at most 256.
    InsercaoEmLote estreita(db.trans(), "simples_cadastro", {{"sc_codsimples", T::Inteiro}});
    // 700 one-column rows exceed the 256-context limit, so all 700 arrive only if the batcher
    // splits them across several statements.
    for (int i = 1; i <= 700; ++i) {
        estreita.setInteger(0, i);
        estreita.adicionar();
    }
    estreita.descarregar();
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), 700);
}

void tst_Database::boundValuesCarryOverToANewText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("carried");   // what v reads; empty: left null
    QTest::addColumn<bool>("date");         // the name now takes a date, bound afresh
    QTest::newRow("same type") << "select cast(:x as integer) as v from rdb$database" << "5" << false;
    QTest::newRow("converted by the server")
        << "select cast(:x as varchar(10)) as v from rdb$database" << "5" << false;
    QTest::newRow("now a date") << "select cast(:x as date) as v from rdb$database" << "" << true;
    // Carried whole or not at all: never into one place of the name and not the other.
    QTest::newRow("a date in one of its places")
        << "select cast(:x as integer) as v, cast(:x as date) as w from rdb$database" << "" << false;
}

void tst_Database::boundValuesCarryOverToANewText()
{
    QFETCH(QString, sql);
    QFETCH(QString, carried);
    QFETCH(bool, date);
    TestDb db;
    Query q(db.trans());
    q.setSql("select cast(:x as integer) as v from rdb$database");
    q.setInteger("x", 5);
    // The first text binds x as integer 5; setSql then swaps the text, and the value is kept only
    // where the new text can take it. Same type and a varchar cast both read "5"; a date cast, or
    // x used as both integer and date, leaves x unbound and the result NULL.
    q.setSql(sql);
    q.open();
    QCOMPARE(q.isNull("v"), carried.isEmpty());
    QCOMPARE(q.asString("v"), carried);
    // The last column is v in single-column rows and w in the last row, so both places of x are
    // checked for carry-over.
    QVERIFY(q.isNull(q.columns().constLast()) == carried.isEmpty());
    if (date) {
        // Binding a date afresh, after the carry-over was refused, lets the date cast work.
        q.setDate("x", QDate(2024, 1, 2));
        q.open();
        QCOMPARE(q.asDate("v"), QDate(2024, 1, 2));
    }
}

void tst_Database::queryOutlivingItsTransactionIsMisuse()
{
    TestDb db;
    auto tr = std::make_unique<Transaction>(db.dm().BD);
    auto q = std::make_unique<Query>(*tr);
    q->setSql("select 1 as um from rdb$database");
    q->open();
    tr.reset();   // rolls back, closing the cursor
    QVERIFY(q->eof());
    QVERIFY_THROWS_EXCEPTION(DbMisuse, q->open());
    QVERIFY_THROWS_EXCEPTION(DbMisuse, q->exec());
    // Even transaction() throws instead of handing back the destroyed Transaction.
    QVERIFY_THROWS_EXCEPTION(DbMisuse, q->transaction());
    q->setSql("select 2 as dois from rdb$database");
    QVERIFY_THROWS_EXCEPTION(DbMisuse, q->prepare());
    q.reset();   // and goes without touching it
}

TESTE_GUILESS_MAIN(tst_Database)
#include "tst_Database.moc"
