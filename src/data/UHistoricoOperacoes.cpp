/*
 * Builds the read-only operation-history window: a filter group (kind, period, user), a grid over
 * a DataSetModel, export and close buttons, and a one-panel status bar. Every query goes through
 * consultar, which checks the two date fields, turns the filter widgets into a
 * HistoricoOperacoes::Filtro, runs the query on the transaction held by reference, then refills
 * the model, the export button's state and the count. The constructor runs one unfiltered query at
 * once, so the transaction passed in must outlive the window.
 */
#include "data/UHistoricoOperacoes.h"
#include "db/DataSetModel.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/KitJanela.h"
#include "widgets/Mensagens.h"
#include "widgets/StatusBarPanels.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmHistoricoOperacoes::TfrmHistoricoOperacoes(Transaction &tr, QWidget *parent)
    : FormBase(parent), m_tr(tr)
{
    setObjectName(QStringLiteral("frmHistoricoOperacoes"));
    setWindowTitle(QStringLiteral("Histórico de operações"));
    resize(1000, 560);

    auto *filtros = new QGroupBox(QStringLiteral("Pesquisa"), this);
    auto *g = new QGridLayout(filtros);
    CbBxTipo = new QComboBox(filtros);
    CbBxTipo->setObjectName(QStringLiteral("CbBxTipo"));
    // "Todas" carries -1 so consultar can tell "no kind" apart from kind 0; the loop gives every
    // other item the enum's integer value, from 0 through Restauracao.
    CbBxTipo->addItem(QStringLiteral("Todas"), -1);
    for (int t = 0; t <= int(HistoricoOperacoes::Tipo::Restauracao); ++t)
        CbBxTipo->addItem(HistoricoOperacoes::nomeTipo(HistoricoOperacoes::Tipo(t)), t);
    DtEdtInicio = new DateEdit(filtros);
    DtEdtInicio->setObjectName(QStringLiteral("DtEdtInicio"));
    DtEdtFim = new DateEdit(filtros);
    DtEdtFim->setObjectName(QStringLiteral("DtEdtFim"));
    EdtUsuario = new QLineEdit(filtros);
    EdtUsuario->setObjectName(QStringLiteral("EdtUsuario"));
    EdtUsuario->setToolTip(QStringLiteral("Usuário (em branco: todos)"));
    BtnConsultar = KitJanela::botao(filtros, QStringLiteral("BtnConsultar"), QStringLiteral("&Consultar"),
                                    QStringLiteral("Efetuar consulta"));
    g->addWidget(new QLabel(QStringLiteral("Operação:"), filtros), 0, 0);
    g->addWidget(CbBxTipo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Período:"), filtros), 0, 2);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(DtEdtInicio);
    periodo->addWidget(new QLabel(QStringLiteral("à"), filtros));
    periodo->addWidget(DtEdtFim);
    g->addLayout(periodo, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Usuário:"), filtros), 0, 4);
    g->addWidget(EdtUsuario, 0, 5);
    g->addWidget(BtnConsultar, 0, 6);
    g->setColumnStretch(7, 1);

    m_modelo = new DataSetModel(this);
    // The model is filled from an empty result before the grid gets it, so the grid has a model to
    // show before the first query runs.
    HistoricoOperacoes::preencherModelo(*m_modelo, {});
    DBGridHistorico = new DataGrid(this);
    DBGridHistorico->setObjectName(QStringLiteral("DBGridHistorico"));
    DBGridHistorico->setModel(m_modelo);
    DBGridHistorico->setTextoVazio(QStringLiteral("Nenhuma operação registrada"));

    BtnExportar = KitJanela::botao(this, QStringLiteral("BtnExportar"), QStringLiteral("Exportar &planilha..."),
                                   QStringLiteral("Exportar a grade para uma planilha (Ctrl+E)"));
    BtnFechar = KitJanela::botao(this, QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"),
                                 QStringLiteral("Fechar janela"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnExportar);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    StatusBar1 = new StatusBarPanels(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // One panel only; consultar writes the count into panel 0.
    StatusBar1->adicionarPainel(260);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(filtros);
    tudo->addWidget(DBGridHistorico, 1);
    tudo->addLayout(botoes);
    tudo->addWidget(StatusBar1);

    // Only the query button goes through KitJanela::protegido; export and close connect straight
    // to their slots.
    connect(BtnConsultar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { consultar(); }));
    // Exports whatever the grid currently shows, so it follows the last query.
    connect(BtnExportar, &QPushButton::clicked, DBGridHistorico, &DataGrid::exportarPlanilha);
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmHistoricoOperacoes::close);
    // The newest operations first, unfiltered: usually what was just asked about.
    KitJanela::executar(this, [this] { consultar(); });
}

void TfrmHistoricoOperacoes::consultar()
{
    HistoricoOperacoes::Filtro f;
    for (DateEdit *campo : {DtEdtInicio, DtEdtFim}) {
        // A field whose text is still the bare mask counts as blank and leaves that end of the
        // period open; only filled-in text that is not a real date is refused, e.g. "31/02/2024".
        if (campo->dateText() != QStringLiteral("  /  /    ") && !campo->date().isValid()) {
            Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("Data inválida."));
            campo->setFocus();
            return;
        }
    }
    // A blank field yields an invalid QDate, which the filter receives as is.
    f.de = DtEdtInicio->date();
    f.ate = DtEdtFim->date();
    // The order is checked only when both ends are given, e.g. 10/05/2024 to 01/05/2024 is refused
    // and the focus goes back to the start date.
    if (f.de.isValid() && f.ate.isValid() && f.de > f.ate) {
        Mensagens::erro(this, QStringLiteral("Atenção"), QStringLiteral("A data inicial é posterior à final."));
        DtEdtInicio->setFocus();
        return;
    }
    // "Todas" gives -1 and leaves f.tipo unset.
    const int tipo = CbBxTipo->currentData().toInt();
    if (tipo >= 0)
        f.tipo = HistoricoOperacoes::Tipo(tipo);
    // Trimmed so a field holding only blanks means every user, as its tooltip says.
    f.usuario = EdtUsuario->text().trimmed();
    // The wait cursor lasts until consultar returns, covering both the query and the refill.
    WaitCursor espera;
    const QVector<HistoricoOperacoes::Registro> r = HistoricoOperacoes::consultar(m_tr, f);
    HistoricoOperacoes::preencherModelo(*m_modelo, r);
    // Nothing to export on an empty result, so the button is disabled.
    BtnExportar->setEnabled(!r.isEmpty());
    // E.g. 3 rows show " 3 operação(ões)".
    StatusBar1->setTexto(0, QStringLiteral(" %1 operação(ões)").arg(r.size()));
}
