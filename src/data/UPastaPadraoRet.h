#pragma once

#include "widgets/FormBase.h"

class QModelIndex;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// "Selecione a pasta": a tree of the file system's folders from which the default folder
// of return files is picked. Takes the current folder in and hands the chosen one back.
// The tree's top entries are the user's home and the root (the drives where there are
// drives); it opens on the current folder, else on the home.
class TfrmPastaPadraoRet : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmPastaPadraoRet(const QString &pastaAtual, QWidget *parent = nullptr);

    // The folder chosen with "&Ok"; empty when the picker was left without a choice.
    QString pasta() const { return m_escolhida; }
    // Selects a folder in the tree (false when it is no existing folder).
    bool selecionar(const QString &pasta);
    // The folder of the selected node; empty for none or for a node that is no folder.
    QString pastaSelecionada() const;

    QTreeView *TreePastas = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancelar = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void ok();
    QStandardItem *novoNo(const QString &caminho, const QString &titulo);
    // Reads the subfolders of a node the first time it opens.
    void carregar(const QModelIndex &indice);

    QStandardItemModel *m_modelo = nullptr;
    QString m_inicial;
    QString m_escolhida;
    bool m_mostrada = false;
};
