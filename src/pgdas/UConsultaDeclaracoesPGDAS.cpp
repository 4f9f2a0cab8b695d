/*
 * A window that lists a company's PGDAS declarations. The user types a CNPJ; leaving the field
 * looks up the company name, and an optional month/year range plus Consultar fill the grid.
 * ModeloDeclaracoes tints groups of columns, and q2 holds the open statement the model reads from
 * in batches. Because the model reads from q2, fecharLista clears the model before closing q2, and
 * it runs before each new query, whenever the CNPJ changes and in the destructor.
 */
#include "pgdas/UConsultaDeclaracoesPGDAS.h"

#include "widgets/Mensagens.h"
#include "common/U_Funcoes.h"
#include "widgets/WaitCursor.h"
#include "db/DataSetModel.h"
#include "db/Query.h"
#include "pgdas/core/ConsultaPgdas.h"
#include "widgets/DataGrid.h"
#include "widgets/KitJanela.h"
#include "widgets/MaskEdit.h"
#include "widgets/StatusBarPanels.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Title of every error box in this window.
const QString Atencao = QStringLiteral("Atenção");

// The grid's model with a background of its own for some columns.
class ModeloDeclaracoes : public DataSetModel
{
public:
    using DataSetModel::DataSetModel;
    // Indexed by column. A column past the end, or with an invalid colour, falls back to the base
    // model's data.
    QVector<QColor> fundos;   // per column; invalid: the grid's own

    // Only the background role is changed; every other role and column comes from DataSetModel.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.isValid() && index.column() < fundos.size()
            && fundos[index.column()].isValid())
            return fundos[index.column()];
        return DataSetModel::data(index, role);
    }
};

}

