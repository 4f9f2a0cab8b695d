/*
 * A dialog that lists one company's PARCSN instalment plans by CNPJ, optionally limited by a
 * period, and shows the selected plan's debts and payment guides beneath it. buscar validates the
 * filter and fills the plan grid. Each plan row change calls aoMudarPlano to reload the two lower
 * grids. imprimir re-reads debts and guides for every plan and opens the report preview. When the
 * CNPJ edit loses focus, eventFilter queues a check of it. A search that returns rows sets
 * m_cnpjMascarado for the report title and enables printing.
 */
#include "parcsn/UConsultaLanctosParctos.h"

#include "common/Clock.h"
#include "data/core/ParametrosMunicipio.h"
#include "widgets/Mensagens.h"
#include "common/U_Funcoes.h"
#include "widgets/WaitCursor.h"
#include "parcsn/core/ConsultaParcsn.h"
#include "parcsn/JanelasParcsn.h"
#include "parcsn/core/RelatorioLanctosParcsn.h"
#include "widgets/Visualizacao.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/MaskEdit.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace JanelasParcsn;
using F = ColumnSpec::Formato;

using ConsultaParcsn::Periodo;

namespace {

// An invalid tint makes alternate rows use the palette's base colour, so they look like ordinary
// rows.
DataGrid *grade(const QString &nome, DataSetModel *modelo, const QColor &tinta, const QString &vazio)
{
    auto *g = new DataGrid;
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setCorLinhaAlternada(tinta.isValid() ? tinta : g->palette().color(QPalette::Base));
    g->setTextoVazio(vazio);
    g->setTextElideMode(Qt::ElideRight);
    return g;
}

// Stacks a grey title bar over the content with no margins; the content takes all extra height.
QWidget *comTitulo(const QString &titulo, QWidget *conteudo)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(barraDeTitulo(titulo, w));
    l->addWidget(conteudo, 1);
    return w;
}

QToolButton *botao(const QString &nome, const QString &texto, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}

