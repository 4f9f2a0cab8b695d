#pragma once

#include "db/Servicos.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

// Backups of the database in use and their restore into a new database, with the check
// that the new one holds every row the backup did.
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

// Writes the backup. The file is replaced when it exists (the caller asks first).
void copiar(const Servicos::Alvo &banco, const QString &arquivo,
            const Servicos::Progresso &progresso);

// Restores into novo.nome, which must not exist and must not be the database in use;
// then opens the new database and counts the rows of every table.
Restauracao restaurar(const QString &arquivo, const Servicos::Alvo &novo,
                      const QString &bancoEmUso, const Servicos::Progresso &progresso);

// The name proposed for a backup of the database on a given day: "TRIBUS_20260313.fbk".
QString nomeProposto(const QString &banco, const QDate &dia);

QString mensagemCopiaConcluida(const QString &arquivo);
QString mensagemRestauracaoConcluida(const QString &novo);
QString mensagemRestauracaoDivergente(const Restauracao &r);
}
