/*
 * Lets the user pick a folder from a tree built lazily from the file system. The constructor puts
 * the home folder and every drive or root at the top, and novoNo creates each node with its path
 * and a "loaded" flag in custom item roles. carregar replaces a node's placeholder child with its
 * real subfolders the first time the node expands. On the first show, selecionar walks down to the
 * folder passed in, loading each level on the way. ok only accepts a selection that
 * pastaSelecionada turns into an existing folder, and stores it for pasta().
 */
#include "data/UPastaPadraoRet.h"

#include "widgets/Mensagens.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Item role holding the node's absolute path, in Qt's form with "/" separators; the shown title is
// separate.
constexpr int kCaminho = Qt::UserRole + 1;
// Item role marking whether the node's subfolders have been read yet, so carregar reads each
// folder at most once.
constexpr int kCarregado = Qt::UserRole + 2;

} // namespace

TfrmPastaPadraoRet::TfrmPastaPadraoRet(const QString &pastaAtual, QWidget *parent)
    : FormBase(parent), m_inicial(pastaAtual)
{
    setObjectName(QStringLiteral("frmPastaPadraoRet"));
    setWindowTitle(QStringLiteral("Selecione a pasta"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(305, 355);

    auto *l = new QVBoxLayout(this);
    auto *rotulo = new QLabel(QStringLiteral("Diretórios:"), this);
    l->addWidget(rotulo);

    m_modelo = new QStandardItemModel(this);
    TreePastas = new QTreeView(this);
    TreePastas->setObjectName(QStringLiteral("TreePastas"));
    TreePastas->setModel(m_modelo);
    TreePastas->header()->hide();
    TreePastas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreePastas->setContextMenuPolicy(Qt::CustomContextMenu);
    rotulo->setBuddy(TreePastas);
    l->addWidget(TreePastas, 1);

    // Home first: it is where a user's folders are; then the whole file system.
    const QString casa = QDir::homePath();
    m_modelo->appendRow(novoNo(casa, QStringLiteral("Pasta pessoal (%1)")
                                         .arg(QDir::toNativeSeparators(casa))));
    const QFileInfoList raizes = QDir::drives();
    for (const QFileInfo &r : raizes)
        m_modelo->appendRow(novoNo(r.absoluteFilePath(), QDir::toNativeSeparators(r.absoluteFilePath())));

    // Every expansion comes through here, including the ones selecionar makes; for a node already
    // loaded carregar returns at once.
    connect(TreePastas, &QTreeView::expanded, this, &TfrmPastaPadraoRet::carregar);
    // A right click selects too.
    connect(TreePastas, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = TreePastas->indexAt(p);
        if (i.isValid())
            TreePastas->setCurrentIndex(i);
    });

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // With auto-default off, a focused button does not become the one that Enter presses.
    BtnOk->setAutoDefault(false);
    BtnCancelar->setAutoDefault(false);
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);
    l->addLayout(botoes);

    connect(BtnOk, &QPushButton::clicked, this, &TfrmPastaPadraoRet::ok);
    connect(BtnCancelar, &QPushButton::clicked, this, &TfrmPastaPadraoRet::reject);
}

