#include "common/ArquivoIni.h"

#include "common/TextCodec.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

struct Linha
{
    enum Tipo { Outra, Secao, Chave };
    Tipo tipo = Outra;
    QByteArray nome;
    QByteArray valor;
    qsizetype fim = 0;      // end of the text, before the line break
    qsizetype proxima = 0;  // start of the next line
};

const QByteArray kBom("\xEF\xBB\xBF");

QByteArray semAspas(const QByteArray &v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

QList<Linha> analisar(const QByteArray &bytes)
{
    QList<Linha> linhas;
    qsizetype pos = bytes.startsWith(kBom) ? kBom.size() : 0;
    while (pos < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', pos);
        Linha l;
        l.proxima = nl < 0 ? bytes.size() : nl + 1;
        l.fim = nl < 0 ? bytes.size() : nl;
        if (l.fim > pos && bytes.at(l.fim - 1) == '\r')
            --l.fim;
        const QByteArray texto = bytes.mid(pos, l.fim - pos).trimmed();
        if (texto.startsWith('[')) {
            const qsizetype fecha = texto.indexOf(']');
            if (fecha > 0) {
                l.tipo = Linha::Secao;
                l.nome = texto.mid(1, fecha - 1).trimmed();
            }
        } else if (!texto.startsWith(';') && !texto.startsWith('#')) {
            const qsizetype igual = texto.indexOf('=');
            if (igual > 0) {
                l.tipo = Linha::Chave;
                l.nome = texto.left(igual).trimmed();
                l.valor = semAspas(texto.mid(igual + 1).trimmed());
            }
        }
        linhas.append(l);
        pos = l.proxima;
    }
    return linhas;
}

bool mesmoNome(const QByteArray &a, const QString &b)
{
    // Names are plain ASCII in practice; Latin-1 keeps any other byte comparable.
    return QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool ArquivoIni::carregar(const QString &caminho)
{
    m_bytes.clear();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    m_bytes = f.readAll();
    return true;
}

bool ArquivoIni::salvar(const QString &caminho) const
{
    QSaveFile f(caminho);
    // A file the user may change in a folder they may not: write it in place then.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(m_bytes) != m_bytes.size())
        return false;
    return f.commit();
}

bool ArquivoIni::contem(const QString &secao, const QString &chave) const
{
    bool naSecao = false;
    for (const Linha &l : analisar(m_bytes)) {
        if (l.tipo == Linha::Secao)
            naSecao = mesmoNome(l.nome, secao);
        else if (naSecao && l.tipo == Linha::Chave && mesmoNome(l.nome, chave))
            return true;
    }
    return false;
}

QString ArquivoIni::valor(const QString &secao, const QString &chave, const QString &padrao) const
{
    bool naSecao = false;
    for (const Linha &l : analisar(m_bytes)) {
        if (l.tipo == Linha::Secao)
            naSecao = mesmoNome(l.nome, secao);
        else if (naSecao && l.tipo == Linha::Chave && mesmoNome(l.nome, chave))
            return decodificar(l.valor);
    }
    return padrao;
}

void ArquivoIni::acrescentar(const QString &secao, const QString &chave, const QString &valor)
{
    if (contem(secao, chave))
        return;
    const QByteArray eol = quebraDeLinha();
    const QByteArray entrada = codificar(chave) + '=' + codificar(valor) + eol;

    // After the last key of the first section of that name (comments and blank lines
    // that follow it belong to whatever comes next), or right after its header.
    const QList<Linha> linhas = analisar(m_bytes);
    const Linha *depoisDe = nullptr;
    bool naSecao = false;
    for (const Linha &l : linhas) {
        if (l.tipo == Linha::Secao) {
            if (depoisDe)
                break;
            naSecao = mesmoNome(l.nome, secao);
            if (naSecao)
                depoisDe = &l;
        } else if (naSecao && l.tipo == Linha::Chave) {
            depoisDe = &l;
        }
    }

    if (depoisDe) {
        QByteArray inserir = entrada;
        if (depoisDe->proxima == depoisDe->fim)  // last line, no line break yet
            inserir.prepend(eol);
        m_bytes.insert(depoisDe->proxima, inserir);
        return;
    }
    if (!m_bytes.isEmpty() && !m_bytes.endsWith('\n'))
        m_bytes += eol;
    m_bytes += '[' + codificar(secao) + ']' + eol + entrada;
}

QByteArray ArquivoIni::quebraDeLinha() const
{
    if (m_bytes.contains("\r\n"))
        return "\r\n";
    if (m_bytes.contains('\n'))
        return "\n";
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}

bool ArquivoIni::emUtf8() const
{
    if (m_bytes.startsWith(kBom))
        return true;
    bool soAscii = true;
    for (char c : m_bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            soAscii = false;
            break;
        }
    }
    if (soAscii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString texto = utf8(m_bytes);
    return !utf8.hasError();
}

QString ArquivoIni::decodificar(const QByteArray &bytes) const
{
    return emUtf8() ? QString::fromUtf8(bytes) : TextCodec::decode(bytes);
}

QByteArray ArquivoIni::codificar(const QString &texto) const
{
    // Windows-1252 like the rest of our files, unless the file is already UTF-8 or the
    // text has characters that code page lacks (a path on a UTF-8 system).
    if (!emUtf8()) {
        const QByteArray bytes = TextCodec::encode(texto);
        if (TextCodec::decode(bytes) == texto)
            return bytes;
    }
    return texto.toUtf8();
}
