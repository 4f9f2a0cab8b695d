#pragma once

#include "widgets/Mensagens.h"

#include <QObject>
#include <QString>
#include <QWidget>

// What window tests share: showing a window, finding its controls by name, checking the
// message box it showed.
namespace JanelaTeste {

// Shows the window, activates it and waits until it is active (only exposed, when `ativa`
// is false). False on timeout; wrap it in QVERIFY.
bool mostrarEEsperar(QWidget &janela, bool ativa = true);

[[noreturn]] void semControle(const QObject &pai, const QString &nome);

// The child of that objectName and type; a missing one ends the test program with its
// name, since every later line would only crash on it.
template <class T = QWidget>
T *achar(const QObject &pai, const QString &nome)
{
    T *x = pai.findChild<T *>(nome);
    if (!x)
        semControle(pai, nome);
    return x;
}

// The box's caption, text and icon (the last box shown, when none is given). On a
// difference the test fails with it and this returns false; wrap it in QVERIFY.
bool conferirCaixa(const Mensagens::Caixa &caixa, const QString &titulo, const QString &texto,
                   Mensagens::Icone icone);
bool conferirCaixa(const QString &titulo, const QString &texto, Mensagens::Icone icone);

}
