/*
 * The main window. It builds the menu bar from kMenu, a toolbar whose buttons click menu entries,
 * a five-panel status bar and a hidden logo panel. Each menu action calls executarEntrada, which
 * runs the opener registered under the entry's name; registrarJanelas and instalarLogin fill that
 * table. On first activation the window centres the logo, writes the date and time, and then runs
 * the login action. It sends hints from its own and other windows to panel 3, treats Esc as close,
 * and asks before closing unless the exit is already confirmed.
 */
#include "app/UPrincipal.h"
#include "widgets/PrimeiraAtivacao.h"

#include "common/Configuracao.h"
#include "data/core/Sessao.h"
#include "data/core/EstatisticasIndices.h"
#include "data/core/VigenciaPgdas.h"
#include "data/core/UDM.h"
#include "app/USobre.h"
#include "access/core/EntradasMenu.h"
#include "common/Clock.h"
#include "widgets/Mensagens.h"
#include "db/FbError.h"
#include "common/TextoErro.h"
#include "common/Encerramento.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the constructor; cleared by the destructor only while it still points at that window.
TfrmPrincipal *frmPrincipal = nullptr;

namespace {

// The main menu. The entry names are the keys the access control stores permissions
// under, so they stay as they are. A null caption is a separator.
struct ItemMenu
{
    // The depth in the menu tree: an item goes into the last submenu opened at the level just
    // above it.
    int nivel;
    // Object name, key in m_acoes and permission key; separators have names too, such as "N2".
    const char *nome;
    const char *titulo;
    const char *dica;
    const char *atalho;
    // True makes the item a QMenu that the following deeper items go into.
    bool submenu;
};

// Row order decides nesting: a level-2 row belongs to the nearest level-1 submenu above it, so
// moving a row can move it into another menu.
const ItemMenu kMenu[] = {
    {0, EntradaMenu::Arquivo, "&Arquivo", "", "", true},
    {1, EntradaMenu::Empresas, "&Empresas", "Cadastra/Consulta empresas", "", false},
    {1, EntradaMenu::RemessasMovimento, "&Remessas do movimento", "Remessas do movimento (Ctrl+R)", "Ctrl+R", false},
    {1, EntradaMenu::ConsultaDeclaracoes, "&Consulta declarações", "Consulta declarações (Ctrl+D)", "Ctrl+D", false},
    {1, "N2", nullptr, "", "", false},
    {1, EntradaMenu::ImportarRetorno, "&Importar dados de arquivos de retorno", "Importar dados de retorno", "", false},
    {1, EntradaMenu::ExportarFebraban, "E&xportar registros no formato Febraban", "Exportar registros no formato Febraban em arquivo texto", "", false},
    {1, "N1", nullptr, "", "", false},
    {1, EntradaMenu::Pgdas, "PGDAS - Programa Gerador do Doc. de Arrec. do Simples Nacional", "", "", true},
    {2, EntradaMenu::ImportarPgdas, "&Importar dados de arquivos PGDAS", "Importar dados de arquivos PGDAS", "", false},
    {2, "N5", nullptr, "", "", false},
    {2, EntradaMenu::ConsultaDeclaracoesPgdas, "Consulta declarações PGDAS", "Consulta declarações", "", false},
    {1, "N4", nullptr, "", "", false},
    {1, EntradaMenu::Parcsn, "PARCSN - Parcelamentos", "", "", true},
    {2, EntradaMenu::ImportarParcsn, "Importar dados de arquivos PARCSN", "", "", false},
    {2, "N7", nullptr, "", "", false},
    {2, EntradaMenu::ConsultaRemessasParcsn, "Consulta Remessas", "", "", false},
    {2, EntradaMenu::ConsultaLancamentosParcsn, "Consulta Lançamentos", "", "", false},
    {1, "N6", nullptr, "", "", false},
    {1, EntradaMenu::Sair, "&Sair", "Sair do sistema", "", false},
    {0, EntradaMenu::Relatorios, "&Relatórios", "", "", true},
    {1, EntradaMenu::ResumoMovimento, "Resumo do &Movimento", "Relatório de resumo do movimento", "", false},
    {1, EntradaMenu::Confronto, "Confronto &declarado × recolhido", "Declarado no PGDAS e recolhido, por empresa e período", "", false},
    {1, EntradaMenu::Painel, "&Painel da arrecadação", "Recolhido e declarado por mês, em gráficos", "", false},
    {0, EntradaMenu::Utilitarios, "&Utilitários", "", "", true},
    {1, EntradaMenu::Calculadora, "&Calculadora", "Executar calculadora", "", false},
    {1, "N20", nullptr, "", "", false},
    {1, EntradaMenu::CopiaSeguranca, "Cópia de &segurança...", "Gravar uma cópia de segurança do banco de dados", "", false},
    {1, EntradaMenu::RestaurarCopia, "&Restaurar cópia...", "Restaurar uma cópia de segurança em um novo banco de dados", "", false},
    {1, "N21", nullptr, "", "", false},
    {1, EntradaMenu::HistoricoOperacoes, "&Histórico de operações", "Quem importou, exportou, copiou ou restaurou, quando e com qual arquivo", "", false},
    {0, EntradaMenu::Configuracoes, "&Configurações", "", "", true},
    {1, EntradaMenu::Parametros, "&Parâmetros do sistema", "Parâmetros do sistema", "", false},
    {1, "N3", nullptr, "", "", false},
    {1, EntradaMenu::Usuarios, "Usuários do sistema", "", "", false},
    {0, EntradaMenu::Ajuda, "&Ajuda", "", "", true},
    {1, EntradaMenu::Sobre, "&Sobre", "Sobre o sistema", "", false},
};

// Toolbar buttons and the entry each one clicks; an empty name is a separator.
struct BotaoBarra
{
    const char *nome;
    // Must name an action built by montarMenu; the looked-up action is used directly.
    const char *entrada;
};

const BotaoBarra kBarra[] = {
    {"RDSBtnDeclaracoes", EntradaMenu::ConsultaDeclaracoes},
    {"RDSBtnRemessas", EntradaMenu::RemessasMovimento},
    {"", ""},
    {"RDSBtnCalculadora", EntradaMenu::Calculadora},
    {"", ""},
    {"RDSBtnSair", EntradaMenu::Sair},
};

struct Painel
{
    int largura;
    Qt::Alignment alinhamento;
};

// One label per row, index 0 to 4: date, time, user, hints and database.
const Painel kPaineis[] = {
    {250, Qt::AlignLeft | Qt::AlignVCenter},
    {50, Qt::AlignHCenter | Qt::AlignVCenter},
    {160, Qt::AlignHCenter | Qt::AlignVCenter},
    {300, Qt::AlignLeft | Qt::AlignVCenter},
    {50, Qt::AlignLeft | Qt::AlignVCenter},  // takes the rest of the bar
};

const QString kPerguntaSair = QStringLiteral("Deseja realmente sair do sistema?");

// Only the four toolbar entries get icons; every other entry gets a null icon. The buttons copy
// their icons from these menu actions.
QIcon iconeDa(const QString &entrada, QStyle *estilo)
{
    if (entrada == QLatin1String(EntradaMenu::ConsultaDeclaracoes))
        return estilo->standardIcon(QStyle::SP_FileDialogDetailedView);
    if (entrada == QLatin1String(EntradaMenu::RemessasMovimento))
        return estilo->standardIcon(QStyle::SP_DirOpenIcon);
    if (entrada == QLatin1String(EntradaMenu::Calculadora))
        return estilo->standardIcon(QStyle::SP_ComputerIcon);
    if (entrada == QLatin1String(EntradaMenu::Sair))
        return estilo->standardIcon(QStyle::SP_DialogCloseButton);
    return {};
}

} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Simples Nacional"));
    setWindowState(Qt::WindowMaximized);

    auto *centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("PnlCentro"));
    setCentralWidget(centro);
    centro->installEventFilter(this);
    // Hints of the controls of the windows opened over this one reach panel 3 too: Qt
    // stops a hint at the edge of its own window.
    qApp->installEventFilter(this);
    m_ativacao = new PrimeiraAtivacao(this, [this] { primeiraAtivacao(); });

    // The menu comes before the toolbar, because each button looks up its menu action by name.
    montarMenu();
    montarBarraFerramentas();
    montarBarraStatus();
    montarLogotipo();

    // The window's own entries; the function windows are registered from outside after
    // construction.
    registrarJanela(EntradaMenu::Sair, [this](QWidget *) { close(); });
    registrarJanela(EntradaMenu::Calculadora, [this](QWidget *) { executarCalculadora(); });
    registrarJanela(EntradaMenu::Sobre, modal<TfrmSobre>());

    // Rewrites the time panel every 10 seconds. Only minutes are shown, so a change of minute
    // appears at most 10 s late.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &TfrmPrincipal::escreverHora);
    Timer1->start();

    frmPrincipal = this;
    Encerramento::definirAcao([this] { terminar(); });
}

