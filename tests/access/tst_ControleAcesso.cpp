/*
 * Exercises ControleAcesso and DialogoUsuarios against users files written in a temporary
 * directory. It covers password storage, login rules under a fixed clock, menu and button blocking
 * by group level, the master password from an environment variable, refusal of damaged or
 * concurrently changed files, and the user-management window. Message boxes are collected through
 * Mensagens in test mode, so tests check their exact text, title and icon instead of showing them.
 * init and cleanup reset the directory, the clock and the master variable around every test
 * function and data row.
 */
#include "RegistroTestes.h"
#include "access/core/CadastroUsuarios.h"
#include "access/ControleAcesso.h"
#include "access/DialogoUsuarios.h"
#include "access/core/Senha.h"
#include "common/Clock.h"
#include "widgets/Mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The denial shown for a wrong password, an unknown user, blank fields or a refused master login;
// the no-file message begins with it.
const QString kNegado = QStringLiteral("Acesso Negado !\r\rUsuário/Senha inválidos");

// A small menu shaped like the program's: a submenu with two entries around a separator,
// and a second submenu.
struct Menu
{
    QMenuBar barra;
    QAction *arquivos, *a1, *sep, *b1, *relatorios, *c1;

    // Object names are the keys that group levels are stored under, as gravarCadastroPadrao shows.
    // The separator gets a name but no level.
    Menu()
    {
        barra.setObjectName("MainMenu1");
        QMenu *m = barra.addMenu("&Arquivo");
        m->setObjectName("Arquivos1");
        arquivos = m->menuAction();
        a1 = m->addAction("&Empresas");
        a1->setObjectName("A1");
        sep = m->addSeparator();
        sep->setObjectName("N1");
        b1 = m->addAction("&Remessas");
        b1->setObjectName("B1");
        QMenu *r = barra.addMenu("&Relatórios");
        relatorios = r->menuAction();
        relatorios->setObjectName("Relatrios1");
        c1 = r->addAction("Resumo");
        c1->setObjectName("C1");
    }
};

// Blocking both disables and hides an action, so these two checks are not opposites: an action
// that is only half blocked fails both.
bool liberada(QAction *a) { return a->isEnabled() && a->isVisible(); }
bool bloqueada(QAction *a) { return !a->isEnabled() && !a->isVisible(); }

}

class tst_ControleAcesso : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Senha::usarLimitesMinimos(true); }
    void init();
    void cleanup();

    void arquivoGuardaSoResumosDasSenhas();
    void login_data();
    void login();
    void permissoesNoMenuEBotoes();
    void mestre_data();
    void mestre();
    void arquivoDanificadoNaoAbreNemParaOMestre();
    void semArquivoDizComoCriarOPrimeiro();
    void gravacaoRecusaArquivoAlteradoPorOutro();
    void gerenciarRecusaSemAdministrador();
    void janelaIncluiUsuarioComSenhaConfirmada();
    void janelaGravaNiveisDoGrupoPelaArvore();
    void janelaNaoExcluiOConectado();

