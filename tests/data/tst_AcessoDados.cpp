/*
 * Checks the data-access layer against a fresh test database in each case: sequential keys, units
 * of work that either commit or undo a write, the municipality parameters round trip, lookups of
 * companies by CNPJ, the register that creates entries by CNPJ, and editing and deleting
 * remittances. Each case builds its own TestDb, seeds rows with plain SQL through db.exec, calls
 * the layer on db.trans(), and reads the outcome back with db.scalar. Each data-driven case pairs
 * a _data function, which declares columns and rows, with the test of the same name, which Qt runs
 * once per row.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "collections/core/Remessas.h"
#include "data/core/ChaveSequencial.h"
#include "data/core/Empresas.h"
#include "data/core/ParametrosMunicipio.h"
#include "data/core/UnidadeDeTrabalho.h"
#include "db/FbError.h"
#include "db/Query.h"

#include <QTest>

using Fim = UnidadeDeTrabalho::Fim;

// The shared reads and writes, and the one way every write ends.
class tst_AcessoDados : public QObject
{
    Q_OBJECT

private slots:
    void chaveSequencial();
    void chaveRecusaNomeQueNaoSejaIdentificador();
    void unidadeConcluidaGrava_data();
    void unidadeConcluidaGrava();
    void unidadeInterrompidaDesfaz_data();
    void unidadeInterrompidaDesfaz();
    void parametrosIdaEVolta();
    void empresasPorCnpj();
    void cadastroPorCnpjCriaUmaVez();
    void cadastroPorCnpjAntecipaComoUmaAUma();
    void remessas();
};

void tst_AcessoDados::chaveSequencial()
{
    TestDb db;
    // On an empty table the first key is 1.
    QCOMPARE(proximaChave(db.trans(), "simples_cadastro", "sc_codsimples"), 1);
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (41, '1')");
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (7, '2')");
    // The existing keys are 41 and then 7, and the next one is 42, so the key is the highest code
    // plus one, not the row count and not the last insert plus one.
    ChaveSequencial chave(db.trans(), "simples_cadastro", "sc_codsimples");
    QCOMPARE(chave.proxima(), 42);
    // Asked afresh: a row added in the same transaction counts.
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (42, '3')");
    QCOMPARE(chave.proxima(), 43);
}

void tst_AcessoDados::chaveRecusaNomeQueNaoSejaIdentificador()
{
    TestDb db;
    // A table name with a second statement appended and a column name with a stray parenthesis are
    // both refused with DbMisuse; only the exception type is checked.
    QVERIFY_THROWS_EXCEPTION(DbMisuse, proximaChave(db.trans(), "controle; delete from controle", "ct_codigo"));
    QVERIFY_THROWS_EXCEPTION(DbMisuse, proximaChave(db.trans(), "controle", "ct_codigo)"));
}

void tst_AcessoDados::unidadeConcluidaGrava_data()
{
    // The ending is carried as an int column and cast back with Fim(fim) in the test.
    QTest::addColumn<int>("fim");
    QTest::newRow("commit") << int(Fim::Commit);
    QTest::newRow("retaining") << int(Fim::CommitRetaining);
}

void tst_AcessoDados::unidadeConcluidaGrava()
{
    QFETCH(int, fim);
    TestDb db;
    {
        UnidadeDeTrabalho escrita(db.trans(), Fim(fim));
        Query q(db.trans());
        q.setSql("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '1')");
        q.exec();
        // concluir is what ends the unit with its chosen commit; concluida reports that it
        // happened.
        escrita.concluir();
        QVERIFY(escrita.concluida());
    }
    // Committed for good: a rollback brings nothing back.
    db.trans().rollback();
    // One row after a rollback shows that the unit's own commit made the insert permanent, for
    // both Commit and CommitRetaining.
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), 1);
}

void tst_AcessoDados::unidadeInterrompidaDesfaz_data()
{
    QTest::addColumn<int>("fim");
    QTest::addColumn<int>("falha");   // 0 database refusal, 1 misuse of the layer, 2 early return
    for (int f : {int(Fim::Commit), int(Fim::CommitRetaining)}) {
        const char *nome = f == int(Fim::Commit) ? "commit" : "retaining";
        // Two endings times three kinds of failure gives six rows.
        QTest::addRow("%s, recusa", nome) << f << 0;
        QTest::addRow("%s, mau uso", nome) << f << 1;
        QTest::addRow("%s, retorno", nome) << f << 2;
    }
}

void tst_AcessoDados::unidadeInterrompidaDesfaz()
{
    QFETCH(int, fim);
    QFETCH(int, falha);
    TestDb db;
    // The unit lives only inside the lambda, so an exception or the early return destroys it
    // without concluir, and the count of 0 afterwards requires that to undo the first insert.
    auto escrever = [&] {
        UnidadeDeTrabalho escrita(db.trans(), Fim(fim));
        Query q(db.trans());
        q.setSql("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '1')");
        q.exec();
        if (falha == 2)
            return;
        Query outra(db.trans());
        // With falha 0 the statement repeats key 1 with no CNPJ, which the database refuses with
        // FbError; with falha 1 the select declares only p1, so binding a parameter named
        // nao_existe is rejected as DbMisuse.
        outra.setSql(falha == 0 ? "insert into simples_cadastro (sc_codsimples) values (1)"
                                : "select * from simples_cadastro where sc_codsimples = :p1");
        if (falha == 1)
            outra.setInteger("nao_existe", 1);
        outra.exec();
        escrita.concluir();
    };
    if (falha == 0)
        QVERIFY_THROWS_EXCEPTION(FbError, escrever());
    else if (falha == 1)
        QVERIFY_THROWS_EXCEPTION(DbMisuse, escrever());
    else
        escrever();
    // Nothing of the interrupted write rides along with a later commit.
    db.trans().commit();
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), 0);
}

void tst_AcessoDados::parametrosIdaEVolta()
{
    TestDb db;
    // With no controle row yet, ler gives an empty result.
    QVERIFY(!ParametrosMunicipio::ler(db.trans()));

    ParametrosMunicipio p;
    p.ano = 2025;
    p.razao = QStringLiteral("PREFEITURA DE AÇUCENA");
    p.sigla = "PMA";
    p.cnpj = "11222333000181";
    p.empresa = 7;
    p.codFebraban = "0123";
    p.codMunicipio = "4567";
    p.pastaPadrao = "/dados/retorno";
    // 15025 cents is 150.25.
    p.vrParcelamento = Currency::fromCents(15025);
    p.exercicioParcelamento = 2020;
    QCOMPARE(ParametrosMunicipio::incluir(db.trans(), p), 1);
    db.trans().commit();

    auto lido = ParametrosMunicipio::ler(db.trans());
    QVERIFY(lido);
    QCOMPARE(lido->razao, p.razao);
    // tituloPrincipal puts "Simples Nacional - " before the name.
    QCOMPARE(lido->tituloPrincipal(), QStringLiteral("Simples Nacional - PREFEITURA DE AÇUCENA"));
    QCOMPARE(lido->empresa, std::optional<int64_t>(7));
    // atividade is never set, so it reads back empty.
    QVERIFY(!lido->atividade);
    QCOMPARE(lido->vrParcelamento, p.vrParcelamento);
    QCOMPARE(lido->exercicioParcelamento, std::optional<int64_t>(2020));
    QCOMPARE(lido->logotipo, QString());
    // An empty logotipo is stored as null, and the single row is marked ct_principal = 'S'.
    QCOMPARE(db.scalar("select count(*) from controle where ct_logotipo is null and ct_principal = 'S'"), 1);

    // Clearing empresa checks that alterar writes the null back instead of keeping 7.
    lido->empresa.reset();
    lido->pastaPadrao = "/outra";
    ParametrosMunicipio::alterar(db.trans(), *lido);
    db.trans().commit();
    const auto alterado = ParametrosMunicipio::ler(db.trans());
    QVERIFY(!alterado->empresa);
    QCOMPARE(alterado->pastaPadrao, QStringLiteral("/outra"));
    // alterar updates the one controle row rather than adding a second.
    QCOMPARE(db.scalar("select count(*) from controle"), 1);
}

void tst_AcessoDados::empresasPorCnpj()
{
    TestDb db;
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (5, '11222333000181')");
    db.exec("insert into empresas (mo_codigo, mo_cnpj) values (70, '11222333000181')");
    db.exec("insert into empresas (mo_codigo, mo_cnpj) values (71, '44555666000172')");
    db.exec("insert into empresas (mo_codigo, mo_cnpj) values (72, '44555666000172')");
    db.exec("insert into simples_empresas (se_codigo, se_cnpj, se_razao) values (3, '11222333000181', 'ALFA')");

    // codigoNoCadastro looks only at simples_cadastro, so a CNPJ known only to empresas gives an
    // empty result.
    QCOMPARE(Empresas::codigoNoCadastro(db.trans(), "11222333000181"), std::optional<int>(5));
    QVERIFY(!Empresas::codigoNoCadastro(db.trans(), "44555666000172"));
    // empresaDoCnpj gives a business code only when exactly one empresas row has the CNPJ; two
    // rows or none both give 0.
    QCOMPARE(Empresas::empresaDoCnpj(db.trans(), "11222333000181"), 70);
    QCOMPARE(Empresas::empresaDoCnpj(db.trans(), "44555666000172"), 0);   // two have it
    QCOMPARE(Empresas::empresaDoCnpj(db.trans(), "99999999000191"), 0);
    const auto se = Empresas::simplesEmpresa(db.trans(), "11222333000181");
    QVERIFY(se);
    QCOMPARE(se->codigo, 3);
    QCOMPARE(se->razao, QStringLiteral("ALFA"));
    // simplesEmpresa reads simples_empresas; a CNPJ absent there gives an empty result.
    QVERIFY(!Empresas::simplesEmpresa(db.trans(), "44555666000172"));
}

void tst_AcessoDados::cadastroPorCnpjCriaUmaVez()
{
    TestDb db;
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (5, '11222333000181')");
    db.exec("insert into empresas (mo_codigo, mo_cnpj) values (70, '44555666000172')");
    CadastroPorCnpj cadastro(db.trans());
    // An existing CNPJ returns its code, 5. A CNPJ found only in empresas gets 6 (highest plus
    // one) and is linked to business 70. Asking again reuses 6 without a new row. An unknown CNPJ
    // gets 7 with null business and name. novas counts the 2 rows created.
    QCOMPARE(cadastro.codigo("11222333000181"), 5);
    QCOMPARE(cadastro.codigo("44555666000172"), 6);
    QCOMPARE(cadastro.codigo("44555666000172"), 6);
    QCOMPARE(cadastro.codigo("77888999000110"), 7);
    QCOMPARE(cadastro.novas(), 2);
    QCOMPARE(db.scalar("select sc_codempresa from simples_cadastro where sc_codsimples = 6"), 70);
    QCOMPARE(db.scalar("select count(*) from simples_cadastro where sc_codsimples = 7 and sc_codempresa is null "
                       "and sc_razaosocial is null"), 1);
}

// Looking a whole file's CNPJs up at once must leave the same register and give the same
// codes as the search line by line: duplicates in the register, the tax system's business
// found once or twice, repeated and blank-padded CNPJs, more than one statement's worth.
void tst_AcessoDados::cadastroPorCnpjAntecipaComoUmaAUma()
{
    TestDb db;
    // Two register rows, 9 and 3, share one CNPJ, so the register holds duplicates.
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (9, '22333444000190')");
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (3, '22333444000190')");
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (5, '11222333000181')");
    db.exec("insert into empresas (mo_codigo, mo_cnpj) values (70, '44555666000172')");
    // This CNPJ is in empresas twice, while 44555666000172 is there once.
    db.exec("insert into empresas (mo_codigo, mo_cnpj) values (71, '55666777000183')");
    db.exec("insert into empresas (mo_codigo, mo_cnpj) values (72, '55666777000183')");
    QList<QString> cnpjs{"44555666000172", "11222333000181", "77888999000110", "44555666000172",
                         "55666777000183", "22333444000190", "123", "123   ", "77888999000110"};
    // This adds 450 CNPJs of "9" plus i padded to 13 digits, for example i = 7 gives
    // "90000000000007". The even ones are registered beforehand with code 1000 + i and the odd
    // ones are new. Each is inserted at i % size to scatter them through the list.
    for (int i = 0; i < 450; ++i) {
        const QString cnpj = QStringLiteral("9%1").arg(i, 13, 10, QChar(u'0'));
        if (i % 2 == 0)
            db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (%1, '%2')")
                        .arg(1000 + i).arg(cnpj));
        cnpjs.insert(i % cnpjs.size(), cnpj);
    }
    // The commit lets the later rollback return to exactly this seeded register.
    db.trans().commit();

    // Each row is listed as "code business [cnpj]", ordered by code; the brackets expose trailing
    // blanks.
    const auto registro = [&] {
        QStringList linhas;
        Query q(db.trans());
        q.setSql("select sc_codsimples, coalesce(sc_codempresa, 0) as emp, '[' || sc_cnpj || ']' as cnpj "
                 "from simples_cadastro order by sc_codsimples");
        for (q.open(); !q.eof(); q.next())
            linhas << QStringLiteral("%1 %2 %3").arg(q.asInteger("sc_codsimples")).arg(q.asInteger("emp"))
                          .arg(q.asString("cnpj"));
        return linhas;
    };
    // cnpjs[2] is asked for before antecipar so that a code already known when anticipating is
    // also covered; the list ends with novas.
    const auto codigos = [&](bool antecipando) {
        CadastroPorCnpj cadastro(db.trans());
        QList<int> r{cadastro.codigo(cnpjs[2])};
        if (antecipando)
            cadastro.antecipar(cnpjs);
        for (const QString &c : cnpjs)
            r << cadastro.codigo(c);
        r << cadastro.novas();
        return r;
    };

    const QList<int> umaAUma = codigos(false);
    const QStringList registroUmaAUma = registro();
    // Discards the rows created one by one, so the anticipating run starts from the same register.
    db.trans().rollback();
    QCOMPARE(codigos(true), umaAUma);
    QCOMPARE(registro(), registroUmaAUma);
    // The 225 odd-numbered CNPJs plus the new fixed ones (44555666000172, 77888999000110,
    // 55666777000183, and "123" with "123   " counted as one) give 229.
    QCOMPARE(umaAUma.last(), 229);
}

void tst_AcessoDados::remessas()
{
    TestDb db;
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '11222333000181')");
    // Remittances 1 and 2; movements 1 and 2 belong to remittance 1 and movement 3 to remittance
    // 2.
    for (int r : {1, 2})
        db.exec(QStringLiteral("insert into simples_remessa (sr_sequencia, sr_nroremessa, sr_dtcontabil) "
                               "values (%1, %1, '2024-03-04')").arg(r));
    for (int m : {1, 2, 3})
        db.exec(QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa) "
                               "values (%1, 1, %2)").arg(m).arg(m == 3 ? 2 : 1));

    // alterarDataContabil gives true when the remittance exists and false for the absent 9.
    QVERIFY(Remessas::alterarDataContabil(db.trans(), 2, QDate(2024, 3, 10)));
    QVERIFY(!Remessas::alterarDataContabil(db.trans(), 9, QDate(2024, 3, 10)));
    QCOMPARE(db.scalar("select count(*) from simples_remessa where sr_dtcontabil = '2024-03-10'"), 1);

    // excluir gives 1 and removes remittance 1 with its two movements, leaving movement 3 and
    // remittance 2; repeating it finds nothing and gives 0.
    QCOMPARE(Remessas::excluir(db.trans(), 1), 1);
    QCOMPARE(db.scalar("select count(*) from simples_movimento"), 1);
    QCOMPARE(db.scalar("select count(*) from simples_remessa"), 1);
    QCOMPARE(Remessas::excluir(db.trans(), 1), 0);
}

TESTE_MAIN(tst_AcessoDados)
#include "tst_AcessoDados.moc"
