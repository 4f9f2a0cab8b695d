/*
 * Runs the companies register window: a Cadastro tab with one record's fields, a Pesquisa tab with
 * search criteria over a grid, a function-key toolbar and a status bar with the record count.
 * Reads and writes go through m_cadastro on DM->Trans. The last result lives in m_modelo, and
 * m_nav holds the current row and drives the navigation buttons. After an insert, change or
 * deletion the result is not read again: linhas() copies the rows, the copy is edited and
 * trocarLinhas puts it back. m_inserindo marks an entry under way, and m_sincronizando makes the
 * grid's row signals be ignored while the code itself moves the selection.
 */
#include "data/UCadEmpresa.h"

#include "widgets/PrimeiraAtivacao.h"

#include "data/core/UDM.h"
#include "data/core/UnidadeDeTrabalho.h"
#include "widgets/UTeclasAtalho.h"
#include "widgets/Mensagens.h"
#include "common/TextosComuns.h"
#include "widgets/WaitCursor.h"
#include "db/DataSetModel.h"
#include "db/FbError.h"
#include "widgets/CaseLineEdit.h"
#include "widgets/DataGrid.h"
#include "widgets/KitJanela.h"
#include "widgets/MaskEdit.h"
#include "widgets/StatusBarPanels.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The mask shared by the register's CNPJ field and the search's CNPJ field; digits() of either
// gives the bare digits.
const QString kMascaraCnpj = QStringLiteral("99.999.999/9999-99");

// Column names of the register's result set; the grid columns, campo() lookups and linhaDaGrade
// all key on these.
const QString kCodSimples = QStringLiteral("SC_CODSIMPLES");
const QString kCodEmpresa = QStringLiteral("SC_CODEMPRESA");
const QString kCnpj = QStringLiteral("SC_CNPJ");
const QString kRazaoSocial = QStringLiteral("SC_RAZAOSOCIAL");
const QString kEndereco = QStringLiteral("SC_ENDERECO");
const QString kCnae = QStringLiteral("SC_CNAE");
// The widest name or address the register keeps (50 characters): the grid's measure.
const QString kTextoLongo = QStringLiteral("COMERCIO DE MATERIAIS PARA CONSTRUCAO SAO JOAO LTD");
// A column the result carries but the grid does not show (it is absent from setColumns). New rows
// get a null value in it, and a changed row keeps the value it had.
const QString kNomeContribuinte = QStringLiteral("CO_NOME");

} // namespace