// A second main window being destroyed leaves the registered window's global and end action in
// place.
TfrmPrincipal::~TfrmPrincipal()
{
    if (frmPrincipal == this) {
        frmPrincipal = nullptr;
        Encerramento::definirAcao({});
    }
}

void TfrmPrincipal::montarMenu()
{
    QMenuBar *barra = menuBar();
    barra->setObjectName(QStringLiteral("MainMenu1"));

    // The menu each level adds to; level 0 is the bar itself.
    QList<QWidget *> niveis{barra};
    // niveis holds one menu per open level, and resizing it to nivel + 1 drops deeper menus when
    // the table steps back up. At "PGDAS" it grows from [bar, Arquivo] to [bar, Arquivo, PGDAS];
    // the next level-1 row, "N4", cuts it back to [bar, Arquivo].
    for (const ItemMenu &item : kMenu) {
        const QString nome = QString::fromLatin1(item.nome);
        niveis.resize(item.nivel + 1);
        QWidget *pai = niveis.last();

        QAction *acao;
        // A submenu is recorded through its menuAction, so it sits in m_acoes and m_ordem like any
        // plain entry.
        if (item.submenu) {
            auto *menu = new QMenu(QString::fromUtf8(item.titulo), pai);
            menu->setObjectName(nome);
            acao = menu->menuAction();
            niveis.append(menu);
        } else {
            acao = new QAction(pai);
            if (item.titulo) {
                acao->setText(QString::fromUtf8(item.titulo));
                acao->setIcon(iconeDa(nome, style()));
                connect(acao, &QAction::triggered, this, [this, nome] { executarEntrada(nome); });
            } else {
                // A separator gets no text, icon or trigger, but still gets a name and a place in
                // m_acoes.
                acao->setSeparator(true);
            }
        }
        acao->setObjectName(nome);
        const QString dica = QString::fromUtf8(item.dica);
        if (!dica.isEmpty()) {
            acao->setStatusTip(dica);
            acao->setToolTip(dica);
        }
        // The table uses empty strings, never null, for no shortcut, so the first character is
        // tested.
        if (*item.atalho)
            acao->setShortcut(QKeySequence(QString::fromLatin1(item.atalho)));
        pai->addAction(acao);
        // Insert replaces an action of the same name in m_acoes, while m_ordem would list both;
        // m_ordem keeps table order for acoes().
        m_acoes.insert(nome, acao);
        m_ordem.append(acao);
    }
}

