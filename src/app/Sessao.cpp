/*
 * One session object for the whole program, built at the first call.
 */
#include "app/Sessao.h"

Sessao &sessao()
{
    static Sessao s;
    return s;
}
