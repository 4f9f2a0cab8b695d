/*
 * Implements backup and restore around the engine's service calls. copiar streams the engine's
 * backup blocks into ArquivoDaCopia, which writes a temporary file beside the target and renames
 * it onto the target at the end. restaurar feeds the backup file to the engine through a read
 * callback into a BancoNovo, counts the rows of every user table, and keeps the new database only
 * when those counts match the backup's. Both run their refusals (Recusa) before touching any file
 * and turn engine errors into Falha through explicar. The destructors of ArquivoDaCopia and
 * BancoNovo remove unfinished work on any exit that did not reach concluir.
 */
#include "backup/core/CopiaSeguranca.h"
#include "common/ArquivoTemporario.h"
#include "common/ErroSistema.h"
#include "common/PontosDeTeste.h"
#include "db/Database.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Any name with a colon, such as servidor:/dados/a.fdb, is treated as remote; one without is a
// file of this machine.
bool local(const QString &nome)
{
    return !nome.contains(QLatin1Char(':'));
}

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

// The same file whatever the path that reaches it: a hard link or a second mount point of
// the database is still the database.
bool mesmoArquivo(const QString &a, const QString &b)
{
    // A local and a remote name never match. Two remote names are compared as text, ignoring case,
    // since no file can be examined.
    if (local(a) != local(b))
        return false;
    if (!local(a))
        return a.compare(b, Qt::CaseInsensitive) == 0;
#ifdef Q_OS_UNIX
    // On Unix, device and inode decide. When either stat fails, for instance because the target
    // does not exist yet, the path comparison below is used.
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
    // Canonical paths resolve links but need an existing file; for a file not created yet, the
    // absolute path is used instead.
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.exists() ? fa.canonicalFilePath() : fa.absoluteFilePath();
    const QString cb = fb.exists() ? fb.canonicalFilePath() : fb.absoluteFilePath();
    return ca == cb;
}

// A Firebird database starts with its header page: page type 1, a power-of-two page size
// and the on-disk structure version with the Firebird flag.
bool ehBancoFirebird(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened, or is shorter than 20 bytes, is not a database.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray c = f.read(20);
    if (c.size() < 20 || c.at(0) != 1)
        return false;
    // Reads a 16-bit little-endian value from bytes i and i+1. For example, 0x00 0x10 at offset 16
    // gives 4096, which lies between 1024 and 32768 and has a single bit set, so it passes the
    // page-size test.
    const auto palavra = [&](int i) { return quint16(quint8(c.at(i)) | (quint8(c.at(i + 1)) << 8)); };
    const quint16 pagina = palavra(16);
    const quint16 ods = palavra(18);
    return pagina >= 1024 && pagina <= 32768 && (pagina & (pagina - 1)) == 0 && (ods & 0x8000);
}

// The backup file under its temporary name. After the first failure to write it keeps
// taking the engine's blocks without writing them, so the engine ends its work normally
// and the failure is reported once.
class ArquivoDaCopia
{
public:
    // Leftovers of earlier runs and a stale temporary file are removed first, so the NewOnly open
    // only succeeds on a file this object creates.
    explicit ArquivoDaCopia(const QString &destino)
        : m_destino(destino), m_arquivo(ArquivoTemporario::caminho(destino))
    {
        ArquivoTemporario::limparRestos(destino);
        QFile::remove(m_arquivo.fileName());
        // errno is cleared so that motivo reports the cause of this open and not an older one.
        errno = 0;
        if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            throw CopiaSeguranca::Falha(QStringLiteral("Não foi possível criar o arquivo da cópia \"%1\": %2")
                                            .arg(nativo(destino), ArquivoTemporario::motivo(errno)));
    }

    // Runs on every exit. After a successful concluir, the temporary name no longer exists and
    // nothing is removed; on an exception, the partial file is closed and deleted.
    ~ArquivoDaCopia()
    {
        if (m_arquivo.isOpen() || QFileInfo::exists(m_arquivo.fileName())) {
            m_arquivo.close();
            QFile::remove(m_arquivo.fileName());
        }
    }

    void escrever(const char *dados, qsizetype tamanho)
    {
        if (!m_falha.isEmpty())
            return;
        errno = 0;
        if (m_arquivo.write(dados, tamanho) != tamanho)
            m_falha = QStringLiteral("Erro ao gravar o arquivo da cópia \"%1\": %2")
                          .arg(nativo(m_destino), ArquivoTemporario::motivo(errno));
        // The count grows with every block taken, written or skipped, so progress messages keep
        // following the engine.
        m_gravados += tamanho;
    }

