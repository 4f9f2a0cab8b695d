#pragma once

#include <QByteArray>
#include <QString>

// A sectioned text file read and changed by hand so that a user's file stays as written:
// comments, order, backslashes, blank lines, the line endings and the bytes of every
// line we do not touch. Section and key names match ignoring case, as Windows does;
// the first [section] holding the key wins. Values are trimmed and lose one pair of
// enclosing quotes; nothing else in them is special (no escapes, no inline comments).
class ArquivoIni
{
public:
    ArquivoIni() = default;

    // Reads the file; false when it does not exist or cannot be read (the content
    // is then empty).
    bool carregar(const QString &caminho);
    // Writes the content back, replacing the file atomically where possible.
    bool salvar(const QString &caminho) const;

    bool contem(const QString &secao, const QString &chave) const;
    QString valor(const QString &secao, const QString &chave, const QString &padrao = {}) const;
    // Adds a key that the file does not have yet: at the end of the first section of
    // that name, or in a new section at the end of the file. Does nothing when the key
    // exists.
    void acrescentar(const QString &secao, const QString &chave, const QString &valor);

    QByteArray conteudo() const { return m_bytes; }
    void definirConteudo(const QByteArray &bytes) { m_bytes = bytes; }

private:
    QByteArray quebraDeLinha() const;
    QString decodificar(const QByteArray &bytes) const;
    QByteArray codificar(const QString &texto) const;
    bool emUtf8() const;

    QByteArray m_bytes;
};
