#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

// The engine's report lines in a memo while it works: the screen is brought up to date
// every ~50 ms without taking input, so nothing can be started or closed under the work.
class ProgressoServico
{
public:
    explicit ProgressoServico(QPlainTextEdit *memo) : m_memo(memo)
    {
        m_memo->clear();
        m_relogio.start();
    }

    void operator()(const QString &linha)
    {
        m_memo->appendPlainText(linha);
        if (m_relogio.elapsed() >= 50) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            m_relogio.restart();
        }
    }

private:
    QPlainTextEdit *m_memo;
    QElapsedTimer m_relogio;
};
