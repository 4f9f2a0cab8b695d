#pragma once

#include <QDateTime>

// "Today" and "now" for the whole program; tests fix them.
namespace Clock {
QDate today();
QTime time();
QDateTime now();
// Fixes the clock at the given moment; an invalid value gives the real clock back.
void fix(const QDateTime &moment);
}
