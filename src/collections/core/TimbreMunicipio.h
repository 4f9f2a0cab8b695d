#pragma once

#include <QString>

class Transaction;

// The municipality's identification printed at the top of the collection reports,
// from the parameters row.
struct TimbreMunicipio
{
    bool encontrado = false;   // false: no parameters row, every text empty
    QString razao;
    QString endereco;
    QString fone;
    QString cnpj;              // 14 digits; empty when not registered
    QString logotipo;          // path of the logo image as stored
};

TimbreMunicipio lerTimbreMunicipio(Transaction &tr);
