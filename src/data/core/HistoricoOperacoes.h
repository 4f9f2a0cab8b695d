#pragma once

#include "db/Transaction.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class DataSetModel;
class Database;
class Query;

// The operations journal: each import, export, backup and restore writes a row when it
// starts (committed before the work begins) and completes it when it ends, so auditors
// can see who handled which file, when, and how it ended. A row left "em andamento" by a
// process that died reads as "interrompida". The journal never changes an operation's
// outcome: a failure to write it is handed to the caller to report, nothing more.
namespace HistoricoOperacoes {

enum class Tipo { Retorno, Pgdas, Parcsn, Febraban, Backup, Restauracao };
enum class Situacao { EmAndamento, Concluida, Recusada, Falhou, Interrompida };

// The largest key a PARCSN run had used in each of its tables when it counted a line.
// Keys come from generators and only grow, so every row stored after that line has a
// larger one.
struct ChavesParcsn
{
    int registro = 0;    // PARCSN_REGISTROS
    int debito = 0;      // PARCSN_DEBITOS
    int pagamento = 0;   // PARCSN_PAGAMENTOS
};

QString nomeTipo(Tipo t);             // "Arquivo de retorno", "PGDAS", ...
QString codigoTipo(Tipo t);           // "RETORNO", "PGDAS", "PARCSN", "FEBRABAN", "BACKUP", "RESTAURACAO"
std::optional<Tipo> tipoDoCodigo(const QString &codigo);   // case-insensitive
QString nomeSituacao(Situacao s);     // "em andamento", "concluída", ...

// Who is working: the logged-in user (the log-in sets it), else the system's user.
void definirUsuario(const QString &usuario);
QString usuario();

// Creates the table where an older database lacks it.
void garantirTabela(Database &db);

// A file's name, size and SHA-256 (hex), read in blocks; an unreadable file gives size -1.
struct Arquivo
{
    QString nome;
    qint64 tamanho = -1;
    QString sha256;
};
Arquivo descrever(const QString &caminho);

using Aviso = std::function<void(const QString &mensagem)>;
QString mensagemFalha(const QString &erro);

// One operation's row. The start is written and committed on a transaction of its own
// when it is made; concluir() completes it. An object destroyed without concluir()
// (an exception on the way) marks the row "falhou". Nothing here throws: a failure to
// write goes to `aviso` once and the operation carries on.
class Operacao
{
public:
    Operacao(Database &db, Tipo tipo, const QString &caminho, Aviso aviso = {});
    ~Operacao();
    Operacao(const Operacao &) = delete;
    Operacao &operator=(const Operacao &) = delete;

    int id() const { return m_id; }   // 0 when the start could not be written
    // `arquivo`: a file written by the operation (backup, export) to describe at the end.
    void concluir(Situacao situacao, int registros, const QString &mensagem, const QString &arquivo = {});

private:
    void falhou(const std::exception &e);

    Database &m_db;
    Aviso m_aviso;
    int m_id = 0;
    bool m_concluida = false;
    bool m_avisado = false;
};

struct Filtro
{
    QDate de, ate;                 // start date, both ends included; invalid: open
    std::optional<Tipo> tipo;
    QString usuario;               // empty: any
};

struct Registro
{
    int id = 0;
    Tipo tipo = Tipo::Retorno;
    QString arquivo;
    qint64 tamanho = -1;
    QString sha256;
    QString usuario;
    QString maquina;
    QDateTime inicio, fim;
    Situacao situacao = Situacao::EmAndamento;
    int registros = 0;
    QString mensagem;
    int remessa = 0;
    int ultimaLinha = 0;
    // The keys counted with ultimaLinha; nullopt when not known (no counter row, or one
    // written by a version that counted every line and kept no keys).
    std::optional<ChavesParcsn> chaves;
};

// Newest first. A row still "em andamento" whose connection is gone reads as interrupted.
QVector<Registro> consultar(Transaction &tr, const Filtro &filtro);

// The grid of the journal, for the window and a spreadsheet.
void preencherModelo(DataSetModel &modelo, const QVector<Registro> &registros);

// The PARCSN import of this file (same SHA-256) that was interrupted after storing into a
// remittance, newest first; nullopt when there is none to continue.
std::optional<Registro> parcsnInterrompida(Transaction &tr, const QString &sha256);

// The statements below run in the import's own transaction and are committed with it.

// The last line stored, the rows counted and the keys used, as a row of its own
// (simples_operacao_linha; the run's row would keep a version per line alive), written in
// the commit of the line it counts, but only every intervalo() lines and when the import
// asks (a line whose rows could not be told apart later): a resume undoes what lies past
// it. A counter that cannot be written never fails the line (the engine undoes just that
// statement): it stops, and the row stops offering a continuation, which a stale count
// would turn into lines stored twice.
class ContadorLinhas
{
public:
    ContadorLinhas(Transaction &tr, int operacao);
    ~ContadorLinhas();
    // Every how many stored lines the row is written (1000).
    static void definirIntervalo(int linhas);
    // Line `linha` stored, `registros` counted so far, `chaves` used up to it; with
    // `marcarJa` the row is written now, whatever the interval.
    void contar(int linha, int registros, const ChavesParcsn &chaves, bool marcarJa = false);
    // The row for the last line counted, when not written yet (the run ends).
    void fechar();
    bool ativo() const { return bool(m_q); }
    // At the run's end, after fechar() was committed: the last line and count onto the
    // run's row, its line rows gone. False when that could not be written (undo what it
    // left pending); the rows stay for the next run to fold.
    bool encerrar();

private:
    void gravar();

    Transaction &m_tr;
    int m_operacao;
    std::unique_ptr<Query> m_q;
    int m_linha = 0;
    int m_registros = 0;
    ChavesParcsn m_chaves;
    int m_desdeMarco = 0;      // lines counted since the last row
    bool m_gravou = false;
};

// Folds the line rows every earlier run left (killed, or its end not written) into their
// runs' rows and clears them, but for the newest of a run that may still be continued
// (its keys); only under the import lock, where no other run is counting.
// False when that could not be written (undo what it left pending).
bool recolherLinhas(Transaction &tr);

// The remittance the import stores into; false (nothing written) when it cannot be.
bool registrarRemessa(Transaction &tr, int operacao, int remessa);
// The interrupted run `antiga` is continued by `nova` from line `linha`: the old row ends
// "interrompida" for good with that line, its line rows gone, and is never offered again;
// the new one takes over its remittance and counters.
void continuar(Transaction &tr, int antiga, int nova, int remessa, int linha, int registros);
}
