/*
 * A modal dialog that edits a private copy of the users registry: users on one tab, groups and
 * per-entry menu levels on the other. Novo, Aplicar and Excluir change only the copy in
 * m_cadastro. Gravar applies any form still being edited, checks that an administrator remains and
 * hands the copy to the write callback, accepting only if that succeeds. While code fills the
 * widgets, m_preenchendo is set, so the change handlers neither mark the forms dirty nor write
 * levels into the copy. The permission tree is built once from the menu; each group selection
 * rewrites its level column.
 */
#include "access/DialogoUsuarios.h"
#include "access/ControleAcesso.h"
#include "access/core/Senha.h"
#include "common/Clock.h"
#include "widgets/Mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Upper bound shared by the level editor in the tree and the default-level spin box.
constexpr int kNivelMaximo = 9;
// Column 0 holds the caption, this one the level, and kColNome the key the levels are stored
// under.
constexpr int kColNivel = 1;
constexpr int kColNome = 2;

// Levels are typed in a spin box limited to the levels the permissions know.
class DelegadoNivel : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Used only for the level column; the frameless spin box fits inside the cell, and its range
    // keeps typed levels within 0..kNivelMaximo.
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *s = new QSpinBox(pai);
        s->setRange(0, kNivelMaximo);
        s->setFrame(false);
        return s;
    }
};

// Strips Qt mnemonic markers while keeping literal ampersands: "&&" is parked as \x01, single "&"
// are removed, then \x01 becomes "&". Example: "&Remessas && Lotes" gives "Remessas & Lotes".
QString semAtalho(QString texto)
{
    texto.replace(QLatin1String("&&"), QLatin1String("\x01"));
    texto.remove(u'&');
    texto.replace(QLatin1String("\x01"), QLatin1String("&"));
    return texto;
}

QPushButton *botao(const QString &nome, const QString &texto, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // With autoDefault off on every button, pressing Enter in a field does not click one of them.
    b->setAutoDefault(false);
    return b;
}

}

DialogoUsuarios::DialogoUsuarios(CadastroUsuarios cadastro, QMenuBar *menu,
                                 const QString &conectado, QWidget *pai)
    : QDialog(pai), m_cadastro(std::move(cadastro)), m_menu(menu), m_conectado(conectado)
{
    // Remembered at opening: gravar insists on keeping an administrator only if the registry
    // started with one, so a registry with none can still be saved.
    m_tinhaAdministrador = m_cadastro.temAdministrador();
    montarTela();
    // Groups are filled before the combo and the user list, because showing a user selects their
    // group in the combo.
    preencherListaGrupos();
    preencherComboGrupos();
    preencherListaUsuarios();
}

void DialogoUsuarios::montarTela()
{
    setObjectName(QStringLiteral("DlgUsuarios"));
    setWindowTitle(QStringLiteral("Usuários do sistema"));
    setModal(true);

    auto *raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto *faixa = new QWidget(this);   // the side band in money green
    faixa->setFixedWidth(12);
    faixa->setAutoFillBackground(true);
    faixa->setStyleSheet(QStringLiteral("background-color: #c0dcc0;"));
    raiz->addWidget(faixa);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 0, 8, 8);
    raiz->addLayout(corpo, 1);
    auto *titulo = new QLabel(QStringLiteral("Usuários do sistema"), this);
    titulo->setObjectName(QStringLiteral("LblTitulo"));
    titulo->setStyleSheet(QStringLiteral("background-color: white; color: navy; font-weight: bold;"
                                         " padding: 8px;"));
    corpo->addWidget(titulo);

    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("PgCtrlUsuarios"));
    m_paginas->addTab(montarPaginaUsuarios(), QStringLiteral("Usuários"));
    m_paginas->addTab(montarPaginaGrupos(), QStringLiteral("Grupos e permissões"));
    corpo->addWidget(m_paginas, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    // Gravar goes through gravar, which calls accept only after a successful write; Cancelar
    // rejects and the edited copy is dropped.
    QPushButton *gravar = botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), this);
    QPushButton *cancelar = botao(QStringLiteral("BtnCancelar"), QStringLiteral("&Cancelar"), this);
    rodape->addWidget(gravar);
    rodape->addWidget(cancelar);
    corpo->addLayout(rodape);
    connect(gravar, &QPushButton::clicked, this, &DialogoUsuarios::gravar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
}

