/*
 * Lists a company's imported payments, with totals and a printable report. The CNPJ is checked on
 * leaving its field, where eventFilter defers the check through a zero timer, or else first thing
 * in consultar. verificarCnpj validates the digits, looks up the company name and resets the form
 * on refusal. consultar validates the filter, builds the statement into IBDtSetRecolhimentos and
 * lets the model read it in batches, then fetches the totals with a separate statement. Clicking a
 * column title rebuilds the statement ordered by that field. m_cnpjPendente and m_verificandoCnpj
 * keep the deferred check from running twice or while its own message box holds the focus.
 */
#include "collections/UConsultaDeclaracoes.h"
#include "collections/core/TextosRecolhimentos.h"
#include "common/TextosComuns.h"

#include "collections/URelatConsultaDeclaracoes.h"
#include "common/Clock.h"
#include "widgets/Mensagens.h"
#include "common/U_Funcoes.h"
#include "widgets/WaitCursor.h"
#include "db/DataSetModel.h"
#include "db/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/DigitsEdit.h"
#include "widgets/KitJanela.h"
#include "widgets/MaskEdit.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Formato = ColumnSpec::Formato;
constexpr Qt::Alignment kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentro = Qt::AlignCenter;

// Each entry gives field, caption, width, alignment and format; ordenar accepts only the fields
// listed here.
QVector<ColumnSpec> colunas()
{
    return {
        {QStringLiteral("SM_SEQREMESSA"), QStringLiteral("Remessa"), 60, kDireita, Formato::Inteiro},
        {QStringLiteral("SM_SEQUENCIA"), QStringLiteral("Item"), 40, kDireita, Formato::Inteiro},
        {QStringLiteral("SM_DTARREC"), QStringLiteral("Data arrecadação"), 112, kEsquerda, Formato::Data},
        {QStringLiteral("SM_DTVENCTO"), QStringLiteral("Data Vencimento"), 112, kEsquerda, Formato::Data},
        {QStringLiteral("SM_MES"), QStringLiteral("Mês"), 31, kCentro, Formato::DoisDigitos},
        {QStringLiteral("SM_ANO"), QStringLiteral("Ano"), 40, kCentro, Formato::Inteiro},
        {QStringLiteral("SM_VRPRINCIPAL"), QStringLiteral("Principal"), 90, kDireita, Formato::Moeda},
        {QStringLiteral("SM_VRMULTA"), QStringLiteral("Multa"), 80, kDireita, Formato::Moeda},
        {QStringLiteral("SM_VRJUROS"), QStringLiteral(" Juros"), 80, kDireita, Formato::Moeda},
        {QStringLiteral("SM_VRAUT"), QStringLiteral("Valor Autenticado"), 110, kDireita, Formato::Moeda},
        {QStringLiteral("SM_NROAUT"), QStringLiteral("Nro Autenticação"), 150, kEsquerda, Formato::Texto, QString(23, u'0')},
        {QStringLiteral("SM_BANCO"), QStringLiteral("Banco"), 45, kCentro, Formato::Texto},
        {QStringLiteral("SM_AGENCIA"), QStringLiteral("Agência"), 55, kCentro, Formato::Texto},
        {QStringLiteral("SM_NROGUIA"), QStringLiteral("Nro Guia"), 130, kEsquerda, Formato::Texto, QString(17, u'0')},
    };
}

// Right-aligned summary value with a 95-pixel minimum; mostrarTotais fills in its text.
QLabel *valor(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(kDireita);
    l->setMinimumWidth(95);
    return l;
}

} // namespace

// The listing statement and the company and totals lookups all run on the same transaction.
TfrmConsultaDeclaracoes::TfrmConsultaDeclaracoes(Transaction &tr, QWidget *parent)
    : FormBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , m_tr(tr)
    , IBDtSetRecolhimentos(std::make_unique<Query>(tr))
{
    setObjectName(QStringLiteral("frmConsultaDeclaracoes"));
    setWindowTitle(QStringLiteral("Declarações [Empresa]"));
    montarTela();
    setFixedSize(980, 560);
}

TfrmConsultaDeclaracoes::~TfrmConsultaDeclaracoes() = default;

