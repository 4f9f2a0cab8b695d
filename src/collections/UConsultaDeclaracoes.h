#pragma once

#include "collections/core/ConsultaRecolhimentos.h"
#include "widgets/FormBase.h"

#include <memory>

class DataGrid;
class DataSetModel;
class DigitsEdit;
class MaskEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class Query;
class Transaction;

// Every imported payment of one company, optionally within a range of years of the
// period paid, with its totals and a printed report.
class TfrmConsultaDeclaracoes : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmConsultaDeclaracoes(Transaction &tr, QWidget *parent = nullptr);
    ~TfrmConsultaDeclaracoes() override;

    QString sqlRecolhimentos() const;
    const ConsultaRecolhimentos::Totais &totais() const { return m_totais; }

    void consultar();
    void imprimir();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Named as the permissions and the tests know them.
    QToolButton *BtnImprimir = nullptr;
    QToolButton *BtnFechar = nullptr;
    MaskEdit *MskEdtCNPJ = nullptr;
    QLabel *LblRazaoSocial = nullptr;
    DigitsEdit *LblEdtPeriodoIni = nullptr;
    DigitsEdit *LblEdtPeriodoFim = nullptr;
    QPushButton *BtnConsultar = nullptr;
    QGroupBox *GrpBxResumo = nullptr;
    QLabel *LblVrTotalRecolhido = nullptr;
    QLabel *LblQtdRecolhida = nullptr;
    QLabel *LblVrPrincipal = nullptr;
    QLabel *LblVrMulta = nullptr;
    QLabel *LblVrJuros = nullptr;
    DataGrid *DBGridRecolhimentos = nullptr;

    void montarTela();
    // The checks on leaving the CNPJ field; false when it refused the CNPJ.
    bool verificarCnpj();
    void reiniciar();
    void limparResultados();
    void mostrarTotais();
    void fecharRecolhimentos();
    void ordenar(int coluna, const QString &campo);
    ConsultaRecolhimentos::Filtro filtro() const;

    Transaction &m_tr;
    std::unique_ptr<Query> IBDtSetRecolhimentos;
    DataSetModel *m_recolhimentos = nullptr;
    ConsultaRecolhimentos::Totais m_totais;
    bool m_cnpjPendente = false;
    bool m_verificandoCnpj = false;
};