// montarBarra must run before the buttons are disabled and handed to m_nav, since it creates them.
// montarPesquisa creates m_modelo, which later code reads.
TfrmCadEmpresas::TfrmCadEmpresas(QWidget *parent)
    : FormBase(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCadEmpresas"));
    setWindowTitle(QStringLiteral("Empresas"));
    // primeiraAtivacao runs on the window's first activation; by then the frame size is known and
    // the empty result can be opened.
    new PrimeiraAtivacao(this, [this] { primeiraAtivacao(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout sets no size limits on the window, so the fixed size chosen in aplicarTamanho
    // governs.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    layout->addWidget(montarBarra());

    PgCtrlEmpresa = new QTabWidget(this);
    PgCtrlEmpresa->setObjectName(QStringLiteral("PgCtrlEmpresa"));
    auto *cadastro = new QWidget;
    cadastro->setObjectName(QStringLiteral("TbShtCadastro"));
    auto *pesquisa = new QWidget;
    pesquisa->setObjectName(QStringLiteral("TbShtPesquisa"));
    montarCadastro(cadastro);
    montarPesquisa(pesquisa);
    PgCtrlEmpresa->addTab(cadastro, QStringLiteral("Cadastro"));
    PgCtrlEmpresa->addTab(pesquisa, QStringLiteral("Pesquisa"));
    layout->addWidget(PgCtrlEmpresa, 1);

    SBEmpresa = new StatusBarPanels(this);
    SBEmpresa->setObjectName(QStringLiteral("SBEmpresa"));
    SBEmpresa->adicionarPainel(130, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("F1 - Teclas de atalho"));
    SBEmpresa->adicionarPainel(130, Qt::AlignLeft | Qt::AlignVCenter, textoContagem(9999999));
    SBEmpresa->adicionarPainel(150);
    SBEmpresa->setTexto(0, QStringLiteral("F1 - Teclas de atalho"));
    layout->addWidget(SBEmpresa);

    // Each tab switch resizes the window, since the two tabs have different outer sizes.
    connect(PgCtrlEmpresa, &QTabWidget::currentChanged, this, &TfrmCadEmpresas::aoMudarAba);

    // Every read and write this window makes runs on DM->Trans through this object.
    m_cadastro = std::make_unique<CadastroEmpresas>(DM->Trans);

    // At creation only "new" and "close" are offered.
    for (QToolButton *b : {BtnSalvar, BtnSalvarAlteracoes, BtnExcluir, BtnCancelar, BtnPrimeiro,
                           BtnAnterior, BtnProximo, BtnUltimo})
        b->setEnabled(false);

    m_nav.ligarBotoes(BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo);
    PgCtrlEmpresa->setCurrentIndex(0);
    // Called before the window is shown, so the frame counts as zero; primeiraAtivacao corrects
    // the size once the window is visible.
    aplicarTamanho();
}

TfrmCadEmpresas::~TfrmCadEmpresas() = default;

QToolBar *TfrmCadEmpresas::montarBarra()
{
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // m_teclas owns the buttons and their function keys; teclaFuncao passes keys to it.
    m_teclas = std::make_unique<KitJanela::BarraComTeclas>(barra);
    // A button given a standard icon shows only that icon, while one left at SP_CustomBase shows
    // its text. No button takes focus, so clicking one leaves the cursor in the field being
    // edited.
    auto botao = [&](const char *nome, const QString &texto, const QString &dica,
                     QStyle::StandardPixmap icone = QStyle::SP_CustomBase, int tecla = 0) {
        QToolButton *b = m_teclas->botao(QLatin1String(nome), texto, dica, icone, tecla);
        b->setFocusPolicy(Qt::NoFocus);
        if (icone != QStyle::SP_CustomBase)
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return b;
    };
    // F5 to F9 are bound only to the five editing buttons; the navigation and close buttons have
    // no key.
    BtnNovo = botao("BtnNovo", QStringLiteral("F5"), QStringLiteral("Novo registro"), QStyle::SP_CustomBase, Qt::Key_F5);
    BtnSalvar = botao("BtnSalvar", QStringLiteral("F6"), QStringLiteral("Salvar registro"), QStyle::SP_CustomBase, Qt::Key_F6);
    BtnSalvarAlteracoes = botao("BtnSalvarAlteracoes", QStringLiteral("F7"), QStringLiteral("Salvar alterações"),
                                QStyle::SP_CustomBase, Qt::Key_F7);
    BtnExcluir = botao("BtnExcluir", QStringLiteral("F8"), QStringLiteral("Excluir registro"), QStyle::SP_CustomBase, Qt::Key_F8);
    BtnCancelar = botao("BtnCancelar", QStringLiteral("F9"), QStringLiteral("Cancelar alterações"), QStyle::SP_CustomBase, Qt::Key_F9);
    barra->addSeparator();
    BtnPrimeiro = botao("BtnPrimeiro", QStringLiteral("Primeiro"), QStringLiteral("Primeiro registro"),
                        QStyle::SP_MediaSkipBackward);
    BtnAnterior = botao("BtnAnterior", QStringLiteral("Anterior"), QStringLiteral("Registro anterior"),
                        QStyle::SP_MediaSeekBackward);
    BtnProximo = botao("BtnProximo", QStringLiteral("Próximo"), QStringLiteral("Próximo registro"),
                       QStyle::SP_MediaSeekForward);
    BtnUltimo = botao("BtnUltimo", QStringLiteral("Último"), QStringLiteral("Último registro"),
                      QStyle::SP_MediaSkipForward);
    barra->addSeparator();
    BtnFechar = botao("BtnFechar", QStringLiteral("Fechar"), QStringLiteral("Fechar janela"),
                      QStyle::SP_DialogCloseButton);

    connect(BtnNovo, &QToolButton::clicked, this, &TfrmCadEmpresas::novo);
    // The four writing actions run inside KitJanela::protegido; novo and the navigation handlers
    // connect directly.
    connect(BtnSalvar, &QToolButton::clicked, this, KitJanela::protegido(this, [this] { salvar(); }));
    connect(BtnSalvarAlteracoes, &QToolButton::clicked, this, KitJanela::protegido(this, [this] { salvarAlteracoes(); }));
    connect(BtnExcluir, &QToolButton::clicked, this, KitJanela::protegido(this, [this] { excluir(); }));
    connect(BtnCancelar, &QToolButton::clicked, this, KitJanela::protegido(this, [this] { cancelar(); }));
    connect(BtnPrimeiro, &QToolButton::clicked, this, &TfrmCadEmpresas::primeiro);
    connect(BtnAnterior, &QToolButton::clicked, this, &TfrmCadEmpresas::anterior);
    connect(BtnProximo, &QToolButton::clicked, this, &TfrmCadEmpresas::proximo);
    connect(BtnUltimo, &QToolButton::clicked, this, &TfrmCadEmpresas::ultimo);
    connect(BtnFechar, &QToolButton::clicked, this, &QDialog::reject);
    return barra;
}

void TfrmCadEmpresas::montarCadastro(QWidget *aba)
{
    // Each field sits one grid row below its caption, so the fields occupy rows 1, 3, 5 and 7.
    auto *grade = new QGridLayout(aba);
    grade->setContentsMargins(8, 6, 8, 6);
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(2);

    // A labelled edit: the caption above the field.
    auto rotulo = [&](QWidget *campo, const QString &texto, const QString &dicaRotulo,
                      int linha, int coluna, int colunas = 1) {
        auto *l = new QLabel(texto, aba);
        l->setBuddy(campo);
        l->setToolTip(dicaRotulo);
        grade->addWidget(l, linha, coluna, 1, colunas);
        grade->addWidget(campo, linha + 1, coluna, 1, colunas);
    };

    LblEdtCodSimples = new QLineEdit(aba);
    LblEdtCodSimples->setObjectName(QStringLiteral("LblEdtCodSimples"));
    LblEdtCodSimples->setToolTip(QStringLiteral("Código seqüencial"));
    // Both code fields are read-only, filled from the current record; on insert the code passed is
    // 0.
    LblEdtCodSimples->setEnabled(false);
    LblEdtCodSimples->setMaximumWidth(90);
    rotulo(LblEdtCodSimples, QStringLiteral("Código"), QStringLiteral("Código do simples"), 0, 0);

    CbEdtCodEmpresa = new QLineEdit(aba);
    CbEdtCodEmpresa->setObjectName(QStringLiteral("CbEdtCodEmpresa"));
    CbEdtCodEmpresa->setToolTip(QStringLiteral("Código da empresa"));
    CbEdtCodEmpresa->setEnabled(false);
    CbEdtCodEmpresa->setMaximumWidth(90);
    rotulo(CbEdtCodEmpresa, QStringLiteral("Cód. empresa"), QString(), 0, 1);

    MskEdtCNPJ = new MaskEdit(kMascaraCnpj, aba);
    MskEdtCNPJ->setObjectName(QStringLiteral("MskEdtCNPJ"));
    MskEdtCNPJ->setToolTip(QStringLiteral("CNPJ da empresa"));
    rotulo(MskEdtCNPJ, QStringLiteral("CNPJ"), QString(), 0, 2);

    LblEdtRazaoSocial = new UpperLineEdit(aba);
    LblEdtRazaoSocial->setObjectName(QStringLiteral("LblEdtRazaoSocial"));
    LblEdtRazaoSocial->setToolTip(QStringLiteral("Razão social da empresa"));
    rotulo(LblEdtRazaoSocial, QStringLiteral("Razão Social"), QString(), 2, 0, 3);
    // Room for a long name (50 characters) in the font in use.
    LblEdtRazaoSocial->setMinimumWidth(LblEdtRazaoSocial->fontMetrics().horizontalAdvance(
                                           QStringLiteral("DISTRIBUIDORA DE MATERIAIS DE CONSTRUCAO BOA VISTA"))
                                       + 12);

    LblEdtEndereco = new UpperLineEdit(aba);
    LblEdtEndereco->setObjectName(QStringLiteral("LblEdtEndereco"));
    LblEdtEndereco->setToolTip(QStringLiteral("Endereço da empresa"));
    rotulo(LblEdtEndereco, QStringLiteral("Endereço"), QString(), 4, 0, 3);

    LblEdtCNAE = new QLineEdit(aba);
    LblEdtCNAE->setObjectName(QStringLiteral("LblEdtCNAE"));
    LblEdtCNAE->setToolTip(QStringLiteral("CNAE da empresa"));
    rotulo(LblEdtCNAE, QStringLiteral("CNAE"), QString(), 6, 0);

    // Column 2 takes the extra width, and row 8, below the last field, takes the extra height, so
    // the fields stay at the top.
    grade->setColumnStretch(2, 1);
    grade->setRowStretch(8, 1);
    // The tab order runs CNPJ, name, address, CNAE; the disabled code fields are skipped.
    QWidget::setTabOrder(MskEdtCNPJ, LblEdtRazaoSocial);
    QWidget::setTabOrder(LblEdtRazaoSocial, LblEdtEndereco);
    QWidget::setTabOrder(LblEdtEndereco, LblEdtCNAE);
}

void TfrmCadEmpresas::montarPesquisa(QWidget *aba)
{
    auto *layout = new QVBoxLayout(aba);
    layout->setContentsMargins(6, 4, 6, 6);

    auto *criterios = new QGroupBox(QStringLiteral("Critérios da pesquisa"), aba);
    criterios->setObjectName(QStringLiteral("GrpBxCriterios"));
    auto *grade = new QGridLayout(criterios);
    grade->setVerticalSpacing(2);

    CbBxPesquisarPor = new QComboBox(criterios);
    CbBxPesquisarPor->setObjectName(QStringLiteral("CbBxPesquisarPor"));
    // The item order is the PesquisarPor order, because pesquisar casts currentIndex straight to
    // that enum; reordering the items changes which search runs. The same holds for CbBxOpcoes and
    // Opcao.
    CbBxPesquisarPor->addItems({QStringLiteral("CNPJ"), QStringLiteral("Endereço"),
                                QStringLiteral("Razão Social")});
    CbBxPesquisarPor->setCurrentIndex(PorRazaoSocial);

    CbBxOpcoes = new QComboBox(criterios);
    CbBxOpcoes->setObjectName(QStringLiteral("CbBxOpcoes"));
    CbBxOpcoes->addItems({QStringLiteral("Iniciado com"), QStringLiteral("Contendo"),
                          QStringLiteral("Terminado com")});
    CbBxOpcoes->setCurrentIndex(IniciadoCom);

    EdtPalavraChave = new UpperLineEdit(criterios);
    EdtPalavraChave->setObjectName(QStringLiteral("EdtPalavraChave"));

    MskEdtCNPJPesquisa = new MaskEdit(kMascaraCnpj, criterios);
    MskEdtCNPJPesquisa->setObjectName(QStringLiteral("MskEdtCNPJPesquisa"));
    // The starting search is by name, and currentIndexChanged is connected only later, so the CNPJ
    // edit is hidden here rather than by aoMudarPesquisarPor.
    MskEdtCNPJPesquisa->hide();

    BtnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), criterios);
    BtnPesquisar->setObjectName(QStringLiteral("BtnPesquisar"));

    auto *lPor = new QLabel(QStringLiteral("Pesquisar por"), criterios);
    lPor->setBuddy(CbBxPesquisarPor);
    auto *lOpcoes = new QLabel(QStringLiteral("Opções"), criterios);
    lOpcoes->setBuddy(CbBxOpcoes);
    auto *lChave = new QLabel(QStringLiteral("Palavra-chave"), criterios);
    lChave->setBuddy(EdtPalavraChave);
    grade->addWidget(lPor, 0, 0);
    grade->addWidget(lOpcoes, 0, 1);
    grade->addWidget(lChave, 0, 2);
    grade->addWidget(CbBxPesquisarPor, 1, 0);
    grade->addWidget(CbBxOpcoes, 1, 1);
    // The CNPJ edit takes the keyword's place when searching by CNPJ.
    grade->addWidget(EdtPalavraChave, 1, 2);
    grade->addWidget(MskEdtCNPJPesquisa, 1, 2);
    grade->addWidget(BtnPesquisar, 1, 3);
    grade->setColumnStretch(2, 1);
    layout->addWidget(criterios);

    m_modelo = new DataSetModel(this);
    // The grid shows six columns; CNAE keeps the default format. kTextoLongo sizes the name and
    // address columns.
    m_modelo->setColumns({
        {kCodSimples, QStringLiteral("Código"), 50, Qt::AlignRight | Qt::AlignVCenter, ColumnSpec::Formato::Inteiro},
        {kCodEmpresa, QStringLiteral("Cód. Empresa"), 85, Qt::AlignRight | Qt::AlignVCenter, ColumnSpec::Formato::Inteiro},
        {kCnpj, QStringLiteral("CNPJ"), 130, Qt::AlignLeft | Qt::AlignVCenter, ColumnSpec::Formato::Cnpj},
        {kRazaoSocial, QStringLiteral("Razão Social"), 250, Qt::AlignLeft | Qt::AlignVCenter, ColumnSpec::Formato::Texto, kTextoLongo},
        {kEndereco, QStringLiteral("Endereço"), 250, Qt::AlignLeft | Qt::AlignVCenter, ColumnSpec::Formato::Texto, kTextoLongo},
        {kCnae, QStringLiteral("CNAE"), 60},
    });
    DBGridEmpresas = new DataGrid(aba);
    DBGridEmpresas->setObjectName(QStringLiteral("DBGridEmpresas"));
    DBGridEmpresas->setCorLinhaAlternada(QColor(223, 239, 255));
    // Until the first search the result is empty but has its columns.
    m_modelo->setRows(RowSet({kCodSimples, kCodEmpresa, kCnpj, kRazaoSocial, kEndereco, kCnae,
                              kNomeContribuinte}));
    DBGridEmpresas->setModel(m_modelo);
    layout->addWidget(DBGridEmpresas, 1);

    // The slot swaps the keyword edit and the CNPJ edit, which share one grid cell.
    connect(CbBxPesquisarPor, &QComboBox::currentIndexChanged, this,
            &TfrmCadEmpresas::aoMudarPesquisarPor);
    connect(BtnPesquisar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { pesquisar(); }));
    // Only user moves should reach aoMudarLinhaDaGrade; moves made by the code are filtered
    // through m_sincronizando.
    connect(DBGridEmpresas, &DataGrid::linhaMudou, this, &TfrmCadEmpresas::aoMudarLinhaDaGrade);
    connect(DBGridEmpresas, &DataGrid::duploClique, this, &TfrmCadEmpresas::aoDuploClique);
}