void TfrmConsultaDeclaracoes::montarTela()
{
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setIconSize(QSize(16, 16));
    // NoFocus keeps the focus where it is when a tool button is clicked, so a click never fires
    // the CNPJ field's focus-out check.
    auto botao = [&](const char *nome, const QString &texto, QStyle::StandardPixmap icone, const QString &dica) {
        auto *b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setIcon(style()->standardIcon(icone));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        barra->addWidget(b);
        return b;
    };
    BtnImprimir = botao("BtnImprimir", QStringLiteral("&Imprimir"), QStyle::SP_FileDialogDetailedView,
                        QStringLiteral("Imprimir declarações (Ctrl+P)"));
    // Printing stays disabled until consultar finds rows; limparResultados disables it again.
    BtnImprimir->setEnabled(false);
    barra->addSeparator();
    BtnFechar = botao("BtnFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton,
                      QStringLiteral("Fechar janela"));

    auto *empresa = new QGroupBox(QStringLiteral("Empresa"), this);
    empresa->setObjectName(QStringLiteral("GrpBxEmpresa"));
    MskEdtCNPJ = new MaskEdit(QStringLiteral("99.999.999/9999-99;0;_"), empresa);
    MskEdtCNPJ->setObjectName(QStringLiteral("MskEdtCNPJ"));
    MskEdtCNPJ->setToolTip(QStringLiteral("CNPJ da empresa"));
    // The field is sized to whatever the mask needs, but never narrower than 130.
    MskEdtCNPJ->setFixedWidth(qMax(130, MskEdtCNPJ->larguraNecessaria()));
    LblRazaoSocial = new QLabel(empresa);
    LblRazaoSocial->setObjectName(QStringLiteral("LblRazaoSocial"));
    LblRazaoSocial->setMinimumWidth(320);
    auto *rotuloCnpj = new QLabel(QStringLiteral("CNPJ"), empresa);
    rotuloCnpj->setBuddy(MskEdtCNPJ);
    auto *le = new QGridLayout(empresa);
    le->addWidget(rotuloCnpj, 0, 0);
    le->addWidget(MskEdtCNPJ, 1, 0);
    le->addWidget(LblRazaoSocial, 1, 1);
    le->setColumnStretch(1, 1);

    auto *periodo = new QGroupBox(QStringLiteral("Período [Ano]"), this);
    periodo->setObjectName(QStringLiteral("GrpBxPeriodo"));
    // Both year fields are built the same way, and filtro() passes their text on unchanged.
    auto ano = [&](const char *nome, const QString &dica) {
        auto *e = new DigitsEdit(4, periodo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setToolTip(dica);
        e->setFixedWidth(50);
        return e;
    };
    LblEdtPeriodoIni = ano("LblEdtPeriodoIni", QStringLiteral("Ano inicial"));
    LblEdtPeriodoFim = ano("LblEdtPeriodoFim", QStringLiteral("Ano final"));
    auto *lp = new QGridLayout(periodo);
    auto *rIni = new QLabel(QStringLiteral("Inicial"), periodo);
    rIni->setBuddy(LblEdtPeriodoIni);
    auto *rFim = new QLabel(QStringLiteral("Final"), periodo);
    rFim->setBuddy(LblEdtPeriodoFim);
    lp->addWidget(rIni, 0, 0);
    lp->addWidget(rFim, 0, 2);
    lp->addWidget(LblEdtPeriodoIni, 1, 0);
    lp->addWidget(new QLabel(QStringLiteral("/"), periodo), 1, 1);
    lp->addWidget(LblEdtPeriodoFim, 1, 2);

    BtnConsultar = new QPushButton(QStringLiteral("&Consultar"), this);
    BtnConsultar->setObjectName(QStringLiteral("BtnConsultar"));
    BtnConsultar->setToolTip(QStringLiteral("Efetuar consulta"));
    BtnConsultar->setAutoDefault(false);

    GrpBxResumo = new QGroupBox(this);
    GrpBxResumo->setObjectName(QStringLiteral("GrpBxResumo"));
    LblVrTotalRecolhido = valor(GrpBxResumo, "LblVrTotalRecolhido");
    LblQtdRecolhida = valor(GrpBxResumo, "LblQtdRecolhida");
    LblVrPrincipal = valor(GrpBxResumo, "LblVrPrincipal");
    LblVrMulta = valor(GrpBxResumo, "LblVrMulta");
    LblVrJuros = valor(GrpBxResumo, "LblVrJuros");
    // One line across the window: each caption with its value.
    auto *lr = new QHBoxLayout(GrpBxResumo);
    // The pairs are laid out in this order, each caption followed by its value and a 14-pixel gap.
    const std::pair<const char *, QLabel *> linhas[] = {
        {"Valor Total Recolhido:", LblVrTotalRecolhido}, {"Quantidade recolhida:", LblQtdRecolhida},
        {"Principal", LblVrPrincipal}, {"Multa", LblVrMulta}, {"Juros", LblVrJuros},
    };
    for (const auto &[legenda, rotulo] : linhas) {
        lr->addWidget(new QLabel(QString::fromUtf8(legenda), GrpBxResumo));
        lr->addWidget(rotulo);
        lr->addSpacing(14);
    }
    // The quantity is a plain count, so its label may be narrower than the 95 pixels of the
    // currency labels.
    LblQtdRecolhida->setMinimumWidth(50);
    lr->addStretch();

    auto *topo = new QHBoxLayout;
    topo->addWidget(empresa, 1);
    topo->addWidget(periodo);
    topo->addWidget(BtnConsultar, 0, Qt::AlignBottom);

    m_recolhimentos = new DataSetModel(this);
    m_recolhimentos->setColumns(colunas());
    DBGridRecolhimentos = new DataGrid(this);
    DBGridRecolhimentos->setObjectName(QStringLiteral("DBGridRecolhimentos"));
    DBGridRecolhimentos->setModel(m_recolhimentos);
    DBGridRecolhimentos->setCorLinhaAlternada(QColor(223, 239, 255));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setMenuBar(barra);
    layout->addLayout(topo);
    layout->addWidget(GrpBxResumo);
    layout->addWidget(DBGridRecolhimentos, 1);

    QWidget::setTabOrder(MskEdtCNPJ, LblEdtPeriodoIni);
    QWidget::setTabOrder(LblEdtPeriodoIni, LblEdtPeriodoFim);
    QWidget::setTabOrder(LblEdtPeriodoFim, BtnConsultar);
    QWidget::setTabOrder(BtnConsultar, DBGridRecolhimentos);

    // The button actions go through KitJanela's wrappers, as do the column click and Ctrl+P below.
    connect(BtnImprimir, &QToolButton::clicked, this, KitJanela::protegido(this, [this] { imprimir(); }));
    connect(BtnFechar, &QToolButton::clicked, this, &TfrmConsultaDeclaracoes::reject);
    connect(BtnConsultar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { consultar(); }));
    connect(DBGridRecolhimentos, &DataGrid::tituloClicado, this, [this](int coluna, const QString &campo) {
        KitJanela::executar(this, [&] { ordenar(coluna, campo); });
    });
    auto *ctrlP = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(ctrlP, &QShortcut::activated, this, [this] {
        // The shortcut does nothing while Imprimir is disabled, so it follows the same rule as the
        // button.
        if (BtnImprimir->isEnabled())
            KitJanela::executar(this, [this] { imprimir(); });
    });
    MskEdtCNPJ->setFocus();
}

