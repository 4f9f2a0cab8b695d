#pragma once

// Builds valid collection return files for the benchmarks: a header, N payment lines
// and a trailer, with CNPJs drawn from a set of registered companies plus a share of
// companies never seen before.

#include <QByteArray>
#include <QDate>
#include <QRandomGenerator>
#include <QString>

namespace GeradorRetorno {

struct Opcoes
{
    int detalhes = 1000;
    int registradas = 10000;     // CNPJs 0..registradas-1 are in the register
    double fracaoNovas = 0.02;   // share of lines paid by a company never registered
    double fracaoGrande = 0;     // share of lines paid by registered company 0 (a large payer)
    quint32 semente = 1;
    int nroRemessa = 1;
    QDate geracao = QDate(2024, 3, 15);
};

inline QByteArray cnpjRegistrado(int i)
{
    return "1" + QByteArray::number(i).rightJustified(13, '0');
}

inline QByteArray cnpjNovo(int i)
{
    return "2" + QByteArray::number(i).rightJustified(13, '0');
}

inline void por(QByteArray &linha, int inicio, const QByteArray &valor)
{
    linha.replace(inicio - 1, valor.size(), valor);
}

inline QByteArray numero(qint64 v, int largura)
{
    return QByteArray::number(v).rightJustified(largura, '0');
}

inline QByteArray data(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The whole file, lines ended by CR LF.
inline QByteArray gerar(const Opcoes &o)
{
    QRandomGenerator rng(o.semente);
    QByteArray arquivo;
    arquivo.reserve(qsizetype(o.detalhes + 2) * 482);

    QByteArray cab(478, ' ');
    por(cab, 1, "A1");
    por(cab, 30, data(o.geracao));
    por(cab, 38, numero(o.nroRemessa, 6));
    por(cab, 76, "104");
    arquivo += cab + "\r\n";

    qint64 total = 0;
    int novas = 0;
    for (int i = 0; i < o.detalhes; ++i) {
        QByteArray l(478, ' ');
        por(l, 1, "G");
        const QDate arrec = o.geracao.addDays(-int(rng.bounded(30)));
        por(l, 10, data(arrec));
        por(l, 18, data(arrec.addDays(int(rng.bounded(10)))));
        const bool nova = rng.generateDouble() < o.fracaoNovas;
        const bool grande = !nova && o.fracaoGrande > 0 && rng.generateDouble() < o.fracaoGrande;
        por(l, 75, nova ? cnpjNovo(novas++) : cnpjRegistrado(grande ? 0 : int(rng.bounded(o.registradas))));
        por(l, 101, numero(arrec.year(), 4));
        por(l, 105, numero(arrec.month(), 2));
        const qint64 principal = rng.bounded(1, 5000000);
        const qint64 multa = rng.bounded(0, 10000);
        const qint64 juros = rng.bounded(0, 10000);
        por(l, 107, numero(principal, 17));
        por(l, 124, numero(multa, 17));
        por(l, 141, numero(juros, 17));
        por(l, 205, numero(principal + multa + juros, 17));
        por(l, 222, numero(qint64(i) * 7919 % 100000000000LL, 23));
        por(l, 245, "104");
        por(l, 248, numero(rng.bounded(1, 9999), 4));
        por(l, 462, numero(qint64(o.nroRemessa) * 1000000000LL + i, 17));
        total += principal + multa + juros;
        arquivo += l + "\r\n";
    }

    QByteArray trl(478, ' ');
    por(trl, 1, "Z");
    por(trl, 10, numero(o.detalhes + 2, 6));
    por(trl, 16, numero(total, 17));
    arquivo += trl + "\r\n";
    return arquivo;
}

}
