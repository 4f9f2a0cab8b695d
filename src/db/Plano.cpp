/*
 * Returns the server's plan for a statement without running it. Named parameters are first turned
 * into "?" because preparing is enough to get the plan.
 */
#include "db/Plano.h"
#include "common/TextCodec.h"
#include "db/Database.h"
#include "db/Fb.h"
#include "db/Transaction.h"

using namespace Firebird;

namespace {

// ":nome" to "?" outside quotes and comments; the plan does not depend on the values.
QString comMarcadores(const QString &sql)
{
    QString saida;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype fim = sql.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? n - 1 : fim;
            saida += sql.mid(i, ate - i + 1);
            i = ate;
            continue;
        }
        // Here a name must start with a letter or underscore. Only quotes are passed over, and
        // comments are scanned like the rest of the text.
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            ++i;
            while (i + 1 < n && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == u'_'))
                ++i;
            saida += u'?';
            continue;
        }
        saida += c;
    }
    return saida;
}

}

namespace Plano {

QString de(Transaction &tr, const QString &sql)
{
    const QByteArray texto = TextCodec::encode(comMarcadores(sql));
    return Fb::guard([&] {
        const Fb::Owned<IStatement> stmt(tr.database().attachment()->prepare(
            Fb::st(), tr.handle(), 0, texto.constData(), 3, IStatement::PREPARE_PREFETCH_LEGACY_PLAN));
        const char *plano = stmt->getPlan(Fb::st(), false);
        // A null plan gives an empty string.
        return plano ? QString::fromLatin1(plano).trimmed() : QString();
    });
}

}