QWidget *DialogoUsuarios::montarPaginaUsuarios()
{
    auto *pagina = new QWidget(this);
    auto *l = new QHBoxLayout(pagina);

    m_lstUsuarios = new QListWidget(pagina);
    m_lstUsuarios->setObjectName(QStringLiteral("LstUsuarios"));
    m_lstUsuarios->setMaximumWidth(200);
    l->addWidget(m_lstUsuarios);

    auto *direita = new QVBoxLayout;
    auto *form = new QFormLayout;
    m_edtNome = new QLineEdit(pagina);
    m_edtNome->setObjectName(QStringLiteral("EdtNome"));
    m_edtNome->setMaxLength(30);
    m_edtSenha = new QLineEdit(pagina);
    m_edtSenha->setObjectName(QStringLiteral("EdtSenha"));
    m_edtSenha->setEchoMode(QLineEdit::Password);
    m_edtConfirmacao = new QLineEdit(pagina);
    m_edtConfirmacao->setObjectName(QStringLiteral("EdtConfirmacao"));
    m_edtConfirmacao->setEchoMode(QLineEdit::Password);
    m_cbGrupo = new QComboBox(pagina);
    m_cbGrupo->setObjectName(QStringLiteral("CbBxGrupo"));
    m_chkAdmin = new QCheckBox(QStringLiteral("Administrador (gerencia os usuários)"), pagina);
    m_chkAdmin->setObjectName(QStringLiteral("ChkAdministrador"));
    m_chkValidade = new QCheckBox(QStringLiteral("Acesso até"), pagina);
    m_chkValidade->setObjectName(QStringLiteral("ChkValidade"));
    m_dtValidade = new QDateEdit(pagina);
    m_dtValidade->setObjectName(QStringLiteral("DtEdtValidade"));
    m_dtValidade->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_dtValidade->setCalendarPopup(true);
    // Enabled only while "Acesso até" is ticked (see the toggled connection below).
    m_dtValidade->setEnabled(false);
    auto *validade = new QHBoxLayout;
    validade->addWidget(m_chkValidade);
    validade->addWidget(m_dtValidade, 1);

    form->addRow(QStringLiteral("Nome:"), m_edtNome);
    form->addRow(QStringLiteral("Senha:"), m_edtSenha);
    form->addRow(QStringLiteral("Confirme a senha:"), m_edtConfirmacao);
    form->addRow(QStringLiteral("Grupo:"), m_cbGrupo);
    form->addRow(QString(), m_chkAdmin);
    form->addRow(QString(), validade);
    direita->addLayout(form);
    auto *nota = new QLabel(QStringLiteral("Deixe a senha em branco para manter a atual."), pagina);
    nota->setEnabled(false);
    direita->addWidget(nota);
    direita->addStretch();

    auto *botoes = new QHBoxLayout;
    QPushButton *novo = botao(QStringLiteral("BtnNovoUsuario"), QStringLiteral("&Novo"), pagina);
    QPushButton *aplicar = botao(QStringLiteral("BtnAplicarUsuario"), QStringLiteral("&Aplicar"), pagina);
    QPushButton *excluir = botao(QStringLiteral("BtnExcluirUsuario"), QStringLiteral("E&xcluir"), pagina);
    botoes->addWidget(novo);
    botoes->addWidget(aplicar);
    botoes->addWidget(excluir);
    direita->addLayout(botoes);
    l->addLayout(direita, 1);

    // During list refills m_preenchendo makes mostrarUsuario return at once.
    connect(m_lstUsuarios, &QListWidget::currentRowChanged, this, [this] { mostrarUsuario(); });
    connect(novo, &QPushButton::clicked, this, &DialogoUsuarios::novoUsuario);
    connect(aplicar, &QPushButton::clicked, this, &DialogoUsuarios::aplicarUsuario);
    connect(excluir, &QPushButton::clicked, this, &DialogoUsuarios::excluirUsuario);
    connect(m_chkValidade, &QCheckBox::toggled, m_dtValidade, &QWidget::setEnabled);
    // Any change the user makes marks the user form dirty, so gravar applies it first. Fills by
    // code are skipped through m_preenchendo; the combo, boxes and date emit their signals on
    // programmatic changes too.
    auto sujo = [this] {
        if (!m_preenchendo)
            m_usuarioAlterado = true;
    };
    for (QLineEdit *e : {m_edtNome, m_edtSenha, m_edtConfirmacao})
        connect(e, &QLineEdit::textEdited, this, sujo);
    connect(m_cbGrupo, &QComboBox::currentIndexChanged, this, sujo);
    connect(m_chkAdmin, &QCheckBox::toggled, this, sujo);
    connect(m_chkValidade, &QCheckBox::toggled, this, sujo);
    connect(m_dtValidade, &QDateEdit::dateChanged, this, sujo);
    return pagina;
}

