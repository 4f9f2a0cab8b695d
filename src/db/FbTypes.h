#pragma once

// Internal to the database layer: how the client describes a parameter or a column, and
// the date and time encodings every message uses.
#include "db/Fb.h"

#include <QDate>
#include <QTime>
#include <ibase.h>

namespace FbTypes {

// A parameter or a column as the statement describes it.
struct Described
{
    unsigned type = 0;     // without the nullable bit
    unsigned length = 0;   // bytes of data (a VARCHAR's two length bytes not counted)
    int scale = 0;
    unsigned charset = 0;
};

// How a parameter travels when the statement's own type cannot take the bound value
// as it is (text into a number, a number into text, a text longer than the column):
// in the value's type, converted (or refused) by the server.
enum class Kind : unsigned char { Int, Float, Money, Text, Date, Time, Stamp };

// VARCHAR's limit in bytes; WIN1252 takes one byte per character.
constexpr unsigned MaxText = 32765;
constexpr unsigned Win1252 = 53;

inline bool isExactNumber(unsigned t) { return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64; }
inline bool isApproximate(unsigned t) { return t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_D_FLOAT; }
inline bool isNumber(unsigned t) { return isExactNumber(t) || isApproximate(t) || t == SQL_BOOLEAN; }
inline bool isMoment(unsigned t) { return t == SQL_TYPE_DATE || t == SQL_TYPE_TIME || t == SQL_TIMESTAMP; }

constexpr int64_t powerOf10(int n)
{
    int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

inline ISC_DATE encodeDate(const QDate &d)
{
    return ISC_DATE(d.toJulianDay() - 2400001);
}

inline ISC_TIME encodeTime(const QTime &t)
{
    // Ten-thousandths of a second since midnight.
    return ISC_TIME(((t.hour() * 60 + t.minute()) * 60 + t.second()) * 10000 + t.msec() * 10);
}

inline QDate decodeDate(ISC_DATE v)
{
    // Days since 17/11/1858, the modified Julian day: the same as the client's decodeDate
    // for every date from 0001 to 9999, without a call per field.
    return QDate::fromJulianDay(qint64(v) + 2400001);
}

inline QTime decodeTime(ISC_TIME v)
{
    unsigned h, m, s, f;
    Fb::util()->decodeTime(v, &h, &m, &s, &f);
    return QTime(int(h), int(m), int(s), int(f / 10));
}

}