void TfrmPrincipal::montarBarraFerramentas()
{
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBarPrincipal"));
    barra->setMovable(false);
    barra->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, barra);

    for (const BotaoBarra &b : kBarra) {
        if (!*b.nome) {
            barra->addSeparator();
            continue;
        }
        QAction *entrada = acao(QString::fromLatin1(b.entrada));
        auto *botao = new QToolButton(barra);
        botao->setObjectName(QString::fromLatin1(b.nome));
        botao->setAutoRaise(true);
        // Icon and tips are copied once here; later changes to the action are not followed.
        botao->setIcon(entrada->icon());
        botao->setToolTip(entrada->statusTip());
        botao->setStatusTip(entrada->statusTip());
        // A click is the entry's click: nothing while the entry is disabled, yet the
        // button keeps its own enabled state (no setDefaultAction).
        connect(botao, &QToolButton::clicked, entrada, [entrada] {
            if (entrada->isEnabled())
                entrada->trigger();
        });
        barra->addWidget(botao);
    }
}

void TfrmPrincipal::montarBarraStatus()
{
    QStatusBar *barra = statusBar();
    barra->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < int(std::size(kPaineis)); ++i) {
        auto *painel = new QLabel(barra);
        painel->setObjectName(QStringLiteral("StatusBar1Painel%1").arg(i));
        painel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        painel->setAlignment(kPaineis[i].alinhamento);
        // The last panel has only a minimum width and stretch 1; every other panel keeps a fixed
        // width.
        const bool ultimo = i == int(std::size(kPaineis)) - 1;
        if (ultimo)
            painel->setMinimumWidth(kPaineis[i].largura);
        else
            painel->setFixedWidth(kPaineis[i].largura);
        barra->addWidget(painel, ultimo ? 1 : 0);
        m_paineis.append(painel);
    }
}

