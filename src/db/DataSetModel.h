#pragma once

#include "db/RowSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>

// How a grid shows one field.
struct ColumnSpec
{
    enum class Formato { Texto, Inteiro, Moeda /* "#,##0.00" */, DoisDigitos /* "#00" */,
                         Data /* dd/MM/yyyy */, Hora /* hh:mm:ss */, Cnpj /* 99.999.999/9999-99 */ };

    QString field;
    QString title;
    int width = 80;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Formato formato = Formato::Texto;
    // The widest value a text column holds (a fixed-length code), when its format does
    // not tell; the grid's default width fits it.
    QString amostra = {};
};

class Query;

// A read-only table model over fetched rows. The window runs the query and hands the
// rows over, whole (setRows) or as an open cursor the model reads in batches as the
// view scrolls to them (lerAosPoucos): a 200,000-row result then shows at once and
// keeps only what was seen.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    void setColumns(const QVector<ColumnSpec> &columns);
    const QVector<ColumnSpec> &columnSpecs() const { return m_columns; }
    void setRows(RowSet rows);
    const RowSet &rows() const { return m_rows; }
    void clear();

    // Opens the query (again, with its values as bound now), reads its first batch and the next ones as the view asks for
    // them (canFetchMore/fetchMore). The query stays the caller's: it must outlive the
    // reading, which ends at its last row, when it is closed (a commit of its transaction
    // closes it: the rows read so far stay) or at setRows/clear/another lerAosPoucos.
    void lerAosPoucos(Query &query, int lote = 500);
    // Every row still unread (the spreadsheet export writes the whole result).
    void lerTudo();
    bool lendo() const { return m_cursor != nullptr; }

    // The value of a field (by name) in a row, for master-detail links and actions.
    const Value &value(int row, const QString &field) const { return m_rows.value(row, field); }
    int findRow(const QString &field, const Value &v) const;

    static QString formatValue(const Value &v, ColumnSpec::Formato formato);
    // The widest value a column of this format shows in practice ("999.999.999,99", a
    // masked CNPJ, dd/mm/yyyy, a 7-digit count); empty for text, which has no such value.
    static QString amostraLarga(ColumnSpec::Formato formato);

    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void ligarColunas();
    // Appends up to n rows of the cursor; forgets it at its end.
    int lerLinhas(int n);

    QVector<ColumnSpec> m_columns;
    QVector<int> m_fieldIndex;
    RowSet m_rows;
    Query *m_cursor = nullptr;
    int m_lote = 500;
};
