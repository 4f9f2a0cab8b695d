/*
 * Builds the login dialog and plugs the access control, login, parameters and users entries into
 * the main window. The dialog hands the typed name and password to ControleAcesso. On success it
 * names the user for the operations journal and reads the parameters row from the shared
 * transaction. With a row, it loads the session, retitles the main window and accepts. With no
 * row, it offers to register one through the parameters window. A rejected login ends the program
 * through Encerramento.
 */
#include "app/ULogin.h"
#include "data/core/HistoricoOperacoes.h"

#include "access/ControleAcesso.h"
#include "access/core/EntradasMenu.h"
#include "common/Configuracao.h"
#include "data/core/Sessao.h"
#include "data/core/UDM.h"
#include "app/UPrincipal.h"
#include "widgets/Mensagens.h"
#include "data/UParametros.h"
#include "widgets/CaseLineEdit.h"
#include "widgets/KitJanela.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// autoFillBackground is what makes the white Window colour actually paint behind the frame's
// children.
QFrame *faixaBranca(QWidget *pai, const QString &nome)
{
    auto *f = new QFrame(pai);
    f->setObjectName(nome);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    return f;
}

// The key beside the greeting, drawn rather than shipped as a file.
QPixmap chave()
{
    // A 40 by 40 transparent pixmap: a golden shaft with two teeth, a round head of radius 9 and a
    // white hole of radius 3. simplified() merges the three rectangles into one outline, so the
    // pen draws no inner edges.
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(QColor(230, 180, 30));
    QPainterPath haste;
    haste.addRect(16, 17, 20, 5);
    haste.addRect(28, 22, 3, 6);
    haste.addRect(33, 22, 3, 8);
    p.drawPath(haste.simplified());
    p.drawEllipse(QPointF(11, 19.5), 9, 9);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 19.5), 3, 3);
    return pm;
}

}