private:
    void gravarCadastroPadrao();
    QString arquivo() const { return m_dir->filePath("RDusers.RDA"); }
    QStringList textos() const
    {
        QStringList t;
        for (const auto &c : Mensagens::registro())
            t << c.texto;
        return t;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ControleAcesso::init()
{
    // Test mode is turned on for each test because cleanup turns it off.
    Mensagens::ativarModoTeste();
    m_dir = std::make_unique<QTemporaryDir>();
    // Cleared so that master login stays off unless a test sets the variable.
    qunsetenv(ControleAcesso::VariavelSenhaMestre);
    // A fixed "today" makes the expiry rows hold on any run: VENCIDO ended the day before, and
    // HOJE ends on that day.
    Clock::fix(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
}

void tst_ControleAcesso::cleanup()
{
    Mensagens::desativarModoTeste();
    // A null QDateTime releases the clock.
    Clock::fix(QDateTime());
    qunsetenv(ControleAcesso::VariavelSenhaMestre);
}

// ADMIN (administrator, group TODOS: every entry), JOAO (group CAIXA: A1 and its submenu
// only), VENCIDO (access ended the day before "today"), HOJE (access ends today).
void tst_ControleAcesso::gravarCadastroPadrao()
{
    CadastroUsuarios c;
    // Grupo takes a name, the level for entries with no stored level, and per-entry levels keyed
    // by object name. Relatrios1 and C1 therefore fall back to CAIXA's 0.
    c.grupos << Grupo{"TODOS", 1, {}} << Grupo{"CAIXA", 0, {{"Arquivos1", 1}, {"A1", 2}, {"B1", 0}}};
    // Usuario takes a name, a hash, a group, the administrator flag and the last day of access.
    // ADMIN and JOAO leave the last field empty.
    c.usuarios << Usuario{"ADMIN", Senha::gerarHash("chave mestra"), "TODOS", true, {}}
               << Usuario{"JOAO", Senha::gerarHash("Segredo1"), "CAIXA", false, {}}
               << Usuario{"VENCIDO", Senha::gerarHash("x1"), "CAIXA", false, QDate(2026, 6, 14)}
               << Usuario{"HOJE", Senha::gerarHash("x2"), "CAIXA", false, QDate(2026, 6, 15)};
    c.gravar(arquivo());
}

void tst_ControleAcesso::arquivoGuardaSoResumosDasSenhas()
{
    gravarCadastroPadrao();
    QFile f(arquivo());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Both cases are searched because passwords compare without regard to case.
    for (const char *senha : {"Segredo1", "SEGREDO1", "chave mestra", "CHAVE MESTRA"})
        QVERIFY2(!bytes.contains(senha), senha);
    // One argon2id hash per user, four in all.
    QCOMPARE(bytes.count("$argon2id$"), 4);
#ifdef Q_OS_UNIX
    const QFile::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // On Unix only the owner may read the file; group and others get no permission bits.
    QCOMPARE(QFile::permissions(arquivo()) & outros, QFile::Permissions());
    QVERIFY(QFile::permissions(arquivo()) & QFileDevice::ReadOwner);
#endif
    // Read back, the register is the same.
    const CadastroUsuarios lido = CadastroUsuarios::ler(arquivo());
    QCOMPARE(lido.usuarios.size(), 4);
    // Lookups by name ignore case.
    QCOMPARE(lido.usuario("hoje")->validade, QDate(2026, 6, 15));
    QCOMPARE(lido.grupo("CAIXA")->nivel("A1"), 2);
    // C1 has no stored level, so the group's default 0 comes back.
    QCOMPARE(lido.grupo("CAIXA")->nivel("C1"), 0);
    QVERIFY(lido.usuario("ADMIN")->administrador);
}

void tst_ControleAcesso::login_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("mensagem");   // empty: accepted
    QTest::newRow("como gravado") << "JOAO" << "SEGREDO1" << "";
    // Name and password are trimmed and compared without regard to case.
    QTest::newRow("minusculas e brancos") << "  joao " << " segredo1  " << "";
    QTest::newRow("senha errada") << "JOAO" << "SEGREDO2" << kNegado;
    QTest::newRow("usuario desconhecido") << "PEDRO" << "SEGREDO1" << kNegado;
    QTest::newRow("nome vazio") << "" << "SEGREDO1" << kNegado;
    QTest::newRow("senha vazia") << "JOAO" << "" << kNegado;
    QTest::newRow("acesso vencido") << "VENCIDO" << "X1"
        << "Acesso Negado !\r\rO período de acesso do usuário VENCIDO terminou em 14/06/2026.";
    QTest::newRow("vencido com senha errada") << "VENCIDO" << "X9" << kNegado;
    // Access is still granted on its last day.
    QTest::newRow("vence hoje") << "hoje" << "x2" << "";
}

void tst_ControleAcesso::login()
{
    QFETCH(QString, nome);
    QFETCH(QString, senha);
    QFETCH(QString, mensagem);
    gravarCadastroPadrao();
    ControleAcesso acesso;
    acesso.setArquivo(arquivo());

    // login returns true exactly for the rows with no expected message.
    QCOMPARE(acesso.login(nome, senha), mensagem.isEmpty());
    if (mensagem.isEmpty()) {
        QVERIFY(Mensagens::registro().isEmpty());
        QCOMPARE(acesso.usuario(), nome.trimmed().toUpper());
        // None of the accepted users is an administrator.
        QVERIFY(!acesso.administrador());
    } else {
        // A refusal shows exactly one box.
        QCOMPARE(Mensagens::registro().size(), 1);
        const Mensagens::Caixa c = Mensagens::ultima();
        QCOMPARE(c.texto, mensagem);
        QCOMPARE(c.titulo, QStringLiteral("Atenção"));
        QCOMPARE(c.icone, Mensagens::Icone::Erro);
        QVERIFY(!acesso.logado());
        QCOMPARE(acesso.usuario(), QString());
    }
}

void tst_ControleAcesso::permissoesNoMenuEBotoes()
{
    gravarCadastroPadrao();
    Menu m;
    ControleAcesso acesso;
    acesso.setArquivo(arquivo());
    // The menu is attached before login so that login applies the group's levels to it.
    acesso.setMenuPrincipal(&m.barra);

    QToolButton botaoB1, botaoA1;
    // The button stays enabled whatever its action's state. Its click triggers the action only
    // while the action is open, as the clicks below show.
    ControleAcesso::vincularBotao(&botaoB1, m.b1);
    ControleAcesso::vincularBotao(&botaoA1, m.a1);
    QSignalSpy disparosB1(m.b1, &QAction::triggered);
    QSignalSpy disparosA1(m.a1, &QAction::triggered);

    QVERIFY(acesso.login("joao", "segredo1"));
    QVERIFY(liberada(m.arquivos));
    QVERIFY(liberada(m.a1));               // level 2
    QVERIFY(bloqueada(m.b1));              // stored level 0
    // Relatrios1 has no stored level, so CAIXA's default 0 blocks it; C1 is blocked the same way.
    QVERIFY(bloqueada(m.relatorios));      // no stored level
    QVERIFY(bloqueada(m.c1));
    // Separators are left untouched by permissions.
    QVERIFY(m.sep->isVisible() && m.sep->isEnabled());

    // The buttons stay enabled; the one of a blocked entry does nothing.
    QVERIFY(botaoB1.isEnabled());
    QTest::mouseClick(&botaoB1, Qt::LeftButton);
    QCOMPARE(disparosB1.size(), 0);
    QTest::mouseClick(&botaoA1, Qt::LeftButton);
    QCOMPARE(disparosA1.size(), 1);

    // A group whose entries default to level 1 opens everything again.
    ControleAcesso outro;
    outro.setArquivo(arquivo());
    outro.setMenuPrincipal(&m.barra);
    // The same bar and buttons are reused. The new login reapplies levels, so B1 opens again and
    // its button now triggers it.
    QVERIFY(outro.login("ADMIN", "Chave Mestra"));
    for (QAction *a : {m.arquivos, m.a1, m.b1, m.relatorios, m.c1})
        QVERIFY2(liberada(a), qPrintable(a->objectName()));
    QTest::mouseClick(&botaoB1, Qt::LeftButton);
    QCOMPARE(disparosB1.size(), 1);
}

void tst_ControleAcesso::mestre_data()
{
    QTest::addColumn<bool>("comAdministrador");
    QTest::addColumn<QString>("variavel");     // null: not set
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("aceito");
    // Master login needs the variable set and not blank, the name MASTER, and the variable's value
    // as the password, trimmed and compared without regard to case. It is refused once the file
    // holds an administrator.
    QTest::newRow("instalacao nova") << false << "Abre-Te" << "MASTER" << "ABRE-TE" << true;
    QTest::newRow("minusculas e brancos") << false << "Abre-Te" << " master" << "abre-te " << true;
    QTest::newRow("senha errada") << false << "Abre-Te" << "MASTER" << "ABRE" << false;
    QTest::newRow("sem variavel") << false << QString() << "MASTER" << "" << false;
    QTest::newRow("variavel vazia") << false << "  " << "MASTER" << "" << false;
    QTest::newRow("ja ha administrador") << true << "Abre-Te" << "MASTER" << "ABRE-TE" << false;
}

void tst_ControleAcesso::mestre()
{
    QFETCH(bool, comAdministrador);
    QFETCH(QString, variavel);
    QFETCH(QString, nome);
    QFETCH(QString, senha);
    QFETCH(bool, aceito);

    CadastroUsuarios c;
    c.grupos << Grupo{"CAIXA", 0, {}};
    c.usuarios << Usuario{"JOAO", Senha::gerarHash("s"), "CAIXA", comAdministrador, {}};
    c.gravar(arquivo());
    // A null value leaves the variable unset; a blank value is set but counts as none.
    if (!variavel.isNull())
        qputenv(ControleAcesso::VariavelSenhaMestre, variavel.toUtf8());

    Menu m;
    ControleAcesso acesso;
    acesso.setArquivo(arquivo());
    acesso.setMenuPrincipal(&m.barra);
    QCOMPARE(acesso.login(nome, senha), aceito);
    if (aceito) {
        QCOMPARE(acesso.usuario(), QStringLiteral("MASTER"));
        QVERIFY(acesso.administrador());
        // The master opens every entry.
        for (QAction *a : {m.arquivos, m.a1, m.b1, m.relatorios, m.c1})
            QVERIFY(liberada(a));
        QVERIFY(Mensagens::registro().isEmpty());
    } else {
        // A refused master login shows the same single denial as any other bad login.
        QCOMPARE(textos(), QStringList{kNegado});
    }
}

void tst_ControleAcesso::semArquivoDizComoCriarOPrimeiro()
{
    QVERIFY(!QFile::exists(arquivo()));
    ControleAcesso acesso;
    acesso.setArquivo(arquivo());
    QVERIFY(!acesso.login("ANA", "X"));
    // With no file, the denial is followed by how to create the first administrator.
    QCOMPARE(textos(), QStringList{kNegado + "\r\rNenhum usuário cadastrado: crie o primeiro "
                                             "administrador com simples-cli usuario adicionar "
                                             "NOME --admin."});
}

void tst_ControleAcesso::arquivoDanificadoNaoAbreNemParaOMestre()
{
    QFile f(arquivo());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{ isto nao e json");
    f.close();
    // The master variable is set to show that even the master cannot get in while the file is
    // damaged.
    qputenv(ControleAcesso::VariavelSenhaMestre, "abre");

    ControleAcesso acesso;
    acesso.setArquivo(arquivo());
    QVERIFY(!acesso.login("MASTER", "abre"));
    QVERIFY(Mensagens::ultima().texto.startsWith("O arquivo de usuários está danificado"));
    QVERIFY_THROWS_EXCEPTION(ErroUsuarios, CadastroUsuarios::ler(arquivo()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The failed login leaves the damaged file exactly as it was.
    QCOMPARE(f.readAll(), QByteArray("{ isto nao e json"));
}

void tst_ControleAcesso::gravacaoRecusaArquivoAlteradoPorOutro()
{
    gravarCadastroPadrao();
    // Two registers are read from the same file, as an open window and a CLI run would each hold
    // one.
    CadastroUsuarios janela = CadastroUsuarios::ler(arquivo());
    CadastroUsuarios cli = CadastroUsuarios::ler(arquivo());
    cli.usuarios << Usuario{"NOVO", Senha::gerarHash("n"), "CAIXA", false, {}};
    cli.gravar(arquivo());

    janela.usuarios.removeFirst();
    // janela's write is refused because the file changed after janela read it. The file keeps
    // cli's version, which still includes the ADMIN that janela removed.
    QVERIFY_THROWS_EXCEPTION(ErroUsuarios, janela.gravar(arquivo()));
    const CadastroUsuarios lido = CadastroUsuarios::ler(arquivo());
    QVERIFY(lido.usuario("NOVO"));
    QVERIFY(lido.usuario("ADMIN"));
}

void tst_ControleAcesso::gerenciarRecusaSemAdministrador()
{
    gravarCadastroPadrao();
    ControleAcesso acesso;
    acesso.setArquivo(arquivo());

    // Both calls refuse with an error box and open no dialog: first with nobody logged in, then
    // for a user who is not an administrator.
    acesso.gerenciarUsuarios();   // nobody logged in
    QVERIFY(acesso.login("JOAO", "SEGREDO1"));
    acesso.gerenciarUsuarios();   // not an administrator
    const auto caixas = Mensagens::registro();
    QCOMPARE(caixas.size(), 2);
    QVERIFY(caixas[0].texto.startsWith("Nenhum usuário conectado."));
    QVERIFY(caixas[1].texto.startsWith("Acesso restrito !"));
    for (const auto &c : caixas)
        QCOMPARE(c.icone, Mensagens::Icone::Erro);
    QVERIFY(!QApplication::activeModalWidget());

    ControleAcesso admin;
    admin.setArquivo(arquivo());
    QVERIFY(admin.login("ADMIN", "CHAVE MESTRA"));
    // An administrator passes the check that the two refusals above failed.
    QVERIFY(admin.podeGerenciar(nullptr));
}

void tst_ControleAcesso::janelaIncluiUsuarioComSenhaConfirmada()
{
    gravarCadastroPadrao();
    Menu m;
    // The third argument is the connected user, which the window protects in the last test.
    DialogoUsuarios dlg(CadastroUsuarios::ler(arquivo()), &m.barra, "ADMIN");
    // The window writes through this callback, here into the test's file.
    dlg.setGravacao([this](CadastroUsuarios &c) { c.gravar(arquivo()); });
    auto *nome = dlg.findChild<QLineEdit *>("EdtNome");
    auto *senha = dlg.findChild<QLineEdit *>("EdtSenha");
    auto *confirmacao = dlg.findChild<QLineEdit *>("EdtConfirmacao");
    auto *grupo = dlg.findChild<QComboBox *>("CbBxGrupo");
    QVERIFY(nome && senha && confirmacao && grupo);

    dlg.findChild<QPushButton *>("BtnNovoUsuario")->click();
    QTest::keyClicks(nome, "ana");
    QTest::keyClicks(senha, "abc1");
    QTest::keyClicks(confirmacao, "abc2");
    grupo->setCurrentText("CAIXA");
    dlg.findChild<QPushButton *>("BtnAplicarUsuario")->click();
    // A mismatched confirmation is refused, and nothing is added to the register.
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("A confirmação não confere com a senha."));
    QVERIFY(!dlg.cadastro().usuario("ANA"));

    confirmacao->clear();
    // The confirmation is compared after trimming and without regard to case, so "ABC1 " matches
    // "abc1".
    QTest::keyClicks(confirmacao, "ABC1 ");
    dlg.findChild<QPushButton *>("BtnGravar")->click();   // applies the form, then writes
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    ControleAcesso acesso;
    acesso.setArquivo(arquivo());
    QVERIFY(acesso.login("ANA", "abc1"));
    QCOMPARE(acesso.grupo(), QStringLiteral("CAIXA"));
}

void tst_ControleAcesso::janelaGravaNiveisDoGrupoPelaArvore()
{
    gravarCadastroPadrao();
    Menu m;
    // A long caption checks that the first tree column is not cut.
    m.c1->setText(QStringLiteral("PGDAS - Programa Gerador do Doc. de Arrec. do Simples Nacional"));
    DialogoUsuarios dlg(CadastroUsuarios::ler(arquivo()), &m.barra, "ADMIN");
    dlg.setGravacao([this](CadastroUsuarios &c) { c.gravar(arquivo()); });
    auto *arvore = dlg.findChild<QTreeWidget *>("TreePermissoes");
    auto *grupos = dlg.findChild<QListWidget *>("LstGrupos");
    QVERIFY(arvore && grupos);
    // The menu's tree: two submenus, separators left out.
    QCOMPARE(arvore->topLevelItemCount(), 2);
    QTreeWidgetItem *arquivos = arvore->topLevelItem(0);
    QCOMPARE(arquivos->text(0), QStringLiteral("Arquivo"));
    QCOMPARE(arquivos->childCount(), 2);
    QTreeWidgetItem *b1 = arquivos->child(1);
    // Column 2 holds the entry's object name and column 1 its level.
    QCOMPARE(b1->text(2), QStringLiteral("B1"));
    // Captions are not cut: the first column is as wide as its contents once shown.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.findChild<QTabWidget *>()->setCurrentWidget(arvore->parentWidget());
    // Gives the layout a moment after the tab switch before the width is read.
    QTest::qWait(50);
    const int largura0 = arvore->columnWidth(0);
    arvore->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    arvore->resizeColumnToContents(0);
    // The width as shown must be at least what resizing to the contents gives.
    QVERIFY2(largura0 >= arvore->columnWidth(0),
             qPrintable(QStringLiteral("%1 < %2").arg(largura0).arg(arvore->columnWidth(0))));

    // Selecting a group loads its levels into column 1: A1 stored as 2, B1 stored as 0.
    grupos->setCurrentRow(grupos->row(grupos->findItems("CAIXA", Qt::MatchExactly).first()));
    QCOMPARE(arquivos->child(0)->data(1, Qt::EditRole).toInt(), 2);
    QCOMPARE(b1->data(1, Qt::EditRole).toInt(), 0);
    // The level edited in the tree is what gets written for CAIXA.
    b1->setData(1, Qt::EditRole, 1);
    dlg.findChild<QPushButton *>("BtnGravar")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    ControleAcesso acesso;
    acesso.setArquivo(arquivo());
    acesso.setMenuPrincipal(&m.barra);
    QVERIFY(acesso.login("JOAO", "SEGREDO1"));
    QVERIFY(liberada(m.b1));
    // C1 still falls back to CAIXA's default 0.
    QVERIFY(bloqueada(m.c1));
}

void tst_ControleAcesso::janelaNaoExcluiOConectado()
{
    gravarCadastroPadrao();
    DialogoUsuarios dlg(CadastroUsuarios::ler(arquivo()), nullptr, "ADMIN");
    auto *lista = dlg.findChild<QListWidget *>("LstUsuarios");
    // Row 0 is ADMIN, the connected user.
    lista->setCurrentRow(0);
    QCOMPARE(dlg.findChild<QLineEdit *>("EdtNome")->text(), QStringLiteral("ADMIN"));
    // Deleting the connected user is refused.
    dlg.findChild<QPushButton *>("BtnExcluirUsuario")->click();
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("O usuário conectado não pode ser excluído."));
    dlg.findChild<QCheckBox *>("ChkAdministrador")->setChecked(false);
    // Taking the administrator flag from the connected user is refused too. Neither refusal
    // changes the register.
    dlg.findChild<QPushButton *>("BtnAplicarUsuario")->click();
    QCOMPARE(Mensagens::ultima().texto,
             QStringLiteral("O usuário conectado não pode deixar de ser administrador."));
    QVERIFY(dlg.cadastro().usuario("ADMIN")->administrador);
    QCOMPARE(dlg.cadastro().usuarios.size(), 4);
}

TESTE_MAIN(tst_ControleAcesso)
#include "tst_ControleAcesso.moc"
