#pragma once

#include "widgets/FormBase.h"
#include "parcsn/core/ConsultaParcsn.h"

class DataGrid;
class DataSetModel;
class DateEdit;
class MaskEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class Transaction;

// One company's instalment plans across the imported PARCSN files, optionally only
// those with debts assessed in a period, with their debts and guides; printable.
class TfrmConsultaLanctosParctos : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmConsultaLanctosParctos(Transaction &tr, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buscar();
    void imprimir();
    void verificarCnpj();
    void aoMudarPlano(int linha);
    // The period of the edits when both hold a date; none otherwise.
    ConsultaParcsn::Periodo periodo() const;

    Transaction &m_tr;
    QToolButton *BtnImprimir = nullptr;
    QToolButton *BtnSair = nullptr;
    MaskEdit *JvMaskEdtCNPJ = nullptr;
    DateEdit *JvDateEdtIni = nullptr;
    DateEdit *JvDateEdtFim = nullptr;
    QPushButton *BtnBuscar = nullptr;
    QTabWidget *PageControl1 = nullptr;
    DataGrid *DBGridRegistros = nullptr;
    DataGrid *DBGridDebitos = nullptr;
    DataGrid *DBGridPagtos = nullptr;
    DataSetModel *qRegistros = nullptr;
    DataSetModel *qDebitos = nullptr;
    DataSetModel *qPagtos = nullptr;
    QString m_cnpjMascarado;
    bool m_verificandoCnpj = false;
};
