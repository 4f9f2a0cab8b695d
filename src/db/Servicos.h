#pragma once

#include <QHash>
#include <QString>
#include <functional>

// Backup and restore through the client's services interface: the engine itself writes
// and reads the .fbk, so it works on the embedded engine and on a server alike, while
// the database stays open for everyone else.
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

// Writes a backup of the database into arquivo (a path on the machine of the engine).
void copiar(const Alvo &banco, const QString &arquivo, const Progresso &progresso);

// Restores arquivo into a new database; the engine refuses an existing one. Returns,
// per table (upper-case name), the number of rows the backup held, as the engine
// counted them while restoring.
QHash<QString, qint64> restaurar(const QString &arquivo, const Alvo &novo,
                                 const Progresso &progresso);

// Rows the engine's restore report gives per table ("restoring data for table X" then
// "N records restored"); lines of other kinds are ignored.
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
