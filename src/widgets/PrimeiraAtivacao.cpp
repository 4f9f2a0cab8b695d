/*
 * Watches a window through an event filter parented to that window and runs the action once, on
 * the first activation or 100 ms after the first show if the window is still visible, whichever
 * comes first.
 */
#include "widgets/PrimeiraAtivacao.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

PrimeiraAtivacao::PrimeiraAtivacao(QWidget *janela, std::function<void()> acao)
    : QObject(janela), m_janela(janela), m_acao(std::move(acao))
{
    janela->installEventFilter(this);
}

bool PrimeiraAtivacao::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == m_janela && !m_ocorreu) {
        if (e->type() == QEvent::WindowActivate)
            disparar();
        else if (e->type() == QEvent::Show)
            QTimer::singleShot(100, this, [this] {
                if (m_janela->isVisible())
                    disparar();
            });
    }
    // Events are passed on, never consumed.
    return QObject::eventFilter(obj, e);
}

void PrimeiraAtivacao::disparar()
{
    if (m_ocorreu)
        return;
    m_ocorreu = true;
    m_acao();
}
