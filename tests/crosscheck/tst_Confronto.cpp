/*
 * Tests Confronto, which compares the revenue declared in PGDAS rows with the principal paid in
 * simples_movimento, along with the command line, window and report built on it. semear stores a
 * small set of companies whose expected outcome is noted beside each constant, and the exact-value
 * tests read it. semearAoAcaso stores seeded random rows, and consultaAnterior, a query kept in
 * the test, gives the reference that Confronto::consultar must match line for line through
 * comoTexto. Several tests run that comparison before and after VigenciaPgdas judges the rows, in
 * a database lacking the judging table and column, and under a trigger that refuses the update, so
 * both reading paths must give one result.
 */
#include "RegistroTestes.h"
#include "RelatorioTeste.h"
#include "LeitorXlsx.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "widgets/Mensagens.h"
#include "crosscheck/core/Confronto.h"
#include "crosscheck/core/RelatorioConfronto.h"
#include "crosscheck/UConfronto.h"
#include "data/core/VigenciaPgdas.h"
#include "db/Query.h"
#include "pgdas/core/ImportadorPgdas.h"
#include "../pgdas/PgdasTeste.h"
#include "widgets/Visualizacao.h"
#include "widgets/DataGrid.h"
#include "widgets/MaskEdit.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The first digit of each CNPJ becomes the name suffix in pgdas, so A's rows read EMPRESA 1.
const QString A = "11111111000191";   // paid in full
const QString B = "22222222000191";   // paid part
const QString C = "33333333000191";   // paid nothing, not even in the register
const QString D = "44444444000191";   // paid more than declared
const QString E = "55555555000191";   // rectified: only the later file counts
const QString F = "66666666000191";   // one centavo short: not listed

// Running key for simples_pgdas, reset by semear; because consultaAnterior takes the largest key
// as the newest file, rows stored later count as newer.
int g_codigo = 0;

// A PGDAS row; `arquivo` stands for the imported file (its first date).
void pgdas(TestDb &db, const QString &cnpj, int ano, int mes, const char *valor, int arquivo,
           const char *municipio = "1234")
{
    // arquivo fills the single month digit of both file dates, so it must be 1 to 9; rows with the
    // same arquivo share dates and line count and so form one file. The value goes into both the
    // principal and the revenue columns, and a null municipio stores SQL null.
    db.exec(QString("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial,"
                    " pgdas_anoapuracao, pgdas_mesapuracao, pgdas_anomesapuracao, pgdas_vrprincipal,"
                    " pgdas_vrrecprinc, pgdas_codmunicipio, pgdas_dtiniarq, pgdas_dtfinalarq, pgdas_linhas)"
                    " values (%1, '%2', 'EMPRESA %3', %4, %5, %6, %7, %7, %8, '2024-0%9-01', '2024-0%9-28', 10)")
                .arg(++g_codigo).arg(cnpj).arg(cnpj.left(1)).arg(ano).arg(mes).arg(ano * 100 + mes)
                .arg(valor).arg(municipio ? QString("'%1'").arg(municipio) : QString("null"))
                .arg(arquivo));
}

void pagamento(TestDb &db, int empresa, int ano, int mes, const char *valor)
{
    // The sequence is static, so it keeps counting across calls and tests and never restarts at 1.
    static int seq = 0;
    db.exec(QString("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa,"
                    " sm_ano, sm_mes, sm_vrprincipal) values (%1, %2, 1, %3, %4, %5)")
                .arg(++seq).arg(empresa).arg(ano).arg(mes).arg(valor));
}

