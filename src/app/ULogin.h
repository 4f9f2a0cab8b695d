#pragma once

#include "common/FormBase.h"

class ControleAcesso;
class QLineEdit;
class QPushButton;
class TfrmPrincipal;

// Ending the program from the login or the first-run registration, without the exit
// question. Windows further up check pedido() and stop what they were doing.
namespace Encerramento {
void encerrar();
bool pedido();
void reiniciar();   // tests
}

// The login: user name and password handed to the access control; then the parameters
// row is read and the session begins, or a new installation registers its parameters.
// Accepted = logged in; rejected = the program ends.
class TfrmLogin : public FormBase
{
    Q_OBJECT
public:
    TfrmLogin(TfrmPrincipal &principal, ControleAcesso &acesso, QWidget *parent = nullptr);

    QLineEdit *EdtNomeUsuario = nullptr;
    QLineEdit *EdtSenha = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancelar = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool teclaEnter(QWidget *w) override;

private:
    void ok();
    bool lerControle();
    void finalizarLogin();

    TfrmPrincipal &m_principal;
    ControleAcesso &m_acesso;
    bool m_mostrada = false;
};

// Plugs the access control (RDAcessoSimples), the login, the parameters window and
// "Usuários do sistema" into the main window.
void instalarLogin(TfrmPrincipal &principal);
