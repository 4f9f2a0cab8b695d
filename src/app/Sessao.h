#pragma once

#include <QString>

// The session values the main window holds for the whole run: loaded by the login,
// refreshed by the parameters window, read by the imports and the export.
struct Sessao
{
    QString PastaPadrao;
    QString Sigla;
    QString CodFebraban;
    QString CodMunicipio;
    bool ParametrosPeloMenu = false;
};

Sessao &sessao();
