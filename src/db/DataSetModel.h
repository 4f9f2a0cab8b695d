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

// A read-only table model over fetched rows. It never touches the database: the window
// runs the query and hands the rows over.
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

    // The value of a field (by name) in a row, for master-detail links and actions.
    const Value &value(int row, const QString &field) const { return m_rows.value(row, field); }
    int findRow(const QString &field, const Value &v) const;

    static QString formatValue(const Value &v, ColumnSpec::Formato formato);
    // The widest value a column of this format shows in practice ("999.999.999,99", a
    // masked CNPJ, dd/mm/yyyy, a 7-digit count); empty for text, which has no such value.
    static QString amostraLarga(ColumnSpec::Formato formato);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVector<ColumnSpec> m_columns;
    QVector<int> m_fieldIndex;
    RowSet m_rows;
};