// q2 is created on the same transaction as the lookups, and it stays open while the grid reads
// from it.
TfrmConsultaDeclaracoesPGDAS::TfrmConsultaDeclaracoesPGDAS(Transaction &tr, QWidget *parent)
    : FormBase(parent), m_tr(tr), q2(std::make_unique<Query>(tr))
{
    setObjectName(QStringLiteral("frmConsultaDeclaracoesPGDAS"));
    setWindowTitle(QStringLiteral("Consulta declarações PGDAS"));

    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setMovable(false);
    barra->setFloatable(false);
    BtnImprimir = new QToolButton(barra);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setIcon(KitJanela::iconeComDesabilitado(style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    BtnImprimir->setToolTip(QStringLiteral("Imprimir resumo"));
    BtnImprimir->setEnabled(false);   // no report belongs to this window
    BtnImprimir->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(BtnImprimir);
    BtnFechar = new QToolButton(barra);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BtnFechar->setToolTip(QStringLiteral("Fechar janela"));
    BtnFechar->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(BtnFechar);

    MskEdtCNPJ = new MaskEdit(QStringLiteral("99.999.999/9999-99;0;_"), this);
    MskEdtCNPJ->setObjectName(QStringLiteral("MskEdtCNPJ"));
    MskEdtCNPJ->setToolTip(QStringLiteral("CNPJ da empresa"));

    LblRazaoSocial = new QLabel(this);
    LblRazaoSocial->setObjectName(QStringLiteral("LblRazaoSocial"));
    LblRazaoSocial->setFrameShape(QFrame::Panel);
    LblRazaoSocial->setFrameShadow(QFrame::Sunken);
    LblRazaoSocial->setStyleSheet(QStringLiteral("QLabel { color: grey; font-weight: bold; }"));
    LblRazaoSocial->setMinimumWidth(360);

    MskEdtPeriodoIni = new MaskEdit(QStringLiteral("00/0000;0;_"), this);
    MskEdtPeriodoIni->setObjectName(QStringLiteral("MskEdtPeriodoIni"));
    MskEdtPeriodoIni->setToolTip(QStringLiteral("Período inicial"));
    // Each period field is fixed at whatever width its mask needs, but never under 70 px.
    MskEdtPeriodoIni->setFixedWidth(qMax(70, MskEdtPeriodoIni->larguraNecessaria()));
    MskEdtPeriodoFim = new MaskEdit(QStringLiteral("00/0000;0;_"), this);
    MskEdtPeriodoFim->setObjectName(QStringLiteral("MskEdtPeriodoFim"));
    MskEdtPeriodoFim->setToolTip(QStringLiteral("Período final"));
    MskEdtPeriodoFim->setFixedWidth(qMax(70, MskEdtPeriodoFim->larguraNecessaria()));

    BtnConsultar = new QPushButton(QStringLiteral("&Consultar"), this);
    BtnConsultar->setObjectName(QStringLiteral("BtnConsultar"));
    BtnConsultar->setToolTip(QStringLiteral("Efetuar consulta"));
    BtnConsultar->setAutoDefault(false);

    auto *modelo = new ModeloDeclaracoes(this);
    const auto centro = Qt::AlignCenter;
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    const auto esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    using F = ColumnSpec::Formato;
    modelo->setColumns({
        {QStringLiteral("pgdas_mesapuracao"), QStringLiteral("Mês"), 30, centro, F::Inteiro},
        {QStringLiteral("pgdas_anoapuracao"), QStringLiteral("Ano"), 40, centro, F::Inteiro},
        {QStringLiteral("pgdas_nropgto"), QStringLiteral("Nro Pagto"), 120, esquerda, F::Texto, QString(17, u'0')},
        {QStringLiteral("pgdas_vrprincipal"), QStringLiteral("Vr. Principal"), 90, direita, F::Moeda},
        {QStringLiteral("pgdas_dtvencto"), QStringLiteral("Dt. Vencto"), 75, centro, F::Data},
        {QStringLiteral("pgdas_dtiniarq"), QStringLiteral("Dt. Declar."), 75, centro, F::Data},
        {QStringLiteral("pgdas_codrecprinc"), QStringLiteral("Cód. Princ."), 65, centro, F::Texto},
        {QStringLiteral("pgdas_vrrecprinc"), QStringLiteral("Vr. Rec. Princ."), 90, direita, F::Moeda},
        {QStringLiteral("pgdas_codrecmulta"), QStringLiteral("Cód. Multa"), 65, centro, F::Texto},
        {QStringLiteral("pgdas_vrrecmulta"), QStringLiteral("Vr. Rec. Multa"), 90, direita, F::Moeda},
        {QStringLiteral("pgdas_codrecjuros"), QStringLiteral("Cód. Juros"), 65, centro, F::Texto},
        {QStringLiteral("pgdas_vrrecjuros"), QStringLiteral("Vr. Rec. Juros"), 90, direita, F::Moeda},
    });
    const QColor rosa(0xFF, 0xE6, 0xE6), azul(0xE1, 0xF5, 0xFD), verde(0xE2, 0xFF, 0xDF),
        amarelo(0xFE, 0xFF, 0xD5), creme(0xFF, 0xF7, 0xD9);
    // One colour per column, twelve in all: month and year pink, principal value blue, then green,
    // yellow and cream for the principal, fine and interest code and value pairs. Payment number,
    // due date and declaration date keep the grid's own colour.
    modelo->fundos = {rosa, rosa, QColor(), azul, QColor(), QColor(), verde, verde, amarelo, amarelo, creme, creme};
    m_modelo = modelo;

    JvDBGridPGDAS = new DataGrid(this);
    JvDBGridPGDAS->setObjectName(QStringLiteral("JvDBGridPGDAS"));
    JvDBGridPGDAS->setModel(m_modelo);

    StatusBar1 = new StatusBarPanels(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Panel 0 shows the record count of the last query.
    StatusBar1->adicionarPainel(180);

    auto *campos = new QGridLayout;
    auto *rotuloCnpj = new QLabel(QStringLiteral("CNPJ da empresa:"), this);
    rotuloCnpj->setBuddy(MskEdtCNPJ);
    auto *rotuloPeriodo = new QLabel(QStringLiteral("Período [mm/aaaa]:"), this);
    rotuloPeriodo->setBuddy(MskEdtPeriodoIni);
    campos->addWidget(rotuloCnpj, 0, 0);
    campos->addWidget(MskEdtCNPJ, 0, 1);
    campos->addWidget(LblRazaoSocial, 0, 2, 1, 4);
    campos->addWidget(rotuloPeriodo, 1, 0);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(MskEdtPeriodoIni);
    periodo->addWidget(new QLabel(QStringLiteral("à"), this));
    periodo->addWidget(MskEdtPeriodoFim);
    periodo->addStretch();
    periodo->addWidget(BtnConsultar);
    campos->addLayout(periodo, 1, 1, 1, 5);
    campos->setColumnStretch(5, 1);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 8, 8, 8);
    corpo->addLayout(campos);
    corpo->addWidget(JvDBGridPGDAS, 1);

    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(0);
    tudo->addWidget(barra);
    tudo->addLayout(corpo, 1);
    tudo->addWidget(StatusBar1);

    setTabOrder(MskEdtCNPJ, MskEdtPeriodoIni);
    setTabOrder(MskEdtPeriodoIni, MskEdtPeriodoFim);
    setTabOrder(MskEdtPeriodoFim, BtnConsultar);
    setTabOrder(BtnConsultar, JvDBGridPGDAS);
    resize(900, 480);

    connect(BtnConsultar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { consultar(); }));
    connect(BtnFechar, &QToolButton::clicked, this, &TfrmConsultaDeclaracoesPGDAS::reject);
}

// A focus loss caused by a popup or a window switch is ignored. The lookup's own message boxes
// take focus that way, so the lookup does not run again while one is showing, nor while the window
// is hidden.
bool TfrmConsultaDeclaracoesPGDAS::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MskEdtCNPJ && event->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason && isVisible())
            KitJanela::executar(this, [this] { sairDoCnpj(); });
    }
    return FormBase::eventFilter(watched, event);
}

TfrmConsultaDeclaracoesPGDAS::~TfrmConsultaDeclaracoesPGDAS()
{
    fecharLista();
}

