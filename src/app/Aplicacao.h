#pragma once

#include <QApplication>

// The application object. A failure that no window caught itself ends up here: it is
// shown with its own text, captioned with the application title, and the program goes on.
class Aplicacao : public QApplication
{
    Q_OBJECT
public:
    Aplicacao(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The default error report, also for code that catches a failure only to show it.
    static void relatarErro(const QString &texto);

    // Before the application object: Brazilian Portuguese as the default locale and as
    // the one Qt takes for the system's (the file dialog writes dates and sizes in the
    // system's), whatever the machine's language. The C library's stays the machine's.
    static void definirLocalidade();

    // Qt's own texts (file dialogs, edit menus) in Brazilian Portuguese, whatever the
    // system's language. False when the translation file is not installed: those texts
    // then stay in English and the program works as before.
    static bool carregarTraducoes();
};
