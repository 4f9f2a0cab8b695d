/*
 * Drives the PGDAS import end to end against a new test database in each test, with the clock
 * fixed so the import date is known. Records from the shared test helpers are wrapped into a file
 * and imported for municipality 1234, and tables are read back as text rows with null shown as
 * "~", so each expectation is a list of such rows. The cases cover which records become rows, how
 * columns are cut and converted, duplicate files, key numbering, the register's name and link,
 * rollback of everything on any failing line, and waiting for another import's lock before the
 * duplicate check.
 */
#include "RegistroTestes.h"
#include "PgdasTeste.h"
#include "TestDb.h"
#include "common/Clock.h"
#include "data/core/TravaImportacao.h"
#include "pgdas/core/ImportadorPgdas.h"

#include <QTest>
#include <optional>

using namespace PgdasTeste;

namespace {

// Only revenue lines of this municipality give rows of their own; a declaration without any gets a
// summary row instead.
const QString municipio = QStringLiteral("1234");
const QByteArray conhecida = "11222333000181";
const QByteArray outraConhecida = "22333444000155";
const QByteArray desconhecida = "99888777000166";

// Only CNPJs listed here are imported; the lines of any other company are skipped.
void empresasConhecidas(TestDb &db)
{
    db.exec("insert into simples_empresas (se_codigo, se_cnpj, se_razao) values (1, '11222333000181', 'A')");
    db.exec("insert into simples_empresas (se_codigo, se_cnpj, se_razao) values (2, '22333444000155', 'B')");
}

ResultadoPgdas importar(TestDb &db, const QByteArray &bytes)
{
    // Runs in the database's own transaction, which the import is expected to commit on success.
    return ImportadorPgdas::importar(LinhasArquivo(bytes), municipio, db.trans());
}

// Rows of one select as text, columns joined by "|", null as "~".
QStringList linhas(TestDb &db, const QString &sql)
{
    Query q(db.trans());
    q.setSql(sql);
    const RowSet rows = q.fetchAll();
    QStringList r;
    for (int i = 0; i < rows.rowCount(); ++i) {
        QStringList campos;
        for (int c = 0; c < rows.columns().size(); ++c) {
            const Value &v = rows.value(i, c);
            // Null becomes "~", the marker the expected rows below use.
            campos << (v.isNull() ? QStringLiteral("~") : v.asString());
        }
        r << campos.join(u'|');
    }
    return r;
}

// What each stored row says of its declaration and revenue line.
QStringList declaracoes(TestDb &db)
{
    return linhas(db, "select pgdas_codigo, pgdas_cnpj, pgdas_mesapuracao, pgdas_anoapuracao, pgdas_anomesapuracao,"
                      " pgdas_nropgto, pgdas_vrprincipal, pgdas_dtvencto, pgdas_codrecprinc, pgdas_vrrecprinc,"
                      " pgdas_codrecmulta, pgdas_vrrecmulta, pgdas_codrecjuros, pgdas_vrrecjuros, pgdas_codmunicipio"
                      " from simples_pgdas order by pgdas_codigo");
}

// Everything the import may write.
QStringList estado(TestDb &db)
{
    // Both tables the import may touch, compared whole before and after to show that nothing
    // changed.
    return linhas(db, "select * from simples_pgdas order by pgdas_codigo")
        + linhas(db, "select * from simples_cadastro order by sc_codsimples");
}

}

class tst_ImportadorPgdas : public QObject
{
    Q_OBJECT

private slots:
    // The import date is expected to be this day, 05/03/2024, in colunasDoArquivo.
    void init() { Clock::fix(QDateTime(QDate(2024, 3, 5), QTime(10, 0))); }
    // Cleared after each test so that no test depends on another's clock.
    void cleanup() { Clock::fix({}); }
    void linhasGravadas_data();
    void linhasGravadas();
    void colunasDoArquivo();
    void mesmoArquivoDuasVezes();
    void chaveContinuaDoMaximo();
    void cadastro_data();
    void cadastro();
    void arquivoDeMuitasEmpresas();
    void falhaNaoDeixaNada_data();
    void falhaNaoDeixaNada();
    void esperaOutraImportacao_data();
    void esperaOutraImportacao();
};

