#pragma once

#include "db/FbOwned.h"

#include <QList>
#include <memory>

namespace Firebird {
class ITransaction;
}
class Database;
class Query;

// The shared transaction: read committed, record versions, write, wait.
// It starts by itself on first use. commit() ends it and closes every query open
// on it; the retaining forms keep it and its open queries.
class Transaction
{
public:
    enum class Tipo {
        Compartilhada,   // read committed, record versions, write, wait
        Leitura          // read-only snapshot: one consistent picture for a long read
    };
    explicit Transaction(Database &db, Tipo tipo = Tipo::Compartilhada);
    // A wait for a row held by another transaction fails after this many seconds
    // (0: waits as long as it takes). Takes effect when the transaction next starts.
    void setEsperaMaxima(int segundos) { m_espera = segundos; }
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Database &database() const { return m_db; }

    void start();
    bool isActive() const { return m_handle != nullptr; }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    // Started on demand.
    Firebird::ITransaction *handle();

private:
    friend class Query;
    void attach(Query *q);
    void detach(Query *q);
    void closeQueries();

    Database &m_db;
    Tipo m_tipo;
    int m_espera = 0;
    Fb::Owned<Firebird::ITransaction> m_handle;
    QList<Query *> m_queries;
    // Expires with the transaction: a query that outlives it finds out before touching it.
    std::shared_ptr<int> m_vida = std::make_shared<int>(0);
};
