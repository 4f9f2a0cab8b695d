#include "db/Database.h"
#include "db/CachePaginas.h"
#include "common/TextCodec.h"
#include "db/Fb.h"
#include "db/FbError.h"
#include "db/PastaTrava.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <ibase.h>

using namespace Firebird;

namespace {


bool isLocalPath(const QString &name)
{
    // "host:path" names a server; "C:\..." is a Windows drive, still a server name here.
    return !name.contains(QLatin1Char(':'));
}

Fb::XpbBuilder connectionParameters(const QString &name, const QString &user, const QString &password)
{
    Fb::XpbBuilder dpb(Fb::util()->getXpbBuilder(Fb::st(), IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(Fb::st(), isc_dpb_lc_ctype, "WIN1252");
    // The embedded engine checks no password, but it would still open the machine's
    // shared security database (where a Firebird server is installed) for its user
    // mappings, and two programs with engines of their own then hold each other up.
    // The database itself serves as its own security database instead.
    if (isLocalPath(name))
        dpb->insertString(Fb::st(), isc_dpb_config,
                          (QStringLiteral("SecurityDatabase = ") + name).toUtf8().constData());
    if (!user.isEmpty())
        dpb->insertString(Fb::st(), isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(Fb::st(), isc_dpb_password, password.toUtf8().constData());
    return dpb;
}

// Writes the cache into the header through an attachment of its own (as gfix -buffers
// does). A user who may not change the header (a server's ordinary user) leaves it as it is.
bool gravarCache(const QString &name, const QString &user, const QString &password, int paginas)
{
    try {
        Fb::guard([&] {
            const Fb::XpbBuilder dpb = connectionParameters(name, user, password);
            dpb->insertInt(Fb::st(), isc_dpb_set_page_buffers, paginas);
            const QByteArray nome = QFile::encodeName(name);
            IAttachment *att = Fb::provider()->attachDatabase(Fb::st(), nome.constData(),
                                                             dpb->getBufferLength(Fb::st()),
                                                             dpb->getBuffer(Fb::st()));
            try {
                att->detach(Fb::st());
            } catch (...) {
                att->release();
                throw;
            }
        });
        return true;
    } catch (const FbError &) {
        return false;
    }
}

}

namespace {

// Set from the program's thread, read from the client's: always under the lock.
std::mutex terminationMutex;
std::function<void()> terminationHandler;

// Called from the client's C frames: nothing may unwind through them.
int onClientShutdown(const int reason, const int mask, void *) noexcept
{
    if (mask != fb_shut_finish || reason != fb_shutrsn_signal)
        return 0;
    try {
        std::function<void()> handler;
        {
            const std::lock_guard<std::mutex> lock(terminationMutex);
            handler = terminationHandler;
        }
        if (handler)
            handler();
    } catch (...) {
        // The handler was to end the program and could not: end it here. The engine has
        // already rolled back what was not committed, so nothing more is lost.
        std::fputs("Encerramento pedido pelo sistema.\n", stderr);
        std::_Exit(EXIT_FAILURE);
    }
    return 0;
}

}

Database::Database() = default;

Database::~Database()
{
    try {
        close();
    } catch (...) {
    }
}

namespace {

IAttachment *anexar(const QString &nome, const QString &user, const QString &password)
{
    return Fb::guard([&] {
        const Fb::XpbBuilder dpb = connectionParameters(nome, user, password);
        const QByteArray name = QFile::encodeName(nome);
        return Fb::provider()->attachDatabase(Fb::st(), name.constData(), dpb->getBufferLength(Fb::st()),
                                              dpb->getBuffer(Fb::st()));
    });
}

int infoInteira(IAttachment *att, unsigned char item)
{
    const unsigned char itens[] = {item, isc_info_end};
    unsigned char resposta[32] = {};
    att->getInfo(Fb::st(), sizeof itens, itens, sizeof resposta, resposta);
    if (resposta[0] != item)
        return -1;
    const short tamanho = short(isc_portable_integer(resposta + 1, 2));
    return int(isc_portable_integer(resposta + 3, tamanho));
}

}

bool Database::viaServidor() const
{
    return !isLocalPath(m_name);
}

void Database::open()
{
    if (m_attachment)
        return;
    PastaTrava::preparar();
    m_attachment.reset(anexar(m_name, m_user, m_password));
    // A database on the engine's default cache gets the program's, from this opening on:
    // the engine sizes the cache when the first attachment opens the file.
    int noCabecalho = -1;
    try {
        noCabecalho = Fb::guard([&] { return infoInteira(m_attachment.get(), isc_info_set_page_buffers); });
    } catch (const FbError &) {
    }
    if (noCabecalho == 0 && gravarCache(m_name, m_user, m_password, CachePaginas::Paginas)) {
        close();
        m_attachment.reset(anexar(m_name, m_user, m_password));
    }
}

namespace CachePaginas {

int emUso(const Database &db)
{
    return Fb::guard([&] { return infoInteira(db.attachment(), isc_info_num_buffers); });
}

int noCabecalho(const Database &db)
{
    return Fb::guard([&] { return infoInteira(db.attachment(), isc_info_set_page_buffers); });
}

}

void Database::create(Escrita escrita)
{
    if (m_attachment)
        throw DbMisuse(QStringLiteral("O banco de dados já está aberto."));
    if (isLocalPath(m_name) && QFileInfo::exists(m_name))
        throw DbMisuse(QStringLiteral("O arquivo '%1' já existe.").arg(m_name));
    PastaTrava::preparar();
    Fb::guard([&] {
        const Fb::XpbBuilder dpb = connectionParameters(m_name, m_user, m_password);
        dpb->insertInt(Fb::st(), isc_dpb_sql_dialect, 3);
        dpb->insertInt(Fb::st(), isc_dpb_page_size, 8192);
        dpb->insertString(Fb::st(), isc_dpb_set_db_charset, "WIN1252");
        dpb->insertInt(Fb::st(), isc_dpb_force_write, escrita == Escrita::Sincrona ? 1 : 0);
        const QByteArray name = QFile::encodeName(m_name);
        m_attachment.reset(Fb::provider()->createDatabase(Fb::st(), name.constData(),
                                                          dpb->getBufferLength(Fb::st()),
                                                          dpb->getBuffer(Fb::st())));
    });
    // In the header for every later opening; this one keeps the cache it started with.
    gravarCache(m_name, m_user, m_password, CachePaginas::Paginas);
}

void Database::close()
{
    Fb::end(m_attachment, [](IAttachment *a) { a->detach(Fb::st()); });
}

void Database::setTerminationHandler(std::function<void()> handler)
{
    const std::lock_guard<std::mutex> lock(terminationMutex);
    terminationHandler = std::move(handler);
    static bool registered = false;
    if (!registered) {
        ISC_STATUS_ARRAY status;
        Fb::master();   // the client must be loaded before it takes callbacks
        registered = fb_shutdown_callback(status, onClientShutdown, fb_shut_finish, nullptr) == 0;
    }
}

IAttachment *Database::attachment() const
{
    if (!m_attachment)
        throw DbMisuse(QStringLiteral("O banco de dados não está conectado."));
    return m_attachment.get();
}

namespace {

// Splits a script at ";" outside quotes and comments.
QStringList splitScript(const QString &script)
{
    QStringList statements;
    QString current;
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            while (i < n && script[i] != '\n')
                ++i;
            current += '\n';
            continue;
        }
        if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            current += ' ';
            continue;
        }
        if (c == '\'' || c == '"') {
            const int end = script.indexOf(c, i + 1);
            const int stop = end < 0 ? n - 1 : end;
            current += script.mid(i, stop - i + 1);
            i = stop;
            continue;
        }
        if (c == ';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

}

void Database::runScript(const QString &script)
{
    Transaction tr(*this);
    for (const QString &sql : splitScript(script)) {
        // The connection speaks WIN1252: accented names and texts in a script must arrive
        // as such, not as UTF-8 bytes read back as two characters each.
        const QByteArray text = TextCodec::encode(sql);
        Fb::guard([&] {
            attachment()->execute(Fb::st(), tr.handle(), 0, text.constData(), 3,
                                  nullptr, nullptr, nullptr, nullptr);
        });
        // DDL must be committed before later statements can use the new objects.
        tr.commit();
    }
}