void tst_ImportadorPgdas::linhasGravadas_data()
{
    QTest::addColumn<QList<QByteArray>>("registros");
    QTest::addColumn<QStringList>("esperadas");

    // What das() puts in the DAS columns: number, value and due date, the date turned from
    // yyyymmdd into dd/mm/yyyy.
    const QString das1 = "07202400000001|150,25|20/02/2024";
    // What receitaDe() puts in the revenue columns: principal, fine and interest codes with their
    // values, then the municipality.
    const QString receita1 = "1010|100,50|1011|1,25|1012|0,75|1234";
    // The summary's columns after its principal code: zero values, null fine and interest codes
    // and no municipality; the code in front is 1010 or null depending on the case.
    const QString resumo = "0,00|~|0,00|~|0,00|~";

    QTest::newRow("so cabecalho e trailer") << QList<QByteArray>{} << QStringList{};
    // Each revenue line of the municipality gives its own row, keyed 1 and 2, both carrying the
    // same DAS.
    QTest::newRow("duas receitas do municipio")
        << QList<QByteArray>{declaracao(conhecida), das(), receitaDe("1234"), receitaDe("1234")}
        << QStringList{"1|11222333000181|1|2024|202401|" + das1 + "|" + receita1,
                       "2|11222333000181|1|2024|202401|" + das1 + "|" + receita1};
    // A revenue line of another municipality gives no row; the declaration still gets one summary
    // row at the end of the file, keeping principal code 1010.
    QTest::newRow("outro municipio: resumo no trailer")
        << QList<QByteArray>{declaracao(conhecida), das(), receitaDe("4321")}
        << QStringList{"1|11222333000181|1|2024|202401|" + das1 + "|1010|" + resumo};
    Receita outroCodigo;
    outroCodigo.cod = "1001";
    // When the last revenue line has another principal code, the summary's code is left null.
    QTest::newRow("ultima receita de outro codigo: resumo sem codigo")
        << QList<QByteArray>{declaracao(conhecida), das(), receitaDe("4321"), receita(outroCodigo)}
        << QStringList{"1|11222333000181|1|2024|202401|" + das1 + "|~|" + resumo};
    // A declaration with no revenue lines gets its summary when the next declaration starts; the
    // second company's row carries its own DAS N2.
    QTest::newRow("sem receitas: resumo na declaracao seguinte")
        << QList<QByteArray>{declaracao(conhecida, "A", "202312"), das(), declaracao(outraConhecida), das("N2", "10,00"), receitaDe("1234")}
        << QStringList{"1|11222333000181|12|2023|202312|" + das1 + "|~|" + resumo,
                       "2|22333444000155|1|2024|202401|N2|10,00|20/02/2024|" + receita1};
    // An unknown company's lines are not even converted: its DAS value "lixo" raises no error.
    QTest::newRow("empresa desconhecida")
        << QList<QByteArray>{declaracao(desconhecida), das("X", "lixo"), receitaDe("1234")}
        << QStringList{};
    // A revenue line before any DAS leaves the DAS columns null; the second declaration, with
    // nothing but its opening line, still gets a summary row.
    QTest::newRow("primeira declaracao sem 01000")
        << QList<QByteArray>{declaracao(conhecida), receitaDe("1234"), declaracao(outraConhecida)}
        << QStringList{"1|11222333000181|1|2024|202401|~|~|~|" + receita1,
                       "2|22333444000155|1|2024|202401|~|~|~|~|" + resumo};
    // The DAS of one declaration does not carry into the next, which has none of its own.
    QTest::newRow("sem 01000 depois de uma com DAS")
        << QList<QByteArray>{declaracao(outraConhecida), das("N2", "10,00"), receitaDe("9999"),
                             declaracao(conhecida), receitaDe("4321")}
        << QStringList{"1|22333444000155|1|2024|202401|N2|10,00|20/02/2024|1010|" + resumo,
                       "2|11222333000181|1|2024|202401|~|~|~|1010|" + resumo};
    QTest::newRow("sem 01000 nem 04000 depois de outra")
        << QList<QByteArray>{declaracao(outraConhecida), das("N2", "10,00"), receitaDe("9999"), declaracao(conhecida)}
        << QStringList{"1|22333444000155|1|2024|202401|N2|10,00|20/02/2024|1010|" + resumo,
                       "2|11222333000181|1|2024|202401|~|~|~|~|" + resumo};
    // Empty values are stored as 0,00 and empty codes as null.
    Receita vazia;
    vazia.vr = vazia.vrMulta = vazia.vrJuros = vazia.codMulta = vazia.codJuros = "";
    QTest::newRow("receita com campos vazios")
        << QList<QByteArray>{declaracao(conhecida), das(), receita(vazia)}
        << QStringList{"1|11222333000181|1|2024|202401|" + das1 + "|1010|0,00|~|0,00|~|0,00|1234"};
}

