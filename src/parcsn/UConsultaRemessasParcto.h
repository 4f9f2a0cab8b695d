#pragma once

#include "widgets/FormBase.h"

#include <memory>

class DataGrid;
class DataSetModel;
class DateEdit;
class QPushButton;
class Query;
class QTabWidget;
class StatusBarPanels;
class Transaction;

// The imported PARCSN remittances of a period with, for the current one, its plans,
// the debts of the current plan and its payment guides. Reads only.
class TfrmConsultaRemessasParcto : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmConsultaRemessasParcto(Transaction &tr, QWidget *parent = nullptr);
    ~TfrmConsultaRemessasParcto() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buscar();
    void fecharTudo();
    void aoMudarRemessa(int linha);
    void aoMudarRegistro(int linha);

    Transaction &m_tr;
    DateEdit *JvDateEdtIni = nullptr;
    DateEdit *JvDateEdtFim = nullptr;
    QPushButton *BtnBuscar = nullptr;
    QPushButton *BtnSair = nullptr;
    QTabWidget *PageControl1 = nullptr;
    DataGrid *DBGridRemessas = nullptr;
    DataGrid *DBGridRegistros = nullptr;
    DataGrid *DBGridDebitos = nullptr;
    DataGrid *DBGridPagamentos = nullptr;
    DataSetModel *qRemessas = nullptr;
    DataSetModel *qRegistros = nullptr;
    DataSetModel *qDebitos = nullptr;
    DataSetModel *qPagamentos = nullptr;
    StatusBarPanels *StatusBar1 = nullptr;
    // The current remittance's plans and guides, read by their grids as they scroll.
    std::unique_ptr<Query> m_leituraRegistros;
    std::unique_ptr<Query> m_leituraPagamentos;
};