// --- search criteria ---------------------------------------------------------------

QString TfrmCadEmpresas::textoContagem(int registros)
{
    // For example, 12 gives " 12 registro(s)", with a leading space before the number.
    return QLatin1Char(' ') + QString::number(registros) + QStringLiteral(" registro(s)");
}

QString TfrmCadEmpresas::sqlLeitura() const
{
    return m_cadastro->sqlLeitura();
}

int TfrmCadEmpresas::registros() const
{
    // The number of records in the current result; it is 0 before any search that found something.
    return m_modelo->rowCount();
}

// --- window ------------------------------------------------------------------------

void TfrmCadEmpresas::primeiraAtivacao()
{
    // The frame is known only now; the outer size counts it.
    aplicarTamanho();
    // The dataset opens at once with CadastroEmpresas::nenhuma(), so the model, navigator and grid
    // start in step.
    abrir(CadastroEmpresas::nenhuma());
    focarCnpj();
}

// F1 opens the shortcut list; any other key is offered to the toolbar's keys. The return value
// tells whether the key was used.
bool TfrmCadEmpresas::teclaFuncao(int key)
{
    if (key == Qt::Key_F1) {
        TfrmTeclasAtalho::mostrar(this);
        return true;
    }
    return m_teclas->tecla(key);
}

