#pragma once

#include <QString>

struct ParametrosMunicipio;

// The session values of the whole run: loaded by the login, refreshed when the
// parameters are saved, read by the imports and the export.
struct Sessao
{
    QString PastaPadrao;
    QString Sigla;
    QString CodFebraban;
    QString CodMunicipio;
    bool ParametrosPeloMenu = false;

    // Takes the values the session keeps from the municipality's parameters.
    void carregar(const ParametrosMunicipio &p);
};

Sessao &sessao();
