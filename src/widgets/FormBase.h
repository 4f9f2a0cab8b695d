#pragma once

#include <QDialog>

// Base of every function window. The window sees the keys before its controls:
// Esc closes it, Enter in an edit moves on like Tab, F1..F12 go to teclaFuncao()
// (all without modifiers; Alt+F4 and the like are left alone).
// Works through an application event filter limited to this window's own widgets,
// so controls created later (tabs filled on demand, promoted widgets) are covered too.
class FormBase : public QDialog
{
    Q_OBJECT
public:
    explicit FormBase(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~FormBase() override;

    // Every way of closing without accepting passes here (Esc, the title-bar button,
    // close()); podeFechar() may ask and veto. done(Rejected) closes without asking.
    void reject() override;

    // Moves the focus to the control after `from` in the tab order, as Tab does.
    // Returns false when there is no other control to go to.
    bool focarProximo(QWidget *from);

protected:
    // Asked before the window closes without accepting; false keeps it open.
    virtual bool podeFechar() { return true; }
    // F1..F12 pressed anywhere in the window; true when handled (the key is eaten).
    virtual bool teclaFuncao(int key) { Q_UNUSED(key); return false; }
    // Enter/Return pressed on `w`. The default presses a push or tool button, moves on
    // from edits (line edits, masked and date edits, combos, spin boxes) and returns true;
    // for any other control it returns false and the control gets the key (a grid signals).
    // Override to handle Enter on a given control, calling the base for the rest.
    virtual bool teclaEnter(QWidget *w);
    // Esc pressed; the default calls reject().
    virtual bool teclaEsc();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QEvent *m_repassando = nullptr;
};
