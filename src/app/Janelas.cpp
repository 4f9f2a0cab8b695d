#include "app/Janelas.h"

#include "app/ULogin.h"
#include "app/UPrincipal.h"
#include "common/Configuracao.h"
#include "data/UDM.h"
#include "backup/UCopiaSeguranca.h"
#include "backup/URestaurarCopia.h"
#include "collections/UImportarDados.h"
#include "crosscheck/UConfronto.h"
#include "collections/URemessasMovto.h"
#include "data/UCadEmpresa.h"
#include "export/UExportarFebraban.h"

void registrarJanelas(TfrmPrincipal &principal)
{
    instalarLogin(principal);   // access control, login, parameters, users
    principal.registrarJanela("CadastroSimplesNacional1", TfrmPrincipal::modal<TfrmCadEmpresas>());
    principal.registrarJanela("Remessadomovimento1", TfrmPrincipal::modal<TfrmRemessasMovto>());
    principal.registrarJanela("ImportaDados", TfrmPrincipal::modal<TfrmImportarDados>());
    principal.registrarJanela("E1", TfrmPrincipal::modal<TfrmExportarFebraban>());
    principal.registrarJanela("Cpiadesegurana1", [](QWidget *pai) {
        TfrmCopiaSeguranca janela(DM->BD, pai);
        janela.exec();
    });
    principal.registrarJanela("Restaurarcpia1", [](QWidget *pai) {
        TfrmRestaurarCopia janela(DM->BD, [](const QString &novo) {
            return Configuracao::definirBanco(Configuracao::pastaExecutavel(), novo);
        }, pai);
        janela.exec();
    });
    principal.registrarJanela("Confrontodeclaradorecolhido1", [](QWidget *pai) {
        TfrmConfrontoDeclaradoRecolhido janela(DM->Trans, pai);
        janela.exec();
    });
}
