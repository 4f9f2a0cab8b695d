/*
 * Tests the main window TfrmPrincipal through its public helpers: the menu entries and their
 * order, the toolbar buttons, the status bar panels, the one-time login hook, the exit
 * confirmation, the window registry, the calculator launch and the database connection failure
 * message. init builds a new window before every test function and cleanup destroys it, so
 * registrations, disabled actions and shown state never pass from one test to the next. Clock::fix
 * is given an empty date-time on both sides, so a time fixed by one test does not carry into the
 * next. Message boxes go through Mensagens in test mode: a test programs the answers first, then
 * reads back a record of every box that was shown.
 */
#include "RegistroTestes.h"
#include "access/ControleAcesso.h"
#include "access/core/EntradasMenu.h"
#include "app/Janelas.h"
#include "data/core/Sessao.h"
#include "data/core/UDM.h"
#include "app/UPrincipal.h"
#include "common/Clock.h"
#include "widgets/FormBase.h"
#include "widgets/Mensagens.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using Botao = QMessageBox::StandardButton;

class tst_Principal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entradasDoMenu_data();
    void entradasDoMenu();
    void ordemDosMenus_data();
    void ordemDosMenus();
    void botoesDaBarra_data();
    void botoesDaBarra();
    void paineisDeDataEHora();
    void dicaNoPainel3();
    void primeiraAtivacaoChamaLogin();
    void confirmacaoDeSaida_data();
    void confirmacaoDeSaida();
    void naoDepoisEscPerguntaDeNovo();
    void escDepoisDeMenuEJanela();
    void janelasRegistradas();
    void chavesDoMenu();
    void calculadoraAusente();
    void calculadoraDoSistema();
    void trazerParaFrenteRestaura();
    void falhaDeConexao_data();
    void falhaDeConexao();

private:
    // Owned by the fixture so cleanup can destroy it; falhaDeConexao resets it early because it
    // builds its own window against a local TDM.
    std::unique_ptr<TfrmPrincipal> m_janela;
    // Dereferences without a check, so it is only valid between init and cleanup, and not after
    // falhaDeConexao has reset the pointer.
    TfrmPrincipal &janela() { return *m_janela; }
    void mostrarAtiva();
};

void tst_Principal::initTestCase()
{
    // Runs once for the whole run, so every box is recorded and answered from the programmed list
    // instead of waiting on a real dialog.
    Mensagens::ativarModoTeste();
}

void tst_Principal::init()
{
    // Each test counts boxes from zero; confirmacaoDeSaida, for example, expects exactly one entry
    // in the record.
    Mensagens::limparRegistro();
    Clock::fix({});
    // A new window per test function, so callbacks registered with registrarJanela or definirLogin
    // in one test never fire in another.
    m_janela = std::make_unique<TfrmPrincipal>();
    // Never start a real program from a test.
    janela().definirCalculadora(QStringLiteral("/nao/existe/calculadora"));
}

void tst_Principal::cleanup()
{
    // Destroying the window before the clock is reset keeps its timer from ticking with the next
    // test's time.
    m_janela.reset();
    Clock::fix({});
}

// Several behaviours only happen on activation (the date panel, the login call), so tests that
// need them show the window and wait until it is really active.
void tst_Principal::mostrarAtiva()
{
    janela().show();
    QVERIFY(QTest::qWaitForWindowActive(&janela()));
}

