#pragma once

#include "crosscheck/core/Confronto.h"
#include "report/Relatorio.h"

struct ParametrosMunicipio;

// The printed cross-check: the municipality's letterhead, the title with the range of
// periods (and the company, when one was asked for), one line per company and period,
// the totals, and "Simples Nacional" with page X/Y at the foot.
namespace RelatorioConfronto {

struct Cabecalho
{
    QString municipio;
    QString endereco;       // street, complement, city / state
    QString contato;        // telephone, else the CNPJ
    QString periodoInicial; // "MM/AAAA"
    QString periodoFinal;
    QString empresa;        // "" for every company
};

Cabecalho cabecalho(const ParametrosMunicipio *parametros, const QString &periodoInicial,
                    const QString &periodoFinal, const QString &empresa);

Relatorio montar(const Cabecalho &cabecalho, const Confronto::Resultado &resultado);
}
