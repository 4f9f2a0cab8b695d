/*
 * Drives the company register form TfrmCadEmpresas as a user would and checks what it shows and
 * what it stores. The Janela helper opens the form and reaches its controls by object name, and it
 * summarises the enabled state of the action and navigation buttons as short letter strings.
 * Mensagens runs in test mode, so message boxes are recorded and answered from programmed
 * responses instead of being shown. Cases that store nothing share one lazily created database
 * seeded with four companies; cases that write build a fresh TestDb. They then call
 * rollbackRetaining before reading rows, so only what the form itself committed is counted.
 */
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "TestDb.h"
#include "widgets/Mensagens.h"
#include "db/FbError.h"
#include "data/UCadEmpresa.h"
#include "widgets/DataGrid.h"
#include "widgets/MaskEdit.h"
#include "widgets/StatusBarPanels.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using Botao = QMessageBox::StandardButton;
using Icone = Mensagens::Icone;

using JanelaTeste::achar;
using JanelaTeste::conferirCaixa;

namespace {

// An empty expected message marks rows where only the confirmation box should appear; excluir
// tests it with isEmpty.
const QString kSemBox;

// Four companies; 1 is linked to a business of the tax system.
void cadastrar(TestDb &db)
{
    // Contributor 3 owns business 7, which company 1 links to.
    db.exec("insert into contribuintes (co_codigo, co_nome) values (3, 'JOAO DA SILVA')");
    db.exec("insert into empresas (mo_codigo, mo_codcontr, mo_cnpj) values (7, 3, '11111111000111')");
    // The inserts give no column list, so values follow the table's column order: code, business,
    // CNPJ, name, address, CNAE.
    db.exec("insert into simples_cadastro values (1, 7, '11111111000111', 'ALFA COMERCIO LTDA', 'RUA DAS FLORES 10', '4711301')");
    db.exec("insert into simples_cadastro values (2, null, '22222222000122', 'BETA SERVICOS ME', 'AV BRASIL 200', null)");
    db.exec("insert into simples_cadastro values (3, null, '33333333000133', 'GAMA LTDA EPP', 'RUA BRASIL 5', null)");
    // A CNPJ with a leading zero checks that the zero survives into the masked edit.
    db.exec("insert into simples_cadastro values (4, null, '04444444000144', 'DELTA LTDA', 'PRACA CENTRAL', null)");
}

void pagamentoDe(TestDb &db, int codSimples)
{
    // Remittance 1 with one movement of the given company; deleting that company is expected to be
    // refused.
    db.exec("insert into simples_remessa (sr_sequencia) values (1)");
    db.exec(QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa) "
                           "values (1, %1, 1)").arg(codSimples));
}

// Gives the first column of the first row as text, with "<null>" for null so that a null and an
// empty string can be told apart.
QString textoDoBanco(TestDb &db, const QString &sql)
{
    Query q(db.trans());
    q.setSql(sql);
    q.open();
    return q.isNull(q.columns().first()) ? QStringLiteral("<null>") : q.asString(q.columns().first());
}

// The open window of a test, with its controls by name.
class Janela
{
public:
    Janela() { QVERIFY(JanelaTeste::mostrarEEsperar(w)); }

    // c finds a child of the form by object name and type; b is the shortcut for tool buttons.
    template <class T = QWidget>
    T *c(const char *nome) const { return achar<T>(w, QLatin1String(nome)); }
    QToolButton *b(const char *nome) const { return c<QToolButton>(nome); }

    // N S A E C, a dash for each disabled one.
    QString botoes() const
    {
        // For example, "N-AEC" has every action enabled except Save, and "-S--C" has only Save and
        // Cancel.
        QString s;
        const char *nomes[] = {"BtnNovo", "BtnSalvar", "BtnSalvarAlteracoes", "BtnExcluir", "BtnCancelar"};
        const char letras[] = "NSAEC";
        for (int i = 0; i < 5; ++i)
            s += b(nomes[i])->isEnabled() ? QLatin1Char(letras[i]) : QLatin1Char('-');
        return s;
    }
    // Primeiro, Anterior, próXimo, Último.
    QString navegacao() const
    {
        // For example, "--XU" means only Next and Last are enabled.
        QString s;
        const char *nomes[] = {"BtnPrimeiro", "BtnAnterior", "BtnProximo", "BtnUltimo"};
        const char letras[] = "PAXU";
        for (int i = 0; i < 4; ++i)
            s += b(nomes[i])->isEnabled() ? QLatin1Char(letras[i]) : QLatin1Char('-');
        return s;
    }
    // Panel 1 of the status bar holds the count text, such as " 3 registro(s)", or nothing when
    // there is no result.
    QString painel() const { return c<StatusBarPanels>("SBEmpresa")->texto(1); }
    QString codigo() const { return c<QLineEdit>("LblEdtCodSimples")->text(); }

