#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// Money as a 64-bit count of ten-thousandths of a real: exact, never a double.
class Currency
{
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromCents(int64_t cents) { return fromRaw(cents * 100); }
    // A scaled integer as Firebird sends NUMERIC: value * 10^scale, scale <= 0.
    static Currency fromScaled(int64_t value, int scale);
    // "1.234,56", "1234,56", "-0,01", "12": Brazilian text; throws ConversionError.
    static Currency parse(const QString &text);

    constexpr int64_t raw() const { return m_raw; }
    // Whole cents, rounding half away from zero.
    int64_t cents() const;
    // value * 10^-scale rounded half away from zero, for a NUMERIC with that scale;
    // throws ConversionError when it does not fit 64 bits.
    int64_t toScaled(int scale) const;
    // The same, empty when it does not fit: for a caller with another way out.
    std::optional<int64_t> tryToScaled(int scale) const;

    // "#,##0.00": 1.234,56
    QString format() const;
    // "0.00" without thousands separators: 1234,56
    QString plain() const;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
