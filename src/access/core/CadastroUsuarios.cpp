/*
 * Loads and saves the user register as a JSON document carrying a format tag and a version, and
 * guards each write against lost updates. ler reads the raw bytes, parses them through deJson and
 * keeps those bytes as a baseline. gravar takes a lock file, rereads the file under it and refuses
 * to write when the bytes on disk differ from that baseline. It then writes paraJson's output
 * through QSaveFile with owner-only permissions. Lookups normalise the name they are given, and
 * parsing normalises stored names, so case and surrounding blanks never matter.
 */
#include "access/core/CadastroUsuarios.h"

#include "common/ErroSistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace {

// Both values are written into every document and must match exactly on reading; any other tag or
// version is rejected rather than guessed at.
const char *const kFormato = "simples-usuarios";
constexpr int kVersao = 1;

// A missing file gives empty bytes and no error, so only the `existe` flag tells "no file" apart
// from an empty one. An existing file that cannot be opened throws.
QByteArray conteudoAtual(const QString &caminho, bool *existe)
{
    QFile f(caminho);
    *existe = f.exists();
    if (!*existe)
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw ErroUsuarios(QStringLiteral("Não foi possível ler o arquivo de usuários '%1':\r%2")
                               .arg(QDir::toNativeSeparators(caminho), ErroSistema::doArquivo(f)));
    return f.readAll();
}

// Builds the exception without throwing it, so every damage message starts the same way and
// callers throw it themselves.
ErroUsuarios danificado(const QString &detalhe)
{
    return ErroUsuarios(QStringLiteral("O arquivo de usuários está danificado (%1).").arg(detalhe));
}

}

QString CadastroUsuarios::arquivoPadrao()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("RDusers.RDA"));
}

CadastroUsuarios CadastroUsuarios::ler(const QString &caminho)
{
    bool existe = false;
    const QByteArray conteudo = conteudoAtual(caminho, &existe);
    CadastroUsuarios c;
    if (existe) {
        try {
            c = deJson(conteudo);
        } catch (const ErroUsuarios &e) {
            // The path is added to the parser's message so the user learns which file is damaged.
            // A missing file skips parsing and yields an empty register.
            throw ErroUsuarios(e.message() + QStringLiteral("\r")
                               + QDir::toNativeSeparators(caminho));
        }
    }
    c.m_lido = true;
    // These bytes are the baseline gravar compares against; empty bytes stand for "there was no
    // file".
    c.m_conteudoLido = existe ? conteudo : QByteArray();
    return c;
}

void CadastroUsuarios::gravar(const QString &caminho)
{
    // One writer at a time between the program and simples-cli.
    QLockFile trava(caminho + QStringLiteral(".lock"));
    // A lock older than 30 s is treated as left by a dead writer and may be taken over; tryLock
    // waits up to 5 s for a live holder.
    trava.setStaleLockTime(30000);
    if (!trava.tryLock(5000)) {
        // Only a lock held by someone else is "in use"; a lock that cannot even be made
        // says where the trouble is.
        const QFileInfo info(caminho);
        // LockFailedError means another process holds the lock. Any other error came from creating
        // the lock file, so the message blames a missing folder first, otherwise permissions.
        if (trava.error() == QLockFile::LockFailedError)
            throw ErroUsuarios(QStringLiteral("O arquivo de usuários está em uso por outro programa."));
        if (!info.absoluteDir().exists())
            throw ErroUsuarios(QStringLiteral("A pasta '%1' do arquivo de usuários não existe.")
                                   .arg(QDir::toNativeSeparators(info.absolutePath())));
        throw ErroUsuarios(QStringLiteral("Sem permissão para gravar na pasta '%1' do arquivo de usuários.")
                               .arg(QDir::toNativeSeparators(info.absolutePath())));
    }

    bool existe = false;
    const QByteArray atual = conteudoAtual(caminho, &existe);
    // The check runs under the lock, so nothing can slip in between it and the write. A register
    // not produced by ler (m_lido false) skips the check. Example: ler found no file, so the
    // baseline is empty; another program then creates the file, `atual` is non-empty, the two
    // differ, and nothing is written.
    if (m_lido && (existe ? atual : QByteArray()) != m_conteudoLido)
        throw ErroUsuarios(QStringLiteral("O arquivo de usuários foi alterado por outro programa "
                                          "depois de lido.\rNada foi gravado; abra-o novamente."));

    const QByteArray json = paraJson();
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroUsuarios(QStringLiteral("Não foi possível gravar o arquivo de usuários '%1':\r%2")
                               .arg(QDir::toNativeSeparators(caminho), ErroSistema::doArquivo(f)));
    // The temporary file gets owner-only permissions before any byte is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(json);
    // The temporary file replaces the target only when commit succeeds; on failure the previous
    // file stays as it was.
    if (!f.commit())
        throw ErroUsuarios(QStringLiteral("Não foi possível gravar o arquivo de usuários '%1':\r%2")
                               .arg(QDir::toNativeSeparators(caminho), ErroSistema::doArquivo(f)));
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_lido = true;
    // The bytes just written become the new baseline, so a second gravar from the same object
    // passes the check unless someone else wrote in between.
    m_conteudoLido = json;
}

