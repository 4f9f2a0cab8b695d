#pragma once

#include "gerador_retorno.h"

#include "data/core/UDM.h"
#include "data/core/Schema.h"
#include "db/Query.h"

#include <firebird/Interface.h>

#include <QFile>
#include <memory>
#include <sys/resource.h>

// What every benchmark starts from: a new database with the application's tables and the
// development versions of the tax system's, on a data module of its own.
inline std::unique_ptr<TDM> bancoVazio(const QString &caminho,
                                       Database::Escrita escrita = Database::Escrita::Sincrona)
{
    auto dm = std::make_unique<TDM>();
    QFile::remove(caminho);
    dm->BD.setDatabaseName(caminho);
    dm->BD.create(escrita);
    Schema::createApplicationObjects(dm->BD);
    Schema::createDevelopmentTables(dm->BD);
    return dm;
}

// The first `registradas` companies of the return-file generator, in the register, committed.
inline void registrarEmpresas(Transaction &tr, int registradas)
{
    Query q(tr);
    q.setSql(QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (:c, :n)"));
    for (int i = 0; i < registradas; ++i) {
        q.setInteger(QStringLiteral("c"), i + 1);
        q.setText(QStringLiteral("n"), QString::fromLatin1(GeradorRetorno::cnpjRegistrado(i)));
        q.exec();
    }
    tr.commit();
}

// The process's peak resident memory so far, in MB.
inline double picoMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

// A baseline's connection straight through the client, our database layer left out: the
// file attached in WIN1252, and transactions started read-committed for writing, as the
// program's are. Detached (statements freed before) and released when it goes.
class ConexaoBruta
{
public:
    explicit ConexaoBruta(const QString &caminho)
        : master(Firebird::fb_get_master_interface()), st(master->getStatus()), util(master->getUtilInterface())
    {
        using namespace Firebird;
        m_dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        m_dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        att = master->getDispatcher()->attachDatabase(&st, QFile::encodeName(caminho).constData(),
                                                      m_dpb->getBufferLength(&st), m_dpb->getBuffer(&st));
        m_tpb = util->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        for (int tag : {isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait, isc_tpb_write})
            m_tpb->insertTag(&st, tag);
    }
    ~ConexaoBruta()
    {
        try {
            att->detach(&st);
        } catch (...) {
            // A benchmark's end: nothing left to do about it.
        }
        m_tpb->dispose();
        m_dpb->dispose();
        st.dispose();
    }
    ConexaoBruta(const ConexaoBruta &) = delete;
    ConexaoBruta &operator=(const ConexaoBruta &) = delete;

    Firebird::ITransaction *iniciar() { return att->startTransaction(&st, m_tpb->getBufferLength(&st), m_tpb->getBuffer(&st)); }

    Firebird::IMaster *master;
    Firebird::ThrowStatusWrapper st;
    Firebird::IUtil *util;
    Firebird::IAttachment *att = nullptr;

private:
    Firebird::IXpbBuilder *m_dpb = nullptr;
    Firebird::IXpbBuilder *m_tpb = nullptr;
};
