/*
 * Tests the return-file importer against a throwaway database. Each case builds a file from a
 * fixture or from the RetornoTeste helpers, runs ImportadorRetorno::importar with a fixed
 * accounting date, and checks what it wrote to simples_cadastro, simples_remessa and
 * simples_movimento, along with the success message, the progress callbacks and the file rename.
 * The helpers below copy fixtures, write raw bytes, import lines held in memory, and snapshot the
 * three tables as text, so a case can prove that a refused or failed import changed nothing. The
 * last two cases open a second connection that holds TravaImportacao, to test waiting for a
 * concurrent import and giving up on it.
 */
#include "RegistroTestes.h"
#include "RetornoTeste.h"
#include "TestDb.h"
#include "collections/core/ImportadorRetorno.h"
#include "db/FbError.h"
#include "data/core/TravaImportacao.h"

#include <optional>

#include <QFile>
#include <QTest>

using namespace RetornoTeste;

namespace {

// Accounting date passed to every import unless a case gives its own; importaArquivo checks that
// it lands in sr_dtcontabil.
const QDate contabil(2024, 3, 28);

// A copy of a fixture in the test's own folder (the import renames it).
QString copiarFixture(const QString &nome, const QString &pasta, const QString &destino)
{
    // QFINDTESTDATA returns an empty string when the fixture is not found, so one fatal covers
    // both a missing fixture and a failed copy. QFile::copy also fails if the destination already
    // exists, which is why a second copy in mesmoArquivoDuasVezes needs another name.
    const QString origem = QFINDTESTDATA("../fixtures/retorno/" + nome);
    const QString caminho = pasta + u'/' + destino;
    if (origem.isEmpty() || !QFile::copy(origem, caminho))
        qFatal("fixture %s", qPrintable(nome));
    return caminho;
}

// Writes the bytes to the path and aborts the whole run if the file won't open or the write comes
// up short. It returns the path so a caller can use it inline.
QString gravarArquivo(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(caminho));
    return caminho;
}

// Builds the lines from bytes in memory rather than loading a file, and passes no progress
// callback.
ResultadoRetorno importar(TestDb &db, const QByteArray &bytes)
{
    return ImportadorRetorno::importar(LinhasArquivo(bytes), contabil, db.trans());
}

// Every row of the three tables the import writes, as text.
QStringList estado(TestDb &db)
{
    // Each table is ordered by its first column so that two snapshots of the same data compare
    // equal. The "--" after each table keeps the tables apart, so a row moving from one table to
    // another still changes the list.
    QStringList r;
    for (const char *sql : {"select sc_codsimples, sc_codempresa, sc_cnpj from simples_cadastro order by 1",
                            "select sr_sequencia, sr_nroremessa, sr_vrtotal from simples_remessa order by 1",
                            "select sm_sequencia, sm_codsimples, sm_seqremessa from simples_movimento order by 1"}) {
        Query q(db.trans());
        q.setSql(QLatin1String(sql));
        const RowSet rows = q.fetchAll();
        for (int i = 0; i < rows.rowCount(); ++i) {
            QStringList campos;
            for (int c = 0; c < rows.columns().size(); ++c)
                campos << rows.value(i, c).asString();
            r << campos.join(u'|');
        }
        r << QStringLiteral("--");
    }
    return r;
}

}

// Every case constructs its own TestDb, so a case depends on no rows left behind by another.
class tst_ImportadorRetorno : public QObject
{
    Q_OBJECT

private slots:
    void importaArquivo();
    void vinculaEmpresaDoTributos_data();
    void vinculaEmpresaDoTributos();
    void trailerSemDetalhes();
    void mesmoArquivoDuasVezes();
    void outrosValoresSaoOutraRemessa_data();
    void outrosValoresSaoOutraRemessa();
    void chavesMaximoMaisUm_data();
    void chavesMaximoMaisUm();
    void cadaLinhaGuardaSuaChave_data();
    void cadaLinhaGuardaSuaChave();
    void falhaNaoDeixaNada_data();
    void falhaNaoDeixaNada();
    void linhaCurtaGravaGuiaCurta();
    void nomeRenomeado_data();
    void nomeRenomeado();
    void renomeiaSemExtensao();
    void esperaOutraImportacao();
    void desisteDepoisDaEsperaMaxima();
};

