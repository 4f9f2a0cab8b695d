#pragma once

// PGDAS files built in a test, record by record.

#include <QByteArray>
#include <QList>

namespace PgdasTeste {

// Characters 11 to 18 and 20 to 27 hold the file's first and last dates.
inline QByteArray cabecalho(const QByteArray &ini = "20240101", const QByteArray &fim = "20240131")
{
    return "AAAA|0001|" + ini + "|" + fim + "|PGDAS|";
}

inline QByteArray declaracao(const QByteArray &cnpj, const QByteArray &nome = "EMPRESA",
                             const QByteArray &periodo = "202401")
{
    return "00000|" + cnpj + "|" + nome + "|X|X|X|" + periodo + "|";
}

inline QByteArray das(const QByteArray &numero = "07202400000001", const QByteArray &valor = "150,25",
                      const QByteArray &vencto = "20240220")
{
    return "01000|" + numero + "|" + valor + "|X|X|X|" + vencto + "|";
}

struct Receita
{
    QByteArray municipio = "1234";
    QByteArray cod = "1010";
    QByteArray vr = "100,50";
    QByteArray codMulta = "1011";
    QByteArray vrMulta = "1,25";
    QByteArray codJuros = "1012";
    QByteArray vrJuros = "0,75";
};

inline QByteArray receita(const Receita &r = {})
{
    return "04000|" + r.cod + "|" + r.vr + "|" + r.codMulta + "|" + r.vrMulta + "|" + r.codJuros + "|"
        + r.vrJuros + "|X|" + r.municipio + "|";
}

inline QByteArray receitaDe(const QByteArray &municipio)
{
    Receita r;
    r.municipio = municipio;
    return receita(r);
}

// Header, the records and the trailer, lines ended by CR LF.
inline QByteArray arquivo(const QList<QByteArray> &registros, const QByteArray &cab = cabecalho())
{
    QByteArray r = cab + "\r\n";
    for (const QByteArray &l : registros)
        r += l + "\r\n";
    return r + "ZZZZZ|\r\n";
}

}
