#pragma once

#include "widgets/FormBase.h"
#include "data/core/ParametrosMunicipio.h"

#include <memory>
#include <optional>

class CurrencyEdit;
class MaskEdit;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QPushButton;
namespace KitJanela {
class BarraComTeclas;
}

// "Parâmetros do sistema": the municipality's row of `controle` (code 1). Opened from the
// menu (ParametrosPeloMenu true) or by the login of a new installation (false: the program
// ends unless a row is saved). A save refreshes the session and hands the saved values
// back (parametrosGravados); whoever opened the window shows them where it needs to.
class TfrmParametros : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmParametros(QWidget *parent = nullptr);
    ~TfrmParametros() override;

    // The picture file whose path a save stores (empty: none).
    QString arquivoLogotipo() const { return m_logotipo; }
    // The loading has run (it runs once the window is visible).
    bool carregado() const { return m_carregado; }
    // The values of the last save of this window; none while nothing was saved.
    std::optional<ParametrosMunicipio> parametros() const { return m_gravados; }

    QToolButton *BtnSalvar = nullptr;
    QToolButton *BtnCancelar = nullptr;
    QToolButton *BtnFechar = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QFrame *PnlPrincipal = nullptr;
    QLineEdit *LblEdtExercicio = nullptr;
    QLineEdit *LblEdtRazaoSocial = nullptr;
    QLineEdit *LblEdtSigla = nullptr;
    MaskEdit *MskEdtCNPJ = nullptr;
    QLineEdit *LblEdtCodAtividade = nullptr;
    QLineEdit *LblEdtCodEmpresa = nullptr;
    QLineEdit *LblEdtCodFebraban = nullptr;
    QLineEdit *LblEdtCodMunicipio = nullptr;
    QLineEdit *LblEdtEndereco = nullptr;
    QLineEdit *LblEdtComplemento = nullptr;
    QLineEdit *LblEdtCidade = nullptr;
    QComboBox *CbBxUF = nullptr;
    MaskEdit *MskEdtCEP = nullptr;
    MaskEdit *MskEdtFone = nullptr;
    QLineEdit *LblEdtHomePage = nullptr;
    QLineEdit *LblEdtEmail = nullptr;
    QLineEdit *LblEdtPastaPadraoRet = nullptr;
    QPushButton *BtnPastaPadraoRet = nullptr;
    QLabel *ImgLogotipo = nullptr;
    QMenu *PopupMenuLogotipo = nullptr;
    CurrencyEdit *JvValidateEdtVrParcto = nullptr;
    QLineEdit *JvValidateEdtExercicioParcto = nullptr;

    // The picture dialog's filter, as the system has always offered it ("desc|patterns|...").
    static const QString FiltroImagens;
    // The same filter in the notation of Qt's file dialogs.
    static QString filtroParaQt(const QString &filtro);
    // A masked field's value as stored: the characters typed without the separators, up to
    // the last one typed ("" when untouched).
    static QString semSeparadores(const MaskEdit *campo);

signals:
    void parametrosGravados(const ParametrosMunicipio &p);

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool podeFechar() override;
    bool teclaFuncao(int key) override;

private:
    void montarTela();
    QWidget *montarPaginaPrincipal();
    QWidget *montarPaginaAdicionais();

    void carregar();
    std::optional<ParametrosMunicipio> lerLinha();
    void preencher(const ParametrosMunicipio &p);
    ParametrosMunicipio doFormulario() const;
    void gravados(const ParametrosMunicipio &p);
    void esvaziarCampos();
    void habilitarBotoes(bool salvar, bool cancelar, bool fechar);
    void salvar();
    void alterar();
    void incluir();
    void cancelar();
    void verificarCnpj();

    void escolherLogotipo();
    void esvaziarLogotipo();
    void limparLogotipo();
    void mostrarLogotipo(const QString &arquivo);
    void escolherPasta();

    std::optional<ParametrosMunicipio> m_gravados;
    std::unique_ptr<KitJanela::BarraComTeclas> m_teclas;
    QString m_logotipo;
    bool m_carregado = false;
    bool m_cargaPedida = false;
    bool m_verificandoCnpj = false;
};
