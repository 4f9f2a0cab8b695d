/*
 * Reads a file whole into memory and indexes its lines once, recording where each starts and ends
 * in the bytes. A line is decoded through TextCodec only when linha or todas asks for it.
 */
#include "common/LinhasArquivo.h"
#include "common/ErroArquivo.h"
#include "common/ErroSistema.h"
#include "common/PontosDeTeste.h"
#include "common/TextCodec.h"

#include <QFile>

LinhasArquivo::LinhasArquivo(QByteArray bytes, QString caminho)
    : m_dados(std::move(bytes)), m_caminho(std::move(caminho))
{
    const char *p = m_dados.constData();
    const qsizetype n = m_dados.size();
    qsizetype inicio = 0;
    // Example: "a\r\nb\rc\n" gives the lines a, b and c, with the CR LF pair counted once; "a\n\n"
    // gives "a" and one empty line.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n')
            continue;
        m_inicios.append(inicio);
        m_fins.append(i);
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        inicio = i + 1;
    }
    // Text after the last break becomes a final line; a trailing break leaves inicio at n and adds
    // none.
    if (inicio < n) {
        m_inicios.append(inicio);
        m_fins.append(n);
    }
}

LinhasArquivo LinhasArquivo::carregar(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2")
                              .arg(caminho, ErroSistema::doArquivo(f)),
                          caminho);
    QByteArray dados = f.readAll();
    // readAll returns whatever it got, so the device error tells a failed read apart from a short
    // file.
    if (f.error() != QFileDevice::NoError)
        throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo \"%1\". %2")
                              .arg(caminho, ErroSistema::doArquivo(f)),
                          caminho);
    // Marks the moment between reading and splitting for the kill-point tests.
    PontosDeTeste::passar("arquivo-lido");
    return LinhasArquivo(std::move(dados), caminho);
}

QByteArrayView LinhasArquivo::bytes(int i) const
{
    if (i < 0 || i >= m_inicios.size())
        return {};
    return QByteArrayView(m_dados.constData() + m_inicios[i], m_fins[i] - m_inicios[i]);
}

QString LinhasArquivo::linha(int i) const
{
    const QByteArrayView b = bytes(i);
    return TextCodec::decode(b.data(), int(b.size()));
}

QStringList LinhasArquivo::todas() const
{
    QStringList r;
    r.reserve(count());
    for (int i = 0; i < count(); ++i)
        r << linha(i);
    return r;
}
