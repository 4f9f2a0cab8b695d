/*
 * Test helpers that build PARCSN file contents and register companies. Each builder returns one
 * pipe-separated line, and its first field is the record type (0 to 4). arquivo joins those lines
 * into file bytes. registrar adds the CNPJs to simples_empresas so that an import can match them.
 */
#pragma once

// PARCSN files and registered companies for tests.

#include "TestDb.h"

#include <QByteArray>
#include <QList>

namespace ParcsnTeste {

inline const QByteArray X = "11222333000181";
inline const QByteArray Y = "44555666000172";
inline const QByteArray Z = "77888999000163";   // never registered

inline QByteArray cabecalho(const QByteArray &ini = "20240101", const QByteArray &fim = "20240131")
{
    return "0|PARCSN|" + ini + "|X|" + fim;
}
inline QByteArray pedido(const QByteArray &cnpj, const QByteArray &nro = "101", const QByteArray &sit = "3")
{
    return "1|" + cnpj + "|" + nro + "|20240105|" + sit + "|20240106";
}
inline QByteArray consolidacao(const QByteArray &cnpj, const QByteArray &nro = "202")
{
    return "2|" + cnpj + "|" + nro + "|20240110|1234,56|12|102,88";
}
inline QByteArray debito(const QByteArray &cnpj, const QByteArray &processo = "10000.1")
{
    return "3|" + cnpj + "|x|20231201|20240120|" + processo + "|100,00|110,5";
}
inline QByteArray guia(const QByteArray &cnpj, const QByteArray &guia = "G1")
{
    return "4|" + cnpj + "|1|20240228|" + guia;
}

// Every line, including the last, ends in CRLF, so a trailing "9" line is terminated like the
// others.
inline QByteArray arquivo(const QList<QByteArray> &linhas)
{
    QByteArray r;
    for (const QByteArray &l : linhas)
        r += l + "\r\n";
    return r;
}

inline void registrar(TestDb &db, const QList<QByteArray> &cnpjs)
{
    // New codes continue after the highest existing se_codigo, so calling registrar again does not
    // repeat a key. On an empty table, coalesce gives 0 and the first company gets code 1.
    int cod = int(db.scalar("select coalesce(max(se_codigo), 0) from simples_empresas"));
    for (const QByteArray &c : cnpjs)
        db.exec(QString("insert into simples_empresas (se_codigo, se_cnpj, se_razao) values (%1, '%2', 'EMPRESA')")
                    .arg(++cod)
                    .arg(QString::fromLatin1(c)));
}

}
