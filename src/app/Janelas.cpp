#include "app/Janelas.h"

#include "app/ULogin.h"
#include "app/UPrincipal.h"
#include "backup/UCopiaSeguranca.h"
#include "backup/URestaurarCopia.h"
#include "collections/UConsultaDeclaracoes.h"
#include "collections/UImportarDados.h"
#include "collections/URelatResumoMovto.h"
#include "collections/URemessasMovto.h"
#include "common/Configuracao.h"
#include "crosscheck/UConfronto.h"
#include "data/core/Sessao.h"
#include "data/UCadEmpresa.h"
#include "data/UHistoricoOperacoes.h"
#include "data/core/UDM.h"
#include "export/UExportarFebraban.h"
#include "parcsn/UConsultaLanctosParctos.h"
#include "parcsn/UConsultaRemessasParcto.h"
#include "parcsn/UImportarDadosParctos.h"
#include "painel/UPainelArrecadacao.h"
#include "pgdas/UConsultaDeclaracoesPGDAS.h"
#include "pgdas/UImportarDadosPGDAS.h"

namespace {

// A window that works on the shared transaction, opened as every other one is.
template <class Janela>
TfrmPrincipal::Abertura naTransacao()
{
    return [](QWidget *pai) {
        Janela janela(DM->Trans, pai);
        janela.exec();
    };
}

}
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
    principal.registrarJanela("Consultadeclaraes1", naTransacao<TfrmConsultaDeclaracoes>());
    principal.registrarJanela("ResumodeMovimento1", naTransacao<TfrmRelatResumoMovto>());
    principal.registrarJanela("ImportardadosPGDAS1", [](QWidget *pai) {
        // The municipality's code as the last log-in or parameters save left it.
        TfrmImportarDadosPGDAS janela(DM->Trans, sessao().CodMunicipio, pai);
        janela.exec();
    });
    principal.registrarJanela("ConsultadeclaraesPGDAS1", naTransacao<TfrmConsultaDeclaracoesPGDAS>());
    principal.registrarJanela("Confrontodeclaradorecolhido1", naTransacao<TfrmConfrontoDeclaradoRecolhido>());
    principal.registrarJanela("Paineldaarrecadao1", naTransacao<TfrmPainelArrecadacao>());
    principal.registrarJanela("ImportarDadosdeArquivosPARCSN1", naTransacao<TfrmImportarDadosParctos>());
    principal.registrarJanela("ConsultaRemessas1", naTransacao<TfrmConsultaRemessasParcto>());
    principal.registrarJanela("ConsultaLanamentos1", naTransacao<TfrmConsultaLanctosParctos>());
    principal.registrarJanela("Histricodeoperaes1", naTransacao<TfrmHistoricoOperacoes>());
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
}
