#include "db/Servicos.h"
#include "db/Fb.h"
#include "db/FbError.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <vector>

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

// Detaches when it can, else lets go of the interface: nothing is left behind on any path.
struct Desligar
{
    void operator()(IService *s) const
    {
        try {
            s->detach(Fb::st());
        } catch (...) {
            s->release();
        }
    }
};

class Servico
{
public:
    Servico(const QByteArray &nome, const QString &usuario, const QString &senha)
    {
        Fb::guard([&] {
            const Fb::XpbBuilder spb(Fb::util()->getXpbBuilder(Fb::st(), IXpbBuilder::SPB_ATTACH,
                                                               nullptr, 0));
            if (!usuario.isEmpty())
                spb->insertString(Fb::st(), isc_spb_user_name, usuario.toUtf8().constData());
            if (!senha.isEmpty())
                spb->insertString(Fb::st(), isc_spb_password, senha.toUtf8().constData());
            m_servico.reset(Fb::provider()->attachServiceManager(
                Fb::st(), nome.constData(), spb->getBufferLength(Fb::st()),
                spb->getBuffer(Fb::st())));
        });
    }

    void iniciar(const Fb::XpbBuilder &spb)
    {
        Fb::guard([&] {
            m_servico->start(Fb::st(), spb->getBufferLength(Fb::st()), spb->getBuffer(Fb::st()));
        });
    }

    void consultar(const QByteArray &envio, const QByteArray &pedido, std::vector<unsigned char> &resposta)
    {
        Fb::guard([&] {
            m_servico->query(Fb::st(), unsigned(envio.size()),
                             reinterpret_cast<const unsigned char *>(envio.constData()),
                             unsigned(pedido.size()),
                             reinterpret_cast<const unsigned char *>(pedido.constData()),
                             unsigned(resposta.size()), resposta.data());
        });
    }

private:
    std::unique_ptr<IService, Desligar> m_servico;
};

Fb::XpbBuilder novoPedido(unsigned char acao)
{
    return Fb::guard([&] {
        Fb::XpbBuilder spb(Fb::util()->getXpbBuilder(Fb::st(), IXpbBuilder::SPB_START, nullptr, 0));
        spb->insertTag(Fb::st(), acao);
        return spb;
    });
}

// Reads the items of a service answer.
class Resposta
{
public:
    explicit Resposta(const std::vector<unsigned char> &r) : m_p(r.data()), m_fim(r.data() + r.size()) {}

    // The answer ends at its end mark, or where the client says it had no more room.
    bool fim() const { return m_p >= m_fim || *m_p == isc_info_end || m_truncada; }
    void truncada() { m_truncada = true; }
    unsigned char item() { return *m_p++; }
    QByteArray bloco()
    {
        const int n = std::min<int>(int(isc_portable_integer(m_p, 2)), int(m_fim - m_p - 2));
        QByteArray b(reinterpret_cast<const char *>(m_p + 2), std::max(n, 0));
        m_p += 2 + std::max(n, 0);
        return b;
    }
    qint64 inteiro()
    {
        const qint64 v = isc_portable_integer(m_p, 4);
        m_p += 4;
        return v;
    }

private:
    const unsigned char *m_p;
    const unsigned char *m_fim;
    bool m_truncada = false;
};

// The items either direction of a service answers alike, all of them meaning that more is
// to come. Any other item this code did not ask for: the rest of the answer cannot be read.
void outroItem(Resposta &r, unsigned char item)
{
    switch (item) {
    case isc_info_truncated:
        r.truncada();
        return;
    case isc_info_data_not_ready:
    case isc_info_svc_timeout:
        return;
    default:
        throw DbMisuse(QStringLiteral("Resposta inesperada do serviço do banco de dados (item %1).").arg(item));
    }
}

}

