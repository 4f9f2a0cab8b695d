/*
 * Builds and runs the SQL of the company register over simples_cadastro, all inside the
 * transaction it is given. The insert, update and delete statements are assembled once in the
 * constructor and only rebound on each call. The reading statement is rebuilt on every search from
 * its three fixed lines plus the line from condicaoPesquisa or nenhuma. Writes take their six
 * parameters from EmpresaCadastrada::valor, which applies the column sizes and the null rule.
 */
#include "data/core/CadastroEmpresas.h"

#include "data/core/ChaveSequencial.h"

#include <QStringList>

namespace {

// The reading statement always starts with these lines; one condition line follows.
const QStringList kLinhasLeitura = {
    QStringLiteral("SELECT sc.sc_codsimples, sc.sc_codempresa, sc.sc_cnpj, sc.sc_razaosocial, "
                   "sc.sc_endereco, sc.sc_cnae, contr.co_nome FROM simples_cadastro sc"),
    QStringLiteral("LEFT OUTER JOIN empresas emp ON sc.sc_codempresa = emp.mo_codigo"),
    QStringLiteral("LEFT OUTER JOIN contribuintes contr ON emp.mo_codcontr = contr.co_codigo"),
};

// Each parameter is named after its column, so vincular can bind all of them by the column list
// alone.
const QStringList kLinhasInsercao = {
    QStringLiteral("insert into simples_cadastro"),
    QStringLiteral("(SC_CNAE, SC_CNPJ, SC_CODEMPRESA, SC_CODSIMPLES, SC_ENDERECO, SC_RAZAOSOCIAL)"),
    QStringLiteral("values"),
    QStringLiteral("(:SC_CNAE, :SC_CNPJ, :SC_CODEMPRESA, :SC_CODSIMPLES, :SC_ENDERECO, :SC_RAZAOSOCIAL)"),
};

// The row is found by OLD_SC_CODSIMPLES while SC_CODSIMPLES is written from the company, so an
// update can also change a company's code.
const QStringList kLinhasAlteracao = {
    QStringLiteral("update simples_cadastro"),
    QStringLiteral("set"),
    QStringLiteral("SC_CNAE = :SC_CNAE,"),
    QStringLiteral("SC_CNPJ = :SC_CNPJ,"),
    QStringLiteral("SC_CODEMPRESA = :SC_CODEMPRESA,"),
    QStringLiteral("SC_CODSIMPLES = :SC_CODSIMPLES,"),
    QStringLiteral("SC_ENDERECO = :SC_ENDERECO,"),
    QStringLiteral("SC_RAZAOSOCIAL = :SC_RAZAOSOCIAL"),
    QStringLiteral("where"),
    QStringLiteral("SC_CODSIMPLES = :OLD_SC_CODSIMPLES"),
};

const QStringList kLinhasExclusao = {
    QStringLiteral("delete from simples_cadastro"),
    QStringLiteral("where"),
    QStringLiteral("SC_CODSIMPLES = :OLD_SC_CODSIMPLES"),
};

// The columns the register writes.
const QStringList kColunasGravadas = {
    QStringLiteral("SC_CNAE"), QStringLiteral("SC_CNPJ"), QStringLiteral("SC_CODEMPRESA"),
    QStringLiteral("SC_CODSIMPLES"), QStringLiteral("SC_ENDERECO"), QStringLiteral("SC_RAZAOSOCIAL"),
};

// Cut to the column's size; an empty text is stored as null.
Value texto(const QString &t, int tamanho)
{
    // For example, tamanho 7 turns "4711302X" into "4711302", and "" becomes a null Value.
    return t.isEmpty() ? Value() : Value(t.left(tamanho));
}

// Appends the lines in order, one per line of the statement.
void montar(Query &q, const QStringList &linhas)
{
    for (const QString &l : linhas)
        q.add(l);
}

void vincular(Query &q, const EmpresaCadastrada &e)
{
    // Binds all six written columns; any column left out here would keep the value from the
    // previous call.
    for (const QString &coluna : kColunasGravadas)
        q.setValue(coluna, e.valor(coluna));
}

}