// The RET0001.RET fixture holds three detail lines. The first uses registered company 5; the other
// two share one unknown CNPJ.
void tst_ImportadorRetorno::importaArquivo()
{
    TestDb db;
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) values (5, '11222333000181', 'REGISTRADA')");
    const QString caminho = copiarFixture("RET0001.RET", db.folder(), "RET0001.RET");

    QList<QPair<int, int>> progresso;
    const ResultadoRetorno r = ImportadorRetorno::importar(
        LinhasArquivo::carregar(caminho), contabil, db.trans(),
        [&](int i, int n) { progresso.append({i, n}); });

    QVERIFY(!r.duplicado);
    QCOMPARE(ImportadorRetorno::mensagemSucesso(r),
             QString("Dados importados com sucesso.\r\rArquivo: RET0001.RET\rRemessa nº 1\r"
                     "Registros: 3\rTotal: R$ 1.147,09"));
    // With n = 3 details the callback gets i = 0, 1, 2, 3: one call before the first line and one
    // after each line.
    QCOMPARE(progresso, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    QVERIFY(!db.trans().isActive());   // one full commit
    // The new name carries _R plus the remittance sequence, here 1. The old name must be gone, so
    // the file was moved, not copied.
    QVERIFY(QFile::exists(db.folder() + "/RET0001_R1.RET"));
    QVERIFY(!QFile::exists(caminho));

    Query rem(db.trans());
    rem.setSql("select * from simples_remessa");
    rem.open();
    QCOMPARE(rem.asInteger("sr_sequencia"), 1);
    QCOMPARE(rem.asInteger("sr_nroremessa"), 123);
    QCOMPARE(rem.asDate("sr_dtgeracao"), QDate(2024, 3, 15));
    QCOMPARE(rem.asString("sr_bancoarrec"), QString("104"));
    QCOMPARE(rem.asInteger("sr_qtregistros"), 3);
    QCOMPARE(rem.asCurrency("sr_vrtotal"), Currency::fromCents(114709));
    // The remittance totals are the sums of the three detail lines. For example, principal is
    // 12345 + 100000 + 1 cents, and multa is 10 + 2000.
    QCOMPARE(rem.asCurrency("sr_vrprincipal"), Currency::fromCents(12345 + 100000 + 1));
    QCOMPARE(rem.asCurrency("sr_vrmulta"), Currency::fromCents(10 + 2000));
    QCOMPARE(rem.asCurrency("sr_vrjuros"), Currency::fromCents(20 + 333));
    QCOMPARE(rem.asDate("sr_dtcontabil"), contabil);

    // The unknown CNPJ of lines 3 and 4 becomes one company, without name.
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), 2);
    // The new company takes the highest existing key plus one: 5 + 1 = 6.
    QCOMPARE(db.scalar("select sc_codsimples from simples_cadastro where sc_cnpj = '99888777000166'"), 6);
    QCOMPARE(db.scalar("select count(*) from simples_cadastro where sc_codsimples = 6 and sc_razaosocial is null"
                       " and sc_codempresa is null and sc_endereco is null and sc_cnae is null"), 1);

    Query mov(db.trans());
    mov.setSql("select * from simples_movimento order by sm_sequencia");
    const RowSet m = mov.fetchAll();
    QCOMPARE(m.rowCount(), 3);
    const auto v = [&](int linha, const char *campo) { return m.value(linha, QLatin1String(campo)); };
    QCOMPARE(v(0, "sm_sequencia").asInteger(), 1);
    QCOMPARE(v(0, "sm_codsimples").asInteger(), 5);
    QCOMPARE(v(0, "sm_seqremessa").asInteger(), 1);
    QCOMPARE(v(0, "sm_dtarrec").asDate(), QDate(2024, 3, 10));
    QCOMPARE(v(0, "sm_dtvencto").asDate(), QDate(2024, 3, 20));
    QCOMPARE(v(0, "sm_mes").asInteger(), 2);
    QCOMPARE(v(0, "sm_ano").asInteger(), 2024);
    // This compares the raw stored value as well as the cent value: 12345 cents gives raw 1234500.
    QCOMPARE(v(0, "sm_vrprincipal").asCurrency().raw(), 1234500);
    QCOMPARE(v(0, "sm_vrmulta").asCurrency(), Currency::fromCents(10));
    QCOMPARE(v(0, "sm_vrjuros").asCurrency(), Currency::fromCents(20));
    QCOMPARE(v(0, "sm_vraut").asCurrency(), Currency::fromCents(12375));
    // The authentication number keeps its accented characters. It is 23 characters long, the same
    // length as the padded one checked below.
    QCOMPARE(v(0, "sm_nroaut").asString(), QString("AÇÃO0000000000000000001"));
    QCOMPARE(v(0, "sm_banco").asString(), QString("104"));
    QCOMPARE(v(0, "sm_agencia").asString(), QString("0042"));
    QCOMPARE(v(0, "sm_nroguia").asString(), QString("00000000000000001"));
    QVERIFY(v(0, "sm_vrrec_pserv").isNull());
    QVERIFY(v(0, "sm_aliq_iss").isNull());
    // "AUT2" followed by 19 spaces is also 23 characters; the padding is stored, not trimmed.
    QCOMPARE(v(1, "sm_nroaut").asString(), QString("AUT2") + QString(19, ' '));   // untrimmed
    QCOMPARE(v(1, "sm_codsimples").asInteger(), 6);
    QCOMPARE(v(2, "sm_codsimples").asInteger(), 6);
    QCOMPARE(v(2, "sm_sequencia").asInteger(), 3);
    // Month and year come from each line; the third line pays 12/2023 although the file is from
    // 2024.
    QCOMPARE(v(2, "sm_mes").asInteger(), 12);
    QCOMPARE(v(2, "sm_ano").asInteger(), 2023);
}