void TfrmPrincipal::montarLogotipo()
{
    // A child of the central widget with no layout: it is placed only by centralizarLogotipo and
    // stays hidden until the login finishes.
    PnlLogotipo = new QFrame(centralWidget());
    PnlLogotipo->setObjectName(QStringLiteral("PnlLogotipo"));
    PnlLogotipo->setFrameStyle(QFrame::NoFrame);
    PnlLogotipo->setFixedSize(257, 112);

    auto *layout = new QVBoxLayout(PnlLogotipo);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    auto linha = [&](const QString &texto, int pontos, const QString &nome) {
        auto *rotulo = new QLabel(texto, PnlLogotipo);
        rotulo->setObjectName(nome);
        rotulo->setAlignment(Qt::AlignCenter);
        QFont fonte = rotulo->font();
        fonte.setPointSize(pontos);
        fonte.setBold(true);
        rotulo->setFont(fonte);
        QPalette cores = rotulo->palette();
        cores.setColor(QPalette::WindowText, Qt::gray);
        rotulo->setPalette(cores);
        layout->addWidget(rotulo);
    };
    linha(QStringLiteral("SN"), 36, QStringLiteral("LblSigla"));
    linha(QStringLiteral("Simples Nacional"), 8, QStringLiteral("LblLinha1"));
    linha(QStringLiteral("Arrecadação municipal"), 8, QStringLiteral("LblLinha2"));
    linha(QStringLiteral("Suporte: administrador do sistema"), 8, QStringLiteral("LblLinha3"));

    PnlLogotipo->hide();
}

bool TfrmPrincipal::conectar(const QString &pastaExecutavel)
{
    // Opens the database named in simples.ini, runs the PGDAS and index-statistics preparation,
    // then starts the shared transaction. It returns true only when all of these succeed. An
    // FbError shows one message and returns false; other exceptions go on to the caller.
    Q_ASSERT(DM);
    const Configuracao::Banco banco = Configuracao::lerBanco(pastaExecutavel);
    DM->BD.setDatabaseName(banco.simples);
    DM->BD.setUser(banco.usuario);
    DM->BD.setPassword(banco.senha);

    QString erro;
    // The hint about simples.ini only where the name, user or password is the likely
    // cause: a database in use by another program is not mended there.
    bool configuracao = true;
    try {
        DM->BD.open();
        VigenciaPgdas::preparar(DM->BD);
        EstatisticasIndices::medirNuncaMedidas(DM->BD);
        DM->Trans.start();
        return true;
    } catch (const FbError &e) {
        erro = textoDoErro(e);
        configuracao = e.pointsToSettings() || e.message() == e.clientText();
    }
    QString texto = QStringLiteral("Não foi possível conectar ao banco de dados.\r\r"
                                   "Ocorreu o seguinte erro:\r") + erro;
    if (configuracao)
        texto += QStringLiteral("\r") + QStringLiteral("\r")
                 + QStringLiteral("Verifique as configurações do banco de dados no "
                                  "arquivo 'SIMPLES.INI' localizado na pasta do aplicativo.");
    Mensagens::mostrar(this, QStringLiteral("Atenção"), texto, Mensagens::Icone::Erro,
                       QMessageBox::Ok);
    return false;
}

