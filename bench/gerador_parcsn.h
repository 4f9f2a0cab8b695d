#pragma once

// Builds a valid PARCSN file for the benchmarks: per company a request, its consolidation,
// three debts and two guides.

#include <QByteArray>

namespace GeradorParcsn {

// cnpj(i): the CNPJ of the i-th company.
template <typename Cnpj>
QByteArray arquivo(int empresas, Cnpj &&cnpj)
{
    QByteArray r = "0|PARCSN|20240101|A|20240131\r\n";
    r.reserve(qsizetype(empresas) * 360);
    for (int i = 0; i < empresas; ++i) {
        const QByteArray c = cnpj(i);
        const QByteArray n = QByteArray::number(100000 + i);
        r += "1|" + c + "|" + n + "|20240105|3|20240106\r\n";
        r += "2|" + c + "|" + n + "|20240110|12345,67|24|514,40\r\n";
        for (int k = 1; k <= 3; ++k)
            r += "3|" + c + "||2023" + QByteArray::number(k).rightJustified(2, '0') + "01|20240120|10010."
                 + n + "/2023-" + QByteArray::number(k) + "|1000,00|1234,56\r\n";
        for (int k = 1; k <= 2; ++k)
            r += "4|" + c + "|" + QByteArray::number(k) + "|2024022" + QByteArray::number(k) + "|07"
                 + n + QByteArray::number(k) + "\r\n";
    }
    r += "9|FIM\r\n";
    return r;
}

}