void tst_ImportadorPgdas::linhasGravadas()
{
    QFETCH(QList<QByteArray>, registros);
    QFETCH(QStringList, esperadas);
    TestDb db;
    empresasConhecidas(db);
    const ResultadoPgdas r = importar(db, arquivo(registros));
    QVERIFY(!r.duplicado);
    // The transaction is no longer active, so the import has committed it.
    QVERIFY(!db.trans().isActive());   // committed, once
    QCOMPARE(declaracoes(db), esperadas);
    // The count in the message equals the rows written, here the size of the expected list.
    QCOMPARE(ImportadorPgdas::mensagemSucesso(r.gravados),
             QString("Importação efetuada com êxito!\r\r%1 registro(s) gravado(s)").arg(esperadas.size()));
}

void tst_ImportadorPgdas::colunasDoArquivo()
{
    TestDb db;
    empresasConhecidas(db);
    // The byte 0xC7 is expected back as Ç, so the line is read as Latin-1; of the name's 60
    // characters the row keeps 56.
    const QByteArray nome = QByteArray("EMPRESA ") + QByteArray("\xc7") + QByteArray(51, 'X');   // 60 characters
    importar(db, arquivo({declaracao(conhecida, nome), das("123456789012345678901"), receitaDe("1234")},
                         cabecalho("20240201", "20240229")));
    // The 21-digit DAS number keeps its first 17 digits, the header dates become dd/mm/yyyy,
    // pgdas_linhas counts all 5 lines with header and trailer, and the import date is the fixed
    // clock's day.
    QCOMPARE(linhas(db, "select pgdas_razaosocial, pgdas_nropgto, pgdas_dtiniarq, pgdas_dtfinalarq, pgdas_linhas,"
                        " pgdas_dtimportacao from simples_pgdas"),
             QStringList{"EMPRESA Ç" + QString(47, 'X') + "|12345678901234567|01/02/2024|29/02/2024|5|05/03/2024"});
}

void tst_ImportadorPgdas::mesmoArquivoDuasVezes()
{
    TestDb db;
    empresasConhecidas(db);
    const QList<QByteArray> registros{declaracao(conhecida), das(), receitaDe("1234")};
    QCOMPARE(importar(db, arquivo(registros)).gravados, 1);
    const QStringList antes = estado(db);
    // Same bytes again: flagged as a duplicate, and nothing is written.
    const ResultadoPgdas r = importar(db, arquivo(registros));
    QVERIFY(r.duplicado);
    QCOMPARE(estado(db), antes);
    // Same dates, one line more: another file.
    QCOMPARE(importar(db, arquivo(registros + QList<QByteArray>{"99999|"})).gravados, 1);
    // Two rows now: the added record type is not read, so the same declaration is stored a second
    // time.
    QCOMPARE(db.scalar("select count(*) from simples_pgdas"), 2);
}

void tst_ImportadorPgdas::chaveContinuaDoMaximo()
{
    TestDb db;
    empresasConhecidas(db);
    // A lone row keyed 41: new keys continue from the highest key, giving 42 and 43, and not from
    // the row count, which would give 2 and 3.
    db.exec("insert into simples_pgdas (pgdas_codigo) values (41)");
    importar(db, arquivo({declaracao(conhecida), das(), receitaDe("1234"), receitaDe("1234")}));
    QCOMPARE(linhas(db, "select pgdas_codigo from simples_pgdas order by 1"), (QStringList{"41", "42", "43"}));
}

void tst_ImportadorPgdas::cadastro_data()
{
    QTest::addColumn<QString>("nomeCadastro");   // "~": null
    QTest::addColumn<QString>("nomeDepois");
    QTest::addColumn<QStringList>("vinculos");
    const QString longo = "NOME DECLARADO " + QString(45, 'Y');   // 60 characters
    // A register without a name takes the declared name cut to 50 characters, and only the
    // company's first row is linked to register 7.
    QTest::newRow("sem nome: preenche e vincula a primeira linha")
        << "~" << longo.left(50) << QStringList{"7", "~"};
    // A register that already has a name is left as is and no row is linked to it.
    QTest::newRow("com nome: mantem e nao vincula") << "JA TEM" << "JA TEM" << QStringList{"~", "~"};
}

