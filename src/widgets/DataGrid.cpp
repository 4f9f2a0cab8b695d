/*
 * Builds a QTableView with a header that can mark one column, fixed row height, single whole-row
 * selection and an export action. It turns model resets, current-index changes, double clicks and
 * Return into its own signals. setModel rewires the modelReset connection, and each reset
 * reapplies the column widths from the DataSetModel's column specs and makes the first row
 * current. m_linhaAnterior, shared by aoReiniciarModelo and currentChanged, makes linhaMudou fire
 * on a real change of row, or after a reset.
 */
#include "widgets/DataGrid.h"

#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "widgets/WaitCursor.h"
#include "db/DataSetModel.h"
#include "widgets/Planilha.h"

#include <QAction>
#include <QDir>

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QRegularExpression>

namespace {

// A header that paints the marked section itself: styles draw sections from their own
// gradients and ignore a model's colours, so the mark would not show everywhere.
class CabecalhoMarcavel : public QHeaderView
{
public:
    explicit CabecalhoMarcavel(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    // Logical index painted dark; -1 leaves every section to the style.
    int marcado = -1;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (logicalIndex != marcado) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        painter->save();
        painter->fillRect(rect, palette().color(QPalette::Dark));
        painter->setPen(palette().color(QPalette::Shadow));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->setPen(Qt::white);
        // Alignment and text come from the model's header data. When no alignment is given, the
        // text is aligned left and centred vertically.
        const QVariant alinhamento = model()->headerData(logicalIndex, Qt::Horizontal,
                                                         Qt::TextAlignmentRole);
        const int flags = alinhamento.isValid() ? alinhamento.toInt()
                                                : int(Qt::AlignLeft | Qt::AlignVCenter);
        const QString texto = model()->headerData(logicalIndex, Qt::Horizontal).toString();
        // Four pixels of padding on each side; a title too long for that area is elided at the
        // right.
        const QRect area = rect.adjusted(4, 0, -4, 0);
        painter->drawText(area, flags,
                          fontMetrics().elidedText(texto, Qt::ElideRight, area.width()));
        painter->restore();
    }
};

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
{
    auto *cabecalho = new CabecalhoMarcavel(this);
    cabecalho->setSectionsClickable(true);
    cabecalho->setHighlightSections(false);
    setHorizontalHeader(cabecalho);
    connect(cabecalho, &QHeaderView::sectionClicked, this, [this](int column) {
        const DataSetModel *m = dataSetModel();
        // The field is the column spec's field when the model is a DataSetModel and the column
        // lies within its specs; otherwise it is an empty string.
        const QString campo = m && column >= 0 && column < m->columnSpecs().size()
                                  ? m->columnSpecs()[column].field
                                  : QString();
        emit tituloClicado(column, campo);
    });

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setCorLinhaAlternada(QColor(255, 255, 221));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    m_exportar = new QAction(QStringLiteral("Exportar planilha..."), this);
    m_exportar->setObjectName(QStringLiteral("AcaoExportarPlanilha"));
    m_exportar->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    m_exportar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_exportar, &QAction::triggered, this, &DataGrid::exportarPlanilha);
    addAction(m_exportar);
    // With ActionsContextMenu, the actions added to the widget, here the export action, form the
    // right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit duploClique(index.row()); });
}

void DataGrid::setModel(QAbstractItemModel *model)
{
    // Every connection from the old model to this grid is dropped, so a model no longer shown
    // cannot trigger aoReiniciarModelo.
    if (QAbstractItemModel *antigo = this->model())
        disconnect(antigo, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::aoReiniciarModelo);
    // Also called directly, so a newly set model gets its widths and a current row without waiting
    // for a reset.
    aoReiniciarModelo();
}

DataSetModel *DataGrid::dataSetModel() const
{
    return qobject_cast<DataSetModel *>(model());
}

void DataGrid::setCorLinhaAlternada(const QColor &cor)
{
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, cor);
    setPalette(p);
}

QColor DataGrid::corLinhaAlternada() const
{
    return palette().color(QPalette::AlternateBase);
}

void DataGrid::marcarTitulo(int column)
{
    // Relies on the header installed by the constructor still being in place.
    auto *cabecalho = static_cast<CabecalhoMarcavel *>(horizontalHeader());
    cabecalho->marcado = column;
    // Only the header's viewport needs repainting, since paintSection is the only reader of the
    // mark.
    cabecalho->viewport()->update();
}

int DataGrid::tituloMarcado() const
{
    return static_cast<CabecalhoMarcavel *>(horizontalHeader())->marcado;
}

void DataGrid::setTextoVazio(const QString &texto)
{
    m_textoVazio = texto;
    viewport()->update();
}

