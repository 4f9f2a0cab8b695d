/*
 * The panel window. The constructor builds the period filters, three chart views, the totals box
 * and a grid of the largest declared-versus-collected differences. It then reads the municipality
 * code, fills in the default period and runs a first atualizar. atualizar validates the period,
 * loads m_dados, resets m_mes to 0 (the whole period) and shows the totals, charts and
 * differences; when the differences are not ready yet, it finishes them later on a zero-time
 * timer. m_mes switches the grid between the whole period and a single month picked by clicking a
 * bar. m_diferencas keeps the grid's rows for abrirConfronto. PNG, printing and PDF all draw from
 * m_dados.
 */
#include "painel/UPainelArrecadacao.h"
#include "common/Clock.h"
#include "crosscheck/UConfronto.h"
#include "data/core/ParametrosMunicipio.h"
#include "db/DataSetModel.h"
#include "painel/GraficosPainel.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogos.h"
#include "widgets/KitJanela.h"
#include "widgets/MaskEdit.h"
#include "widgets/Mensagens.h"
#include "widgets/Visualizacao.h"
#include "widgets/WaitCursor.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("Atenção");

QLabel *valor(QWidget *pai, const QString &nome)
{
    // Starts with a formatted zero Currency, so the label shows a value before the first query.
    auto *l = new QLabel(Currency().format(), pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(130);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QChartView *vista(QWidget *pai, const QString &nome)
{
    auto *v = new QChartView(pai);
    v->setObjectName(nome);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(250);
    return v;
}

}

TfrmPainelArrecadacao::TfrmPainelArrecadacao(Transaction &tr, QWidget *parent)
    : FormBase(parent), m_tr(tr)
{
    setObjectName(QStringLiteral("frmPainelArrecadacao"));
    setWindowTitle(QStringLiteral("Painel da arrecadação"));
    resize(1180, 860);

    auto *filtros = new QHBoxLayout;
    MskEdtPeriodoIni = new MaskEdit(QStringLiteral("00/0000"), this);
    MskEdtPeriodoIni->setObjectName(QStringLiteral("MskEdtPeriodoIni"));
    MskEdtPeriodoFim = new MaskEdit(QStringLiteral("00/0000"), this);
    MskEdtPeriodoFim->setObjectName(QStringLiteral("MskEdtPeriodoFim"));
    MskEdtPeriodoIni->setMaximumWidth(90);
    MskEdtPeriodoFim->setMaximumWidth(90);
    BtnAtualizar = KitJanela::botao(this, QStringLiteral("BtnAtualizar"), QStringLiteral("&Atualizar"),
                                    QStringLiteral("Consultar o período"));
    BtnImprimir = KitJanela::botao(this, QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"),
                                   QStringLiteral("Visualizar e imprimir o painel (Ctrl+P)"));
    BtnImprimir->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    BtnSalvarPdf = KitJanela::botao(this, QStringLiteral("BtnSalvarPdf"), QStringLiteral("Salvar P&DF..."),
                                    QStringLiteral("Gravar o painel em um arquivo PDF"));
    BtnFechar = KitJanela::botao(this, QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"),
                                 QStringLiteral("Fechar janela"));
    filtros->addWidget(new QLabel(QStringLiteral("Período [mm/aaaa]:"), this));
    filtros->addWidget(MskEdtPeriodoIni);
    filtros->addWidget(new QLabel(QStringLiteral("à"), this));
    filtros->addWidget(MskEdtPeriodoFim);
    filtros->addWidget(BtnAtualizar);
    filtros->addStretch();
    filtros->addWidget(BtnImprimir);
    filtros->addWidget(BtnSalvarPdf);
    filtros->addWidget(BtnFechar);

    // All three PNG buttons share one caption and tooltip; only their object names differ.
    auto pngBotao = [this](const QString &nome) {
        return KitJanela::botao(this, nome, QStringLiteral("Salvar PNG..."),
                                QStringLiteral("Gravar o gráfico em uma imagem PNG"));
    };
    GrfArrecadacao = vista(this, QStringLiteral("GrfArrecadacao"));
    GrfArrecadacao->setMinimumHeight(280);
    GrfEmpresas = vista(this, QStringLiteral("GrfEmpresas"));
    GrfParcelamentos = vista(this, QStringLiteral("GrfParcelamentos"));
    BtnPngArrecadacao = pngBotao(QStringLiteral("BtnPngArrecadacao"));
    BtnPngEmpresas = pngBotao(QStringLiteral("BtnPngEmpresas"));
    BtnPngParcelamentos = pngBotao(QStringLiteral("BtnPngParcelamentos"));

    auto *totais = new QGroupBox(QStringLiteral("Totais do período"), this);
    auto *gt = new QGridLayout(totais);
    LblPrincipal = valor(totais, QStringLiteral("LblPrincipal"));
    LblMulta = valor(totais, QStringLiteral("LblMulta"));
    LblJuros = valor(totais, QStringLiteral("LblJuros"));
    LblDeclarado = valor(totais, QStringLiteral("LblDeclarado"));
    LblDiferenca = valor(totais, QStringLiteral("LblDiferenca"));
    const std::pair<const char *, QLabel *> linhas[] = {
        {"Principal recolhido:", LblPrincipal}, {"Multa recolhida:", LblMulta},
        {"Juros recolhidos:", LblJuros},        {"Principal declarado:", LblDeclarado},
        {"Diferença:", LblDiferenca}};
    int l = 0;
    // Each label text goes in column 0 with its field in column 1. After the loop, l is the first
    // empty row.
    for (const auto &[rotulo, campo] : linhas) {
        gt->addWidget(new QLabel(QString::fromUtf8(rotulo), totais), l, 0);
        gt->addWidget(campo, l++, 1);
    }
    // The stretch in the empty row keeps the fields at the top of the box.
    gt->setRowStretch(l, 1);

    auto grafico = [](QChartView *v, QPushButton *b) {
        auto *coluna = new QVBoxLayout;
        coluna->addWidget(v, 1);
        auto *linha = new QHBoxLayout;
        linha->addStretch();
        linha->addWidget(b);
        coluna->addLayout(linha);
        return coluna;
    };
    auto *cima = new QHBoxLayout;
    cima->addLayout(grafico(GrfArrecadacao, BtnPngArrecadacao), 1);
    cima->addWidget(totais);
    auto *meio = new QHBoxLayout;
    meio->addLayout(grafico(GrfEmpresas, BtnPngEmpresas), 1);
    meio->addLayout(grafico(GrfParcelamentos, BtnPngParcelamentos), 1);

    LblDiferencas = new QLabel(this);
    LblDiferencas->setObjectName(QStringLiteral("LblDiferencas"));
    QFont negrito = LblDiferencas->font();
    negrito.setBold(true);
    LblDiferencas->setFont(negrito);
    BtnTodosMeses = KitJanela::botao(this, QStringLiteral("BtnTodosMeses"), QStringLiteral("&Todos os meses"),
                                     QStringLiteral("Voltar às diferenças do período inteiro"));
    auto *cabLista = new QHBoxLayout;
    cabLista->addWidget(LblDiferencas, 1);
    cabLista->addWidget(BtnTodosMeses);
    m_modelo = new DataSetModel(this);
    DBGridDiferencas = new DataGrid(this);
    DBGridDiferencas->setObjectName(QStringLiteral("DBGridDiferencas"));
    DBGridDiferencas->setModel(m_modelo);
    DBGridDiferencas->setTextoVazio(QStringLiteral("Nenhuma diferença a mostrar"));
    DBGridDiferencas->setToolTip(QStringLiteral("Duplo clique: abrir o confronto desta empresa"));
    DBGridDiferencas->setMinimumHeight(120);

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(filtros);
    tudo->addLayout(cima, 4);
    tudo->addLayout(meio, 3);
    tudo->addLayout(cabLista);
    tudo->addWidget(DBGridDiferencas, 2);

    connect(BtnAtualizar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { atualizar(); }));
    connect(BtnImprimir, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { imprimir(); }));
    connect(BtnSalvarPdf, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { salvarPdf(); }));
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmPainelArrecadacao::close);
    // Period 0 stands for the whole period in selecionarMes.
    connect(BtnTodosMeses, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { selecionarMes(0); }));
    connect(BtnPngArrecadacao, &QPushButton::clicked, this, [this] { salvarPng(RelatorioPainel::Grafico::Arrecadacao); });
    connect(BtnPngEmpresas, &QPushButton::clicked, this, [this] { salvarPng(RelatorioPainel::Grafico::EmpresasPagantes); });
    connect(BtnPngParcelamentos, &QPushButton::clicked, this,
            [this] { salvarPng(RelatorioPainel::Grafico::NovosParcelamentos); });
    connect(DBGridDiferencas, &DataGrid::duploClique, this,
            [this](int linha) { KitJanela::executar(this, [this, linha] { abrirConfronto(linha); }); });

    const std::optional<ParametrosMunicipio> parametros = ParametrosMunicipio::ler(m_tr);
    // Without a parameters row, the code is empty.
    m_codMunicipio = parametros ? parametros->codMunicipio.trimmed() : QString();
    const PainelArrecadacao::Intervalo padrao = PainelArrecadacao::intervaloPadrao(Clock::today());
    MskEdtPeriodoIni->setText(PainelArrecadacao::textoDoPeriodo(padrao.inicial));
    MskEdtPeriodoFim->setText(PainelArrecadacao::textoDoPeriodo(padrao.final));
    // The grid and its caption are set up before any data exists.
    mostrarDiferencas({});
    // The panel opens filled: that is what it is for.
    KitJanela::executar(this, [this] { atualizar(); });
}

