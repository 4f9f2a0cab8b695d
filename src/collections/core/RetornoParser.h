#pragma once

#include "common/LinhasArquivo.h"
#include "common/ConversionError.h"
#include "common/Currency.h"

#include <QDate>
#include <QString>
#include <QVector>

// A value read from a field, or the message of its failed conversion.
template <typename T>
struct Lido
{
    T valor{};
    QString erro;

    bool ok() const { return erro.isEmpty(); }
    const T &obter() const
    {
        if (!ok())
            throw ConversionError(erro);
        return valor;
    }
};

// One payment line, converted.
struct DetalheRetorno
{
    QDate dtArrec;
    QDate dtVencto;
    QString cnpj;
    int ano = 0;
    int mes = 0;
    Currency principal;
    Currency multa;
    Currency juros;
    Currency vrAut;
    QString nroAut;
    QString banco;
    QString agencia;
    QString nroGuia;
};

// The first field of a detail line that failed to convert.
struct ErroDetalhe
{
    int linha = 0;        // line of the file, 1-based
    QString mensagem;
    // In the principal, fine or interest: the sums meet it before anything is written.
    bool emValor = false;
};

// A return file read by the layout: header, trailer and the N detail lines.
struct ConteudoRetorno
{
    QString textoDataGeracao;   // day/month/year as the header's pieces stand
    Lido<QDate> dataGeracao;
    Lido<int> nroRemessa;
    QString bancoArrec;
    Lido<int> qtLinhas;         // header and trailer included
    Lido<Currency> total;

    // detalhes[k] is the file's line k + 2. Reading stops after the first line beyond
    // the end of the file (it is empty and fails), so there may be fewer than N.
    QVector<DetalheRetorno> detalhes;
    QVector<ErroDetalhe> erros;  // by line

    // N = trailer count - 2; throws when the count is not a number.
    int registros() const { return qtLinhas.obter() - 2; }
};

namespace RetornoParser {

// What the window shows when a file is loaded: the header's generation date as text
// (test it with DataValida) and N (throws ConversionError when the trailer count is no
// number).
QString textoDataGeracao(const LinhasArquivo &linhas);
int registros(const LinhasArquivo &linhas);

ConteudoRetorno ler(const LinhasArquivo &linhas);

}
