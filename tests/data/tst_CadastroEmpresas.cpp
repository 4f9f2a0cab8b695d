/*
 * Tests the company register's search-condition builder, its searches and its insert, update and
 * delete against test databases. condicaoPesquisa is checked as plain text: each search field and
 * match option gives a WHERE/ORDER BY line, a parameter name and a parameter value. The search
 * cases share one database that leitura() fills on first use and cleanupTestCase drops. The
 * writing cases each build their own TestDb, so their rows never reach the shared one. The coluna
 * helper reads stored columns back so that truncation and null handling are checked as the
 * database holds them.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "data/core/CadastroEmpresas.h"
#include "db/FbError.h"

#include <QTest>

using C = CadastroEmpresas;

namespace {

// Four companies; 1 is linked to a business of the tax system.
void cadastrar(TestDb &db)
{
    // Taxpayer 3 and business 7 exist so that company 1, linked to 7, can be joined to a taxpayer
    // name; the other three companies have null links.
    db.exec("insert into contribuintes (co_codigo, co_nome) values (3, 'JOAO DA SILVA')");
    db.exec("insert into empresas (mo_codigo, mo_codcontr, mo_cnpj) values (7, 3, '11111111000111')");
    // Names and addresses are chosen so that keys hit different subsets: LTDA is in three names
    // but ends only two, BRASIL is in two addresses, and two addresses start with RUA.
    db.exec("insert into simples_cadastro values (1, 7, '11111111000111', 'ALFA COMERCIO LTDA', 'RUA DAS FLORES 10', '4711301')");
    db.exec("insert into simples_cadastro values (2, null, '22222222000122', 'BETA SERVICOS ME', 'AV BRASIL 200', null)");
    db.exec("insert into simples_cadastro values (3, null, '33333333000133', 'GAMA LTDA EPP', 'RUA BRASIL 5', null)");
    // The leading zero of this CNPJ makes it sort first in the CNPJ-ordered listing, giving 4 1 2
    // 3.
    db.exec("insert into simples_cadastro values (4, null, '04444444000144', 'DELTA LTDA', 'PRACA CENTRAL', null)");
}

// Keeps the row order, so comparisons check the ORDER BY of the search as well as which companies
// matched.
QStringList codigosDe(const RowSet &rs)
{
    QStringList r;
    for (int i = 0; i < rs.rowCount(); ++i)
        r << rs.value(i, "SC_CODSIMPLES").asString();
    return r;
}

// A column of company `codigo`, "<null>" for null.
QString coluna(TestDb &db, const QString &nome, int codigo)
{
    // Reads through the same transaction the register writes in, so rows not yet committed are
    // visible.
    Query q(db.trans());
    // The column name and code are pasted into the SQL text; callers pass only fixed column names
    // and integer codes.
    q.setSql(QStringLiteral("select %1 from simples_cadastro where sc_codsimples = %2").arg(nome).arg(codigo));
    q.open();
    // Null is mapped to a marker so that a null column can be told apart from an empty string in
    // QCOMPARE.
    return q.isNull(nome) ? QStringLiteral("<null>") : q.asString(nome);
}

}

// The company register's reads and writes, without the window.
class tst_CadastroEmpresas : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { m_leitura.reset(); }
    void condicaoPesquisa_data();
    void condicaoPesquisa();
    void pesquisa_data();
    void pesquisa();
    void incluir_data();
    void incluir();
    void alterar();
    void excluirRecusadoPeloBanco();

private:
    // The four companies, shared by the cases that store nothing.
    TestDb &leitura()
    {
        // Built on first use, so only the search cases pay for creating and filling it.
        if (!m_leitura) {
            m_leitura = std::make_unique<TestDb>();
            cadastrar(*m_leitura);
        }
        return *m_leitura;
    }
    std::unique_ptr<TestDb> m_leitura;
};

void tst_CadastroEmpresas::condicaoPesquisa_data()
{
    QTest::addColumn<int>("por");
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<QString>("valor");

    // An empty key drops the WHERE clause and the parameter but keeps the ordering by the chosen
    // field, so everything is listed.
    QTest::newRow("cnpj vazio") << int(C::PorCnpj) << int(C::Contendo) << "" << "ORDER BY sc_cnpj" << "" << "";
    // CNPJ is compared for equality with the raw key even under the Contendo option.
    QTest::newRow("cnpj") << int(C::PorCnpj) << int(C::Contendo) << "12345678000195"
                          << "WHERE sc_cnpj = :p_cnpj ORDER BY sc_cnpj" << "p_cnpj" << "12345678000195";
    QTest::newRow("endereco vazio") << int(C::PorEndereco) << int(C::IniciadoCom) << ""
                                    << "ORDER BY sc_endereco" << "" << "";
    // The option only decides where the % goes: IniciadoCom appends it, Contendo wraps the key,
    // TerminadoCom prepends it.
    QTest::newRow("endereco iniciado") << int(C::PorEndereco) << int(C::IniciadoCom) << "RUA"
                                       << "WHERE sc_endereco LIKE :p_endereco ORDER BY sc_endereco"
                                       << "p_endereco" << "RUA%";
    QTest::newRow("razao vazia") << int(C::PorRazaoSocial) << int(C::Contendo) << ""
                                 << "ORDER BY sc_razaosocial" << "" << "";
    QTest::newRow("razao contendo") << int(C::PorRazaoSocial) << int(C::Contendo) << "LTDA"
                                    << "WHERE sc_razaosocial LIKE :p_razao ORDER BY sc_razaosocial"
                                    << "p_razao" << "%LTDA%";
    QTest::newRow("razao terminado") << int(C::PorRazaoSocial) << int(C::TerminadoCom) << "ME"
                                     << "WHERE sc_razaosocial LIKE :p_razao ORDER BY sc_razaosocial"
                                     << "p_razao" << "%ME";
    // The quote stays inside the bound parameter and never reaches the SQL line, so no escaping is
    // expected.
    QTest::newRow("aspas ficam no parametro") << int(C::PorRazaoSocial) << int(C::IniciadoCom) << "D'AVILA"
                                              << "WHERE sc_razaosocial LIKE :p_razao ORDER BY sc_razaosocial"
                                              << "p_razao" << "D'AVILA%";
}

void tst_CadastroEmpresas::condicaoPesquisa()
{
    QFETCH(int, por);
    QFETCH(int, opcao);
    QFETCH(QString, chave);
    const auto c = C::condicaoPesquisa(C::PesquisarPor(por), C::Opcao(opcao), chave);
    QTEST(c.linha, "linha");
    QTEST(c.parametro, "parametro");
    QTEST(c.valor, "valor");
}

void tst_CadastroEmpresas::pesquisa_data()
{
    QTest::addColumn<int>("por");
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QStringList>("codigos");

    // An empty code string splits to an empty list because of SkipEmptyParts, which is how a
    // search with no match is written.
    auto linha = [](const char *nome, int por, int opcao, const char *chave, const char *codigos) {
        QTest::newRow(nome) << por << opcao << QString::fromUtf8(chave)
                            << QString::fromLatin1(codigos).split(u' ', Qt::SkipEmptyParts);
    };
    // Expected order follows the ORDER BY of the searched field: by name, ALFA, DELTA and GAMA
    // give 1 4 3.
    linha("razao contendo", C::PorRazaoSocial, C::Contendo, "LTDA", "1 4 3");
    linha("razao iniciado", C::PorRazaoSocial, C::IniciadoCom, "BETA", "2");
    // GAMA LTDA EPP contains LTDA but does not end with it, so 3 is left out.
    linha("razao terminado", C::PorRazaoSocial, C::TerminadoCom, "LTDA", "1 4");
    linha("razao vazia lista tudo", C::PorRazaoSocial, C::Contendo, "", "1 2 4 3");
    // The underscore is passed as typed and acts as the LIKE single-character wildcard, so it
    // matches BETA.
    linha("curinga digitado", C::PorRazaoSocial, C::Contendo, "_ETA", "2");
    linha("endereco contendo", C::PorEndereco, C::Contendo, "BRASIL", "2 3");
    // By address, RUA BRASIL 5 sorts before RUA DAS FLORES 10, hence 3 then 1.
    linha("endereco iniciado", C::PorEndereco, C::IniciadoCom, "RUA", "3 1");
    linha("endereco vazio", C::PorEndereco, C::Contendo, "", "2 4 3 1");
    linha("cnpj", C::PorCnpj, C::Contendo, "22222222000122", "2");
    linha("cnpj vazio lista tudo", C::PorCnpj, C::Contendo, "", "4 1 2 3");
    linha("cnpj ausente", C::PorCnpj, C::Contendo, "99999999000199", "");
}

void tst_CadastroEmpresas::pesquisa()
{
    QFETCH(int, por);
    QFETCH(int, opcao);
    QFETCH(QString, chave);
    QFETCH(QStringList, codigos);

    CadastroEmpresas cadastro(leitura().trans());
    const auto c = C::condicaoPesquisa(C::PesquisarPor(por), C::Opcao(opcao), chave);
    const RowSet rs = cadastro.pesquisar(c);
    QCOMPARE(codigosDe(rs), codigos);
    // The read SQL has four lines and its last one is exactly the condition line, so the condition
    // is appended after a fixed select.
    QCOMPARE(cadastro.sqlLeitura().split(u'\n').size(), 4);
    QCOMPARE(cadastro.sqlLeitura().split(u'\n').last(), c.linha);
    // The taxpayer's name comes with a linked company only.
    for (int i = 0; i < rs.rowCount(); ++i)
        QCOMPARE(rs.value(i, "CO_NOME").asString(),
                 rs.value(i, "SC_CODSIMPLES").asInteger() == 1 ? QString("JOAO DA SILVA") : QString());
    // The nenhuma() condition returns no rows even on a filled table.
    QCOMPARE(cadastro.pesquisar(C::nenhuma()).rowCount(), 0);
}

void tst_CadastroEmpresas::incluir_data()
{
    QTest::addColumn<QString>("existentes");
    QTest::addColumn<int>("esperado");
    // With no rows the new code is 1; otherwise it is the highest code plus one, so 5 and 41 give
    // 42 and the gap is not filled.
    QTest::newRow("cadastro vazio") << "" << 1;
    QTest::newRow("maior 41") << "5 41" << 42;
}

void tst_CadastroEmpresas::incluir()
{
    QFETCH(QString, existentes);
    QFETCH(int, esperado);
    TestDb db;
    // Rows are inserted directly with the fewest columns, only to set the highest existing code.
    for (const QString &c : existentes.split(u' ', Qt::SkipEmptyParts))
        db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) "
                               "values (%1, '1', 'X%1')").arg(c));

    CadastroEmpresas cadastro(db.trans());
    EmpresaCadastrada e;
    e.cnpj = QStringLiteral("12345678000195");
    // Repeated twice, the name is longer than 50 characters, so the stored value must be its first
    // 50.
    e.razaoSocial = QStringLiteral("EMPRESA DE NOME COMPRIDO LTDA ").repeated(2);
    e.endereco = QStringLiteral("RUA A, 1");
    // incluir returns the new code and also writes it back into the record.
    QCOMPARE(cadastro.incluir(e), esperado);
    QCOMPARE(e.codigo, esperado);

    // Texts cut to their columns, empty ones stored as null.
    QCOMPARE(coluna(db, "sc_cnpj", esperado), QString("12345678000195"));
    QCOMPARE(coluna(db, "sc_razaosocial", esperado), e.razaoSocial.left(50));
    QCOMPARE(coluna(db, "sc_endereco", esperado), QString("RUA A, 1"));
    // CNAE and the business link were never set, so they are stored as null rather than as empty
    // text.
    QCOMPARE(coluna(db, "sc_cnae", esperado), QString("<null>"));
    QCOMPARE(coluna(db, "sc_codempresa", esperado), QString("<null>"));
    // What the grid keeps equals what was stored.
    QCOMPARE(e.valor("sc_razaosocial").asString(), e.razaoSocial.left(50));
    QVERIFY(e.valor("SC_CNAE").isNull());
}

void tst_CadastroEmpresas::alterar()
{
    TestDb db;
    cadastrar(db);
    CadastroEmpresas cadastro(db.trans());
    EmpresaCadastrada e;
    e.codigo = 1;
    e.codEmpresa = 7;
    e.cnpj = QStringLiteral("11111111000111");
    // 60 characters must come back as 50.
    e.razaoSocial = QStringLiteral("A").repeated(60);
    cadastro.alterar(1, e);

    QCOMPARE(coluna(db, "sc_razaosocial", 1), QString("A").repeated(50));
    QCOMPARE(coluna(db, "sc_codempresa", 1), QString("7"));
    // The address left empty overwrites the stored one with null, so alterar writes every field
    // and not only the ones that were set.
    QCOMPARE(coluna(db, "sc_endereco", 1), QString("<null>"));
    // Only the company of that code.
    QCOMPARE(coluna(db, "sc_razaosocial", 2), QString("BETA SERVICOS ME"));
}

// Payments still refer to the company: the database refuses and it stays.
void tst_CadastroEmpresas::excluirRecusadoPeloBanco()
{
    TestDb db;
    cadastrar(db);
    // A remittance and a payment of company 1 create the reference that the database refuses to
    // break.
    db.exec("insert into simples_remessa (sr_sequencia) values (1)");
    db.exec("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa) values (1, 1, 1)");
    CadastroEmpresas cadastro(db.trans());
    // The refusal reaches the caller as an FbError thrown by excluir.
    QVERIFY_THROWS_EXCEPTION(FbError, cadastro.excluir(1));
    // A company with no references is still deleted in the same transaction after the refused
    // delete.
    cadastro.excluir(2);
    // Four companies less company 2 leaves three, and company 1 is still among them.
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), 3);
    QCOMPARE(db.scalar("select count(*) from simples_cadastro where sc_codsimples = 1"), 1);
}

TESTE_MAIN(tst_CadastroEmpresas)
#include "tst_CadastroEmpresas.moc"
