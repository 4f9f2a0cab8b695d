#pragma once

#include "access/core/CadastroUsuarios.h"

#include <QObject>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QAction;

class QWidget;

// The access-control component of the main window (RDAcessoSimples): checks a log-in
// against the users file, remembers who logged in, shows or hides the entries of the
// main menu by the user's group and opens the user-management window for administrators.
class ControleAcesso : public QObject
{
    Q_OBJECT

public:
    // The built-in master user. It only opens an installation whose users file holds no
    // administrator yet, and only with the password in this environment variable.
    static constexpr const char *NomeMestre = "MASTER";
    static constexpr const char *VariavelSenhaMestre = "SIMPLES_SENHA_MESTRE";

    explicit ControleAcesso(QObject *parent = nullptr);

    // Settings: the menu whose entries the permissions govern (by objectName) and the
    // users file (default: the executable's folder + "RDusers.RDA").
    void setMenuPrincipal(QMenuBar *menu) { m_menu = menu; }
    QMenuBar *menuPrincipal() const { return m_menu; }
    void setArquivo(const QString &caminho) { m_arquivo = caminho; }
    QString arquivo() const { return m_arquivo; }

    // Trims both texts and compares them in upper case. On refusal shows the message
    // and returns false; on acceptance records the user and applies the permissions.
    bool login(const QString &nome, const QString &senha, QWidget *pai = nullptr);

    bool logado() const { return !m_usuario.isEmpty(); }
    QString usuario() const { return m_usuario; }
    QString grupo() const { return m_grupo.nome; }
    bool administrador() const { return m_administrador; }

    // Level of an entry for the logged-in user (0 when nobody is logged in).
    int nivel(const QString &entrada) const;

    // Enables and shows every entry of the main menu (recursively, separators untouched)
    // whose level is above 0, disables and hides the rest.
    void aplicarPermissoes();
    static void aplicarPermissoes(QMenuBar *menu, const std::function<int(const QString &)> &nivel);
    // The name the permissions key an entry on: its objectName, or its submenu's.
    static QString nomeEntrada(const QAction *acao);

    // A toolbar button that performs its menu entry only while the entry is enabled;
    // the button's own enabled state is left alone.
    static void vincularBotao(QAbstractButton *botao, QAction *entrada);

    // The "Usuários do sistema" window, modal; refuses with a message when nobody is
    // logged in or the user is not an administrator.
    void gerenciarUsuarios(QWidget *pai = nullptr);
    // The check gerenciarUsuarios makes before opening the window.
    bool podeGerenciar(QWidget *pai);

private:
    bool recusar(QWidget *pai, const QString &texto);

    QPointer<QMenuBar> m_menu;
    QString m_arquivo;
    QString m_usuario;
    Grupo m_grupo;
    bool m_administrador = false;
    bool m_mestre = false;
};