void tst_Principal::entradasDoMenu_data()
{
    // One row per menu action: object name, text with its & mnemonic, status tip, shortcut, and
    // the parent, where "MainMenu1" stands for the menu bar itself.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<QString>("atalho");
    QTest::addColumn<QString>("pai");

    // Titles and hints are read as UTF-8 because they carry accented letters; names, shortcuts and
    // parents are plain Latin-1. The object name also serves as the row tag.
    auto linha = [](const char *nome, const char *titulo, const char *dica, const char *atalho,
                    const char *pai) {
        QTest::newRow(nome) << QString::fromLatin1(nome) << QString::fromUtf8(titulo)
                            << QString::fromUtf8(dica) << QString::fromLatin1(atalho)
                            << QString::fromLatin1(pai);
    };
    linha("Arquivos1", "&Arquivo", "", "", "MainMenu1");
    linha("CadastroSimplesNacional1", "&Empresas", "Cadastra/Consulta empresas", "", "Arquivos1");
    linha("Remessadomovimento1", "&Remessas do movimento", "Remessas do movimento (Ctrl+R)", "Ctrl+R", "Arquivos1");
    linha("Consultadeclaraes1", "&Consulta declarações", "Consulta declarações (Ctrl+D)", "Ctrl+D", "Arquivos1");
    linha("ImportaDados", "&Importar dados de arquivos de retorno", "Importar dados de retorno", "", "Arquivos1");
    linha("E1", "E&xportar registros no formato Febraban", "Exportar registros no formato Febraban em arquivo texto", "", "Arquivos1");
    linha("PGDAS", "PGDAS - Programa Gerador do Doc. de Arrec. do Simples Nacional", "", "", "Arquivos1");
    linha("ImportardadosPGDAS1", "&Importar dados de arquivos PGDAS", "Importar dados de arquivos PGDAS", "", "PGDAS");
    linha("ConsultadeclaraesPGDAS1", "Consulta declarações PGDAS", "Consulta declarações", "", "PGDAS");
    linha("PARCSNParcelamentos1", "PARCSN - Parcelamentos", "", "", "Arquivos1");
    linha("ImportarDadosdeArquivosPARCSN1", "Importar dados de arquivos PARCSN", "", "", "PARCSNParcelamentos1");
    linha("ConsultaRemessas1", "Consulta Remessas", "", "", "PARCSNParcelamentos1");
    linha("ConsultaLanamentos1", "Consulta Lançamentos", "", "", "PARCSNParcelamentos1");
    linha("Sair1", "&Sair", "Sair do sistema", "", "Arquivos1");
    linha("Relatrios1", "&Relatórios", "", "", "MainMenu1");
    linha("ResumodeMovimento1", "Resumo do &Movimento", "Relatório de resumo do movimento", "", "Relatrios1");
    linha("Confrontodeclaradorecolhido1", "Confronto &declarado × recolhido", "Declarado no PGDAS e recolhido, por empresa e período", "", "Relatrios1");
    linha("Paineldaarrecadao1", "&Painel da arrecadação", "Recolhido e declarado por mês, em gráficos", "", "Relatrios1");
    linha("Utilitrios1", "&Utilitários", "", "", "MainMenu1");
    linha("Calculadora1", "&Calculadora", "Executar calculadora", "", "Utilitrios1");
    linha("Cpiadesegurana1", "Cópia de &segurança...", "Gravar uma cópia de segurança do banco de dados", "", "Utilitrios1");
    linha("Restaurarcpia1", "&Restaurar cópia...", "Restaurar uma cópia de segurança em um novo banco de dados", "", "Utilitrios1");
    linha("Histricodeoperaes1", "&Histórico de operações", "Quem importou, exportou, copiou ou restaurou, quando e com qual arquivo", "", "Utilitrios1");
    linha("Configuraes1", "&Configurações", "", "", "MainMenu1");
    linha("Controle1", "&Parâmetros do sistema", "Parâmetros do sistema", "", "Configuraes1");
    linha("Usuriosdosistema1", "Usuários do sistema", "", "", "Configuraes1");
    linha("Ajuda1", "&Ajuda", "", "", "MainMenu1");
    linha("Sobre1", "&Sobre", "Sobre o sistema", "", "Ajuda1");
}

void tst_Principal::entradasDoMenu()
{
    QFETCH(QString, nome);
    QFETCH(QString, titulo);
    QFETCH(QString, dica);
    QFETCH(QString, atalho);
    QFETCH(QString, pai);

    // Looking the action up by object name and through acao() must give the same pointer, so
    // acao() is a lookup over these same named actions.
    QAction *a = janela().findChild<QAction *>(nome);
    QVERIFY(a);
    QCOMPARE(janela().acao(nome), a);
    QCOMPARE(a->text(), titulo);
    QCOMPARE(a->statusTip(), dica);
    // The tool tip is compared only when a status tip exists; with an empty status tip the action
    // keeps Qt's default tool tip, its text without the mnemonic.
    if (!dica.isEmpty())
        QCOMPARE(a->toolTip(), dica);
    // QKeySequence of an empty string is the empty sequence, so every entry listed without a
    // shortcut must have none.
    QCOMPARE(a->shortcut(), QKeySequence(atalho));

    const QMenuBar *barra = janela().findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
    QVERIFY(barra);
    // Top-level menus hang on the menu bar; any other parent is reached through its action's
    // submenu, so "pai" must name an action that has a menu.
    const QList<QAction *> irmaos = pai == QLatin1String("MainMenu1")
        ? barra->actions()
        : janela().acao(pai)->menu()->actions();
    QVERIFY(irmaos.contains(a));
}