void tst_ImportadorPgdas::cadastro()
{
    QFETCH(QString, nomeCadastro);
    QFETCH(QString, nomeDepois);
    QFETCH(QStringList, vinculos);
    TestDb db;
    empresasConhecidas(db);
    // "~" inserts a SQL null instead of the text.
    db.exec(QString("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) values (7, '11222333000181', %1)")
                .arg(nomeCadastro == "~" ? "null" : "'" + nomeCadastro + "'"));
    importar(db, arquivo({declaracao(conhecida, "NOME DECLARADO " + QByteArray(45, 'Y')), das(), receitaDe("1234"),
                          receitaDe("1234")}));
    QCOMPARE(linhas(db, "select sc_razaosocial from simples_cadastro"), QStringList{nomeDepois});
    QCOMPARE(linhas(db, "select pgdas_codsimples from simples_pgdas order by pgdas_codigo"), vinculos);
}

// A file of many companies reads the two tables whole: the same answers.
void tst_ImportadorPgdas::arquivoDeMuitasEmpresas()
{
    TestDb db;
    empresasConhecidas(db);
    // Register 7 has no name, so it gets filled and linked; register 8 already has a name.
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (7, '11222333000181')");
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) values (8, '22333444000155', 'B')");
    QList<QByteArray> registros;
    for (int i = 0; i < 300; ++i)
        registros << declaracao(QByteArray::number(50000000000000 + i)) << das() << receitaDe("1234");
    registros << declaracao(conhecida) << das() << receitaDe("1234") << receitaDe("1234")
              << declaracao(outraConhecida) << das() << receitaDe("4321");
    // Three rows: the two revenue lines of the first company and a summary for the second, whose
    // only revenue line is of another municipality.
    QCOMPARE(importar(db, arquivo(registros)).gravados, 3);
    QCOMPARE(linhas(db, "select pgdas_cnpj, pgdas_codsimples, pgdas_vrrecprinc from simples_pgdas order by pgdas_codigo"),
             (QStringList{"11222333000181|7|100,50", "11222333000181|~|100,50", "22333444000155|~|0,00"}));
    // The unnamed register takes the declared name "EMPRESA"; B keeps its own.
    QCOMPARE(linhas(db, "select sc_razaosocial from simples_cadastro order by sc_codsimples"),
             (QStringList{"EMPRESA", "B"}));
}

void tst_ImportadorPgdas::falhaNaoDeixaNada_data()
{
    QTest::addColumn<int>("linha");        // the faulty line; the good file has lines 2 to 8
    QTest::addColumn<QByteArray>("erro");  // what stands there instead ("": the database refuses)
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("periodo") << 6 << QByteArray("00000|22333444000155|B|X|X|X|2024AB|")
                             << "'AB' não é um valor inteiro válido.";
    QTest::newRow("valor do DAS") << 7 << QByteArray("01000|N|12,3x|X|X|X|20240220|")
                                  << "'12,3x' não é um valor monetário válido.";
    QTest::newRow("vencimento") << 7 << QByteArray("01000|N|1,00|X|X|X|20240231|")
                                << "'20240231' não é uma data válida.";
    QTest::newRow("valor da receita") << 8 << QByteArray("04000|1010|1;00|X|0|X|0|X|1234|")
                                      << "'1;00' não é um valor monetário válido.";
    QTest::newRow("mes 13") << 6 << QByteArray("00000|22333444000155|B|X|X|X|202413|")
                            << "'202413' não é um período de apuração válido: o mês vai de 01 a 12.";
    QTest::newRow("mes 0") << 6 << QByteArray("00000|22333444000155|B|X|X|X|202400|")
                           << "'202400' não é um período de apuração válido";
    QTest::newRow("cnpj longo") << 6 << QByteArray("00000|223334440001550|B|X|X|X|202401|")
                                << "'223334440001550' não é um CNPJ válido: são até 14 dígitos, sem pontos, barras ou traços.";
    QTest::newRow("cnpj com pontos") << 6 << QByteArray("00000|22.333.444/0001-55|B|X|X|X|202401|")
                                     << "'22.333.444/0001-55' não é um CNPJ válido";
    QTest::newRow("valor com ponto") << 7 << QByteArray("01000|N|1.000|X|X|X|20240220|")
                                     << "'1.000' não é um valor monetário válido.";
    // No line is changed here; a trigger refuses the third insert, and the database's own error
    // text is expected to mention the exception.
    QTest::newRow("banco recusa") << 8 << QByteArray() << "exception";
}