void TfrmCadEmpresas::aplicarTamanho()
{
    const QSize externo = PgCtrlEmpresa->currentIndex() == 1 ? kTamanhoPesquisa : kTamanhoCadastro;
    // The frame is the difference between the outer and inner geometry, known only once the window
    // is visible. For example, an outer size of 600×400 and a frame of 8×31 give a fixed client
    // size of 592×369, grown if the fields need more.
    const QSize moldura = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    // The sizes laid out for narrower fonts are the minimum: the fields must fit.
    setFixedSize((externo - moldura).expandedTo(minimumSizeHint()));
}

void TfrmCadEmpresas::aoMudarAba(int indice)
{
    aplicarTamanho();
    if (indice == 1)
        CbBxPesquisarPor->setFocus();
}

void TfrmCadEmpresas::mostrarCadastro()
{
    PgCtrlEmpresa->setCurrentIndex(0);
}

void TfrmCadEmpresas::aoMudarPesquisarPor(int indice)
{
    // A CNPJ search disables the match options and shows the masked CNPJ edit in place of the
    // keyword edit.
    const bool cnpj = indice == PorCnpj;
    CbBxOpcoes->setEnabled(!cnpj);
    EdtPalavraChave->setVisible(!cnpj);
    MskEdtCNPJPesquisa->setVisible(cnpj);
}