// The model is cleared first because it may still be reading rows from q2.
void TfrmConsultaDeclaracoesPGDAS::fecharLista()
{
    m_modelo->clear();
    q2->close();
}

// An empty CNPJ resets the label, list, periods and status. An invalid CNPJ only warns and returns
// focus. Both an unknown and a found company close the open list before anything else.
void TfrmConsultaDeclaracoesPGDAS::sairDoCnpj()
{
    const QString cnpj = MskEdtCNPJ->digits();
    if (cnpj.isEmpty()) {
        LblRazaoSocial->clear();
        fecharLista();
        MskEdtPeriodoIni->setText(QString());
        MskEdtPeriodoFim->setText(QString());
        StatusBar1->setTexto(0, QString());
        return;
    }
    if (!U_Funcoes::ValidaCNPJ(cnpj)) {
        Mensagens::erro(this, Atencao, QStringLiteral("CNPJ inválido."));
        MskEdtCNPJ->setFocus();
        return;
    }
    fecharLista();
    const std::optional<QString> razao = ConsultaPgdas::razaoSocial(m_tr, cnpj);
    if (!razao) {
        Mensagens::erro(this, Atencao, QStringLiteral("Empresa não encontrada no cadastro do PGDAS."));
        LblRazaoSocial->clear();
        MskEdtPeriodoIni->setText(QString());
        MskEdtPeriodoFim->setText(QString());
        MskEdtCNPJ->setFocus();
        return;
    }
    LblRazaoSocial->setText(*razao);
    StatusBar1->setTexto(0, QString());
}

// Rules are checked in order; the first one that fails shows its message and focuses its field. A
// period is either empty or complete at six digits, and one to five digits is rejected.
bool TfrmConsultaDeclaracoesPGDAS::pedidoValido()
{
    const QString ini = MskEdtPeriodoIni->digits();
    const QString fim = MskEdtPeriodoFim->digits();
    // The month is checked only on a complete period, e.g. "13" followed by a four-digit year
    // fails.
    const auto mesInvalido = [](const QString &p) {
        const int mes = p.left(2).toInt();
        return p.size() == 6 && (mes < 1 || mes > 12);
    };
    struct Regra
    {
        bool falha;
        const char *mensagem;
        MaskEdit *foco;
    };
    const Regra regras[] = {
        {MskEdtCNPJ->digits().isEmpty(), "É necessário informar o CNPJ da empresa.", MskEdtCNPJ},
        {ini.size() >= 1 && ini.size() <= 5, "Período inicial inválido!", MskEdtPeriodoIni},
        {mesInvalido(ini), "Mês inicial inválido!", MskEdtPeriodoIni},
        {fim.size() >= 1 && fim.size() <= 5, "Período final inválido!", MskEdtPeriodoFim},
        {mesInvalido(fim), "Mês final inválido!", MskEdtPeriodoFim},
        {ini.isEmpty() && !fim.isEmpty(), "Informe o período de pesquisa inicial.", MskEdtPeriodoIni},
        {!ini.isEmpty() && fim.isEmpty(), "Informe o período de pesquisa final.", MskEdtPeriodoFim},
    };
    for (const Regra &r : regras) {
        if (r.falha) {
            Mensagens::erro(this, Atencao, QString::fromUtf8(r.mensagem));
            r.foco->setFocus();
            return false;
        }
    }
    return true;
}

// After validation both periods are either complete or empty, so the period filter is set only
// when both have six digits.
void TfrmConsultaDeclaracoesPGDAS::consultar()
{
    if (!pedidoValido())
        return;
    WaitCursor espera;
    const QString ini = MskEdtPeriodoIni->digits();
    const QString fim = MskEdtPeriodoFim->digits();
    std::optional<ConsultaPgdas::Periodo> periodo;
    if (ini.size() == 6 && fim.size() == 6)
        periodo = ConsultaPgdas::Periodo{ConsultaPgdas::anoMes(ini), ConsultaPgdas::anoMes(fim)};
    // The first rows now, the others as the grid scrolls; the count from a statement of
    // its own when the first batch was not all.
    fecharLista();
    ConsultaPgdas::montarDeclaracoes(*q2, MskEdtCNPJ->digits(), periodo);
    m_modelo->lerAosPoucos(*q2);
    // When the model is still reading, the first batch was not everything, so the count comes from
    // a separate statement; otherwise the rows read are the count.
    const int n = m_modelo->lendo() ? ConsultaPgdas::quantidade(m_tr, MskEdtCNPJ->digits(), periodo)
                                    : m_modelo->rowCount();
    StatusBar1->setTexto(0, QStringLiteral(" %1 registro(s) encontrado(s)").arg(n));
    // Focus goes to the grid when rows were found; otherwise an information box is shown and focus
    // returns to the CNPJ.
    if (n > 0) {
        JvDBGridPGDAS->setFocus();
        return;
    }
    Mensagens::informacao(this, QStringLiteral("Nenhum registro encontrado."));
    MskEdtCNPJ->setFocus();
}