QString TfrmConsultaDeclaracoes::sqlRecolhimentos() const
{
    // The text of the statement that montar last built into the query.
    return IBDtSetRecolhimentos->sql();
}

ConsultaRecolhimentos::Filtro TfrmConsultaDeclaracoes::filtro() const
{
    // Only the CNPJ's digits go into the filter, without the mask's punctuation; empty years pass
    // as empty strings and are judged by validar.
    return {MskEdtCNPJ->digits(), LblEdtPeriodoIni->text(), LblEdtPeriodoFim->text()};
}

bool TfrmConsultaDeclaracoes::eventFilter(QObject *watched, QEvent *event)
{
    // m_verificandoCnpj is true while verificarCnpj shows a message, so the focus loss that box
    // causes schedules nothing.
    if (watched == MskEdtCNPJ && event->type() == QEvent::FocusOut && !m_verificandoCnpj) {
        // Not when a message box or another window takes the focus for a moment.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) {
            m_cnpjPendente = true;
            // The timer and consultar both call verificarCnpj, which clears m_cnpjPendente, so
            // whichever runs first does the check only once. The timer also skips it if the window
            // is already hidden.
            QTimer::singleShot(0, this, [this] {
                if (m_cnpjPendente && isVisible())
                    KitJanela::executar(this, [this] { verificarCnpj(); });
            });
        }
    }
    return FormBase::eventFilter(watched, event);
}

