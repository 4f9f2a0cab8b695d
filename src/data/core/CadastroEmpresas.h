#pragma once

#include "db/Query.h"
#include "db/RowSet.h"

#include <QString>
#include <optional>

// A company as the register stores it (simples_cadastro): texts are cut to their columns'
// sizes and an empty text is stored as null, so that a later PGDAS import still sees a
// missing name as missing.
struct EmpresaCadastrada
{
    int64_t codigo = 0;                  // sc_codsimples
    std::optional<int64_t> codEmpresa;   // the tax system's business, when linked
    QString cnpj;                        // 14 digits
    QString razaoSocial;
    QString endereco;
    QString cnae;

    // The value stored in one of the written columns (SC_…, any case); null for another.
    Value valor(const QString &coluna) const;
};

// The company register window's reads and writes. The reading statement is the same
// three lines followed by one condition line; writes go into the caller's transaction and
// commit nothing (the caller's UnidadeDeTrabalho decides).
class CadastroEmpresas
{
public:
    // Items of "Pesquisar por" and "Opções", in list order.
    enum PesquisarPor { PorCnpj, PorEndereco, PorRazaoSocial };
    enum Opcao { IniciadoCom, Contendo, TerminadoCom };

    // The condition line of a search and its one parameter (no name when there is none).
    struct Condicao
    {
        QString linha;
        QString parametro;
        QString valor;
    };
    // `chave` is the keyword, or the CNPJ digits when searching by CNPJ.
    static Condicao condicaoPesquisa(PesquisarPor por, Opcao opcao, const QString &chave);
    // The condition that finds nothing: the window's state before any search.
    static Condicao nenhuma();

    explicit CadastroEmpresas(Transaction &tr);

    // Every company the condition selects, with the taxpayer's name (CO_NOME) of its
    // linked business.
    RowSet pesquisar(const Condicao &c);
    // The statement the last search ran.
    QString sqlLeitura() const { return m_leitura.sql(); }

    // Stores the company under the next free code (MAX + 1), which it returns and sets.
    int64_t incluir(EmpresaCadastrada &e);
    // Writes every column over the company stored under `codigoAntigo`.
    void alterar(int64_t codigoAntigo, const EmpresaCadastrada &e);
    // A company that payments still refer to is refused by the database (FbError).
    void excluir(int64_t codigo);

private:
    Transaction &m_tr;
    Query m_leitura;
    Query m_insercao;
    Query m_alteracao;
    Query m_exclusao;
};
