/*
 * A window for querying, per assessment period, the companies whose declared principal exceeds
 * what they paid. The user enters a range of periods and, optionally, a CNPJ; leaving the CNPJ
 * field checks it and shows the company name. Consultar validates the fields, runs
 * Confronto::consultar and fills the grid, the three totals and the status bar. m_resultado is the
 * state shared by the grid, the totals and printing; limparResultado empties it whenever the
 * filters change, and imprimir prints it with the filter texts captured when the query ran.
 */
#include "crosscheck/UConfronto.h"
#include "widgets/Mensagens.h"
#include "common/U_Funcoes.h"
#include "widgets/WaitCursor.h"
#include "crosscheck/core/RelatorioConfronto.h"
#include "data/core/ParametrosMunicipio.h"
#include "db/DataSetModel.h"
#include "widgets/Visualizacao.h"
#include "widgets/DataGrid.h"
#include "widgets/KitJanela.h"
#include "widgets/MaskEdit.h"
#include "widgets/StatusBarPanels.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kAtencao = QStringLiteral("Atenção");

// Read-only bold, right-aligned panel for one of the three totals, starting at "0,00" until
// limparResultado or a query sets it.
QLabel *valorTotal(QWidget *pai, const QString &nome)
{
    auto *l = new QLabel(QStringLiteral("0,00"), pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
}

TfrmConfrontoDeclaradoRecolhido::TfrmConfrontoDeclaradoRecolhido(Transaction &tr, QWidget *parent)
    : FormBase(parent), m_tr(tr)
{
    setObjectName(QStringLiteral("frmConfrontoDeclaradoRecolhido"));
    setWindowTitle(QStringLiteral("Confronto declarado × recolhido"));
    resize(820, 560);

    auto *filtros = new QGroupBox(QStringLiteral("Pesquisa"), this);
    auto *g = new QGridLayout(filtros);
    MskEdtCNPJ = new MaskEdit(QStringLiteral("99.999.999/9999-99"), filtros);
    MskEdtCNPJ->setObjectName(QStringLiteral("MskEdtCNPJ"));
    MskEdtCNPJ->setToolTip(QStringLiteral("CNPJ da empresa (em branco: todas)"));
    MskEdtCNPJ->setMaximumWidth(160);
    LblRazaoSocial = new QLabel(filtros);
    LblRazaoSocial->setObjectName(QStringLiteral("LblRazaoSocial"));
    LblRazaoSocial->setFrameShape(QFrame::StyledPanel);
    LblRazaoSocial->setFrameShadow(QFrame::Sunken);
    LblRazaoSocial->setStyleSheet(QStringLiteral("color: grey; font-weight: bold;"));
    // Wide enough for the longest company name that Confronto names, with 340 as the floor.
    LblRazaoSocial->setMinimumWidth(qMax(340, KitJanela::larguraParaRotulo(LblRazaoSocial, Confronto::RazaoSocialLonga)));
    MskEdtPeriodoIni = new MaskEdit(QStringLiteral("00/0000"), filtros);
    MskEdtPeriodoIni->setObjectName(QStringLiteral("MskEdtPeriodoIni"));
    MskEdtPeriodoIni->setToolTip(QStringLiteral("Período inicial"));
    MskEdtPeriodoFim = new MaskEdit(QStringLiteral("00/0000"), filtros);
    MskEdtPeriodoFim->setObjectName(QStringLiteral("MskEdtPeriodoFim"));
    MskEdtPeriodoFim->setToolTip(QStringLiteral("Período final"));
    MskEdtPeriodoIni->setMaximumWidth(90);
    MskEdtPeriodoFim->setMaximumWidth(90);
    BtnConsultar = new QPushButton(QStringLiteral("&Consultar"), filtros);
    BtnConsultar->setObjectName(QStringLiteral("BtnConsultar"));
    BtnConsultar->setToolTip(QStringLiteral("Efetuar consulta"));

    g->addWidget(new QLabel(QStringLiteral("Período [mm/aaaa]:"), filtros), 0, 0);
    auto *periodos = new QHBoxLayout;
    periodos->addWidget(MskEdtPeriodoIni);
    periodos->addWidget(new QLabel(QStringLiteral("à"), filtros));
    periodos->addWidget(MskEdtPeriodoFim);
    periodos->addStretch();
    g->addLayout(periodos, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("CNPJ da empresa:"), filtros), 1, 0);
    auto *empresa = new QHBoxLayout;
    empresa->addWidget(MskEdtCNPJ);
    empresa->addWidget(LblRazaoSocial, 1);
    g->addLayout(empresa, 1, 1);
    g->addWidget(BtnConsultar, 1, 2);

    m_modelo = new DataSetModel(this);
    // Gives the model its columns before the grid receives it, so the empty grid already shows the
    // headings.
    Confronto::preencherModelo(*m_modelo, {});
    DBGridConfronto = new DataGrid(this);
    DBGridConfronto->setObjectName(QStringLiteral("DBGridConfronto"));
    DBGridConfronto->setModel(m_modelo);
    DBGridConfronto->setTextoVazio(QStringLiteral("Nenhuma diferença a mostrar"));

    auto *totais = new QHBoxLayout;
    totais->addStretch();
    totais->addWidget(new QLabel(QStringLiteral("Totais:"), this));
    LblTotalDeclarado = valorTotal(this, QStringLiteral("LblTotalDeclarado"));
    LblTotalRecolhido = valorTotal(this, QStringLiteral("LblTotalRecolhido"));
    LblTotalDiferenca = valorTotal(this, QStringLiteral("LblTotalDiferenca"));
    totais->addWidget(LblTotalDeclarado);
    totais->addWidget(LblTotalRecolhido);
    totais->addWidget(LblTotalDiferenca);

    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setToolTip(QStringLiteral("Imprimir o confronto (Ctrl+P)"));
    BtnImprimir->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    BtnExportar = new QPushButton(QStringLiteral("Exportar &planilha..."), this);
    BtnExportar->setObjectName(QStringLiteral("BtnExportar"));
    BtnExportar->setToolTip(QStringLiteral("Exportar a grade para uma planilha (Ctrl+E)"));
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setToolTip(QStringLiteral("Fechar janela"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(BtnExportar);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);

    StatusBar1 = new StatusBarPanels(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->adicionarPainel(260);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(filtros);
    tudo->addWidget(DBGridConfronto, 1);
    tudo->addLayout(totais);
    tudo->addLayout(botoes);
    tudo->addWidget(StatusBar1);

    setTabOrder(MskEdtPeriodoIni, MskEdtPeriodoFim);
    setTabOrder(MskEdtPeriodoFim, MskEdtCNPJ);
    setTabOrder(MskEdtCNPJ, BtnConsultar);
    MskEdtPeriodoIni->setFocus();

    // A database refusal is shown by the common error report; the window stays.
    connect(BtnConsultar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { consultar(); }));
    connect(BtnImprimir, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { imprimir(); }));
    // The grid exports itself; the button is enabled only while there are rows to export.
    connect(BtnExportar, &QPushButton::clicked, DBGridConfronto, &DataGrid::exportarPlanilha);
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmConfrontoDeclaradoRecolhido::close);
    // Starts with the print and export buttons disabled and the totals and status text reset.
    limparResultado();
}

