/*
 * Serves a grid from a RowSet of fetched values, formatting each cell by its ColumnSpec. Rows
 * arrive whole through setRows, or in batches from an open Query. In the batch case, lerAosPoucos
 * reads the first batch, and Qt's canFetchMore/fetchMore pull later ones through lerLinhas, which
 * drops the cursor at its end. Every change happens inside a model reset, or inside an insert
 * notification for one batch.
 */
#include "db/DataSetModel.h"

#include "common/ConversionError.h"
#include "db/Query.h"

#include <algorithm>

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// Maps each column to its RowSet index and must be rerun whenever m_columns or m_rows changes; a
// field the rows lack maps to a negative index, which data() shows as empty.
void DataSetModel::ligarColunas()
{
    m_fieldIndex.clear();
    for (const ColumnSpec &c : m_columns)
        m_fieldIndex.append(m_rows.columnIndex(c.field));
}

void DataSetModel::setColumns(const QVector<ColumnSpec> &columns)
{
    beginResetModel();
    m_columns = columns;
    ligarColunas();
    endResetModel();
}

void DataSetModel::setRows(RowSet rows)
{
    beginResetModel();
    // The cursor is forgotten first, so a later fetchMore cannot append rows of an older query.
    m_cursor = nullptr;
    m_rows = std::move(rows);
    ligarColunas();
    endResetModel();
}

void DataSetModel::clear()
{
    beginResetModel();
    m_cursor = nullptr;
    m_rows.clear();
    endResetModel();
}

void DataSetModel::lerAosPoucos(Query &query, int lote)
{
    beginResetModel();
    m_cursor = nullptr;
    m_rows.clear();
    try {
        query.open();
    } catch (...) {
        endResetModel();
        throw;
    }
    m_cursor = &query;
    m_lote = lote > 0 ? lote : 500;
    m_rows = RowSet(query.columns());
    ligarColunas();
    lerLinhas(m_lote);
    endResetModel();
}

int DataSetModel::lerLinhas(int n)
{
    if (!m_cursor)
        return 0;
    // A cursor closed elsewhere ends the reading without touching the rows already held.
    if (!m_cursor->isOpen()) {
        m_cursor = nullptr;
        return 0;
    }
    const int colunas = m_rows.columnCount();
    int lidas = 0;
    for (; lidas < n && !m_cursor->eof(); ++lidas) {
        QVector<Value> linha;
        linha.reserve(colunas);
        for (int c = 0; c < colunas; ++c)
            linha.append(m_cursor->field(c));
        m_rows.append(std::move(linha));
        m_cursor->next();
    }
    // Checked again after the loop, so a batch that takes exactly the last row also clears the
    // cursor.
    if (m_cursor->eof())
        m_cursor = nullptr;
    return lidas;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_cursor && m_cursor->isOpen() && !m_cursor->eof();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent)) {
        // Only a top-level request stops the reading; a request for a child index leaves the
        // cursor alone.
        if (!parent.isValid())
            m_cursor = nullptr;
        return;
    }
    // The rows are read before the view hears of them: a failed fetch leaves the
    // model as it was.
    const int antes = m_rows.rowCount();
    RowSet novas(m_rows.columns());
    // lerLinhas appends to m_rows, so an empty RowSet stands in for it. The batch collects there,
    // the held rows are swapped back, and the batch is copied in between beginInsertRows and
    // endInsertRows. For example, with 1,000 rows held and 500 read, rows 1,000 to 1,499 are
    // announced.
    std::swap(novas, m_rows);
    int lidas = 0;
    try {
        lidas = lerLinhas(m_lote);
    } catch (...) {
        std::swap(novas, m_rows);
        m_cursor = nullptr;
        throw;
    }
    std::swap(novas, m_rows);
    if (lidas == 0)
        return;
    beginInsertRows({}, antes, antes + lidas - 1);
    for (int r = 0; r < novas.rowCount(); ++r)
        m_rows.append(novas.row(r));
    endInsertRows();
}

void DataSetModel::lerTudo()
{
    while (canFetchMore())
        fetchMore();
    m_cursor = nullptr;
}

int DataSetModel::findRow(const QString &field, const Value &v) const
{
    const int col = m_rows.columnIndex(field);
    // A missing field or a null search value never matches; otherwise the first row whose raw data
    // equals the value wins.
    if (col < 0 || v.isNull())
        return -1;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.value(r, col).data() == v.data())
            return r;
    return -1;
}

QString DataSetModel::amostraLarga(ColumnSpec::Formato formato)
{
    switch (formato) {
    case ColumnSpec::Formato::Moeda: return QStringLiteral("999.999.999,99");
    case ColumnSpec::Formato::Inteiro: return QStringLiteral("9999999");
    case ColumnSpec::Formato::DoisDigitos: return QStringLiteral("99");
    case ColumnSpec::Formato::Data: return QStringLiteral("99/99/9999");
    case ColumnSpec::Formato::Hora: return QStringLiteral("99:99:99");
    case ColumnSpec::Formato::Cnpj: return QStringLiteral("99.999.999/9999-99");
    case ColumnSpec::Formato::Texto: break;
    }
    return {};
}

QString DataSetModel::formatValue(const Value &v, ColumnSpec::Formato formato)
{
    if (v.isNull())
        return {};
    switch (formato) {
    case ColumnSpec::Formato::Moeda:
        return v.asCurrency().format();
    case ColumnSpec::Formato::DoisDigitos: {
        const int64_t n = v.asInteger();
        // The magnitude is padded to two digits and the sign placed in front: 5 gives "05", -5
        // gives "-05", and 123 stays "123".
        const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(2, u'0');
        return n < 0 ? QLatin1Char('-') + digitos : digitos;
    }
    case ColumnSpec::Formato::Data:
        return v.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    case ColumnSpec::Formato::Hora:
        return v.asTime().toString(QStringLiteral("hh:mm:ss"));
    case ColumnSpec::Formato::Cnpj: {
        // Only a complete CNPJ is punctuated; anything else is shown as stored.
        const QString s = v.asString().trimmed();
        const bool completo = s.size() == 14
                              && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
        if (!completo)
            return s;
        // "12345678000199" becomes "12.345.678/0001-99".
        return s.left(2) + u'.' + s.mid(2, 3) + u'.' + s.mid(5, 3) + u'/' + s.mid(8, 4) + u'-'
               + s.mid(12, 2);
    }
    case ColumnSpec::Formato::Texto:
    case ColumnSpec::Formato::Inteiro:
        break;
    }
    return v.asString();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.rowCount()
        || index.column() >= m_columns.size())
        return {};
    const ColumnSpec &coluna = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const int campo = m_fieldIndex[index.column()];
        if (campo < 0)
            return {};
        try {
            return formatValue(m_rows.value(index.row(), campo), coluna.formato);
        } catch (const ConversionError &) {
            // A value the column's format cannot read (bad data) is shown as it is.
            try {
                return m_rows.value(index.row(), campo).asString();
            } catch (const ConversionError &) {
                return {};
            }
        }
    }
    case Qt::TextAlignmentRole:
        return int(coluna.alignment);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].title;
    case Qt::TextAlignmentRole:
        // Headers keep only the column's horizontal alignment and are always centred vertically.
        return int((m_columns[section].alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    default:
        return {};
    }
}
