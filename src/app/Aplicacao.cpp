#include "app/Aplicacao.h"

#include "widgets/Mensagens.h"
#include "common/TextoErro.h"

#include <QDir>
#include <QLocale>
#include <QLibraryInfo>
#include <QTranslator>

Aplicacao::Aplicacao(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Not the display name: Qt would append it to every window caption.
    setApplicationName(QStringLiteral("Simples Nacional"));
}

void Aplicacao::definirLocalidade()
{
    // Qt reads the system's language from the environment once, at its first use (which
    // building any locale may be): read it now under Brazilian Portuguese, then give the
    // environment back untouched.
    const bool tinha = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray antes = qgetenv("LC_ALL");
    qputenv("LC_ALL", "pt_BR.UTF-8");
    (void)QLocale::system().dateFormat(QLocale::ShortFormat);
    if (tinha)
        qputenv("LC_ALL", antes);
    else
        qunsetenv("LC_ALL");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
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
