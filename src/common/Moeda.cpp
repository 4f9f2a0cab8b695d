/*
 * A negative value formats its magnitude, so the minus sign comes before "R$".
 */
#include "common/Moeda.h"

QString textoMoeda(Currency valor)
{
    return valor < Currency() ? QStringLiteral("-R$ ") + (-valor).format()
                              : QStringLiteral("R$ ") + valor.format();
}
