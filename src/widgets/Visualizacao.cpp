/*
 * Shows a Relatorio in a print preview dialog with a toolbar for printing, page setup, PDF export,
 * page navigation, zoom and text search. Each refresh of the preview widget has pintar draw every
 * page, adding highlights for the term in m_termo, and previewChanged keeps the page label and
 * navigation actions current. Paper chosen in the printer dialogs goes back to the report through
 * adotarPapel. Visualizacao::exibir opens the dialog modally, or in test mode only records the
 * report.
 */
#include "widgets/Visualizacao.h"

#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

JanelaVisualizacao::JanelaVisualizacao(const Relatorio &relatorio, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_relatorio(relatorio)
    , m_impressora(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmVisualizacao"));
    setWindowTitle(m_relatorio.titulo().isEmpty()
                       ? QStringLiteral("Visualização de impressão")
                       : QStringLiteral("Visualização de impressão - ") + m_relatorio.titulo());
    // Full page makes drawing coordinates start at the paper's edge instead of the printable area.
    m_impressora.setFullPage(true);
    m_impressora.setPageLayout(m_relatorio.leiautePagina());
    m_impressora.setDocName(m_relatorio.titulo());
    montarTela();
    resize(1080, 760);
}

JanelaVisualizacao::~JanelaVisualizacao() = default;

void JanelaVisualizacao::montarTela()
{
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBarVisualizacao"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Shared builder for the command actions: standard style icon, object name, tooltip and a
    // member slot.
    auto acao = [&](const char *nome, const QString &texto, QStyle::StandardPixmap icone,
                    const QString &dica, void (JanelaVisualizacao::*slot)()) {
        QAction *a = barra->addAction(style()->standardIcon(icone), texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    ActImprimir = acao("ActImprimir", QStringLiteral("&Imprimir"), QStyle::SP_DialogSaveButton,
                       QStringLiteral("Imprimir (Ctrl+P)"), &JanelaVisualizacao::imprimir);
    ActImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ActConfigurarPagina = acao("ActConfigurarPagina", QStringLiteral("Configurar página"),
                               QStyle::SP_FileDialogDetailedView, QStringLiteral("Papel e orientação"),
                               &JanelaVisualizacao::configurarPagina);
    ActSalvarPdf = acao("ActSalvarPdf", QStringLiteral("Salvar PDF"), QStyle::SP_DriveFDIcon,
                        QStringLiteral("Salvar como PDF"), &JanelaVisualizacao::salvarComo);
    barra->addSeparator();

    // Navigation actions take a function, not a page number, so the target is worked out from the
    // current page at click time and then clamped by irParaPagina.
    auto navegar = [&](const char *nome, const QString &dica, QStyle::StandardPixmap icone,
                       std::function<int()> destino) {
        QAction *a = barra->addAction(style()->standardIcon(icone), QString());
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        connect(a, &QAction::triggered, this, [this, destino] { irParaPagina(destino()); });
        return a;
    };
    ActPrimeira = navegar("ActPrimeira", QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward,
                          [] { return 1; });
    ActAnterior = navegar("ActAnterior", QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward,
                          [this] { return paginaAtual() - 1; });
    LblPagina = new QLabel(barra);
    LblPagina->setObjectName(QStringLiteral("LblPagina"));
    LblPagina->setContentsMargins(6, 0, 6, 0);
    barra->addWidget(LblPagina);
    ActProxima = navegar("ActProxima", QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward,
                         [this] { return paginaAtual() + 1; });
    ActUltima = navegar("ActUltima", QStringLiteral("Última página"), QStyle::SP_MediaSkipForward,
                        [this] { return m_relatorio.numberOfPages(); });
    barra->addSeparator();

    // The zoom lambdas use m_previa, created further down; they only run when triggered, after
    // montarTela has finished.
    auto zoom = [&](const char *nome, const QString &texto, const QString &dica, auto funcao) {
        QAction *a = barra->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        connect(a, &QAction::triggered, this, funcao);
        return a;
    };
    ActAumentarZoom = zoom("ActAumentarZoom", QStringLiteral("+"), QStringLiteral("Aumentar zoom"),
                           [this] { m_previa->zoomIn(); });
    ActAumentarZoom->setShortcut(QKeySequence::ZoomIn);
    ActReduzirZoom = zoom("ActReduzirZoom", QStringLiteral("−"), QStringLiteral("Reduzir zoom"),
                          [this] { m_previa->zoomOut(); });
    ActReduzirZoom->setShortcut(QKeySequence::ZoomOut);
    ActLarguraPagina = zoom("ActLarguraPagina", QStringLiteral("Largura"),
                            QStringLiteral("Ajustar à largura da página"), [this] { m_previa->fitToWidth(); });
    ActPaginaInteira = zoom("ActPaginaInteira", QStringLiteral("Página inteira"),
                            QStringLiteral("Mostrar a página inteira"), [this] { m_previa->fitInView(); });
    barra->addSeparator();

    EdtLocalizar = new QLineEdit(barra);
    EdtLocalizar->setObjectName(QStringLiteral("EdtLocalizar"));
    EdtLocalizar->setPlaceholderText(QStringLiteral("Localizar texto"));
    EdtLocalizar->setToolTip(QStringLiteral("Localizar texto (Enter: próxima ocorrência)"));
    EdtLocalizar->setMaximumWidth(160);
    barra->addWidget(EdtLocalizar);
    // Each Enter searches again from the page after the current one, so repeated Enter steps
    // through the pages containing the text.
    connect(EdtLocalizar, &QLineEdit::returnPressed, this, [this] { localizar(EdtLocalizar->text()); });
    barra->addSeparator();
    ActFechar = acao("ActFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton,
                     QStringLiteral("Fechar visualização"), &JanelaVisualizacao::reject);

    m_previa = new QPrintPreviewWidget(&m_impressora, this);
    m_previa->setObjectName(QStringLiteral("PrintPreview"));
    connect(m_previa, &QPrintPreviewWidget::paintRequested, this, &JanelaVisualizacao::pintar);
    connect(m_previa, &QPrintPreviewWidget::previewChanged, this, &JanelaVisualizacao::atualizarNavegacao);

    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    // setMenuBar places the toolbar at the top, above the preview.
    layout->setMenuBar(barra);
    layout->addWidget(m_previa, 1);
    layout->addWidget(LblStatus);

    m_previa->fitToWidth();
    // Zoom is set and pages generated before the label and actions are first filled in.
    m_previa->updatePreview();
    atualizarNavegacao();
}

void JanelaVisualizacao::pintar(QPrinter *impressora)
{
    QPainter p(impressora);
    // Search rectangles and the usable area are scaled from 96-dpi units to the device; at 1200
    // dpi the factor is 12.5.
    const qreal escalaX = impressora->logicalDpiX() / 96.0;
    const qreal escalaY = impressora->logicalDpiY() / 96.0;
    const QRectF util = m_relatorio.areaUtil();
    for (int i = 0; i < m_relatorio.numberOfPages(); ++i) {
        // newPage only between pages, so no blank page precedes the first.
        if (i > 0)
            impressora->newPage();
        m_relatorio.paintPage(i, p);
        // The found text is marked on screen only.
        if (m_termo.isEmpty())
            continue;
        // save/restore undoes the scale and offset so the next paintPage draws in its own
        // coordinates.
        p.save();
        p.scale(escalaX, escalaY);
        // Translated after scaling, so the offset is in the same 96-dpi units and the rectangles
        // are relative to the usable area.
        p.translate(util.topLeft());
        for (const QRectF &r : m_relatorio.localizar(i, m_termo))
            p.fillRect(r, QColor(255, 230, 0, 110));
        p.restore();
    }
}

int JanelaVisualizacao::paginaAtual() const
{
    return m_previa->currentPage();
}

void JanelaVisualizacao::irParaPagina(int pagina)
{
    // Clamped to 1..numberOfPages, so previous on page 1 or next on the last stays on a valid
    // page.
    m_previa->setCurrentPage(qBound(1, pagina, m_relatorio.numberOfPages()));
    atualizarNavegacao();
}

void JanelaVisualizacao::atualizarNavegacao()
{
    const int n = m_relatorio.numberOfPages();
    const int atual = paginaAtual();
    LblPagina->setText(QStringLiteral("Página %1 de %2").arg(atual).arg(n));
    ActPrimeira->setEnabled(atual > 1);
    ActAnterior->setEnabled(atual > 1);
    ActProxima->setEnabled(atual < n);
    ActUltima->setEnabled(atual < n);
}

bool JanelaVisualizacao::localizar(const QString &termo)
{
    const QString t = termo.trimmed();
    // Stored and repainted before searching, so highlights for the new term, or none for an empty
    // one, appear even when nothing is found.
    m_termo = t;
    m_previa->updatePreview();
    if (t.isEmpty()) {
        LblStatus->clear();
        return false;
    }
    const int n = m_relatorio.numberOfPages();
    for (int k = 1; k <= n; ++k) {
        // With 5 pages and page 2 current, k visits 0-based pages 2, 3, 4, 0 and last 1, the
        // current page itself. With no pages the loop does not run and the text is reported not
        // found.
        const int pagina = (paginaAtual() - 1 + k) % n;   // 0-based, starting after the current
        if (!m_relatorio.localizar(pagina, t).isEmpty()) {
            irParaPagina(pagina + 1);
            LblStatus->setText(QStringLiteral(" \"%1\" na página %2").arg(t).arg(pagina + 1));
            return true;
        }
    }
    LblStatus->setText(QStringLiteral(" Texto não encontrado: \"%1\"").arg(t));
    return false;
}

void JanelaVisualizacao::imprimir()
{
    QPrintDialog dialogo(&m_impressora, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Paper and orientation picked in the dialog go to the report before it prints, and full page
    // is set again before printing.
    adotarPapel();
    m_impressora.setFullPage(true);
    m_relatorio.imprimir(m_impressora);
}

void JanelaVisualizacao::adotarPapel()
{
    // Paper and orientation come from the printer's dialogs; the report keeps its margins.
    const QPageLayout escolhido = m_impressora.pageLayout();
    // Only size and orientation are taken; margins stay the report's margensMm, and the printer
    // layout is rebuilt from the report so both agree.
    m_relatorio.setPagina(escolhido.pageSize(), escolhido.orientation(), m_relatorio.margensMm());
    m_impressora.setFullPage(true);
    m_impressora.setPageLayout(m_relatorio.leiautePagina());
    m_previa->updatePreview();
    // New paper can change the page count, so preview and navigation are redone.
    atualizarNavegacao();
}

void JanelaVisualizacao::configurarPagina()
{
    QPageSetupDialog dialogo(&m_impressora, this);
    dialogo.setWindowTitle(QStringLiteral("Configurar página"));
    if (dialogo.exec() == QDialog::Accepted)
        adotarPapel();
}

void JanelaVisualizacao::salvarComo()
{
    // The report title, or "relatorio" when it has none, is proposed with a .pdf suffix.
    QString nome = m_relatorio.titulo().isEmpty() ? QStringLiteral("relatorio") : m_relatorio.titulo();
    const QString arquivo = Dialogos::salvarArquivo(this, QStringLiteral("Salvar como PDF"),
                                                    nome + QStringLiteral(".pdf"),
                                                    QStringLiteral("Arquivos PDF (*.pdf)"),
                                                    QStringLiteral("pdf"));
    // An empty name saves nothing.
    if (!arquivo.isEmpty())
        salvarPdf(arquivo);
}

bool JanelaVisualizacao::salvarPdf(const QString &arquivo)
{
    QString motivo;
    // On failure the report's reason is shown in an error box; on success the path goes to the
    // status line.
    if (!m_relatorio.gravarPdf(arquivo, &motivo)) {
        Mensagens::erro(this, QStringLiteral("Erro"),
                        QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, motivo));
        return false;
    }
    LblStatus->setText(QStringLiteral(" PDF gravado em ") + arquivo);
    return true;
}

namespace Visualizacao {

namespace {
// In test mode exibir keeps a copy of each report instead of opening a modal dialog, so tests can
// inspect what would have been shown.
bool g_modoTeste = false;
QVector<Relatorio> g_exibidos;
}

void exibir(const Relatorio &relatorio, QWidget *pai)
{
    if (g_modoTeste) {
        g_exibidos.append(relatorio);
        return;
    }
    JanelaVisualizacao janela(relatorio, pai);
    janela.exec();
}

void ativarModoTeste()
{
    g_modoTeste = true;
    // Switching test mode on or off always starts from an empty list.
    g_exibidos.clear();
}

void desativarModoTeste()
{
    g_modoTeste = false;
    g_exibidos.clear();
}

QVector<Relatorio> exibidos()
{
    // Returns a copy; limpar empties the list without leaving test mode.
    return g_exibidos;
}

void limpar()
{
    g_exibidos.clear();
}

}
