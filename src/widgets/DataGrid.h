#pragma once

#include <QColor>
#include <QTableView>

class DataSetModel;
class QAction;

// A read-only grid over a DataSetModel: whole-row selection, column widths from the
// model's column definitions, every second row in a light tint of its own (the selected row
// keeps the selection colours), a title click that the window answers by reopening its
// query in that order, and a dark mark on the title of the sort column.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    DataSetModel *dataSetModel() const;

    // The tint of the second, fourth, ... rows.
    void setCorLinhaAlternada(const QColor &cor);
    QColor corLinhaAlternada() const;

    // Marks one title dark with white text (the others normal); -1 clears the mark.
    void marcarTitulo(int column);
    void limparMarcaTitulo() { marcarTitulo(-1); }
    int tituloMarcado() const;

    // Painted in the empty grid ("" paints nothing).
    void setTextoVazio(const QString &texto);
    QString textoVazio() const { return m_textoVazio; }

    // A column's width when the rows arrive: the width asked for, widened where the
    // font in use needs more for the title or for the widest value of the column's kind.
    int larguraPadrao(int column) const;

    // "Exportar planilha..." in the context menu and, while the grid has the focus,
    // Ctrl+E: what the grid shows, to an XLSX or CSV file the user names. A window that
    // has its own use for Ctrl+E turns the key off here (the menu entry stays).
    void setAtalhoExportar(bool ativo);
    void exportarPlanilha();

    // The current row, -1 when there is none.
    int linhaAtual() const;
    // Makes a row current (and selected); a row out of range does nothing.
    void selecionarLinha(int row);

signals:
    void tituloClicado(int column, const QString &field);
    // The current row changed (also to the first row when new rows arrive, and to -1
    // when they go): the detail of a master-detail pair follows it.
    void linhaMudou(int row);
    void duploClique(int row);
    void enterPressionado(int row);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void aplicarLarguras();
    QAction *m_exportar = nullptr;
    void aoReiniciarModelo();

    QString m_textoVazio;
    int m_linhaAnterior = -1;
};
