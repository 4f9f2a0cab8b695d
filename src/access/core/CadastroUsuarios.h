#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <stdexcept>

// A problem with the users file, worded for the user.
class ErroUsuarios : public std::runtime_error
{
public:
    explicit ErroUsuarios(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

struct Usuario
{
    QString nome;          // trimmed, upper case
    QString hash;          // Argon2id string; never the password
    QString grupo;
    bool administrador = false;
    QDate validade;        // last day of access; null = no limit

    bool expirado(const QDate &hoje) const { return validade.isValid() && hoje > validade; }
};

struct Grupo
{
    QString nome;
    // Level of a menu entry with no level of its own in `niveis`.
    int nivelPadrao = 0;
    QMap<QString, int> niveis;   // menu entry's objectName -> level (> 0 grants it)

    int nivel(const QString &entrada) const { return niveis.value(entrada, nivelPadrao); }
};

// The users, groups and per-entry permission levels kept in "RDusers.RDA" beside the
// executable: a JSON document of our own, written atomically and readable by its owner only.
class CadastroUsuarios
{
public:
    static QString arquivoPadrao();   // the executable's folder + "RDusers.RDA"
    static QString normalizarNome(const QString &nome) { return nome.trimmed().toUpper(); }

    // A missing file is an empty register; an unreadable or damaged one throws ErroUsuarios
    // (and is never overwritten by mistake: see gravar).
    static CadastroUsuarios ler(const QString &caminho);

    // Writes atomically with owner-only permissions. Refuses when the file changed on disk
    // since it was read (another program wrote it), so no one's changes are lost unseen.
    void gravar(const QString &caminho);

    QList<Usuario> usuarios;
    QList<Grupo> grupos;

    Usuario *usuario(const QString &nome);
    const Usuario *usuario(const QString &nome) const;
    Grupo *grupo(const QString &nome);
    const Grupo *grupo(const QString &nome) const;
    bool temAdministrador() const;
    int administradores() const;

    QByteArray paraJson() const;
    static CadastroUsuarios deJson(const QByteArray &json);   // throws ErroUsuarios

private:
    bool m_lido = false;        // came from ler()
    QByteArray m_conteudoLido;  // what was on disk then (empty = no file)
};