void TfrmCadEmpresas::focarCnpj()
{
    // Selected as a whole, so that typing starts at the first digit even after the
    // field was emptied (which leaves the cursor past the mask's end).
    MskEdtCNPJ->setFocus();
    MskEdtCNPJ->selectAll();
}

// --- the dataset -------------------------------------------------------------------

void TfrmCadEmpresas::abrir(const CadastroEmpresas::Condicao &condicao)
{
    WaitCursor espera;
    RowSet resultado = m_cadastro->pesquisar(condicao);

    // A new result drops a record being entered; it is current from its first row.
    m_inserindo = false;
    {
        // setRows makes the grid report row changes. With m_sincronizando set, aoMudarLinhaDaGrade
        // ignores them, and the rollback restores the flag even if setRows throws.
        QScopedValueRollback<bool> guarda(m_sincronizando, true);
        m_modelo->setRows(std::move(resultado));
    }
    // The navigator learns the new count and picks the current row, and the grid selection follows
    // it.
    m_nav.abrir(registros());
    selecionarNaGrade();
}

// A copy of every row in model order, to be edited and passed back through trocarLinhas.
QVector<QVector<Value>> TfrmCadEmpresas::linhas() const
{
    QVector<QVector<Value>> out;
    const RowSet &rs = m_modelo->rows();
    out.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        out.append(rs.row(r));
    return out;
}

// The rows are rebuilt under the model's own column list. atual becomes the current row; -1 means
// none.
void TfrmCadEmpresas::trocarLinhas(const QVector<QVector<Value>> &novas, int atual)
{
    RowSet rs(m_modelo->rows().columns());
    for (const auto &l : novas)
        rs.append(l);
    {
        QScopedValueRollback<bool> guarda(m_sincronizando, true);
        m_modelo->setRows(std::move(rs));
    }
    m_nav.trocar(registros(), atual);
    selecionarNaGrade();
}

