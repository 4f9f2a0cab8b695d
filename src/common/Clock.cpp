/*
 * Each query returns the fixed moment when one is set, else the system clock; the default, invalid
 * fixo means not fixed.
 */
#include "common/Clock.h"

namespace Clock {

namespace {
QDateTime fixo;
}

QDate today()
{
    return fixo.isValid() ? fixo.date() : QDate::currentDate();
}

QTime time()
{
    return fixo.isValid() ? fixo.time() : QTime::currentTime();
}

QDateTime now()
{
    return fixo.isValid() ? fixo : QDateTime::currentDateTime();
}

void fix(const QDateTime &moment)
{
    fixo = moment;
}

}