// negocios is how many empresas rows share the detail's CNPJ. Only exactly one match links
// sc_codempresa, here 700 + 1 = 701. Zero or two matches leave it null, which reads as 0 through
// coalesce.
void tst_ImportadorRetorno::vinculaEmpresaDoTributos_data()
{
    QTest::addColumn<int>("negocios");
    QTest::addColumn<int>("codempresa");   // 0: null
    QTest::newRow("nenhum") << 0 << 0;
    QTest::newRow("um") << 1 << 701;
    QTest::newRow("dois") << 2 << 0;
}

void tst_ImportadorRetorno::vinculaEmpresaDoTributos()
{
    QFETCH(int, negocios);
    QFETCH(int, codempresa);
    TestDb db;
    db.exec("insert into contribuintes (co_codigo, co_nome) values (1, 'CONTRIBUINTE')");
    for (int i = 1; i <= negocios; ++i)
        db.exec(QString("insert into empresas (mo_codigo, mo_codcontr, mo_cnpj) values (%1, 1, '11222333000181')").arg(700 + i));
    // Uses a single default detail, whose CNPJ matches the rows inserted above, with trailer total
    // 100.
    importar(db, arquivo({detalhe()}, 100));
    // The company is still created without a name, even when it is linked.
    QCOMPARE(db.scalar("select count(*) from simples_cadastro where sc_razaosocial is null"), 1);
    QCOMPARE(db.scalar("select coalesce(sc_codempresa, 0) from simples_cadastro"), codempresa);
}