void TfrmPainelArrecadacao::atualizar()
{
    PainelArrecadacao::Intervalo intervalo;
    const QString falha = PainelArrecadacao::validar(MskEdtPeriodoIni->text(), MskEdtPeriodoFim->text(), intervalo);
    if (!falha.isEmpty()) {
        Mensagens::erro(this, kAtencao, falha);
        (falha.contains(QLatin1String("final")) ? MskEdtPeriodoFim : MskEdtPeriodoIni)->setFocus();
        return;
    }
    WaitCursor espera;
    m_dados = PainelArrecadacao::figuras(m_tr, intervalo, m_codMunicipio);
    // Reset before anything is shown, so the list and caption refer to the whole period.
    m_mes = 0;
    LblPrincipal->setText(m_dados.totais.principal.format());
    LblMulta->setText(m_dados.totais.multa.format());
    LblJuros->setText(m_dados.totais.juros.format());
    LblDeclarado->setText(m_dados.totais.declarado.format());
    LblDiferenca->setText(m_dados.totais.diferenca().format());
    mostrarGraficos();
    mostrarDiferencas(m_dados.maioresDiferencas);
    if (!m_dados.diferencasProntas) {
        // Finding them takes the cross-check's time once the data changed: the charts show
        // first.
        LblDiferencas->setText(QStringLiteral("Calculando as maiores diferenças declarado × recolhido..."));
        // The totals' new widths laid out before the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The zero-time timer lets the event loop paint the charts and totals before the slow
        // completion runs.
        QTimer::singleShot(0, this, [this] { KitJanela::executar(this, [this] { completarDiferencas(); }); });
    }
}