void tst_Principal::ordemDosMenus_data()
{
    // Lists each menu's actions left to right or top to bottom, separators included under their N
    // names.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entradas");

    QTest::newRow("MainMenu1") << "MainMenu1"
        << QStringList{"Arquivos1", "Relatrios1", "Utilitrios1", "Configuraes1", "Ajuda1"};
    QTest::newRow("Arquivos1") << "Arquivos1"
        << QStringList{"CadastroSimplesNacional1", "Remessadomovimento1", "Consultadeclaraes1", "N2",
                       "ImportaDados", "E1", "N1", "PGDAS", "N4", "PARCSNParcelamentos1", "N6", "Sair1"};
    QTest::newRow("PGDAS") << "PGDAS"
        << QStringList{"ImportardadosPGDAS1", "N5", "ConsultadeclaraesPGDAS1"};
    QTest::newRow("PARCSNParcelamentos1") << "PARCSNParcelamentos1"
        << QStringList{"ImportarDadosdeArquivosPARCSN1", "N7", "ConsultaRemessas1", "ConsultaLanamentos1"};
    QTest::newRow("Relatrios1") << "Relatrios1" << QStringList{"ResumodeMovimento1", "Confrontodeclaradorecolhido1", "Paineldaarrecadao1"};
    QTest::newRow("Utilitrios1") << "Utilitrios1" << QStringList{"Calculadora1", "N20", "Cpiadesegurana1", "Restaurarcpia1", "N21", "Histricodeoperaes1"};
    QTest::newRow("Configuraes1") << "Configuraes1" << QStringList{"Controle1", "N3", "Usuriosdosistema1"};
    QTest::newRow("Ajuda1") << "Ajuda1" << QStringList{"Sobre1"};
}

void tst_Principal::ordemDosMenus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, entradas);

    // The menu bar row reads the bar's own actions; every other row reads the submenu of the named
    // action.
    const QList<QAction *> acoes = menu == QLatin1String("MainMenu1")
        ? janela().menuBar()->actions()
        : janela().acao(menu)->menu()->actions();
    QStringList nomes;
    for (QAction *a : acoes) {
        nomes << a->objectName();
        // Separators are the N entries and nothing else.
        QCOMPARE(a->isSeparator(), QRegularExpression(QStringLiteral("^N\\d+$")).match(a->objectName()).hasMatch());
    }
    // Comparing the whole list checks the order and also that no entry was added or left out.
    QCOMPARE(nomes, entradas);
}

void tst_Principal::botoesDaBarra_data()
{
    // Each toolbar button, the menu entry it stands for, and the hint it shows as both tool tip
    // and status tip.
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("dica");

    QTest::newRow("declaracoes") << "RDSBtnDeclaracoes" << "Consultadeclaraes1"
                                 << QString::fromUtf8("Consulta declarações (Ctrl+D)");
    QTest::newRow("remessas") << "RDSBtnRemessas" << "Remessadomovimento1" << "Remessas do movimento (Ctrl+R)";
    QTest::newRow("calculadora") << "RDSBtnCalculadora" << "Calculadora1" << "Executar calculadora";
    QTest::newRow("sair") << "RDSBtnSair" << "Sair1" << "Sair do sistema";
}

void tst_Principal::botoesDaBarra()
{
    QFETCH(QString, botao);
    QFETCH(QString, entrada);
    QFETCH(QString, dica);

    mostrarAtiva();
    int aberturas = 0;
    QWidget *paiRecebido = nullptr;
    // Replaces the entry's window with a callback that counts the openings and keeps the parent it
    // was given.
    janela().registrarJanela(entrada, [&](QWidget *pai) {
        ++aberturas;
        paiRecebido = pai;
    });

    auto *b = janela().findChild<QToolButton *>(botao);
    QVERIFY(b);
    QCOMPARE(b->toolTip(), dica);
    QCOMPARE(b->statusTip(), dica);

    QTest::mouseClick(b, Qt::LeftButton);
    // One click opens the entry once, with the main window as parent.
    QCOMPARE(aberturas, 1);
    QCOMPARE(paiRecebido, &janela());

    // A disabled entry: the click does nothing, and the button keeps its own state.
    janela().acao(entrada)->setEnabled(false);
    // The button is still enabled, so the block on a disabled entry happens when the click is
    // handled, not by greying out the button.
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(aberturas, 1);
    // Hidden by the access control the same way.
    janela().acao(entrada)->setEnabled(true);
    janela().acao(entrada)->setVisible(false);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(aberturas, 1);
    // Neither the disabled nor the hidden entry shows a box: the click is ignored silently.
    QVERIFY(Mensagens::registro().isEmpty());

    // Left to right: two buttons, separator, calculator, separator, exit.
    const auto *barra = janela().findChild<QToolBar *>(QStringLiteral("ToolBarPrincipal"));
    QStringList ordem;
    // Separators are written as "|" and every other action by the object name of the widget the
    // toolbar made for it.
    for (QAction *a : barra->actions())
        ordem << (a->isSeparator() ? QStringLiteral("|") : barra->widgetForAction(a)->objectName());
    QCOMPARE(ordem, (QStringList{"RDSBtnDeclaracoes", "RDSBtnRemessas", "|", "RDSBtnCalculadora", "|",
                                 "RDSBtnSair"}));
}

