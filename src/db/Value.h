#pragma once

#include "common/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <variant>

// One value read from or bound for the database. Exact numerics with a scale are
// Currency; whole numbers are int64.
class Value
{
public:
    using Data = std::variant<std::monostate, int64_t, double, Currency, QString, QDate,
                              QTime, QDateTime, QByteArray>;

    Value() = default;
    template <typename T>
    Value(T v) : m_data(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }
    const Data &data() const { return m_data; }

    // Conversions as the windows read fields; a value that does not convert throws
    // ConversionError with a Portuguese message. Null gives 0, "", an invalid date.
    int64_t asInteger() const;
    double asFloat() const;
    Currency asCurrency() const;
    QString asString() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QVariant toVariant() const;

private:
    Data m_data;
};
