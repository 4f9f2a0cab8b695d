#include "RegistroTestes.h"
#include "TestDb.h"
#include "collections/core/Remessas.h"
#include "data/core/ChaveSequencial.h"
#include "data/core/Empresas.h"
#include "data/core/ParametrosMunicipio.h"
#include "data/core/UnidadeDeTrabalho.h"
#include "db/FbError.h"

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
    void remessas();
};

void tst_AcessoDados::chaveSequencial()
{
    TestDb db;
    QCOMPARE(proximaChave(db.trans(), "simples_cadastro", "sc_codsimples"), 1);
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (41, '1')");
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (7, '2')");
    ChaveSequencial chave(db.trans(), "simples_cadastro", "sc_codsimples");
    QCOMPARE(chave.proxima(), 42);
    // Asked afresh: a row added in the same transaction counts.
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (42, '3')");
    QCOMPARE(chave.proxima(), 43);
}

void tst_AcessoDados::chaveRecusaNomeQueNaoSejaIdentificador()
{
    TestDb db;
    QVERIFY_THROWS_EXCEPTION(DbMisuse, proximaChave(db.trans(), "controle; delete from controle", "ct_codigo"));
    QVERIFY_THROWS_EXCEPTION(DbMisuse, proximaChave(db.trans(), "controle", "ct_codigo)"));
}

void tst_AcessoDados::unidadeConcluidaGrava_data()
{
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
        escrita.concluir();
        QVERIFY(escrita.concluida());
    }
    // Committed for good: a rollback brings nothing back.
    db.trans().rollback();
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), 1);
}

void tst_AcessoDados::unidadeInterrompidaDesfaz_data()
{
    QTest::addColumn<int>("fim");
    QTest::addColumn<int>("falha");   // 0 database refusal, 1 misuse of the layer, 2 early return
    for (int f : {int(Fim::Commit), int(Fim::CommitRetaining)}) {
        const char *nome = f == int(Fim::Commit) ? "commit" : "retaining";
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
    auto escrever = [&] {
        UnidadeDeTrabalho escrita(db.trans(), Fim(fim));
        Query q(db.trans());
        q.setSql("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '1')");
        q.exec();
        if (falha == 2)
            return;
        Query outra(db.trans());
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
    p.vrParcelamento = Currency::fromCents(15025);
    p.exercicioParcelamento = 2020;
    QCOMPARE(ParametrosMunicipio::incluir(db.trans(), p), 1);
    db.trans().commit();

    auto lido = ParametrosMunicipio::ler(db.trans());
    QVERIFY(lido);
    QCOMPARE(lido->razao, p.razao);
    QCOMPARE(lido->tituloPrincipal(), QStringLiteral("Simples Nacional - PREFEITURA DE AÇUCENA"));
    QCOMPARE(lido->empresa, std::optional<int64_t>(7));
    QVERIFY(!lido->atividade);
    QCOMPARE(lido->vrParcelamento, p.vrParcelamento);
    QCOMPARE(lido->exercicioParcelamento, std::optional<int64_t>(2020));
    QCOMPARE(lido->logotipo, QString());
    QCOMPARE(db.scalar("select count(*) from controle where ct_logotipo is null and ct_principal = 'S'"), 1);

    lido->empresa.reset();
    lido->pastaPadrao = "/outra";
    ParametrosMunicipio::alterar(db.trans(), *lido);
    db.trans().commit();
    const auto alterado = ParametrosMunicipio::ler(db.trans());
    QVERIFY(!alterado->empresa);
    QCOMPARE(alterado->pastaPadrao, QStringLiteral("/outra"));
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

    QCOMPARE(Empresas::codigoNoCadastro(db.trans(), "11222333000181"), std::optional<int>(5));
    QVERIFY(!Empresas::codigoNoCadastro(db.trans(), "44555666000172"));
    QCOMPARE(Empresas::empresaDoCnpj(db.trans(), "11222333000181"), 70);
    QCOMPARE(Empresas::empresaDoCnpj(db.trans(), "44555666000172"), 0);   // two have it
    QCOMPARE(Empresas::empresaDoCnpj(db.trans(), "99999999000191"), 0);
    const auto se = Empresas::simplesEmpresa(db.trans(), "11222333000181");
    QVERIFY(se);
    QCOMPARE(se->codigo, 3);
    QCOMPARE(se->razao, QStringLiteral("ALFA"));
    QVERIFY(!Empresas::simplesEmpresa(db.trans(), "44555666000172"));
}

void tst_AcessoDados::cadastroPorCnpjCriaUmaVez()
{
    TestDb db;
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (5, '11222333000181')");
    db.exec("insert into empresas (mo_codigo, mo_cnpj) values (70, '44555666000172')");
    CadastroPorCnpj cadastro(db.trans());
    QCOMPARE(cadastro.codigo("11222333000181"), 5);
    QCOMPARE(cadastro.codigo("44555666000172"), 6);
    QCOMPARE(cadastro.codigo("44555666000172"), 6);
    QCOMPARE(cadastro.codigo("77888999000110"), 7);
    QCOMPARE(cadastro.novas(), 2);
    QCOMPARE(db.scalar("select sc_codempresa from simples_cadastro where sc_codsimples = 6"), 70);
    QCOMPARE(db.scalar("select count(*) from simples_cadastro where sc_codsimples = 7 and sc_codempresa is null "
                       "and sc_razaosocial is null"), 1);
}

void tst_AcessoDados::remessas()
{
    TestDb db;
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '11222333000181')");
    for (int r : {1, 2})
        db.exec(QStringLiteral("insert into simples_remessa (sr_sequencia, sr_nroremessa, sr_dtcontabil) "
                               "values (%1, %1, '2024-03-04')").arg(r));
    for (int m : {1, 2, 3})
        db.exec(QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa) "
                               "values (%1, 1, %2)").arg(m).arg(m == 3 ? 2 : 1));

    QVERIFY(Remessas::alterarDataContabil(db.trans(), 2, QDate(2024, 3, 10)));
    QVERIFY(!Remessas::alterarDataContabil(db.trans(), 9, QDate(2024, 3, 10)));
    QCOMPARE(db.scalar("select count(*) from simples_remessa where sr_dtcontabil = '2024-03-10'"), 1);

    QCOMPARE(Remessas::excluir(db.trans(), 1), 1);
    QCOMPARE(db.scalar("select count(*) from simples_movimento"), 1);
    QCOMPARE(db.scalar("select count(*) from simples_remessa"), 1);
    QCOMPARE(Remessas::excluir(db.trans(), 1), 0);
}

TESTE_MAIN(tst_AcessoDados)
#include "tst_AcessoDados.moc"
