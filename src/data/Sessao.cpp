/*
 * Keeps one process-wide Sessao, filled from the municipality's parameters by carregar.
 */
#include "data/Sessao.h"

#include "data/ParametrosMunicipio.h"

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
