/*
 * Hashes, verifies and compares passwords with libsodium, always on the normalised text. Every
 * entry point calls sodium_init first, so callers need no separate setup. Segredo holds the UTF-8
 * bytes of the normalised password and wipes them when it leaves scope. The flag set by
 * usarLimitesMinimos chooses the Argon2id cost only for gerarHash; confere takes the cost from the
 * hash string itself.
 */
#include "access/core/Senha.h"

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

namespace Senha {

namespace {

bool g_minimos = false;

void iniciarSodium()
{
    // sodium_init returns 1 when libsodium is already initialised, and only a negative result is
    // failure, so calling it on every entry point is harmless.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium não pôde ser iniciada.");
}

// The normalised password as bytes, wiped when it goes out of scope.
class Segredo
{
public:
    explicit Segredo(const QString &senha) : m_bytes(normalizar(senha).toUtf8()) {}
    ~Segredo() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    const char *dados() const { return m_bytes.constData(); }
    unsigned long long tamanho() const { return (unsigned long long)m_bytes.size(); }

private:
    QByteArray m_bytes;
};

}

QString normalizar(const QString &senha)
{
    return senha.trimmed().toUpper();
}

QString gerarHash(const QString &senha)
{
    iniciarSodium();
    const Segredo s(senha);
    char hash[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_minimos ? crypto_pwhash_OPSLIMIT_MIN
                                             : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_minimos ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // A nonzero result is reported as lack of memory, the failure libsodium gives when the memory
    // limit cannot be allocated.
    if (crypto_pwhash_str_alg(hash, s.dados(), s.tamanho(), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("Memória insuficiente para gerar o resumo da senha.");
    return QString::fromLatin1(hash);
}

bool confere(const QString &senha, const QString &hash)
{
    iniciarSodium();
    const QByteArray h = hash.toLatin1();
    // The stored string must fit in crypto_pwhash_STRBYTES with its terminator. An empty or
    // oversized string is refused before libsodium ever sees it.
    if (h.isEmpty() || h.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    const Segredo s(senha);
    return crypto_pwhash_str_verify(h.constData(), s.dados(), s.tamanho()) == 0;
}

bool iguais(const QString &a, const QString &b)
{
    iniciarSodium();
    const Segredo sa(a), sb(b);
    // Equal-length digests, so the comparison time says nothing about the texts.
    unsigned char da[crypto_generichash_BYTES], db[crypto_generichash_BYTES];
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char *>(sa.dados()),
                       sa.tamanho(), nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char *>(sb.dados()),
                       sb.tamanho(), nullptr, 0);
    return sodium_memcmp(da, db, sizeof da) == 0;
}

QString gerarAleatoria(int tamanho)
{
    iniciarSodium();
    // The alphabet has 32 characters, and sizeof minus 1 drops the terminating NUL, so each
    // character is drawn uniformly. A `tamanho` of zero or less gives an empty string.
    static const char alfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    for (int i = 0; i < tamanho; ++i)
        s += QLatin1Char(alfabeto[randombytes_uniform(sizeof alfabeto - 1)]);
    return s;
}

void usarLimitesMinimos(bool minimos)
{
    g_minimos = minimos;
}

}
