#include "app/Janelas.h"

#include "app/ULogin.h"
#include "app/UPrincipal.h"
#include "collections/URemessasMovto.h"

void registrarJanelas(TfrmPrincipal &principal)
{
    instalarLogin(principal);   // access control, login, parameters, users
    principal.registrarJanela("Remessadomovimento1", TfrmPrincipal::modal<TfrmRemessasMovto>());
}
