#pragma once

#include "common/LinhasArquivo.h"
#include "common/Currency.h"
#include "data/core/HistoricoOperacoes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>

class Transaction;

// The texts the PARCSN import shows, shared by the window and simples-cli.
namespace TextosParcsn {
inline const QString FormatoInvalido =
    QStringLiteral("Formato de arquivo inválido.\r\rVerifique o registro '0'");
inline const QString Confirmacao = QStringLiteral("Confirma o processamento do arquivo?");
inline const QString AguardeProcessando = QStringLiteral("AGUARDE... PROCESSANDO ARQUIVO");
QString jaProcessado(int vezes);
QString erroNaLinha(const QString &erro, int linha);
QString sucesso(int planosDePedidos);
// The import ended by a failure that is not about one line.
QString interrompida(const QString &erro, int linha, int gravadas);
}

// A failure of the database or the machine, not of one line (a full disk, a lost
// connection, a read-only database, a lock time-out): the import ends at once. What was
// committed before stays; the text says how many lines that is.
class ImportacaoParcsnInterrompida : public std::runtime_error
{
public:
    explicit ImportacaoParcsnInterrompida(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// One line of type 1 to 4, converted. Which members hold values depends on the type.
struct RegistroParcsn
{
    QChar tipo;
    QString cnpj;
    int nroParc = 0;            // 1, 2 and 4 (the instalment number of a guide)
    QDate dtPedido;             // 1
    int codSituacao = 0;        // 1
    QDate dtSituacao;           // 1
    QDate dtConsolidacao;       // 2
    Currency vrTotal;           // 2
    int qtParcelas = 0;         // 2
    Currency vrParcela;         // 2
    QDate dtApuracao;           // 3
    QDate dtVenc;               // 3 and 4
    QString nroProcesso;        // 3
    Currency vrOriginal;        // 3
    Currency vrAtualizado;      // 3
    QString nroGuia;            // 4

    // Throws ConversionError (missing field, date or number that does not convert).
    static RegistroParcsn converter(const QStringList &campos);
};

// The period of the file, from its header line.
struct CabecalhoParcsn
{
    QDate dtIni;   // invalid: no date
    QDate dtFim;
};

struct ErroLinhaParcsn
{
    int linha = 0;   // 1-based
    QString mensagem;
};

struct ResultadoParcsn
{
    int remessa = 0;             // pr_sequencia of the new remittance
    int novosParc = 0;           // stored in pr_novosparc
    int planosDePedidos = 0;     // plan rows created from record-1 lines
    QVector<ErroLinhaParcsn> erros;
    // The period was processed again while this import waited its turn: nothing stored.
    bool processadoEntretanto = false;
    int vezes = 0;               // the period's remittances, then
    int registros = 0;           // lines stored (a continued run's before it included)
};

// The operations journal's part in an import: the row whose line counter rides in the
// commit of every so many stored lines, and an interrupted run to continue (same file,
// same remittance).
struct JornalParcsn
{
    int operacao = 0;          // 0: no journal row
    int interrompida = 0;      // the interrupted run's row; 0: a new import
    int remessa = 0;           // its remittance
    int ultimaLinha = 0;       // K: lines 1..K are stored, and kept
    int registros = 0;         // the rows it counted
    // The largest keys the run had used at line K: its rows above them (lines after K)
    // are removed before continuing. nullopt: nothing was stored after K.
    std::optional<HistoricoOperacoes::ChavesParcsn> chaves;
    QString sha256;            // the file's, to check the run is still the one to continue
};

// Imports a PARCSN file line by line, each stored line committed on its own (the
// transaction is kept), so a failure part-way keeps what came before it.
namespace ImportadorParcsn {

// The header's period; nullopt when the file has fewer than two lines (nothing is to
// be done). Throws ConversionError with TextosParcsn::FormatoInvalido when field 1 is
// not "0", or with the field's own message (missing field, bad date).
std::optional<CabecalhoParcsn> cabecalho(const LinhasArquivo &linhas);

// How many remittances with the same period were stored before (null dates match null).
int vezesProcessado(Transaction &tr, const CabecalhoParcsn &cab);

// (0, N) before the first line, (i, N) after line i; N is the number of lines.
using Progresso = std::function<void(int atual, int total)>;
// A line that failed: its number and its error's message. The import goes on.
using FalhaLinha = std::function<void(const ErroLinhaParcsn &erro)>;

// Stores the remittance and then every line but the last (read ahead: the last line
// is never interpreted). A line fails on its own (FalhaLinha) only for a value that does
// not convert or a database refusal of that line's values; any other failure ends the
// import: ImportacaoParcsnInterrompida for the database or the machine, the exception
// itself for a fault of the program (DbMisuse). Nothing of the failing line is left
// pending; what was committed before stays.
// It first waits its turn on the database (TravaImportacao: aguardando about once a
// second, ErroTrava after the longest wait) and holds it to the end. vezesVistas is the
// count of vezesProcessado the user agreed to (-1: any); when another import of the
// period ended meanwhile, nothing is stored and the result carries the new count.
// With jornal.interrompida it first removes what that run stored after line K (rows of
// its remittance only), then continues it from line K + 1 into that remittance and ends
// as the whole run would have; when another run continued it meanwhile, nothing is
// stored and processadoEntretanto is set.
ResultadoParcsn importar(const LinhasArquivo &linhas, const CabecalhoParcsn &cab, Transaction &tr,
                         const Progresso &progresso = {}, const FalhaLinha &falha = {},
                         const std::function<void()> &aguardando = {}, int vezesVistas = -1,
                         const JornalParcsn &jornal = {});

}