void TfrmCadEmpresas::selecionarNaGrade()
{
    // Selecting a row in the grid emits linhaMudou, which this guard keeps from being treated as a
    // user move.
    QScopedValueRollback<bool> guarda(m_sincronizando, true);
    if (m_nav.atual() >= 0)
        DBGridEmpresas->selecionarLinha(m_nav.atual());
    else
        DBGridEmpresas->setCurrentIndex({});
}

void TfrmCadEmpresas::aoMudarLinhaDaGrade(int linha)
{
    // A negative row comes from a cleared selection and leaves everything as it is.
    if (m_sincronizando || linha < 0)
        return;
    // Moving in the grid scrolls the dataset: a record being entered, still untouched
    // by the dataset, is dropped, as a new search would drop it.
    const bool largou = m_inserindo;
    m_inserindo = false;
    m_nav.irPara(linha);
    mostrarRegistro();
    // Buttons change only when an entry was dropped. novo had left them in entry mode with
    // navigation off, so they return to Mostrando and the navigation buttons come back.
    if (largou) {
        definirBotoes(Botoes::Mostrando);
        atualizarNavegacao();
    }
}

void TfrmCadEmpresas::aoDuploClique(int linha)
{
    // An empty result ignores double clicks. Otherwise the clicked row becomes current, its record
    // is shown with the Mostrando buttons, and the Cadastro tab opens.
    if (registros() == 0)
        return;
    if (linha >= 0 && linha != m_nav.atual())
        aoMudarLinhaDaGrade(linha);
    mostrarRegistro();
    definirBotoes(Botoes::Mostrando);
    atualizarNavegacao();
    mostrarCadastro();
}

const Value &TfrmCadEmpresas::campo(const QString &nome) const
{
    // Valid only while m_nav.atual() is a row of the result; callers check that first.
    return m_modelo->value(m_nav.atual(), nome);
}

// The CNPJ is taken as bare digits and the texts as typed.
EmpresaCadastrada TfrmCadEmpresas::empresaDosCampos(int64_t codigo, std::optional<int64_t> codEmpresa) const
{
    EmpresaCadastrada e;
    e.codigo = codigo;
    e.codEmpresa = codEmpresa;
    e.cnpj = MskEdtCNPJ->digits();
    e.razaoSocial = LblEdtRazaoSocial->text();
    e.endereco = LblEdtEndereco->text();
    e.cnae = LblEdtCNAE->text();
    return e;
}

// The row follows the model's column order. The hidden name column (matched case-insensitively)
// takes nomeContribuinte, and every other column takes e.valor for that column.
QVector<Value> TfrmCadEmpresas::linhaDaGrade(const EmpresaCadastrada &e, const Value &nomeContribuinte) const
{
    const QStringList colunas = m_modelo->rows().columns();
    QVector<Value> linha(colunas.size());
    for (int c = 0; c < colunas.size(); ++c)
        linha[c] = colunas[c].compare(kNomeContribuinte, Qt::CaseInsensitive) == 0 ? nomeContribuinte
                                                                                  : e.valor(colunas[c]);
    return linha;
}

// --- what the window shows ---------------------------------------------------------

void TfrmCadEmpresas::mostrarRegistro()
{
    // With no valid current row, such as -1 in an empty result, the fields keep what they show.
    if (m_nav.atual() < 0 || m_nav.atual() >= registros())
        return;
    LblEdtCodSimples->setText(campo(kCodSimples).asString());
    CbEdtCodEmpresa->setText(campo(kCodEmpresa).asString());
    MskEdtCNPJ->setText(campo(kCnpj).asString());
    LblEdtCNAE->setText(campo(kCnae).asString());
    LblEdtRazaoSocial->setText(campo(kRazaoSocial).asString());
    LblEdtEndereco->setText(campo(kEndereco).asString());
    // Long names and addresses show from their start.
    LblEdtRazaoSocial->setCursorPosition(0);
    LblEdtEndereco->setCursorPosition(0);
}

void TfrmCadEmpresas::limparCampos()
{
    LblEdtCodSimples->clear();
    CbEdtCodEmpresa->clear();
    MskEdtCNPJ->setText(QString());
    LblEdtCNAE->clear();
    LblEdtRazaoSocial->clear();
    LblEdtEndereco->clear();
}

// Entrando enables save and cancel and disables new. Mostrando enables new, save changes, delete
// and cancel. Any other state (Vazio) leaves only new enabled.
void TfrmCadEmpresas::definirBotoes(Botoes estado)
{
    const bool entrando = estado == Botoes::Entrando;
    const bool mostrando = estado == Botoes::Mostrando;
    BtnNovo->setEnabled(!entrando);
    BtnSalvar->setEnabled(entrando);
    BtnSalvarAlteracoes->setEnabled(mostrando);
    BtnExcluir->setEnabled(mostrando);
    BtnCancelar->setEnabled(entrando || mostrando);
}