    void pesquisar(int por, int opcao, const QString &chave)
    {
        // Index 1 is the search page. The key goes into the masked CNPJ edit only when searching
        // by CNPJ, otherwise into the keyword edit.
        c<QTabWidget>("PgCtrlEmpresa")->setCurrentIndex(1);
        c<QComboBox>("CbBxPesquisarPor")->setCurrentIndex(por);
        c<QComboBox>("CbBxOpcoes")->setCurrentIndex(opcao);
        if (por == TfrmCadEmpresas::PorCnpj)
            c<MaskEdit>("MskEdtCNPJPesquisa")->setText(chave);
        else
            c<QLineEdit>("EdtPalavraChave")->setText(chave);
        c<QPushButton>("BtnPesquisar")->click();
    }
    // An empty key with "starts with" on the name lists every record.
    void pesquisarTudo() { pesquisar(TfrmCadEmpresas::PorRazaoSocial, TfrmCadEmpresas::IniciadoCom, {}); }

    // The codes listed in the grid, in order.
    QStringList codigosDaGrade() const
    {
        QStringList out;
        const QAbstractItemModel *m = c<DataGrid>("DBGridEmpresas")->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }

    // As a member, the form is built before the constructor body shows it.
    TfrmCadEmpresas w;
};


} // namespace

class tst_CadEmpresa : public QObject
{
    Q_OBJECT

private slots:
    // Test mode records boxes instead of showing them, and init clears the record before each
    // case.
    void initTestCase() { Mensagens::ativarModoTeste(); }
    void init() { Mensagens::limparRegistro(); }
    // Frees the shared database once every case has run.
    void cleanupTestCase() { m_leitura.reset(); }

    void aberturaEAbas();
    void pesquisa_data();
    void pesquisa();
    void novoESalvar_data();
    void novoESalvar();
    void salvarSemCnpj();
    void falhaAoGravarMantemORegistro();
    void alterar_data();
    void alterar();
    void excluir_data();
    void excluir();
    void excluirRecusadoPorOutraRegra();
    void cancelar_data();
    void cancelar();
    void navegacao_data();
    void navegacao();
    void gradeDuploCliqueEMovimento();
    void teclas();

private:
    // The four companies, shared by the cases that store nothing (creating a database
    // is the slow part of a case); cases that store get a fresh one.
    TestDb &leitura()
    {
        // Created and seeded on first use and then reused; a case that stores anything must build
        // its own TestDb instead.
        if (!m_leitura) {
            m_leitura = std::make_unique<TestDb>();
            cadastrar(*m_leitura);
        }
        return *m_leitura;
    }
    std::unique_ptr<TestDb> m_leitura;
};

// The sizes laid out for narrower fonts are the minimum.
bool cabe(const QSize &tamanho, const QSize &minimo)
{
    // Both sides must reach the minimum; otherwise both sizes are logged so a failure shows by how
    // much.
    if (tamanho.width() >= minimo.width() && tamanho.height() >= minimo.height())
        return true;
    qWarning("%dx%d is smaller than %dx%d", tamanho.width(), tamanho.height(), minimo.width(),
             minimo.height());
    return false;
}

