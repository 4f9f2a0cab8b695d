#pragma once

#include <QDialog>

// The small help window with the shortcut keys of the register windows.
class TfrmTeclasAtalho : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTeclasAtalho(QWidget *parent = nullptr);

    // Shows it modally over the given window and disposes of it when it closes (F1).
    static void mostrar(QWidget *pai);
};
