// Temporary: replaced by the full implementation.
#include "common/Currency.h"
#include "common/ConversionError.h"
#include <QLocale>

Currency Currency::fromScaled(int64_t value, int scale)
{
    int64_t v = value;
    int s = scale + 4;
    while (s > 0) { v *= 10; --s; }
    while (s < 0) { v /= 10; ++s; }
    return fromRaw(v);
}
int64_t Currency::toScaled(int scale) const
{
    int64_t v = m_raw; int s = -scale - 4;
    while (s > 0) { v *= 10; --s; }
    while (s < 0) { v /= 10; ++s; }
    return v;
}
int64_t Currency::cents() const { return m_raw / 100; }
QString Currency::plain() const { return QString::number(m_raw / 100 / 100.0, 'f', 2).replace('.', ','); }
QString Currency::format() const { return plain(); }
Currency Currency::parse(const QString &t) {
    bool ok; double d = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok) throw ConversionError(t);
    return fromRaw(int64_t(d * 10000));
}