void tst_Principal::paineisDeDataEHora()
{
    // The time is fixed before showing; panel 0 is still empty because the panels are only filled
    // on activation.
    Clock::fix(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 30)));
    QCOMPARE(janela().painel(0), QString());
    mostrarAtiva();

    // The date panel starts with a space and spells weekday and month in Portuguese; the time
    // panel drops the seconds, so 09:05:30 shows as "09:05".
    QCOMPARE(janela().painel(0), QStringLiteral(" domingo, 13 de dezembro de 2026"));
    QCOMPARE(janela().painel(1), QStringLiteral("09:05"));

    auto *timer = janela().findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    // The clock timer fires every 10000 ms, that is every 10 seconds.
    QCOMPARE(timer->interval(), 10000);

    // A tick rewrites the time only; the date belongs to the activation.
    Clock::fix(QDateTime(QDate(2027, 3, 1), QTime(23, 59, 59)));
    // Emitting timeout directly stands for a tick without a 10-second wait: 23:59:59 shows as
    // "23:59" while the date panel keeps 13 December 2026.
    QMetaObject::invokeMethod(timer, "timeout");
    QCOMPARE(janela().painel(1), QStringLiteral("23:59"));
    QCOMPARE(janela().painel(0), QStringLiteral(" domingo, 13 de dezembro de 2026"));
}

