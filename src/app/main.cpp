#include "access/core/SingleInstance.h"
#include "app/Aplicacao.h"
#include "common/Configuracao.h"
#include "app/Janelas.h"
#include "data/core/UDM.h"
#include "app/UPrincipal.h"

#include <QLocale>
#include <QScreen>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Without a display Qt aborts with a message of its own; say it plainly instead.
bool temTela(int argc, char **argv)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], "-platform") == 0)
                return true;
        return false;
    }
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!temTela(argc, argv)) {
        std::fputs("Simples Nacional: nenhuma tela gráfica disponível (DISPLAY e WAYLAND_DISPLAY "
                   "não definidos).\nExecute o programa numa sessão gráfica ou defina "
                   "QT_QPA_PLATFORM (por exemplo, QT_QPA_PLATFORM=offscreen).\n",
                   stderr);
        return 1;
    }

    Aplicacao::definirLocalidade();
    Aplicacao app(argc, argv);
    Aplicacao::carregarTraducoes();

    auto dm = std::make_unique<TDM>();
    DM = dm.get();
    // Asked to terminate by the system: leave every event loop without the exit question;
    // what was not committed is rolled back as the data module goes.
    Database::setTerminationHandler([] {
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    });

    int codigo = 0;
    {
        SingleInstance instancia(QStringLiteral("Simples Nacional"));
        // A copy already runs: it was asked to come forward; this one leaves, quietly
        // unless that copy is on another display where the user would not see it.
        if (!instancia.iniciar()) {
            if (!instancia.aviso().isEmpty())
                std::fprintf(stderr, "%s\n", instancia.aviso().toLocal8Bit().constData());
            DM = nullptr;
            return 0;
        }

        TfrmPrincipal principal;
        QObject::connect(&instancia, &SingleInstance::ativacaoPedida, &principal,
                         &TfrmPrincipal::trazerParaFrente);
        registrarJanelas(principal);

        if (principal.conectar(Configuracao::pastaExecutavel())) {
            // Without a window manager "maximised" means nothing: fill the screen anyway.
            if (QScreen *tela = QGuiApplication::primaryScreen())
                principal.setGeometry(tela->availableGeometry());
            principal.showMaximized();
            codigo = app.exec();
        } else {
            codigo = 1;
        }
    }

    // The connection closes with the data module, after every window is gone.
    DM = nullptr;
    dm.reset();
    return codigo;
}
