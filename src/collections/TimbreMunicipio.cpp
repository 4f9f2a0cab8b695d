#include "collections/TimbreMunicipio.h"

#include "db/Query.h"

TimbreMunicipio lerTimbreMunicipio(Transaction &tr)
{
    // Row 1 is the parameters row; other rows of the table belong to the tax system.
    Query q(tr);
    q.add(QStringLiteral("SELECT ct_razao, ct_ender, ct_fone, ct_cnpj, ct_logotipo FROM controle WHERE ct_codigo = :p1"));
    q.setInteger(QStringLiteral("p1"), 1);
    q.open();
    TimbreMunicipio t;
    if (q.eof())
        return t;
    t.encontrado = true;
    t.razao = q.asString(QStringLiteral("ct_razao"));
    t.endereco = q.asString(QStringLiteral("ct_ender"));
    t.fone = q.asString(QStringLiteral("ct_fone"));
    t.cnpj = q.asString(QStringLiteral("ct_cnpj")).trimmed();
    t.logotipo = q.asString(QStringLiteral("ct_logotipo"));
    q.close();
    return t;
}
