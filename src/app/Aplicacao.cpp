#include "app/Aplicacao.h"

#include "widgets/Mensagens.h"
#include "common/TextoErro.h"

#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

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

bool Aplicacao::carregarTraducoes()
{
    auto *traducao = new QTranslator(qApp);
    const QString nome = QStringLiteral("qtbase_pt_BR");
    // Qt's own folder, else a "translations" folder beside the executable.
    for (const QString &pasta : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QCoreApplication::applicationDirPath()
                                     + QStringLiteral("/translations")}) {
        if (traducao->load(nome, pasta)) {
            QCoreApplication::installTranslator(traducao);
            return true;
        }
    }
    delete traducao;
    return false;
}