// A file with a header and trailer but no details still records a remittance, with zero count and
// zero totals, and no movement.
void tst_ImportadorRetorno::trailerSemDetalhes()
{
    TestDb db;
    const ResultadoRetorno r = importar(db, arquivo({}, 0));
    QVERIFY(!r.duplicado);
    QVERIFY(ImportadorRetorno::mensagemSucesso(r).contains("\rRegistros: 0\rTotal: R$ 0,00"));
    QCOMPARE(db.scalar("select count(*) from simples_remessa where sr_qtregistros = 0 and sr_vrprincipal = 0"
                       " and sr_vrmulta = 0 and sr_vrjuros = 0"), 1);
    QCOMPARE(db.scalar("select count(*) from simples_movimento"), 0);
}

// A duplicate is recognised by its contents, not by its name. Both the renamed file and a copy
// under another name are refused, even with a different accounting date.
void tst_ImportadorRetorno::mesmoArquivoDuasVezes()
{
    TestDb db;
    const QString caminho = copiarFixture("RET0001.RET", db.folder(), "RET0001.RET");
    QVERIFY(!ImportadorRetorno::importar(LinhasArquivo::carregar(caminho), contabil, db.trans()).duplicado);
    const QStringList antes = estado(db);

    // The renamed file, and another copy with the same contents under another name.
    const QString renomeado = db.folder() + "/RET0001_R1.RET";
    const QString copia = copiarFixture("RET0001.RET", db.folder(), "COPIA.RET");
    for (const QString &c : {renomeado, copia}) {
        const ResultadoRetorno r = ImportadorRetorno::importar(LinhasArquivo::carregar(c), QDate(2024, 4, 1), db.trans());
        QVERIFY(r.duplicado);
        QVERIFY(QFile::exists(c));   // a refused file keeps its name
        // Committing after each refusal and then comparing snapshots shows that the refused run
        // left nothing pending in the transaction.
        db.trans().commit();
        QCOMPARE(estado(db), antes);
    }
}

// Each row differs from the first import (one default detail, trailer total 100) in exactly one
// thing: line count, trailer total, principal, multa or juros.
void tst_ImportadorRetorno::outrosValoresSaoOutraRemessa_data()
{
    QTest::addColumn<QByteArray>("segundo");
    Detalhe zero;
    // A zero-valued second detail raises the line count while keeping total 100, so only the count
    // differs.
    zero.principal = centavos(0);
    zero.vrAut = centavos(0);
    Detalhe d;
    QTest::newRow("quantidade") << arquivo({detalhe(), detalhe(zero)}, 100);
    QTest::newRow("total") << arquivo({detalhe()}, 101);
    d.principal = centavos(101);
    QTest::newRow("principal") << arquivo({detalhe(d)}, 100);
    d = {};
    d.multa = centavos(1);
    QTest::newRow("multa") << arquivo({detalhe(d)}, 100);
    d = {};
    d.juros = centavos(1);
    QTest::newRow("juros") << arquivo({detalhe(d)}, 100);
}

void tst_ImportadorRetorno::outrosValoresSaoOutraRemessa()
{
    QFETCH(QByteArray, segundo);
    TestDb db;
    QVERIFY(!importar(db, arquivo({detalhe()}, 100)).duplicado);
    const ResultadoRetorno r = importar(db, segundo);
    QVERIFY(!r.duplicado);
    QCOMPARE(r.remessa, 2);
    // Both remittances carry the same header number, 1, so that number alone does not mark a file
    // as already imported.
    QCOMPARE(db.scalar("select count(*) from simples_remessa where sr_nroremessa = 1"), 2);
}

// Every key is the column's maximum plus one. Empty tables start at 1. With rows, remittance 7
// gives 8, movement 40 gives 41 to 43, and company 12 gives 13, although company 3 also exists.
void tst_ImportadorRetorno::chavesMaximoMaisUm_data()
{
    QTest::addColumn<bool>("tabelasVazias");
    QTest::addColumn<int>("remessa");
    QTest::addColumn<int>("movimento");
    QTest::addColumn<int>("empresa");
    QTest::newRow("vazias") << true << 1 << 1 << 1;
    QTest::newRow("com linhas") << false << 8 << 41 << 13;
}

