#pragma once

#include "widgets/FormBase.h"

#include <memory>

class DataGrid;
class DataSetModel;
class MaskEdit;
class QLabel;
class QPushButton;
class Query;
class QToolButton;
class StatusBarPanels;
class Transaction;

// The declarations stored from PGDAS files for one company, optionally within a range of
// assessment periods. Read-only.
class TfrmConsultaDeclaracoesPGDAS : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmConsultaDeclaracoesPGDAS(Transaction &tr, QWidget *parent = nullptr);
    ~TfrmConsultaDeclaracoesPGDAS() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sairDoCnpj();
    void consultar();
    // The first failed check of the request, with its message shown; true when it passes.
    bool pedidoValido();
    void fecharLista();

    MaskEdit *MskEdtCNPJ = nullptr;
    QLabel *LblRazaoSocial = nullptr;
    MaskEdit *MskEdtPeriodoIni = nullptr;
    MaskEdit *MskEdtPeriodoFim = nullptr;
    QPushButton *BtnConsultar = nullptr;
    QToolButton *BtnFechar = nullptr;
    QToolButton *BtnImprimir = nullptr;
    DataGrid *JvDBGridPGDAS = nullptr;
    DataSetModel *m_modelo = nullptr;
    StatusBarPanels *StatusBar1 = nullptr;

    Transaction &m_tr;
    // The list's statement, read by the grid as it scrolls.
    std::unique_ptr<Query> q2;
};
