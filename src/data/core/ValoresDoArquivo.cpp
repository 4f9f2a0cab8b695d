/*
 * Validates a CNPJ read from a file, and sorts a Firebird error into a refusal of a line's values
 * or a failure of the system by its status codes.
 */
#include "data/core/ValoresDoArquivo.h"
#include "common/ConversionError.h"
#include "db/FbError.h"

#include <ibase.h>

namespace ValoresDoArquivo {

void conferirCnpj(const QString &cnpj)
{
    bool soDigitos = true;
    for (const QChar c : cnpj)
        soDigitos = soDigitos && c >= u'0' && c <= u'9';
    // "12.345.678/0001-90" fails on its punctuation, and 15 digits fail on the length.
    if (cnpj.size() > 14 || !soDigitos)
        throw ConversionError(QStringLiteral("'%1' não é um CNPJ válido: são até 14 dígitos, sem "
                                             "pontos, barras ou traços.").arg(cnpj));
}

bool recusaDosValores(const FbError &e)
{
    static const long codigos[] = {
        isc_unique_key_violation, isc_no_dup, isc_foreign_key, isc_check_constraint,
        isc_not_valid, isc_arith_except, isc_string_truncation, isc_numeric_out_of_range,
        isc_convert_error, isc_date_range_exceeded, isc_expression_eval_err, isc_except,
        isc_not_valid_for_var, isc_invalid_date_val,
    };
    // Any operating-system error marks a failure of the machine and not of the line, even when a
    // value code appears beside it.
    if (e.osError() != 0)
        return false;
    for (long c : codigos)
        if (e.hasCode(c))
            return true;
    return false;
}

}
