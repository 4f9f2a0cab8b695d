#pragma once

#include "common/LimiteTela.h"

#include <QProgressBar>

// The progress of a long action, meant to fill a status-bar panel
// (StatusBarPanels::setWidgetDoPainel). The loop calls avancar() once per line; the
// screen is brought up to date at most every ~30 ms, without taking mouse or keyboard
// input, so the action cannot be started again or the window closed under it.
class StatusProgress : public QProgressBar
{
    Q_OBJECT
public:
    explicit StatusProgress(QWidget *parent = nullptr);

    static constexpr int intervaloMs = LimiteTela::intervaloMs;

    void iniciar(int maximo);
    void avancar(int posicao);
    // Shows the bar full and brings the screen up to date.
    void terminar();
    // Back to 0 at once (after a refusal or a new file).
    void zerar();

private:
    void atualizarTela();

    LimiteTela m_tela;
};