TfrmConsultaLanctosParctos::TfrmConsultaLanctosParctos(Transaction &tr, QWidget *parent)
    : FormBase(parent), m_tr(tr)
{
    setObjectName(QStringLiteral("frmConsultaLanctosParctos"));
    setWindowTitle(QStringLiteral("Consulta Lançamentos PARCSN"));

    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    BtnImprimir = botao(QStringLiteral("BtnImprimir"), QStringLiteral("Imprimir"), barra);
    // Printing stays off until a search returns at least one plan.
    BtnImprimir->setEnabled(false);
    BtnSair = botao(QStringLiteral("BtnSair"), QStringLiteral("Sair"), barra);
    barra->addWidget(BtnImprimir);
    barra->addWidget(BtnSair);

    JvMaskEdtCNPJ = new MaskEdit(QStringLiteral("99.999.999/9999-99;0;_"), this);
    JvMaskEdtCNPJ->setObjectName(QStringLiteral("JvMaskEdtCNPJ"));
    // At least 140 wide, wider if the mask needs more room.
    JvMaskEdtCNPJ->setFixedWidth(qMax(140, JvMaskEdtCNPJ->larguraNecessaria()));
    JvDateEdtIni = editDeData(QStringLiteral("JvDateEdtIni"), this);
    JvDateEdtFim = editDeData(QStringLiteral("JvDateEdtFim"), this);
    // FormBase passes every event of the window's widgets to eventFilter().
    BtnBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    BtnBuscar->setObjectName(QStringLiteral("BtnBuscar"));
    BtnBuscar->setAutoDefault(false);

    auto *filtro = new QHBoxLayout;
    // Adds a label and its buddy field side by side to the filter row.
    const auto rotulo = [this, filtro](const QString &texto, QWidget *campo) {
        auto *r = new QLabel(texto, this);
        r->setBuddy(campo);
        filtro->addWidget(r);
        filtro->addWidget(campo);
    };
    rotulo(QStringLiteral("CNPJ:"), JvMaskEdtCNPJ);
    filtro->addSpacing(12);
    filtro->addWidget(new QLabel(QStringLiteral("Período da Apuração:"), this));
    rotulo(QStringLiteral("Inicial:"), JvDateEdtIni);
    rotulo(QStringLiteral("Final:"), JvDateEdtFim);
    filtro->addWidget(BtnBuscar);
    filtro->addStretch();

    qRegistros = new DataSetModel(this);
    qRegistros->setObjectName(QStringLiteral("qRegistros"));
    // These field names are also the keys buscar, aoMudarPlano and imprimir read from the rows;
    // the situation column is measured by the longest situation text.
    qRegistros->setColumns({coluna("PR_SEQUENCIA", QStringLiteral("Seq."), 50, F::Inteiro),
                            coluna("PR_SEQREMESSA", QStringLiteral("Remessa"), 60, F::Inteiro),
                            coluna("PR_NROPARC", QStringLiteral("Nro. Parc."), 70, F::Inteiro),
                            coluna("PR_DTPEDIDO", QStringLiteral("Dt. Pedido"), 80, F::Data),
                            coluna("PR_CODSITUACAO", QStringLiteral("Cód. Sit."), 60, F::Inteiro),
                            coluna("PR_SITUACAO", QStringLiteral("Descrição da Situação"), 200, F::Texto, JanelasParcsn::situacaoMaisLonga()),
                            coluna("PR_DTSITUACAO", QStringLiteral("Dt. Situação"), 80, F::Data),
                            coluna("PR_DTCONSOLIDACAO", QStringLiteral("Dt. Consolidação"), 90, F::Data),
                            coluna("PR_VRTOTAL", QStringLiteral("Vr. Total"), 90, F::Moeda),
                            coluna("PR_QTPARCELAS", QStringLiteral("Qtd. Parc."), 70, F::Inteiro),
                            coluna("PR_VRPARCELA", QStringLiteral("Vr. Parc."), 90, F::Moeda),
                            coluna("PR_CNPJ", QStringLiteral("CNPJ"), 120, F::Cnpj)});
    qDebitos = new DataSetModel(this);
    qDebitos->setObjectName(QStringLiteral("qDebitos"));
    qDebitos->setColumns({coluna("PD_SEQUENCIA", QStringLiteral("Seq."), 50, F::Inteiro),
                          coluna("PD_DTAPURACAO", QStringLiteral("Dt. Apuração"), 80, F::Data),
                          coluna("PD_DTVENC", QStringLiteral("Dt. Vencto"), 80, F::Data),
                          coluna("PD_NROPROCESSO", QStringLiteral("Nro. Proc."), 150),
                          coluna("PD_VRORIGINAL", QStringLiteral("Vr. Original"), 100, F::Moeda),
                          coluna("PD_VRATUALIZADO", QStringLiteral("Vr. Atualizado"), 100, F::Moeda)});
    qPagtos = new DataSetModel(this);
    qPagtos->setObjectName(QStringLiteral("qPagtos"));
    qPagtos->setColumns({coluna("PP_SEQUENCIA", QStringLiteral("Seq."), 50, F::Inteiro),
                         coluna("PP_NROPARC", QStringLiteral("Nro. Parc."), 70, F::Inteiro),
                         coluna("PP_DTVENC", QStringLiteral("Dt. Vencto"), 80, F::Data),
                         coluna("PP_NROGUIA", QStringLiteral("Nro. Guia"), 150)});

    DBGridRegistros = grade(QStringLiteral("DBGridRegistros"), qRegistros, QColor(0xEC, 0xFF, 0xEC),
                            QStringLiteral("<Nenhum registro encontrado>"));
    DBGridDebitos = grade(QStringLiteral("DBGridDebitos"), qDebitos, QColor(0xFE, 0xFF, 0xE8),
                          QStringLiteral("<Nenhum débito encontrado>"));
    // The payments grid passes an invalid colour, so its rows do not alternate in colour.
    DBGridPagtos = grade(QStringLiteral("DBGridPagtos"), qPagtos, QColor(), QStringLiteral("<Nenhum pagamento disponível>"));

    // The three grids share one tab, stacked vertically; none can be collapsed to zero height.
    auto *divisor = new QSplitter(Qt::Vertical);
    divisor->setObjectName(QStringLiteral("Splitter1"));
    divisor->addWidget(comTitulo(QStringLiteral("Registros"), DBGridRegistros));
    divisor->addWidget(comTitulo(QStringLiteral("Débitos"), DBGridDebitos));
    divisor->addWidget(comTitulo(QStringLiteral("Pagamentos"), DBGridPagtos));
    divisor->setChildrenCollapsible(false);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(divisor, QStringLiteral("Lançamentos"));

    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(4, 0, 4, 4);
    tudo->setMenuBar(barra);
    tudo->addLayout(filtro);
    tudo->addWidget(PageControl1, 1);
    resize(960, 640);

    // Plan row changes drive the lower grids; a negative row means no plan is current.
    connect(BtnBuscar, &QPushButton::clicked, this, &TfrmConsultaLanctosParctos::buscar);
    connect(BtnImprimir, &QToolButton::clicked, this, &TfrmConsultaLanctosParctos::imprimir);
    connect(BtnSair, &QToolButton::clicked, this, &TfrmConsultaLanctosParctos::reject);
    connect(DBGridRegistros, &DataGrid::linhaMudou, this, &TfrmConsultaLanctosParctos::aoMudarPlano);
}

