/*
 * linha writes each value at its 1-based column over a line of blanks, and the record builders use
 * it for lines starting A, G and Z. arquivo then joins a header, the details and a trailer whose
 * count and total it fills in.
 */
#pragma once

// Return files built in a test, field by field at the layout's positions.

#include <QByteArray>
#include <QList>
#include <utility>

namespace RetornoTeste {

// Seventeen digits, zero-padded on the left: 123456 becomes 00000000000123456.
inline QByteArray centavos(qint64 c)
{
    return QByteArray::number(c).rightJustified(17, '0');
}

// A value that runs past the end first widens the line, then left(tamanho) cuts it back. An
// overlong field is thus truncated and the line keeps its length.
inline QByteArray linha(int tamanho, std::initializer_list<std::pair<int, QByteArray>> campos)
{
    QByteArray l(tamanho, ' ');
    for (const auto &[inicio, valor] : campos) {
        if (inicio - 1 + valor.size() > l.size())
            l.resize(inicio - 1 + valor.size(), ' ');
        l.replace(inicio - 1, valor.size(), valor);
    }
    return l.left(tamanho);
}

struct Detalhe
{
    QByteArray arrec = "20240310";
    QByteArray vencto = "20240320";
    QByteArray cnpj = "11222333000181";
    QByteArray ano = "2024";
    QByteArray mes = "02";
    QByteArray principal = centavos(100);
    QByteArray multa = centavos(0);
    QByteArray juros = centavos(0);
    QByteArray vrAut = centavos(100);
    QByteArray nroAut = "AUT";
    QByteArray banco = "104";
    QByteArray agencia = "0001";
    QByteArray nroGuia = "GUIA";
    // A test can set a shorter length to build a short detail line.
    int tamanho = 478;
};

inline QByteArray cabecalho(const QByteArray &data = "20240315", const QByteArray &nro = "000001",
                            const QByteArray &banco = "104")
{
    return linha(478, {{1, "A"}, {30, data}, {38, nro}, {76, banco}});
}

inline QByteArray detalhe(const Detalhe &d = {})
{
    return linha(d.tamanho, {{1, "G"}, {10, d.arrec}, {18, d.vencto}, {75, d.cnpj}, {101, d.ano},
                             {105, d.mes}, {107, d.principal}, {124, d.multa}, {141, d.juros},
                             {205, d.vrAut}, {222, d.nroAut}, {245, d.banco}, {248, d.agencia},
                             {462, d.nroGuia}});
}

inline QByteArray trailer(const QByteArray &qtLinhas, qint64 total = 0)
{
    return linha(478, {{1, "Z"}, {10, qtLinhas}, {16, centavos(total)}});
}

// Header, details and a trailer that counts them; lines ended by CR LF.
inline QByteArray arquivo(const QList<QByteArray> &detalhes, qint64 total = 0,
                          const QByteArray &cab = cabecalho())
{
    QByteArray r = cab + "\r\n";
    for (const QByteArray &d : detalhes)
        r += d + "\r\n";
    // The count includes the header and trailer, so two details give 000004. The total is passed
    // in, not summed from the details.
    r += trailer(QByteArray::number(detalhes.size() + 2).rightJustified(6, '0'), total) + "\r\n";
    return r;
}

}
