/*
 * Keeps one plain function pointer; passar calls it with the point's name when one is installed,
 * and installing nullptr removes it.
 */
#include "common/PontosDeTeste.h"

namespace {
PontosDeTeste::Tratador tratadorAtual = nullptr;
}

namespace PontosDeTeste {

void instalar(Tratador tratador)
{
    tratadorAtual = tratador;
}

void passar(const char *ponto)
{
    if (tratadorAtual)
        tratadorAtual(ponto);
}

}