// CustomizeWindowHint with only WindowTitleHint leaves a caption without minimize, maximize or
// close buttons.
TfrmLogin::TfrmLogin(TfrmPrincipal &principal, ControleAcesso &acesso, QWidget *parent)
    : FormBase(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_principal(principal), m_acesso(acesso)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Autenticação"));
    setFixedSize(243, 183);
    QFont pequena = font();
    pequena.setPointSize(8);
    setFont(pequena);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    QFrame *topo = faixaBranca(this, QStringLiteral("PnlTopo"));
    auto *lTopo = new QHBoxLayout(topo);
    lTopo->setContentsMargins(4, 6, 4, 6);
    auto *titulo = new QLabel(QStringLiteral("S  I  M  P  L  E  S     N  A  C  I  O  N  A  L"), topo);
    titulo->setObjectName(QStringLiteral("LblTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    // The spaced-out title fills the band: the largest bold size that fits it.
    QFont negrito = titulo->font();
    negrito.setBold(true);
    // Tries 9 down to 6 points and keeps the first size whose text width is at most 231 pixels
    // (243 - 12). If even 6 points is too wide, the loop ends with 6 points set, because the
    // decrement to 5 only ends the loop.
    for (int pontos = 9; pontos > 5; --pontos) {
        negrito.setPointSize(pontos);
        if (QFontMetrics(negrito).horizontalAdvance(titulo->text()) <= 243 - 12)
            break;
    }
    titulo->setFont(negrito);
    QPalette azul = titulo->palette();
    azul.setColor(QPalette::WindowText, QColor(0, 0, 128));
    titulo->setPalette(azul);
    lTopo->addWidget(titulo);
    raiz->addWidget(topo);

    auto *linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(linha);

    QFrame *meio = faixaBranca(this, QStringLiteral("PnlMeio"));
    auto *lMeio = new QGridLayout(meio);
    lMeio->setContentsMargins(8, 6, 10, 6);
    lMeio->setVerticalSpacing(2);
    auto *imagem = new QLabel(meio);
    imagem->setObjectName(QStringLiteral("ImgChave"));
    imagem->setPixmap(chave());
    imagem->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lMeio->addWidget(new QLabel(QStringLiteral("Digite seu nome e senha de acesso:"), meio), 0, 0, 1, 2);
    lMeio->addWidget(imagem, 1, 0, 4, 1);

    auto *lblNome = new QLabel(QStringLiteral("Nome do usuário:"), meio);
    EdtNomeUsuario = new UpperLineEdit(meio);
    EdtNomeUsuario->setObjectName(QStringLiteral("EdtNomeUsuario"));
    EdtNomeUsuario->setToolTip(QStringLiteral("Usuário"));
    EdtNomeUsuario->setStatusTip(QStringLiteral("Usuário"));
    lblNome->setBuddy(EdtNomeUsuario);
    auto *lblSenha = new QLabel(QStringLiteral("Senha:"), meio);
    EdtSenha = new UpperLineEdit(meio);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setToolTip(QStringLiteral("Senha"));
    EdtSenha->setStatusTip(QStringLiteral("Senha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));   // '*'
    lblSenha->setBuddy(EdtSenha);
    lMeio->addWidget(lblNome, 1, 1);
    lMeio->addWidget(EdtNomeUsuario, 2, 1);
    lMeio->addWidget(lblSenha, 3, 1);
    lMeio->addWidget(EdtSenha, 4, 1);
    raiz->addWidget(meio, 1);

    auto *base = new QFrame(this);
    base->setObjectName(QStringLiteral("PnlBotoes"));
    auto *lBase = new QHBoxLayout(base);
    lBase->setContentsMargins(8, 6, 8, 6);
    lBase->addStretch();
    BtnOk = new QPushButton(QStringLiteral("&Ok"), base);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setToolTip(QStringLiteral("Autenticar"));
    BtnOk->setStatusTip(QStringLiteral("Autenticar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), base);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Fechar"));
    BtnCancelar->setStatusTip(QStringLiteral("Fechar"));
    // Enter belongs to the edits (they move on); the buttons act on their own click.
    BtnOk->setAutoDefault(false);
    BtnCancelar->setAutoDefault(false);
    lBase->addWidget(BtnOk);
    lBase->addWidget(BtnCancelar);
    raiz->addWidget(base);

    setTabOrder(EdtNomeUsuario, EdtSenha);
    setTabOrder(EdtSenha, BtnOk);
    setTabOrder(BtnOk, BtnCancelar);

    connect(BtnOk, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { ok(); }));
    // Cancel, Esc and Alt+F4 reject the window, and the program ends without a question.
    connect(BtnCancelar, &QPushButton::clicked, this, &TfrmLogin::reject);
}

// Focus goes to the name field only on the first show; a later show keeps wherever the focus was.
void TfrmLogin::showEvent(QShowEvent *e)
{
    FormBase::showEvent(e);
    if (!m_mostrada) {
        m_mostrada = true;
        EdtNomeUsuario->setFocus(Qt::ActiveWindowFocusReason);
    }
}

// In the password field, Enter calls focarProximo and then runs ok() through KitJanela::executar;
// returning true marks the key as handled. Every other widget gets FormBase's own Enter handling.
bool TfrmLogin::teclaEnter(QWidget *w)
{
    if (w == EdtSenha) {
        focarProximo(w);
        KitJanela::executar(this, [this] { ok(); });
        return true;
    }
    return FormBase::teclaEnter(w);
}

// ok() treats an empty result as "no company registered".
std::optional<ParametrosMunicipio> TfrmLogin::lerControle()
{
    return ParametrosMunicipio::ler(DM->Trans);
}

// The session is loaded before the caption and panels change. accept() comes before the logo is
// shown. Panel 2 shows the user and panel 4 the database name, which is empty when DM is null.
void TfrmLogin::finalizarLogin(const ParametrosMunicipio &p)
{
    sessao().carregar(p);
    m_principal.setWindowTitle(p.tituloPrincipal());
    m_principal.definirPainel(2, QStringLiteral("Usuário: ") + m_acesso.usuario());
    accept();
    m_principal.PnlLogotipo->show();
    m_principal.definirPainel(4, QStringLiteral("BD: ") + (DM ? DM->BD.databaseName() : QString()));
}

void TfrmLogin::ok()
{
    if (!m_acesso.login(EdtNomeUsuario->text(), EdtSenha->text(), this)) {
        // After a failed login, focus returns to the name field. The one exception is a name typed
        // with the password left empty: then focus goes to the password field. For example, "ANA"
        // with no password focuses the password.
        QLineEdit *campo = EdtNomeUsuario;
        if (!EdtNomeUsuario->text().isEmpty() && EdtSenha->text().isEmpty())
            campo = EdtSenha;
        // Selected, so what is typed next replaces it instead of being appended.
        campo->setFocus();
        campo->selectAll();
        return;
    }
    HistoricoOperacoes::definirUsuario(m_acesso.usuario());   // who the journal names
    if (const auto p = lerControle()) {
        finalizarLogin(*p);
        return;
    }

    // Yes opens the parameters window, No ends the program, and Cancel keeps the login open with
    // focus on the name field.
    const auto resposta = Mensagens::mostrar(
        this, QStringLiteral("Confirmação"),
        QStringLiteral("Não há nenhuma empresa cadastrada.\rCaso não seja cadastrada, o sistema "
                       "será finalizado.\r\rDeseja cadastrar agora?"),
        Mensagens::Icone::Pergunta, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (resposta == QMessageBox::Yes) {
        // The parameters window opens as on a new installation: not from the menu, and with no
        // default folder.
        sessao().ParametrosPeloMenu = false;
        sessao().PastaPadrao.clear();
        {
            TfrmParametros parametros(this);
            parametros.exec();
        }
        // An end requested while the parameters window was open rejects the login at once, with no
        // second reading and no message.
        if (Encerramento::pedido()) {
            QDialog::reject();
            return;
        }
        // Read again: if the parameters window saved a row, the login completes as usual.
        if (const auto p = lerControle()) {
            finalizarLogin(*p);
            return;
        }
        Mensagens::erro(this, QStringLiteral("Atenção"),
                        QStringLiteral("Não há nenhuma empresa cadastrada. O sistema será finalizado."));
        QDialog::reject();
    } else if (resposta == QMessageBox::No) {
        QDialog::reject();
    } else {
        EdtNomeUsuario->setFocus();
    }
}

void instalarLogin(TfrmPrincipal &principal)
{
    // The access control is a child of the main window and lives as long as it does; the lambdas
    // below hold its raw pointer on that basis. Its users file sits beside the executable.
    auto *acesso = new ControleAcesso(&principal);
    acesso->setObjectName(QStringLiteral("RDAcessoSimples"));
    acesso->setArquivo(Configuracao::pastaExecutavel() + QStringLiteral("RDusers.RDA"));
    acesso->setMenuPrincipal(principal.menuBar());
    // Nothing of the menu is open to anyone before the login.
    acesso->aplicarPermissoes();

    principal.registrarJanela(EntradaMenu::Usuarios,
                              [acesso](QWidget *pai) { acesso->gerenciarUsuarios(pai); });
    principal.registrarJanela(EntradaMenu::Parametros, [&principal](QWidget *pai) {
        TfrmParametros parametros(pai);
        // The main window shows the name as soon as it is saved.
        QObject::connect(&parametros, &TfrmParametros::parametrosGravados, &principal,
                         [&principal](const ParametrosMunicipio &p) {
                             principal.setWindowTitle(p.tituloPrincipal());
                         });
        parametros.exec();
    });
    // The login runs modally over the main window. Any result but Accepted calls
    // Encerramento::encerrar, whose action the main window's constructor sets to terminar().
    principal.definirLogin([acesso](TfrmPrincipal &p) {
        TfrmLogin login(p, *acesso, &p);
        if (login.exec() != QDialog::Accepted)
            Encerramento::encerrar();
    });
}