QAction *TfrmPrincipal::acao(const QString &nome) const
{
    return m_acoes.value(nome);
}

QList<QAction *> TfrmPrincipal::acoes() const
{
    return m_ordem;
}

void TfrmPrincipal::registrarJanela(const QString &entrada, Abertura abrir)
{
    // Registering an entry again replaces its opener. An entry with no opener does nothing when
    // clicked.
    m_janelas.insert(entrada, std::move(abrir));
}

QStringList TfrmPrincipal::entradasComJanela() const
{
    return m_janelas.keys();
}

void TfrmPrincipal::executarEntrada(const QString &nome)
{
    // The parameters window behaves differently when the menu opened it.
    if (nome == QLatin1String(EntradaMenu::Parametros))
        sessao().ParametrosPeloMenu = true;
    // A copy is taken, so an opener that re-registers its own entry does not destroy the function
    // that is running.
    const Abertura abrir = m_janelas.value(nome);
    if (abrir)
        abrir(this);
}

QString TfrmPrincipal::painel(int indice) const
{
    // value() gives null for an index out of range, so a bad index such as 7 reads as empty text
    // and is ignored on write.
    return m_paineis.value(indice) ? m_paineis.at(indice)->text() : QString();
}

void TfrmPrincipal::definirPainel(int indice, const QString &texto)
{
    if (QLabel *p = m_paineis.value(indice))
        p->setText(texto);
}

void TfrmPrincipal::escreverData()
{
    // Portuguese names whatever the machine's own locale is.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    definirPainel(0, brasil.toString(Clock::today(), QStringLiteral(" dddd, dd 'de' MMMM 'de' yyyy")));
}

void TfrmPrincipal::escreverHora()
{
    // "hh:mm:ss" cut to 5 characters: 14:07:59 shows "14:07".
    definirPainel(1, Clock::time().toString(QStringLiteral("hh:mm:ss")).left(5));
}

void TfrmPrincipal::centralizarLogotipo()
{
    const QWidget *area = centralWidget();
    // Integer halves: a 257 by 112 logo in a 1000 by 600 area lands at (372, 244).
    PnlLogotipo->move(area->width() / 2 - PnlLogotipo->width() / 2,
                      area->height() / 2 - PnlLogotipo->height() / 2);
}

void TfrmPrincipal::primeiraAtivacao()
{
    centralizarLogotipo();
    escreverData();
    escreverHora();
    if (m_login) {
        // After the activation has finished, so the login opens over a settled window.
        QTimer::singleShot(0, this, [this] {
            // Checked again because the call is deferred.
            if (m_login)
                m_login(*this);
        });
    }
}

QString TfrmPrincipal::calculadoraDoSistema(const QStringList &pastas)
{
#ifdef Q_OS_WIN
    // On Windows, "calc" is returned without searching pastas; finding it is left to the system.
    Q_UNUSED(pastas);
    return QStringLiteral("calc");
#else
    // "calc" is a console program here: the first graphical calculator installed.
    for (const char *nome : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk"}) {
        // With an empty list, findExecutable searches PATH. The first of the four names found
        // wins; if none is found, the result is empty and executarCalculadora shows its error.
        const QString caminho = QStandardPaths::findExecutable(QString::fromLatin1(nome), pastas);
        if (!caminho.isEmpty())
            return caminho;
    }
    return {};
#endif
}

