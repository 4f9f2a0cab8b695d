#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>

// A failure creating or writing a file, with the text shown to the user.
class ErroArquivo : public std::runtime_error
{
public:
    explicit ErroArquivo(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// A file of lines written through a buffer of its own; the lines come already in the
// file's code page. The lines go to a temporary file beside the target, which replaces
// the target only when the file is closed (after being flushed to disk): a killed run
// or a power loss never leaves a cut file under the target's name nor loses the file
// that was there. Closing after a handled failure still puts the whole records written
// so far under the target's name.
class GravadorTexto
{
public:
    explicit GravadorTexto(const QString &caminho, qsizetype tamanhoBuffer = 256 * 1024);
    ~GravadorTexto();
    GravadorTexto(const GravadorTexto &) = delete;
    GravadorTexto &operator=(const GravadorTexto &) = delete;

    void escrever(const QByteArray &bytes);
    void escreverLinha(const QByteArray &bytes);   // followed by CR LF
    // Writes out the buffer, flushes to disk and puts the file under the target's name;
    // throws ErroArquivo on failure.
    void fechar();

    // The temporary file's name, beside the target.
    static QString caminhoTemporario(const QString &caminho);

private:
    void descarregar();

    QString m_destino;
    QFile m_arquivo;
    QByteArray m_buffer;
    qsizetype m_limite;
    qint64 m_gravados = 0;   // bytes of whole records already in the file
};
