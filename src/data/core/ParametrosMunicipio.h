#pragma once

#include "common/Currency.h"

#include <QString>
#include <optional>

class Transaction;

// The municipality's parameters: the first row of `controle` (ct_codigo = 1), as a value.
// Read by the login, the parameters window, the Febraban export and whatever prints a
// letterhead or needs the municipality's code. A null text column reads as "".
struct ParametrosMunicipio
{
    int64_t codigo = 1;
    int64_t ano = 0;                        // exercise
    QString razao;
    QString sigla;
    QString cnpj;                           // as stored (digits, possibly partial)
    std::optional<int64_t> atividade;
    std::optional<int64_t> empresa;
    QString codFebraban;
    QString codMunicipio;
    QString endereco;
    QString complemento;
    QString cidade;
    QString uf;
    QString cep;
    QString fone;                           // with its mask, as typed
    QString homePage;
    QString email;
    QString logotipo;                       // a picture's path; "" for none (stored null)
    QString pastaPadrao;                    // default folder of the return files
    Currency vrParcelamento;                // instalment value the Febraban export compares
    std::optional<int64_t> exercicioParcelamento;

    // "Simples Nacional - " + the name: the main window's title once they are known.
    QString tituloPrincipal() const;

    // The row, or none on a new installation.
    static std::optional<ParametrosMunicipio> ler(Transaction &tr);
    // Writes over the existing row; commits nothing.
    static void alterar(Transaction &tr, const ParametrosMunicipio &p);
    // Adds the row under the next free code (MAX + 1) and returns it; commits nothing.
    static int64_t incluir(Transaction &tr, const ParametrosMunicipio &p);
};
