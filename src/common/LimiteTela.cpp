/*
 * Processes pending events with the chosen flags, then restarts the timer that talvez measures
 * from.
 */
#include "common/LimiteTela.h"

#include <QCoreApplication>

void LimiteTela::agora()
{
    QCoreApplication::processEvents(m_flags);
    m_desde.start();
}