void tst_CadEmpresa::aberturaEAbas()
{
    // Makes sure the shared four-company database exists before the form opens.
    leitura();
    Janela j;
    QCOMPARE(j.w.windowTitle(), QStringLiteral("Empresas"));
    QVERIFY(cabe(j.w.frameGeometry().size(), QSize(453, 292)));
    // The form opens with a read for code 0, so it has no records and only New is enabled.
    QVERIFY(j.w.sqlLeitura().endsWith(QStringLiteral("\nWHERE sc_codsimples = 0")));
    QCOMPARE(j.w.registros(), 0);
    QCOMPARE(j.botoes(), QStringLiteral("N----"));
    QCOMPARE(j.navegacao(), QStringLiteral("----"));
    QVERIFY(j.b("BtnFechar")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), j.c("MskEdtCNPJ"));
    QCOMPARE(j.c<StatusBarPanels>("SBEmpresa")->texto(0), QStringLiteral("F1 - Teclas de atalho"));
    // A 50-character name fits its field in the font in use.
    auto *razao = j.c<QLineEdit>("LblEdtRazaoSocial");
    QVERIFY(razao->width() >= razao->fontMetrics().horizontalAdvance(
                                  QStringLiteral("DISTRIBUIDORA DE MATERIAIS DE CONSTRUCAO BOA VISTA")));

    auto *abas = j.c<QTabWidget>("PgCtrlEmpresa");
    // The search page needs the larger size, 564x339.
    abas->setCurrentIndex(1);
    QVERIFY(cabe(j.w.frameGeometry().size(), QSize(564, 339)));
    QCOMPARE(QApplication::focusWidget(), j.c("CbBxPesquisarPor"));
    QCOMPARE(j.c<QComboBox>("CbBxPesquisarPor")->currentText(), QStringLiteral("Razão Social"));
    QCOMPARE(j.c<QComboBox>("CbBxOpcoes")->currentText(), QStringLiteral("Iniciado com"));

    // Searching by CNPJ swaps the keyword for the masked edit and has no options.
    auto *por = j.c<QComboBox>("CbBxPesquisarPor");
    por->setCurrentIndex(TfrmCadEmpresas::PorCnpj);
    QVERIFY(!j.c("CbBxOpcoes")->isEnabled());
    QVERIFY(!j.c("EdtPalavraChave")->isVisible());
    QVERIFY(j.c("MskEdtCNPJPesquisa")->isVisible());
    por->setCurrentIndex(TfrmCadEmpresas::PorEndereco);
    QVERIFY(j.c("CbBxOpcoes")->isEnabled());
    QVERIFY(j.c("EdtPalavraChave")->isVisible());
    QVERIFY(!j.c("MskEdtCNPJPesquisa")->isVisible());

    abas->setCurrentIndex(0);
    // Back on the data page, the smaller minimum holds again.
    QVERIFY(cabe(j.w.frameGeometry().size(), QSize(453, 292)));
}

void tst_CadEmpresa::pesquisa_data()
{
    QTest::addColumn<int>("por");
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QStringList>("codigos");

    using T = TfrmCadEmpresas;
    // The expected codes are a space-separated string; an empty one becomes an empty list.
    auto linha = [](const char *nome, int por, int opcao, const char *chave, const char *codigos) {
        QTest::newRow(nome) << por << opcao << QString::fromUtf8(chave)
                            << QString::fromLatin1(codigos).split(u' ', Qt::SkipEmptyParts);
    };
    // Each field and option reaches the search; what each search finds is tested with
    // the register's reads (tst_CadastroEmpresas).
    linha("razao contendo", T::PorRazaoSocial, T::Contendo, "LTDA", "1 4 3");
    linha("razao terminado", T::PorRazaoSocial, T::TerminadoCom, "LTDA", "1 4");
    linha("endereco iniciado", T::PorEndereco, T::IniciadoCom, "RUA", "3 1");
    linha("cnpj", T::PorCnpj, T::Contendo, "22222222000122", "2");
    linha("cnpj ausente", T::PorCnpj, T::Contendo, "99999999000199", "");
    linha("razao ausente", T::PorRazaoSocial, T::Contendo, "ZZZ", "");
}

void tst_CadEmpresa::pesquisa()
{
    QFETCH(int, por);
    QFETCH(int, opcao);
    QFETCH(QString, chave);
    QFETCH(QStringList, codigos);

    leitura();
    Janela j;
    // A record shown before must not leak into a later failed search's state.
    j.pesquisarTudo();
    // Drops the boxes from that first search so only the tested search's boxes are checked.
    Mensagens::limparRegistro();

    j.pesquisar(por, opcao, chave);
    QCOMPARE(j.codigosDaGrade(), codigos);
    const auto c = CadastroEmpresas::condicaoPesquisa(TfrmCadEmpresas::PesquisarPor(por),
                                                      TfrmCadEmpresas::Opcao(opcao), chave);
    // The form's read is four lines, and its last line must equal the condition that
    // CadastroEmpresas builds for the same field, option and key.
    QCOMPARE(j.w.sqlLeitura().split(u'\n').size(), 4);
    QCOMPARE(j.w.sqlLeitura().split(u'\n').last(), c.linha);

    // An empty result shows the info box with the error icon, clears the panel, leaves only New,
    // and puts focus back in the key field.
    if (codigos.isEmpty()) {
        QVERIFY(conferirCaixa(QStringLiteral("Informação"), QStringLiteral("Nenhum registro encontrado."), Icone::Erro));
        QCOMPARE(j.painel(), QString());
        QCOMPARE(j.botoes(), QStringLiteral("N----"));
        QCOMPARE(j.navegacao(), QStringLiteral("----"));
        QCOMPARE(QApplication::focusWidget(),
                 j.c(por == TfrmCadEmpresas::PorCnpj ? "MskEdtCNPJPesquisa" : "EdtPalavraChave"));
        return;
    }
    QVERIFY(Mensagens::registro().isEmpty());
    // textoContagem gives the panel text for a count.
    QCOMPARE(j.painel(), TfrmCadEmpresas::textoContagem(int(codigos.size())));
    QCOMPARE(j.botoes(), QStringLiteral("N-AEC"));
    // Just opened: at the beginning, and not at the end even with a single record.
    QCOMPARE(j.navegacao(), QStringLiteral("--XU"));
    QCOMPARE(j.codigo(), codigos.first());
}

