/*
 * A dialog that browses imported PARCSN remittances, optionally within a period. buscar fills the
 * remittance grid. Each remittance row change calls aoMudarRemessa, which reads that remittance's
 * records and payments through two Query objects the window owns. Each record row change calls
 * aoMudarRegistro to load its debts. The four status bar panels hold, by index, the counts of
 * remittances, records, debts and payments, and fecharTudo empties every model, closes both
 * queries and blanks the panels before each search.
 */
#include "parcsn/UConsultaRemessasParcto.h"

#include "widgets/Mensagens.h"
#include "widgets/WaitCursor.h"
#include "parcsn/core/ConsultaParcsn.h"
#include "db/Query.h"
#include "parcsn/JanelasParcsn.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/StatusBarPanels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace JanelasParcsn;
using F = ColumnSpec::Formato;

namespace {

// The tint is applied as given; each of the four grids here passes its own colour.
DataGrid *grade(const QString &nome, DataSetModel *modelo, const QColor &tinta, const QString &vazio)
{
    auto *g = new DataGrid;
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setCorLinhaAlternada(tinta);
    g->setTextoVazio(vazio);
    g->setTextElideMode(Qt::ElideRight);
    return g;
}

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

}

// The two queries live as long as the window because the records and payments grids keep reading
// from them as they scroll; both use the same transaction as the other lookups.
TfrmConsultaRemessasParcto::TfrmConsultaRemessasParcto(Transaction &tr, QWidget *parent)
    : FormBase(parent), m_tr(tr), m_leituraRegistros(std::make_unique<Query>(tr)),
      m_leituraPagamentos(std::make_unique<Query>(tr))
{
    setObjectName(QStringLiteral("frmConsultaRemessasParcto"));
    setWindowTitle(QStringLiteral("Consulta Remessas PARCSN"));

    JvDateEdtIni = editDeData(QStringLiteral("JvDateEdtIni"), this);
    JvDateEdtFim = editDeData(QStringLiteral("JvDateEdtFim"), this);
    // FormBase passes every event of the window's widgets to eventFilter().
    BtnBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    BtnBuscar->setObjectName(QStringLiteral("BtnBuscar"));
    BtnBuscar->setAutoDefault(false);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    BtnSair->setAutoDefault(false);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Período:"), this));
    auto *rIni = new QLabel(QStringLiteral("Inicial:"), this);
    rIni->setBuddy(JvDateEdtIni);
    topo->addWidget(rIni);
    topo->addWidget(JvDateEdtIni);
    auto *rFim = new QLabel(QStringLiteral("Final:"), this);
    rFim->setBuddy(JvDateEdtFim);
    topo->addWidget(rFim);
    topo->addWidget(JvDateEdtFim);
    topo->addWidget(BtnBuscar);
    topo->addStretch();
    topo->addWidget(BtnSair);

    qRemessas = new DataSetModel(this);
    qRemessas->setObjectName(QStringLiteral("qRemessas"));
    qRemessas->setColumns({coluna("PR_SEQUENCIA", QStringLiteral("Seq."), 50, F::Inteiro),
                           coluna("PR_DTINI", QStringLiteral("Dt. Inicial"), 100, F::Data),
                           coluna("PR_DTFIM", QStringLiteral("Dt. Final"), 100, F::Data),
                           coluna("PR_NOVOSPARC", QStringLiteral("Qtd. Parctos"), 75, F::Inteiro),
                           coluna("PR_DTCADASTRO", QStringLiteral("Dt. Processamento"), 100, F::Data),
                           coluna("PR_HRCADASTRO", QStringLiteral("Hr. Processamento"), 100, F::Hora),
                           coluna("PR_NOMEARQUIVO", QStringLiteral("Nome do Arquivo Processado"), 310)});
    qRegistros = new DataSetModel(this);
    qRegistros->setObjectName(QStringLiteral("qRegistros"));
    qRegistros->setColumns({coluna("PR_SEQUENCIA", QStringLiteral("Seq."), 50, F::Inteiro),
                            coluna("PR_CNPJ", QStringLiteral("CNPJ"), 120, F::Cnpj),
                            coluna("PR_NROPARC", QStringLiteral("Nro. Parc."), 80, F::Inteiro),
                            coluna("PR_DTPEDIDO", QStringLiteral("Dt. Pedido"), 100, F::Data),
                            coluna("PR_CODSITUACAO", QStringLiteral("Cód. Sit."), 80, F::Inteiro),
                            coluna("PR_SITUACAO", QStringLiteral("Situação"), 200, F::Texto, JanelasParcsn::situacaoMaisLonga()),
                            coluna("PR_DTSITUACAO", QStringLiteral("Dt. Sit."), 100, F::Data),
                            coluna("PR_DTCONSOLIDACAO", QStringLiteral("Dt. Consolidação"), 100, F::Data),
                            coluna("PR_VRTOTAL", QStringLiteral("Vr. Total"), 90, F::Moeda),
                            coluna("PR_QTPARCELAS", QStringLiteral("Qtd. Parc."), 80, F::Inteiro),
                            coluna("PR_VRPARCELA", QStringLiteral("Vr. Parcela"), 90, F::Moeda)});
    qDebitos = new DataSetModel(this);
    qDebitos->setObjectName(QStringLiteral("qDebitos"));
    qDebitos->setColumns({coluna("PD_SEQUENCIA", QStringLiteral("Seq."), 50, F::Inteiro),
                          coluna("PD_DTAPURACAO", QStringLiteral("Dt. Apuração"), 100, F::Data),
                          coluna("PD_DTVENC", QStringLiteral("Dt. Vencto"), 100, F::Data),
                          coluna("PD_NROPROCESSO", QStringLiteral("Nro. Processo"), 150),
                          coluna("PD_VRORIGINAL", QStringLiteral("Vr. Original"), 100, F::Moeda),
                          coluna("PD_VRATUALIZADO", QStringLiteral("Vr. Atualizado"), 100, F::Moeda)});
    qPagamentos = new DataSetModel(this);
    qPagamentos->setObjectName(QStringLiteral("qPagamentos"));
    qPagamentos->setColumns({coluna("PP_SEQUENCIA", QStringLiteral("Seq."), 50, F::Inteiro),
                             coluna("PP_CNPJ", QStringLiteral("CNPJ"), 120, F::Cnpj),
                             coluna("PP_NROPARC", QStringLiteral("Nro. Parc."), 80, F::Inteiro),
                             coluna("PP_DTVENC", QStringLiteral("Dt. Vencto"), 100, F::Data),
                             coluna("PP_NROGUIA", QStringLiteral("Nro. Guia"), 150)});

    DBGridRemessas = grade(QStringLiteral("DBGridRemessas"), qRemessas, QColor(0xEC, 0xFF, 0xEC),
                           QStringLiteral("<Nenhuma remessa encontrada>"));
    DBGridRegistros = grade(QStringLiteral("DBGridRegistros"), qRegistros, QColor(0xFE, 0xFF, 0xE8),
                            QStringLiteral("<Nenhum registro encontrado>"));
    DBGridDebitos = grade(QStringLiteral("DBGridDebitos"), qDebitos, QColor(0xE8, 0xF4, 0xFF),
                          QStringLiteral("<Nenhum débito encontrado>"));
    DBGridPagamentos = grade(QStringLiteral("DBGridPagamentos"), qPagamentos, QColor(0xFF, 0xEC, 0xEC),
                             QStringLiteral("<Nenhum pagamento encontrado>"));

    auto *divisor = new QSplitter(Qt::Vertical);
    divisor->setObjectName(QStringLiteral("Splitter1"));
    divisor->addWidget(comTitulo(QStringLiteral("Remessas"), DBGridRemessas));
    divisor->addWidget(comTitulo(QStringLiteral("Registros"), DBGridRegistros));
    divisor->addWidget(comTitulo(QStringLiteral("Débitos"), DBGridDebitos));
    divisor->setChildrenCollapsible(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(divisor, QStringLiteral("Remessas"));
    // Payments sit on their own tab, so the splitter holds only remittances, records and debts.
    PageControl1->addTab(comTitulo(QStringLiteral("Pagamentos"), DBGridPagamentos), QStringLiteral("Pagamentos"));

    StatusBar1 = new StatusBarPanels(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Four panels filled by index below: 0 remittances, 1 records, 2 debts, 3 payments.
    for (int largura : {150, 200, 200, 200})
        StatusBar1->adicionarPainel(largura);

    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(4, 4, 4, 0);
    tudo->addLayout(topo);
    tudo->addWidget(PageControl1, 1);
    tudo->addWidget(StatusBar1);
    resize(900, 640);

    connect(BtnBuscar, &QPushButton::clicked, this, &TfrmConsultaRemessasParcto::buscar);
    connect(BtnSair, &QPushButton::clicked, this, &TfrmConsultaRemessasParcto::reject);
    // Remittance row changes reload records and payments; record row changes reload debts.
    connect(DBGridRemessas, &DataGrid::linhaMudou, this, &TfrmConsultaRemessasParcto::aoMudarRemessa);
    connect(DBGridRegistros, &DataGrid::linhaMudou, this, &TfrmConsultaRemessasParcto::aoMudarRegistro);
}

bool TfrmConsultaRemessasParcto::eventFilter(QObject *watched, QEvent *event)
{
    // Only the date fields get focus painting; this window has no CNPJ field to check.
    if (watched == JvDateEdtIni || watched == JvDateEdtFim) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            pintarFoco(static_cast<QWidget *>(watched), event->type() == QEvent::FocusIn);
    }
    return FormBase::eventFilter(watched, event);
}

TfrmConsultaRemessasParcto::~TfrmConsultaRemessasParcto()
{
    // The queries are members, destroyed after this body but before the base QObject deletes the
    // child models; the two models that read from those queries are cleared here while the queries
    // still exist.
    qRegistros->clear();
    qPagamentos->clear();
}

void TfrmConsultaRemessasParcto::fecharTudo()
{
    // Models are cleared before their queries are closed, and all four panels are blanked, so a
    // search starts from nothing even when it then fails validation.
    for (DataSetModel *m : {qDebitos, qPagamentos, qRegistros, qRemessas})
        m->clear();
    m_leituraRegistros->close();
    m_leituraPagamentos->close();
    for (int i = 0; i < 4; ++i)
        StatusBar1->setTexto(i, QString());
}

void TfrmConsultaRemessasParcto::buscar()
{
    WaitCursor espera;
    fecharTudo();
    const bool temIni = !JvDateEdtIni->isEmptyMask();
    const bool temFim = !JvDateEdtFim->isEmptyMask();
    // Only one date filled: the message names the missing one and focus goes to it; both empty
    // leaves p at its default, with no period filter.
    if (!temIni && temFim) {
        Mensagens::mostrar(this, QStringLiteral("Data inicial vazia"), QStringLiteral("Digite a data inicial."),
                           Mensagens::Icone::Aviso, QMessageBox::Ok);
        JvDateEdtIni->setFocus();
        return;
    }
    if (temIni && !temFim) {
        Mensagens::mostrar(this, QStringLiteral("Data final vazia"), QStringLiteral("Digite a data final."),
                           Mensagens::Icone::Aviso, QMessageBox::Ok);
        JvDateEdtFim->setFocus();
        return;
    }
    ConsultaParcsn::Periodo p;
    if (temIni) {
        // With both dates filled, the first invalid one gets the focus and the search stops.
        for (DateEdit *e : {JvDateEdtIni, JvDateEdtFim}) {
            if (!e->date().isValid()) {
                Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("Data inválida."));
                e->setFocus();
                return;
            }
        }
        p.inicial = JvDateEdtIni->date();
        p.final = JvDateEdtFim->date();
    }
    qRemessas->setRows(ConsultaParcsn::remessas(m_tr, p));
    // No remittances: panel 0 stays blank from fecharTudo and focus returns to the start date.
    if (qRemessas->rowCount() == 0) {
        Mensagens::informacao(this, QStringLiteral("Nenhum registro encontrado."));
        JvDateEdtIni->setFocus();
        return;
    }
    StatusBar1->setTexto(0, QString::number(qRemessas->rowCount()) + QStringLiteral(" remessa(s)"));
}