bool TfrmConsultaDeclaracoes::verificarCnpj()
{
    // Cleared first, so a pending timer finds nothing left to do.
    m_cnpjPendente = false;
    const QString cnpj = MskEdtCNPJ->digits();
    // An empty CNPJ is accepted without any message and clears everything that depended on it.
    if (cnpj.isEmpty()) {
        LblRazaoSocial->clear();
        LblEdtPeriodoIni->clear();
        LblEdtPeriodoFim->clear();
        limparResultados();
        return true;
    }
    // While a box is up the field's own focus change must not check again.
    m_verificandoCnpj = true;
    bool aceito = false;
    // The check digits are tested before the database is asked for the company name.
    if (!U_Funcoes::ValidaCNPJ(cnpj)) {
        Mensagens::erro(this, TextosComuns::Atencao, TextosRecolhimentos::CnpjInvalido);
    } else if (const auto razao = ConsultaRecolhimentos::empresa(m_tr, cnpj)) {
        LblRazaoSocial->setText(*razao);
        // A newly accepted company drops the previous listing and its totals, so another company's
        // rows never sit under this name.
        fecharRecolhimentos();
        m_totais = {};
        GrpBxResumo->setTitle(QString());
        mostrarTotais();
        aceito = true;
    } else {
        Mensagens::erro(this, TextosComuns::Atencao, TextosRecolhimentos::EmpresaNaoCadastrada);
    }
    // Reset before reiniciar moves the focus back to the CNPJ field.
    m_verificandoCnpj = false;
    if (!aceito)
        reiniciar();
    return aceito;
}

// Clears the years, the name and the results, and puts the focus back on the CNPJ so it can be
// typed again.
void TfrmConsultaDeclaracoes::reiniciar()
{
    LblEdtPeriodoIni->clear();
    LblEdtPeriodoFim->clear();
    LblRazaoSocial->clear();
    limparResultados();
    MskEdtCNPJ->setFocus();
}

void TfrmConsultaDeclaracoes::limparResultados()
{
    // Clears the totals and the summary title, and drops the listing through fecharRecolhimentos.
    BtnImprimir->setEnabled(false);
    m_totais = {};
    GrpBxResumo->setTitle(QString());
    mostrarTotais();
    fecharRecolhimentos();
}

void TfrmConsultaDeclaracoes::mostrarTotais()
{
    // An empty summary shows nothing, not zeros.
    const bool vazio = m_totais.quantidade == 0;
    auto texto = [&](Currency v) { return vazio ? QString() : v.format(); };
    LblVrTotalRecolhido->setText(texto(m_totais.autenticado));
    LblQtdRecolhida->setText(vazio ? QString() : QString::number(m_totais.quantidade));
    LblVrPrincipal->setText(texto(m_totais.principal));
    LblVrMulta->setText(texto(m_totais.multa));
    LblVrJuros->setText(texto(m_totais.juros));
}

// Drops the model's rows and closes the statement they were read from.
void TfrmConsultaDeclaracoes::fecharRecolhimentos()
{
    m_recolhimentos->clear();
    IBDtSetRecolhimentos->close();
}

