#include "app/Janelas.h"

#include "app/ULogin.h"
#include "app/UPrincipal.h"
#include "collections/UConsultaDeclaracoes.h"
#include "collections/UImportarDados.h"
#include "collections/URelatResumoMovto.h"
#include "collections/URemessasMovto.h"
#include "data/Sessao.h"
#include "data/UCadEmpresa.h"
#include "data/UDM.h"
#include "export/UExportarFebraban.h"
#include "pgdas/UConsultaDeclaracoesPGDAS.h"
#include "pgdas/UImportarDadosPGDAS.h"

void registrarJanelas(TfrmPrincipal &principal)
{
    instalarLogin(principal);   // access control, login, parameters, users
    principal.registrarJanela("CadastroSimplesNacional1", TfrmPrincipal::modal<TfrmCadEmpresas>());
    principal.registrarJanela("Remessadomovimento1", TfrmPrincipal::modal<TfrmRemessasMovto>());
    principal.registrarJanela("ImportaDados", TfrmPrincipal::modal<TfrmImportarDados>());
    principal.registrarJanela("E1", TfrmPrincipal::modal<TfrmExportarFebraban>());
    principal.registrarJanela("Consultadeclaraes1", [](QWidget *pai) {
        TfrmConsultaDeclaracoes janela(DM->Trans, pai);
        janela.exec();
    });
    principal.registrarJanela("ResumodeMovimento1", [](QWidget *pai) {
        TfrmRelatResumoMovto janela(DM->Trans, pai);
        janela.exec();
    });
    principal.registrarJanela("ImportardadosPGDAS1", [](QWidget *pai) {
        TfrmImportarDadosPGDAS janela(DM->Trans, sessao().CodMunicipio, pai);
        janela.exec();
    });
    principal.registrarJanela("ConsultadeclaraesPGDAS1", [](QWidget *pai) {
        TfrmConsultaDeclaracoesPGDAS janela(DM->Trans, pai);
        janela.exec();
    });
}