void tst_CadEmpresa::novoESalvar_data()
{
    QTest::addColumn<QString>("existentes");
    QTest::addColumn<bool>("pesquisarAntes");
    QTest::addColumn<int>("esperado");
    QTest::addColumn<QString>("painel");

    // The new code is the highest plus one: 1 on an empty register, 42 after codes 5 and 41. After
    // a search that listed two records, the saved one joins them, so the panel shows 3.
    QTest::newRow("cadastro vazio") << "" << false << 1 << " 1 registro(s)";
    QTest::newRow("maior 41") << "5 41" << false << 42 << " 1 registro(s)";
    QTest::newRow("depois de uma pesquisa") << "5 41" << true << 42 << " 3 registro(s)";
}

void tst_CadEmpresa::novoESalvar()
{
    QFETCH(QString, existentes);
    QFETCH(bool, pesquisarAntes);
    QFETCH(int, esperado);
    QFETCH(QString, painel);

    TestDb db;
    // Each existing code gets CNPJ '1' and the name "X" followed by the code.
    for (const QString &c : existentes.split(u' ', Qt::SkipEmptyParts))
        db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) "
                               "values (%1, '1', 'X%1')").arg(c));
    Janela j;
    if (pesquisarAntes)
        j.pesquisarTudo();
    Mensagens::limparRegistro();

    // F5 is New: it switches to the data page and leaves only Save and Cancel.
    QTest::keyClick(&j.w, Qt::Key_F5);
    QCOMPARE(j.c<QTabWidget>("PgCtrlEmpresa")->currentIndex(), 0);
    QCOMPARE(j.botoes(), QStringLiteral("-S--C"));
    QCOMPARE(j.navegacao(), QStringLiteral("----"));
    QCOMPARE(QApplication::focusWidget(), j.c("MskEdtCNPJ"));

    QTest::keyClicks(j.c("MskEdtCNPJ"), "12345678000195");
    // Sixty lowercase characters; they are stored and shown uppercased and cut to 50.
    const QString nome60 = QStringLiteral("empresa de nome comprido ltda ").repeated(2);
    QTest::keyClicks(j.c("LblEdtRazaoSocial"), nome60);
    QTest::keyClicks(j.c("LblEdtEndereco"), "rua a, 1");
    // F6 is Save.
    QTest::keyClick(&j.w, Qt::Key_F6);

    QVERIFY(conferirCaixa(QStringLiteral("Informação"), QStringLiteral("Registro incluído com sucesso!"), Icone::Informacao));
    // Committed: a rollback now does not take it back.
    db.trans().rollbackRetaining();
    const QString onde = QStringLiteral(" from simples_cadastro where sc_codsimples = %1").arg(esperado);
    QCOMPARE(db.scalar("select count(*)" + onde), 1);
    QCOMPARE(textoDoBanco(db, "select sc_cnpj" + onde), QStringLiteral("12345678000195"));
    QCOMPARE(textoDoBanco(db, "select sc_razaosocial" + onde), nome60.toUpper().left(50));
    QCOMPARE(textoDoBanco(db, "select sc_endereco" + onde), QStringLiteral("RUA A, 1"));
    // Neither CNAE nor business was entered, and both are stored as null.
    QCOMPARE(textoDoBanco(db, "select sc_cnae" + onde), QStringLiteral("<null>"));
    QCOMPARE(textoDoBanco(db, "select sc_codempresa" + onde), QStringLiteral("<null>"));

    QCOMPARE(j.codigo(), QString::number(esperado));
    QCOMPARE(j.c<QLineEdit>("LblEdtRazaoSocial")->text(), nome60.toUpper().left(50));
    QCOMPARE(j.botoes(), QStringLiteral("N-AEC"));
    QCOMPARE(j.painel(), painel);
    // The record count matches the number in the panel text.
    QCOMPARE(j.w.registros(), painel.split(u' ', Qt::SkipEmptyParts).first().toInt());
    // The grid's current row follows the form's current record.
    QCOMPARE(j.c<DataGrid>("DBGridEmpresas")->linhaAtual(), j.w.registroAtual());
}

