#pragma once

#include "painel/core/RelatorioPainel.h"
#include "widgets/FormBase.h"

#include <functional>

class DataGrid;
class DataSetModel;
class MaskEdit;
class QChartView;
class QLabel;
class QPushButton;
class Transaction;

// "Painel da arrecadação": the range's collections and declarations as charts, its totals,
// and the largest declared-but-unpaid differences, each opening the cross-check.
class TfrmPainelArrecadacao : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmPainelArrecadacao(Transaction &tr, QWidget *parent = nullptr);

    MaskEdit *MskEdtPeriodoIni;
    MaskEdit *MskEdtPeriodoFim;
    QPushButton *BtnAtualizar;
    QPushButton *BtnImprimir;
    QPushButton *BtnSalvarPdf;
    QPushButton *BtnFechar;
    QChartView *GrfArrecadacao;
    QChartView *GrfEmpresas;
    QChartView *GrfParcelamentos;
    QPushButton *BtnPngArrecadacao;
    QPushButton *BtnPngEmpresas;
    QPushButton *BtnPngParcelamentos;
    QLabel *LblPrincipal;
    QLabel *LblMulta;
    QLabel *LblJuros;
    QLabel *LblDeclarado;
    QLabel *LblDiferenca;
    QLabel *LblDiferencas;
    QPushButton *BtnTodosMeses;
    DataGrid *DBGridDiferencas;

    const PainelArrecadacao::Dados &dados() const { return m_dados; }
    int mesSelecionado() const { return m_mes; }
    // A click on a month of any chart: the lists below show that month (0: the range).
    void selecionarMes(int periodo);
    // Opens the cross-check on the company of the list's row, when the user may open it.
    void abrirConfronto(int linha);
    // Whether the logged-in user may open the cross-check (by default nobody may).
    void setConfrontoPermitido(std::function<bool()> permitido) { m_confrontoPermitido = std::move(permitido); }

private:
    void atualizar();
    void completarDiferencas();
    void mostrarGraficos();
    void mostrarDiferencas(const QVector<Confronto::Linha> &linhas);
    void salvarPng(RelatorioPainel::Grafico g);
    Relatorio relatorio();
    void imprimir();
    void salvarPdf();

    Transaction &m_tr;
    QString m_codMunicipio;
    PainelArrecadacao::Dados m_dados;
    QVector<Confronto::Linha> m_diferencas;
    DataSetModel *m_modelo;
    int m_mes = 0;
    std::function<bool()> m_confrontoPermitido = [] { return false; };
};
