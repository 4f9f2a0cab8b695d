#pragma once

#include <QString>

// The configuration file beside the executable: section "Banco" names the database
// ("Simples") and, when the database needs them, the user and password.
namespace Configuracao {

struct Banco
{
    QString simples;        // the database name, passed to the client unchanged
    QString usuario;        // "Usuario", else ISC_USER
    QString senha;          // "Senha", else ISC_PASSWORD
};

// Folder of the executable with its trailing separator.
QString pastaExecutavel();
// pasta + "simples.ini"; pasta carries its trailing separator (one is added if not).
QString caminho(const QString &pasta);
// Reads the database entry, first writing the default "Simples" (pasta + "TRIBUS.FDB")
// when the file or the key is missing. A value already there, even empty, stays.
// Without gravarPadrao the file is only read (a caller that names its own database).
Banco lerBanco(const QString &pasta, bool gravarPadrao = true);
}
