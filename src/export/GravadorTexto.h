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
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// A file of lines written through a buffer of its own; the lines come already in the
// file's code page. Creating it replaces what was there; whatever was written stays on
// disk when the object goes away.
class GravadorTexto
{
public:
    explicit GravadorTexto(const QString &caminho, qsizetype tamanhoBuffer = 256 * 1024);
    ~GravadorTexto();
    GravadorTexto(const GravadorTexto &) = delete;
    GravadorTexto &operator=(const GravadorTexto &) = delete;

    void escrever(const QByteArray &bytes);
    void escreverLinha(const QByteArray &bytes);   // followed by CR LF
    // Writes out the buffer and closes the file; throws ErroArquivo on failure.
    void fechar();

private:
    void descarregar();

    QFile m_arquivo;
    QByteArray m_buffer;
    qsizetype m_limite;
};