void tst_Principal::dicaNoPainel3()
{
    mostrarAtiva();
    QStatusBar *barra = janela().findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
    QVERIFY(barra);

    // Hovering a menu entry (Qt sends its status tip through the menu bar).
    janela().acao(QStringLiteral("Sobre1"))->showStatusText(janela().menuBar());
    // Panel 3 shows the hint after a leading space, as the other panels do.
    QCOMPARE(janela().painel(3), QStringLiteral(" Sobre o sistema"));
    // Hovering a toolbar button.
    QStatusTipEvent sobreBotao(QStringLiteral("Sair do sistema"));
    QApplication::sendEvent(janela().findChild<QToolButton *>(QStringLiteral("RDSBtnSair")), &sobreBotao);
    QCOMPARE(janela().painel(3), QStringLiteral(" Sair do sistema"));
    // Nothing under the pointer.
    janela().acao(QStringLiteral("Usuriosdosistema1"))->showStatusText(janela().menuBar());
    // Usuriosdosistema1 has an empty status tip, so the panel falls back to a single space.
    QCOMPARE(janela().painel(3), QStringLiteral(" "));

    // A control of a window opened over the main one.
    QDialog dialogo(&janela());
    auto *campo = new QLineEdit(&dialogo);
    campo->setStatusTip(QStringLiteral("Razão social da empresa"));
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    // An enter event on a control of a window owned by the main one also updates panel 3, taking
    // the status tip when there is one.
    QEnterEvent entrada(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(campo, &entrada);
    QCOMPARE(janela().painel(3), QStringLiteral(" Razão social da empresa"));
    // A field whose hint is its tool tip, and a label inside a framed field's parent.
    auto *outro = new QLineEdit(&dialogo);
    outro->setToolTip(QStringLiteral("Data contábil"));
    QApplication::sendEvent(outro, &entrada);
    // With no status tip the tool tip is used; a control with neither blanks the panel to " ".
    QCOMPARE(janela().painel(3), QStringLiteral(" Data contábil"));
    auto *semDica = new QLabel(&dialogo);
    QApplication::sendEvent(semDica, &entrada);
    QCOMPARE(janela().painel(3), QStringLiteral(" "));
    // Entering the field again puts a hint back, so the next check shows that closing the dialog,
    // not the label, clears it.
    QApplication::sendEvent(outro, &entrada);
    // Closing the window clears it.
    dialogo.close();
    QCOMPARE(janela().painel(3), QStringLiteral(" "));

    // The hint never takes the bar over the panels.
    QVERIFY(barra->currentMessage().isEmpty());
}

void tst_Principal::primeiraAtivacaoChamaLogin()
{
    Clock::fix(QDateTime(QDate(2026, 12, 13), QTime(14, 30, 0)));
    int chamadas = 0;
    QString dataNaChamada;
    // The hook receives the window; it copies panels 0 and 1 so the test can see they were already
    // filled when login was called.
    janela().definirLogin([&](TfrmPrincipal &p) {
        ++chamadas;
        dataNaChamada = p.painel(0) + QLatin1Char('|') + p.painel(1);
    });
    QFrame *logo = janela().PnlLogotipo;
    QVERIFY(logo);
    QCOMPARE(logo->objectName(), QStringLiteral("PnlLogotipo"));
    // The logo panel is 257 × 112 from construction, before any show.
    QCOMPARE(logo->size(), QSize(257, 112));

    mostrarAtiva();
    // QTRY polls, so the login call may arrive after show has returned.
    QTRY_COMPARE(chamadas, 1);
    QCOMPARE(dataNaChamada, QStringLiteral(" domingo, 13 de dezembro de 2026|14:30"));
    QVERIFY(!logo->isVisible());
    const QWidget *area = logo->parentWidget();
    // Centred in its parent: half of 257 is 128 and half of 112 is 56, so its corner sits at the
    // parent's centre minus (128, 56).
    QCOMPARE(logo->pos(), QPoint(area->width() / 2 - 128, area->height() / 2 - 56));

    // Later activations do not log in again.
    QEvent ativar(QEvent::WindowActivate);
    QApplication::sendEvent(&janela(), &ativar);
    QCoreApplication::processEvents();
    QCOMPARE(chamadas, 1);
}

void tst_Principal::confirmacaoDeSaida_data()
{
    QTest::addColumn<QString>("meio");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("fica");

    // Four ways to leave times two answers gives eight rows; "fica" says whether the window must
    // still be visible afterwards.
    for (const char *meio : {"fechar", "Esc", "Sair1", "RDSBtnSair"}) {
        QTest::addRow("%s, Nao", meio) << QString::fromLatin1(meio) << int(QMessageBox::No) << true;
        QTest::addRow("%s, Sim", meio) << QString::fromLatin1(meio) << int(QMessageBox::Yes) << false;
    }
}

void tst_Principal::confirmacaoDeSaida()
{
    QFETCH(QString, meio);
    QFETCH(int, resposta);
    QFETCH(bool, fica);

    mostrarAtiva();
    // A single answer is programmed, and the record check below shows that only one box is asked
    // for.
    Mensagens::programarRespostas({Botao(resposta)});
    if (meio == QLatin1String("fechar"))
        janela().close();
    else if (meio == QLatin1String("Esc"))
        QTest::keyClick(&janela(), Qt::Key_Escape);
    else if (meio == QLatin1String("Sair1"))
        janela().acao(meio)->trigger();
    else
        QTest::mouseClick(janela().findChild<QToolButton *>(meio), Qt::LeftButton);

    // Whichever way is used, exactly one box appears, so the close event, Esc, the menu entry and
    // the button all end in the same single question.
    QCOMPARE(Mensagens::registro().size(), 1);
    const Mensagens::Caixa caixa = Mensagens::ultima();
    QCOMPARE(caixa.titulo, QStringLiteral("Confirmação"));
    QCOMPARE(caixa.texto, QStringLiteral("Deseja realmente sair do sistema?"));
    QCOMPARE(caixa.icone, Mensagens::Icone::Pergunta);
    QCOMPARE(caixa.botoes, QMessageBox::Yes | QMessageBox::No);
    // No is the default button, so pressing Enter in the box keeps the program open.
    QCOMPARE(caixa.padrao, QMessageBox::No);
    QCOMPARE(janela().isVisible(), fica);
}

void tst_Principal::naoDepoisEscPerguntaDeNovo()
{
    mostrarAtiva();
    // Answers in order: No for close(), No for the first Esc, Yes for the second Esc.
    Mensagens::programarRespostas({QMessageBox::No, QMessageBox::No, QMessageBox::Yes});
    // close() returns false when the close event was refused.
    QVERIFY(!janela().close());
    QTest::keyClick(&janela(), Qt::Key_Escape);
    QVERIFY(janela().isVisible());
    // After a No the question is not remembered: the next Esc asks again, and the Yes then hides
    // the window.
    QCOMPARE(Mensagens::registro().size(), 2);
    QTest::keyClick(&janela(), Qt::Key_Escape);
    QCOMPARE(Mensagens::registro().size(), 3);
    QVERIFY(!janela().isVisible());
}

// Esc reaches the main window wherever the focus was left: a menu closed with Esc puts
// the focus on the menu bar, and a window closed over it gives it back there.
void tst_Principal::escDepoisDeMenuEJanela()
{
    // The opener runs a FormBase modally; a zero-delay timer fires inside exec's event loop,
    // focuses a field and presses Esc there. If Esc did not close it, the timer rejects it by hand
    // so exec still returns.
    int abertas = 0;
    bool fechadaPorEsc = false;
    janela().registrarJanela(QStringLiteral("Remessadomovimento1"), [&](QWidget *pai) {
        ++abertas;
        FormBase filha(pai);
        auto *campo = new QLineEdit(&filha);
        QTimer::singleShot(0, &filha, [&filha, &fechadaPorEsc, campo] {
            campo->setFocus();
            QTest::keyClick(campo, Qt::Key_Escape);
            fechadaPorEsc = !filha.isVisible();
            if (filha.isVisible())
                filha.done(QDialog::Rejected);   // the test goes on, and fails below
        });
        filha.exec();
    });
    mostrarAtiva();
    // Sends a key where a real press would land: the open popup first, then the focused widget,
    // then the active window.
    const auto teclar = [](int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget *alvo = QApplication::activePopupWidget();
        if (!alvo)
            alvo = QApplication::focusWidget();
        if (!alvo)
            alvo = QApplication::activeWindow();
        QTest::keyClick(alvo, Qt::Key(tecla), mods);
    };

    QMenuBar *barra = janela().menuBar();
    QAction *arquivo = janela().acao(QStringLiteral("Arquivos1"));
    // Clicking the centre of the Arquivos1 title on the menu bar opens its popup.
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(arquivo).center());
    QTRY_VERIFY(QApplication::activePopupWidget());
    teclar(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // After Esc closed the menu, Ctrl+R still reaches Remessadomovimento1 from wherever the focus
    // was left.
    teclar(Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(abertas, 1);
    QVERIFY(fechadaPorEsc);
    // A window manager gives the activation back; the test platform has none.
    janela().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela()));

    // Two No answers; each Esc must add exactly one box (the record goes to 1, then 2) and leave
    // the window shown.
    Mensagens::programarRespostas({QMessageBox::No, QMessageBox::No});
    for (int vez = 1; vez <= 2; ++vez) {
        teclar(Qt::Key_Escape);
        QCOMPARE(Mensagens::registro().size(), vez);
        QCOMPARE(Mensagens::ultima().texto, QStringLiteral("Deseja realmente sair do sistema?"));
        QVERIFY(janela().isVisible());
    }
}

