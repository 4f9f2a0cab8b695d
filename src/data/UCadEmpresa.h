#pragma once

#include "widgets/FormBase.h"
#include "data/core/CadastroEmpresas.h"
#include "db/Value.h"
#include "widgets/KitJanela.h"
#include "widgets/NavegadorRegistros.h"

#include <QVector>

#include <QSize>
#include <memory>

class DataGrid;
class DataSetModel;
class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class StatusBarPanels;

// The register of companies (simples_cadastro): search, add by hand, change, delete.
// The result of the last search is held in memory and walked like a dataset, with a
// current record and the beginning/end flags the navigation buttons follow.
class TfrmCadEmpresas : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmCadEmpresas(QWidget *parent = nullptr);
    ~TfrmCadEmpresas() override;

    // Items of "Pesquisar por" and "Opções", in list order.
    using PesquisarPor = CadastroEmpresas::PesquisarPor;
    using Opcao = CadastroEmpresas::Opcao;
    using enum CadastroEmpresas::PesquisarPor;
    using enum CadastroEmpresas::Opcao;

    // " 12 registro(s)".
    static QString textoContagem(int registros);

    // Window sizes (frame included) of the two tabs.
    static constexpr QSize kTamanhoCadastro{453, 292};
    static constexpr QSize kTamanhoPesquisa{564, 339};

    // The statement the last search ran.
    QString sqlLeitura() const;
    int registroAtual() const { return m_nav.atual(); }
    int registros() const;
    bool noInicio() const { return m_nav.noInicio(); }
    bool noFim() const { return m_nav.noFim(); }
    bool inserindo() const { return m_inserindo; }

    // The toolbar's actions (also F5..F9 and the search button).
    void pesquisar();
    void novo();
    void salvar();
    void salvarAlteracoes();
    void excluir();
    void cancelar();
    void primeiro();
    void anterior();
    void proximo();
    void ultimo();

protected:
    bool teclaFuncao(int key) override;

private:
    enum class Botoes { Entrando, Mostrando, Vazio };

    QToolBar *montarBarra();
    void montarCadastro(QWidget *aba);
    void montarPesquisa(QWidget *aba);
    void primeiraAtivacao();
    void aplicarTamanho();
    void mostrarCadastro();
    void aoMudarAba(int indice);
    void aoMudarPesquisarPor(int indice);

    // The dataset: reading statement, current record, flags, the new record.
    void abrir(const CadastroEmpresas::Condicao &condicao);
    QVector<QVector<Value>> linhas() const;
    void trocarLinhas(const QVector<QVector<Value>> &linhas, int atual);
    void selecionarNaGrade();
    void aoMudarLinhaDaGrade(int linha);
    void aoDuploClique(int linha);
    const Value &campo(const QString &nome) const;
    // The company as the fields hold it.
    EmpresaCadastrada empresaDosCampos(int64_t codigo, std::optional<int64_t> codEmpresa) const;
    // Its row as the grid holds the search's rows.
    QVector<Value> linhaDaGrade(const EmpresaCadastrada &e, const Value &nomeContribuinte) const;
    bool conferirCnpj();

    void mostrarRegistro();
    void limparCampos();
    void definirBotoes(Botoes estado);
    void atualizarNavegacao();
    void mostrarContagem();
    void focarCnpj();

    // Widgets, named as the users' permissions and tests know them.
    QToolButton *BtnNovo = nullptr;
    QToolButton *BtnSalvar = nullptr;
    QToolButton *BtnSalvarAlteracoes = nullptr;
    QToolButton *BtnExcluir = nullptr;
    QToolButton *BtnCancelar = nullptr;
    QToolButton *BtnPrimeiro = nullptr;
    QToolButton *BtnAnterior = nullptr;
    QToolButton *BtnProximo = nullptr;
    QToolButton *BtnUltimo = nullptr;
    QToolButton *BtnFechar = nullptr;
    QTabWidget *PgCtrlEmpresa = nullptr;
    QLineEdit *LblEdtCodSimples = nullptr;
    QLineEdit *CbEdtCodEmpresa = nullptr;
    MaskEdit *MskEdtCNPJ = nullptr;
    QLineEdit *LblEdtRazaoSocial = nullptr;
    QLineEdit *LblEdtEndereco = nullptr;
    QLineEdit *LblEdtCNAE = nullptr;
    QComboBox *CbBxPesquisarPor = nullptr;
    QComboBox *CbBxOpcoes = nullptr;
    QLineEdit *EdtPalavraChave = nullptr;
    MaskEdit *MskEdtCNPJPesquisa = nullptr;
    QPushButton *BtnPesquisar = nullptr;
    DataGrid *DBGridEmpresas = nullptr;
    DataSetModel *m_modelo = nullptr;
    StatusBarPanels *SBEmpresa = nullptr;

    std::unique_ptr<CadastroEmpresas> m_cadastro;

    NavegadorRegistros m_nav;
    std::unique_ptr<KitJanela::BarraComTeclas> m_teclas;
    bool m_inserindo = false;
    bool m_sincronizando = false;
};
