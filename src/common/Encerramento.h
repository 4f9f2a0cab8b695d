#pragma once

#include <functional>

// Ending the program from the login or the first-run registration, without the exit
// question. Windows further up check pedido() and stop what they were doing.
namespace Encerramento {
// What encerrar() does besides raising the flag; the main window sets it while it
// exists, else the application's event loop quits.
void definirAcao(std::function<void()> acao);
void encerrar();
bool pedido();
void reiniciar();   // tests
}
