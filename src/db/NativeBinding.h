#pragma once

// Internal to the database layer: a bound value written straight into the input message,
// in the type the statement describes, at the parameter's offset. Inline: it runs for
// every value of every row an import inserts.
#include "common/TextCodec.h"
#include "db/FbError.h"
#include "db/FbTypes.h"
#include "db/Value.h"

#include <cstring>
#include <variant>

namespace FbTypes {

// What a value the parameter's type can never take is called in the refusal; null when
// the type takes it, natively or converted by the server.
inline const char *mismatch(const Described &d, int64_t) { return isMoment(d.type) ? "um número" : nullptr; }
inline const char *mismatch(const Described &d, double) { return isMoment(d.type) ? "um número" : nullptr; }
inline const char *mismatch(const Described &d, Currency)
{
    return isMoment(d.type) ? "um valor monetário" : nullptr;
}
inline const char *mismatch(const Described &, const QString &) { return nullptr; }
inline const char *mismatch(const Described &d, const QByteArray &v)
{
    const bool text = d.type == SQL_VARYING || d.type == SQL_TEXT;
    return text && unsigned(v.size()) <= d.length ? nullptr : "um conteúdo binário";
}
inline const char *mismatch(const Described &d, const QDate &)
{
    return isNumber(d.type) || d.type == SQL_TYPE_TIME ? "uma data" : nullptr;
}
inline const char *mismatch(const Described &d, const QTime &)
{
    return isNumber(d.type) || d.type == SQL_TYPE_DATE ? "uma hora" : nullptr;
}
inline const char *mismatch(const Described &d, const QDateTime &)
{
    return isNumber(d.type) || d.type == SQL_TYPE_TIME ? "uma data e hora" : nullptr;
}
inline const char *mismatch(const Described &, std::monostate) { return nullptr; }

inline bool fits(const Described &d, const Value &v)
{
    return std::visit([&](const auto &x) { return mismatch(d, x) == nullptr; }, v.data());
}

[[noreturn]] inline void wrongType(const QString &name, const char *what)
{
    throw DbMisuse(QStringLiteral("Parâmetro '%1': %2 não cabe no tipo do parâmetro.")
                       .arg(name, QLatin1String(what)));
}

// Stores an exact number already at the column's scale in the column's width; false
// when it does not fit (the server then reports the overflow in its own words).
inline bool putExact(const Described &d, int64_t v, char *p)
{
    switch (d.type) {
    case SQL_SHORT: {
        if (v < INT16_MIN || v > INT16_MAX)
            return false;
        const int16_t x = int16_t(v);
        std::memcpy(p, &x, 2);
        return true;
    }
    case SQL_LONG: {
        if (v < INT32_MIN || v > INT32_MAX)
            return false;
        const int32_t x = int32_t(v);
        std::memcpy(p, &x, 4);
        return true;
    }
    default:
        std::memcpy(p, &v, 8);
        return true;
    }
}

inline void putApproximate(const Described &d, double v, char *p)
{
    if (d.type == SQL_FLOAT) {
        const float x = float(v);
        std::memcpy(p, &x, 4);
    } else {
        std::memcpy(p, &v, 8);
    }
}

// Writes v at p in d's type. false: the value needs the server's conversion (see Kind).
// A value the type can never take is DbMisuse.
struct Native
{
    const Described &d;
    char *p;
    const QString &name;

    bool operator()(int64_t v) const
    {
        if (isExactNumber(d.type)) {
            if (d.scale > 0 || d.scale < -18)
                return false;
            int64_t x;
            if (__builtin_mul_overflow(v, powerOf10(-d.scale), &x))
                return false;
            return putExact(d, x, p);
        }
        if (isApproximate(d.type)) {
            putApproximate(d, double(v), p);
            return true;
        }
        if (const char *w = mismatch(d, v))
            wrongType(name, w);
        return false;
    }

    bool operator()(double v) const
    {
        if (isApproximate(d.type)) {
            putApproximate(d, v, p);
            return true;
        }
        if (const char *w = mismatch(d, v))
            wrongType(name, w);
        return false;
    }

    bool operator()(Currency v) const
    {
        if (isExactNumber(d.type)) {
            // Four decimals to the column's scale, rounded as Currency rounds (half away
            // from zero, as the server itself rounds a NUMERIC into fewer decimals).
            const int shift = d.scale + 4;   // decimals dropped (> 0) or added (< 0)
            if (shift > 18 || shift < -18)
                return false;
            const std::optional<int64_t> x = v.tryToScaled(d.scale);
            return x && putExact(d, *x, p);
        }
        if (isApproximate(d.type)) {
            putApproximate(d, double(v.raw()) / double(Currency::Scale), p);
            return true;
        }
        if (const char *w = mismatch(d, v))
            wrongType(name, w);
        return false;
    }

    bool operator()(const QString &v) const
    {
        if (d.charset != Win1252)
            return false;
        if (d.type == SQL_VARYING) {
            const qsizetype n = TextCodec::encodeInto(v, p + 2, qsizetype(d.length));
            if (n < 0)
                return false;
            const uint16_t len = uint16_t(n);
            std::memcpy(p, &len, 2);
            return true;
        }
        if (d.type == SQL_TEXT) {
            const qsizetype n = TextCodec::encodeInto(v, p, qsizetype(d.length));
            if (n < 0)
                return false;
            std::memset(p + n, ' ', size_t(d.length - unsigned(n)));
            return true;
        }
        return false;
    }

    bool operator()(const QByteArray &v) const
    {
        if (const char *w = mismatch(d, v))
            wrongType(name, w);
        const uint16_t len = uint16_t(v.size());
        if (d.type == SQL_VARYING) {
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, v.constData(), size_t(v.size()));
        } else {
            std::memcpy(p, v.constData(), size_t(v.size()));
            std::memset(p + v.size(), ' ', size_t(d.length - unsigned(v.size())));
        }
        return true;
    }

    bool operator()(const QDate &v) const
    {
        if (d.type == SQL_TYPE_DATE) {
            const ISC_DATE x = encodeDate(v);
            std::memcpy(p, &x, 4);
            return true;
        }
        if (d.type == SQL_TIMESTAMP) {
            const ISC_TIMESTAMP x{encodeDate(v), 0};
            std::memcpy(p, &x, 8);
            return true;
        }
        if (const char *w = mismatch(d, v))
            wrongType(name, w);
        return false;
    }

    bool operator()(const QTime &v) const
    {
        if (d.type == SQL_TYPE_TIME) {
            const ISC_TIME x = encodeTime(v);
            std::memcpy(p, &x, 4);
            return true;
        }
        if (const char *w = mismatch(d, v))
            wrongType(name, w);
        return false;
    }

    bool operator()(const QDateTime &v) const
    {
        if (d.type == SQL_TIMESTAMP) {
            const ISC_TIMESTAMP x{encodeDate(v.date()), encodeTime(v.time())};
            std::memcpy(p, &x, 8);
            return true;
        }
        if (const char *w = mismatch(d, v))
            wrongType(name, w);
        return false;
    }

    bool operator()(std::monostate) const { return true; }
};

}