void tst_ImportadorRetorno::chavesMaximoMaisUm()
{
    QFETCH(bool, tabelasVazias);
    QFETCH(int, remessa);
    QFETCH(int, movimento);
    QFETCH(int, empresa);
    TestDb db;
    if (!tabelasVazias) {
        db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (12, '00000000000012')");
        db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (3, '00000000000003')");
        db.exec("insert into simples_remessa (sr_sequencia) values (7)");
        db.exec("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa) values (40, 12, 7)");
    }
    Detalhe outra;
    outra.cnpj = "55444333000122";
    // The third detail repeats the first CNPJ, so only two companies are created for three lines.
    const ResultadoRetorno r = importar(db, arquivo({detalhe(), detalhe(outra), detalhe()}, 300));
    QCOMPARE(r.remessa, remessa);
    QCOMPARE(db.scalar("select min(sm_sequencia) from simples_movimento where sm_seqremessa = " + QString::number(remessa)), movimento);
    QCOMPARE(db.scalar("select max(sm_sequencia) from simples_movimento"), movimento + 2);
    // Each new company asks for the key again and so sees the one created before it.
    QCOMPARE(db.scalar("select sc_codsimples from simples_cadastro where sc_cnpj = '11222333000181'"), empresa);
    QCOMPARE(db.scalar("select sc_codsimples from simples_cadastro where sc_cnpj = '55444333000122'"), empresa + 1);
}

// Companies registered in the reverse of the file's order, months out of order: each key
// still holds its own line, and a bad line stops the import after the lines before it.
void tst_ImportadorRetorno::cadaLinhaGuardaSuaChave_data()
{
    QTest::addColumn<bool>("linhaRuim");
    QTest::newRow("todas validas") << false;
    QTest::newRow("linha 6 invalida") << true;
}