void tst_CadEmpresa::salvarSemCnpj()
{
    TestDb db;
    Janela j;
    j.b("BtnNovo")->click();
    QTest::keyClicks(j.c("LblEdtRazaoSocial"), "SEM CNPJ");
    j.c<QTabWidget>("PgCtrlEmpresa")->setCurrentIndex(1);
    // Saving from the search page without a CNPJ brings a warning, stores nothing, and returns to
    // the data page with focus on the CNPJ.
    j.b("BtnSalvar")->click();

    QVERIFY(conferirCaixa(QStringLiteral("Atenção"), QStringLiteral("É necessário informar o CNPJ da empresa."), Icone::Erro));
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), 0);
    QCOMPARE(j.c<QTabWidget>("PgCtrlEmpresa")->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), j.c("MskEdtCNPJ"));
    // Still entering: the record can be completed and saved.
    QCOMPARE(j.botoes(), QStringLiteral("-S--C"));
    QCOMPARE(j.c<QLineEdit>("LblEdtRazaoSocial")->text(), QStringLiteral("SEM CNPJ"));
}

void tst_CadEmpresa::falhaAoGravarMantemORegistro()
{
    TestDb db;
    cadastrar(db);
    // The check constraint makes the database refuse a CNAE of 'X', which forces the save to fail.
    db.exec("alter table simples_cadastro add constraint ck_teste_cnae check (sc_cnae <> 'X')");
    Janela j;
    j.pesquisarTudo();
    j.b("BtnNovo")->click();
    j.c<MaskEdit>("MskEdtCNPJ")->setText(QStringLiteral("12345678000195"));
    j.c<QLineEdit>("LblEdtCNAE")->setText(QStringLiteral("X"));

    // The refusal goes on to the default error report; the record being entered stays.
    QVERIFY_THROWS_EXCEPTION(FbError, j.w.salvar());
    QVERIFY(j.w.inserindo());
    QCOMPARE(j.botoes(), QStringLiteral("-S--C"));
    QCOMPARE(j.w.registros(), 4);
    QCOMPARE(j.c<MaskEdit>("MskEdtCNPJ")->digits(), QStringLiteral("12345678000195"));

    j.c<QLineEdit>("LblEdtCNAE")->setText(QStringLiteral("6201501"));
    j.b("BtnSalvar")->click();
    // Once corrected, the same entry is saved as code 5, the highest plus one, and the list grows
    // to 5.
    QCOMPARE(db.scalar("select count(*) from simples_cadastro where sc_codsimples = 5 and sc_cnae = '6201501'"), 1);
    QCOMPARE(j.w.registros(), 5);
}

void tst_CadEmpresa::alterar_data()
{
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("noBanco");
    QTest::addColumn<QString>("mensagem");

    const QString nome60 = QStringLiteral("A").repeated(60);
    // With Yes, the 60 A's are stored as 50. With No, the name stays and the last box is the
    // question itself. With Yes but no CNPJ, the question is followed by the CNPJ warning and
    // nothing is stored.
    QTest::newRow("sim") << int(Botao::Yes) << "11111111000111" << nome60.left(50)
                         << "Registro alterado com sucesso!";
    QTest::newRow("nao") << int(Botao::No) << "11111111000111" << "ALFA COMERCIO LTDA"
                         << "Deseja realmente salvar as alterações?";
    QTest::newRow("sem cnpj") << int(Botao::Yes) << "" << "ALFA COMERCIO LTDA"
                              << "É necessário informar o CNPJ da empresa.";
}

void tst_CadEmpresa::alterar()
{
    QFETCH(int, resposta);
    QFETCH(QString, cnpj);
    QFETCH(QString, noBanco);
    QFETCH(QString, mensagem);

    TestDb db;
    cadastrar(db);
    Janela j;
    j.pesquisarTudo();
    Mensagens::limparRegistro();
    QCOMPARE(j.codigo(), QStringLiteral("1"));
    // Company 1 shows its linked business 7.
    QCOMPARE(j.c<QLineEdit>("CbEdtCodEmpresa")->text(), QStringLiteral("7"));

    j.c<QLineEdit>("LblEdtRazaoSocial")->setText(QStringLiteral("A").repeated(60));
    j.c<MaskEdit>("MskEdtCNPJ")->setText(cnpj);
    // The programmed answer is given to the confirmation box; F7 is Save changes.
    Mensagens::programarRespostas({Botao(resposta)});
    QTest::keyClick(&j.w, Qt::Key_F7);

    // The first box is always the confirmation question, whatever happens after it.
    QCOMPARE(Mensagens::registro().first().texto, QStringLiteral("Deseja realmente salvar as alterações?"));
    QCOMPARE(Mensagens::ultima().texto, mensagem);
    db.trans().rollbackRetaining();
    QCOMPARE(textoDoBanco(db, "select sc_razaosocial from simples_cadastro where sc_codsimples = 1"), noBanco);
    // The business link is kept.
    QCOMPARE(db.scalar("select sc_codempresa from simples_cadastro where sc_codsimples = 1"), 7);
    // With No, the form shows the stored name again; with Yes and a CNPJ, grid column 3 shows the
    // new name.
    if (resposta == int(Botao::No))
        QCOMPARE(j.c<QLineEdit>("LblEdtRazaoSocial")->text(), QStringLiteral("ALFA COMERCIO LTDA"));
    else if (!cnpj.isEmpty())
        QCOMPARE(j.c<DataGrid>("DBGridEmpresas")->model()->index(0, 3).data().toString(), noBanco);
    QCOMPARE(j.botoes(), QStringLiteral("N-AEC"));
}