bool TfrmConsultaLanctosParctos::eventFilter(QObject *watched, QEvent *event)
{
    // Only the three filter fields are handled here; every event still goes on to FormBase.
    if (watched == JvMaskEdtCNPJ || watched == JvDateEdtIni || watched == JvDateEdtFim) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            pintarFoco(static_cast<QWidget *>(watched), event->type() == QEvent::FocusIn);
        // Leaving the CNPJ field by switching windows or opening a popup does not trigger the
        // check, so it runs only when focus moves within the window.
        if (watched == JvMaskEdtCNPJ && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
            // The check is queued so it runs after the focus change has finished rather than
            // inside this event handler.
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(this, &TfrmConsultaLanctosParctos::verificarCnpj, Qt::QueuedConnection);
        }
    }
    return FormBase::eventFilter(watched, event);
}

void TfrmConsultaLanctosParctos::verificarCnpj()
{
    // The flag stops a second queued check from running while the first one's message is open; a
    // hidden window or an empty field skips the check, the empty case being left to buscar.
    if (m_verificandoCnpj || !isVisible() || JvMaskEdtCNPJ->digits().isEmpty())
        return;
    m_verificandoCnpj = true;
    if (!U_Funcoes::ValidaCNPJ(JvMaskEdtCNPJ->digits())) {
        Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("CNPJ inválido."));
        JvMaskEdtCNPJ->setFocus();
    }
    m_verificandoCnpj = false;
}

Periodo TfrmConsultaLanctosParctos::periodo() const
{
    // A default Periodo means no date filter; a single filled date counts as none, and validity is
    // not checked here, which buscar does before searching.
    Periodo p;
    if (!JvDateEdtIni->isEmptyMask() && !JvDateEdtFim->isEmptyMask()) {
        p.inicial = JvDateEdtIni->date();
        p.final = JvDateEdtFim->date();
    }
    return p;
}

