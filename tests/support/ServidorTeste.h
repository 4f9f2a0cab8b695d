#pragma once

#include "data/core/UDM.h"

#include <QString>
#include <QStringList>
#include <memory>

// The Firebird server on loopback that scripts/test starts for the server-mode tests. It
// hands them SIMPLES_SERVIDOR (the host), SIMPLES_SERVIDOR_PASTA (a folder the server
// writes in) and the credentials in ISC_USER / ISC_PASSWORD.
namespace ServidorTeste {

// Empty when the server can be used; otherwise why not (the test skips with it).
QString indisponivel();

// "host:folder/name.fdb", a new database created through the server with the
// application's objects and the development tables.
QString novoBanco(const QString &nome);

// A data module connected to a database of the server, as the program connects.
std::unique_ptr<TDM> conectar(const QString &banco);

// Every row of the tables an import writes, each as one line of text, in key order.
QStringList tabelasDaImportacao(Transaction &tr);

}

#define SERVIDOR_OU_PULA()                                                   \
    do {                                                                     \
        const QString motivo_ = ServidorTeste::indisponivel();               \
        if (!motivo_.isEmpty())                                              \
            QSKIP(qPrintable(motivo_));                                      \
    } while (false)
