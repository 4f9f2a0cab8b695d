/*
 * Writes a text file through a byte buffer of its own. The file is opened unbuffered, so the only
 * buffering is m_buffer. escrever and escreverLinha append to the buffer, and descarregar writes
 * it out once it reaches the limit. fechar writes out what is left and closes the file; the
 * destructor calls fechar and swallows its failure.
 */
#include "export/GravadorTexto.h"

#include "common/ErroSistema.h"

GravadorTexto::GravadorTexto(const QString &caminho, qsizetype tamanhoBuffer)
    : m_arquivo(caminho), m_limite(tamanhoBuffer)
{
    // Unbuffered because m_buffer already batches the writes; Truncate empties any earlier file at
    // this path.
    if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw ErroArquivo(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                              .arg(caminho, ErroSistema::doArquivo(m_arquivo)));
    // The slack beyond the limit is room for the line that crosses it, so the usual append does
    // not reallocate.
    m_buffer.reserve(m_limite + 1024);
}

GravadorTexto::~GravadorTexto()
{
    try {
        fechar();
    } catch (...) {
        // Already closing after another failure: that one is the one reported.
    }
}

void GravadorTexto::escrever(const QByteArray &bytes)
{
    m_buffer += bytes;
    // A flush happens only after the append, so one write can exceed the limit by up to one line.
    if (m_buffer.size() >= m_limite)
        descarregar();
}

void GravadorTexto::escreverLinha(const QByteArray &bytes)
{
    m_buffer += bytes;
    m_buffer += "\r\n";
    if (m_buffer.size() >= m_limite)
        descarregar();
}

void GravadorTexto::descarregar()
{
    if (m_buffer.isEmpty() || !m_arquivo.isOpen())
        return;
    // A short write counts as a failure just like an error.
    const bool ok = m_arquivo.write(m_buffer) == m_buffer.size();
    // The buffer is cleared even when the write failed, so a later fechar does not write the same
    // bytes again.
    m_buffer.resize(0);   // keeps its room for the next records
    if (!ok)
        throw ErroArquivo(QStringLiteral("Erro ao gravar o arquivo \"%1\": %2")
                              .arg(m_arquivo.fileName(), ErroSistema::doArquivo(m_arquivo)));
}

void GravadorTexto::fechar()
{
    if (!m_arquivo.isOpen())
        return;
    try {
        descarregar();
    } catch (...) {
        // The file is closed before the exception goes on, so a second fechar or the destructor
        // finds it closed and returns at once.
        m_arquivo.close();
        throw;
    }
    m_arquivo.close();
}
