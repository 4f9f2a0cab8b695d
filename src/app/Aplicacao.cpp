#include "app/Aplicacao.h"

#include "common/Mensagens.h"
#include "common/TextoErro.h"

Aplicacao::Aplicacao(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Not the display name: Qt would append it to every window caption.
    setApplicationName(QStringLiteral("Simples Nacional"));
}

bool Aplicacao::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        // The last resort: misuse of the database layer included, it is shown, not hidden.
        relatarErro(textoDoErro(e));
    }
    // The failed action stops here; the event counts as handled.
    return true;
}

void Aplicacao::relatarErro(const QString &texto)
{
    Mensagens::relatarErro(activeWindow(), texto);
}
