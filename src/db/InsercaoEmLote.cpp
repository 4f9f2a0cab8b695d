/*
 * Inserts many rows of one table per execute by sending them as the parameters of a single EXECUTE
 * BLOCK. The constructor prepares a one-row block only to measure a row, chooses how many rows a
 * block holds, prepares that full block and caches each parameter's offset, null offset and
 * capacity. The setters write the current row straight into one shared message buffer at those
 * cached places. adicionar moves to the next row and executes the full block once every row is
 * filled, and descarregar sends the rows left through a shorter block that reads the same buffer.
 */
#include "db/InsercaoEmLote.h"
#include "db/Database.h"
#include "db/Fb.h"
#include "db/FbError.h"
#include "db/Transaction.h"
#include "common/TextCodec.h"

#include <cstring>

using namespace Firebird;

namespace {

// Firebird 3 takes statements of at most 64 KB of text and messages of at most 64 KB.
constexpr int LimiteTexto = 60000;
constexpr int LimiteMensagem = 60000;
constexpr int MaximoLinhas = 250;   // each INSERT of a block is a context; a statement takes 256

// The declared type of one column's parameters in the block; Moeda is declared at scale 4 so the
// raw value of a Currency goes in unchanged.
QString tipoSql(const InsercaoEmLote::Coluna &c)
{
    switch (c.tipo) {
    case InsercaoEmLote::Tipo::Inteiro:
        return QStringLiteral("BIGINT");
    case InsercaoEmLote::Tipo::Data:
        return QStringLiteral("DATE");
    case InsercaoEmLote::Tipo::Moeda:
        return QStringLiteral("NUMERIC(18,4)");   // the money type's own scale: no rounding here
    case InsercaoEmLote::Tipo::Texto:
        return QStringLiteral("VARCHAR(%1) CHARACTER SET WIN1252").arg(c.tamanho);   // the connection's
    }
    return {};
}

// Example for table T with columns a and b and 2 rows: "EXECUTE BLOCK (v0_0 <type>=?,v0_1
// <type>=?,v1_0 <type>=?,v1_1 <type>=?) AS BEGIN\nINSERT INTO T (a,b) VALUES
// (:v0_0,:v0_1);\nINSERT INTO T (a,b) VALUES (:v1_0,:v1_1);\nEND". The parameters are declared row
// by row and column by column, which is the order valor() relies on.
QString textoDoBloco(const QString &tabela, const QList<InsercaoEmLote::Coluna> &colunas, int linhas)
{
    QStringList nomes;
    for (const auto &c : colunas)
        nomes << c.nome;
    const QString insercao = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(tabela, nomes.join(u','));
    QString parametros;
    QString corpo;
    for (int l = 0; l < linhas; ++l) {
        corpo += insercao;
        for (int c = 0; c < colunas.size(); ++c) {
            const QString nome = QStringLiteral("v%1_%2").arg(l).arg(c);
            if (!parametros.isEmpty())
                parametros += u',';
            parametros += nome + u' ' + tipoSql(colunas[c]) + QStringLiteral("=?");
            corpo += (c ? QStringLiteral(",:") : QStringLiteral(":")) + nome;
        }
        corpo += QStringLiteral(");\n");
    }
    return QStringLiteral("EXECUTE BLOCK (") + parametros + QStringLiteral(") AS BEGIN\n") + corpo
           + QStringLiteral("END");
}

}

// The order matters: measuring needs a prepared one-row block, the buffer and offsets come from
// the full block, and limparLinha can only run once the offsets are known.
InsercaoEmLote::InsercaoEmLote(Transaction &tr, const QString &tabela, const QList<Coluna> &colunas,
                               int linhasPorLote)
    : m_tr(tr), m_tabela(tabela), m_colunas(colunas)
{
    // One row tells the size of a row in text and in the message.
    const Lote um = preparar(1);
    const unsigned mensagem = Fb::guard([&] { return um.meta->getMessageLength(Fb::st()); });
    // The text that one more row adds, meaning its INSERT line plus its parameter declarations.
    const int texto = int(textoDoBloco(tabela, colunas, 2).size() - textoDoBloco(tabela, colunas, 1).size());
    // Example: a row adding 300 characters of text and a 100-byte one-row message gives min(250,
    // 60000/300 = 200, 60000/108 = 555), so 200 rows. The qMax calls keep the divisors at least 1.
    int linhas = qMin(MaximoLinhas, qMin(LimiteTexto / qMax(1, texto), LimiteMensagem / int(qMax(1u, mensagem + 8))));
    if (linhasPorLote > 0)
        linhas = qMin(linhas, linhasPorLote);
    m_porLote = qMax(1, linhas);
    m_cheio = preparar(m_porLote);
    Fb::guard([&] {
        // The buffer starts zero-filled and has the full block's size; a shorter block reuses only
        // a prefix of it.
        m_buffer.fill(0, int(m_cheio.meta->getMessageLength(Fb::st())));
        const unsigned n = m_cheio.meta->getCount(Fb::st());
        for (unsigned i = 0; i < n; ++i) {
            m_offsets << m_cheio.meta->getOffset(Fb::st(), i);
            m_nullOffsets << m_cheio.meta->getNullOffset(Fb::st(), i);
            m_tamanhos << m_cheio.meta->getLength(Fb::st(), i);
        }
    });
    limparLinha();
}

