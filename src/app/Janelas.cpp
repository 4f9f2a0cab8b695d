#include "app/Janelas.h"

#include "app/UDM.h"
#include "app/ULogin.h"
#include "app/UPrincipal.h"
#include "collections/UImportarDados.h"
#include "collections/URemessasMovto.h"
#include "data/UCadEmpresa.h"
#include "export/UExportarFebraban.h"
#include "parcsn/UConsultaLanctosParctos.h"
#include "parcsn/UConsultaRemessasParcto.h"
#include "parcsn/UImportarDadosParctos.h"

void registrarJanelas(TfrmPrincipal &principal)
{
    instalarLogin(principal);   // access control, login, parameters, users
    principal.registrarJanela("CadastroSimplesNacional1", TfrmPrincipal::modal<TfrmCadEmpresas>());
    principal.registrarJanela("Remessadomovimento1", TfrmPrincipal::modal<TfrmRemessasMovto>());
    principal.registrarJanela("ImportaDados", TfrmPrincipal::modal<TfrmImportarDados>());
    principal.registrarJanela("E1", TfrmPrincipal::modal<TfrmExportarFebraban>());
    principal.registrarJanela("ImportarDadosdeArquivosPARCSN1", [](QWidget *pai) {
        TfrmImportarDadosParctos janela(DM->Trans, pai);
        janela.exec();
    });
    principal.registrarJanela("ConsultaRemessas1", [](QWidget *pai) {
        TfrmConsultaRemessasParcto janela(DM->Trans, pai);
        janela.exec();
    });
    principal.registrarJanela("ConsultaLanamentos1", [](QWidget *pai) {
        TfrmConsultaLanctosParctos janela(DM->Trans, pai);
        janela.exec();
    });
}