QWidget *DialogoUsuarios::montarPaginaGrupos()
{
    auto *pagina = new QWidget(this);
    auto *l = new QHBoxLayout(pagina);

    m_lstGrupos = new QListWidget(pagina);
    m_lstGrupos->setObjectName(QStringLiteral("LstGrupos"));
    m_lstGrupos->setMaximumWidth(180);
    // Wide enough for "ADMINISTRADORES" in the list's font plus frames, a scroll bar and 8 px of
    // slack, but never beyond the 180 px maximum.
    m_lstGrupos->setMinimumWidth(qMin(180, m_lstGrupos->fontMetrics().horizontalAdvance(
                                               QStringLiteral("ADMINISTRADORES"))
                                               + 2 * m_lstGrupos->frameWidth()
                                               + m_lstGrupos->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8));
    l->addWidget(m_lstGrupos);

    auto *direita = new QVBoxLayout;
    auto *form = new QFormLayout;
    m_edtGrupo = new QLineEdit(pagina);
    m_edtGrupo->setObjectName(QStringLiteral("EdtGrupo"));
    m_edtGrupo->setMaxLength(30);
    m_spnPadrao = new QSpinBox(pagina);
    m_spnPadrao->setObjectName(QStringLiteral("SpnNivelPadrao"));
    m_spnPadrao->setRange(0, kNivelMaximo);
    m_spnPadrao->setToolTip(QStringLiteral("Nível das entradas do menu que ainda não têm nível "
                                           "gravado neste grupo (0 = sem acesso)"));
    form->addRow(QStringLiteral("Grupo:"), m_edtGrupo);
    form->addRow(QStringLiteral("Nível das entradas novas:"), m_spnPadrao);
    direita->addLayout(form);

    m_arvore = new QTreeWidget(pagina);
    m_arvore->setObjectName(QStringLiteral("TreePermissoes"));
    m_arvore->setHeaderLabels({QStringLiteral("Entrada do menu"), QStringLiteral("Nível"),
                               QStringLiteral("Nome")});
    m_arvore->setItemDelegateForColumn(kColNivel, new DelegadoNivel(m_arvore));
    // Together with the editable flag set in montarArvore, any click or key on a level cell opens
    // the spin box.
    m_arvore->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_arvore->setToolTip(QStringLiteral("Nível 0: a entrada fica oculta e desabilitada; "
                                        "acima de 0: visível e habilitada"));
    // Without a menu the tree stays empty and a group's levels come only from its default.
    if (m_menu)
        montarArvore(nullptr, m_menu->actions());
    m_arvore->expandAll();
    // Every caption is read whole ("Remessas do movimento", the PGDAS submenu): the tree is
    // never narrower than its columns' contents in the font in use. The last column (the
    // entry's inner name) takes what is left.
    int largura = 0;
    // Each column is sized to its contents first, and their widths are summed for the tree's
    // minimum width.
    for (int c = 0; c < m_arvore->columnCount(); ++c) {
        m_arvore->resizeColumnToContents(c);
        largura += m_arvore->columnWidth(c);
    }
    m_arvore->setMinimumWidth(largura + 2 * m_arvore->frameWidth()
                              + m_arvore->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    direita->addWidget(m_arvore, 1);

    auto *botoes = new QHBoxLayout;
    QPushButton *novo = botao(QStringLiteral("BtnNovoGrupo"), QStringLiteral("N&ovo grupo"), pagina);
    QPushButton *aplicar = botao(QStringLiteral("BtnAplicarGrupo"), QStringLiteral("A&plicar"), pagina);
    QPushButton *excluir = botao(QStringLiteral("BtnExcluirGrupo"), QStringLiteral("Exc&luir grupo"), pagina);
    botoes->addWidget(novo);
    botoes->addWidget(aplicar);
    botoes->addWidget(excluir);
    direita->addLayout(botoes);
    l->addLayout(direita, 1);

    connect(m_lstGrupos, &QListWidget::currentRowChanged, this, [this] { mostrarGrupo(); });
    connect(novo, &QPushButton::clicked, this, &DialogoUsuarios::novoGrupo);
    connect(aplicar, &QPushButton::clicked, this, &DialogoUsuarios::aplicarGrupo);
    connect(excluir, &QPushButton::clicked, this, &DialogoUsuarios::excluirGrupo);
    connect(m_arvore, &QTreeWidget::itemChanged, this, &DialogoUsuarios::nivelAlterado);
    connect(m_spnPadrao, &QSpinBox::valueChanged, this, &DialogoUsuarios::nivelPadraoAlterado);
    // Only a new group relies on this flag for its levels; for a stored group, level edits go
    // straight into the copy (nivelAlterado).
    connect(m_edtGrupo, &QLineEdit::textEdited, this, [this] { m_grupoAlterado = true; });
    return pagina;
}

void DialogoUsuarios::montarArvore(QTreeWidgetItem *pai, const QList<QAction *> &acoes)
{
    for (QAction *a : acoes) {
        // Rows are keyed by nomeEntrada. Separators and unnamed entries get no row, and an unnamed
        // entry's submenu is skipped with it.
        const QString nome = ControleAcesso::nomeEntrada(a);
        if (a->isSeparator() || nome.isEmpty())
            continue;
        auto *item = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(m_arvore);
        item->setText(0, semAtalho(a->text()));
        item->setText(kColNome, nome);
        // A placeholder level; mostrarNiveis sets the real one for the group on display.
        item->setData(kColNivel, Qt::EditRole, 0);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (QMenu *sub = a->menu())
            montarArvore(item, sub->actions());
    }
}

// ---- lists -------------------------------------------------------------------------------

void DialogoUsuarios::preencherListaUsuarios(const QString &selecionar)
{
    // The guard stops currentRowChanged from showing users while the list is half rebuilt.
    m_preenchendo = true;
    m_lstUsuarios->clear();
    int linha = -1;
    for (const Usuario &u : m_cadastro.usuarios) {
        QString texto = u.nome;
        if (u.administrador)
            texto += QStringLiteral(" (admin)");
        auto *item = new QListWidgetItem(texto, m_lstUsuarios);
        // The plain name is kept apart, because the visible text may carry " (admin)".
        item->setData(Qt::UserRole, u.nome);
        if (u.nome == selecionar)
            linha = m_lstUsuarios->count() - 1;
    }
    m_preenchendo = false;
    // Selects the requested name, else the first row, else none. With no rows the form turns into
    // a new user. mostrarUsuario is also called directly, since the signal fires only when the row
    // actually changes.
    m_lstUsuarios->setCurrentRow(linha >= 0 ? linha : (m_lstUsuarios->count() ? 0 : -1));
    if (m_lstUsuarios->currentRow() < 0)
        novoUsuario();
    else
        mostrarUsuario();
}

void DialogoUsuarios::preencherListaGrupos(const QString &selecionar)
{
    m_preenchendo = true;
    m_lstGrupos->clear();
    int linha = -1;
    for (const Grupo &g : m_cadastro.grupos) {
        m_lstGrupos->addItem(g.nome);
        if (g.nome == selecionar)
            linha = m_lstGrupos->count() - 1;
    }
    m_preenchendo = false;
    // The same choice as for users: the requested group, else the first, else a blank new-group
    // form.
    m_lstGrupos->setCurrentRow(linha >= 0 ? linha : (m_lstGrupos->count() ? 0 : -1));
    if (m_lstGrupos->currentRow() < 0)
        novoGrupo();
    else
        mostrarGrupo();
}

void DialogoUsuarios::preencherComboGrupos()
{
    // Saved and restored rather than cleared, so a call made while a fill is already running keeps
    // the outer guard on.
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    const QString atual = m_cbGrupo->currentText();
    m_cbGrupo->clear();
    for (const Grupo &g : m_cadastro.grupos)
        m_cbGrupo->addItem(g.nome);
    // The previous text is kept. A renamed or deleted group is not found, which leaves the combo
    // at index -1 with no choice.
    m_cbGrupo->setCurrentIndex(m_cbGrupo->findText(atual));
    m_preenchendo = antes;
}

// ---- users -------------------------------------------------------------------------------

void DialogoUsuarios::mostrarUsuario()
{
    if (m_preenchendo)
        return;
    QListWidgetItem *item = m_lstUsuarios->currentItem();
    // The record is looked up by the stored name; a row whose name is no longer in the copy leaves
    // the form as it was.
    const Usuario *u = item ? m_cadastro.usuario(item->data(Qt::UserRole).toString()) : nullptr;
    if (!u)
        return;
    m_preenchendo = true;
    m_usuarioAtual = u->nome;
    m_edtNome->setText(u->nome);
    // An existing user's name is read-only because aplicarUsuario finds the record to replace by
    // m_usuarioAtual.
    m_edtNome->setReadOnly(true);
    m_edtSenha->clear();
    m_edtConfirmacao->clear();
    m_edtSenha->setPlaceholderText(QStringLiteral("(sem alteração)"));
    m_edtConfirmacao->setPlaceholderText(QStringLiteral("(sem alteração)"));
    // A group not in the combo leaves index -1, and aplicarUsuario refuses until one is chosen.
    m_cbGrupo->setCurrentIndex(m_cbGrupo->findText(u->grupo));
    m_chkAdmin->setChecked(u->administrador);
    m_chkValidade->setChecked(u->validade.isValid());
    // With no expiry the date shows today, so ticking the box starts from today.
    m_dtValidade->setDate(u->validade.isValid() ? u->validade : Clock::today());
    m_preenchendo = false;
    m_usuarioAlterado = false;
}

void DialogoUsuarios::novoUsuario()
{
    m_preenchendo = true;
    m_lstUsuarios->setCurrentRow(-1);
    m_usuarioAtual.clear();
    m_edtNome->clear();
    m_edtNome->setReadOnly(false);
    m_edtSenha->clear();
    m_edtConfirmacao->clear();
    m_edtSenha->setPlaceholderText(QString());
    m_edtConfirmacao->setPlaceholderText(QString());
    // A group is preselected only when exactly one exists.
    m_cbGrupo->setCurrentIndex(m_cbGrupo->count() == 1 ? 0 : -1);
    m_chkAdmin->setChecked(false);
    m_chkValidade->setChecked(false);
    m_dtValidade->setDate(Clock::today());
    m_preenchendo = false;
    m_usuarioAlterado = false;
    m_edtNome->setFocus();
}

// Shows the error, switches to the tab holding the field and focuses it. A tab page's parent is
// the tab widget's inner stack, whose parent is m_paginas, which is how the page is found. Always
// returns false, so checks can end with return falha(...).
bool DialogoUsuarios::falha(QWidget *campo, const QString &texto)
{
    Mensagens::erro(this, QStringLiteral("Atenção"), texto);
    // With no field (a write error), only the message is shown.
    if (campo) {
        for (QWidget *w = campo->parentWidget(); w; w = w->parentWidget())
            if (w->parentWidget() && w->parentWidget()->parentWidget() == m_paginas) {
                m_paginas->setCurrentWidget(w);
                break;
            }
        campo->setFocus();
    }
    return false;
}

bool DialogoUsuarios::aplicarUsuario()
{
    // An empty m_usuarioAtual means the form holds a user not yet in the copy.
    const bool novo = m_usuarioAtual.isEmpty();
    const QString nome = CadastroUsuarios::normalizarNome(m_edtNome->text());
    if (nome.isEmpty())
        return falha(m_edtNome, QStringLiteral("Informe o nome do usuário."));
    if (nome == QLatin1String(ControleAcesso::NomeMestre))
        return falha(m_edtNome, QStringLiteral("O nome %1 é reservado ao usuário mestre.").arg(nome));
    // Duplicates are checked only for new users; an existing user's name cannot be edited.
    if (novo && m_cadastro.usuario(nome))
        return falha(m_edtNome, QStringLiteral("Já existe um usuário com o nome %1.").arg(nome));

    const QString senha = Senha::normalizar(m_edtSenha->text());
    const QString confirmacao = Senha::normalizar(m_edtConfirmacao->text());
    // A new user needs a password; for an existing one, a blank password keeps the current hash.
    if (novo && senha.isEmpty())
        return falha(m_edtSenha, QStringLiteral("Informe a senha do usuário."));
    if (senha != confirmacao)
        return falha(m_edtConfirmacao, QStringLiteral("A confirmação não confere com a senha."));
    // With no groups at all, the focus goes to the group name field on the other tab.
    if (m_cbGrupo->currentIndex() < 0)
        return falha(m_cadastro.grupos.isEmpty() ? static_cast<QWidget *>(m_edtGrupo) : m_cbGrupo,
                     m_cadastro.grupos.isEmpty()
                         ? QStringLiteral("Cadastre um grupo antes dos usuários.")
                         : QStringLiteral("Escolha o grupo do usuário."));
    // m_conectado is empty for the master, so this guard never applies to it.
    if (!novo && nome == m_conectado && !m_chkAdmin->isChecked())
        return falha(m_chkAdmin, QStringLiteral("O usuário conectado não pode deixar de ser "
                                                "administrador."));

    // Starts from the stored record, so any field the form does not set keeps its value.
    Usuario u = novo ? Usuario{} : *m_cadastro.usuario(m_usuarioAtual);
    u.nome = nome;
    if (!senha.isEmpty())
        u.hash = Senha::gerarHash(senha);
    u.grupo = m_cbGrupo->currentText();
    u.administrador = m_chkAdmin->isChecked();
    // An unticked box stores an invalid date, meaning no expiry.
    u.validade = m_chkValidade->isChecked() ? m_dtValidade->date() : QDate();
    if (novo)
        m_cadastro.usuarios.append(u);
    else
        *m_cadastro.usuario(m_usuarioAtual) = u;
    m_usuarioAlterado = false;
    // Refilling the list selects the name again and shows it from the copy.
    preencherListaUsuarios(nome);
    return true;
}

void DialogoUsuarios::excluirUsuario()
{
    if (m_usuarioAtual.isEmpty())
        return;
    if (m_usuarioAtual == m_conectado) {
        falha(m_lstUsuarios, QStringLiteral("O usuário conectado não pode ser excluído."));
        return;
    }
    if (!Mensagens::confirmarExclusao(this, QStringLiteral("Deseja realmente excluir o usuário %1?")
                                        .arg(m_usuarioAtual)))
        return;
    // Removes by name; names are unique because aplicarUsuario refuses duplicates.
    m_cadastro.usuarios.removeIf([this](const Usuario &u) { return u.nome == m_usuarioAtual; });
    m_usuarioAlterado = false;
    preencherListaUsuarios();
}

// ---- groups ------------------------------------------------------------------------------

Grupo *DialogoUsuarios::grupoSelecionado()
{
    // A pointer into m_cadastro.grupos. Appends and removals can invalidate it, so callers fetch
    // it fresh each time.
    return m_grupoAtual.isEmpty() ? nullptr : m_cadastro.grupo(m_grupoAtual);
}

void DialogoUsuarios::mostrarNiveis(const Grupo &g)
{
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    // Each row gets what g.nivel returns for its key, under the guard, so nivelAlterado does not
    // write it back.
    for (QTreeWidgetItemIterator it(m_arvore); *it; ++it)
        (*it)->setData(kColNivel, Qt::EditRole, g.nivel((*it)->text(kColNome)));
    m_spnPadrao->setValue(g.nivelPadrao);
    m_preenchendo = antes;
}

void DialogoUsuarios::mostrarGrupo()
{
    if (m_preenchendo)
        return;
    QListWidgetItem *item = m_lstGrupos->currentItem();
    // Groups are found by the list text, which is exactly the group's name.
    const Grupo *g = item ? m_cadastro.grupo(item->text()) : nullptr;
    if (!g)
        return;
    m_grupoAtual = g->nome;
    m_edtGrupo->setText(g->nome);
    mostrarNiveis(*g);
    m_grupoAlterado = false;
}

void DialogoUsuarios::novoGrupo()
{
    m_preenchendo = true;
    m_lstGrupos->setCurrentRow(-1);
    m_preenchendo = false;
    m_grupoAtual.clear();
    m_edtGrupo->clear();
    // An empty Grupo shows its own default in every row and in the spin box.
    mostrarNiveis(Grupo{});
    m_grupoAlterado = false;
    m_edtGrupo->setFocus();
}

void DialogoUsuarios::nivelAlterado(QTreeWidgetItem *item, int coluna)
{
    if (m_preenchendo || coluna != kColNivel)
        return;
    // For a stored group the edit is written at once into the copy. For an unsaved group it only
    // marks the form dirty, and aplicarGrupo later reads every row from the tree.
    if (Grupo *g = grupoSelecionado())
        g->niveis.insert(item->text(kColNome), item->data(kColNivel, Qt::EditRole).toInt());
    else
        m_grupoAlterado = true;
}

void DialogoUsuarios::nivelPadraoAlterado(int valor)
{
    if (m_preenchendo)
        return;
    if (Grupo *g = grupoSelecionado())
        g->nivelPadrao = valor;
    else
        m_grupoAlterado = true;
}

// Keeping the same name is allowed; taking another group's name is refused. With no group
// selected, the form's contents become a new group.
bool DialogoUsuarios::aplicarGrupo()
{
    const QString nome = CadastroUsuarios::normalizarNome(m_edtGrupo->text());
    if (nome.isEmpty())
        return falha(m_edtGrupo, QStringLiteral("Informe o nome do grupo."));
    if (nome != m_grupoAtual && m_cadastro.grupo(nome))
        return falha(m_edtGrupo, QStringLiteral("Já existe um grupo com o nome %1.").arg(nome));

    Grupo *g = grupoSelecionado();
    if (!g) {
        m_cadastro.grupos.append(Grupo{});
        g = &m_cadastro.grupos.last();
    }
    const QString antigo = g->nome;
    g->nome = nome;
    g->nivelPadrao = m_spnPadrao->value();
    // Every row is recorded explicitly, so after applying, the default covers only entries that
    // are not in the tree.
    for (QTreeWidgetItemIterator it(m_arvore); *it; ++it)
        g->niveis.insert((*it)->text(kColNome), (*it)->data(kColNivel, Qt::EditRole).toInt());
    // A rename is carried to the users of the old name, so none is left pointing at a missing
    // group.
    if (!antigo.isEmpty() && antigo != nome)
        for (Usuario &u : m_cadastro.usuarios)
            if (u.grupo == antigo)
                u.grupo = nome;
    m_grupoAtual = nome;
    m_grupoAlterado = false;
    preencherListaGrupos(nome);
    preencherComboGrupos();
    // Shows the current user again so their combo reflects a renamed group.
    if (!m_usuarioAtual.isEmpty())
        mostrarUsuario();
    return true;
}

void DialogoUsuarios::excluirGrupo()
{
    Grupo *g = grupoSelecionado();
    if (!g)
        return;
    // A group still holding users cannot be deleted.
    for (const Usuario &u : m_cadastro.usuarios)
        if (u.grupo == g->nome) {
            falha(m_lstGrupos, QStringLiteral("O grupo %1 tem usuários e não pode ser excluído.")
                                   .arg(g->nome));
            return;
        }
    if (!Mensagens::confirmarExclusao(this, QStringLiteral("Deseja realmente excluir o grupo %1?").arg(g->nome)))
        return;
    // The name is copied before removeIf, since g points into the list being changed.
    const QString nome = g->nome;
    m_cadastro.grupos.removeIf([&](const Grupo &x) { return x.nome == nome; });
    m_grupoAtual.clear();
    preencherListaGrupos();
    preencherComboGrupos();
}

// ---- writing -----------------------------------------------------------------------------

void DialogoUsuarios::gravar()
{
    // What is still in the forms goes along, as the user sees it.
    if (m_grupoAlterado && !aplicarGrupo())
        return;
    // A form still being edited is applied first; if its checks fail, the dialog stays open on the
    // message.
    if (m_usuarioAlterado && !aplicarUsuario())
        return;
    // Compares the copy as it is now with the state at opening.
    if (m_tinhaAdministrador && !m_cadastro.temAdministrador()) {
        falha(m_lstUsuarios, QStringLiteral("É necessário manter ao menos um administrador."));
        return;
    }
    // Without a write callback the dialog simply accepts.
    if (m_gravar) {
        try {
            m_gravar(m_cadastro);
        } catch (const ErroUsuarios &e) {
            // On a write error the dialog stays open, so the edits are not lost.
            falha(nullptr, e.message());
            return;
        }
    }
    // Only now does the caller see Accepted and read the edited copy through cadastro().
    accept();
}