QStandardItem *TfrmPastaPadraoRet::novoNo(const QString &caminho, const QString &titulo)
{
    // One icon provider, made on the first call, serves every node.
    static const QFileIconProvider icones;
    auto *no = new QStandardItem(icones.icon(QFileInfo(caminho)), titulo);
    no->setData(caminho, kCaminho);
    no->setData(false, kCarregado);
    // A placeholder child gives the node its expander until it is read.
    if (!QDir(caminho).entryList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        no->appendRow(new QStandardItem);
    return no;
}

void TfrmPastaPadraoRet::carregar(const QModelIndex &indice)
{
    QStandardItem *no = m_modelo->itemFromIndex(indice);
    // A null item or a node already read is left as it is, which keeps repeated expansions from
    // rereading the disk.
    if (!no || no->data(kCarregado).toBool())
        return;
    no->setData(true, kCarregado);
    // Drops the empty placeholder child from novoNo before the real subfolders are added, sorted
    // by name without regard to case.
    no->removeRows(0, no->rowCount());
    const QString caminho = no->data(kCaminho).toString();
    const QFileInfoList filhas = QDir(caminho).entryInfoList(
        QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : filhas)
        no->appendRow(novoNo(f.absoluteFilePath(), f.fileName()));
}

void TfrmPastaPadraoRet::showEvent(QShowEvent *e)
{
    FormBase::showEvent(e);
    // Only the first show selects the starting folder; later shows keep whatever the user has
    // opened.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // With no folder of its own the home is in sight at the top, but not chosen for the
    // user: Ok then keeps what the field had.
    if (!m_inicial.isEmpty() && selecionar(m_inicial))
        TreePastas->setFocus();
}

bool TfrmPastaPadraoRet::selecionar(const QString &pasta)
{
    const QFileInfo info(pasta);
    if (!info.isDir())
        return false;
    // The path is normalised once, so trailing slashes or "." and ".." parts in the input still
    // match the nodes' paths.
    const QString alvo = QDir::cleanPath(info.absoluteFilePath());

    // Down from the top entry that holds it (the home before the root), one level at a time.
    const auto dentro = [&alvo](const QString &base) {
        const QString b = QDir::cleanPath(base);
        // The base needs a trailing "/" for the prefix test, so "/home/ana2" does not count as
        // inside "/home/ana". A root such as "/" already ends with one and is used as it is.
        return alvo == b || alvo.startsWith(b.endsWith(u'/') ? b : b + u'/');
    };
    QStandardItem *no = nullptr;
    // The first top entry that holds the target wins. For "/home/ana/ret" with home "/home/ana",
    // the home is taken before "/", and the walk then goes home → ret.
    for (int i = 0; i < m_modelo->rowCount() && !no; ++i) {
        if (dentro(m_modelo->item(i)->data(kCaminho).toString()))
            no = m_modelo->item(i);
    }
    // Each pass reads the current node's children and moves to the one that holds the target. It
    // stops at the target, or with null when no child leads on, for example when the folder is not
    // readable.
    while (no && QDir::cleanPath(no->data(kCaminho).toString()) != alvo) {
        carregar(no->index());
        QStandardItem *proximo = nullptr;
        for (int i = 0; i < no->rowCount() && !proximo; ++i) {
            if (dentro(no->child(i)->data(kCaminho).toString()))
                proximo = no->child(i);
        }
        if (proximo)
            TreePastas->expand(no->index());
        no = proximo;
    }
    if (!no)
        return false;
    TreePastas->setCurrentIndex(no->index());
    TreePastas->scrollTo(no->index());
    return true;
}

QString TfrmPastaPadraoRet::pastaSelecionada() const
{
    // The highlighted node: the view also keeps a current node it never showed as chosen
    // (the first one, when the tree takes the focus).
    const QModelIndexList escolhidos = TreePastas->selectionModel()->selectedIndexes();
    if (escolhidos.isEmpty())
        return {};
    const QModelIndex i = escolhidos.first();
    const QString caminho = i.data(kCaminho).toString();
    if (caminho.isEmpty() || !QFileInfo(caminho).isDir())
        return {};
    // The path goes back with the platform's separators, for example "C:\Dados" on Windows.
    return QDir::toNativeSeparators(caminho);
}

void TfrmPastaPadraoRet::ok()
{
    // Nothing chosen: the field keeps what it had.
    if (!TreePastas->selectionModel()->hasSelection()) {
        // Ok with nothing selected closes the dialog as rejected, leaving m_escolhida empty.
        done(QDialog::Rejected);
        return;
    }
    const QString p = pastaSelecionada();
    if (p.isEmpty()) {
        // A selected node whose folder no longer exists keeps the dialog open after the message.
        Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("Caminho inválido."));
        return;
    }
    m_escolhida = p;
    accept();
}
