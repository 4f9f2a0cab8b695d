/*
 * Copies four municipality parameters into the session and gives the whole run one Sessao, built
 * on first call.
 */
#include "data/core/Sessao.h"

#include "data/core/ParametrosMunicipio.h"

void Sessao::carregar(const ParametrosMunicipio &p)
{
    PastaPadrao = p.pastaPadrao;
    Sigla = p.sigla;
    CodFebraban = p.codFebraban;
    CodMunicipio = p.codMunicipio;
}

Sessao &sessao()
{
    static Sessao s;
    return s;
}