Value EmpresaCadastrada::valor(const QString &coluna) const
{
    // Upper-casing first lets "sc_cnpj" and "SC_CNPJ" both match.
    const QString nome = coluna.toUpper();
    if (nome == QLatin1String("SC_CODSIMPLES"))
        return Value(codigo);
    if (nome == QLatin1String("SC_CODEMPRESA"))
        return codEmpresa ? Value(*codEmpresa) : Value();
    if (nome == QLatin1String("SC_CNPJ"))
        return texto(cnpj, 14);
    if (nome == QLatin1String("SC_RAZAOSOCIAL"))
        return texto(razaoSocial, 50);
    if (nome == QLatin1String("SC_ENDERECO"))
        return texto(endereco, 50);
    if (nome == QLatin1String("SC_CNAE"))
        return texto(cnae, 7);
    // Any column outside the six is returned as null.
    return Value();
}

CadastroEmpresas::Condicao CadastroEmpresas::condicaoPesquisa(PesquisarPor por, Opcao opcao,
                                                             const QString &chave)
{
    // A CNPJ search is always an exact match; the opcao argument is ignored for it.
    if (por == PorCnpj) {
        if (chave.isEmpty())
            return {QStringLiteral("ORDER BY sc_cnpj"), {}, {}};
        return {QStringLiteral("WHERE sc_cnpj = :p_cnpj ORDER BY sc_cnpj"), QStringLiteral("p_cnpj"), chave};
    }
    const bool endereco = por == PorEndereco;
    if (chave.isEmpty())
        return {endereco ? QStringLiteral("ORDER BY sc_endereco") : QStringLiteral("ORDER BY sc_razaosocial"),
                {}, {}};
    // The keyword goes as typed: a "%" or "_" in it is a wildcard too.
    QString padrao;
    switch (opcao) {
    case IniciadoCom: padrao = chave + u'%'; break;
    // For example, Contendo with "SILVA" binds "%SILVA%".
    case Contendo: padrao = u'%' + chave + u'%'; break;
    case TerminadoCom: padrao = u'%' + chave; break;
    }
    if (endereco)
        return {QStringLiteral("WHERE sc_endereco LIKE :p_endereco ORDER BY sc_endereco"),
                QStringLiteral("p_endereco"), padrao};
    return {QStringLiteral("WHERE sc_razaosocial LIKE :p_razao ORDER BY sc_razaosocial"),
            QStringLiteral("p_razao"), padrao};
}

CadastroEmpresas::Condicao CadastroEmpresas::nenhuma()
{
    // No parameter, so pesquisar binds nothing for it.
    return {QStringLiteral("WHERE sc_codsimples = 0"), {}, {}};
}

CadastroEmpresas::CadastroEmpresas(Transaction &tr)
    : m_tr(tr), m_leitura(tr), m_insercao(tr), m_alteracao(tr), m_exclusao(tr)
{
    // The reading query is not assembled here, because pesquisar rebuilds it each time.
    montar(m_insercao, kLinhasInsercao);
    montar(m_alteracao, kLinhasAlteracao);
    montar(m_exclusao, kLinhasExclusao);
}

RowSet CadastroEmpresas::pesquisar(const Condicao &c)
{
    Query &q = m_leitura;
    // Clearing drops the previous search's lines; without it the new condition would be appended
    // to the old statement.
    q.clear();
    montar(q, kLinhasLeitura);
    q.add(c.linha);
    // Conditions with no parameter name, such as the ORDER BY-only ones, bind nothing.
    if (!c.parametro.isEmpty())
        q.setText(c.parametro, c.valor);
    RowSet resultado = q.fetchAll();
    q.close();
    return resultado;
}

int64_t CadastroEmpresas::incluir(EmpresaCadastrada &e)
{
    // The code is set on the caller's object before binding, so SC_CODSIMPLES carries the new key
    // and the caller sees it as well.
    e.codigo = proximaChave(m_tr, QStringLiteral("simples_cadastro"), QStringLiteral("sc_codsimples"));
    vincular(m_insercao, e);
    m_insercao.exec();
    return e.codigo;
}

void CadastroEmpresas::alterar(int64_t codigoAntigo, const EmpresaCadastrada &e)
{
    vincular(m_alteracao, e);
    // Bound after vincular, because vincular binds only the six written columns and not the old
    // code.
    m_alteracao.setInteger(QStringLiteral("OLD_SC_CODSIMPLES"), codigoAntigo);
    m_alteracao.exec();
}

void CadastroEmpresas::excluir(int64_t codigo)
{
    m_exclusao.setInteger(QStringLiteral("OLD_SC_CODSIMPLES"), codigo);
    m_exclusao.exec();
}
