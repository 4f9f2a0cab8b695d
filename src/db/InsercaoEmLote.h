#pragma once

#include "common/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class Transaction;
namespace Firebird {
class IStatement;
class IMessageMetadata;
}

// Rows of one INSERT sent many at a time. Through a server every execute is a round trip
// on the network, and Firebird 3 has no batch interface: an EXECUTE BLOCK that carries a
// whole batch of rows as its parameters inserts them with one. The rows are inserted in
// the order they were added, each exactly as a single INSERT of the same values would;
// they belong to the transaction given, committed or rolled back with it.
class InsercaoEmLote
{
public:
    enum class Tipo { Inteiro, Data, Moeda, Texto };
    struct Coluna
    {
        QString nome;
        Tipo tipo;
        int tamanho = 0;   // Texto: the column's length in characters
    };

    // At most linhasPorLote rows per execute (0: no bound of the caller's), and never more
    // than the client's limits on a statement allow.
    InsercaoEmLote(Transaction &tr, const QString &tabela, const QList<Coluna> &colunas,
                   int linhasPorLote = 0);
    ~InsercaoEmLote();
    InsercaoEmLote(const InsercaoEmLote &) = delete;
    InsercaoEmLote &operator=(const InsercaoEmLote &) = delete;

    // Values of the row being built, by column position; a column not set is NULL.
    void setInteger(int coluna, int64_t v);
    void setDate(int coluna, const QDate &v);   // invalid date: NULL
    void setCurrency(int coluna, Currency v);
    void setText(int coluna, const QString &v);
    void setNull(int coluna);

    // Ends the row; a full batch goes to the database.
    void adicionar();
    // Sends the rows still waiting.
    void descarregar();

    int linhasPorLote() const { return m_porLote; }
    int pendentes() const { return m_linha; }

private:
    // Owners of the client's objects: a failure anywhere between preparing and the end
    // leaks neither the statement nor its metadata.
    struct LiberarComando
    {
        void operator()(Firebird::IStatement *s) const;
    };
    struct LiberarMeta
    {
        void operator()(Firebird::IMessageMetadata *m) const;
    };
    struct Lote
    {
        std::unique_ptr<Firebird::IStatement, LiberarComando> comando;
        std::unique_ptr<Firebird::IMessageMetadata, LiberarMeta> meta;
        int linhas = 0;
    };
    Lote preparar(int linhas);
    void executar(Lote &l);
    void limparLinha();
    char *valor(int coluna, bool nulo);

    Transaction &m_tr;
    QString m_tabela;
    QList<Coluna> m_colunas;
    int m_porLote = 0;
    Lote m_cheio;
    QByteArray m_buffer;
    QList<unsigned> m_offsets;       // per parameter of the full batch
    QList<unsigned> m_nullOffsets;
    QList<unsigned> m_tamanhos;      // text capacity in bytes
    int m_linha = 0;                 // rows of the batch already added
};