void semear(TestDb &db)
{
    g_codigo = 0;
    db.exec("insert into controle (ct_codigo, ct_razao, ct_cod_municipio, ct_cidade, ct_uf)"
            " values (1, 'PREFEITURA MUNICIPAL DE TESTE', '1234', 'TESTE', 'SP')");
    // C is left out of the register, and the register order sets each code: A 1, B 2, D 3, E 4, F
    // 5. pagamento's second argument refers to these codes.
    const QStringList registro{A, B, D, E, F};
    for (int i = 0; i < registro.size(); ++i)
        db.exec(QString("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (%1, '%2')")
                    .arg(i + 1).arg(registro[i]));
    db.exec("insert into simples_remessa (sr_sequencia) values (1)");

    // Payments of 60 and 40 settle A's 100 exactly.
    pgdas(db, A, 2024, 3, "100.00", 4);
    pagamento(db, 1, 2024, 3, "60.00");
    pagamento(db, 1, 2024, 3, "40.00");

    // In municipality 1234, B declares 200.00 + 50.50 = 250.50 against 50.25 paid, a difference of
    // 200.25.
    pgdas(db, B, 2024, 3, "200.00", 4);
    pgdas(db, B, 2024, 3, "50.50", 4);           // a second DAS of the same declaration
    pgdas(db, B, 2024, 3, "1000.00", 4, "9999");  // another municipality's revenue
    pgdas(db, B, 2024, 5, "70.00", 6);            // outside the range asked
    pagamento(db, 2, 2024, 3, "50.25");
    pagamento(db, 2, 2024, 2, "500.00");          // another period

    // C has no register code, so no payment can reach it: 80.10 of difference.
    pgdas(db, C, 2024, 1, "80.10", 2);

    // D pays 40 against 10 declared, a negative difference the check drops.
    pgdas(db, D, 2024, 2, "10.00", 3);
    pagamento(db, 3, 2024, 2, "40.00");
    pagamento(db, 3, 2024, 4, "30.00");           // paid without declaring

    // Both E rows share period and municipality, but the second has the larger key and its own
    // file, so only its 120.00 counts: 120.00 - 100.00 = 20.00.
    pgdas(db, E, 2024, 2, "500.00", 3);
    pgdas(db, E, 2024, 2, "120.00", 5);           // the rectifying file, imported later
    pagamento(db, 4, 2024, 2, "100.00");

    // F's difference is exactly one centavo, and only differences above one centavo are listed.
    pgdas(db, F, 2024, 4, "10.01", 5);
    pagamento(db, 5, 2024, 4, "10.00");
}

// The query as it was before each row knew whether its file is the newest of its pair
// (the newest file found from the pair's largest key, its rows joined back, a correlated
// sum per pair): the reference the cross-check must match row for row.
QStringList consultaAnterior(TestDb &db, const Confronto::Filtro &filtro)
{
    // The newest file of each CNPJ and period is found from its largest key before any
    // municipality filter. Every row of that file, matched on start date, end date and line count
    // with nulls treated as equal, is then summed. Only the wanted municipality counts, or any
    // non-null one when none is given.
    Query q(db.trans());
    q.add("with ultima as (");
    q.add("  select pgdas_cnpj as cnpj, pgdas_anomesapuracao as periodo, max(pgdas_codigo) as codigo");
    q.add("  from simples_pgdas where pgdas_anomesapuracao between :p_ini and :p_fim");
    if (!filtro.cnpj.isEmpty())
        q.add("  and pgdas_cnpj = :p_cnpj");
    q.add("  group by pgdas_cnpj, pgdas_anomesapuracao),");
    q.add("declarado as (");
    q.add("  select u.cnpj, max(p.pgdas_razaosocial) as razao, p.pgdas_anoapuracao as ano,");
    q.add("         p.pgdas_mesapuracao as mes, sum(p.pgdas_vrrecprinc) as valor");
    q.add("  from ultima u join simples_pgdas a on a.pgdas_codigo = u.codigo");
    q.add("  join simples_pgdas p on p.pgdas_cnpj = u.cnpj and p.pgdas_anomesapuracao = u.periodo");
    q.add("   and p.pgdas_dtiniarq is not distinct from a.pgdas_dtiniarq");
    q.add("   and p.pgdas_dtfinalarq is not distinct from a.pgdas_dtfinalarq");
    q.add("   and p.pgdas_linhas is not distinct from a.pgdas_linhas");
    q.add(filtro.codMunicipio.isEmpty() ? "  where p.pgdas_codmunicipio is not null"
                                        : "  where p.pgdas_codmunicipio = :p_mun");
    q.add("  group by u.cnpj, p.pgdas_anoapuracao, p.pgdas_mesapuracao)");
    q.add("select d.cnpj, d.razao, d.ano, d.mes, d.valor as declarado,");
    // Payments are summed over every register code holding the CNPJ, so a CNPJ registered twice
    // collects the payments of both codes; with none the subquery yields null.
    q.add("  (select sum(sm.sm_vrprincipal) from simples_movimento sm");
    q.add("   join simples_cadastro sc on sc.sc_codsimples = sm.sm_codsimples");
    q.add("   where sc.sc_cnpj = d.cnpj and sm.sm_ano = d.ano and sm.sm_mes = d.mes) as recolhido");
    q.add("from declarado d");
    q.setInteger("p_ini", filtro.periodoInicial);
    q.setInteger("p_fim", filtro.periodoFinal);
    if (!filtro.cnpj.isEmpty())
        q.setText("p_cnpj", filtro.cnpj);
    if (!filtro.codMunicipio.isEmpty())
        q.setText("p_mun", filtro.codMunicipio);
    QVector<Confronto::Linha> linhas;
    for (q.open(); !q.eof(); q.next()) {
        Confronto::Linha l{q.asString("cnpj"), q.asString("razao"), int(q.asInteger("ano")),
                           int(q.asInteger("mes")), q.asCurrency("declarado"), q.asCurrency("recolhido")};
        // The same cut as the cross-check: only differences above one centavo.
        if (l.diferenca() > Currency::fromCents(1))
            linhas << l;
    }
    // Largest difference first, ties broken by CNPJ and then by period; each row has its own CNPJ
    // and period, so the order is fully fixed and the text comparison exact.
    std::sort(linhas.begin(), linhas.end(), [](const Confronto::Linha &a, const Confronto::Linha &b) {
        if (a.diferenca() != b.diferenca())
            return a.diferenca() > b.diferenca();
        if (a.cnpj != b.cnpj)
            return a.cnpj < b.cnpj;
        return a.ano * 100 + a.mes < b.ano * 100 + b.mes;
    });
    QStringList r;
    for (const Confronto::Linha &l : linhas)
        r << QString("%1 %2 %3 %4 %5").arg(l.cnpj, l.periodo(), l.razaoSocial, l.declarado.format(), l.recolhido.format());
    return r;
}