bool TfrmConfrontoDeclaradoRecolhido::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts only to the CNPJ field losing focus; the event is then passed on to FormBase whatever
    // happened.
    if (watched == MskEdtCNPJ && event->type() == QEvent::FocusOut) {
        // A press on Consultar is followed by its click, which checks the CNPJ itself:
        // checking here too would say the same thing twice.
        const bool cliqueEmConsultar = QApplication::focusWidget() == BtnConsultar
                                       && QGuiApplication::mouseButtons() != Qt::NoButton;
        // When the check is skipped here, the label stays empty, and consultar runs sairCnpj
        // itself on seeing a CNPJ without a company name.
        if (!cliqueEmConsultar)
            KitJanela::executar(this, [this] { sairCnpj(); });
    }
    return FormBase::eventFilter(watched, event);
}

// The CNPJ is optional; when given it must be valid and have declarations.
bool TfrmConfrontoDeclaradoRecolhido::sairCnpj()
{
    // Only the typed digits, so the mask's separators and blanks never reach the check.
    const QString cnpj = MskEdtCNPJ->digits();
    if (cnpj.isEmpty()) {
        LblRazaoSocial->clear();
        // A cleared CNPJ widens the filter, so a result shown for a single company must go.
        limparResultado();
        return true;
    }
    if (!U_Funcoes::ValidaCNPJ(cnpj)) {
        Mensagens::erro(this, kAtencao, QStringLiteral("CNPJ inválido."));
        // Focus goes back to the field so that the user corrects it before moving on.
        MskEdtCNPJ->setFocus();
        return false;
    }
    // Cleared before the lookup, so a grid from another company never stays beside the new name.
    limparResultado();
    const std::optional<QString> razao = Confronto::razaoNoPgdas(m_tr, cnpj);
    if (!razao) {
        Mensagens::erro(this, kAtencao, QStringLiteral("Empresa não encontrada no cadastro do PGDAS."));
        LblRazaoSocial->clear();
        MskEdtCNPJ->setFocus();
        return false;
    }
    LblRazaoSocial->setText(*razao);
    return true;
}

