#pragma once

#include "common/Currency.h"

#include <QString>

// Money as the messages and labels show it: "R$ 1.234,56", "-R$ 0,50".
QString textoMoeda(Currency valor);