// Renders rows in consultaAnterior's format and adds one extra line when the result's total
// difference differs from the sum of its rows, so comparing with the reference also checks that
// total.
QStringList comoTexto(const Confronto::Resultado &r)
{
    QStringList t;
    Currency diferenca;
    for (const Confronto::Linha &l : r.linhas) {
        t << QString("%1 %2 %3 %4 %5").arg(l.cnpj, l.periodo(), l.razaoSocial, l.declarado.format(), l.recolhido.format());
        diferenca += l.diferenca();
    }
    if (diferenca != r.totalDiferenca)
        t << "total da diferença: " + r.totalDiferenca.format() + " <> " + diferenca.format();
    return t;
}

// Rows as imports of several programs' versions leave them: each file a run of keys of its
// own, some companies rectifying a period in a later file, other municipalities' lines,
// lines without a municipality, a file without its line count, a file of another's dates
// and count (one file to the rule), one of another's dates only, a CNPJ registered twice,
// companies never registered, payments of other periods and years. No row is judged.
void semearAoAcaso(TestDb &db)
{
    // A fixed seed yields the same rows on every run.
    QRandomGenerator sorte(20240521);
    // cnpjDe(3) is 10000000000000 + 3 × 7919 = 10000000023757, the twice-registered CNPJ of the
    // data rows; cnpjDe(44) = 10000000348436 is never registered.
    auto cnpjDe = [](int i) { return QString::number(10000000000000LL + i * 7919LL); };
    db.exec("insert into simples_remessa (sr_sequencia) values (1)");
    Query cad(db.trans());
    cad.add("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (:p1, :p2)");
    // Codes 1 to 40 get companies 0 to 39, and code 41 reuses company 3's CNPJ.
    for (int i = 0; i < 40; ++i) {
        cad.setInteger("p1", i + 1);
        cad.setText("p2", cnpjDe(i));
        cad.exec();
    }
    cad.setInteger("p1", 41);
    cad.setText("p2", cnpjDe(3));
    cad.exec();

    Query decl(db.trans());
    decl.add("insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial, pgdas_anoapuracao,");
    decl.add(" pgdas_mesapuracao, pgdas_anomesapuracao, pgdas_vrrecprinc, pgdas_codmunicipio, pgdas_dtiniarq,");
    decl.add(" pgdas_dtfinalarq, pgdas_linhas) values (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11)");
    int codigo = 0;
    // Nine files of 60 pairs each; a pair is one company, year and month with one to three lines.
    for (int arquivo = 0; arquivo < 9; ++arquivo) {
        // The eighth has the third's dates and another count, the ninth the second's both.
        const QDate ini(2023, 1 + (arquivo == 7 ? 2 : arquivo == 8 ? 1 : arquivo), 1);
        for (int k = 0; k < 60; ++k) {
            // Companies 0 to 47 are drawn but only 0 to 39 are registered, so some declarations
            // have no payer.
            const int empresa = int(sorte.bounded(48));
            const int ano = 2022 + int(sorte.bounded(3));
            const int mes = 1 + int(sorte.bounded(12));
            const int linhasDoPar = 1 + int(sorte.bounded(3));
            for (int j = 0; j < linhasDoPar; ++j) {
                decl.setInteger("p1", ++codigo);
                decl.setText("p2", cnpjDe(empresa));
                decl.setText("p3", QString("EMPRESA %1 ARQ %2").arg(empresa).arg(arquivo));
                decl.setInteger("p4", ano);
                decl.setInteger("p5", mes);
                decl.setInteger("p6", ano * 100 + mes);
                decl.setCurrency("p7", Currency::fromCents(sorte.bounded(50000)));
                // Roughly one line in five has no municipality, one in five belongs to 9999, and
                // the rest to 1234.
                const int m = int(sorte.bounded(5));
                if (m == 0)
                    decl.setNull("p8");
                else
                    decl.setText("p8", m == 1 ? "9999" : "1234");
                decl.setDate("p9", ini);
                decl.setDate("p10", ini.addDays(27));
                // File 5 stores no line count. File 8's count of 101 equals file 1's, as its dates
                // do, while file 7 keeps its own count of 107.
                if (arquivo == 5)
                    decl.setNull("p11");
                else
                    decl.setInteger("p11", arquivo == 8 ? 101 : 100 + arquivo);
                decl.exec();
            }
        }
    }
    Query mov(db.trans());
    mov.add("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_ano, sm_mes,");
    mov.add(" sm_vrprincipal) values (:p1, :p2, 1, :p3, :p4, :p5)");
    for (int i = 0; i < 900; ++i) {
        mov.setInteger("p1", i + 1);
        // Payments go to codes 1 to 41, code 41 included, and about one in twenty has a null
        // value.
        mov.setInteger("p2", 1 + int(sorte.bounded(41)));
        mov.setInteger("p3", 2022 + int(sorte.bounded(3)));
        mov.setInteger("p4", 1 + int(sorte.bounded(12)));
        if (sorte.bounded(20) == 0)
            mov.setNull("p5");
        else
            mov.setCurrency("p5", Currency::fromCents(sorte.bounded(30000)));
        mov.exec();
    }
    // Committed before the tests read or judge the rows.
    db.trans().commit();
}

