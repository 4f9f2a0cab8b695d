#pragma once

#include <QString>

// Password hashes of the users file (Argon2id through libsodium). A password is trimmed and
// upper-cased before hashing, so the same text typed in any case with blanks around it
// matches, as the log-in has always compared.
namespace Senha {

// The text that is hashed and compared.
QString normalizar(const QString &senha);

// A self-describing hash string ("$argon2id$v=19$m=...") of the normalised password.
QString gerarHash(const QString &senha);

// True when the normalised password matches the hash; false for a malformed hash.
bool confere(const QString &senha, const QString &hash);

// Compares two secrets in constant time after normalising both.
bool iguais(const QString &a, const QString &b);

// A random password of the given length from letters and digits that are hard to mix up.
QString gerarAleatoria(int tamanho = 10);

// The program hashes with libsodium's interactive limits; tests switch to its minimum
// limits so that each hash takes a fraction of a millisecond.
void usarLimitesMinimos(bool minimos);
}