void TfrmPainelArrecadacao::completarDiferencas()
{
    // Returns at once when the data is ready. selecionarMes and relatorio call this before using
    // the period's list.
    if (m_dados.diferencasProntas)
        return;
    WaitCursor espera;
    PainelArrecadacao::completarDiferencas(m_tr, m_dados);
    // When a month was picked meanwhile, the grid keeps that month. The completed list waits in
    // m_dados until the user goes back to the whole period.
    if (!m_mes)
        mostrarDiferencas(m_dados.maioresDiferencas);
}

void TfrmPainelArrecadacao::mostrarGraficos()
{
    const std::pair<QChartView *, RelatorioPainel::Grafico> vistas[] = {
        {GrfArrecadacao, RelatorioPainel::Grafico::Arrecadacao},
        {GrfEmpresas, RelatorioPainel::Grafico::EmpresasPagantes},
        {GrfParcelamentos, RelatorioPainel::Grafico::NovosParcelamentos}};
    for (const auto &[v, g] : vistas) {
        QChart *antigo = v->chart();
        QChart *chart = GraficosPainel::criar(g, m_dados);
        chart->setTitle(RelatorioPainel::tituloGrafico(g));
        // setChart does not delete the chart it replaces, so the old one is deleted here once the
        // view shows the new one.
        v->setChart(chart);
        delete antigo;
        // Only bar series take clicks; the declared line in the money chart does not react.
        for (QAbstractSeries *s : chart->series())
            if (auto *barras = qobject_cast<QAbstractBarSeries *>(s))
                connect(barras, &QAbstractBarSeries::clicked, this, [this](int indice, QBarSet *) {
                    // The bar index is the position in m_dados.meses, so it is checked against the
                    // current data before use.
                    if (indice >= 0 && indice < m_dados.meses.size())
                        KitJanela::executar(this, [this, indice] { selecionarMes(m_dados.meses[indice].periodo); });
                });
    }
}

