#pragma once

#include "db/FbOwned.h"

#include <QString>
#include <functional>
#include <memory>

namespace Firebird {
class IAttachment;
}

// The one connection. A plain path opens the embedded engine; "host:path" a server.
// The connection speaks WIN1252.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void setDatabaseName(const QString &name) { m_name = name; }
    QString databaseName() const { return m_name; }
    void setUser(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }

    void open();
    void close();
    bool isOpen() const { return m_attachment != nullptr; }
    // Through a server ("host:path"), where every statement executed is a round trip.
    bool viaServidor() const;

    // Creates a new database (dialect 3, default character set WIN1252) and leaves
    // it open. Refuses an existing file. Throwaway databases (tests, benchmarks of
    // the program itself) may skip waiting for the disk on every write.
    enum class Escrita { Sincrona, Assincrona };
    void create(Escrita escrita = Escrita::Sincrona);

    // Runs a script of statements separated by ";" (comments "--" and "/* */"),
    // each in its own transaction, committed at the end.
    void runScript(const QString &script);

    Firebird::IAttachment *attachment() const;

    // The client library catches SIGINT and SIGTERM and shuts its engine down (rolling
    // back what was not committed), but the process itself lives on without a database.
    // The handler, called on a thread of the client's once that shutdown is over, ends
    // the program; one that throws instead gets it ended at once (exit status 1).
    static void setTerminationHandler(std::function<void()> handler);

private:
    QString m_name;
    QString m_user;
    QString m_password;
    Fb::Owned<Firebird::IAttachment> m_attachment;
};
