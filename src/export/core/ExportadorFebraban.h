#pragma once

#include "db/Query.h"
#include "db/Transaction.h"
#include "export/core/LeiauteFebraban.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <stdexcept>


// What one run writes besides the movements: the chosen date and bank, the session's
// abbreviation and Febraban code, and the instalment values of the parameters row.
struct DadosExportacaoFebraban
{
    QDate dataContabil;
    QString banco;
    QString sigla;
    QString codFebraban;
    ParcelamentoFebraban parcelamento;
};

struct ResultadoExportacaoFebraban
{
    QString caminho;
    int64_t registros = 0;   // detail records
    Currency total;
};

// A run that stopped while writing; the text is the failure's own message.
class ErroExportacao : public std::runtime_error
{
public:
    explicit ErroExportacao(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The Febraban export without windows: the window and simples-cli ask their questions
// around it. The movements of the date are opened first (an empty date stops there)
// and streamed into the file afterwards, all in a read-only snapshot of its own: what
// other connections commit meanwhile (a remittance deleted, another imported) does not
// reach a file being written, which stays one consistent picture.
class ExportadorFebraban
{
public:
    // The snapshot is taken on tr's database.
    explicit ExportadorFebraban(Transaction &tr);

    static ParcelamentoFebraban lerParcelamento(Transaction &tr);
    // The accounting dates of the remittances, oldest first, each once; a remittance
    // without one is left out.
    static QVector<QDate> datasContabeis(Transaction &tr);

    // Opens the movements of the accounting date; false when there is none.
    bool abrirMovimentos(const QDate &dataContabil);
    // The statement it opens, its value bound (the benchmark runs it bare).
    static void montarMovimentos(Query &q, const QDate &dataContabil);
    void fecharMovimentos();

    // Writes header, one detail per open movement and trailer. On failure throws
    // ErroExportacao and leaves on disk the records written so far.
    ResultadoExportacaoFebraban gravar(const QString &caminho, const DadosExportacaoFebraban &dados,
                                       const std::function<void(int64_t)> &aposRegistro = {});

    // DDMMYYYY.txt
    static QString nomeProposto(const QDate &dataContabil);

    static QString mensagemDataVazia();
    static QString mensagemBancoVazio();
    static QString mensagemDataInvalida();
    static QString mensagemNenhumRegistro();
    static QString perguntaSobrescrever(const QString &caminho);
    static QString mensagemErro(const QString &erro);
    static QString mensagemSucesso(const ResultadoExportacaoFebraban &r);

private:
    void fecharSemErro();

    Transaction m_leitura;
    Query m_q;
};