void tst_CadEmpresa::excluir_data()
{
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<bool>("irParaUltimo");
    QTest::addColumn<bool>("comPagamento");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("restantes");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("painel");

    // Sorted by name the records are ALFA 1, BETA 2, DELTA 4 and GAMA 3. Deleting the first shows
    // 2, the one after it. Deleting the last shows 4, the one before it. A payment or a No keeps
    // all four on 1. Deleting BETA when it is the only result leaves an empty form, an empty panel
    // and 0 records.
    const QString recusa = QStringLiteral("Não é possível excluir esta empresa.\rVerifique se existem movimentações cadastradas.");
    QTest::newRow("sem pagamentos") << "" << false << false << int(Botao::Yes) << kSemBox << 3 << "2" << " 3 registro(s)";
    QTest::newRow("o ultimo") << "" << true << false << int(Botao::Yes) << kSemBox << 3 << "4" << " 3 registro(s)";
    QTest::newRow("com pagamentos") << "" << false << true << int(Botao::Yes) << recusa << 4 << "1" << " 4 registro(s)";
    QTest::newRow("resposta nao") << "" << false << false << int(Botao::No) << kSemBox << 4 << "1" << " 4 registro(s)";
    QTest::newRow("o unico") << "BETA" << false << false << int(Botao::Yes) << kSemBox << 3 << "" << "";
}

void tst_CadEmpresa::excluir()
{
    QFETCH(QString, palavra);
    QFETCH(bool, irParaUltimo);
    QFETCH(bool, comPagamento);
    QFETCH(int, resposta);
    QFETCH(QString, mensagem);
    QFETCH(int, restantes);
    QFETCH(QString, mostrado);
    QFETCH(QString, painel);

    TestDb db;
    cadastrar(db);
    if (comPagamento)
        pagamentoDe(db, 1);
    Janela j;
    j.pesquisar(TfrmCadEmpresas::PorRazaoSocial, TfrmCadEmpresas::IniciadoCom, palavra);
    if (irParaUltimo)
        j.b("BtnUltimo")->click();
    Mensagens::limparRegistro();

    Mensagens::programarRespostas({Botao(resposta)});
    QTest::keyClick(&j.w, Qt::Key_F8);

    const auto caixas = Mensagens::registro();
    QCOMPARE(caixas.first().texto, QStringLiteral("Deseja realmente excluir o registro?"));
    QCOMPARE(caixas.first().icone, Icone::Pergunta);
    QCOMPARE(caixas.first().padrao, QMessageBox::No);   // Enter keeps the company
    if (mensagem.isEmpty()) {
        QCOMPARE(caixas.size(), 1);
    } else {
        QCOMPARE(caixas.size(), 2);
        QVERIFY(conferirCaixa(QStringLiteral("Atenção"), mensagem, Icone::Erro));
    }
    // Discards anything the form did not commit, so the counts show only what it committed.
    db.trans().rollbackRetaining();
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), restantes);
    // The payment's movement is never removed.
    QCOMPARE(db.scalar("select count(*) from simples_movimento"), comPagamento ? 1 : 0);
    QCOMPARE(j.codigo(), mostrado);
    QCOMPARE(j.painel(), painel);
    QCOMPARE(j.w.registros(), painel.isEmpty() ? 0 : restantes);
    // Deleting leaves the buttons as they were.
    QCOMPARE(j.botoes(), QStringLiteral("N-AEC"));
}

