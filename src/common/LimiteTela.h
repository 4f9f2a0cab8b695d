#pragma once

#include <QElapsedTimer>
#include <QEventLoop>

// Brings the screen up to date during a long loop, at most once every `intervaloMs`, so
// the loop is not slowed by painting yet the window never looks frozen. User input is
// left out by default: the action cannot be started again or its window closed under it.
class LimiteTela
{
public:
    static constexpr int intervaloMs = 30;

    explicit LimiteTela(QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents)
        : m_flags(flags) {}

    // Once per step of the loop: updates the screen when the interval has passed.
    void talvez()
    {
        if (!m_desde.isValid() || m_desde.elapsed() >= intervaloMs)
            agora();
    }
    // Updates the screen now (the first and the last step).
    void agora();

private:
    QEventLoop::ProcessEventsFlags m_flags;
    QElapsedTimer m_desde;
};
