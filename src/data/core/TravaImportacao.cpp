/*
 * Implements the import lock. It first makes sure the simples_trava table and its IMPORTACAO row
 * exist. It then holds that row by updating it in a transaction of its own, retrying on lock
 * conflicts until a deadline and running the caller's callback between attempts. The destructor
 * rolls that transaction back, which releases the row.
 */
#include "data/core/TravaImportacao.h"
#include "db/Database.h"
#include "db/FbError.h"
#include "db/Query.h"

#include <QDeadlineTimer>

namespace {

// True when the catalog lists SIMPLES_TRAVA; the catalog stores the name in upper case, so it is
// compared that way.
bool existeTabela(Database &db)
{
    Transaction tr(db);
    Query q(tr);
    q.setSql(QStringLiteral("SELECT 1 FROM rdb$relations WHERE rdb$relation_name = 'SIMPLES_TRAVA'"));
    q.open();
    return !q.eof();
}

}

void TravaImportacao::garantirTabela(Database &db)
{
    if (!existeTabela(db)) {
        try {
            Transaction ddl(db);
            Query q(ddl);
            q.setSql(QStringLiteral("CREATE TABLE simples_trava (st_nome VARCHAR(20) NOT NULL, "
                                    "st_desde TIMESTAMP, CONSTRAINT pk_simples_trava PRIMARY KEY (st_nome))"));
            q.exec();
            ddl.commit();
        } catch (const FbError &) {
            if (!existeTabela(db))   // else another program created it at the same moment
                throw;
        }
    }
    Transaction tr(db);
    Query q(tr);
    q.setSql(QStringLiteral("SELECT 1 FROM simples_trava WHERE st_nome = 'IMPORTACAO'"));
    q.open();
    if (!q.eof())
        return;
    q.close();
    try {
        q.setSql(QStringLiteral("INSERT INTO simples_trava (st_nome) VALUES ('IMPORTACAO')"));
        q.exec();
        tr.commit();
    } catch (const FbError &e) {
        // A unique violation or lock conflict means another connection is inserting the same row
        // at this moment; the row then exists, which is all this needs.
        if (!e.isUniqueViolation() && !e.isLockConflict())
            throw;
    }
}

TravaImportacao::TravaImportacao(Transaction &tr, const std::function<void()> &aguardando,
                                 int esperaMaxima)
    : m_trava(tr.database())
{
    garantirTabela(tr.database());
    // Each attempt waits at most a second for the holder, so the wait can be shown.
    m_trava.setEsperaMaxima(1);
    // The deadline is in milliseconds: 600 gives 600,000. With esperaMaxima 0 (as preparar passes)
    // it has already expired, so the first conflict throws ErroTrava.
    const QDeadlineTimer limite(qint64(esperaMaxima) * 1000);
    Query q(m_trava);
    q.setSql(QStringLiteral("UPDATE simples_trava SET st_desde = CURRENT_TIMESTAMP WHERE st_nome = 'IMPORTACAO'"));
    for (;;) {
        try {
            q.exec();
            return;
        } catch (const FbError &e) {
            if (!e.isLockConflict())
                throw;
        }
        // A conflict with a transaction already ended needs a fresh start to pass.
        m_trava.rollback();
        if (limite.hasExpired())
            throw ErroTrava(QStringLiteral(
                "Outra importação está em andamento neste banco de dados há mais de %1.\r"
                "Nada foi importado; tente de novo quando ela terminar.")
                                .arg(esperaMaxima >= 60 ? QStringLiteral("%1 minutos").arg(esperaMaxima / 60)
                                                        : QStringLiteral("%1 segundos").arg(esperaMaxima)));
        if (aguardando)
            aguardando();
    }
}

TravaImportacao::~TravaImportacao()
{
    // Errors are swallowed because a destructor must not throw, and a connection that has died has
    // let go of the lock already.
    try {
        m_trava.rollback();
    } catch (...) {
    }
}