void TfrmCadEmpresas::atualizarNavegacao()
{
    m_nav.atualizarBotoes();
}

void TfrmCadEmpresas::mostrarContagem()
{
    SBEmpresa->setTexto(1, textoContagem(registros()));
}

// --- actions -----------------------------------------------------------------------

void TfrmCadEmpresas::pesquisar()
{
    // The combo's index is used directly as the enum value.
    const auto por = PesquisarPor(CbBxPesquisarPor->currentIndex());
    // A CNPJ search uses the mask's digits only; the other searches use the keyword as typed.
    const QString chave = por == PorCnpj ? MskEdtCNPJPesquisa->digits() : EdtPalavraChave->text();
    abrir(CadastroEmpresas::condicaoPesquisa(por, Opcao(CbBxOpcoes->currentIndex()), chave));

    // On a hit the status bar shows the count and the first record is displayed.
    if (registros() > 0) {
        mostrarContagem();
        definirBotoes(Botoes::Mostrando);
        atualizarNavegacao();
        mostrarRegistro();
        return;
    }
    // An empty result blanks the count panel, leaves only new enabled and puts the focus back on
    // the key field that was used.
    Mensagens::mostrar(this, TextosComuns::Informacao, TextosComuns::NenhumRegistro,
                       Mensagens::Icone::Erro, QMessageBox::Ok);
    SBEmpresa->setTexto(1, QString());
    definirBotoes(Botoes::Vazio);
    atualizarNavegacao();
    if (por == PorCnpj)
        MskEdtCNPJPesquisa->setFocus();
    else
        EdtPalavraChave->setFocus();
}

void TfrmCadEmpresas::novo()
{
    // The navigation buttons stay off until the entry ends, but moving in the grid still drops the
    // entry, in aoMudarLinhaDaGrade.
    mostrarCadastro();
    m_inserindo = true;
    definirBotoes(Botoes::Entrando);
    m_nav.desligarBotoes();
    limparCampos();
    focarCnpj();
}

bool TfrmCadEmpresas::conferirCnpj()
{
    // The only check is that the CNPJ has at least one digit; its length and check digits are not
    // examined here.
    if (!MskEdtCNPJ->digits().isEmpty())
        return true;
    Mensagens::mostrar(this, TextosComuns::Atencao,
                       QStringLiteral("É necessário informar o CNPJ da empresa."),
                       Mensagens::Icone::Erro, QMessageBox::Ok);
    mostrarCadastro();
    focarCnpj();
    return false;
}

void TfrmCadEmpresas::salvar()
{
    // Acts only while an entry is under way.
    if (!m_inserindo || !conferirCnpj())
        return;

    const QString codEmpresa = CbEdtCodEmpresa->text();
    // A new record is passed code 0. The company code field is disabled and cleared by novo, so it
    // is normally empty here and nullopt is passed.
    EmpresaCadastrada empresa = empresaDosCampos(
        0, codEmpresa.isEmpty() ? std::nullopt : std::optional<int64_t>(Value(codEmpresa).asInteger()));
    {
        // concluir is reached only if incluir returns, so a failing insert skips it and also skips
        // the grid update below.
        UnidadeDeTrabalho escrita(DM->Trans, UnidadeDeTrabalho::Fim::CommitRetaining);
        m_cadastro->incluir(empresa);
        escrita.concluir();
    }
    const QVector<Value> linha = linhaDaGrade(empresa, Value());

    // Stored: the new record takes the place of the one that was current, which moves down.
    const int posicao = m_nav.atual() >= 0 ? m_nav.atual() : 0;
    QVector<QVector<Value>> novas = linhas();
    novas.insert(posicao, linha);
    // Cleared before the rows are swapped, so the entry counts as finished once it is in the
    // result.
    m_inserindo = false;
    trocarLinhas(novas, posicao);

    mostrarRegistro();
    definirBotoes(Botoes::Mostrando);
    atualizarNavegacao();
    mostrarContagem();
    Mensagens::informacao(this, QStringLiteral("Registro incluído com sucesso!"));
    focarCnpj();
}

