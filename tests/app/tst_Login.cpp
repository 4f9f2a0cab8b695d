/*
 * Runs the login window and the main window against a test database and a users file. It covers
 * refused logins, case folding, the first-run path into the parameters window, and how permissions
 * hide and disable menu actions. Each test builds its own Cenario, or its own TestDb and main
 * window. init clears the message record, the shutdown request and the global session, so no state
 * carries over between tests. Message boxes are answered from a queue filled by
 * programarRespostas, and the modal parameters window is driven by a polling timer started before
 * the call that opens it, because that call returns only after the window closes.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "access/core/CadastroUsuarios.h"
#include "access/ControleAcesso.h"
#include "access/core/Senha.h"
#include "data/core/Sessao.h"
#include "app/ULogin.h"
#include "app/UPrincipal.h"
#include "widgets/Mensagens.h"
#include "data/UParametros.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using Botao = QMessageBox::StandardButton;

namespace {

// The first-run question. Carriage returns separate its lines, the same way as in the other
// message texts compared here.
const QString kPrimeiraVez = QStringLiteral(
    "Não há nenhuma empresa cadastrada.\rCaso não seja cadastrada, o sistema será finalizado."
    "\r\rDeseja cadastrar agora?");

// Runs `passo` on the parameters window once it is open (modal) and loaded.
void quandoParametrosAbrir(std::function<void(TfrmParametros &)> passo)
{
    // The timer polls every 10 ms because the window becomes the active modal widget, and finishes
    // loading, only after its own event loop has started. It has to be armed before the call that
    // blocks on that loop.
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, passo] {
        auto *p = qobject_cast<TfrmParametros *>(QApplication::activeModalWidget());
        // Polling continues until the window exists and reports carregado, so passo never sees
        // fields that are not yet filled.
        if (!p || !p->carregado())
            return;
        // The timer is stopped before passo runs, because passo closes the window and may itself
        // wait on message boxes, and a later tick must not run it a second time. deleteLater frees
        // the heap timer once control returns to an event loop.
        t->stop();
        t->deleteLater();
        passo(*p);
    });
    t->start();
}

// A database, a main window, a users file with JOAO (administrator, every entry) and
// CAIXA1 (only the "Arquivo" menu with its consultation entry), and the login window.
struct Cenario
{
    // Members are built in declaration order: the database first, then the folder, the main window
    // and the access control. The login window is created last in the constructor, with the main
    // window as its Qt parent.
    TestDb db;
    QTemporaryDir pasta;
    TfrmPrincipal principal;
    ControleAcesso acesso;
    std::unique_ptr<TfrmLogin> login;

    Cenario()
    {
        CadastroUsuarios c;
        c.grupos << Grupo{"TODOS", 1, {}}
                 << Grupo{"CAIXA", 0, {{"Arquivos1", 1}, {"Consultadeclaraes1", 1},
                                       {"Configuraes1", 1}, {"Usuriosdosistema1", 1}}};
        c.usuarios << Usuario{"JOAO", Senha::gerarHash("segredo"), "TODOS", true, {}}
                   << Usuario{"CAIXA1", Senha::gerarHash("caixa"), "CAIXA", false, {}};
        // The users file is written before setArquivo points the access control at it. The access
        // control also gets the main menu bar, whose actions the permissions act on.
        c.gravar(arquivo());
        acesso.setArquivo(arquivo());
        acesso.setMenuPrincipal(principal.menuBar());
        login = std::make_unique<TfrmLogin>(principal, acesso, &principal);
    }
    QString arquivo() const { return pasta.filePath("RDusers.RDA"); }

    void mostrar()
    {
        login->show();
        // Waiting for activation lets the focus checks see the field the window focuses on
        // opening.
        QVERIFY(QTest::qWaitForWindowActive(login.get()));
    }
    void entrar(const QString &nome, const QString &senha)
    {
        login->EdtNomeUsuario->setText(nome);
        login->EdtSenha->setText(senha);
        // Clicking Ok runs the whole login synchronously, including any message boxes and the
        // parameters window, so callers can check the results right after entrar.
        login->BtnOk->click();
    }
    void inserirControle(int codigo, const QString &razao)
    {
        db.exec(QStringLiteral("insert into controle (ct_codigo, ct_ano, ct_razao, ct_sigla, "
                               "ct_cod_febraban, ct_cod_municipio) values (%1, 2026, '%2', 'PMX', "
                               "'0123', '4567')").arg(codigo).arg(razao));
    }
};

}

class tst_Login : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set once for the whole run, before any Cenario generates a password hash.
        Senha::usarLimitesMinimos(true);
        Mensagens::ativarModoTeste();
    }
    void init()
    {
        Mensagens::limparRegistro();
        Encerramento::reiniciar();
        // sessao() returns the global session by reference. Resetting it drops whatever an earlier
        // test's login loaded into it.
        sessao() = Sessao{};
    }

    void focoAposRecusa_data();
    void focoAposRecusa();
    void minusculasChegamEmMaiusculas();
    void loginCompletoComLinhaDeControle();
    void primeiraVezSimESalvar();
    void primeiraVezSimSairSemSalvarENao();
    void primeiraVezCancelarPerguntaDeNovo();
    void primeiraVezNaoEncerra();
    void semLinhaDeCodigoUm();
    void cancelarEscEncerram_data();
    void cancelarEscEncerram();
    void permissoesNaJanelaPrincipal();
    void primeiraAtivacaoAbreOLogin();
    void parametrosPeloMenuRetitulam();
};

void tst_Login::focoAposRecusa_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("foco");
    // Any empty field or a wrong password is refused with the same message. Focus goes to the
    // password field only when it alone is empty, and to the name field otherwise.
    QTest::newRow("nome vazio") << "" << "SEGREDO" << "EdtNomeUsuario";
    QTest::newRow("senha vazia") << "JOAO" << "" << "EdtSenha";
    QTest::newRow("ambos vazios") << "" << "" << "EdtNomeUsuario";
    QTest::newRow("ambos preenchidos") << "JOAO" << "ERRADA" << "EdtNomeUsuario";
}

void tst_Login::focoAposRecusa()
{
    QFETCH(QString, nome);
    QFETCH(QString, senha);
    QFETCH(QString, foco);
    Cenario c;
    c.mostrar();
    QCOMPARE(QApplication::focusWidget(), c.login->EdtNomeUsuario);
    c.login->BtnOk->setFocus();   // where a click would leave it
    c.entrar(nome, senha);
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("Acesso Negado !\r\rUsuário/Senha inválidos"));
    QVERIFY(c.login->isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    // The field's text is selected: typing replaces it.
    auto *campo = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QCOMPARE(campo->selectedText(), campo->text());
    QTest::keyClicks(campo, "Q");
    QCOMPARE(campo->text(), QStringLiteral("Q"));
    // No limit on attempts.
    c.inserirControle(1, "PREFEITURA");
    // A parameters row is inserted first, so this successful login is accepted without the
    // first-run question.
    c.entrar("JOAO", "SEGREDO");
    QCOMPARE(c.login->result(), int(QDialog::Accepted));
}

void tst_Login::minusculasChegamEmMaiusculas()
{
    Cenario c;
    c.inserirControle(1, "PREFEITURA");
    c.mostrar();
    // Typed lowercase arrives as uppercase in both fields. The stored hash was made from
    // lowercase, yet the uppercase entry logs in.
    QTest::keyClicks(c.login->EdtNomeUsuario, "joao");
    QCOMPARE(c.login->EdtNomeUsuario->text(), QStringLiteral("JOAO"));
    // Return in the name field only moves focus, while Return in the password field also confirms,
    // as the next checks show.
    QTest::keyClick(c.login->EdtNomeUsuario, Qt::Key_Return);   // moves on
    QCOMPARE(QApplication::focusWidget(), c.login->EdtSenha);
    QTest::keyClicks(c.login->EdtSenha, "segredo");
    QCOMPARE(c.login->EdtSenha->text(), QStringLiteral("SEGREDO"));
    QTest::keyClick(c.login->EdtSenha, Qt::Key_Return);          // moves on and performs Ok
    QCOMPARE(c.login->result(), int(QDialog::Accepted));
    QCOMPARE(c.acesso.usuario(), QStringLiteral("JOAO"));
    // Status-bar panel 2 shows the logged-in user in uppercase.
    QCOMPARE(c.principal.painel(2), QStringLiteral("Usuário: JOAO"));
}

void tst_Login::loginCompletoComLinhaDeControle()
{
    Cenario c;
    c.inserirControle(1, "PREFEITURA MUNICIPAL DE TESTE");
    c.mostrar();
    // Lowercase credentials set directly, without typing, also log in.
    c.entrar("joao", "segredo");
    QCOMPARE(c.login->result(), int(QDialog::Accepted));
    QVERIFY(!c.login->isVisible());
    // The title takes the company name from the controle row. The session takes the sigla and the
    // bank and municipality codes from the same row; panel 4 shows the database path.
    QCOMPARE(c.principal.windowTitle(), QStringLiteral("Simples Nacional - PREFEITURA MUNICIPAL DE TESTE"));
    QCOMPARE(c.principal.painel(2), QStringLiteral("Usuário: JOAO"));
    QCOMPARE(c.principal.painel(4), QStringLiteral("BD: ") + c.db.path());
    QVERIFY(!c.principal.PnlLogotipo->isHidden());
    QCOMPARE(sessao().Sigla, QStringLiteral("PMX"));
    QCOMPARE(sessao().CodFebraban, QStringLiteral("0123"));
    QCOMPARE(sessao().CodMunicipio, QStringLiteral("4567"));
    QCOMPARE(sessao().PastaPadrao, QString());   // null column
    QVERIFY(Mensagens::registro().isEmpty());
}

void tst_Login::primeiraVezSimESalvar()
{
    Cenario c;
    c.mostrar();
    // Yes answers the first-run question, which opens the parameters window. quandoParametrosAbrir
    // has to be set up before entrar, because the click blocks until that window closes.
    Mensagens::programarRespostas({Botao::Yes});
    quandoParametrosAbrir([](TfrmParametros &p) {
        // Here the window is opened from the login and not from the menu, so the session flag
        // stays false.
        QVERIFY(!sessao().ParametrosPeloMenu);
        QTest::keyClicks(p.LblEdtExercicio, "2026");
        QTest::keyClicks(p.LblEdtRazaoSocial, "prefeitura nova");
        p.BtnSalvar->click();
        p.BtnFechar->click();   // free to leave once saved
    });
    c.entrar("JOAO", "SEGREDO");
    QCOMPARE(c.login->result(), int(QDialog::Accepted));
    QCOMPARE(c.principal.windowTitle(), QStringLiteral("Simples Nacional - PREFEITURA NOVA"));
    // After saving, the login completes normally and no shutdown is requested. The first recorded
    // box is the question with Yes, No and Cancel.
    QVERIFY(!Encerramento::pedido());
    QCOMPARE(Mensagens::registro().first().texto, kPrimeiraVez);
    QCOMPARE(Mensagens::registro().first().botoes,
             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

void tst_Login::primeiraVezSimSairSemSalvarENao()
{
    Cenario c;
    c.mostrar();
    // Set beforehand so the test can see the session being cleared when the login gives up.
    sessao().PastaPadrao = "/algum/lugar";
    // Yes opens the parameters window, and closing it without saving brings a second box. That box
    // is answered No, which rejects the login and requests shutdown.
    Mensagens::programarRespostas({Botao::Yes, Botao::No});
    quandoParametrosAbrir([](TfrmParametros &p) { p.BtnFechar->click(); });
    c.entrar("JOAO", "SEGREDO");
    QCOMPARE(c.login->result(), int(QDialog::Rejected));
    QVERIFY(Encerramento::pedido());
    QCOMPARE(sessao().PastaPadrao, QString());
    const auto caixas = Mensagens::registro();
    QCOMPARE(caixas.size(), 2);
    QVERIFY(caixas[1].texto.startsWith("É necessário cadastrar os parâmetros do sistema."));
}

void tst_Login::primeiraVezCancelarPerguntaDeNovo()
{
    Cenario c;
    c.mostrar();
    // Cancel is given twice. Each Ok press asks the first-run question again and leaves the login
    // open, with focus back on the name field.
    Mensagens::programarRespostas({Botao::Cancel, Botao::Cancel});
    c.login->BtnOk->setFocus();
    c.entrar("JOAO", "SEGREDO");
    QVERIFY(c.login->isVisible());
    QCOMPARE(QApplication::focusWidget(), c.login->EdtNomeUsuario);
    c.login->BtnOk->click();
    QCOMPARE(Mensagens::registro().size(), 2);
    QCOMPARE(Mensagens::ultima().texto, kPrimeiraVez);
    QVERIFY(c.login->isVisible());
    QVERIFY(!Encerramento::pedido());
}

void tst_Login::primeiraVezNaoEncerra()
{
    Cenario c;
    c.mostrar();
    // No rejects the login at once, with a single box and no parameters window.
    Mensagens::programarRespostas({Botao::No});
    c.entrar("JOAO", "SEGREDO");
    QCOMPARE(c.login->result(), int(QDialog::Rejected));
    QVERIFY(!c.login->isVisible());
    QCOMPARE(Mensagens::registro().size(), 1);
}

// Rows exist, none with code 1: the save creates the next code, and the login still
// finds no parameters row and ends the program.
void tst_Login::semLinhaDeCodigoUm()
{
    Cenario c;
    c.inserirControle(5, "OUTRA");
    c.mostrar();
    Mensagens::programarRespostas({Botao::Yes});
    quandoParametrosAbrir([](TfrmParametros &p) {
        QTest::keyClicks(p.LblEdtExercicio, "2026");
        QTest::keyClicks(p.LblEdtRazaoSocial, "NOVA");
        p.BtnSalvar->click();
        p.BtnFechar->click();
    });
    c.entrar("JOAO", "SEGREDO");
    // The highest code goes from 5 to 6, so the save numbered the new row after the highest
    // existing one.
    QCOMPARE(c.db.scalar("select max(ct_codigo) from controle"), 6);
    QCOMPARE(c.login->result(), int(QDialog::Rejected));
    // The closing message differs from the first-run question and carries the error icon.
    QCOMPARE(Mensagens::ultima().texto,
             QStringLiteral("Não há nenhuma empresa cadastrada. O sistema será finalizado."));
    QCOMPARE(Mensagens::ultima().icone, Mensagens::Icone::Erro);
}

void tst_Login::cancelarEscEncerram_data()
{
    QTest::addColumn<bool>("esc");
    QTest::newRow("cancelar") << false;
    QTest::newRow("esc") << true;
}

void tst_Login::cancelarEscEncerram()
{
    QFETCH(bool, esc);
    Cenario c;
    c.mostrar();
    // Escape is sent to the name field. Either way the login is rejected silently, with no message
    // box.
    if (esc)
        QTest::keyClick(c.login->EdtNomeUsuario, Qt::Key_Escape);
    else
        c.login->BtnCancelar->click();
    QCOMPARE(c.login->result(), int(QDialog::Rejected));
    QVERIFY(!c.login->isVisible());
    QVERIFY(Mensagens::registro().isEmpty());
}

void tst_Login::permissoesNaJanelaPrincipal()
{
    TestDb db;
    QTemporaryDir pasta;
    TfrmPrincipal principal;
    // instalarLogin must create an access control named RDAcessoSimples as a child of the main
    // window and attach it to the menu bar, as the next checks require.
    instalarLogin(principal);
    auto *acesso = principal.findChild<ControleAcesso *>("RDAcessoSimples");
    QVERIFY(acesso);
    QCOMPARE(acesso->menuPrincipal(), principal.menuBar());
    // Before anyone logs in, nothing of the menu is open.
    QVERIFY(!principal.acao("Remessadomovimento1")->isEnabled());
    QVERIFY(!principal.acao("Arquivos1")->isVisible());

    CadastroUsuarios c;
    c.grupos << Grupo{"CAIXA", 0, {{"Arquivos1", 1}, {"Consultadeclaraes1", 1},
                                   {"Configuraes1", 1}, {"Usuriosdosistema1", 1}}};
    c.usuarios << Usuario{"CAIXA1", Senha::gerarHash("caixa"), "CAIXA", false, {}};
    c.gravar(pasta.filePath("RDusers.RDA"));
    acesso->setArquivo(pasta.filePath("RDusers.RDA"));

    int remessas = 0, declaracoes = 0;
    // registrarJanela maps an action name to a callback. The counters show which callbacks
    // actually ran.
    principal.registrarJanela("Remessadomovimento1", [&](QWidget *) { ++remessas; });
    principal.registrarJanela("Consultadeclaraes1", [&](QWidget *) { ++declaracoes; });
    // A lowercase name and password log in here as well.
    QVERIFY(acesso->login("caixa1", "caixa"));

    QAction *remessa = principal.acao("Remessadomovimento1");
    // An entry the group does not list is both disabled and hidden, while the entries it lists
    // become visible.
    QVERIFY(!remessa->isEnabled() && !remessa->isVisible());
    QVERIFY(principal.acao("Consultadeclaraes1")->isVisible());
    QVERIFY(!principal.acao("Relatrios1")->isVisible());
    QVERIFY(principal.acao("N2")->isVisible());   // separators untouched

    // The toolbar buttons follow the same permissions: the remessas button runs nothing, while the
    // declarations button opens its window once.
    principal.findChild<QToolButton *>("RDSBtnRemessas")->click();
    principal.findChild<QToolButton *>("RDSBtnDeclaracoes")->click();
    QCOMPARE(remessas, 0);
    QCOMPARE(declaracoes, 1);

    // Not an administrator: user management refuses.
    principal.acao("Usuriosdosistema1")->trigger();
    QVERIFY(Mensagens::ultima().texto.startsWith("Acesso restrito !"));
}

// The whole road through the main window: its first activation opens the login, and a
// new installation goes on to the parameters window and back.
void tst_Login::primeiraAtivacaoAbreOLogin()
{
    TestDb db;
    QTemporaryDir pasta;
    TfrmPrincipal principal;
    instalarLogin(principal);
    auto *acesso = principal.findChild<ControleAcesso *>("RDAcessoSimples");
    CadastroUsuarios c;
    c.grupos << Grupo{"ADMINISTRADORES", 1, {}};
    c.usuarios << Usuario{"DEMO", Senha::gerarHash("abc123"), "ADMINISTRADORES", true, {}};
    c.gravar(pasta.filePath("RDusers.RDA"));
    acesso->setArquivo(pasta.filePath("RDusers.RDA"));

    bool logou = false;
    // The outer zero-delay timer starts the poller only once the event loop runs. The poller then
    // waits for the login to become modal after show() brings the first activation.
    QTimer::singleShot(0, [&] {
        auto *t = new QTimer;
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [&, t] {
            auto *login = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget());
            if (!login)
                return;
            t->stop();
            t->deleteLater();
            // The answers and the parameters step are armed before Ok is clicked, because the
            // click blocks through the first-run question and the parameters window.
            Mensagens::programarRespostas({Botao::Yes});
            quandoParametrosAbrir([](TfrmParametros &p) {
                p.LblEdtExercicio->setText("2026");
                p.LblEdtRazaoSocial->setText("MUNICIPIO DEMO");
                p.BtnSalvar->click();
                p.BtnFechar->click();
            });
            QTest::keyClicks(login->EdtNomeUsuario, "demo");
            QTest::keyClicks(login->EdtSenha, "abc123");
            login->BtnOk->click();
            // This is set only after the click returns, that is, after the whole login has
            // finished.
            logou = true;
        });
        t->start();
    });
    principal.show();
    // The timeout is long because the login appears only after the main window is shown and
    // activated, and the parameters window follows it.
    QTRY_VERIFY_WITH_TIMEOUT(logou, 10000);
    // QTRY is used because the title may change after logou becomes true.
    QTRY_COMPARE(principal.windowTitle(), QStringLiteral("Simples Nacional - MUNICIPIO DEMO"));
    QCOMPARE(principal.painel(2), QStringLiteral("Usuário: DEMO"));
    // The user's group has the administrator flag, so user management is visible.
    QVERIFY(principal.acao("Usuriosdosistema1")->isVisible());
    QVERIFY(!Encerramento::pedido());
}

// The parameters window hands back what it saved; the main window takes the new name.
void tst_Login::parametrosPeloMenuRetitulam()
{
    TestDb db;
    db.exec("insert into controle (ct_codigo, ct_ano, ct_razao, ct_sigla) values (1, 2026, 'ANTIGA', 'PMX')");
    TfrmPrincipal principal;
    instalarLogin(principal);
    // Marks the parameters window as opened from the menu, the opposite of the first-run path.
    sessao().ParametrosPeloMenu = true;
    QAction *entrada = principal.acao("Controle1");
    // The entry is enabled by hand because no login has run in this test.
    entrada->setEnabled(true);   // as the permissions leave it for an administrator

    bool salvou = false;
    quandoParametrosAbrir([&](TfrmParametros &p) {
        p.LblEdtRazaoSocial->setText("PREFEITURA RENOMEADA");
        Mensagens::programarRespostas({Botao::Yes});
        p.BtnSalvar->click();
        // has_value is read after the save and before closing, showing the window holds the saved
        // values.
        salvou = p.parametros().has_value();
        p.BtnFechar->click();
    });
    // trigger runs synchronously: it opens the modal window and returns after it closes, so the
    // checks below see the result.
    entrada->trigger();
    QVERIFY(salvou);
    QCOMPARE(principal.windowTitle(), QStringLiteral("Simples Nacional - PREFEITURA RENOMEADA"));
    // The sigla is kept from the existing row, because only the name was edited.
    QCOMPARE(sessao().Sigla, QStringLiteral("PMX"));
}

TESTE_MAIN(tst_Login)
#include "tst_Login.moc"
