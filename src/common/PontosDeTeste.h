#pragma once

// Named points of a long run (an import, an export) where the kill-point tests stop the
// process. The program installs no handler, so passing a point costs the test of a null
// pointer; only the test build's copy of simples-cli installs one.
namespace PontosDeTeste {

using Tratador = void (*)(const char *ponto);
void instalar(Tratador tratador);
void passar(const char *ponto);

}
