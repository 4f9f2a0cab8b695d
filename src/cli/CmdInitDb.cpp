/*
 * Creates a new database at the given name and builds the program's objects and the development
 * tables in it. A name without ':' is treated as a local file: it must not exist yet and its
 * folder must. If anything fails, the database is closed, a local file is removed and the
 * exception is rethrown.
 */
#include "cli/Cli.h"
#include "common/Configuracao.h"
#include "db/Database.h"
#include "data/core/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int cmdInitDb(CliContexto &c)
{
    const QStringList args = c.posicionais();
    if (args.size() != 1) {
        c.erro(QStringLiteral("Uso: simples-cli init-db ARQUIVO"));
        return 2;
    }
    const QString caminho = args.first();
    // Any ':' in the name skips the local file checks and the removal on failure.
    const bool local = !caminho.contains(':');
    if (local && QFileInfo::exists(caminho)) {
        c.erro(QStringLiteral("O arquivo '%1' já existe e não foi alterado.").arg(caminho));
        return 1;
    }
    if (local && !QFileInfo(caminho).absoluteDir().exists()) {
        c.erro(QStringLiteral("A pasta '%1' não existe.").arg(QFileInfo(caminho).absolutePath()));
        return 1;
    }
    Database db;
    db.setDatabaseName(caminho);
    // A server needs the user and password simples.ini or the environment gives.
    const Configuracao::Banco banco = Configuracao::lerBanco(c.pastaExecutavel, false);
    db.setUser(banco.usuario);
    db.setPassword(banco.senha);
    try {
        // The order matters: create, then the application objects, then the development tables,
        // then close.
        db.create();
        Schema::createApplicationObjects(db);
        Schema::createDevelopmentTables(db);
        db.close();
    } catch (...) {
        // A database without its objects is no database of this program: it goes.
        try {
            // Errors from closing are swallowed so that the original exception is the one
            // rethrown.
            db.close();
        } catch (...) {
        }
        if (local)
            QFile::remove(caminho);
        // The exception is rethrown to the caller, so this path never prints the success message.
        throw;
    }
    c.mensagem(QStringLiteral("Banco de dados criado: %1").arg(caminho));
    return 0;
}
