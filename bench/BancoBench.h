#pragma once

#include "data/core/UDM.h"
#include "data/core/Schema.h"

#include <QFile>
#include <memory>
#include <sys/resource.h>

// What every benchmark starts from: a new database with the application's tables and the
// development versions of the tax system's, on a data module of its own.
inline std::unique_ptr<TDM> bancoVazio(const QString &caminho,
                                       Database::Escrita escrita = Database::Escrita::Sincrona)
{
    auto dm = std::make_unique<TDM>();
    QFile::remove(caminho);
    dm->BD.setDatabaseName(caminho);
    dm->BD.create(escrita);
    Schema::createApplicationObjects(dm->BD);
    Schema::createDevelopmentTables(dm->BD);
    return dm;
}

// The process's peak resident memory so far, in MB.
inline double picoMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;   // kilobytes on Linux
}