// Not only a payment can refuse the delete: any refusal gets the same message.
void tst_CadEmpresa::excluirRecusadoPorOutraRegra()
{
    TestDb db;
    cadastrar(db);
    // A trigger that refuses every delete with its own exception, with no movement involved.
    db.exec(QStringLiteral("create exception e_empresa_presa 'empresa presa'"));
    db.exec(QStringLiteral("create trigger tr_empresa_presa for simples_cadastro before delete as "
                           "begin exception e_empresa_presa; end"));
    Janela j;
    j.pesquisarTudo();
    Mensagens::limparRegistro();

    Mensagens::programarRespostas({Botao::Yes});
    QTest::keyClick(&j.w, Qt::Key_F8);

    QCOMPARE(Mensagens::registro().size(), 2);
    QVERIFY(conferirCaixa(QStringLiteral("Atenção"),
                 QStringLiteral("Não é possível excluir esta empresa.\rVerifique se existem movimentações cadastradas."),
                 Icone::Erro));
    // Even after a commit all four companies remain, and the form stays on record 1.
    db.trans().commit();
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), 4);
    QCOMPARE(j.codigo(), QStringLiteral("1"));
    QCOMPARE(j.painel(), QStringLiteral(" 4 registro(s)"));
}

void tst_CadEmpresa::cancelar_data()
{
    QTest::addColumn<bool>("pesquisarAntes");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QString>("botoes");
    QTest::addColumn<QString>("navegacao");

    // Cancelling a New with no earlier result empties the form. Cancelling a New after a search
    // returns to record 1. Cancelling an edit of record 1 restores its stored values. In every
    // row, focus goes back to the CNPJ edit.
    QTest::newRow("novo sem resultado") << false << true << "" << "" << "N----" << "----";
    QTest::newRow("novo com resultado") << true << true << "1" << "ALFA COMERCIO LTDA" << "N-AEC" << "--XU";
    QTest::newRow("edicao desfeita") << true << false << "1" << "ALFA COMERCIO LTDA" << "N-AEC" << "--XU";
}

void tst_CadEmpresa::cancelar()
{
    QFETCH(bool, pesquisarAntes);
    QFETCH(bool, novo);

    // Cancelling stores nothing, so the shared database is enough.
    TestDb &db = leitura();
    Janela j;
    if (pesquisarAntes)
        j.pesquisarTudo();
    if (novo)
        QTest::keyClick(&j.w, Qt::Key_F5);
    j.c<MaskEdit>("MskEdtCNPJ")->setText(QStringLiteral("55555555000155"));
    j.c<QLineEdit>("LblEdtRazaoSocial")->setText(QStringLiteral("DESCARTADA"));
    Mensagens::limparRegistro();
    QTest::keyClick(&j.w, Qt::Key_F9);

    // Cancelling asks no question.
    QVERIFY(Mensagens::registro().isEmpty());
    QCOMPARE(db.scalar("select count(*) from simples_cadastro"), 4);
    QTEST(j.codigo(), "codigo");
    QTEST(j.c<QLineEdit>("LblEdtRazaoSocial")->text(), "razao");
    QTEST(j.botoes(), "botoes");
    QTEST(j.navegacao(), "navegacao");
    QCOMPARE(QApplication::focusWidget(), j.c("MskEdtCNPJ"));
    QVERIFY(!j.w.inserindo());
}

void tst_CadEmpresa::navegacao_data()
{
    QTest::addColumn<QString>("cliques");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("navegacao");

    // Three records by name: 1 ALFA, 4 DELTA, 3 GAMA. P first, A previous, X next, U last.
    QTest::newRow("aberto") << "" << "1" << "--XU";
    // Two Nexts reach GAMA with every button still enabled. A third Next finds nothing more and
    // disables Next and Last, so the end is learned only by trying. In the same way, a second
    // Previous from ALFA disables First and Previous.
    QTest::newRow("proximo duas vezes") << "XX" << "3" << "PAXU";
    QTest::newRow("proximo tres vezes") << "XXX" << "3" << "PA--";
    QTest::newRow("ultimo") << "U" << "3" << "PA--";
    QTest::newRow("ultimo e anterior") << "UA" << "4" << "PAXU";
    QTest::newRow("ultimo e primeiro") << "UP" << "1" << "--XU";
    // Back on the first record by a move that succeeded: the beginning is not known yet.
    QTest::newRow("proximo e anterior") << "XA" << "1" << "PAXU";
    QTest::newRow("anterior sem sair") << "XAA" << "1" << "--XU";
}

void tst_CadEmpresa::navegacao()
{
    QFETCH(QString, cliques);

    leitura();
    Janela j;
    j.pesquisar(TfrmCadEmpresas::PorRazaoSocial, TfrmCadEmpresas::Contendo, QStringLiteral("LTDA"));
    QCOMPARE(j.w.registros(), 3);
    // Maps each letter of the click string to its button.
    const QHash<QChar, const char *> botao{
        {u'P', "BtnPrimeiro"}, {u'A', "BtnAnterior"}, {u'X', "BtnProximo"}, {u'U', "BtnUltimo"}};
    for (const QChar c : cliques) {
        // A click string that would press a disabled button fails and names the button.
        QVERIFY2(j.b(botao[c])->isEnabled(), botao[c]);
        j.b(botao[c])->click();
    }
    QTEST(j.codigo(), "codigo");
    QTEST(j.navegacao(), "navegacao");
    QCOMPARE(j.c<DataGrid>("DBGridEmpresas")->linhaAtual(), j.w.registroAtual());
}