void TfrmPrincipal::executarCalculadora()
{
    // m_calculadora, when set, replaces the search.
    const QString programa = m_calculadora.isEmpty() ? calculadoraDoSistema() : m_calculadora;
    if (programa.isEmpty() || !QProcess::startDetached(programa, {}))
        Mensagens::mostrar(this, QStringLiteral("Erro"),
                           QStringLiteral("Não foi possível executar a calculadora."),
                           Mensagens::Icone::Erro, QMessageBox::Ok);
}

void TfrmPrincipal::terminar()
{
    // The flag is set first so closeEvent does not ask. quit() ends the event loop as well.
    m_saidaConfirmada = true;
    close();
    QCoreApplication::quit();
}

void TfrmPrincipal::trazerParaFrente()
{
    // Clears only the minimized bit, so a maximized window stays maximized. An open modal dialog
    // is raised afterwards, so it stays above this window and keeps the focus.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

bool TfrmPrincipal::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::StatusTip:
        // The hint of whatever is under the pointer goes to panel 3, never over the panels.
        definirPainel(3, QLatin1Char(' ') + static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void TfrmPrincipal::closeEvent(QCloseEvent *e)
{
    // A refusal ignores the close and the window stays open. Once accepted, the flag stays set, so
    // later closes never ask again.
    if (!m_saidaConfirmada
        && !Mensagens::confirmarExclusao(this, kPerguntaSair, QStringLiteral("Confirmação"))) {
        e->ignore();
        return;
    }
    m_saidaConfirmada = true;
    e->accept();
}

void TfrmPrincipal::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

namespace {

// A control's hint is its status tip, else its tool tip; a control with neither shows
// its parent's, as far as its window.
QString dicaDe(const QWidget *w)
{
    // Walks up through the window widget itself and stops there. For example, a label with no tips
    // inside a dialog that has a tool tip returns the dialog's tip.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
        if (!w->toolTip().isEmpty())
            return w->toolTip();
    }
    return {};
}

}

bool TfrmPrincipal::eventFilter(QObject *obj, QEvent *e)
{
    if (!obj->isWidgetType())
        return QMainWindow::eventFilter(obj, e);
    auto *w = static_cast<QWidget *>(obj);
    // Esc is the main window's own key wherever its focus was left (a menu closed with
    // Esc leaves it on the menu bar, and a window closed over this one gives it back
    // there); a menu bar item still lit takes it first, to go dark.
    if (e->type() == QEvent::KeyPress && w->window() == this) {
        auto *ke = static_cast<QKeyEvent *>(e);
        // The keypad flag is masked out. An open popup or a lit menu bar item keeps the Esc for
        // itself.
        if (ke->key() == Qt::Key_Escape && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && !QApplication::activePopupWidget() && !menuBar()->activeAction()) {
            close();
            return true;
        }
    }
    // The filter is application-wide, so this runs for every widget of every other window.
    if (w->window() != this) {
        // The windows over this one set their hints as tool tips mostly.
        if (e->type() == QEvent::Enter)
            definirPainel(3, QLatin1Char(' ') + dicaDe(w));
        // A closed window takes its hint with it.
        else if (e->type() == QEvent::Hide && qobject_cast<QDialog *>(w))
            definirPainel(3, QStringLiteral(" "));
    }
    // The hint goes to panel 3, but returning false lets the other window still handle the event.
    if (e->type() == QEvent::StatusTip && obj->isWidgetType()
        && static_cast<QWidget *>(obj)->window() != this) {
        definirPainel(3, QLatin1Char(' ') + static_cast<QStatusTipEvent *>(e)->tip());
        return false;
    }
    // The identification panel stays in the middle as the window changes size.
    if (obj == centralWidget() && e->type() == QEvent::Resize && m_ativacao->ocorreu())
        centralizarLogotipo();
    return QMainWindow::eventFilter(obj, e);
}
