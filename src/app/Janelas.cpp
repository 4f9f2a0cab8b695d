/*
 * Binds each menu entry of the main window to a function that opens its window as a modal dialog.
 * Most of these windows work on the data module's shared transaction; the two backup windows work
 * on the database itself. Each opener builds its window on the stack and runs exec(), so the
 * window lives only while it is open. DM must be set before any entry is clicked. The login and
 * access-control entries come from instalarLogin.
 */
#include "app/Janelas.h"

#include "access/core/EntradasMenu.h"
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
    // The lambda captures nothing: DM is read each time the entry is opened, not when it is
    // registered.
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
    principal.registrarJanela(EntradaMenu::Empresas, TfrmPrincipal::modal<TfrmCadEmpresas>());
    principal.registrarJanela(EntradaMenu::RemessasMovimento, TfrmPrincipal::modal<TfrmRemessasMovto>());
    principal.registrarJanela(EntradaMenu::ImportarRetorno, TfrmPrincipal::modal<TfrmImportarDados>());
    principal.registrarJanela(EntradaMenu::ExportarFebraban, TfrmPrincipal::modal<TfrmExportarFebraban>());
    principal.registrarJanela(EntradaMenu::ConsultaDeclaracoes, naTransacao<TfrmConsultaDeclaracoes>());
    principal.registrarJanela(EntradaMenu::ResumoMovimento, naTransacao<TfrmRelatResumoMovto>());
    principal.registrarJanela(EntradaMenu::ImportarPgdas, [](QWidget *pai) {
        // The municipality's code as the last log-in or parameters save left it.
        TfrmImportarDadosPGDAS janela(DM->Trans, sessao().CodMunicipio, pai);
        janela.exec();
    });
    principal.registrarJanela(EntradaMenu::ConsultaDeclaracoesPgdas, naTransacao<TfrmConsultaDeclaracoesPGDAS>());
    principal.registrarJanela(EntradaMenu::Confronto, naTransacao<TfrmConfrontoDeclaradoRecolhido>());
    // The main window is captured by reference. The lambda is stored in that same window's table,
    // so it never outlives it.
    principal.registrarJanela(EntradaMenu::Painel, [&principal](QWidget *pai) {
        TfrmPainelArrecadacao janela(DM->Trans, pai);
        // A double click opens the cross-check only for whom its menu entry is open.
        janela.setConfrontoPermitido([&principal] {
            const QAction *confronto = principal.acao(EntradaMenu::Confronto);
            return confronto && confronto->isEnabled();
        });
        janela.exec();
    });
    principal.registrarJanela(EntradaMenu::ImportarParcsn, naTransacao<TfrmImportarDadosParctos>());
    principal.registrarJanela(EntradaMenu::ConsultaRemessasParcsn, naTransacao<TfrmConsultaRemessasParcto>());
    principal.registrarJanela(EntradaMenu::ConsultaLancamentosParcsn, naTransacao<TfrmConsultaLanctosParctos>());
    principal.registrarJanela(EntradaMenu::HistoricoOperacoes, naTransacao<TfrmHistoricoOperacoes>());
    principal.registrarJanela(EntradaMenu::CopiaSeguranca, [](QWidget *pai) {
        TfrmCopiaSeguranca janela(DM->BD, pai);
        janela.exec();
    });
    principal.registrarJanela(EntradaMenu::RestaurarCopia, [](QWidget *pai) {
        // The restore window gets a function that passes the restored database's name to
        // Configuracao::definirBanco for the executable's folder and returns that call's result to
        // the window.
        TfrmRestaurarCopia janela(DM->BD, [](const QString &novo) {
            return Configuracao::definirBanco(Configuracao::pastaExecutavel(), novo);
        }, pai);
        janela.exec();
    });
}
