/*
 * Keeps a process-wide flag that encerrar raises before running the installed action, or before
 * quitting the application's event loop when none is set; reiniciar lowers it again.
 */
#include "common/Encerramento.h"

#include <QCoreApplication>

namespace Encerramento {
namespace {
bool g_pedido = false;
std::function<void()> &acao()
{
    static std::function<void()> a;
    return a;
}
}

void definirAcao(std::function<void()> a)
{
    acao() = std::move(a);
}

void encerrar()
{
    g_pedido = true;
    if (acao())
        acao()();
    else
        QCoreApplication::quit();
}

bool pedido()
{
    return g_pedido;
}

void reiniciar()
{
    g_pedido = false;
}
}
