/*
 * Checks a log-in against the users file and shows or hides the main menu's entries by the
 * logged-in user's group. login reads the file again on every call. It finds the user by
 * normalised name and checks the password hash and the expiry date. It then stores the user's
 * name, a copy of their group and the administrator flags, and applies the permissions. A user not
 * in the file may open the installation as the master user only when the file holds no
 * administrator. gerenciarUsuarios opens the management dialog on a fresh copy of the file, lets
 * the dialog write it, and after acceptance refreshes the stored group and flags from the dialog's
 * copy.
 */
#include "access/ControleAcesso.h"
#include "access/DialogoUsuarios.h"
#include "access/core/Senha.h"
#include "common/Clock.h"
#include "widgets/Mensagens.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QString kNegado = QStringLiteral("Acesso Negado !\r\rUsuário/Senha inválidos");

// Unknown names still cost one verification, so the time taken does not tell them apart.
void verificarSenhaFicticia(const QString &senha)
{
    // Made once, from a random password; its value never matters, only the cost of checking a
    // password against it.
    static const QString hash = Senha::gerarHash(Senha::gerarAleatoria(16));
    Senha::confere(senha, hash);
}

void aplicarEmAcao(QAction *acao, const std::function<int(const QString &)> &nivel)
{
    if (acao->isSeparator())
        return;
    // The level comes from the callback; a hidden submenu entry still has its children processed
    // below, so their state is set too.
    const bool liberada = nivel(ControleAcesso::nomeEntrada(acao)) > 0;
    acao->setEnabled(liberada);
    acao->setVisible(liberada);
    if (QMenu *sub = acao->menu())
        for (QAction *filha : sub->actions())
            aplicarEmAcao(filha, nivel);
}

}

ControleAcesso::ControleAcesso(QObject *parent)
    : QObject(parent), m_arquivo(CadastroUsuarios::arquivoPadrao())
{
}

bool ControleAcesso::recusar(QWidget *pai, const QString &texto)
{
    Mensagens::erro(pai, kAtencao, texto);
    return false;
}

bool ControleAcesso::login(const QString &nome, const QString &senha, QWidget *pai)
{
    const QString n = CadastroUsuarios::normalizarNome(nome);
    CadastroUsuarios cadastro;
    try {
        // Read on every log-in, so changes written by other tools or the dialog take effect at the
        // next log-in.
        cadastro = CadastroUsuarios::ler(m_arquivo);
    } catch (const ErroUsuarios &e) {
        // A damaged file never falls back to the master user.
        return recusar(pai, e.message());
    }

    const Usuario *u = cadastro.usuario(n);
    if (!u) {
        // The master path is taken only for the reserved name when that name is not registered and
        // no administrator exists yet.
        if (n == QLatin1String(NomeMestre) && !cadastro.temAdministrador()) {
            const QString mestre = qEnvironmentVariable(VariavelSenhaMestre);
            // An unset or blank variable never opens the master user, whatever password is typed.
            if (!Senha::normalizar(mestre).isEmpty() && Senha::iguais(senha, mestre)) {
                m_usuario = n;
                // An empty group name, default level 1 and no recorded levels: every menu entry
                // comes out with level 1, so all are enabled.
                m_grupo = Grupo{QString(), 1, {}};
                m_administrador = true;
                m_mestre = true;
                aplicarPermissoes();
                return true;
            }
        } else {
            // Also reached for the reserved name once an administrator exists, so that case costs
            // the same check as any unknown name.
            verificarSenhaFicticia(senha);
        }
        // A new installation: nobody could log in yet; say how the first one is made.
        if (!QFileInfo::exists(m_arquivo))
            return recusar(pai, kNegado + QStringLiteral("\r\rNenhum usuário cadastrado: crie o primeiro "
                                                         "administrador com simples-cli usuario "
                                                         "adicionar NOME --admin."));
        return recusar(pai, kNegado);
    }
    if (!Senha::confere(senha, u->hash))
        return recusar(pai, kNegado);
    // Expiry is judged against Clock::today, after the password, so a wrong password never reveals
    // that an account has expired.
    if (u->expirado(Clock::today()))
        return recusar(pai, QStringLiteral("Acesso Negado !\r\rO período de acesso do usuário "
                                           "%1 terminou em %2.")
                                .arg(u->nome, u->validade.toString(QStringLiteral("dd/MM/yyyy"))));

    m_usuario = u->nome;
    const Grupo *g = cadastro.grupo(u->grupo);
    // A user whose group is missing gets an empty group of that name with default level 0, so
    // every entry is hidden.
    m_grupo = g ? *g : Grupo{u->grupo, 0, {}};
    m_administrador = u->administrador;
    m_mestre = false;
    aplicarPermissoes();
    return true;
}

int ControleAcesso::nivel(const QString &entrada) const
{
    if (!logado())
        return 0;
    return m_grupo.nivel(entrada);
}

QString ControleAcesso::nomeEntrada(const QAction *acao)
{
    if (!acao->objectName().isEmpty())
        return acao->objectName();
    if (const QMenu *sub = acao->menu())
        return sub->objectName();
    return {};
}

void ControleAcesso::aplicarPermissoes()
{
    // m_menu is a QPointer: with no menu set, or a destroyed one, nothing happens.
    if (m_menu)
        aplicarPermissoes(m_menu, [this](const QString &e) { return nivel(e); });
}

void ControleAcesso::aplicarPermissoes(QMenuBar *menu,
                                       const std::function<int(const QString &)> &nivel)
{
    for (QAction *acao : menu->actions())
        aplicarEmAcao(acao, nivel);
}

void ControleAcesso::vincularBotao(QAbstractButton *botao, QAction *entrada)
{
    // The QPointer keeps the lambda from triggering a deleted action; the button is the
    // connection's context, so the lambda goes away with it.
    QPointer<QAction> alvo(entrada);
    QObject::connect(botao, &QAbstractButton::clicked, botao, [alvo] {
        if (alvo && alvo->isEnabled())
            alvo->trigger();
    });
}

bool ControleAcesso::podeGerenciar(QWidget *pai)
{
    if (!logado())
        return recusar(pai, QStringLiteral("Nenhum usuário conectado.\r\r"
                                           "Faça o login para gerenciar os usuários do sistema."));
    if (!m_administrador)
        return recusar(pai, QStringLiteral("Acesso restrito !\r\r"
                                           "Somente um administrador pode gerenciar os usuários "
                                           "do sistema."));
    return true;
}

void ControleAcesso::gerenciarUsuarios(QWidget *pai)
{
    if (!podeGerenciar(pai))
        return;
    CadastroUsuarios cadastro;
    try {
        cadastro = CadastroUsuarios::ler(m_arquivo);
    } catch (const ErroUsuarios &e) {
        recusar(pai, e.message());
        return;
    }
    // The master passes an empty connected name, so the dialog's guards for the connected user do
    // not apply to it.
    DialogoUsuarios dlg(cadastro, m_menu, m_mestre ? QString() : m_usuario, pai);
    // The dialog calls this on Gravar; an ErroUsuarios thrown by gravar reaches the dialog, which
    // shows it and stays open.
    dlg.setGravacao([this](CadastroUsuarios &c) { c.gravar(m_arquivo); });
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The user's own group may have changed.
    if (!m_mestre) {
        const CadastroUsuarios &c = dlg.cadastro();
        if (const Usuario *u = c.usuario(m_usuario)) {
            const Grupo *g = c.grupo(u->grupo);
            m_grupo = g ? *g : Grupo{u->grupo, 0, {}};
            m_administrador = u->administrador;
        }
    }
    aplicarPermissoes();
}
