#pragma once

#include "widgets/FormBase.h"

#include <memory>

class CurrencyEdit;
class DataGrid;
class DataSetModel;
class DateEdit;
class DigitsEdit;
class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class ConsultaRemessas;
class StatusBarPanels;

// The imported remittances, filtered, with the movement of the selected one; a
// remittance can be deleted with its movement or moved to another accounting date.
class TfrmRemessasMovto : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmRemessasMovto(QWidget *parent = nullptr);
    ~TfrmRemessasMovto() override;

    // The statements as last built (empty when cleared).
    QString sqlRemessas() const;
    QString sqlMovimento() const;

protected:
    bool teclaFuncao(int key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montarTela();
    void consultar();
    void limparCampos();
    void excluir();
    void alterarDataContabil();
    void ordenarRemessas(int coluna, const QString &campo);
    void ordenarMovimento(int coluna, const QString &campo);
    void aoSairDaData();
    void avisarDataInvalida();

    // Rebuilds the remittance statement from the filter fields (ordered by `coluna`, or
    // as a search orders); false (after the message) when the accounting date is not a date.
    bool montarConsultaRemessas(const QString &coluna);
    // Runs the remittance statement as it stands and shows every row it returns.
    void abrirRemessas();
    // The movement of the current remittance, when the movement statement is in use.
    void abrirMovimento();
    void fecharMovimento();
    void mostrarContagem();
    void normalizarTitulos();

    // Widgets, found by their names (objectName) by the permissions and the tests.
    QToolButton *BtnImprimir = nullptr;
    QToolButton *BtnLimparCampos = nullptr;
    QToolButton *BtnSair = nullptr;
    DigitsEdit *LblEdtRemessa = nullptr;
    DateEdit *DtEdtDataRemessa = nullptr;
    DigitsEdit *LblEdtBanco = nullptr;
    DigitsEdit *LblEdtQtdRegistros = nullptr;
    CurrencyEdit *CurrEdtVrTotal = nullptr;
    QPushButton *BtnConsultar = nullptr;
    QTabWidget *PageControl1 = nullptr;
    DataGrid *DBGridRemessa = nullptr;
    DataGrid *DBGridMovimento = nullptr;
    StatusBarPanels *StatusBar1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Alterardatacontbil1 = nullptr;
    QAction *Excluir1 = nullptr;

    std::unique_ptr<ConsultaRemessas> m_consulta;
    DataSetModel *m_remessas = nullptr;
    DataSetModel *m_movimento = nullptr;
    bool m_avisandoData = false;
};
