/*
 * Window that searches remittances by number, accounting date, bank, record count and total,
 * listing them in one tab and the movement items of the current remittance in another. The SQL is
 * built and run by ConsultaRemessas: consultar builds and reads the remittance query, then builds
 * the movement statement before handing the rows to the grid, so that abrirMovimento, run on every
 * change of the current remittance, can read that remittance's items. Clicking a column title
 * rebuilds the matching query ordered by that field. The remittance grid's context menu changes
 * the accounting date or deletes the current remittance; a search that finds rows enables both
 * entries and one that finds none disables them. The date field is checked on leaving it through
 * the event filter and a deferred call, with m_avisandoData keeping a second message from
 * appearing.
 */
#include "collections/URemessasMovto.h"

#include "data/core/UDM.h"
#include "collections/core/ConsultaRemessas.h"
#include "collections/core/Remessas.h"
#include "collections/core/TextosRemessas.h"
#include "collections/UAterarDtContabil.h"
#include "data/core/UnidadeDeTrabalho.h"
#include "widgets/Mensagens.h"
#include "common/Moeda.h"
#include "common/TextosComuns.h"
#include "widgets/WaitCursor.h"
#include "db/DataSetModel.h"
#include "db/FbError.h"
#include "widgets/CurrencyEdit.h"
#include "widgets/DataGrid.h"
#include "widgets/KitJanela.h"
#include "widgets/DateEdit.h"
#include "widgets/DigitsEdit.h"
#include "widgets/StatusBarPanels.h"

#include <QAction>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Formato = ColumnSpec::Formato;

constexpr Qt::Alignment kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentro = Qt::AlignCenter;

// Each column gives the field, its title, width, alignment and display format; the order here is
// the order in the grid, and these fields are the only ones a title click may sort by.
QVector<ColumnSpec> colunasRemessa()
{
    return {
        {QStringLiteral("SR_SEQUENCIA"), QStringLiteral("Remessa"), 55, kDireita, Formato::Inteiro},
        {QStringLiteral("SR_NROREMESSA"), QStringLiteral("Remessa - Arquivo"), 115, kDireita, Formato::Inteiro},
        {QStringLiteral("SR_DTGERACAO"), QStringLiteral("Data"), 85, kEsquerda, Formato::Data},
        {QStringLiteral("SR_DTCONTABIL"), QStringLiteral("Data contábil"), 90, kEsquerda, Formato::Data},
        {QStringLiteral("SR_BANCOARREC"), QStringLiteral("Banco"), 45, kCentro, Formato::Texto},
        {QStringLiteral("SR_QTREGISTROS"), QStringLiteral("Registros"), 50, kDireita, Formato::Inteiro},
        {QStringLiteral("SR_VRPRINCIPAL"), QStringLiteral("Principal"), 95, kDireita, Formato::Moeda},
        {QStringLiteral("SR_VRMULTA"), QStringLiteral("Multa"), 85, kDireita, Formato::Moeda},
        {QStringLiteral("SR_VRJUROS"), QStringLiteral("Juros"), 85, kDireita, Formato::Moeda},
        {QStringLiteral("SR_VRTOTAL"), QStringLiteral("Valor Total"), 95, kDireita, Formato::Moeda},
    };
}

