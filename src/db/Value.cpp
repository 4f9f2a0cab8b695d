/*
 * Converts the one value held in the variant to the type a caller asks for. Each method gives one
 * handler per alternative through Overloaded. A catch-all `const auto &` handler takes every
 * alternative that has no handler of its own and throws ConversionError, with the value's asString
 * text in the message. Only asString and toVariant have no throwing branch.
 */
#include "db/Value.h"
#include "common/ConversionError.h"

#include <QLocale>
#include <QVariant>

namespace {

const QLocale &brazil()
{
    // Built once, on the first call, and shared by every later conversion that needs the Brazilian
    // decimal comma.
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// Merges several lambdas into one callable so std::visit can pick a handler per alternative; the
// deduction guide lets the braces build it without naming the lambda types.
template <class... Ts>
struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}

int64_t Value::asInteger() const
{
    return std::visit(Overloaded{
        [](std::monostate) -> int64_t { return 0; },
        [](int64_t v) { return v; },
        [](double v) { return int64_t(std::llround(v)); },
        [](Currency v) { return v.raw() / Currency::Scale; },
        [](const QString &s) -> int64_t {
            bool ok = false;
            // The text is trimmed first, so " 42 " gives 42, while "12,5" fails; the error message
            // quotes the untrimmed text.
            const int64_t v = s.trimmed().toLongLong(&ok);
            if (!ok)
                throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(s));
            return v;
        },
        [this](const auto &) -> int64_t {
            throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(asString()));
        }}, m_data);
}

double Value::asFloat() const
{
    return std::visit(Overloaded{
        [](std::monostate) { return 0.0; },
        [](int64_t v) { return double(v); },
        [](double v) { return v; },
        [](Currency v) { return double(v.raw()) / Currency::Scale; },
        [](const QString &s) {
            bool ok = false;
            // Parsed with the Brazilian locale, so the decimal separator is a comma: "12,5" gives
            // 12.5.
            const double v = brazil().toDouble(s.trimmed(), &ok);
            if (!ok)
                throw ConversionError(QStringLiteral("'%1' não é um valor numérico válido.").arg(s));
            return v;
        },
        [this](const auto &) -> double {
            throw ConversionError(QStringLiteral("'%1' não é um valor numérico válido.").arg(asString()));
        }}, m_data);
}

Currency Value::asCurrency() const
{
    return std::visit(Overloaded{
        [](std::monostate) { return Currency(); },
        [](int64_t v) { return Currency::fromRaw(v * Currency::Scale); },
        [](double v) { return Currency::fromRaw(int64_t(std::llround(v * Currency::Scale))); },
        [](Currency v) { return v; },
        [](const QString &s) { return Currency::parse(s); },
        [this](const auto &) -> Currency {
            throw ConversionError(QStringLiteral("'%1' não é um valor monetário válido.").arg(asString()));
        }}, m_data);
}

QString Value::asString() const
{
    return std::visit(Overloaded{
        [](std::monostate) { return QString(); },
        [](int64_t v) { return QString::number(v); },
        [](double v) { return brazil().toString(v, 'g', 15); },
        [](Currency v) { return v.plain(); },
        [](const QString &s) { return s; },
        [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); },
        [](const QTime &t) { return t.toString(QStringLiteral("hh:mm:ss")); },
        [](const QDateTime &t) {
            // A date-time exactly at midnight is shown as a date alone, which matches how
            // asDateTime widens a QDate.
            return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("dd/MM/yyyy"))
                                            : t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        },
        [](const QByteArray &b) { return QString::fromLatin1(b); }}, m_data);
}

QDate Value::asDate() const
{
    return std::visit(Overloaded{
        [](std::monostate) { return QDate(); },
        [](const QDate &d) { return d; },
        [](const QDateTime &t) { return t.date(); },
        [](const QString &s) {
            // The text must match dd/MM/yyyy after trimming; any other layout yields an invalid
            // date and the throw below.
            const QDate d = QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                throw ConversionError(QStringLiteral("'%1' não é uma data válida.").arg(s));
            return d;
        },
        [this](const auto &) -> QDate {
            throw ConversionError(QStringLiteral("'%1' não é uma data válida.").arg(asString()));
        }}, m_data);
}

QTime Value::asTime() const
{
    return std::visit(Overloaded{
        [](std::monostate) { return QTime(); },
        [](const QTime &t) { return t; },
        [](const QDateTime &t) { return t.time(); },
        [this](const auto &) -> QTime {
            throw ConversionError(QStringLiteral("'%1' não é uma hora válida.").arg(asString()));
        }}, m_data);
}

QDateTime Value::asDateTime() const
{
    return std::visit(Overloaded{
        [](std::monostate) { return QDateTime(); },
        [](const QDate &d) { return QDateTime(d, QTime(0, 0)); },
        [](const QDateTime &t) { return t; },
        [this](const auto &) -> QDateTime {
            throw ConversionError(QStringLiteral("'%1' não é uma data válida.").arg(asString()));
        }}, m_data);
}

QVariant Value::toVariant() const
{
    return std::visit(Overloaded{
        [](std::monostate) { return QVariant(); },
        [](const auto &v) { return QVariant::fromValue(v); }}, m_data);
}