InsercaoEmLote::~InsercaoEmLote() = default;

void InsercaoEmLote::LiberarComando::operator()(IStatement *s) const
{
    // free() lets go of the statement on the server; when that fails the local object
    // is still released.
    try {
        // free() is tried first; release() runs only when free() throws, and the exception is not
        // passed on.
        s->free(Fb::st());
    } catch (...) {
        s->release();
    }
}

void InsercaoEmLote::LiberarMeta::operator()(IMessageMetadata *m) const
{
    m->release();
}

InsercaoEmLote::Lote InsercaoEmLote::preparar(int linhas)
{
    Lote l;
    l.linhas = linhas;
    const QByteArray texto = textoDoBloco(m_tabela, m_colunas, linhas).toUtf8();
    Fb::guard([&] {
        // Prepared in the given transaction with SQL dialect 3.
        l.comando.reset(m_tr.database().attachment()->prepare(Fb::st(), m_tr.handle(), 0, texto.constData(), 3, 0));
        l.meta.reset(l.comando->getInputMetadata(Fb::st()));
    });
    return l;
}

void InsercaoEmLote::executar(Lote &l)
{
    // The statement's own metadata describes the shared buffer; the block returns no output.
    Fb::guard([&] { l.comando->execute(Fb::st(), m_tr.handle(), l.meta.get(), m_buffer.data(), nullptr, nullptr); });
}

// Every column of the row being built starts NULL.
void InsercaoEmLote::limparLinha()
{
    for (int c = 0; c < m_colunas.size(); ++c)
        setNull(c);
}

char *InsercaoEmLote::valor(int coluna, bool nulo)
{
    // Parameter index is row × column count + column, so with 3 columns, row 2 column 1 is
    // parameter 7.
    const int i = m_linha * int(m_colunas.size()) + coluna;
    const short indicador = nulo ? -1 : 0;
    // Setting the indicator here means every setter marks its column null or not before writing
    // the data.
    std::memcpy(m_buffer.data() + m_nullOffsets[i], &indicador, sizeof indicador);
    return m_buffer.data() + m_offsets[i];
}

void InsercaoEmLote::setInteger(int coluna, int64_t v)
{
    std::memcpy(valor(coluna, false), &v, sizeof v);
}

void InsercaoEmLote::setDate(int coluna, const QDate &v)
{
    if (!v.isValid()) {
        setNull(coluna);
        return;
    }
    const ISC_DATE d = Fb::util()->encodeDate(unsigned(v.year()), unsigned(v.month()), unsigned(v.day()));
    std::memcpy(valor(coluna, false), &d, sizeof d);
}

void InsercaoEmLote::setCurrency(int coluna, Currency v)
{
    // The raw value is the 64-bit integer at scale 4, matching NUMERIC(18,4) byte for byte.
    const int64_t raw = v.raw();
    std::memcpy(valor(coluna, false), &raw, sizeof raw);
}

void InsercaoEmLote::setText(int coluna, const QString &v)
{
    const QByteArray bytes = TextCodec::encode(v);
    const int i = m_linha * int(m_colunas.size()) + coluna;
    // The capacity is in bytes of the encoded text, not characters. The check comes before
    // valor(), so a refused text leaves the column as it was.
    if (bytes.size() > qsizetype(m_tamanhos[i]))
        throw DbMisuse(QStringLiteral("Texto maior que a coluna %1: '%2'.").arg(m_colunas[coluna].nome, v));
    char *p = valor(coluna, false);
    // VARCHAR layout in the message: a 2-byte length followed by the bytes.
    const unsigned short tamanho = static_cast<unsigned short>(bytes.size());
    std::memcpy(p, &tamanho, sizeof tamanho);
    std::memcpy(p + sizeof tamanho, bytes.constData(), size_t(bytes.size()));
}

void InsercaoEmLote::setNull(int coluna)
{
    valor(coluna, true);
}

void InsercaoEmLote::adicionar()
{
    ++m_linha;
    // When the last row of the block is filled, the full block is executed and the next row starts
    // again at row 0 of the buffer.
    if (m_linha == m_porLote) {
        m_linha = 0;
        executar(m_cheio);
    }
    // Whether or not a block was sent, the row now being built is reset to all NULL, since the
    // buffer still holds the values of an earlier row.
    limparLinha();
}

void InsercaoEmLote::descarregar()
{
    // With no rows waiting, no statement is prepared.
    if (m_linha == 0)
        return;
    // A block for the rows left: its parameters are a prefix of the full block's, laid
    // out the same, so the values already in the buffer serve it as they stand.
    Lote resto = preparar(m_linha);
    Fb::guard([&] {
        const unsigned n = resto.meta->getCount(Fb::st());
        // If the shorter block laid out its parameters differently, the buffer would be read
        // wrongly, so the call stops here before anything is executed.
        for (unsigned i = 0; i < n; ++i)
            if (resto.meta->getOffset(Fb::st(), i) != m_offsets[i]
                || resto.meta->getNullOffset(Fb::st(), i) != m_nullOffsets[i])
                throw DbMisuse(QStringLiteral("Leiaute inesperado dos parâmetros do lote."));
    });
    executar(resto);
    // The remainder is sent, so the next row starts a new block at row 0.
    m_linha = 0;
    limparLinha();
}
