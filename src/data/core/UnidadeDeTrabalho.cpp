#include "data/core/UnidadeDeTrabalho.h"

#include "db/Transaction.h"

UnidadeDeTrabalho::UnidadeDeTrabalho(Transaction &tr, Fim fim) : m_tr(tr), m_fim(fim) {}

UnidadeDeTrabalho::~UnidadeDeTrabalho()
{
    if (m_concluida)
        return;
    try {
        // The retaining form keeps the queries the window still shows.
        if (m_fim == Fim::CommitRetaining)
            m_tr.rollbackRetaining();
        else
            m_tr.rollback();
    } catch (...) {
        // Already leaving on another failure (or the connection is gone): that failure is
        // the one reported, and nothing was committed.
    }
}

void UnidadeDeTrabalho::concluir()
{
    if (m_fim == Fim::CommitRetaining)
        m_tr.commitRetaining();
    else
        m_tr.commit();
    m_concluida = true;
}
