#pragma once

#include "data/core/HistoricoOperacoes.h"
#include "widgets/FormBase.h"

class DataGrid;
class DataSetModel;
class DateEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class StatusBarPanels;

// "Histórico de operações": the journal of imports, exports, backups and restores,
// read-only, filtered by kind, period and user, with the grid's spreadsheet export.
class TfrmHistoricoOperacoes : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmHistoricoOperacoes(Transaction &tr, QWidget *parent = nullptr);

    QComboBox *CbBxTipo;
    DateEdit *DtEdtInicio;
    DateEdit *DtEdtFim;
    QLineEdit *EdtUsuario;
    QPushButton *BtnConsultar;
    QPushButton *BtnExportar;
    QPushButton *BtnFechar;
    DataGrid *DBGridHistorico;
    StatusBarPanels *StatusBar1;

private:
    void consultar();

    Transaction &m_tr;
    DataSetModel *m_modelo;
};
