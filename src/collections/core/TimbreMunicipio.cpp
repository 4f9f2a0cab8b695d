/*
 * Builds the letterhead from the municipality parameters row; without a row it stays default, with
 * encontrado false.
 */
#include "collections/core/TimbreMunicipio.h"

#include "data/core/ParametrosMunicipio.h"

TimbreMunicipio lerTimbreMunicipio(Transaction &tr)
{
    TimbreMunicipio t;
    const std::optional<ParametrosMunicipio> p = ParametrosMunicipio::ler(tr);
    if (!p)
        return t;
    t.encontrado = true;
    t.razao = p->razao;
    t.endereco = p->endereco;
    t.fone = p->fone;
    // Trimming turns a blank-padded CNPJ into an empty one, so the report prints none.
    t.cnpj = p->cnpj.trimmed();
    t.logotipo = p->logotipo;
    return t;
}
