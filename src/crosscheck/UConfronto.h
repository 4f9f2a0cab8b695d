#pragma once

#include "widgets/FormBase.h"
#include "crosscheck/core/Confronto.h"

class DataGrid;
class DataSetModel;
class MaskEdit;
class QLabel;
class QPushButton;
class StatusBarPanels;
class Transaction;

// "Confronto declarado × recolhido": companies that declared to the municipality more
// than they paid, per assessment period, with totals, the printed report and a
// spreadsheet of the grid.
class TfrmConfrontoDeclaradoRecolhido : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmConfrontoDeclaradoRecolhido(Transaction &tr, QWidget *parent = nullptr);

    MaskEdit *MskEdtCNPJ;
    QLabel *LblRazaoSocial;
    MaskEdit *MskEdtPeriodoIni;
    MaskEdit *MskEdtPeriodoFim;
    QPushButton *BtnConsultar;
    QPushButton *BtnImprimir;
    QPushButton *BtnExportar;
    QPushButton *BtnFechar;
    DataGrid *DBGridConfronto;
    QLabel *LblTotalDeclarado;
    QLabel *LblTotalRecolhido;
    QLabel *LblTotalDiferenca;
    StatusBarPanels *StatusBar1;

    const Confronto::Resultado &resultado() const { return m_resultado; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool sairCnpj();
    void consultar();
    void imprimir();
    void limparResultado();

    Transaction &m_tr;
    DataSetModel *m_modelo;
    Confronto::Resultado m_resultado;
    QString m_periodoIni, m_periodoFim, m_empresa;
};
