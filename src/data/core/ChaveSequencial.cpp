/*
 * Builds the MAX + 1 query once per object, with the table and column names checked against an
 * identifier pattern before they are spliced into the SQL text; proxima reruns that query at every
 * call.
 */
#include "data/core/ChaveSequencial.h"

#include "db/FbError.h"

#include <QRegularExpression>

namespace {

const QString &nomeSql(const QString &nome)
{
    // Letter first, then letters, digits or '_': "sc_codsimples" passes, while "1x" or a name with
    // a space or quote throws.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!identificador.match(nome).hasMatch())
        throw DbMisuse(QStringLiteral("Nome de tabela ou coluna inválido: '%1'.").arg(nome));
    return nome;
}

}

ChaveSequencial::ChaveSequencial(Transaction &tr, const QString &tabela, const QString &coluna)
    : m_q(tr)
{
    m_q.add(QStringLiteral("SELECT MAX(%1) AS maximo FROM %2").arg(nomeSql(coluna), nomeSql(tabela)));
}

int64_t ChaveSequencial::proxima()
{
    m_q.open();
    // No row or a NULL MAX (an empty table) gives 1; otherwise the largest key plus one, so MAX 41
    // gives 42.
    const int64_t chave = m_q.eof() || m_q.isNull(QStringLiteral("maximo"))
                              ? 1
                              : m_q.asInteger(QStringLiteral("maximo")) + 1;
    m_q.close();
    return chave;
}

int64_t proximaChave(Transaction &tr, const QString &tabela, const QString &coluna)
{
    return ChaveSequencial(tr, tabela, coluna).proxima();
}
