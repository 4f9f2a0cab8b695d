#pragma once

#include <QHash>
#include <QString>
#include <functional>

// Backup and restore through the client's services interface, streamed: the backup comes
// to this program as it is made and the restore reads from this program, so the .fbk is
// always a file of the user's machine, written and read by us, whether the database is
// on the embedded engine or on a server.
namespace Servicos {

// A database as the connection names it: a plain path (embedded) or "host:path".
struct Alvo
{
    QString nome;
    QString usuario;
    QString senha;
};

// Each line the engine reports while it works.
using Progresso = std::function<void(const QString &linha)>;
// Receives the backup, block after block, as the engine sends it.
using Receber = std::function<void(const char *dados, qsizetype tamanho)>;
// Fills up to `maximo` bytes of the backup; 0 at its end.
using Ler = std::function<qsizetype(char *dados, qsizetype maximo)>;

// Streams a backup of the database to receber. Any error the engine reports, during the
// work or at its end, is thrown as FbError; an exception of receber stops the work.
void copiar(const Alvo &banco, const Receber &receber);

// Restores the backup read through ler into a new database (the engine refuses an existing
// one). Returns, per table (upper-case name), the number of rows the backup held, as the
// engine counted them at the end of each table. Any error is thrown as FbError.
QHash<QString, qint64> restaurar(const Ler &ler, const Alvo &novo, const Progresso &progresso);

// Drops a database the restore left unfinished on a server (where this program cannot
// remove a file); errors are ignored, as the failure that led here is the one to report.
void descartar(const Alvo &banco);

// Rows the engine's restore report gives per table ("restoring data for table X" then
// "N records restored", repeated while it goes; the last one is the table's total).
class ContagemRestauracao
{
public:
    void linha(const QString &texto);
    QHash<QString, qint64> contagens() const { return m_contagens; }

private:
    QString m_tabela;
    QHash<QString, qint64> m_contagens;
};

}