void tst_Principal::janelasRegistradas()
{
    QStringList abertas;
    bool flagAoAbrir = false;
    // Starting false means flagAoAbrir can only read true if the menu path sets the flag before
    // calling the opener.
    sessao().ParametrosPeloMenu = false;
    janela().registrarJanela(QStringLiteral("ImportaDados"), [&](QWidget *pai) {
        QCOMPARE(pai, &janela());
        abertas << QStringLiteral("ImportaDados");
    });
    janela().registrarJanela(QStringLiteral("Controle1"), [&](QWidget *) {
        flagAoAbrir = sessao().ParametrosPeloMenu;
        abertas << QStringLiteral("Controle1");
    });

    janela().acao(QStringLiteral("ImportaDados"))->trigger();
    janela().acao(QStringLiteral("Controle1"))->trigger();
    // Nothing registered: nothing happens.
    janela().acao(QStringLiteral("ConsultaRemessas1"))->trigger();
    // Ctrl+R reaches its entry too.
    int remessas = 0;
    janela().registrarJanela(QStringLiteral("Remessadomovimento1"), [&](QWidget *) { ++remessas; });
    // The window is shown and active before Ctrl+R, since the key press is sent to it as a window
    // shortcut.
    mostrarAtiva();
    QTest::keyClick(&janela(), Qt::Key_R, Qt::ControlModifier);

    QCOMPARE(abertas, (QStringList{"ImportaDados", "Controle1"}));
    QVERIFY(flagAoAbrir);
    QCOMPARE(remessas, 1);
    // The entry with nothing registered shows no box either.
    QVERIFY(Mensagens::registro().isEmpty());
    // The session is shared by every test, so the flag is put back to false.
    sessao().ParametrosPeloMenu = false;
}