// Movement items of the current remittance, in display order; as with the remittances, only these
// fields may be sorted by.
QVector<ColumnSpec> colunasMovimento()
{
    return {
        {QStringLiteral("SM_SEQUENCIA"), QStringLiteral("Item"), 60, kDireita, Formato::Inteiro},
        {QStringLiteral("SC_CNPJ"), QStringLiteral("CNPJ"), 110, kEsquerda, Formato::Cnpj},
        {QStringLiteral("SM_DTARREC"), QStringLiteral("Dt. Arrec."), 85, kEsquerda, Formato::Data},
        {QStringLiteral("SM_DTVENCTO"), QStringLiteral("Dt. Vencto"), 85, kEsquerda, Formato::Data},
        {QStringLiteral("SM_MES"), QStringLiteral("Mês"), 31, kCentro, Formato::DoisDigitos},
        {QStringLiteral("SM_ANO"), QStringLiteral("Ano"), 40, kCentro, Formato::Inteiro},
        {QStringLiteral("SM_VRPRINCIPAL"), QStringLiteral("Principal"), 90, kDireita, Formato::Moeda},
        {QStringLiteral("SM_VRMULTA"), QStringLiteral("Multa"), 80, kDireita, Formato::Moeda},
        {QStringLiteral("SM_VRJUROS"), QStringLiteral("Juros"), 80, kDireita, Formato::Moeda},
        {QStringLiteral("SM_VRAUT"), QStringLiteral("Valor autenticado"), 120, kDireita, Formato::Moeda},
        {QStringLiteral("SM_NROAUT"), QStringLiteral("Nº autenticação"), 150, kEsquerda, Formato::Texto,
         QString(30, u'0')},
        {QStringLiteral("SM_BANCO"), QStringLiteral("Banco"), 45, kCentro, Formato::Texto},
        {QStringLiteral("SM_AGENCIA"), QStringLiteral("Agência"), 55, kCentro, Formato::Texto},
        {QStringLiteral("SM_NROGUIA"), QStringLiteral("Nº guia"), 130, kEsquerda, Formato::Texto,
         QString(20, u'0')},
        {QStringLiteral("SM_VRREC_PSERV"), QStringLiteral("Valor prest. serv."), 115, kDireita, Formato::Moeda},
        {QStringLiteral("SM_ALIQ_ISS"), QStringLiteral("Alíquota ISS"), 85, kDireita, Formato::Texto},
    };
}

// Only a field of the grid's own columns may follow ORDER BY.
bool campoDaGrade(const DataSetModel *modelo, const QString &campo)
{
    // A plain search over the model's columns; a title whose field is not among them is refused.
    for (const ColumnSpec &c : modelo->columnSpecs())
        if (c.field == campo)
            return true;
    return false;
}