void TfrmConfrontoDeclaradoRecolhido::limparResultado()
{
    // Emptying the result also empties the grid, because the model is refilled from it.
    m_resultado = {};
    Confronto::preencherModelo(*m_modelo, m_resultado);
    for (QLabel *l : {LblTotalDeclarado, LblTotalRecolhido, LblTotalDiferenca})
        l->setText(Currency().format());
    BtnImprimir->setEnabled(false);
    BtnExportar->setEnabled(false);
    StatusBar1->setTexto(0, QString());
}

void TfrmConfrontoDeclaradoRecolhido::consultar()
{
    // Periods arrive as "mmyyyy" digits; validarPeriodos decides which field is wrong and focus
    // goes there.
    const QString ini = MskEdtPeriodoIni->digits();
    const QString fim = MskEdtPeriodoFim->digits();
    if (const auto falha = Confronto::validarPeriodos(ini, fim)) {
        Mensagens::erro(this, kAtencao, falha->mensagem);
        (falha->noInicial ? MskEdtPeriodoIni : MskEdtPeriodoFim)->setFocus();
        return;
    }
    // A reversed range is refused as the other reports refuse theirs.
    if (Confronto::periodoDosDigitos(ini) > Confronto::periodoDosDigitos(fim)) {
        Mensagens::erro(this, kAtencao, QStringLiteral("O período final não pode ser menor que o período inicial."));
        MskEdtPeriodoFim->setFocus();
        return;
    }
    // A CNPJ whose name is not yet shown has not been checked, as happens when Consultar is
    // clicked straight from the field.
    if (!MskEdtCNPJ->digits().isEmpty() && LblRazaoSocial->text().isEmpty() && !sairCnpj())
        return;

    // The wait cursor lasts until the function returns.
    WaitCursor espera;
    limparResultado();
    const std::optional<ParametrosMunicipio> parametros = ParametrosMunicipio::ler(m_tr);
    Confronto::Filtro filtro;
    filtro.periodoInicial = Confronto::periodoDosDigitos(ini);
    filtro.periodoFinal = Confronto::periodoDosDigitos(fim);
    filtro.cnpj = MskEdtCNPJ->digits();
    // Without municipality parameters the code stays empty, and the query then accepts any
    // declaration that has a municipality.
    filtro.codMunicipio = parametros ? parametros->codMunicipio.trimmed() : QString();
    m_resultado = Confronto::consultar(m_tr, filtro);
    // The masked texts are kept for the printed header, so editing the fields afterwards does not
    // change what imprimir shows.
    m_periodoIni = MskEdtPeriodoIni->text();
    m_periodoFim = MskEdtPeriodoFim->text();
    // Empty when no company was chosen; otherwise the masked CNPJ and the company name joined by "
    // - ".
    m_empresa = MskEdtCNPJ->digits().isEmpty() ? QString()
                                               : MskEdtCNPJ->text() + QStringLiteral(" - ") + LblRazaoSocial->text();
    Confronto::preencherModelo(*m_modelo, m_resultado);
    LblTotalDeclarado->setText(m_resultado.totalDeclarado.format());
    LblTotalRecolhido->setText(m_resultado.totalRecolhido.format());
    LblTotalDiferenca->setText(m_resultado.totalDiferenca.format());
    const bool achou = !m_resultado.linhas.isEmpty();
    // Print and export depend on there being rows.
    BtnImprimir->setEnabled(achou);
    BtnExportar->setEnabled(achou);
    StatusBar1->setTexto(0, QStringLiteral(" %1 empresa(s), %2 registro(s)")
                                .arg(m_resultado.empresas).arg(m_resultado.linhas.size()));
    if (achou) {
        DBGridConfronto->setFocus();
    } else {
        // With nothing found, focus returns to the first filter so that the user can retry.
        Mensagens::informacao(this, Confronto::mensagemNenhumRegistro());
        MskEdtPeriodoIni->setFocus();
    }
}

void TfrmConfrontoDeclaradoRecolhido::imprimir()
{
    // Needs a result from consultar; the button is disabled otherwise.
    if (m_resultado.linhas.isEmpty())
        return;
    // The parameters are read again for the header at each print; without them the header gets a
    // null pointer.
    const std::optional<ParametrosMunicipio> parametros = ParametrosMunicipio::ler(m_tr);
    const Relatorio rel = RelatorioConfronto::montar(
        RelatorioConfronto::cabecalho(parametros ? &*parametros : nullptr, m_periodoIni, m_periodoFim, m_empresa),
        m_resultado);
    Visualizacao::exibir(rel, this);
}
