#include "data/UPastaPadraoRet.h"

#include "common/Mensagens.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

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

    // Folders only, with the system's icons; the top is the file system's own root
    // (the drives where there are drives).
    m_modelo = new QFileSystemModel(this);
    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_modelo->setReadOnly(true);
    m_modelo->setRootPath(QString());

    TreePastas = new QTreeView(this);
    TreePastas->setObjectName(QStringLiteral("TreePastas"));
    TreePastas->setModel(m_modelo);
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        TreePastas->hideColumn(c);
    TreePastas->header()->hide();
    TreePastas->setContextMenuPolicy(Qt::CustomContextMenu);
    rotulo->setBuddy(TreePastas);
    // Folders are read and sorted in the background: keep the selection in view as they
    // arrive.
    auto mostrarSelecao = [this] {
        QTimer::singleShot(0, this, [this] {
            if (TreePastas->currentIndex().isValid())
                TreePastas->scrollTo(TreePastas->currentIndex());
        });
    };
    connect(m_modelo, &QFileSystemModel::directoryLoaded, this, mostrarSelecao);
    connect(m_modelo, &QFileSystemModel::layoutChanged, this, mostrarSelecao);
    l->addWidget(TreePastas, 1);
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
    BtnOk->setAutoDefault(false);
    BtnCancelar->setAutoDefault(false);
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);
    l->addLayout(botoes);

    connect(BtnOk, &QPushButton::clicked, this, &TfrmPastaPadraoRet::ok);
    connect(BtnCancelar, &QPushButton::clicked, this, &TfrmPastaPadraoRet::reject);
}

void TfrmPastaPadraoRet::showEvent(QShowEvent *e)
{
    FormBase::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    if (!m_inicial.isEmpty() && selecionar(m_inicial))
        TreePastas->setFocus();
}

bool TfrmPastaPadraoRet::selecionar(const QString &pasta)
{
    const QFileInfo info(pasta);
    if (!info.isDir())
        return false;
    const QModelIndex i = m_modelo->index(info.absoluteFilePath());
    if (!i.isValid())
        return false;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        TreePastas->expand(p);
    TreePastas->setCurrentIndex(i);
    TreePastas->scrollTo(i);
    return true;
}

QString TfrmPastaPadraoRet::pastaSelecionada() const
{
    const QModelIndex i = TreePastas->currentIndex();
    if (!i.isValid())
        return {};
    const QString caminho = m_modelo->filePath(i);
    if (caminho.isEmpty() || !QFileInfo(caminho).isDir())
        return {};
    return QDir::toNativeSeparators(caminho);
}

void TfrmPastaPadraoRet::ok()
{
    const QString p = pastaSelecionada();
    if (p.isEmpty()) {
        Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("Caminho inválido."));
        return;
    }
    m_escolhida = p;
    accept();
}
