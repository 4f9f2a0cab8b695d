#pragma once

#include "common/Currency.h"
#include "db/Query.h"
#include "db/RowSet.h"

#include <QDate>
#include <QString>
#include <optional>

// What the remittance browser filters on; every condition given adds one line.
struct FiltroRemessas
{
    std::optional<int64_t> sequencia;
    std::optional<QDate> dataContabil;
    QString banco;                        // compared as typed; "" for none
    std::optional<int64_t> registros;
    Currency vrTotal;                     // zero for none
};

// The remittance browser's two statements: the remittances that pass a filter, and the
// movement of one remittance. Each is kept as last built, so that a re-read after a change
// (a delete, a new accounting date) or another remittance's movement runs it as it stands.
// Every read fetches all rows and closes the statement at once.
class ConsultaRemessas
{
public:
    explicit ConsultaRemessas(Transaction &tr);

    // Builds the remittance statement: one condition line per filter value, first a
    // WHERE, then AND lines; ordered by `coluna`, or by key and accounting date when
    // none is given. A column outside the statement's own is a fault (DbMisuse).
    void montarRemessas(const FiltroRemessas &filtro, const QString &coluna = {});
    RowSet remessas();
    QString sqlRemessas() const { return m_remessas.sql(); }

    // Builds the movement statement, ordered by `coluna` or by the item number.
    void montarMovimento(const QString &coluna = {});
    // Forgets it: until built again there is no movement to read.
    void esquecerMovimento();
    bool movimentoMontado() const { return m_movimentoMontado; }
    // The movement of the remittance with this key; nothing when no statement is built.
    RowSet movimento(const Value &sequencia);
    // The movement statement set for the remittance with this key, not yet open, for a grid
    // that reads it as it scrolls; it stays ours. Null when no statement is built.
    Query *movimentoDaRemessa(const Value &sequencia);
    QString sqlMovimento() const { return m_movimento.sql(); }

private:
    Query m_remessas;
    Query m_movimento;
    bool m_movimentoMontado = false;
};
