#include "data/core/Empresas.h"
#include "db/Database.h"
#include "db/InsercaoEmLote.h"
#include "db/Transaction.h"

#include <QSet>

namespace {

void prepararTributos(Query &q)
{
    q.add(QStringLiteral("SELECT mo_codigo FROM empresas WHERE mo_cnpj=:p1"));
}

int lerEmpresa(Query &q, const QString &cnpj)
{
    q.setText(QStringLiteral("p1"), cnpj);
    q.open();
    int codigo = 0;
    if (!q.eof() && !q.isNull(QStringLiteral("mo_codigo"))) {
        codigo = int(q.asInteger(QStringLiteral("mo_codigo")));
        if (q.next())
            codigo = 0;
    }
    q.close();
    return codigo;
}

// How many look-ups one statement answers: through a server each statement is a round
// trip; a few hundred keep the statement small and quick to prepare.
constexpr int BuscasPorComando = 200;

// Many look-ups of one value each as one statement: branch i of the UNION ALL is the
// look-up of value i, tagged with i, and gives the rows that look-up alone would, in the
// same order. A last partial group repeats its last value; extra tags are ignored.
class BuscasUnidas
{
public:
    // consulta: the select list and condition after "SELECT <tag> AS k,", with :v for the value.
    BuscasUnidas(Transaction &tr, const QString &consulta, qsizetype quantas)
        : m_q(tr), m_n(int(qMin<qsizetype>(BuscasPorComando, quantas)))
    {
        for (int i = 0; i < m_n; ++i) {
            QString ramo = consulta;
            ramo.replace(QStringLiteral(":v"), QStringLiteral(":v%1").arg(i));
            m_q.add((i ? QStringLiteral("UNION ALL SELECT ") : QStringLiteral("SELECT ")) + QString::number(i)
                    + QStringLiteral(" AS k, ") + ramo);
        }
        m_q.prepare();
    }