    qint64 gravados() const { return m_gravados; }
    QString falha() const { return m_falha; }

    // Flushed to disk, then under the target's name.
    void concluir()
    {
        // The flush runs only when every block was written. The file is closed in both cases
        // before a failure is thrown, so the destructor can delete it.
        errno = 0;
        if (m_falha.isEmpty() && !ArquivoTemporario::paraODisco(m_arquivo))
            m_falha = QStringLiteral("Erro ao gravar o arquivo da cópia \"%1\": %2")
                          .arg(nativo(m_destino), ArquivoTemporario::motivo(errno));
        m_arquivo.close();
        if (!m_falha.isEmpty())
            throw CopiaSeguranca::Falha(m_falha);
        // A named test point between the complete, flushed file and the rename; until the rename,
        // the target's name still holds the previous file.
        PontosDeTeste::passar("copia-renomear");
        errno = 0;
        // On POSIX systems, ::rename replaces an existing target in one step, so the old backup
        // stays whole until the new one takes its name.
        if (::rename(QFile::encodeName(m_arquivo.fileName()).constData(),
                     QFile::encodeName(m_destino).constData()) != 0)
            throw CopiaSeguranca::Falha(QStringLiteral("Não foi possível gravar o arquivo da cópia \"%1\": %2")
                                            .arg(nativo(m_destino), ArquivoTemporario::motivo(errno)));
        ArquivoTemporario::pastaParaODisco(m_destino);
    }

private:
    QString m_destino;
    QFile m_arquivo;
    QString m_falha;
    qint64 m_gravados = 0;
};

