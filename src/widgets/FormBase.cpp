#include "widgets/FormBase.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

FormBase::FormBase(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    qApp->installEventFilter(this);
}

FormBase::~FormBase()
{
    qApp->removeEventFilter(this);
}

void FormBase::reject()
{
    if (podeFechar())
        QDialog::reject();
}

bool FormBase::teclaEsc()
{
    reject();
    return true;
}

bool FormBase::teclaEnter(QWidget *w)
{
    // Enter presses the focused button, whatever its default-button setting (our buttons
    // are never auto-default, so that Enter in an edit only moves on).
    if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w)) {
        auto *botao = static_cast<QAbstractButton *>(w);
        if (botao->isEnabled())
            botao->click();
        return true;
    }
    const bool edicao = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                        || qobject_cast<QAbstractSpinBox *>(w);
    if (!edicao)
        return false;
    focarProximo(w);
    return true;
}

bool FormBase::focarProximo(QWidget *from)
{
    QWidget *w = from;
    while ((w = w->nextInFocusChain()) && w != from) {
        if (w->window() != this || w->focusProxy() || !w->isEnabled() || !w->isVisibleTo(this)
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool FormBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || event == m_repassando)
        return QDialog::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != this)
        return QDialog::eventFilter(watched, event);

    auto *ke = static_cast<QKeyEvent *>(event);
    const auto mods = ke->modifiers() & ~Qt::KeypadModifier;
    const int key = ke->key();
    // Keys with modifiers stay the system's (Alt+F4 must still close the window).
    if (mods != Qt::NoModifier)
        return QDialog::eventFilter(watched, event);
    if (key == Qt::Key_Escape) {
        if (teclaEsc())
            return true;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (teclaEnter(w))
            return true;
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        if (teclaFuncao(key))
            return true;
    } else {
        return QDialog::eventFilter(watched, event);
    }

    // A key event climbs from the control to its parents and this filter would see it
    // again at each step. Not taken here, it is delivered once more from the control,
    // climbing as usual but past this filter, and the outer climb ends (which leaves
    // the event accepted: nothing outside the window wants these keys).
    QPointer<FormBase> vivo(this);
    QEvent *anterior = m_repassando;
    m_repassando = event;
    QCoreApplication::sendEvent(w, event);
    if (vivo)
        m_repassando = anterior;
    event->accept();
    return true;
}