void tst_ImportadorPgdas::falhaNaoDeixaNada()
{
    QFETCH(int, linha);
    QFETCH(QByteArray, erro);
    QFETCH(QString, mensagem);
    TestDb db;
    empresasConhecidas(db);
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (7, '11222333000181')");
    const QList<QByteArray> bons{declaracao(conhecida), das(), receitaDe("1234"), receitaDe("1234"),
                                 declaracao(outraConhecida), das(), receitaDe("1234")};
    QList<QByteArray> registros = bons;
    if (erro.isEmpty()) {
        db.exec("create exception ex_teste 'recusada pelo banco'");
        db.exec("create trigger tg_teste for simples_pgdas before insert as begin"
                " if (new.pgdas_codigo = 3) then exception ex_teste; end");
    } else {
        registros[linha - 2] = erro;
    }

    const QStringList antes = estado(db);
    try {
        importar(db, arquivo(registros));
        QFAIL("imported");
    } catch (const ErroLinhaPgdas &e) {
        QCOMPARE(e.linha(), linha);
        // The cause only has to contain the expected text; it is printed on failure to show what
        // came instead.
        QVERIFY2(e.causa().contains(mensagem), qPrintable(e.causa()));
        // The full message puts the line number and the cause on two lines split by a CR.
        QCOMPARE(e.message(), QString("Erro na linha %1 do arquivo:\r%2").arg(linha).arg(e.causa()));
    }
    // Not even the first rows or the register's name stay.
    QCOMPARE(estado(db), antes);

    if (erro.isEmpty())
        db.exec("drop trigger tg_teste");
    // The good file still imports in full and the register's name is filled exactly once; in the
    // trigger case it is the very file that failed, so that run left nothing that marks it as a
    // duplicate.
    QCOMPARE(importar(db, arquivo(bons)).gravados, 3);
    QCOMPARE(db.scalar("select count(*) from simples_cadastro where sc_razaosocial = 'EMPRESA'"), 1);
}

void tst_ImportadorPgdas::esperaOutraImportacao_data()
{
    QTest::addColumn<bool>("mesmoArquivo");
    QTest::newRow("outro arquivo") << false;
    QTest::newRow("o mesmo arquivo entrou antes") << true;
}

void tst_ImportadorPgdas::esperaOutraImportacao()
{
    QFETCH(bool, mesmoArquivo);
    TestDb db;
    empresasConhecidas(db);
    // One file object, imported by both connections when the same file has to enter first.
    const LinhasArquivo arq(arquivo({declaracao(conhecida), das(), receitaDe("1234")}));
    // Another connection is importing: it holds the lock until it lets go.
    TDM outro;
    outro.BD.setDatabaseName(db.path());
    outro.BD.open();
    // Kept in an optional so that the callback can release the lock with reset().
    std::optional<TravaImportacao> outraImportacao(std::in_place, outro.Trans);

    int avisos = 0;
    // The callback runs while the import waits for the lock; it drops the other connection's lock
    // and, in one case, first imports the same file through that connection.
    const ResultadoPgdas r = ImportadorPgdas::importar(arq, municipio, db.trans(), {}, [&] {
        ++avisos;
        outraImportacao.reset();
        if (mesmoArquivo)
            QCOMPARE(ImportadorPgdas::importar(arq, municipio, outro.Trans).gravados, 1);
    });
    // Called once: once the lock is released, the import takes it without waiting again.
    QCOMPARE(avisos, 1);
    // The duplicate test ran after the wait.
    QCOMPARE(r.duplicado, mesmoArquivo);
    // One row either way: a file already imported by the other connection is not written a second
    // time.
    QCOMPARE(db.scalar("select count(*) from simples_pgdas"), 1);
}

TESTE_GUILESS_MAIN(tst_ImportadorPgdas)
#include "tst_ImportadorPgdas.moc"