// Row counts of every user table of an open database.
QHash<QString, qint64> contarLinhas(Database &db)
{
    // All counts run in one read-only pass and the transaction is rolled back at the end, since
    // nothing is written.
    Transaction tr(db);
    Query tabelas(tr);
    tabelas.add(QStringLiteral("select trim(rdb$relation_name) as nome from rdb$relations"));
    // System tables (flag other than 0) and views (with view BLR) are left out, so only user
    // tables are counted.
    tabelas.add(QStringLiteral("where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
    const RowSet nomes = tabelas.fetchAll();
    QHash<QString, qint64> contagem;
    for (int i = 0; i < nomes.rowCount(); ++i) {
        const QString nome = nomes.value(i, QStringLiteral("nome")).asString();
        // The name comes from the catalogue, quoted as an identifier.
        QString citado = nome;
        // Doubling embedded quotes keeps a name such as A"B a valid quoted identifier: "A""B".
        citado.replace(QLatin1Char('"'), QLatin1String("\"\""));
        Query q(tr);
        q.add(QStringLiteral("select count(*) as n from \"%1\"").arg(citado));
        q.open();
        // Keys are stored upper-case; restaurar matches them by name against the counts taken from
        // the backup.
        contagem.insert(nome.toUpper(), q.asInteger(QStringLiteral("n")));
    }
    tr.rollback();
    return contagem;
}

QHash<QString, qint64> contarLinhas(const Servicos::Alvo &alvo)
{
    // A separate connection to the new database, closed before returning, so no attachment is left
    // on it before it is renamed or removed.
    Database db;
    db.setDatabaseName(alvo.nome);
    db.setUser(alvo.usuario);
    db.setPassword(alvo.senha);
    db.open();
    QHash<QString, qint64> n = contarLinhas(db);
    db.close();
    return n;
}

// A database on a server is there when it can be attached; any other failure is left for
// the restore to report (and the engine refuses an existing database itself).
bool existeNoServidor(const Servicos::Alvo &alvo)
{
    Database db;
    db.setDatabaseName(alvo.nome);
    db.setUser(alvo.usuario);
    db.setPassword(alvo.senha);
    try {
        db.open();
    } catch (const FbError &) {
        return false;
    }
    db.close();
    return true;
}

// The new database as it is being restored: under a temporary name beside the target for
// a file of this machine; on a server, where no file can be renamed, under the target's
// name, dropped on failure.
class BancoNovo
{
public:
    // For a local target, both names become absolute and the temporary name sits beside the
    // target. For a remote target, m_temporario stays equal to the target, so the engine writes
    // under the final name.
    explicit BancoNovo(const Servicos::Alvo &destino) : m_destino(destino), m_temporario(destino)
    {
        if (local(destino.nome)) {
            m_destino.nome = QFileInfo(destino.nome).absoluteFilePath();
            ArquivoTemporario::limparRestos(m_destino.nome);
            m_temporario.nome = ArquivoTemporario::caminho(m_destino.nome);
            QFile::remove(m_temporario.nome);
        }
    }

    // Any exit that reached neither concluir nor deixar, an exception included, discards the new
    // database.
    ~BancoNovo()
    {
        if (!m_concluido)
            descartar();
    }

    const Servicos::Alvo &alvo() const { return m_temporario; }

    // A local temporary file is removed whenever this runs. A remote database is dropped only
    // after criado, so one the engine was never started on is left alone.
    void descartar()
    {
        if (local(m_temporario.nome))
            QFile::remove(m_temporario.nome);
        else if (m_criado)
            Servicos::descartar(m_temporario);
        m_concluido = true;
    }

    // Once the engine started on it: on a server it is ours to drop from then on.
    void criado() { m_criado = true; }
    // A database the engine refused to replace is someone else's.
    void deixar() { m_concluido = true; }

    // For a remote target there is nothing to rename: the database already has its final name and
    // is only marked as kept.
    void concluir()
    {
        if (local(m_temporario.nome)) {
            PontosDeTeste::passar("restauracao-renomear");
            // Never over a file that appeared meanwhile.
            if (!QFile::rename(m_temporario.nome, m_destino.nome))
                throw CopiaSeguranca::Falha(
                    QStringLiteral("Não foi possível dar ao novo banco de dados o nome \"%1\": %2")
                        .arg(nativo(m_destino.nome),
                             QFileInfo::exists(m_destino.nome)
                                 ? QStringLiteral("o arquivo passou a existir durante a restauração.")
                                 : ArquivoTemporario::motivo(errno)));
            ArquivoTemporario::pastaParaODisco(m_destino.nome);
        }
        m_concluido = true;
    }

private:
    Servicos::Alvo m_destino;
    Servicos::Alvo m_temporario;
    bool m_criado = false;
    bool m_concluido = false;
};

}

namespace CopiaSeguranca {

// An empty table list confers, since no table differs.
bool Restauracao::confere() const
{
    for (const Tabela &t : tabelas)
        if (t.naCopia != t.noBanco)
            return false;
    return true;
}

// One line per differing table, joined with \r as in the message texts. For example: "T: cópia
// 120, banco 118".
QString Restauracao::divergencias() const
{
    QStringList linhas;
    for (const Tabela &t : tabelas)
        if (t.naCopia != t.noBanco)
            linhas << QStringLiteral("%1: cópia %2, banco %3").arg(t.nome).arg(t.naCopia).arg(t.noBanco);
    return linhas.join(QLatin1Char('\r'));
}

// Known phrases of the engine's text are tested case-insensitively, in order. The first match
// picks the user sentence, and the engine's text follows it after \r. A text matching none is
// returned as the engine's own message.
QString explicar(const FbError &e)
{
    const QString t = e.clientText();
    const auto tem = [&](const char *trecho) { return t.contains(QLatin1String(trecho), Qt::CaseInsensitive); };
    QString frase;
    // The order decides when one text holds several of these phrases: the earlier case wins, so a
    // truncated backup is named before a full disk or a missing folder.
    if (tem("reading from backup file") || tem("end of file") || tem("backup incomplete"))
        frase = QStringLiteral("A cópia de segurança está incompleta ou danificada: o arquivo termina "
                               "antes do fim da cópia. Use outra cópia.");
    else if (tem("expected backup") || tem("backup version") || tem("not a valid backup")
             || tem("wrong type for backup"))
        frase = QStringLiteral("O arquivo não é uma cópia de segurança do banco de dados, ou está "
                               "danificado.");
    else if (tem("already exists"))
        frase = QStringLiteral("O novo banco de dados já existe. A cópia só é restaurada em um "
                               "arquivo novo.");
    else if (e.osError() == ENOSPC || tem("No space left"))
        frase = QStringLiteral("Não há espaço livre no disco do novo banco de dados. Libere espaço "
                               "e repita a operação.");
    else if (tem("failed to create database") && (e.osError() == ENOENT || tem("No such file")))
        frase = QStringLiteral("A pasta do novo banco de dados não existe.");
    else if ((tem("I/O error") || e.osError() != 0) && (tem("open") || tem("No such file")))
        frase = QStringLiteral("Não foi possível abrir o arquivo do banco de dados.");
    else
        return e.message();
    return frase + u'\r' + t;
}

void copiar(const Servicos::Alvo &banco, const QString &arquivo,
            const Servicos::Progresso &progresso)
{
    // All refusals come before ArquivoDaCopia exists, so a refused backup never touches the target
    // or creates a temporary file.
    if (arquivo.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Informe o arquivo da cópia de segurança."));
    const QString destino = QFileInfo(arquivo).absoluteFilePath();
    if (mesmoArquivo(destino, banco.nome))
        throw Recusa(QStringLiteral("A cópia de segurança não pode ser gravada sobre o banco de dados."));
    if (QFileInfo(destino).isDir())
        throw Recusa(QStringLiteral("\"%1\" é uma pasta. Informe o nome do arquivo da cópia.")
                         .arg(nativo(arquivo)));
    // An existing file is replaced only when its start does not look like a database header, so a
    // mistyped name cannot overwrite a database.
    if (QFileInfo::exists(destino) && ehBancoFirebird(destino))
        throw Recusa(QStringLiteral("O arquivo \"%1\" é um banco de dados e não pode ser substituído "
                                    "por uma cópia de segurança.\rEscolha outro nome.")
                         .arg(nativo(arquivo)));
    if (!QFileInfo(destino).absoluteDir().exists())
        throw Recusa(QStringLiteral("A pasta \"%1\" não existe.")
                         .arg(nativo(QFileInfo(destino).absolutePath())));

    // From here on the temporary file exists, and every exit removes it unless concluir has given
    // it the target's name.
    ArquivoDaCopia saida(destino);
    qint64 avisado = 0;
    try {
        Servicos::copiar(banco, [&](const char *dados, qsizetype tamanho) {
            saida.escrever(dados, tamanho);
            PontosDeTeste::passar("copia-gravando");
            // Progress is reported every 8 MB. With 20 MB written, gravados/Passo is 2, above
            // avisado's 1, so "16 MB gravados" is reported once, and the next report comes at 24
            // MB.
            constexpr qint64 Passo = 8 * 1024 * 1024;
            if (progresso && saida.gravados() / Passo > avisado) {
                avisado = saida.gravados() / Passo;
                progresso(QStringLiteral("%1 MB gravados").arg(avisado * 8));
            }
        });
    } catch (const FbError &e) {
        // The disk failing first is what the engine's error would only hide.
        throw Falha(saida.falha().isEmpty() ? explicar(e) : saida.falha());
    }
    // Reached only when the engine finished. concluir still throws Falha for a write error held
    // back until now, so only a whole file gets the target's name.
    saida.concluir();
    if (progresso)
        progresso(QStringLiteral("Cópia gravada: %L1 bytes.").arg(saida.gravados()));
}

Restauracao restaurar(const QString &arquivo, const Servicos::Alvo &novo,
                      const QString &bancoEmUso, const Servicos::Progresso &progresso)
{
    // Every check that can refuse runs before the backup is opened or any new database is created.
    if (!QFileInfo(arquivo).isFile())
        throw Recusa(QStringLiteral("O arquivo de cópia '%1' não foi encontrado.").arg(arquivo));
    if (novo.nome.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Informe o arquivo do novo banco de dados."));
    if (!bancoEmUso.isEmpty() && mesmoArquivo(novo.nome, bancoEmUso))
        throw Recusa(QStringLiteral("Não é possível restaurar sobre o banco de dados em uso.\r"
                                    "Escolha um arquivo novo."));
    if (local(novo.nome) ? QFileInfo::exists(novo.nome) : existeNoServidor(novo))
        throw Recusa(QStringLiteral("O arquivo '%1' já existe.\r"
                                    "A cópia só é restaurada em um arquivo novo.").arg(novo.nome));
    if (local(novo.nome) && !QFileInfo(novo.nome).absoluteDir().exists())
        throw Recusa(QStringLiteral("A pasta \"%1\" não existe.")
                         .arg(nativo(QFileInfo(novo.nome).absolutePath())));

    // The engine (3.0) can crash the process when the disk fills while it creates the
    // database; a disk without even the backup's size free is refused before it starts.
    if (local(novo.nome)) {
        const QStorageInfo disco(QFileInfo(novo.nome).absolutePath());
        // The backup's size is taken as the least the new database needs: 2 GB free against a 3 GB
        // backup is refused before the engine starts. When the storage cannot be queried, the
        // check is skipped.
        if (disco.isValid() && disco.bytesAvailable() < QFileInfo(arquivo).size())
            throw Falha(QStringLiteral("Não há espaço livre no disco do novo banco de dados. Libere "
                                       "espaço e repita a operação.\r"
                                       "Livres: %L1 bytes; a cópia tem %L2 bytes.")
                            .arg(disco.bytesAvailable()).arg(QFileInfo(arquivo).size()));
    }

    QFile copia(arquivo);
    if (!copia.open(QIODevice::ReadOnly))
        throw Falha(QStringLiteral("Não foi possível abrir o arquivo da cópia \"%1\": %2")
                        .arg(nativo(arquivo), ErroSistema::doArquivo(copia)));

    // BancoNovo is created only after the backup opened, so a missing or unreadable backup leaves
    // nothing to clean up.
    BancoNovo banco(novo);
    QString erroLeitura;
    qint64 lidos = 0;
    // The engine pulls the backup through this callback in blocks of at most maximo bytes; lidos
    // counts what has been handed over so far.
    const auto ler = [&](char *dados, qsizetype maximo) -> qsizetype {
        // Well into the rows: the engine's own start-up is not a point of this program.
        if (lidos >= 128 * 1024)
            PontosDeTeste::passar("restauracao-gravando");
        const qint64 n = copia.read(dados, maximo);
        if (n < 0) {
            // The engine is told the backup ended; the reading error is the one reported.
            erroLeitura = QStringLiteral("Erro ao ler o arquivo da cópia \"%1\": %2")
                              .arg(nativo(arquivo), ErroSistema::doArquivo(copia));
            return 0;
        }
        lidos += n;
        return qsizetype(n);
    };

    QHash<QString, qint64> naCopia, noBanco;
    try {
        // criado is marked before the call, because a failure inside it may already have left a
        // remote database that must then be dropped.
        banco.criado();
        naCopia = Servicos::restaurar(ler, banco.alvo(), progresso);
        PontosDeTeste::passar("restauracao-conferir");
        noBanco = contarLinhas(banco.alvo());
    } catch (const FbError &e) {
        // An existing database on a server is not ours to drop.
        if (e.clientText().contains(QLatin1String("already exists")))
            banco.deixar();
        else
            banco.descartar();
        throw Falha(erroLeitura.isEmpty() ? explicar(e) : erroLeitura);
    }

    // The table list is the union of both sides, sorted. A table missing from the new database
    // gets noBanco -1, which never equals a row count, so it always differs; a table absent from
    // the backup's counts is compared against 0.
    QStringList nomes = noBanco.keys();
    for (const QString &n : naCopia.keys())
        if (!noBanco.contains(n))
            nomes << n;
    nomes.sort();
    Restauracao r;
    for (const QString &n : nomes)
        r.tabelas.append({n, naCopia.value(n, 0), noBanco.value(n, -1)});
    // Only a full match gives the new database its final name; otherwise it is discarded, and the
    // caller reads the differences from the returned tables.
    if (r.confere())
        banco.concluir();
    else
        banco.descartar();
    return r;
}

QString nomeProposto(const QString &banco, const QDate &dia)
{
    // For a remote name, the part after the first colon is the path. completeBaseName drops only
    // the last suffix, so servidor:/dados/ARQ.FDB gives ARQ, then _, the day as yyyyMMdd, and
    // .fbk.
    QString base = QFileInfo(local(banco) ? banco : banco.mid(banco.indexOf(QLatin1Char(':')) + 1))
                       .completeBaseName();
    // An empty base, as for a path ending in a slash, falls back to SIMPLES.
    if (base.isEmpty())
        base = QStringLiteral("SIMPLES");
    return base + QLatin1Char('_') + dia.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".fbk");
}

QString mensagemCopiaConcluida(const QString &arquivo)
{
    return QStringLiteral("Cópia de segurança concluída.\r\rArquivo: %1").arg(arquivo);
}

QString mensagemRestauracaoConcluida(const QString &novo)
{
    return QStringLiteral("Cópia restaurada com sucesso.\r\rNovo banco de dados: %1\r"
                          "Todas as tabelas conferem com a cópia.").arg(novo);
}

QString mensagemRestauracaoDivergente(const Restauracao &r)
{
    return QStringLiteral("A cópia não foi restaurada: as tabelas abaixo não conferem com ela, e o "
                          "novo banco de dados foi descartado.\r")
           + r.divergencias();
}

}
