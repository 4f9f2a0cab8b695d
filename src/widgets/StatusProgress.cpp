#include "widgets/StatusProgress.h"

#include <QCoreApplication>

StatusProgress::StatusProgress(QWidget *parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void StatusProgress::iniciar(int maximo)
{
    setRange(0, qMax(0, maximo));
    setValue(0);
    atualizarTela();
}

void StatusProgress::avancar(int posicao)
{
    setValue(qBound(minimum(), posicao, maximum()));
    if (!m_desdeUltima.isValid() || m_desdeUltima.elapsed() >= intervaloMs)
        atualizarTela();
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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_desdeUltima.start();
}
