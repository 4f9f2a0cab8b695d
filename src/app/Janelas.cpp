#include "app/Janelas.h"

#include "app/UPrincipal.h"
#include "export/UExportarFebraban.h"

void registrarJanelas(TfrmPrincipal &principal)
{
    // Each window is added here as it is built (and the login hook set), e.g.
    //   principal.registrarJanela("ImportaDados", TfrmPrincipal::modal<TfrmImportarDados>());
    //   principal.definirLogin([](TfrmPrincipal &p) { ... });
    principal.registrarJanela(QStringLiteral("E1"), TfrmPrincipal::modal<TfrmExportarFebraban>());
}