void tst_ImportadorRetorno::cadaLinhaGuardaSuaChave()
{
    QFETCH(bool, linhaRuim);
    TestDb db;
    // Companies 30 and 20 are inserted in the reverse of the order their CNPJs first appear in the
    // file.
    for (const auto &[cod, cnpj] : {std::pair{30, "11222333000181"}, std::pair{20, "22333444000190"}})
        db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (%1, '%2')").arg(cod).arg(cnpj));
    QList<QByteArray> linhas;
    const QList<std::pair<QByteArray, QByteArray>> cnpjEMes{{"99888777000166", "05"}, {"22333444000190", "07"},
                                                            {"11222333000181", "03"}, {"22333444000190", "01"},
                                                            {"99888777000166", "02"}, {"11222333000181", "04"}};
    for (const auto &[cnpj, mes] : cnpjEMes) {
        Detalhe d;
        d.cnpj = cnpj;
        d.mes = mes;
        d.nroGuia = "GUIA" + QByteArray::number(linhas.size() + 2);
        if (linhaRuim && linhas.size() == 4)
            d.vencto = "20240230";
        linhas << detalhe(d);
    }
    QList<int> progresso;
    const auto importacao = [&] {
        return ImportadorRetorno::importar(LinhasArquivo(arquivo(linhas, 600)), contabil, db.trans(),
                                           [&](int i, int) { progresso << i; });
    };
    if (linhaRuim) {
        QVERIFY_THROWS_EXCEPTION(ConversionError, importacao());
        // Progress reports the initial 0 and then 1 to 4 for the four good lines; conversion of
        // the fifth throws. Because no movement row is left, the earlier lines were undone too.
        QCOMPARE(progresso, (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(db.scalar("select count(*) from simples_movimento"), 0);
        return;
    }
    importacao();
    QCOMPARE(progresso, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    Query q(db.trans());
    q.setSql("select sm_sequencia, sm_codsimples, sm_mes, sm_nroguia from simples_movimento order by sm_sequencia");
    const RowSet m = q.fetchAll();
    QCOMPARE(m.rowCount(), 6);
    // The unknown CNPJ takes 30 + 1 = 31, the maximum plus one, even though it appears first in
    // the file.
    const int nova = int(db.scalar("select sc_codsimples from simples_cadastro where sc_cnpj = '99888777000166'"));
    QCOMPARE(nova, 31);
    // Keys in file order: 99888…→31, 22333…→20, 11222…→30, 22333…→20, 99888…→31, 11222…→30.
    const QList<int> codigos{31, 20, 30, 20, 31, 30};
    for (int i = 0; i < m.rowCount(); ++i) {
        QCOMPARE(m.value(i, "sm_sequencia").asInteger(), i + 1);
        QCOMPARE(m.value(i, "sm_codsimples").asInteger(), codigos[i]);
        QCOMPARE(m.value(i, "sm_mes").asInteger(), cnpjEMes[i].second.toInt());
        QCOMPARE(m.value(i, "sm_nroguia").asString().trimmed(), QStringLiteral("GUIA%1").arg(i + 2));
    }
}

// Most rows fail after a detail with a new CNPJ, so a company insert is already pending when the
// failure comes. The case then checks that it is gone too.
void tst_ImportadorRetorno::falhaNaoDeixaNada_data()
{
    QTest::addColumn<QByteArray>("bytes");
    Detalhe nova;
    nova.cnpj = "55444333000122";
    Detalhe d;

    // The trailer claims 9 records while the file holds one detail.
    QTest::newRow("contagem maior que o arquivo")
        << QByteArray(cabecalho() + "\r\n" + detalhe(nova) + "\r\n" + trailer("000009", 100));
    d.juros = "0000000000000000A";
    QTest::newRow("valor invalido na linha 3") << arquivo({detalhe(nova), detalhe(d), detalhe()}, 300);
    d = {};
    d.vencto = "20240230";
    QTest::newRow("data invalida na linha 3") << arquivo({detalhe(nova), detalhe(d), detalhe()}, 300);
    d = {};
    // mes 99 is refused by the database itself, through the check constraint falhaNaoDeixaNada
    // adds.
    d.mes = "99";   // refused by the check the test adds
    QTest::newRow("banco recusa a linha 3") << arquivo({detalhe(nova), detalhe(d), detalhe()}, 300);
    QFile branco(QFINDTESTDATA("../fixtures/retorno/BRANCO_APOS_TRAILER.RET"));
    QVERIFY(branco.open(QIODevice::ReadOnly));
    QTest::newRow("linha em branco apos o trailer") << branco.readAll();
    // A trailer-like last line with a non-digit in the total field.
    QTest::newRow("total invalido") << QByteArray(cabecalho() + "\r\nZ        000002000012X45");
    // A header whose remittance number holds a non-digit.
    QTest::newRow("remessa invalida") << arquivo({detalhe(nova)}, 100, cabecalho("20240315", "00001X"));
}

void tst_ImportadorRetorno::falhaNaoDeixaNada()
{
    QFETCH(QByteArray, bytes);
    TestDb db;
    db.exec("alter table simples_movimento add constraint ck_teste_mes check (sm_mes <> 99)");
    // A successful import first, so the snapshot has rows in all three tables to protect.
    importar(db, arquivo({detalhe()}, 100));   // what was there before
    const QStringList antes = estado(db);

    // Any std::exception counts, because the failures come from the parser, the conversions and
    // the database alike.
    QVERIFY_THROWS_EXCEPTION(std::exception, importar(db, bytes));
    QCOMPARE(estado(db), antes);
    // Nothing of the failed run is left to a later commit.
    db.trans().commit();
    QCOMPARE(estado(db), antes);
}

// A detail built with tamanho 470 stores only the first nine characters of the 17-character guide
// number.
void tst_ImportadorRetorno::linhaCurtaGravaGuiaCurta()
{
    TestDb db;
    Detalhe d;
    d.nroGuia = "12345678901234567";
    d.tamanho = 470;
    importar(db, arquivo({detalhe(d)}, 100));
    Query q(db.trans());
    q.setSql("select sm_nroguia from simples_movimento");
    q.open();
    QCOMPARE(q.asString("sm_nroguia"), QString("123456789"));
}

// The _R<n> suffix goes before the last dot of the file name. A dot in a folder name is ignored,
// and a name without an extension gets the suffix at the end.
void tst_ImportadorRetorno::nomeRenomeado_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("novo");
    QTest::newRow("com extensao") << "/dados/ARQ0001.RET" << "/dados/ARQ0001_R15.RET";
    QTest::newRow("sem extensao") << "/dados/ARQUIVO" << "/dados/ARQUIVO_R15";
    QTest::newRow("ponto na pasta") << "/dados.v2/ARQUIVO" << "/dados.v2/ARQUIVO_R15";
    // With two dots, only the last one starts the extension.
    QTest::newRow("dois pontos") << "ARQ.2024.RET" << "ARQ.2024_R15.RET";
}

void tst_ImportadorRetorno::nomeRenomeado()
{
    QFETCH(QString, caminho);
    QFETCH(QString, novo);
    QCOMPARE(ImportadorRetorno::caminhoImportado(caminho, 15), novo);
}

// The same rule on a real import: r.arquivo holds the bare file name, and renomeadoPara holds the
// full new path.
void tst_ImportadorRetorno::renomeiaSemExtensao()
{
    TestDb db;
    const QString caminho = gravarArquivo(db.folder() + "/ARQUIVO", arquivo({detalhe()}, 100));
    const ResultadoRetorno r = ImportadorRetorno::importar(LinhasArquivo::carregar(caminho), contabil, db.trans());
    QCOMPARE(r.arquivo, QString("ARQUIVO"));
    QCOMPARE(r.renomeadoPara, db.folder() + "/ARQUIVO_R1");
    QVERIFY(QFile::exists(r.renomeadoPara));
}

// The lock sits in a std::optional so the waiting callback can release it. The importer's wait
// then succeeds after exactly one notice.
void tst_ImportadorRetorno::esperaOutraImportacao()
{
    TestDb db;
    // Another connection is importing: it holds the lock until it lets go.
    TDM outro;
    outro.BD.setDatabaseName(db.path());
    outro.BD.open();
    // Builds the lock in place on the other connection's transaction, so it is held before the
    // import starts.
    std::optional<TravaImportacao> outraImportacao(std::in_place, outro.Trans);

    int avisos = 0;
    const ResultadoRetorno r = ImportadorRetorno::importar(
        LinhasArquivo(arquivo({detalhe()}, 100)), contabil, db.trans(), {}, [&] {
            ++avisos;
            outraImportacao.reset();
        });
    QCOMPARE(avisos, 1);
    QVERIFY(!r.duplicado);
    QCOMPARE(db.scalar("select count(*) from simples_movimento"), 1);
}

// The 2 matches the "mais de 2 segundos" in the expected message. The callback must fire at least
// once before ErroTrava is thrown.
void tst_ImportadorRetorno::desisteDepoisDaEsperaMaxima()
{
    TestDb db;
    TDM outro;
    outro.BD.setDatabaseName(db.path());
    outro.BD.open();
    const TravaImportacao outraImportacao(outro.Trans);
    int avisos = 0;
    try {
        TravaImportacao trava(db.trans(), [&] { ++avisos; }, 2);
        // Reached only if the second lock was granted while the first was still held.
        QFAIL("two imports at once");
    } catch (const ErroTrava &e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Outra importação está em andamento neste banco de dados há mais de 2 segundos.\r"
                                "Nada foi importado; tente de novo quando ela terminar."));
    }
    QVERIFY(avisos >= 1);
}

TESTE_GUILESS_MAIN(tst_ImportadorRetorno)
#include "tst_ImportadorRetorno.moc"
