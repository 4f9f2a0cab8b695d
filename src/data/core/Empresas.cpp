#include "data/core/Empresas.h"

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
    const int cod = m_busca.eof() ? criar(cnpj) : int(m_busca.asInteger(QStringLiteral("codsimples")));
    m_busca.close();
    m_codigos.insert(cnpj, cod);
    return cod;
}

int CadastroPorCnpj::criar(const QString &cnpj)
{
    // Asked afresh for every new company.
    const int cod = int(m_chave.proxima());
    m_insere.setInteger(QStringLiteral("p1"), cod);
    const int empresa = lerEmpresa(m_tributos, cnpj);
    if (empresa > 0)
        m_insere.setInteger(QStringLiteral("p2"), empresa);
    else
        m_insere.setNull(QStringLiteral("p2"));
    m_insere.setText(QStringLiteral("p3"), cnpj);
    // The name stays empty: a later PGDAS import fills it only while it is.
    for (const char *p : {"p4", "p5", "p6"})
        m_insere.setNull(QLatin1String(p));
    m_insere.exec();
    ++m_novas;
    return cod;
}
