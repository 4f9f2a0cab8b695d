/*
 * Seeds a test database for the remittance browser tests with two companies, three remittances and
 * six payments. Each row is a literal SQL values tuple appended to a fixed column list, and the
 * function is inline so several test files can include it.
 */
#pragma once

// Remittances and movement for the browser's tests.

#include "TestDb.h"

namespace RemessasTeste {

// Three remittances: 1 and 2 booked on 04/03/2024, 1 and 3 from bank 001;
// remittance 1 has two payments, 2 one and 3 three.
inline void povoar(TestDb &db)
{
    db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial) "
                           "values (1, '11222333000181', 'ALFA LTDA')"));
    // Company 2 has no name.
    db.exec(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (2, '44555666000172')"));
    // Columns follow the insert list below. Each total is principal plus fine plus interest, e.g.
    // 140.00 + 6.00 + 4.00 = 150.00. The record counts 2, 1 and 3 match each remittance's
    // payments.
    const char *remessas[] = {
        "(1, 10, '2024-03-01', '001', 2, 150.00, 140.00, 6.00, 4.00, '2024-03-04')",
        "(2, 11, '2024-03-02', '104', 1, 80.50, 80.50, 0, 0, '2024-03-04')",
        "(3, 12, '2024-03-05', '001', 3, 300.00, 290.00, 7.00, 3.00, '2024-03-06')",
    };
    for (const char *r : remessas)
        db.exec(QStringLiteral("insert into simples_remessa (sr_sequencia, sr_nroremessa, sr_dtgeracao, "
                               "sr_bancoarrec, sr_qtregistros, sr_vrtotal, sr_vrprincipal, sr_vrmulta, "
                               "sr_vrjuros, sr_dtcontabil) values ")
                + QLatin1String(r));
    // The third value is the remittance. Remittance 1's principals, 90.00 + 50.00 = 140.00, and
    // remittance 3's, 100.00 + 90.00 + 100.00 = 290.00, match the remittance rows. Payment 6 alone
    // is for month 12 of 2023.
    const char *movimento[] = {
        "(1, 2, 1, '2024-02-28', '2024-02-20', 1, 2024, 90.00, 6.00, 4.00, 100.00, '0001', '001', '0123', '0701')",
        "(2, 1, 1, '2024-02-28', '2024-02-20', 1, 2024, 50.00, 0, 0, 50.00, '0002', '001', '0123', '0702')",
        "(3, 1, 2, '2024-02-29', '2024-02-20', 1, 2024, 80.50, 0, 0, 80.50, '0003', '104', '0456', '0703')",
        "(4, 1, 3, '2024-03-04', '2024-03-20', 2, 2024, 100.00, 0, 0, 100.00, '0004', '001', '0123', '0704')",
        "(5, 2, 3, '2024-03-04', '2024-03-20', 2, 2024, 90.00, 7.00, 3.00, 100.00, '0005', '001', '0123', '0705')",
        "(6, 1, 3, '2024-03-04', '2024-03-20', 12, 2023, 100.00, 0, 0, 100.00, '0006', '001', '0123', '0706')",
    };
    for (const char *m : movimento)
        db.exec(QStringLiteral("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, "
                               "sm_dtarrec, sm_dtvencto, sm_mes, sm_ano, sm_vrprincipal, sm_vrmulta, "
                               "sm_vrjuros, sm_vraut, sm_nroaut, sm_banco, sm_agencia, sm_nroguia) values ")
                + QLatin1String(m));
}

}
