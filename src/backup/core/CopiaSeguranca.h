#pragma once

#include "db/Servicos.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

class FbError;

// Backups of the database in use and their restore into a new database, with the check
// that the new one holds every row the backup did. Both files are written under a
// temporary name beside the target and take its name only when whole: a failure or a kill
// never leaves a cut backup or a half-restored database under the name the user gave, nor
// loses the backup that was there.
namespace CopiaSeguranca {

// A refusal before any work, in the user's words.
class Recusa : public std::runtime_error
{
public:
    explicit Recusa(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The work failed (the engine, the disk, the file): what happened in the user's words,
// then the engine's or the system's own text. Nothing was left under the target's name.
class Falha : public std::runtime_error
{
public:
    explicit Falha(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// One table of the restored database: the rows the backup held and the rows found.
struct Tabela
{
    QString nome;
    qint64 naCopia = 0;
    qint64 noBanco = 0;
};

struct Restauracao
{
    QList<Tabela> tabelas;
    // Every table holds what the backup held.
    bool confere() const;
    // The tables that differ, one line each ("TABELA: cópia N, banco M").
    QString divergencias() const;
};

// Writes the backup into arquivo, a file of this machine, replacing it when it exists (the
// caller asks first). Refuses a target that is the database itself or any Firebird database.
void copiar(const Servicos::Alvo &banco, const QString &arquivo,
            const Servicos::Progresso &progresso);

// Restores into novo.nome, which must not exist and must not be the database in use, and
// counts the rows of every table. The new database takes its name only when the engine
// ended well and every table holds what the backup held; otherwise it is removed and the
// result tells the tables that differ.
Restauracao restaurar(const QString &arquivo, const Servicos::Alvo &novo,
                      const QString &bancoEmUso, const Servicos::Progresso &progresso);

// The engine's error in the user's words for the common cases, its own text after them.
QString explicar(const FbError &e);

// The name proposed for a backup of the database on a given day: "TRIBUS_20260313.fbk".
QString nomeProposto(const QString &banco, const QDate &dia);

QString mensagemCopiaConcluida(const QString &arquivo);
QString mensagemRestauracaoConcluida(const QString &novo);
QString mensagemRestauracaoDivergente(const Restauracao &r);
}