// The filter the exact-value tests share: four months, municipality 1234, and all companies unless
// a CNPJ is given.
Confronto::Filtro filtro(const QString &cnpj = {})
{
    Confronto::Filtro f;
    f.periodoInicial = 202401;
    f.periodoFinal = 202404;
    f.cnpj = cnpj;
    f.codMunicipio = "1234";
    return f;
}

}

class tst_Confronto : public QObject
{
    Q_OBJECT

private slots:
    // Message boxes and the print preview both run in test mode, so nothing waits for a user and
    // each box and preview shown is logged.
    void init() { Mensagens::ativarModoTeste(); Visualizacao::ativarModoTeste(); }
    void cleanup() { Mensagens::desativarModoTeste(); Visualizacao::desativarModoTeste(); }
    void declaradoMaiorQueRecolhido();
    void umaEmpresa();
    void igualAConsultaAnterior_data();
    void igualAConsultaAnterior();
    void retificacoesImportadas_data();
    void retificacoesImportadas();
    void bancoSemAColuna();
    void marcaRecusada();
    void periodos_data();
    void periodos();
    void linhaDeComando();
    void janela();
    void nomeLongoNoRelatorio();
};

void tst_Confronto::declaradoMaiorQueRecolhido()
{
    TestDb db;
    semear(db);
    const Confronto::Resultado r = Confronto::consultar(db.trans(), filtro());
    QStringList linhas;
    for (const Confronto::Linha &l : r.linhas)
        linhas << QString("%1 %2 %3 %4 %5").arg(l.cnpj, l.periodo(), l.declarado.format(),
                                                l.recolhido.format(), l.diferenca().format());
    // The expected rows follow the companies' notes: A, settled, D, overpaid, and F, one centavo
    // short, are absent, and the order is by difference, largest first.
    QCOMPARE(linhas, QStringList({B + " 03/2024 250,50 50,25 200,25",
                                  C + " 01/2024 80,10 0,00 80,10",
                                  E + " 02/2024 120,00 100,00 20,00"}));
    // Declared 250.50 + 80.10 + 120.00 = 450.60, paid 50.25 + 0 + 100.00 = 150.25, difference
    // 300.35.
    QCOMPARE(r.totalDeclarado, Currency::fromCents(45060));
    QCOMPARE(r.totalRecolhido, Currency::fromCents(15025));
    QCOMPARE(r.totalDiferenca, Currency::fromCents(30035));
    QCOMPARE(r.empresas, 3);
    // The name is EMPRESA plus the first digit of B's CNPJ.
    QCOMPARE(r.linhas.first().razaoSocial, QString("EMPRESA 2"));
}

