/*
 * Builds the error the database layer throws: the client's text, its codes and, for common
 * failures, a Portuguese sentence saying what to do, placed before that text. sentenceFor picks
 * the sentence by testing codes and the system error in a fixed order. compose joins the sentence
 * with the client's text and sets pointsToSettings. The public constructor hands that result to a
 * private one, so the runtime_error base and message() get the same text. The is* predicates test
 * the same code sets that choose the duplicate, locked and referenced sentences.
 */
#include "db/FbError.h"

#include <cerrno>
#include <ibase.h>

namespace {

// text is a UTF-8 literal; pointsToSettings marks failures where the configured name, user or
// password is the likely cause.
struct Sentence
{
    const char *text;
    bool pointsToSettings;
};

constexpr long EngineIncompatible = 335545107;   // "Database already opened with engine instance ..."

// The sentence for a status, or none. Order matters: the first match wins, and the
// operating system's error refines the generic I/O failure.
const Sentence *sentenceFor(const QList<long> &codes, int osError)
{
    // Function-local statics are built once and returned by address, so the pointer stays valid
    // for the whole run.
    static const Sentence login{
        "O servidor não aceitou o usuário e a senha do banco de dados. Confira as chaves "
        "Usuario e Senha da seção [Banco] do simples.ini (ou ISC_USER e ISC_PASSWORD).",
        true};
    static const Sentence unreachable{
        "Não foi possível alcançar o servidor do banco de dados. Verifique se o nome do "
        "servidor está correto e se ele está ligado e aceitando conexões.",
        true};
    static const Sentence lost{
        "A conexão com o banco de dados foi perdida. Nada do que estava em andamento foi "
        "gravado; conecte-se de novo e repita a operação.",
        false};
    static const Sentence inUse{
        "O banco de dados está em uso por outro programa neste computador. Feche o outro "
        "programa e tente de novo; para trabalhar em mais de um programa ao mesmo tempo, "
        "use um servidor Firebird.",
        false};
    static const Sentence notFound{
        "O arquivo do banco de dados não foi encontrado.", true};
    static const Sentence denied{
        "Sem permissão para esta operação no banco de dados (no arquivo, na sua pasta ou "
        "para o usuário do banco). Peça ao administrador para liberar o acesso.",
        false};
    static const Sentence diskFull{
        "Não há espaço livre no disco do banco de dados. Libere espaço e repita a operação.",
        false};
    static const Sentence readOnly{
        "O banco de dados está somente para leitura; nada pode ser gravado nele. Peça ao "
        "administrador para liberar a gravação.",
        false};
    static const Sentence duplicate{
        "Já existe um registro com esta chave. Outro usuário pode ter gravado ao mesmo "
        "tempo; repita a operação.",
        false};
    static const Sentence locked{
        "O registro está em uso por outro usuário ou programa. Aguarde alguns instantes e "
        "repita a operação.",
        false};
    static const Sentence referenced{
        "O registro está ligado a outros registros e não pode ser alterado nem excluído.",
        false};

    // Tests membership only; the position of a code in the status does not matter.
    const auto has = [&](long c) { return codes.contains(c); };
    // A refused login is checked first, so it wins over any network code in the same status.
    if (has(isc_login))
        return &login;
    // With a read or write failure the connection existed and then broke; without one the server
    // never answered. Example: {isc_network_error, isc_net_read_err} gives lost,
    // {isc_net_connect_err} alone gives unreachable.
    if (has(isc_network_error) || has(isc_net_connect_err))
        return has(isc_net_read_err) || has(isc_net_write_err) ? &lost : &unreachable;
    if (has(isc_conn_lost) || has(isc_net_read_err) || has(isc_net_write_err)
        || has(isc_shutdown) || has(isc_att_shutdown))
        return &lost;
    // Checked before the system error numbers, so a file held by another engine is reported as in
    // use, not as denied or not found.
    if (has(EngineIncompatible))
        return &inUse;
    // A full disk takes precedence over read-only and denied when the status carries more than one
    // cause.
    if (osError == ENOSPC)
        return &diskFull;
    if (has(isc_read_only_database) || osError == EROFS)
        return &readOnly;
    if (osError == EACCES || osError == EPERM || has(isc_no_priv))
        return &denied;
    // ENOENT counts only alongside an I/O error code, so a stray ENOENT in some other failure does
    // not claim a missing file.
    if (osError == ENOENT && (has(isc_io_error) || has(isc_io_open_err)))
        return &notFound;
    if (has(isc_unique_key_violation) || has(isc_no_dup))
        return &duplicate;
    if (has(isc_lock_conflict) || has(isc_deadlock) || has(isc_update_conflict)
        || has(isc_lock_timeout))
        return &locked;
    if (has(isc_foreign_key))
        return &referenced;
    // No match: message() is the client's text alone and pointsToSettings stays false.
    return nullptr;
}

}

FbError::Composed FbError::compose(const QString &clientText, const QList<long> &gdsCodes, int osError)
{
    const Sentence *s = sentenceFor(gdsCodes, osError);
    // The sentence and the client's text are separated by a carriage return. Example: a status
    // with isc_login gives the login sentence, "\r", then the client's text, with pointsToSettings
    // true.
    return {s ? QString::fromUtf8(s->text) + u'\r' + clientText : clientText, s && s->pointsToSettings};
}

// compose runs once here, and its result feeds both the base class and the members.
FbError::FbError(const QString &clientText, int sqlCode, const QList<long> &gdsCodes, int osError)
    : FbError(compose(clientText, gdsCodes, osError), clientText, sqlCode, gdsCodes, osError)
{
}

// what() carries the same text as message(), as every error of the program does.
FbError::FbError(const Composed &c, const QString &clientText, int sqlCode,
                 const QList<long> &gdsCodes, int osError)
    : std::runtime_error(c.message.toStdString()), m_message(c.message), m_clientText(clientText),
      m_sqlCode(sqlCode), m_gdsCodes(gdsCodes), m_osError(osError), m_pointsToSettings(c.pointsToSettings)
{
}

// Tests the same code that selects the "referenced" sentence.
bool FbError::isForeignKeyViolation() const
{
    return hasCode(isc_foreign_key);
}

bool FbError::isUniqueViolation() const
{
    // Either code counts, matching the "duplicate" sentence.
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool FbError::isLockConflict() const
{
    // Any of the four codes counts, the same set that selects the "locked" sentence.
    return hasCode(isc_lock_conflict) || hasCode(isc_deadlock) || hasCode(isc_update_conflict)
           || hasCode(isc_lock_timeout);
}
