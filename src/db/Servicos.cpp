#include "db/Servicos.h"
#include "db/Fb.h"
#include "db/FbError.h"

#include <QFile>
#include <QRegularExpression>

#include <ibase.h>

using namespace Firebird;

namespace {

// "host:path" runs on that host's service manager; a plain path on the embedded engine.
struct Endereco
{
    QByteArray servico;
    QByteArray caminho;
};

Endereco separar(const QString &nome)
{
    const int doisPontos = nome.indexOf(QLatin1Char(':'));
    if (doisPontos < 0)
        return {QByteArrayLiteral("service_mgr"), QFile::encodeName(nome)};
    return {nome.left(doisPontos).toUtf8() + ":service_mgr",
            QFile::encodeName(nome.mid(doisPontos + 1))};
}

class Servico
{
public:
    Servico(const QByteArray &nome, const QString &usuario, const QString &senha)
    {
        Fb::guard([&] {
            IXpbBuilder *spb = Fb::util()->getXpbBuilder(Fb::st(), IXpbBuilder::SPB_ATTACH,
                                                         nullptr, 0);
            if (!usuario.isEmpty())
                spb->insertString(Fb::st(), isc_spb_user_name, usuario.toUtf8().constData());
            if (!senha.isEmpty())
                spb->insertString(Fb::st(), isc_spb_password, senha.toUtf8().constData());
            try {
                m_servico = Fb::provider()->attachServiceManager(
                    Fb::st(), nome.constData(), spb->getBufferLength(Fb::st()),
                    spb->getBuffer(Fb::st()));
            } catch (...) {
                spb->dispose();
                throw;
            }
            spb->dispose();
        });
    }

    ~Servico()
    {
        if (!m_servico)
            return;
        try {
            m_servico->detach(Fb::st());
        } catch (...) {
            m_servico->release();
        }
    }

    Servico(const Servico &) = delete;
    Servico &operator=(const Servico &) = delete;

    void iniciar(IXpbBuilder *spb)
    {
        Fb::guard([&] {
            m_servico->start(Fb::st(), spb->getBufferLength(Fb::st()), spb->getBuffer(Fb::st()));
        });
    }

    // Hands every output line to progresso until the engine says it is done; a failure
    // of the work itself surfaces here as the engine's error.
    void acompanhar(const Servicos::Progresso &progresso)
    {
        const unsigned char pedido[] = {isc_info_svc_line};
        unsigned char resposta[16384];
        for (;;) {
            Fb::guard([&] {
                m_servico->query(Fb::st(), 0, nullptr, sizeof pedido, pedido,
                                 sizeof resposta, resposta);
            });
            const unsigned char *p = resposta;
            if (*p != isc_info_svc_line)
                return;
            ++p;
            const int tamanho = int(isc_portable_integer(p, 2));
            p += 2;
            if (tamanho == 0)
                return;
            if (progresso)
                progresso(QString::fromUtf8(reinterpret_cast<const char *>(p), tamanho));
        }
    }

private:
    IService *m_servico = nullptr;
};

IXpbBuilder *novoPedido(unsigned char acao)
{
    return Fb::guard([&] {
        IXpbBuilder *spb = Fb::util()->getXpbBuilder(Fb::st(), IXpbBuilder::SPB_START,
                                                     nullptr, 0);
        spb->insertTag(Fb::st(), acao);
        return spb;
    });
}

// Disposes of a request builder however the work ends.
struct Pedido
{
    IXpbBuilder *spb;
    ~Pedido() { spb->dispose(); }
};

}

namespace Servicos {

void copiar(const Alvo &banco, const QString &arquivo, const Progresso &progresso)
{
    const Endereco e = separar(banco.nome);
    Servico servico(e.servico, banco.usuario, banco.senha);
    Pedido pedido{novoPedido(isc_action_svc_backup)};
    Fb::guard([&] {
        pedido.spb->insertString(Fb::st(), isc_spb_dbname, e.caminho.constData());
        pedido.spb->insertString(Fb::st(), isc_spb_bkp_file,
                                 QFile::encodeName(arquivo).constData());
        pedido.spb->insertTag(Fb::st(), isc_spb_verbose);
    });
    servico.iniciar(pedido.spb);
    servico.acompanhar(progresso);
}

QHash<QString, qint64> restaurar(const QString &arquivo, const Alvo &novo,
                                 const Progresso &progresso)
{
    const Endereco e = separar(novo.nome);
    Servico servico(e.servico, novo.usuario, novo.senha);
    Pedido pedido{novoPedido(isc_action_svc_restore)};
    Fb::guard([&] {
        pedido.spb->insertString(Fb::st(), isc_spb_bkp_file,
                                 QFile::encodeName(arquivo).constData());
        pedido.spb->insertString(Fb::st(), isc_spb_dbname, e.caminho.constData());
        pedido.spb->insertInt(Fb::st(), isc_spb_options, isc_spb_res_create);
        pedido.spb->insertTag(Fb::st(), isc_spb_verbose);
    });
    servico.iniciar(pedido.spb);
    ContagemRestauracao contagem;
    servico.acompanhar([&](const QString &linha) {
        contagem.linha(linha);
        if (progresso)
            progresso(linha);
    });
    return contagem.contagens();
}

void ContagemRestauracao::linha(const QString &texto)
{
    static const QRegularExpression tabela(
        QStringLiteral("restoring data for table\\s+\"?([^\"\\s]+)\"?"));
    static const QRegularExpression registros(QStringLiteral("(\\d+)\\s+records? restored"));
    QRegularExpressionMatch m = tabela.match(texto);
    if (m.hasMatch()) {
        m_tabela = m.captured(1).toUpper();
        m_contagens.insert(m_tabela, 0);
        return;
    }
    m = registros.match(texto);
    if (m.hasMatch() && !m_tabela.isEmpty()) {
        m_contagens[m_tabela] = m.captured(1).toLongLong();
        m_tabela.clear();
    }
}

}
