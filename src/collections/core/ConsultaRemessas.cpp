/*
 * Holds the remittance browser's two statements over one transaction and rebuilds them on request.
 * montarRemessas turns a FiltroRemessas into a WHERE and AND chain with matching bindings, and
 * remessas runs it. montarMovimento builds the movement statement, which movimento or
 * movimentoDaRemessa then bind to one remittance's key. m_movimentoMontado records whether that
 * second statement exists, so both reads return nothing until it is built and again after
 * esquecerMovimento.
 */
#include "collections/core/ConsultaRemessas.h"

#include "db/FbError.h"

#include <QStringList>

namespace {

// The columns of each select list: the only texts that may follow ORDER BY.
const QStringList kColunasRemessa = {
    QStringLiteral("sr_sequencia"), QStringLiteral("sr_nroremessa"), QStringLiteral("sr_dtgeracao"),
    QStringLiteral("sr_bancoarrec"), QStringLiteral("sr_qtregistros"), QStringLiteral("sr_vrtotal"),
    QStringLiteral("sr_vrprincipal"), QStringLiteral("sr_vrmulta"), QStringLiteral("sr_vrjuros"),
    QStringLiteral("sr_dtcontabil"),
};
const QStringList kColunasMovimento = {
    QStringLiteral("sm_sequencia"), QStringLiteral("sm_codsimples"), QStringLiteral("sm_seqremessa"),
    QStringLiteral("sm_dtarrec"), QStringLiteral("sm_dtvencto"), QStringLiteral("sm_mes"),
    QStringLiteral("sm_ano"), QStringLiteral("sm_vrprincipal"), QStringLiteral("sm_vrmulta"),
    QStringLiteral("sm_vrjuros"), QStringLiteral("sm_vraut"), QStringLiteral("sm_nroaut"),
    QStringLiteral("sm_banco"), QStringLiteral("sm_agencia"), QStringLiteral("sm_nroguia"),
    QStringLiteral("sm_vrrec_pserv"), QStringLiteral("sm_aliq_iss"), QStringLiteral("sc_cnpj"),
    QStringLiteral("sc_razaosocial"),
};

// Returns coluna itself when the list holds it in any letter case, so "SR_VRTOTAL" passes and is
// written as typed. Any other text throws before it can reach a statement.
const QString &colunaDaLista(const QStringList &lista, const QString &coluna)
{
    if (!lista.contains(coluna, Qt::CaseInsensitive))
        throw DbMisuse(QStringLiteral("Coluna de ordenação desconhecida: %1").arg(coluna));
    return coluna;
}

// The first condition opens the WHERE, every later one is an AND.
void adicionarCondicao(Query &q, bool &primeira, const QString &condicao)
{
    q.add((primeira ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + condicao);
    primeira = false;
}

}

ConsultaRemessas::ConsultaRemessas(Transaction &tr) : m_remessas(tr), m_movimento(tr) {}

void ConsultaRemessas::montarRemessas(const FiltroRemessas &f, const QString &coluna)
{
    // The order is worked out before clear(), so an unknown column throws while the previous
    // statement still stands.
    const QString ordem = coluna.isEmpty() ? QStringLiteral("ORDER BY sr_sequencia, sr_dtcontabil")
                                           : QStringLiteral("ORDER BY ") + colunaDaLista(kColunasRemessa, coluna);
    Query &q = m_remessas;
    q.clear();
    q.add(QStringLiteral("SELECT sr_sequencia, sr_nroremessa, sr_dtgeracao, sr_bancoarrec, sr_qtregistros, sr_vrtotal, sr_vrprincipal, sr_vrmulta, sr_vrjuros, sr_dtcontabil"));
    q.add(QStringLiteral("FROM simples_remessa"));
    // Tracks whether a WHERE has been written yet. Example: with only banco and vrTotal given, the
    // lines are "WHERE sr_bancoarrec = :p_banco" and then "AND sr_vrtotal = :p_vrtotal"; with no
    // filter there is no WHERE and every remittance is listed.
    bool primeira = true;
    if (f.sequencia)
        adicionarCondicao(q, primeira, QStringLiteral("sr_sequencia = :p_sequencia"));
    if (f.dataContabil)
        adicionarCondicao(q, primeira, QStringLiteral("sr_dtcontabil = :p_data"));
    if (!f.banco.isEmpty())
        adicionarCondicao(q, primeira, QStringLiteral("sr_bancoarrec = :p_banco"));
    if (f.registros)
        adicionarCondicao(q, primeira, QStringLiteral("sr_qtregistros = :p_registros"));
    if (!f.vrTotal.isZero())
        adicionarCondicao(q, primeira, QStringLiteral("sr_vrtotal = :p_vrtotal"));
    q.add(ordem);

    // The bindings repeat the condition tests in the same order, so each parameter is bound
    // exactly when its line was added.
    if (f.sequencia)
        q.setInteger(QStringLiteral("p_sequencia"), *f.sequencia);
    if (f.dataContabil)
        q.setDate(QStringLiteral("p_data"), *f.dataContabil);
    if (!f.banco.isEmpty())
        q.setText(QStringLiteral("p_banco"), f.banco);
    if (f.registros)
        q.setInteger(QStringLiteral("p_registros"), *f.registros);
    if (!f.vrTotal.isZero())
        q.setCurrency(QStringLiteral("p_vrtotal"), f.vrTotal);
}

RowSet ConsultaRemessas::remessas()
{
    // Every row is fetched: the count must be complete.
    RowSet linhas = m_remessas.fetchAll();
    // The statement is closed at once, but its text and bindings stay, so a later call runs the
    // same statement again.
    m_remessas.close();
    return linhas;
}

void ConsultaRemessas::montarMovimento(const QString &coluna)
{
    // The default order is the item number alone; a given column must be one from the movement
    // select list.
    const QString ordem = coluna.isEmpty() ? QStringLiteral("sm_sequencia") : colunaDaLista(kColunasMovimento, coluna);
    Query &q = m_movimento;
    q.clear();
    q.add(QStringLiteral("SELECT sm_sequencia, sm_codsimples, sm_seqremessa, sm_dtarrec, sm_dtvencto, sm_mes, sm_ano, sm_vrprincipal, sm_vrmulta,"));
    q.add(QStringLiteral("sm_vrjuros, sm_vraut, sm_nroaut, sm_banco, sm_agencia, sm_nroguia, sm_vrrec_pserv, sm_aliq_iss, sc_cnpj, sc_razaosocial"));
    // :sr_sequencia is left unbound here; movimento and movimentoDaRemessa set it for each
    // remittance.
    q.add(QStringLiteral("FROM simples_movimento, simples_cadastro WHERE sm_seqremessa = :sr_sequencia AND sm_codsimples = sc_codsimples"));
    q.add(QStringLiteral("ORDER BY ") + ordem);
    m_movimentoMontado = true;
}

void ConsultaRemessas::esquecerMovimento()
{
    m_movimento.clear();
    m_movimentoMontado = false;
}

Query *ConsultaRemessas::movimentoDaRemessa(const Value &sequencia)
{
    if (!m_movimentoMontado)
        return nullptr;
    // The statement is closed before the new key is set. The pointer returned is to the member, so
    // it lives as long as this object.
    m_movimento.close();
    m_movimento.setValue(QStringLiteral("sr_sequencia"), sequencia);
    return &m_movimento;
}

RowSet ConsultaRemessas::movimento(const Value &sequencia)
{
    // With no statement built, the result is an empty RowSet, not an error.
    if (!m_movimentoMontado)
        return RowSet();
    m_movimento.setValue(QStringLiteral("sr_sequencia"), sequencia);
    RowSet linhas = m_movimento.fetchAll();
    m_movimento.close();
    return linhas;
}