void TfrmConsultaLanctosParctos::buscar()
{
    WaitCursor espera;
    // Previous results go first, so a search that fails validation leaves all three grids empty.
    for (DataSetModel *m : {qPagtos, qDebitos, qRegistros})
        m->clear();
    const QString cnpj = JvMaskEdtCNPJ->digits();
    if (cnpj.isEmpty()) {
        Mensagens::erro(this, QStringLiteral("CNPJ não informado"), QStringLiteral("Informe o CNPJ para pesquisa."));
        JvMaskEdtCNPJ->setFocus();
        return;
    }
    if (!U_Funcoes::ValidaCNPJ(cnpj)) {
        Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("CNPJ inválido."));
        JvMaskEdtCNPJ->setFocus();
        return;
    }
    const bool temIni = !JvDateEdtIni->isEmptyMask();
    const bool temFim = !JvDateEdtFim->isEmptyMask();
    // Exactly one date filled: the message names the missing one and focus goes to it. Both empty
    // means no period filter.
    if (temIni != temFim) {
        if (!temIni)
            Mensagens::mostrar(this, QStringLiteral("Data inicial vazia"), QStringLiteral("Digite a data inicial."),
                               Mensagens::Icone::Aviso, QMessageBox::Ok);
        else
            Mensagens::mostrar(this, QStringLiteral("Data final vazia"), QStringLiteral("Digite a data final."),
                               Mensagens::Icone::Aviso, QMessageBox::Ok);
        (temIni ? JvDateEdtFim : JvDateEdtIni)->setFocus();
        return;
    }
    // Both dates filled: the first one that is not a valid date gets the focus and the search
    // stops.
    if (temIni) {
        for (DateEdit *e : {JvDateEdtIni, JvDateEdtFim}) {
            if (!e->date().isValid()) {
                Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("Data inválida."));
                e->setFocus();
                return;
            }
        }
    }
    // The checks above ensure periodo() returns both dates, valid, or none.
    qRegistros->setRows(ConsultaParcsn::planosDaEmpresa(m_tr, cnpj, periodo()));
    if (qRegistros->rowCount() > 0) {
        BtnImprimir->setEnabled(true);
        // The title's CNPJ comes from the first returned plan, masked, rather than from the edit.
        m_cnpjMascarado = U_Funcoes::Mascara(QStringLiteral("CGC"), qRegistros->value(0, QStringLiteral("PR_CNPJ")).asString());
    } else {
        Mensagens::informacao(this, QStringLiteral("Nenhum lançamento encontrado."));
        BtnImprimir->setEnabled(false);
    }
}

void TfrmConsultaLanctosParctos::aoMudarPlano(int linha)
{
    // No current plan: the debts and guides grids are emptied.
    if (linha < 0) {
        qDebitos->clear();
        qPagtos->clear();
        return;
    }
    // Debts follow the plan's sequence and the period as the edits hold it now, which can differ
    // from the last search's if the dates were changed since; guides follow the plan's remittance
    // and CNPJ and take no period.
    qDebitos->setRows(ConsultaParcsn::debitosDoPlano(
        m_tr, qRegistros->value(linha, QStringLiteral("PR_SEQUENCIA")).asInteger(), periodo()));
    qPagtos->setRows(ConsultaParcsn::pagamentosDoPlano(
        m_tr, qRegistros->value(linha, QStringLiteral("PR_SEQREMESSA")).asInteger(),
        qRegistros->value(linha, QStringLiteral("PR_CNPJ")).asString()));
}

void TfrmConsultaLanctosParctos::imprimir()
{
    // Ignores calls made while no plan was found.
    if (!BtnImprimir->isEnabled())
        return;
    WaitCursor espera;
    RelatorioLanctosParcsn::Textos t;
    // Without municipality parameters the letterhead texts keep the defaults of Textos.
    if (const auto ct = ParametrosMunicipio::ler(m_tr)) {
        t.razaoSocial = ct->razao;
        t.endereco = RelatorioLanctosParcsn::endereco(ct->endereco, ct->cidade, ct->cep);
        t.contato = RelatorioLanctosParcsn::contato(ct->fone, ct->cnpj);
    }
    const Periodo p = periodo();
    RelatorioLanctosParcsn::titulos(t, m_cnpjMascarado, p.inicial, p.final);

    // The plans as the grid holds them, each with its debts and guides.
    RelatorioLanctosParcsn::Dados d;
    // Works on a copy of the grid's rows; debts and guides are appended plan by plan in row order,
    // two more queries per plan, so 12 plans cost 24.
    d.planos = qRegistros->rows();
    for (int i = 0; i < d.planos.rowCount(); ++i) {
        d.debitos.append(ConsultaParcsn::debitosDoPlano(m_tr, d.planos.value(i, QStringLiteral("PR_SEQUENCIA")).asInteger(), p));
        d.pagamentos.append(ConsultaParcsn::pagamentosDoPlano(
            m_tr, d.planos.value(i, QStringLiteral("PR_SEQREMESSA")).asInteger(),
            d.planos.value(i, QStringLiteral("PR_CNPJ")).asString()));
    }
    // The report date comes from Clock::now() at the moment of printing.
    Visualizacao::exibir(RelatorioLanctosParcsn::montar(t, d, Clock::now()), this);
}
