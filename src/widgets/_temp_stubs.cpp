// TEMPORARY: minimal stand-ins so the widgets link before the common and db
// implementations land. Delete this file at merge.
#include "common/Clock.h"
#include "common/ConversionError.h"
#include "common/Currency.h"
#include "db/RowSet.h"
#include "db/Value.h"

namespace {
// Builds the whole part from the cents' magnitude, with a dot every three digits from the right
// when grupos is set, then a comma and two cent digits, and puts the sign back in front. Example:
// -123456 cents gives "1234", a dot at index 1, and "-1.234,56".
QString dois(Currency c, bool grupos)
{
    const int64_t cents = c.cents();
    const int64_t a = cents < 0 ? -cents : cents;
    QString inteiro = QString::number(a / 100);
    if (grupos)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, u'.');
    return (cents < 0 ? QStringLiteral("-") : QString()) + inteiro + u','
           + QString::number(a % 100).rightJustified(2, u'0');
}
}

// Rounds the raw value to cents half away from zero on the magnitude: raw 12350 gives
// (12350+50)/100 = 124, and -12350 gives -124.
int64_t Currency::cents() const
{
    const int64_t h = m_raw < 0 ? -m_raw : m_raw;
    const int64_t c = (h + 50) / 100;
    return m_raw < 0 ? -c : c;
}
QString Currency::format() const { return dois(*this, true); }
QString Currency::plain() const { return dois(*this, false); }

QDate Clock::today() { return QDate::currentDate(); }

// Integers pass through and null reads as 0. Anything else is parsed from its asString text, so
// Currency text such as "1,50" fails the parse and throws.
int64_t Value::asInteger() const
{
    if (auto p = std::get_if<int64_t>(&m_data)) return *p;
    if (isNull()) return 0;
    bool ok = false;
    const int64_t n = asString().toLongLong(&ok);
    if (!ok) throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(asString()));
    return n;
}
Currency Value::asCurrency() const
{
    if (auto p = std::get_if<Currency>(&m_data)) return *p;
    // An integer is read as whole units and scaled into the raw representation.
    if (auto p = std::get_if<int64_t>(&m_data)) return Currency::fromRaw(*p * Currency::Scale);
    if (isNull()) return {};
    throw ConversionError(QStringLiteral("'%1' não é um valor monetário válido.").arg(asString()));
}
QString Value::asString() const
{
    if (auto p = std::get_if<QString>(&m_data)) return *p;
    if (auto p = std::get_if<int64_t>(&m_data)) return QString::number(*p);
    if (auto p = std::get_if<Currency>(&m_data)) return p->plain();
    if (auto p = std::get_if<QDate>(&m_data)) return p->toString(QStringLiteral("dd/MM/yyyy"));
    // QTime, QDateTime and null all give an empty string.
    return {};
}
QDate Value::asDate() const
{
    if (auto p = std::get_if<QDate>(&m_data)) return *p;
    if (auto p = std::get_if<QDateTime>(&m_data)) return p->date();
    return {};
}
QTime Value::asTime() const
{
    if (auto p = std::get_if<QTime>(&m_data)) return *p;
    if (auto p = std::get_if<QDateTime>(&m_data)) return p->time();
    return {};
}

int RowSet::columnIndex(const QString &name) const
{
    // Names match case-insensitively; the result is -1 when no column matches.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
const Value &RowSet::value(int row, const QString &column) const
{
    return m_rows[row][columnIndex(column)];
}