    // linha(i, q) for every row, i the position of its value in valores.
    template <typename F>
    void buscar(const QList<QString> &valores, F &&linha)
    {
        for (qsizetype inicio = 0; inicio < valores.size(); inicio += m_n) {
            for (int i = 0; i < m_n; ++i)
                m_q.setText(QStringLiteral("v%1").arg(i), valores[qMin(inicio + i, valores.size() - 1)]);
            for (m_q.open(); !m_q.eof(); m_q.next()) {
                const qsizetype i = inicio + m_q.asInteger(QStringLiteral("k"));
                if (i < valores.size())
                    linha(i, m_q);
            }
            m_q.close();
        }
    }

private:
    Query m_q;
    int m_n;
};

// The text as a comparison in the database sees it: trailing blanks do not count.
QString semBrancosFinais(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

}

namespace Empresas {

std::optional<int> codigoNoCadastro(Transaction &tr, const QString &cnpj)
{
    Query q(tr);
    q.add(QStringLiteral("SELECT sc_codsimples AS codsimples FROM simples_cadastro WHERE sc_cnpj=:p_cnpj"));
    q.setText(QStringLiteral("p_cnpj"), cnpj);
    q.open();
    std::optional<int> codigo;
    if (!q.eof())
        codigo = int(q.asInteger(QStringLiteral("codsimples")));
    q.close();
    return codigo;
}

int empresaDoCnpj(Transaction &tr, const QString &cnpj)
{
    Query q(tr);
    prepararTributos(q);
    return lerEmpresa(q, cnpj);
}

std::optional<SimplesEmpresa> simplesEmpresa(Transaction &tr, const QString &cnpj)
{
    Query q(tr);
    q.add(QStringLiteral("SELECT se_codigo, se_cnpj, se_razao FROM simples_empresas WHERE se_cnpj=:p1"));
    q.setText(QStringLiteral("p1"), cnpj);
    q.open();
    std::optional<SimplesEmpresa> e;
    if (!q.eof())
        e = SimplesEmpresa{int(q.asInteger(QStringLiteral("se_codigo"))),
                           q.asString(QStringLiteral("se_cnpj")),
                           q.asString(QStringLiteral("se_razao"))};
    q.close();
    return e;
}

}

CadastroPorCnpj::CadastroPorCnpj(Transaction &tr)
    : m_busca(tr), m_insere(tr), m_tributos(tr),
      m_chave(tr, QStringLiteral("simples_cadastro"), QStringLiteral("sc_codsimples"))
{
    m_busca.add(QStringLiteral("SELECT sc_codsimples AS codsimples FROM simples_cadastro WHERE sc_cnpj=:p_cnpj"));
    m_insere.add(QStringLiteral("INSERT INTO simples_cadastro(sc_codsimples, sc_codempresa, sc_cnpj, sc_razaosocial, sc_endereco, sc_cnae)"));
    m_insere.add(QStringLiteral("VALUES(:p1,:p2,:p3,:p4,:p5,:p6)"));
    prepararTributos(m_tributos);
    for (Query *q : {&m_busca, &m_insere, &m_tributos})
        q->prepare();
}

int CadastroPorCnpj::codigo(const QString &cnpj)
{
    const auto it = m_codigos.constFind(cnpj);
    if (it != m_codigos.constEnd())
        return *it;
    m_busca.setText(QStringLiteral("p_cnpj"), cnpj);
    m_busca.open();
    const int cod = m_busca.eof() ? -1 : int(m_busca.asInteger(QStringLiteral("codsimples")));
    m_busca.close();
    return m_codigos[cnpj] = cod < 0 ? criar(cnpj, lerEmpresa(m_tributos, cnpj)) : cod;
}

void CadastroPorCnpj::antecipar(const QList<QString> &cnpjs)
{
    QList<QString> buscar;
    {
        QSet<QString> vistos;
        for (const QString &c : cnpjs)
            if (!m_codigos.contains(c) && !vistos.contains(c)) {
                vistos.insert(c);
                buscar << c;
            }
    }
    if (buscar.isEmpty())
        return;

    QList<int> codigos(buscar.size(), -1);
    BuscasUnidas(m_busca.transaction(), QStringLiteral("sc_codsimples AS cod FROM simples_cadastro WHERE sc_cnpj=:v"),
                 buscar.size())
        .buscar(buscar, [&](qsizetype i, Query &q) {
            if (codigos[i] < 0)
                codigos[i] = int(q.asInteger(QStringLiteral("cod")));
        });

    QList<QString> novos;
    for (qsizetype i = 0; i < buscar.size(); ++i)
        if (codigos[i] < 0)
            novos << buscar[i];
    // The tax system's business: the one row with this CNPJ, else none (as lerEmpresa).
    QList<int> empresas(novos.size(), 0);
    QList<int> linhas(novos.size(), 0);
    if (!novos.isEmpty())
        BuscasUnidas(m_busca.transaction(), QStringLiteral("mo_codigo AS cod FROM empresas WHERE mo_cnpj=:v"),
                     novos.size())
            .buscar(novos, [&](qsizetype i, Query &q) {
                if (linhas[i]++ == 0 && !q.isNull(QStringLiteral("cod")))
                    empresas[i] = int(q.asInteger(QStringLiteral("cod")));
            });

    // Registered in the order given; a CNPJ equal to one registered just before (the
    // database ignores trailing blanks) finds that one, as its own search would. The keys
    // follow the largest one, read once: asked and inserted company by company, each new
    // one cost four round trips through a server.
    QHash<QString, int> criadas;
    QList<Nova> aRegistrar;
    int proxima = 0;
    for (qsizetype i = 0, j = 0; i < buscar.size(); ++i) {
        if (codigos[i] < 0) {
            const QString chave = semBrancosFinais(buscar[i]);
            const auto feita = criadas.constFind(chave);
            if (feita != criadas.constEnd()) {
                codigos[i] = *feita;
            } else {
                if (proxima == 0)
                    proxima = int(m_chave.proxima());
                criadas.insert(chave, codigos[i] = proxima++);
                aRegistrar.append({codigos[i], buscar[i], linhas[j] == 1 ? empresas[j] : 0});
            }
            ++j;
        }
        m_codigos.insert(buscar[i], codigos[i]);
    }
    registrar(aRegistrar);
}

void CadastroPorCnpj::registrar(const QList<Nova> &novas)
{
    if (novas.size() > 1 && m_insere.transaction().database().viaServidor()) {
        using T = InsercaoEmLote::Tipo;
        InsercaoEmLote lote(m_insere.transaction(), QStringLiteral("simples_cadastro"),
                            {{QStringLiteral("sc_codsimples"), T::Inteiro},
                             {QStringLiteral("sc_codempresa"), T::Inteiro},
                             {QStringLiteral("sc_cnpj"), T::Texto, 14}},
                            int(novas.size()));
        // Name, address and CNAE stay NULL, as inserir() leaves them.
        for (const Nova &n : novas) {
            lote.setInteger(0, n.codigo);
            if (n.empresa > 0)
                lote.setInteger(1, n.empresa);
            lote.setText(2, n.cnpj);
            lote.adicionar();
        }
        lote.descarregar();
        m_novas += int(novas.size());
        return;
    }
    for (const Nova &n : novas)
        inserir(n);
}

int CadastroPorCnpj::criar(const QString &cnpj, int empresa)
{
    // Asked afresh for every new company.
    const int cod = int(m_chave.proxima());
    inserir({cod, cnpj, empresa});
    return cod;
}

void CadastroPorCnpj::inserir(const Nova &n)
{
    m_insere.setInteger(QStringLiteral("p1"), n.codigo);
    if (n.empresa > 0)
        m_insere.setInteger(QStringLiteral("p2"), n.empresa);
    else
        m_insere.setNull(QStringLiteral("p2"));
    m_insere.setText(QStringLiteral("p3"), n.cnpj);
    // The name stays empty: a later PGDAS import fills it only while it is.
    for (const char *p : {"p4", "p5", "p6"})
        m_insere.setNull(QLatin1String(p));
    m_insere.exec();
    ++m_novas;
}