namespace Servicos {

void copiar(const Alvo &banco, const Receber &receber)
{
    const Endereco e = separar(banco.nome);
    Servico servico(e.servico, banco.usuario, banco.senha);
    const Fb::XpbBuilder pedido = novoPedido(isc_action_svc_backup);
    Fb::guard([&] {
        pedido->insertString(Fb::st(), isc_spb_dbname, e.caminho.constData());
        // The engine writes the backup into the answers instead of a file of its machine.
        pedido->insertString(Fb::st(), isc_spb_bkp_file, "stdout");
    });
    servico.iniciar(pedido);

    const QByteArray itens(1, char(isc_info_svc_to_eof));
    // The answer's length travels in two bytes.
    std::vector<unsigned char> resposta(32 * 1024);
    for (;;) {
        servico.consultar({}, itens, resposta);
        Resposta r(resposta);
        bool continua = false;
        while (!r.fim()) {
            const unsigned char item = r.item();
            switch (item) {
            case isc_info_svc_to_eof: {
                const QByteArray dados = r.bloco();
                if (!dados.isEmpty()) {
                    receber(dados.constData(), dados.size());
                    continua = true;
                }
                break;
            }
            default:
                outroItem(r, item);
                continua = true;
            }
        }
        if (!continua)
            return;
    }
}

QHash<QString, qint64> restaurar(const Ler &ler, const Alvo &novo, const Progresso &progresso)
{
    const Endereco e = separar(novo.nome);
    Servico servico(e.servico, novo.usuario, novo.senha);
    const Fb::XpbBuilder pedido = novoPedido(isc_action_svc_restore);
    Fb::guard([&] {
        // The engine asks this program for the backup's bytes as it needs them.
        pedido->insertString(Fb::st(), isc_spb_bkp_file, "stdin");
        pedido->insertString(Fb::st(), isc_spb_dbname, e.caminho.constData());
        pedido->insertInt(Fb::st(), isc_spb_options, isc_spb_res_create);
        pedido->insertTag(Fb::st(), isc_spb_verbose);
    });
    servico.iniciar(pedido);

    ContagemRestauracao contagem;
    const QByteArray itens = QByteArray(1, char(isc_info_svc_stdin)) + char(isc_info_svc_line);
    std::vector<unsigned char> resposta(16 * 1024);
    // A block sent is one item with a two-byte length.
    constexpr qint64 MaiorBloco = 32 * 1024;
    QByteArray envio;
    qint64 pedidos = 0;
    for (;;) {
        envio.clear();
        if (pedidos > 0) {
            QByteArray dados(int(std::min(pedidos, MaiorBloco)), Qt::Uninitialized);
            const qsizetype lidos = ler(dados.data(), dados.size());
            dados.truncate(int(std::max<qsizetype>(lidos, 0)));
            // An empty block tells the engine the backup ended.
            envio += char(isc_info_svc_line);
            envio += char(dados.size() & 0xff);
            envio += char((dados.size() >> 8) & 0xff);
            envio += dados;
            envio += char(isc_info_end);
        }
        servico.consultar(envio, itens, resposta);
        Resposta r(resposta);
        bool continua = false;
        pedidos = 0;
        while (!r.fim()) {
            const unsigned char item = r.item();
            switch (item) {
            case isc_info_svc_stdin:
                pedidos = r.inteiro();
                if (pedidos > 0)
                    continua = true;
                break;
            case isc_info_svc_line: {
                const QByteArray linha = r.bloco();
                if (!linha.isEmpty()) {
                    const QString texto = QString::fromUtf8(linha);
                    contagem.linha(texto);
                    if (progresso)
                        progresso(texto);
                    continua = true;
                }
                break;
            }
            default:
                outroItem(r, item);
                continua = true;
            }
        }
        if (!continua)
            return contagem.contagens();
    }
}

void descartar(const Alvo &banco)
{
    // The server's restore may still hold the database for a moment after reporting its
    // error: the drop is tried again for a few seconds.
    for (int tentativa = 0; tentativa < 40; ++tentativa) {
        try {
            Fb::guard([&] {
                const Fb::XpbBuilder dpb(Fb::util()->getXpbBuilder(Fb::st(), IXpbBuilder::DPB, nullptr, 0));
                if (!banco.usuario.isEmpty())
                    dpb->insertString(Fb::st(), isc_dpb_user_name, banco.usuario.toUtf8().constData());
                if (!banco.senha.isEmpty())
                    dpb->insertString(Fb::st(), isc_dpb_password, banco.senha.toUtf8().constData());
                Fb::Owned<IAttachment> conexao(Fb::provider()->attachDatabase(
                    Fb::st(), banco.nome.toUtf8().constData(), dpb->getBufferLength(Fb::st()),
                    dpb->getBuffer(Fb::st())));
                conexao->dropDatabase(Fb::st());
                conexao.release();   // dropDatabase let go of the interface
            });
            return;
        } catch (const FbError &e) {
            // Gone already (or never made): nothing to drop.
            if (e.hasCode(isc_io_error) || e.hasCode(isc_io_open_err))
                return;
        } catch (...) {
            return;
        }
        QThread::msleep(250);
    }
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
    // The engine repeats the count every so many rows; the last one is the table's total.
    m = registros.match(texto);
    if (m.hasMatch() && !m_tabela.isEmpty()) {
        m_contagens[m_tabela] = m.captured(1).toLongLong();
        return;
    }
    // Whatever comes after a table's rows (indexes, triggers, privileges) ends that table.
    if (!texto.trimmed().isEmpty() && !texto.contains(QLatin1String("records")))
        m_tabela.clear();
}

}