void tst_CadEmpresa::gradeDuploCliqueEMovimento()
{
    leitura();
    Janela j;
    j.pesquisarTudo();
    auto *grade = j.c<DataGrid>("DBGridEmpresas");
    // Alternate rows are painted light blue.
    QCOMPARE(grade->corLinhaAlternada(), QColor(223, 239, 255));
    QVERIFY(grade->alternatingRowColors());
    // Row 1 is BETA, and its CNPJ is shown with the mask applied.
    QCOMPARE(grade->model()->index(1, 2).data().toString(), QStringLiteral("22.222.222/0001-22"));

    // Moving the grid's cursor shows the record; the buttons wait for an action.
    grade->selecionarLinha(3);
    QCOMPARE(j.codigo(), QStringLiteral("3"));
    QCOMPARE(j.navegacao(), QStringLiteral("--XU"));

    // A point a few pixels inside column 1 of row 2, DELTA. The double-click there opens record 4
    // on the data page with every navigation button enabled.
    const QPoint celula(grade->columnViewportPosition(1) + 5, grade->rowViewportPosition(2) + 3);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula);
    QCOMPARE(j.c<QTabWidget>("PgCtrlEmpresa")->currentIndex(), 0);
    QVERIFY(cabe(j.w.frameGeometry().size(), QSize(453, 292)));
    QCOMPARE(j.codigo(), QStringLiteral("4"));
    QCOMPARE(j.c<QLineEdit>("LblEdtRazaoSocial")->text(), QStringLiteral("DELTA LTDA"));
    QCOMPARE(j.c<MaskEdit>("MskEdtCNPJ")->digits(), QStringLiteral("04444444000144"));
    QCOMPARE(j.botoes(), QStringLiteral("N-AEC"));
    QCOMPARE(j.navegacao(), QStringLiteral("PAXU"));

    // A grid move drops a record being entered, as a search would.
    j.b("BtnNovo")->click();
    // Switching to the search page before moving the grid leaves the entry through the grid alone.
    j.c<QTabWidget>("PgCtrlEmpresa")->setCurrentIndex(1);
    grade->selecionarLinha(0);
    QVERIFY(!j.w.inserindo());
    QCOMPARE(j.codigo(), QStringLiteral("1"));
    QCOMPARE(j.botoes(), QStringLiteral("N-AEC"));
}

void tst_CadEmpresa::teclas()
{
    leitura();
    Janela j;

    // Keys of disabled buttons do nothing.
    QTest::keyClick(&j.w, Qt::Key_F7);
    QTest::keyClick(&j.w, Qt::Key_F8);
    QVERIFY(Mensagens::registro().isEmpty());
    // A second F5 changes nothing, because New is disabled while entering, and F9 cancels back to
    // "N----".
    QTest::keyClick(&j.w, Qt::Key_F5);
    QCOMPARE(j.botoes(), QStringLiteral("-S--C"));
    QTest::keyClick(&j.w, Qt::Key_F5);
    QCOMPARE(j.botoes(), QStringLiteral("-S--C"));
    QTest::keyClick(&j.w, Qt::Key_F9);
    QCOMPARE(j.botoes(), QStringLiteral("N----"));

    // Enter moves on like Tab.
    j.c("MskEdtCNPJ")->setFocus();
    // Return on the CNPJ edit moves focus to the name field.
    QTest::keyClick(j.c("MskEdtCNPJ"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), j.c("LblEdtRazaoSocial"));

    // F1 opens the shortcut help over the window.
    QString titulo;
    // The help is modal and the key click waits until it closes, so a 10 ms timer records the
    // active modal widget's title and closes it; the timer is stopped once the click returns.
    QTimer fechar;
    fechar.setInterval(10);
    QObject::connect(&fechar, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            titulo = m->windowTitle();
            m->close();
        }
    });
    fechar.start();
    QTest::keyClick(j.c("MskEdtCNPJ"), Qt::Key_F1);
    fechar.stop();
    QCOMPARE(titulo, QStringLiteral("Teclas de atalho"));

    // Esc closes at once.
    QTest::keyClick(j.c("LblEdtRazaoSocial"), Qt::Key_Escape);
    QVERIFY(!j.w.isVisible());
}

TESTE_MAIN(tst_CadEmpresa)
#include "tst_CadEmpresa.moc"
