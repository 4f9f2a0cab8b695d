/*
 * Transaction starts its Firebird transaction lazily, on the first handle() call. It keeps a list
 * of queries with open cursors, and closes them before a commit or rollback ends the transaction.
 * The retaining variants keep both the handle and the cursors. Destruction rolls back whatever is
 * still active.
 */
#include "db/Transaction.h"
#include "db/Database.h"
#include "db/Fb.h"
#include "db/Query.h"

#include <ibase.h>

using namespace Firebird;

Transaction::Transaction(Database &db, Tipo tipo) : m_db(db), m_tipo(tipo) {}

Transaction::~Transaction()
{
    // Errors from the rollback are swallowed so the destructor never throws.
    try {
        if (m_handle)
            rollback();
    } catch (...) {
    }
}

void Transaction::start()
{
    if (m_handle)
        return;
    Fb::guard([&] {
        const Fb::XpbBuilder tpb(Fb::util()->getXpbBuilder(Fb::st(), IXpbBuilder::TPB, nullptr, 0));
        // Leitura is a read-only snapshot (concurrency); the other type is read committed with
        // record versions and may write. Both wait on lock conflicts.
        if (m_tipo == Tipo::Leitura) {
            tpb->insertTag(Fb::st(), isc_tpb_concurrency);
            tpb->insertTag(Fb::st(), isc_tpb_wait);
            tpb->insertTag(Fb::st(), isc_tpb_read);
        } else {
            tpb->insertTag(Fb::st(), isc_tpb_read_committed);
            tpb->insertTag(Fb::st(), isc_tpb_rec_version);
            tpb->insertTag(Fb::st(), isc_tpb_wait);
            tpb->insertTag(Fb::st(), isc_tpb_write);
        }
        // A lock timeout is set only for positive m_espera; otherwise the wait has no limit.
        if (m_espera > 0)
            tpb->insertInt(Fb::st(), isc_tpb_lock_timeout, m_espera);
        m_handle.reset(m_db.attachment()->startTransaction(Fb::st(), tpb->getBufferLength(Fb::st()),
                                                           tpb->getBuffer(Fb::st())));
    });
}

ITransaction *Transaction::handle()
{
    start();
    return m_handle.get();
}

void Transaction::closeQueries()
{
    // The loop works on a copy, so changes to the list while cursors close cannot disturb it; the
    // list is emptied at the end.
    const QList<Query *> open = m_queries;
    for (Query *q : open)
        q->closeByTransaction();
    m_queries.clear();
}

void Transaction::commit()
{
    if (!m_handle)
        return;
    closeQueries();
    Fb::guard([&] { m_handle->commit(Fb::st()); });
    // A commit that went through has freed the interface; one that failed leaves the
    // transaction active, for a rollback.
    (void)m_handle.release();
}

void Transaction::commitRetaining()
{
    if (!m_handle)
        return;
    // The handle stays valid and registered cursors are left open.
    Fb::guard([&] { m_handle->commitRetaining(Fb::st()); });
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    closeQueries();
    Fb::end(m_handle, [](ITransaction *t) { t->rollback(Fb::st()); });
}

void Transaction::rollbackRetaining()
{
    if (!m_handle)
        return;
    Fb::guard([&] { m_handle->rollbackRetaining(Fb::st()); });
}

void Transaction::attach(Query *q)
{
    // open() calls this on every cursor it opens, and the check keeps each query listed once.
    if (!m_queries.contains(q))
        m_queries.append(q);
}

void Transaction::detach(Query *q)
{
    m_queries.removeAll(q);
}