void tst_Confronto::umaEmpresa()
{
    TestDb db;
    semear(db);
    Confronto::Resultado r = Confronto::consultar(db.trans(), filtro(E));
    QCOMPARE(r.linhas.size(), 1);
    QCOMPARE(r.totalDiferenca, Currency::fromCents(2000));
    QCOMPARE(r.empresas, 1);
    // A paid all it declared, so filtering on A leaves no row.
    QVERIFY(Confronto::consultar(db.trans(), filtro(A)).linhas.isEmpty());
}

void tst_Confronto::igualAConsultaAnterior_data()
{
    QTest::addColumn<int>("ini");
    QTest::addColumn<int>("fim");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("municipio");
    QTest::newRow("um ano") << 202301 << 202312 << "" << "1234";
    QTest::newRow("tres anos") << 202201 << 202412 << "" << "1234";
    QTest::newRow("virada de ano") << 202211 << 202302 << "" << "1234";
    QTest::newRow("qualquer municipio") << 202201 << 202412 << "" << "";
    // The two CNPJs are cnpjDe(3), registered under codes 4 and 41, and cnpjDe(44), never
    // registered.
    QTest::newRow("cnpj registrado duas vezes") << 202201 << 202412 << "10000000023757" << "1234";
    QTest::newRow("cnpj fora do cadastro") << 202201 << 202412 << "10000000348436" << "";
    QTest::newRow("um mes") << 202306 << 202306 << "" << "1234";
}

// The same rows as the former query, before the rows are judged (read as before) and after
// (read from each row's standing).
void tst_Confronto::igualAConsultaAnterior()
{
    QFETCH(int, ini);
    QFETCH(int, fim);
    QFETCH(QString, cnpj);
    QFETCH(QString, municipio);
    TestDb db;
    semearAoAcaso(db);
    Confronto::Filtro f;
    f.periodoInicial = ini;
    f.periodoFinal = fim;
    f.cnpj = cnpj;
    f.codMunicipio = municipio;
    const QStringList esperado = consultaAnterior(db, f);
    // A reference with no rows would let an empty result pass.
    QVERIFY(!esperado.isEmpty());

    // Freshly seeded rows are not yet judged, so consultar takes the path that reads them as the
    // former query did.
    QVERIFY(!VigenciaPgdas::determinada(db.trans()));
    QCOMPARE(comoTexto(Confronto::consultar(db.trans(), f)), esperado);

    // The first run judges rows and reports a positive count; the second run, at the end, finds
    // nothing left and returns 0.
    QVERIFY(VigenciaPgdas::determinar(db.dm().BD) > 0);
    QVERIFY(VigenciaPgdas::determinada(db.trans()));
    QCOMPARE(comoTexto(Confronto::consultar(db.trans(), f)), esperado);
    QCOMPARE(VigenciaPgdas::determinar(db.dm().BD), 0);
}

void tst_Confronto::retificacoesImportadas_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("municipio");
    QTest::newRow("todas") << "" << "1234";
    QTest::newRow("qualquer municipio") << "" << "";
    QTest::newRow("uma empresa") << QString(E) << "1234";
}

