/*
 * Writes a file through a temporary file beside the target. The constructor creates that file
 * fresh, and escrever and escreverLinha collect bytes in m_buffer, which is written out whenever
 * it reaches m_limite. fechar writes the rest, flushes to disk and renames the temporary over the
 * target. m_gravados counts only bytes from buffers written whole, so a failed write can cut the
 * file back to the last whole buffer. Every failure is thrown as ErroArquivo, with a message that
 * motivo builds from the errno of the failing call.
 */
#include "export/core/GravadorTexto.h"
#include "common/ArquivoTemporario.h"
#include "common/ErroSistema.h"
#include "common/PontosDeTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>


namespace {

// What went wrong, in words the user can act on, followed by the system's own text.
QString motivo(int erro)
{
    QString frase;
    switch (erro) {
    case ENOSPC:
#ifdef EDQUOT
    // Where the platform defines a disk quota error, it gets the same disk-full phrase as ENOSPC.
    case EDQUOT:
#endif
        frase = QStringLiteral("não há espaço livre no disco. Libere espaço e gere o arquivo de novo.");
        break;
    case EACCES:
    case EPERM:
        frase = QStringLiteral("sem permissão para gravar nesta pasta.");
        break;
    case EROFS:
        frase = QStringLiteral("o disco está protegido contra gravação.");
        break;
    case EFBIG:
        frase = QStringLiteral("o arquivo passou do tamanho máximo permitido.");
        break;
    case ENOENT:
        frase = QStringLiteral("a pasta não existe.");
        break;
    default:
        frase = QStringLiteral("erro do sistema.");
        break;
    }
    // With erro 0 (the failing call set no errno), only the phrase is returned, with no system
    // text in parentheses.
    return erro == 0 ? frase : frase + QStringLiteral(" (") + ErroSistema::emPortugues(QString::fromLocal8Bit(std::strerror(erro))) + u')';
}

}

QString GravadorTexto::caminhoTemporario(const QString &caminho)
{
    return ArquivoTemporario::caminho(caminho);
}

GravadorTexto::GravadorTexto(const QString &caminho, qsizetype tamanhoBuffer)
    : m_destino(caminho), m_arquivo(caminhoTemporario(caminho)), m_limite(tamanhoBuffer)
{
    // Left by killed runs (and by an earlier run of this same process id).
    ArquivoTemporario::limparRestos(caminho);
    // NewOnly makes open fail when the file exists, so any temporary left behind is removed first.
    QFile::remove(m_arquivo.fileName());
    // Cleared so that motivo reports the open's own error and not one left over from an earlier
    // call.
    errno = 0;
    if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw ErroArquivo(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                              .arg(QDir::toNativeSeparators(caminho), motivo(errno)));
    // The extra 1024 bytes let the line that crosses the limit be appended without the buffer
    // growing.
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
    // The check comes after appending, so a buffer that is written out can exceed m_limite by up
    // to one call's bytes.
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
    errno = 0;
    const qint64 escritos = m_arquivo.write(m_buffer);
    const int erro = errno;
    const bool ok = escritos == m_buffer.size();
    // Emptied before the check so that, after a throw, fechar does not try to write the same bytes
    // again.
    m_buffer.resize(0);   // keeps its room for the next records
    if (!ok) {
        // Whatever part of this buffer reached the disk is cut mid-record: drop it.
        m_arquivo.resize(m_gravados);
        throw ErroArquivo(QStringLiteral("Erro ao gravar o arquivo \"%1\": %2")
                              .arg(QDir::toNativeSeparators(m_destino), motivo(erro)));
    }
    m_gravados += escritos;
}

void GravadorTexto::fechar()
{
    if (!m_arquivo.isOpen())
        return;
    QString falha;
    try {
        // A failed final write is kept rather than thrown, so the file is still flushed, closed
        // and renamed with the whole buffers already on disk. The first failure is the one
        // reported.
        descarregar();
    } catch (const ErroArquivo &e) {
        falha = e.message();
    }
    errno = 0;
    // A flush failure is reported only when nothing failed before it.
    if (!ArquivoTemporario::paraODisco(m_arquivo) && falha.isEmpty())
        falha = QStringLiteral("Erro ao gravar o arquivo \"%1\": %2")
                    .arg(QDir::toNativeSeparators(m_destino), motivo(errno));
    m_arquivo.close();

    PontosDeTeste::passar("arquivo-renomear");
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(m_arquivo.fileName().toStdU16String()),
                            std::filesystem::path(m_destino.toStdU16String()), ec);
    if (ec) {
        // When the rename fails, the temporary file is removed and the file already under the
        // target's name stays as it was.
        QFile::remove(m_arquivo.fileName());
        if (falha.isEmpty())
            falha = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                        .arg(QDir::toNativeSeparators(m_destino), motivo(ec.value()));
    } else {
        ArquivoTemporario::pastaParaODisco(m_destino);
    }
    if (!falha.isEmpty())
        throw ErroArquivo(falha);
}