void TfrmConsultaRemessasParcto::aoMudarRemessa(int linha)
{
    // No current remittance: records and payments are emptied and their panels blanked; panel 2 is
    // left to aoMudarRegistro.
    if (linha < 0) {
        qRegistros->clear();
        qPagamentos->clear();
        StatusBar1->setTexto(1, QString());
        StatusBar1->setTexto(3, QString());
        return;
    }
    const int64_t remessa = qRemessas->value(linha, QStringLiteral("PR_SEQUENCIA")).asInteger();
    // A remittance may hold every plan of the municipality: the grids read their first
    // rows now and the rest as they scroll; the counts come from statements of their own
    // when the first batch was not all.
    qPagamentos->clear();
    qRegistros->clear();
    // Both models are emptied before their queries are set up again, and each model starts reading
    // only after its own query is ready.
    ConsultaParcsn::montarPagamentosDaRemessa(*m_leituraPagamentos, remessa);
    qPagamentos->lerAosPoucos(*m_leituraPagamentos);
    ConsultaParcsn::montarRegistrosDaRemessa(*m_leituraRegistros, remessa);
    qRegistros->lerAosPoucos(*m_leituraRegistros);
    // An empty remittance gets an explicit debt reset, which writes "0 débito(s)" in panel 2,
    // since a remittance row exists.
    if (qRegistros->rowCount() == 0)
        aoMudarRegistro(-1);
    // When the first batch held every row the count is just the row count: a remittance with 30
    // records all read at once shows 30 with no extra query.
    const int registros = qRegistros->lendo() ? ConsultaParcsn::quantosRegistros(m_tr, remessa) : qRegistros->rowCount();
    const int pagamentos = qPagamentos->lendo() ? ConsultaParcsn::quantosPagamentos(m_tr, remessa) : qPagamentos->rowCount();
    StatusBar1->setTexto(1, QString::number(registros) + QStringLiteral(" registro(s)"));
    StatusBar1->setTexto(3, QString::number(pagamentos) + QStringLiteral(" pagamento(s)"));
}

void TfrmConsultaRemessasParcto::aoMudarRegistro(int linha)
{
    // With no remittances at all, debts are emptied and panel 2 is blanked rather than showing a
    // zero count.
    if (qRemessas->rowCount() == 0) {
        qDebitos->clear();
        StatusBar1->setTexto(2, QString());
        return;
    }
    // Otherwise a negative row empties the debts, and a valid one loads the debts of that record's
    // sequence, with no period filter.
    if (linha < 0)
        qDebitos->clear();
    else
        qDebitos->setRows(ConsultaParcsn::debitosDoRegistro(
            m_tr, qRegistros->value(linha, QStringLiteral("PR_SEQUENCIA")).asInteger()));
    // The count is the debt model's row count, 0 after a reset.
    StatusBar1->setTexto(2, QString::number(qDebitos->rowCount()) + QStringLiteral(" débito(s)"));
}