// Files imported one after another, later ones rectifying periods of earlier ones: each
// import leaves every row judged, and the cross-check reads their standing.
void tst_Confronto::retificacoesImportadas()
{
    QFETCH(QString, cnpj);
    QFETCH(QString, municipio);
    using namespace PgdasTeste;
    TestDb db;
    semear(db);   // rows stored by hand: judged by the first import, with its own
    // Each CNPJ gets a simples_empresas row keyed by its first digit before the imports.
    for (const QString &c : {A, B, C, D, E, F})
        db.exec(QString("insert into simples_empresas (se_codigo, se_cnpj) values (%1, '%2')").arg(c.left(1)).arg(c));
    db.trans().commit();
    auto importar = [&](const QByteArray &ini, const QList<QByteArray> &registros) {
        // Each file runs from the given start to day 28 of the same month and is imported for
        // municipality 1234.
        ImportadorPgdas::importar(LinhasArquivo(arquivo(registros, cabecalho(ini, ini.left(6) + "28"))), "1234", db.trans());
    };
    Receita pouco;
    pouco.vr = "30,00";
    // The first file declares A, E and D, the second a later A and D for the same periods plus a
    // new B, and the third a later E, so each company's newest file changes from one import to the
    // next.
    importar("20240301", {declaracao(A.toLatin1(), "ALFA", "202403"), das(), receita(), receitaDe("9999"),
                          declaracao(E.toLatin1(), "EPSILON", "202402"), das(), receita(pouco),
                          declaracao(D.toLatin1(), "DELTA", "202402"), das(), receita(), receita()});
    importar("20240401", {declaracao(A.toLatin1(), "ALFA RETIFICADA", "202403"), das(), receita(pouco),
                          declaracao(D.toLatin1(), "DELTA", "202402"), das(), receitaDe("9999"),
                          declaracao(B.toLatin1(), "BETA", "202404"), das(), receita()});
    importar("20240501", {declaracao(E.toLatin1(), "EPSILON", "202402"), das(), receita(), receita()});
    QVERIFY(VigenciaPgdas::determinada(db.trans()));

    Confronto::Filtro f = filtro(cnpj);
    f.codMunicipio = municipio;
    const QStringList esperado = consultaAnterior(db, f);
    QVERIFY(!esperado.isEmpty());
    QCOMPARE(comoTexto(Confronto::consultar(db.trans(), f)), esperado);
}

// A database made before the column: read as before until an opening adds the column and
// judges every row; then the same rows.
void tst_Confronto::bancoSemAColuna()
{
    TestDb db;
    // Dropping the judging table and column recreates a database made before them.
    db.exec("drop table simples_pgdas_vigencia");
    db.exec("alter table simples_pgdas drop pgdas_substituida");
    db.trans().commit();
    semearAoAcaso(db);
    Confronto::Filtro f;
    f.periodoInicial = 202201;
    f.periodoFinal = 202412;
    f.codMunicipio = "1234";
    const QStringList esperado = consultaAnterior(db, f);
    // Without them consultar must fall back to the former reading and still match.
    QVERIFY(!VigenciaPgdas::existe(db.trans()));
    QCOMPARE(comoTexto(Confronto::consultar(db.trans(), f)), esperado);
    db.trans().commit();

    // preparar adds the missing column and judges every row, after which the same rows come back.
    VigenciaPgdas::preparar(db.dm().BD);
    QVERIFY(VigenciaPgdas::determinada(db.trans()));
    QCOMPARE(comoTexto(Confronto::consultar(db.trans(), f)), esperado);
}

// A server user who may not write the mark: the PGDAS import still stores its file, the
// rows stay unjudged and are read as before, until someone who may judges them.
void tst_Confronto::marcaRecusada()
{
    using namespace PgdasTeste;
    TestDb db;
    // The trigger raises this exception on every update of simples_pgdas_vigencia, so writing the
    // mark fails as it would for a user without that right.
    db.exec("create exception e_sem_direito 'sem direito'");
    db.trans().commit();
    db.exec("create trigger t_sem_direito for simples_pgdas_vigencia before update as begin exception e_sem_direito; end");
    db.trans().commit();
    semear(db);
    db.exec(QString("insert into simples_empresas (se_codigo, se_cnpj) values (1, '%1')").arg(E));
    db.trans().commit();
    const QByteArray e = E.toLatin1();
    ImportadorPgdas::importar(LinhasArquivo(arquivo({declaracao(e, "EPSILON", "202402"), das(), receita()},
                                                    cabecalho("20240701", "20240728"))),
                              "1234", db.trans());
    // The import still stored its file's one line.
    QCOMPARE(db.scalar("select count(*) from simples_pgdas where pgdas_dtiniarq = '2024-07-01'"), 1);
    QVERIFY(!VigenciaPgdas::determinada(db.trans()));
    const QStringList esperado = consultaAnterior(db, filtro());
    // E's line shows the imported file's 100,50 rather than the 120.00 of the hand-stored rows, so
    // the unjudged reading already takes the new file as the newest.
    QVERIFY(esperado.join('|').contains(E + " 02/2024 EPSILON 100,50 100,00"));
    QCOMPARE(comoTexto(Confronto::consultar(db.trans(), filtro())), esperado);
    db.trans().commit();

    // With the trigger gone determinar can write the mark, and the judged reading must give the
    // same rows.
    db.exec("drop trigger t_sem_direito");
    db.trans().commit();
    VigenciaPgdas::determinar(db.dm().BD);
    QVERIFY(VigenciaPgdas::determinada(db.trans()));
    QCOMPARE(comoTexto(Confronto::consultar(db.trans(), filtro())), esperado);
}