void TfrmConsultaDeclaracoes::consultar()
{
    // Leaving the CNPJ for this button checks it first, as a click after typing would.
    if (m_cnpjPendente && !verificarCnpj())
        return;

    // The wait cursor lasts until this method returns, whichever way it leaves.
    WaitCursor espera;
    // Zeroed before validation, so totais() reports nothing for a refused filter too.
    m_totais = {};
    const ConsultaRecolhimentos::Filtro f = filtro();
    if (const auto recusa = ConsultaRecolhimentos::validar(f)) {
        Mensagens::erro(this, recusa->titulo, recusa->texto);
        // The name and results are cleared only when the refusal is not marked primeira; otherwise
        // they stay on screen.
        if (!recusa->primeira) {
            LblRazaoSocial->clear();
            limparResultados();
        }
        using ConsultaRecolhimentos::Campo;
        (recusa->campo == Campo::Cnpj       ? static_cast<QWidget *>(MskEdtCNPJ)
         : recusa->campo == Campo::AnoInicial ? LblEdtPeriodoIni
                                              : LblEdtPeriodoFim)->setFocus();
        return;
    }
    // A new query starts unsorted, so the grid's sort mark is removed if there were rows.
    if (m_recolhimentos->rowCount() > 0)
        DBGridRecolhimentos->limparMarcaTitulo();

    // The grid reads its first rows now and the rest as it scrolls; the totals of the
    // whole result come from their own statement.
    m_recolhimentos->clear();
    // Built without an order field; ordenar passes one later.
    ConsultaRecolhimentos::montar(*IBDtSetRecolhimentos, f);
    m_recolhimentos->lerAosPoucos(*IBDtSetRecolhimentos);
    // lerAosPoucos has read the first batch, so zero rows here means the whole result is empty.
    if (m_recolhimentos->rowCount() == 0) {
        limparResultados();
        Mensagens::erro(this, TextosComuns::Informacao,
                        TextosRecolhimentos::NenhumNoPeriodo);
        MskEdtCNPJ->setFocus();
        return;
    }
    // The model may hold only its first batch, so the totals come from their own query over the
    // same filter.
    m_totais = ConsultaRecolhimentos::totais(m_tr, f);
    GrpBxResumo->setTitle(ConsultaRecolhimentos::legenda(f));
    mostrarTotais();
    BtnImprimir->setEnabled(true);
}

void TfrmConsultaDeclaracoes::ordenar(int coluna, const QString &campo)
{
    // With no rows there is nothing to sort.
    if (m_recolhimentos->rowCount() == 0)
        return;
    // Only a column of the grid may follow ORDER BY.
    bool daGrade = false;
    // The clicked field must match a field in the grid's column list; for example SM_VRMULTA
    // passes, and any other text is ignored and never reaches the statement.
    for (const ColumnSpec &c : m_recolhimentos->columnSpecs())
        daGrade = daGrade || c.field == campo;
    if (!daGrade)
        return;
    WaitCursor espera;
    // The column title is marked before the rows are read again in the new order.
    DBGridRecolhimentos->marcarTitulo(coluna);
    m_recolhimentos->clear();
    // filtro() is read from the fields again at this moment, not kept from the last consultar.
    ConsultaRecolhimentos::montar(*IBDtSetRecolhimentos, filtro(), campo);
    m_recolhimentos->lerAosPoucos(*IBDtSetRecolhimentos);
}

void TfrmConsultaDeclaracoes::imprimir()
{
    if (m_recolhimentos->rowCount() == 0)
        return;
    // The report lists the whole result, not only the rows scrolled to so far.
    m_recolhimentos->lerTudo();
    // qMax turns a negative current row into row 0.
    const int atual = qMax(0, DBGridRecolhimentos->linhaAtual());
    DadosRelatConsultaDeclaracoes dados;
    // The company's CNPJ and name come from SC_ columns of that row, which the model holds even
    // though the grid does not show them.
    dados.cnpj = m_recolhimentos->value(atual, QStringLiteral("SC_CNPJ")).asString();
    const Value &razao = m_recolhimentos->value(atual, QStringLiteral("SC_RAZAOSOCIAL"));
    // asString cannot show a null value, so the report is told separately whether the name was
    // null.
    dados.razaoNula = razao.isNull();
    dados.razao = razao.asString();
    dados.filtro = filtro();
    dados.linhas = m_recolhimentos->rows();
    dados.totais = m_totais;
    dados.emissao = Clock::now();
    // The report runs on the same transaction and is shown over this window.
    const TfrmRelatConsultaDeclaracoes relatorio(m_tr, dados);
    relatorio.visualizar(this);
}
