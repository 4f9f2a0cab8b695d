#pragma once

#include "common/Encerramento.h"
#include "widgets/FormBase.h"
#include "data/core/ParametrosMunicipio.h"

#include <optional>

class ControleAcesso;
class QLineEdit;
class QPushButton;
class TfrmPrincipal;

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
    std::optional<ParametrosMunicipio> lerControle();
    void finalizarLogin(const ParametrosMunicipio &p);

    TfrmPrincipal &m_principal;
    ControleAcesso &m_acesso;
    bool m_mostrada = false;
};

// Plugs the access control (RDAcessoSimples), the login, the parameters window and
// "Usuários do sistema" into the main window.
void instalarLogin(TfrmPrincipal &principal);