void tst_Confronto::periodos_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("noInicial");

    // Periods are month and year typed as six digits, and noInicial tells whether the failure
    // belongs to the initial field. The initial period is checked first, so with both empty only
    // its message appears.
    QTest::newRow("ok") << "012024" << "122024" << "" << true;
    QTest::newRow("inicial incompleto") << "0120" << "122024" << "Período inicial inválido!" << true;
    QTest::newRow("mes 13") << "132024" << "122024" << "Mês inicial inválido!" << true;
    QTest::newRow("mes 00 final") << "012024" << "002024" << "Mês final inválido!" << false;
    QTest::newRow("final incompleto") << "012024" << "1" << "Período final inválido!" << false;
    QTest::newRow("sem inicial") << "" << "122024" << "Informe o período de pesquisa inicial." << true;
    QTest::newRow("sem final") << "012024" << "" << "Informe o período de pesquisa final." << false;
    QTest::newRow("nenhum") << "" << "" << "Informe o período de pesquisa inicial." << true;
}

void tst_Confronto::periodos()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, mensagem);
    QFETCH(bool, noInicial);
    const auto falha = Confronto::validarPeriodos(ini, fim);
    // No failure compares as an empty message.
    QCOMPARE(falha ? falha->mensagem : QString(), mensagem);
    if (falha)
        QCOMPARE(falha->noInicial, noInicial);
}

void tst_Confronto::linhaDeComando()
{
    TestDb db;
    semear(db);
    // Runs the confronto command in-process against the test database, captures standard output
    // and error as strings, and returns the exit code.
    auto cli = [&](QStringList args, QString &out, QString &err) {
        out.clear();
        err.clear();
        QTextStream so(&out), se(&err);
        const int rc = executarCli(QStringList{"confronto", "--db", db.path()} + args, so, se, db.folder());
        so.flush();
        se.flush();
        return rc;
    };
    QString out, err;
    QCOMPARE(cli({"--de", "01/2024", "--ate", "04/2024"}, out, err), 0);
    const QStringList linhas = out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), 5);
    QVERIFY(linhas[1].startsWith("22.222.222/0001-91"));
    QVERIFY(linhas[1].simplified().endsWith("03/2024 250,50 50,25 200,25"));
    QVERIFY(linhas[4].contains("3 empresa(s)"));
    QVERIFY(linhas[4].simplified().endsWith("450,60 150,25 300,35"));

    QCOMPARE(cli({"--de", "13/2024", "--ate", "04/2024"}, out, err), 1);
    QCOMPARE(err, QString("Mês inicial inválido!\n"));
    QCOMPARE(cli({"--de", "05/2024", "--ate", "04/2024"}, out, err), 1);
    QCOMPARE(err, QString("O período final não pode ser menor que o período inicial.\n"));
    // A final period earlier than the initial one across a year boundary is refused as well.
    QCOMPARE(cli({"--de", "01/2025", "--ate", "12/2024"}, out, err), 1);
    // This is B's CNPJ with the last check digit changed, so it is refused as invalid.
    QCOMPARE(cli({"--de", "01/2024", "--ate", "04/2024", "--cnpj", "22.222.222/0001-92"}, out, err), 1);
    QCOMPARE(err, QString("CNPJ inválido.\n"));

    const QString xlsx = db.folder() + "/confronto.xlsx";
    const QString pdf = db.folder() + "/confronto.pdf";
    QCOMPARE(cli({"--de", "01/2024", "--ate", "04/2024", "--planilha", xlsx, "--pdf", pdf}, out, err), 0);
    QVERIFY(QFileInfo(pdf).size() > 0);
    const auto celulas = LeitorXlsx::ler(xlsx);
    QCOMPARE(celulas.value("A2").valor, QString("22.222.222/0001-91"));
    QCOMPARE(celulas.value("C2").valor, QString("03/2024"));
    // The spreadsheet stores the difference as a number with a thousands format, not as formatted
    // text.
    QCOMPARE(celulas.value("F2").valor, QString("200.25"));
    QCOMPARE(celulas.value("F2").formato, QString("#,##0.00"));

    // The program itself runs without a display: printing still finds its fonts.
    const QString programa = QCoreApplication::applicationDirPath() + "/simples-cli";
    if (QFileInfo::exists(programa)) {
        db.trans().commit();
        db.dm().BD.close();   // the embedded engine lets one process at a time in
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the platform and display variables removed, the child has no display to use.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        const QString pdf2 = db.folder() + "/programa.pdf";
        p.start(programa, {"confronto", "--db", db.path(), "--de", "01/2024", "--ate", "04/2024", "--pdf", pdf2});
        // The child gets up to 60 seconds, and must finish with an empty standard error and exit
        // code 0.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFileInfo(pdf2).size() > 0);
    }
}

