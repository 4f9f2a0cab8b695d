#pragma once

#include "data/core/ChaveSequencial.h"
#include "db/Query.h"

#include <QHash>
#include <QString>
#include <optional>

// Look-ups of companies by CNPJ (14 digits, as stored), shared by the imports.
namespace Empresas {

// sc_codsimples of the register's company with this CNPJ; none when unregistered.
std::optional<int> codigoNoCadastro(Transaction &tr, const QString &cnpj);

// mo_codigo of the tax system's business with this CNPJ when exactly one has it; else 0.
int empresaDoCnpj(Transaction &tr, const QString &cnpj);

// The tax system's own list of Simples Nacional companies (simples_empresas).
struct SimplesEmpresa
{
    int codigo = 0;     // se_codigo
    QString cnpj;
    QString razao;
};
std::optional<SimplesEmpresa> simplesEmpresa(Transaction &tr, const QString &cnpj);

}

// The register's companies of one run by CNPJ: each CNPJ is looked up at most once, and
// an unknown one is registered on the spot (key MAX + 1 — those registered together take
// the keys that follow it —, the tax system's business when
// exactly one has the CNPJ, name, address and CNAE empty for a later import to fill).
// Those created here are remembered, so the answers equal a search per line. Writes
// inside the caller's transaction and commits nothing.
class CadastroPorCnpj
{
public:
    explicit CadastroPorCnpj(Transaction &tr);

    int codigo(const QString &cnpj);
    // Looks up many CNPJs at once (a statement per few hundred instead of one per CNPJ)
    // and registers the unknown ones in the order given, exactly as codigo() would one
    // by one; codigo() then answers them from memory.
    void antecipar(const QList<QString> &cnpjs);
    // Companies this object registered.
    int novas() const { return m_novas; }

private:
    struct Nova
    {
        int codigo;
        QString cnpj;
        int empresa;   // 0: none
    };
    int criar(const QString &cnpj, int empresa);
    void registrar(const QList<Nova> &novas);
    void inserir(const Nova &n);

    Query m_busca;
    Query m_insere;
    Query m_tributos;
    ChaveSequencial m_chave;
    QHash<QString, int> m_codigos;
    int m_novas = 0;
};