QString textoData(const Value &v)
{
    // A null date gives an empty text, which then appears as such in the question and in the
    // dialog.
    return v.isNull() ? QString() : v.asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The query object works on the data module's shared transaction and is owned by this window.
TfrmRemessasMovto::TfrmRemessasMovto(QWidget *parent)
    : FormBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_consulta(std::make_unique<ConsultaRemessas>(DM->Trans))
{
    setObjectName(QStringLiteral("frmRemessasMovto"));
    setWindowTitle(QStringLiteral("Remessas do Movimento"));
    montarTela();
    resize(820, 560);
}

// Defaulted in this file, where ConsultaRemessas is fully defined, since the unique_ptr must be
// able to destroy it.
TfrmRemessasMovto::~TfrmRemessasMovto() = default;

void TfrmRemessasMovto::montarTela()
{
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setIconSize(QSize(16, 16));

    KitJanela::BarraComTeclas teclas(barra);
    // Toolbar buttons show only an icon and take no focus, so clicking one while in the date field
    // does not move the focus out of it and set off the date check.
    auto botao = [&](const QString &nome, QStyle::StandardPixmap icone, const QString &dica) {
        QToolButton *b = teclas.botao(nome, QString(), dica, icone);
        b->setStatusTip(QString());
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    BtnImprimir = botao(QStringLiteral("BtnImprimir"), QStyle::SP_FileDialogDetailedView,
                        QStringLiteral("Imprimir remessa"));
    // What printing would give is not settled: the button and its entries stay inert.
    auto *menuImprimir = new QMenu(BtnImprimir);
    menuImprimir->setObjectName(QStringLiteral("PopupImprimir"));
    QAction *todas = menuImprimir->addAction(QStringLiteral("Todas"));
    todas->setObjectName(QStringLiteral("Todas1"));
    todas->setEnabled(false);
    QAction *selecionada = menuImprimir->addAction(QStringLiteral("Somente selecionada"));
    selecionada->setObjectName(QStringLiteral("Somenteselecionada1"));
    selecionada->setEnabled(false);
    BtnImprimir->setMenu(menuImprimir);
    // Split button: the arrow part would open the menu, but the whole button is disabled.
    BtnImprimir->setPopupMode(QToolButton::MenuButtonPopup);
    BtnImprimir->setEnabled(false);
    barra->addSeparator();
    BtnLimparCampos = botao(QStringLiteral("BtnLimparCampos"), QStyle::SP_DialogResetButton,
                            QStringLiteral("Limpar campos (F5)"));
    barra->addSeparator();
    BtnSair = botao(QStringLiteral("BtnSair"), QStyle::SP_DialogCloseButton,
                    QStringLiteral("Fechar janela"));

    // Search parameters, in the order their conditions are added.
    auto *grupo = new QGroupBox(QStringLiteral("Parâmetros de busca"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    LblEdtRemessa = new DigitsEdit(9, grupo);   // nine digits stay inside an integer
    LblEdtRemessa->setObjectName(QStringLiteral("LblEdtRemessa"));
    LblEdtRemessa->setToolTip(QStringLiteral("Nº da remessa"));
    LblEdtRemessa->setFixedWidth(70);
    DtEdtDataRemessa = new DateEdit(grupo);
    DtEdtDataRemessa->setObjectName(QStringLiteral("DtEdtDataRemessa"));
    DtEdtDataRemessa->setToolTip(QStringLiteral("Data contábil da remessa"));
    DtEdtDataRemessa->setTituloCalendario(QStringLiteral("Selecione uma data"));
    DtEdtDataRemessa->setFixedWidth(110);
    LblEdtBanco = new DigitsEdit(3, grupo);      // the bank code has three characters
    LblEdtBanco->setObjectName(QStringLiteral("LblEdtBanco"));
    LblEdtBanco->setToolTip(QStringLiteral("Código do banco"));
    LblEdtBanco->setFixedWidth(50);
    LblEdtQtdRegistros = new DigitsEdit(9, grupo);
    LblEdtQtdRegistros->setObjectName(QStringLiteral("LblEdtQtdRegistros"));
    LblEdtQtdRegistros->setToolTip(QStringLiteral("Qtd. de registros"));
    LblEdtQtdRegistros->setFixedWidth(70);
    CurrEdtVrTotal = new CurrencyEdit(grupo);
    CurrEdtVrTotal->setObjectName(QStringLiteral("CurrEdtVrTotal"));
    CurrEdtVrTotal->setToolTip(QStringLiteral("Valor total da remessa"));
    CurrEdtVrTotal->setFixedWidth(110);
    BtnConsultar = new QPushButton(QStringLiteral("&Consultar"), grupo);
    BtnConsultar->setObjectName(QStringLiteral("BtnConsultar"));
    BtnConsultar->setToolTip(QStringLiteral("Consultar remessa"));
    BtnConsultar->setAutoDefault(false);

    auto *filtros = new QGridLayout(grupo);
    filtros->setVerticalSpacing(2);
    int coluna = 0;
    for (auto [campo, rotulo] : {std::pair<QWidget *, QString>{LblEdtRemessa, QStringLiteral("Remessa")},
                                 {DtEdtDataRemessa, QStringLiteral("Data contábil")},
                                 {LblEdtBanco, QStringLiteral("Banco")},
                                 {LblEdtQtdRegistros, QStringLiteral("Registros")},
                                 {CurrEdtVrTotal, QStringLiteral("Valor Total")}})
        KitJanela::rotulado(filtros, 0, coluna++, 1, campo, campo->objectName(), rotulo);
    // The stretch goes in the column after the five fields, pushing the button to the far right:
    // fields in columns 0 to 4, stretch in 5, button in 6.
    filtros->setColumnStretch(coluna++, 1);
    filtros->addWidget(BtnConsultar, 1, coluna, Qt::AlignBottom);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // The models are children of the window; the grids get their parent from addTab, which
    // reparents them to the tab widget.
    m_remessas = new DataSetModel(this);
    m_remessas->setColumns(colunasRemessa());
    DBGridRemessa = new DataGrid;
    DBGridRemessa->setObjectName(QStringLiteral("DBGridRemessa"));
    DBGridRemessa->setModel(m_remessas);
    DBGridRemessa->setCorLinhaAlternada(QColor(230, 255, 221));
    // With a custom policy the grid emits customContextMenuRequested, handled below, instead of
    // showing a menu of its own.
    DBGridRemessa->setContextMenuPolicy(Qt::CustomContextMenu);
    PageControl1->addTab(DBGridRemessa, QStringLiteral("&Remessa"));

    m_movimento = new DataSetModel(this);
    m_movimento->setColumns(colunasMovimento());
    DBGridMovimento = new DataGrid;
    DBGridMovimento->setObjectName(QStringLiteral("DBGridMovimento"));
    DBGridMovimento->setModel(m_movimento);
    DBGridMovimento->setCorLinhaAlternada(QColor(255, 255, 221));
    PageControl1->addTab(DBGridMovimento, QStringLiteral("&Movimento"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Alterardatacontbil1 = PopupMenu1->addAction(QStringLiteral("Alterar data contábil"));
    Alterardatacontbil1->setObjectName(QStringLiteral("Alterardatacontbil1"));
    // Both entries stay disabled until a search finds rows.
    Alterardatacontbil1->setEnabled(false);
    PopupMenu1->addSeparator();
    Excluir1 = PopupMenu1->addAction(QStringLiteral("Excluir"));
    Excluir1->setObjectName(QStringLiteral("Excluir1"));
    Excluir1->setEnabled(false);
    // This grid's own menu replaces the one every read-only grid has: keep its entry.
    if (auto *planilha = DBGridRemessa->findChild<QAction *>(QStringLiteral("AcaoExportarPlanilha"))) {
        PopupMenu1->addSeparator();
        PopupMenu1->addAction(planilha);
    }

    StatusBar1 = new StatusBarPanels(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->adicionarPainel(120, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" 9999999 remessa(s)"));
    StatusBar1->adicionarPainel(50);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    // The toolbar is placed as the layout's menu bar, above the search group and outside the
    // margins.
    layout->setMenuBar(barra);
    layout->addWidget(grupo);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusBar1);

    connect(BtnLimparCampos, &QToolButton::clicked, this, &TfrmRemessasMovto::limparCampos);
    connect(BtnSair, &QToolButton::clicked, this, &TfrmRemessasMovto::reject);
    connect(BtnConsultar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { consultar(); }));
    // A title click passes the column index and the field name behind it.
    connect(DBGridRemessa, &DataGrid::tituloClicado, this, &TfrmRemessasMovto::ordenarRemessas);
    connect(DBGridMovimento, &DataGrid::tituloClicado, this, &TfrmRemessasMovto::ordenarMovimento);
    // Each change of the current remittance reads its movement again.
    connect(DBGridRemessa, &DataGrid::linhaMudou, this, &TfrmRemessasMovto::abrirMovimento);
    connect(DBGridRemessa, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The position arrives in viewport coordinates, so it is mapped from the viewport, not
        // from the grid.
        PopupMenu1->popup(DBGridRemessa->viewport()->mapToGlobal(p));
    });
    connect(Alterardatacontbil1, &QAction::triggered, this, KitJanela::protegido(this, [this] { alterarDataContabil(); }));
    connect(Excluir1, &QAction::triggered, this, KitJanela::protegido(this, [this] { excluir(); }));

    LblEdtRemessa->setFocus();
}

QString TfrmRemessasMovto::sqlRemessas() const
{
    return m_consulta->sqlRemessas();
}

QString TfrmRemessasMovto::sqlMovimento() const
{
    return m_consulta->sqlMovimento();
}

// Returns true only for F5, the one key handled here; every other key is left to the caller.
bool TfrmRemessasMovto::teclaFuncao(int key)
{
    if (key == Qt::Key_F5) {
        limparCampos();
        return true;
    }
    return false;
}

bool TfrmRemessasMovto::eventFilter(QObject *watched, QEvent *event)
{
    // Only the date field losing the focus is looked at; every event still goes on to FormBase.
    if (watched == DtEdtDataRemessa && event->type() == QEvent::FocusOut) {
        // Not when the calendar drops down or another window comes up (a message box).
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, this, &TfrmRemessasMovto::aoSairDaData);
    }
    return FormBase::eventFilter(watched, event);
}

void TfrmRemessasMovto::aoSairDaData()
{
    // Checked once the focus has settled: a search started by the click that left the
    // field says so itself and puts the focus back.
    if (m_avisandoData || !isVisible() || DtEdtDataRemessa->hasFocus()
        || DtEdtDataRemessa->isEmptyMask() || DtEdtDataRemessa->date().isValid())
        return;
    avisarDataInvalida();
}

void TfrmRemessasMovto::avisarDataInvalida()
{
    // While the box is up, the check on leaving the field must not show a second one.
    m_avisandoData = true;
    Mensagens::erro(this, TextosComuns::Atencao, TextosComuns::DataInvalida);
    m_avisandoData = false;
    DtEdtDataRemessa->setFocus();
}

bool TfrmRemessasMovto::montarConsultaRemessas(const QString &coluna)
{
    // An empty mask means no date filter; a partly typed or impossible date clears the grid, warns
    // and returns false so the caller stops.
    const bool comData = !DtEdtDataRemessa->isEmptyMask();
    const QDate data = DtEdtDataRemessa->date();
    if (comData && !data.isValid()) {
        m_remessas->clear();
        avisarDataInvalida();
        return false;
    }

    // Number and record count are set only when typed; the bank text and the total are always
    // passed, even when empty or zero. Typing 123 in the number field sets sequencia to 123.
    FiltroRemessas filtro;
    if (!LblEdtRemessa->text().isEmpty())
        filtro.sequencia = LblEdtRemessa->text().toLongLong();
    if (comData)
        filtro.dataContabil = data;
    filtro.banco = LblEdtBanco->text();
    if (!LblEdtQtdRegistros->text().isEmpty())
        filtro.registros = LblEdtQtdRegistros->text().toLongLong();
    filtro.vrTotal = CurrEdtVrTotal->value();
    // An empty column means no ordering by a grid field; a name comes only after campoDaGrade
    // accepted it.
    m_consulta->montarRemessas(filtro, coluna);
    return true;
}

void TfrmRemessasMovto::abrirRemessas()
{
    // Reads the rows again with the query last built, filter and order included.
    m_remessas->setRows(m_consulta->remessas());
}

void TfrmRemessasMovto::abrirMovimento()
{
    const int linha = DBGridRemessa->linhaAtual();
    // Without a movement statement or a current row the movement grid is just emptied, as after a
    // search with no rows.
    if (!m_consulta->movimentoMontado() || linha < 0) {
        m_movimento->clear();
        return;
    }
    // A large remittance shows its first rows at once; the rest come as the grid scrolls.
    m_movimento->lerAosPoucos(*m_consulta->movimentoDaRemessa(m_remessas->value(linha, QStringLiteral("SR_SEQUENCIA"))));
}

void TfrmRemessasMovto::fecharMovimento()
{
    // The grid lets go of the statement before it is forgotten.
    m_movimento->clear();
    m_consulta->esquecerMovimento();
}

void TfrmRemessasMovto::mostrarContagem()
{
    // Three rows show " 3 remessa(s)" in the first panel.
    StatusBar1->setTexto(0, QStringLiteral(" %1 remessa(s)").arg(m_remessas->rowCount()));
}

void TfrmRemessasMovto::normalizarTitulos()
{
    // Clears the sort mark on both grids, so a new or cleared search shows no stale ordering.
    DBGridRemessa->limparMarcaTitulo();
    DBGridMovimento->limparMarcaTitulo();
}

void TfrmRemessasMovto::consultar()
{
    WaitCursor espera;
    // A new search starts unordered, with no title marked.
    normalizarTitulos();
    if (!montarConsultaRemessas({}))
        return;

    RowSet linhas = m_consulta->remessas();
    if (linhas.isEmpty()) {
        // The statement is forgotten before the empty rows go in, so any row change that follows
        // finds none and only empties the movement grid.
        fecharMovimento();
        m_remessas->setRows(std::move(linhas));
        Excluir1->setEnabled(false);
        Alterardatacontbil1->setEnabled(false);
        StatusBar1->setTexto(0, QString());
        Mensagens::erro(this, TextosComuns::Aviso, TextosComuns::NenhumRegistro);
        LblEdtRemessa->setFocus();
        return;
    }
    // The movement statement is ready before the first remittance becomes current.
    m_consulta->montarMovimento();
    m_remessas->setRows(std::move(linhas));
    mostrarContagem();
    Excluir1->setEnabled(true);
    Alterardatacontbil1->setEnabled(true);
    // The focus goes to whichever tab is showing.
    if (PageControl1->currentWidget() == DBGridMovimento)
        DBGridMovimento->setFocus();
    else
        DBGridRemessa->setFocus();
}

void TfrmRemessasMovto::ordenarRemessas(int coluna, const QString &campo)
{
    // No reordering with an empty list or for a field outside the grid's columns.
    if (m_remessas->rowCount() == 0 || !campoDaGrade(m_remessas, campo))
        return;
    WaitCursor espera;
    DBGridRemessa->marcarTitulo(coluna);
    // The filter fields are read again here, so a filter changed since the last search applies to
    // the reordered list too.
    if (!montarConsultaRemessas(campo))
        return;
    abrirRemessas();
    mostrarContagem();
}

void TfrmRemessasMovto::ordenarMovimento(int coluna, const QString &campo)
{
    // The test is on the remittance rows: with no remittance there is no movement to reorder.
    if (m_remessas->rowCount() == 0 || !campoDaGrade(m_movimento, campo))
        return;
    WaitCursor espera;
    DBGridMovimento->marcarTitulo(coluna);
    // The statement is rebuilt with the new order, then the current remittance's items are read
    // with it.
    m_consulta->montarMovimento(campo);
    abrirMovimento();
}

void TfrmRemessasMovto::limparCampos()
{
    LblEdtRemessa->clear();
    // An empty text leaves the date mask empty, so the field counts as having no date.
    DtEdtDataRemessa->setText(QString());
    LblEdtBanco->clear();
    LblEdtQtdRegistros->clear();
    CurrEdtVrTotal->setValue(Currency());
    // Both grids are emptied; the menu entries are left enabled but act only on a current row.
    m_remessas->clear();
    m_movimento->clear();
    StatusBar1->setTexto(0, QString());
    normalizarTitulos();
    LblEdtRemessa->setFocus();
}

void TfrmRemessasMovto::excluir()
{
    const int linha = DBGridRemessa->linhaAtual();
    // With no current row there is nothing to delete.
    if (linha < 0)
        return;
    const Value chave = m_remessas->value(linha, QStringLiteral("SR_SEQUENCIA"));
    const QString numero = chave.asString();
    // The question shows the remittance number and its generation date; declining leaves
    // everything as it was.
    if (!Mensagens::confirmarExclusao(this, TextosRemessas::perguntaExcluir(
                                        numero, textoData(m_remessas->value(linha, QStringLiteral("SR_DTGERACAO"))))))
        return;

    try {
        // The unit commits only when concluir is reached; an exception from excluir leaves the
        // block before that.
        UnidadeDeTrabalho escrita(DM->Trans, UnidadeDeTrabalho::Fim::Commit);
        Remessas::excluir(DM->Trans, chave.asInteger());
        escrita.concluir();
    } catch (const FbError &) {
        // Refused and rolled back: the remittance and its movement stay.
        Mensagens::erro(this, TextosComuns::Erro, TextosRemessas::NaoExcluiu);
        return;
    }
    // The commit closed the grid's query: read the remittances again.
    abrirRemessas();
    mostrarContagem();
    Mensagens::informacao(this, TextosRemessas::excluida(numero));
}

void TfrmRemessasMovto::alterarDataContabil()
{
    const int linha = DBGridRemessa->linhaAtual();
    if (linha < 0)
        return;
    auto campo = [&](const char *nome) { return m_remessas->value(linha, QString::fromLatin1(nome)); };
    const Value chave = campo("SR_SEQUENCIA");

    // The dialog gets the key as an int and the other values as display texts, the total formatted
    // as money.
    TfrmAlterarDtContabil dialogo(int(chave.asInteger()), textoData(campo("SR_DTGERACAO")),
                                  textoData(campo("SR_DTCONTABIL")),
                                  campo("SR_QTREGISTROS").asString(),
                                  textoMoeda(campo("SR_VRTOTAL").asCurrency()), this);
    dialogo.exec();
    // When the date was not changed nothing is read again.
    if (!dialogo.alterou())
        return;

    abrirRemessas();
    mostrarContagem();
    // Back on the same remittance when it still passes the filter; else on the first.
    const int nova = m_remessas->findRow(QStringLiteral("SR_SEQUENCIA"), chave);
    if (nova > 0)
        DBGridRemessa->selecionarLinha(nova);
}
