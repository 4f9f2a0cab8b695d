#pragma once

class Transaction;

// One write, all or nothing. Created before the first statement of a write; concluir()
// commits it the way the window or core always has (full, or retaining to keep its open
// queries). Whatever leaves the scope before concluir() succeeds (a database refusal, a
// failed commit, a misuse of the layer, an early return) rolls the transaction back, so
// no half-done write can ride along with a later commit.
//
// Windows catch FbError at their boundary (KitJanela::executar), never inside the write.
class UnidadeDeTrabalho
{
public:
    enum class Fim { Commit, CommitRetaining };

    UnidadeDeTrabalho(Transaction &tr, Fim fim);
    ~UnidadeDeTrabalho();
    UnidadeDeTrabalho(const UnidadeDeTrabalho &) = delete;
    UnidadeDeTrabalho &operator=(const UnidadeDeTrabalho &) = delete;

    // Commits; a failed commit rolls back (as the scope ends) and rethrows.
    void concluir();
    bool concluida() const { return m_concluida; }

private:
    Transaction &m_tr;
    Fim m_fim;
    bool m_concluida = false;
};
