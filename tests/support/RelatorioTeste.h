#pragma once

#include "report/Relatorio.h"

#include <QStringList>

namespace RelatorioTeste {

// Texts of one line of a body band printed with less than a blank between them (or over
// each other), as "first | second"; empty when every text keeps to itself.
QStringList textosColados(const Relatorio &r);

}