void tst_Principal::chavesDoMenu()
{
    // The names the access control sees in the menu as built are exactly the table's,
    // and every window is plugged into one of them: a name mistyped anywhere would leave
    // an entry that opens nothing or a permission that governs nothing.
    registrarJanelas(janela());
    QStringList doMenu;
    for (QAction *a : janela().acoes()) {
        if (!a->isSeparator())
            doMenu << ControleAcesso::nomeEntrada(a);
    }
    QStringList daTabela;
    for (const char *e : EntradaMenu::Todas)
        daTabela << QString::fromLatin1(e);
    // The menu's names and the table must match in the same order, not only as sets.
    QCOMPARE(doMenu, daTabela);
    for (const QString &e : janela().entradasComJanela())
        QVERIFY2(daTabela.contains(e), qPrintable(e));
    // Only the menus themselves open nothing.
    QStringList semJanela;
    for (QAction *a : janela().acoes()) {
        // Any leaf entry that is not a submenu and has no window lands here; the list must stay
        // empty.
        if (!a->isSeparator() && !a->menu() && !janela().entradasComJanela().contains(a->objectName()))
            semJanela << a->objectName();
    }
    QCOMPARE(semJanela, QStringList());
}

void tst_Principal::calculadoraAusente()
{
    // init pointed the calculator at a path that does not exist, so triggering it must report an
    // error box.
    janela().acao(QStringLiteral("Calculadora1"))->trigger();

    QCOMPARE(Mensagens::registro().size(), 1);
    const Mensagens::Caixa caixa = Mensagens::ultima();
    QCOMPARE(caixa.titulo, QStringLiteral("Erro"));
    QCOMPARE(caixa.texto, QStringLiteral("Não foi possível executar a calculadora."));
    QCOMPARE(caixa.icone, Mensagens::Icone::Erro);
}