void DataGrid::setAtalhoExportar(bool ativo)
{
    m_exportar->setShortcut(ativo ? QKeySequence(QStringLiteral("Ctrl+E")) : QKeySequence());
}

void DataGrid::exportarPlanilha()
{
    if (!model())
        return;
    QString nome = window()->windowTitle();
    // Characters not allowed in file names, and brackets, are removed from the window title. For
    // example, "A / B" becomes "A  B", and simplified() then gives "A B".
    nome.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\[\\]]")));
    nome = nome.simplified();
    if (nome.isEmpty())
        nome = QStringLiteral("Planilha");
    const QString arquivo = Dialogos::salvarArquivo(this, QStringLiteral("Exportar planilha"),
                                                    QDir::home().filePath(nome + QStringLiteral(".xlsx")),
                                                    Planilha::filtroDialogo(), QStringLiteral("xlsx"));
    if (arquivo.isEmpty())
        return;
    try {
        WaitCursor espera;
        // The whole result, not only the rows scrolled to so far.
        if (DataSetModel *m = dataSetModel())
            m->lerTudo();
        Planilha::gravar(*model(), arquivo);
    } catch (const Planilha::Erro &e) {
        Mensagens::erro(this, QStringLiteral("Erro"), e.message());
        return;
    }
    // The count is taken after lerTudo, so it covers the rows read for the file.
    Mensagens::informacao(this, QStringLiteral("Planilha gravada: %1 registro(s).\r\rArquivo: %2")
                                    .arg(model()->rowCount()).arg(arquivo));
}

int DataGrid::linhaAtual() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::selecionarLinha(int row)
{
    // The current index goes to column 0 of the row, which selects the whole row under row
    // selection.
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    setCurrentIndex(model()->index(row, 0));
}

int DataGrid::larguraPadrao(int column) const
{
    const DataSetModel *m = dataSetModel();
    // A model that is not a DataSetModel, or a column outside the specs, gives 0.
    if (!m || column < 0 || column >= m->columnSpecs().size())
        return 0;
    const ColumnSpec &spec = m->columnSpecs()[column];
    // The widths asked for were laid out for narrower fonts: they are the minimum.
    int largura = qMax(spec.width, horizontalHeader()->sectionSizeHint(column));
    // A column with no sample of its own uses the widest sample for its format. An empty sample
    // leaves the larger of the requested width and the title's hint.
    const QString amostra = spec.amostra.isEmpty() ? DataSetModel::amostraLarga(spec.formato)
                                                   : spec.amostra;
    if (!amostra.isEmpty()) {
        // The delegate's text margins on both sides, and the grid line.
        const int margem = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        // Example: with a 60-pixel sample and a margin of 3, the column needs 60 + 6 + 3 = 69
        // pixels.
        largura = qMax(largura, fontMetrics().horizontalAdvance(amostra) + 2 * margem + 3);
    }
    return largura;
}

void DataGrid::aplicarLarguras()
{
    if (const DataSetModel *m = dataSetModel()) {
        // Only columns covered by the specs are resized; any further model columns keep their
        // widths.
        for (int c = 0; c < m->columnSpecs().size(); ++c)
            setColumnWidth(c, larguraPadrao(c));
    }
}

void DataGrid::aoReiniciarModelo()
{
    aplicarLarguras();
    // Like a dataset just opened: the first row is current, and it is news even when
    // the row number is the same as before (the rows are new).
    const bool haviaLinha = m_linhaAnterior != -1;
    m_linhaAnterior = -1;
    // With rows present, selecting row 0 goes through currentChanged, and because m_linhaAnterior
    // is now -1 it emits linhaMudou(0) even when row 0 was current before. Without rows, -1 is
    // emitted only if a row had been current.
    if (model() && model()->rowCount() > 0 && model()->columnCount() > 0)
        selecionarLinha(0);
    else if (haviaLinha)
        emit linhaMudou(-1);
    // Repainted so that the empty text appears or disappears along with the rows.
    viewport()->update();
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    const int linha = current.isValid() ? current.row() : -1;
    // Moving within the same row, such as a column change, emits nothing.
    if (linha != m_linhaAnterior) {
        m_linhaAnterior = linha;
        emit linhaMudou(linha);
    }
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter with no modifier other than the keypad flag emits enterPressionado with the
    // current row (-1 if none) and is consumed. Every other key goes to the table view.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit enterPressionado(linhaAtual());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // The empty text is drawn only when it is set and the model is missing or has no rows, over
    // what the table view has painted.
    if (m_textoVazio.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::PlaceholderText));
    // A strip two lines high, starting 8 pixels below the top, across the viewport's full width.
    const QRect faixa(0, 8, viewport()->width(), fontMetrics().height() * 2);
    p.drawText(faixa, Qt::AlignHCenter | Qt::AlignTop, m_textoVazio);
}