void tst_Confronto::janela()
{
    TestDb db;
    semear(db);
    TfrmConfrontoDeclaradoRecolhido w(db.trans());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // With both periods empty, the first check reports the missing initial period.
    QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().texto, QString("Informe o período de pesquisa inicial."));

    w.MskEdtPeriodoIni->setText("052024");
    w.MskEdtPeriodoFim->setText("042024");
    QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().texto, QString("O período final não pode ser menor que o período inicial."));
    // A refused consultation leaves printing disabled.
    QVERIFY(!w.BtnImprimir->isEnabled());

    w.MskEdtPeriodoIni->setText("012024");
    w.MskEdtPeriodoFim->setText("042024");
    QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
    // The grid shows the three rows of semear's expected result, B first, and the label shows the
    // total difference.
    QCOMPARE(w.DBGridConfronto->model()->rowCount(), 3);
    QCOMPARE(w.DBGridConfronto->model()->index(0, 0).data().toString(), QString("22.222.222/0001-91"));
    QCOMPARE(w.LblTotalDiferenca->text(), QString("300,35"));
    QVERIFY(w.BtnImprimir->isEnabled());

    QTest::mouseClick(w.BtnImprimir, Qt::LeftButton);
    // In test mode the preview is logged rather than shown, and its first page is read as plain
    // texts.
    QCOMPARE(Visualizacao::exibidos().size(), 1);
    const QStringList pagina = Visualizacao::exibidos().first().textosDaPagina(0);
    QVERIFY(pagina.contains("PREFEITURA MUNICIPAL DE TESTE"));
    QVERIFY(pagina.contains("Confronto declarado × recolhido - 01/2024 a 04/2024"));
    QVERIFY(pagina.contains("300,35"));
    QVERIFY(pagina.contains("Simples Nacional"));

    // A company with no declaration is refused on leaving the field.
    w.MskEdtCNPJ->setFocus();
    w.MskEdtCNPJ->setText(QString("77777777000191").left(12) + "00");
    Mensagens::limparRegistro();
    // Moving focus off the field triggers the check, which logs exactly one box.
    w.BtnConsultar->setFocus();
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().texto, QString("CNPJ inválido."));
    // Leaving the field by clicking Consultar tells it once.
    w.MskEdtCNPJ->setFocus();
    Mensagens::limparRegistro();
    // Clicking Consultar while the field has focus must not show the message twice, once on
    // leaving the field and again on consulting.
    QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().texto, QString("CNPJ inválido."));
}

// The widest name a declaration brings (56 characters) stays out of the period's column.
void tst_Confronto::nomeLongoNoRelatorio()
{
    // A result built by hand with one line, an empty report header and a declared value of
    // 888.888.888,88.
    Confronto::Resultado r;
    Confronto::Linha l;
    l.cnpj = "88888888000108";
    l.razaoSocial = QString("MMMMMMMMMW COMERCIO DE MATERIAIS DE CONSTRUCAO MMMMMMMMM").left(56);
    l.ano = 2024;
    l.mes = 12;
    l.declarado = Currency::fromCents(88888888888);
    r.linhas = {l};
    r.totalDeclarado = r.totalDiferenca = l.declarado;
    r.empresas = 1;
    const Relatorio rel = RelatorioConfronto::montar(RelatorioConfronto::Cabecalho{}, r);
    const QStringList colados = RelatorioTeste::textosColados(rel);
    // textosColados must return nothing; anything it returns is printed as the failure message.
    QVERIFY2(colados.isEmpty(), qPrintable(colados.join('\n')));
    // The name still appears whole on the first page.
    QVERIFY(rel.textosDaPagina(0).contains(l.razaoSocial));
}

TESTE_MAIN(tst_Confronto)
#include "tst_Confronto.moc"