void tst_Principal::calculadoraDoSistema()
{
#ifdef Q_OS_WIN
    // On Windows the system calculator is simply "calc".
    QCOMPARE(TfrmPrincipal::calculadoraDoSistema(), QStringLiteral("calc"));
#else
    QTemporaryDir pasta;
    // Elsewhere the lookup scans the folders it is given; this makes an empty file marked
    // executable by its owner.
    const auto criar = [&](const char *nome) {
        QFile f(QDir(pasta.path()).filePath(QString::fromLatin1(nome)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    };
    // The console "calc" is never taken.
    criar("calc");
    // A folder holding only "calc" yields an empty result.
    QCOMPARE(TfrmPrincipal::calculadoraDoSistema({pasta.path()}), QString());
    criar("galculator");
    criar("kcalc");
    // With galculator and kcalc both present, kcalc is the one returned.
    QCOMPARE(TfrmPrincipal::calculadoraDoSistema({pasta.path()}),
             QDir(pasta.path()).filePath(QStringLiteral("kcalc")));
#endif
}

void tst_Principal::trazerParaFrenteRestaura()
{
    mostrarAtiva();
    janela().showMinimized();
    QTRY_VERIFY(janela().isMinimized());
    // trazerParaFrente brings back a minimized window, not only raises it; QTRY waits for the
    // window system to apply it.
    janela().trazerParaFrente();
    QTRY_VERIFY(!janela().isMinimized());
    QVERIFY(janela().isVisible());
}

void tst_Principal::falhaDeConexao_data()
{
    // "@P@" stands for the executable's folder.
    QTest::addColumn<QByteArray>("ini");
    // The database name the connection must have tried, with the same @P@ placeholder.
    QTest::addColumn<QString>("banco");
    // The hint about simples.ini, and the sentence that says what to do.
    QTest::addColumn<bool>("dica");
    QTest::addColumn<QString>("frase");

    // Without simples.ini the default is TRIBUS.FDB in the executable's folder; the "valor vazio"
    // row has an empty name and an empty sentence, so only the common start is checked.
    QTest::newRow("sem simples.ini: o padrao") << QByteArray() << "@P@TRIBUS.FDB" << true
        << "O arquivo do banco de dados não foi encontrado.\r";
    QTest::newRow("caminho inexistente")
        << QByteArray("[Banco]\nSimples=@P@nao-existe.fdb\n") << "@P@nao-existe.fdb" << true
        << "O arquivo do banco de dados não foi encontrado.\r";
    QTest::newRow("valor vazio") << QByteArray("[Banco]\nSimples=\n") << "" << true << "";
    // Held by another program: simples.ini is not the place to mend that.
    QTest::newRow("em uso por outro programa")
        << QByteArray("[Banco]\nSimples=@P@em-uso.fdb\n") << "@P@em-uso.fdb" << false
        << "O banco de dados está em uso por outro programa neste computador.";
}

void tst_Principal::falhaDeConexao()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, banco);

    QTemporaryDir dir;
    const QString pasta = dir.path() + QLatin1Char('/');
    if (!ini.isEmpty()) {
        QFile f(dir.filePath(QStringLiteral("simples.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // QByteArray(ini) is a copy, so replace() does not touch the fetched row data.
        f.write(QByteArray(ini).replace("@P@", pasta.toUtf8()));
    }
    QFETCH(bool, dica);
    QFETCH(QString, frase);
    banco.replace(QStringLiteral("@P@"), pasta);

    // Another program (Firebird's own isql) holds the database open.
    QProcess outro;
    // Creates the database, then opens it with isql-fb using its own lock folder through
    // FIREBIRD_LOCK; the query is sent and output is read in 200 ms waits for up to 10 seconds
    // until the PRONTO marker shows the database is held.
    if (banco.endsWith(QLatin1String("em-uso.fdb"))) {
        {
            // The Database object goes out of scope before isql-fb starts, so isql-fb is the only
            // program holding the file.
            Database novo;
            novo.setDatabaseName(banco);
            novo.create(Database::Escrita::Assincrona);
        }
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        QDir(dir.path()).mkdir(QStringLiteral("trava"));
        ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), dir.filePath(QStringLiteral("trava")));
        outro.setProcessEnvironment(ambiente);
        outro.start(QStringLiteral("isql-fb"), {banco});
        QVERIFY2(outro.waitForStarted(), "isql-fb is missing");
        outro.write("select 'PRONTO' from rdb$database;\n");
        QByteArray saida;
        QElapsedTimer espera;
        espera.start();
        while (!saida.contains("PRONTO") && espera.elapsed() < 10000) {
            outro.waitForReadyRead(200);
            saida += outro.readAllStandardOutput();
        }
        QVERIFY2(saida.contains("PRONTO"), saida.constData());
    }

    // The fixture's window is destroyed first; the connection is tried by a window built while the
    // global DM points at the local TDM.
    m_janela.reset();
    TDM dm;
    DM = &dm;
    {
        TfrmPrincipal principal;
        // conectar returns false on failure, and the name it tried must match the expected path
        // after @P@ was replaced.
        QVERIFY(!principal.conectar(pasta));
        QCOMPARE(dm.BD.databaseName(), banco);
    }
    // DM is cleared before dm leaves scope, so the global never points at a destroyed object.
    DM = nullptr;

    QCOMPARE(Mensagens::registro().size(), 1);
    const Mensagens::Caixa caixa = Mensagens::ultima();
    QCOMPARE(caixa.titulo, QStringLiteral("Atenção"));
    QCOMPARE(caixa.icone, Mensagens::Icone::Erro);
    QCOMPARE(caixa.botoes, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The message uses \r for its line breaks.
    const QString inicio = QStringLiteral("Não foi possível conectar ao banco de dados.\r\r"
                                          "Ocorreu o seguinte erro:\r");
    const QString fim = dica ? QStringLiteral("\r\rVerifique as configurações do banco de dados no arquivo "
                                              "'SIMPLES.INI' localizado na pasta do aplicativo.")
                             : QString();
    // Ends isql-fb once the box has been captured.
    outro.close();
    QVERIFY2(caixa.texto.startsWith(inicio + frase), qPrintable(caixa.texto));
    QVERIFY2(caixa.texto.endsWith(fim), qPrintable(caixa.texto));
    QVERIFY2(dica || !caixa.texto.contains(QLatin1String("SIMPLES.INI")), qPrintable(caixa.texto));
    // The part between start and end is the client's own error: with a text of length L, a start
    // of length a and an end of length b, it is mid(a, L - a - b), and it must not be blank.
    const QString doCliente = caixa.texto.mid(inicio.size(), caixa.texto.size() - inicio.size() - fim.size());
    QVERIFY(!doCliente.trimmed().isEmpty());
    // The client names the file it could not open.
    if (!banco.isEmpty())
        QVERIFY2(doCliente.contains(banco), qPrintable(doCliente));
}

TESTE_MAIN(tst_Principal)
#include "tst_Principal.moc"