void TfrmCadEmpresas::salvarAlteracoes()
{
    // Declining discards the edits: the transaction rolls back, keeping its context, and the
    // stored values are shown again.
    if (!Mensagens::confirmar(this, TextosComuns::SalvarAlteracoes)) {
        DM->Trans.rollbackRetaining();
        mostrarRegistro();
        focarCnpj();
        return;
    }
    if (!conferirCnpj())
        return;

    // The database row changed is the one keyed by the current row's kCodSimples; this value only
    // fills the record's code.
    const int64_t codigo = Value(LblEdtCodSimples->text()).asInteger();
    if (m_nav.atual() < 0)
        return;
    const QString codEmpresaTexto = CbEdtCodEmpresa->text();
    std::optional<int64_t> codEmpresa;
    // The company code comes from the field; if the field is empty, the stored value is kept, and
    // only when both are empty does it become nullopt.
    if (!codEmpresaTexto.isEmpty())
        codEmpresa = Value(codEmpresaTexto).asInteger();
    else if (!campo(kCodEmpresa).isNull())
        codEmpresa = campo(kCodEmpresa).asInteger();
    const EmpresaCadastrada empresa = empresaDosCampos(codigo, codEmpresa);
    {
        UnidadeDeTrabalho escrita(DM->Trans, UnidadeDeTrabalho::Fim::CommitRetaining);
        m_cadastro->alterar(campo(kCodSimples).asInteger(), empresa);
        escrita.concluir();
    }
    // The new grid row keeps the hidden contributor name of the row it replaces.
    const QVector<Value> linha = linhaDaGrade(empresa, campo(kNomeContribuinte));

    QVector<QVector<Value>> novas = linhas();
    novas[m_nav.atual()] = linha;
    trocarLinhas(novas, m_nav.atual());

    // The fields show what was stored (texts cut to the columns' sizes).
    mostrarRegistro();
    definirBotoes(Botoes::Mostrando);
    atualizarNavegacao();
    Mensagens::informacao(this, TextosComuns::RegistroAlterado);
    focarCnpj();
}

void TfrmCadEmpresas::excluir()
{
    // A result emptied by earlier deletions has nothing left to delete.
    if (m_nav.atual() < 0)
        return;
    // Nothing is deleted unless the user confirms.
    if (!Mensagens::confirmarExclusao(this, QStringLiteral("Deseja realmente excluir o registro?")))
        return;
    // Only FbError is handled here; any other exception passes on to KitJanela::protegido.
    try {
        UnidadeDeTrabalho escrita(DM->Trans, UnidadeDeTrabalho::Fim::CommitRetaining);
        m_cadastro->excluir(campo(kCodSimples).asInteger());
        escrita.concluir();
    } catch (const FbError &) {
        // Typically payments still refer to the company; whatever the database refused,
        // the company stays (rolled back, nothing rides along with a later commit).
        Mensagens::mostrar(this, TextosComuns::Atencao,
                           QStringLiteral("Não é possível excluir esta empresa.\r"
                                          "Verifique se existem movimentações cadastradas."),
                           Mensagens::Icone::Erro, QMessageBox::Ok);
        return;
    }

    QVector<QVector<Value>> novas = linhas();
    novas.removeAt(m_nav.atual());
    // When the last record goes, the navigator is emptied and the fields and the count panel are
    // cleared.
    if (novas.isEmpty()) {
        trocarLinhas(novas, -1);
        m_nav.esvaziar();
        limparCampos();
        SBEmpresa->setTexto(1, QString());
        return;
    }
    // The next record becomes current; the one before when the last one went.
    trocarLinhas(novas, qMin(m_nav.atual(), int(novas.size()) - 1));
    mostrarRegistro();
    mostrarContagem();
}

void TfrmCadEmpresas::cancelar()
{
    // Cancelling drops any entry, rolls the transaction back and shows either the current record
    // or, when the result is empty, blank fields with only new enabled.
    m_inserindo = false;
    DM->Trans.rollbackRetaining();
    if (registros() == 0) {
        limparCampos();
        definirBotoes(Botoes::Vazio);
    } else {
        mostrarRegistro();
        definirBotoes(Botoes::Mostrando);
    }
    atualizarNavegacao();
    focarCnpj();
}

void TfrmCadEmpresas::primeiro()
{
    // Each navigation step returns false when there is nowhere to move; otherwise the grid
    // selection, the fields and the buttons follow the new current row.
    if (!m_nav.primeiro())
        return;
    selecionarNaGrade();
    mostrarRegistro();
    atualizarNavegacao();
}

void TfrmCadEmpresas::ultimo()
{
    if (!m_nav.ultimo())
        return;
    selecionarNaGrade();
    mostrarRegistro();
    atualizarNavegacao();
}

void TfrmCadEmpresas::proximo()
{
    if (!m_nav.proximo())
        return;
    selecionarNaGrade();
    mostrarRegistro();
    atualizarNavegacao();
}

void TfrmCadEmpresas::anterior()
{
    if (!m_nav.anterior())
        return;
    selecionarNaGrade();
    mostrarRegistro();
    atualizarNavegacao();
}
