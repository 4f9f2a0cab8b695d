#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs an action once, when a window is first activated. Without a window manager a
// window is never activated, so the action also runs shortly after the window is shown.
class PrimeiraAtivacao : public QObject
{
    Q_OBJECT
public:
    PrimeiraAtivacao(QWidget *janela, std::function<void()> acao);
    bool ocorreu() const { return m_ocorreu; }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void disparar();

    QWidget *m_janela;
    std::function<void()> m_acao;
    bool m_ocorreu = false;
};