// A linear search after normalising the argument. The pointer goes into the list and stops being
// usable once the list is modified.
Usuario *CadastroUsuarios::usuario(const QString &nome)
{
    const QString n = normalizarNome(nome);
    for (Usuario &u : usuarios)
        if (u.nome == n)
            return &u;
    return nullptr;
}

const Usuario *CadastroUsuarios::usuario(const QString &nome) const
{
    // The non-const search changes nothing, so the cast only reuses it.
    return const_cast<CadastroUsuarios *>(this)->usuario(nome);
}

Grupo *CadastroUsuarios::grupo(const QString &nome)
{
    const QString n = normalizarNome(nome);
    for (Grupo &g : grupos)
        if (g.nome == n)
            return &g;
    return nullptr;
}

const Grupo *CadastroUsuarios::grupo(const QString &nome) const
{
    return const_cast<CadastroUsuarios *>(this)->grupo(nome);
}

int CadastroUsuarios::administradores() const
{
    int n = 0;
    for (const Usuario &u : usuarios)
        n += u.administrador ? 1 : 0;
    return n;
}

bool CadastroUsuarios::temAdministrador() const
{
    return administradores() > 0;
}

// Each group's `niveis` map becomes a JSON object keyed by menu entry name.
QByteArray CadastroUsuarios::paraJson() const
{
    QJsonArray gs;
    for (const Grupo &g : grupos) {
        QJsonObject niveis;
        for (auto it = g.niveis.cbegin(); it != g.niveis.cend(); ++it)
            niveis.insert(it.key(), it.value());
        gs.append(QJsonObject{{"nome", g.nome}, {"nivelPadrao", g.nivelPadrao}, {"niveis", niveis}});
    }
    QJsonArray us;
    for (const Usuario &u : usuarios) {
        QJsonObject o{{"nome", u.nome}, {"senha", u.hash}, {"grupo", u.grupo},
                      {"administrador", u.administrador}};
        // A null date (no limit) is written as an absent key, which deJson reads back as a null
        // date.
        if (u.validade.isValid())
            o.insert("validade", u.validade.toString(Qt::ISODate));
        us.append(o);
    }
    const QJsonObject raiz{{"formato", QLatin1String(kFormato)}, {"versao", kVersao},
                           {"grupos", gs}, {"usuarios", us}};
    // gravar keeps these exact bytes as its baseline, so the output must stay deterministic for a
    // given register.
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

CadastroUsuarios CadastroUsuarios::deJson(const QByteArray &json)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        throw danificado(QStringLiteral("não é um documento válido"));
    const QJsonObject raiz = doc.object();
    if (raiz.value("formato").toString() != QLatin1String(kFormato))
        throw danificado(QStringLiteral("formato desconhecido"));
    // A missing "versao" reads as 0 and is reported as version 0 not supported.
    if (raiz.value("versao").toInt() != kVersao)
        throw danificado(QStringLiteral("versão %1 não suportada").arg(raiz.value("versao").toInt()));

    CadastroUsuarios c;
    // A missing array reads as empty, so a document with only the format and version is an empty
    // register.
    for (const QJsonValue &v : raiz.value("grupos").toArray()) {
        const QJsonObject o = v.toObject();
        Grupo g;
        g.nome = normalizarNome(o.value("nome").toString());
        // Names are normalised before the duplicate check, so " adm " and "ADM" count as the same
        // group.
        if (g.nome.isEmpty() || c.grupo(g.nome))
            throw danificado(QStringLiteral("grupo sem nome ou repetido"));
        // Missing or non-numeric levels read as 0.
        g.nivelPadrao = o.value("nivelPadrao").toInt();
        const QJsonObject niveis = o.value("niveis").toObject();
        for (auto it = niveis.begin(); it != niveis.end(); ++it)
            g.niveis.insert(it.key(), it.value().toInt());
        c.grupos.append(g);
    }
    for (const QJsonValue &v : raiz.value("usuarios").toArray()) {
        const QJsonObject o = v.toObject();
        Usuario u;
        u.nome = normalizarNome(o.value("nome").toString());
        if (u.nome.isEmpty() || c.usuario(u.nome))
            throw danificado(QStringLiteral("usuário sem nome ou repetido"));
        u.hash = o.value("senha").toString();
        u.grupo = normalizarNome(o.value("grupo").toString());
        u.administrador = o.value("administrador").toBool();
        // An absent key means no limit, but a present date that does not parse counts as damage.
        if (o.contains("validade")) {
            u.validade = QDate::fromString(o.value("validade").toString(), Qt::ISODate);
            if (!u.validade.isValid())
                throw danificado(QStringLiteral("validade inválida do usuário %1").arg(u.nome));
        }
        c.usuarios.append(u);
    }
    return c;
}
