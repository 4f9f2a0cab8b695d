/*
 * Wraps a progress bar whose moves are clamped to its range; avancar leaves the repaint to
 * LimiteTela's talvez, while iniciar, terminar and zerar force one through agora.
 */
#include "widgets/StatusProgress.h"


StatusProgress::StatusProgress(QWidget *parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void StatusProgress::iniciar(int maximo)
{
    // A negative maximum becomes 0.
    setRange(0, qMax(0, maximo));
    setValue(0);
    atualizarTela();
}

void StatusProgress::avancar(int posicao)
{
    setValue(qBound(minimum(), posicao, maximum()));
    m_tela.talvez();
}

void StatusProgress::terminar()
{
    setValue(maximum());
    atualizarTela();
}

void StatusProgress::zerar()
{
    setValue(minimum());
    atualizarTela();
}

void StatusProgress::atualizarTela()
{
    m_tela.agora();
}