void TfrmPainelArrecadacao::selecionarMes(int periodo)
{
    // Picking the month already shown does nothing and does not query again.
    if (periodo == m_mes)
        return;
    m_mes = periodo;
    if (!periodo) {
        // Returning to the whole period first completes the list, so the grid never shows a
        // partial one.
        completarDiferencas();
        mostrarDiferencas(m_dados.maioresDiferencas);
        return;
    }
    WaitCursor espera;
    // A one-month interval is queried on every pick; the result is not kept in m_dados.
    mostrarDiferencas(PainelArrecadacao::maioresDiferencas(m_tr, {periodo, periodo}, m_codMunicipio));
}

void TfrmPainelArrecadacao::mostrarDiferencas(const QVector<Confronto::Linha> &linhas)
{
    // Kept so that a row index from the grid maps back to its line.
    m_diferencas = linhas;
    Confronto::Resultado r;
    r.linhas = linhas;
    Confronto::preencherModelo(*m_modelo, r);
    LblDiferencas->setText(m_mes ? QStringLiteral("Maiores diferenças declarado × recolhido de %1")
                                       .arg(PainelArrecadacao::textoDoPeriodo(m_mes))
                                 : QStringLiteral("Maiores diferenças declarado × recolhido do período"));
    // Only a single-month view has anything to go back from.
    BtnTodosMeses->setEnabled(m_mes != 0);
}

void TfrmPainelArrecadacao::abrirConfronto(int linha)
{
    if (linha < 0 || linha >= m_diferencas.size())
        return;
    // The permission is checked at double-click time, not when the window opens.
    if (!m_confrontoPermitido()) {
        Mensagens::erro(this, kAtencao, QStringLiteral("Você não tem permissão para abrir o confronto declarado × recolhido."));
        return;
    }
    const Confronto::Linha &l = m_diferencas[linha];
    TfrmConfrontoDeclaradoRecolhido janela(m_tr, this);
    // With a month picked, the cross-check covers only that month. Otherwise it covers the
    // interval of the loaded data, not the current text of the filter fields.
    const int ini = m_mes ? m_mes : m_dados.intervalo.inicial;
    const int fim = m_mes ? m_mes : m_dados.intervalo.final;
    janela.MskEdtPeriodoIni->setText(PainelArrecadacao::textoDoPeriodo(ini));
    janela.MskEdtPeriodoFim->setText(PainelArrecadacao::textoDoPeriodo(fim));
    janela.MskEdtCNPJ->setText(l.cnpj);
    // The query runs before exec, so the dialog opens already showing this company's results.
    janela.BtnConsultar->click();
    janela.exec();
}

void TfrmPainelArrecadacao::salvarPng(RelatorioPainel::Grafico g)
{
    const QString arquivo = Dialogos::salvarArquivo(this, QStringLiteral("Salvar gráfico"),
                                                    QDir::home().filePath(GraficosPainel::nomeArquivo(g)),
                                                    QStringLiteral("Imagem PNG (*.png)"), QStringLiteral("png"));
    if (arquivo.isEmpty())
        return;
    // Renders at the default size of imagem, 1000 by 500.
    if (!GraficosPainel::imagem(g, m_dados).save(arquivo, "PNG"))
        Mensagens::erro(this, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
}

Relatorio TfrmPainelArrecadacao::relatorio()
{
    // Completed first so that the report carries the whole period's list.
    completarDiferencas();
    const std::optional<ParametrosMunicipio> parametros = ParametrosMunicipio::ler(m_tr);
    // The drawing callback captures its own copy of the data, so later reloads of m_dados do not
    // change a report already built.
    const PainelArrecadacao::Dados dados = m_dados;
    return RelatorioPainel::montar(
        RelatorioConfronto::cabecalho(parametros ? &*parametros : nullptr, QString(), QString(), QString()), dados,
        [dados](RelatorioPainel::Grafico g, QPainter &p, const QRectF &area) {
            GraficosPainel::desenhar(g, dados, p, area);
        });
}

void TfrmPainelArrecadacao::imprimir()
{
    Visualizacao::exibir(relatorio(), this);
}

void TfrmPainelArrecadacao::salvarPdf()
{
    const QString arquivo = Dialogos::salvarArquivo(this, QStringLiteral("Salvar PDF"),
                                                    QDir::home().filePath(QStringLiteral("painel.pdf")),
                                                    QStringLiteral("Arquivo PDF (*.pdf)"), QStringLiteral("pdf"));
    if (arquivo.isEmpty())
        return;
    WaitCursor espera;
    // The report is built again from m_dados for each PDF.
    if (!relatorio().gravarPdf(arquivo))
        Mensagens::erro(this, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
}
