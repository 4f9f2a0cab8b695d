#pragma once

#include "access/core/CadastroUsuarios.h"

#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QMenu;

class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "Usuários do sistema": users (password typed twice, group, administrator, last day of
// access), groups, and each group's level for every entry of the main menu, shown as the
// menu's tree. Works on a copy of the register; "Gravar" hands it to the write function
// and closes only when the write succeeded.
class DialogoUsuarios : public QDialog
{
    Q_OBJECT

public:
    // `conectado` is the logged-in user's name (empty for the master user): that user can
    // be neither removed nor stripped of administrator rights here.
    DialogoUsuarios(CadastroUsuarios cadastro, QMenuBar *menu, const QString &conectado,
                    QWidget *pai = nullptr);

    void setGravacao(std::function<void(CadastroUsuarios &)> gravar) { m_gravar = std::move(gravar); }
    const CadastroUsuarios &cadastro() const { return m_cadastro; }

private:
    void montarTela();
    QWidget *montarPaginaUsuarios();
    QWidget *montarPaginaGrupos();
    void montarArvore(QTreeWidgetItem *pai, const QList<QAction *> &acoes);

    void preencherListaUsuarios(const QString &selecionar = {});
    void preencherListaGrupos(const QString &selecionar = {});
    void preencherComboGrupos();
    void mostrarUsuario();
    void mostrarGrupo();
    void mostrarNiveis(const Grupo &g);

    void novoUsuario();
    bool aplicarUsuario();
    void excluirUsuario();
    void novoGrupo();
    bool aplicarGrupo();
    void excluirGrupo();
    void nivelAlterado(QTreeWidgetItem *item, int coluna);
    void nivelPadraoAlterado(int valor);
    void gravar();

    bool falha(QWidget *campo, const QString &texto);
    Grupo *grupoSelecionado();

    CadastroUsuarios m_cadastro;
    QPointer<QMenuBar> m_menu;
    QString m_conectado;
    bool m_tinhaAdministrador = false;
    std::function<void(CadastroUsuarios &)> m_gravar;

    QString m_usuarioAtual;     // empty while a new user is being typed
    QString m_grupoAtual;       // empty while a new group is being typed
    bool m_usuarioAlterado = false;
    bool m_grupoAlterado = false;
    bool m_preenchendo = false;

    QTabWidget *m_paginas = nullptr;
    QListWidget *m_lstUsuarios = nullptr;
    QLineEdit *m_edtNome = nullptr;
    QLineEdit *m_edtSenha = nullptr;
    QLineEdit *m_edtConfirmacao = nullptr;
    QComboBox *m_cbGrupo = nullptr;
    QCheckBox *m_chkAdmin = nullptr;
    QCheckBox *m_chkValidade = nullptr;
    QDateEdit *m_dtValidade = nullptr;
    QListWidget *m_lstGrupos = nullptr;
    QLineEdit *m_edtGrupo = nullptr;
    QSpinBox *m_spnPadrao = nullptr;
    QTreeWidget *m_arvore = nullptr;
};
