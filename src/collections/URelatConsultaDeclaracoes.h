#pragma once

#include "collections/core/ConsultaRecolhimentos.h"
#include "collections/core/TimbreMunicipio.h"
#include "report/Relatorio.h"

#include <QDateTime>

class QWidget;
class Transaction;

// What the consultation hands to its report.
struct DadosRelatConsultaDeclaracoes
{
    QString cnpj;                // 14 digits
    QString razao;
    bool razaoNula = true;
    ConsultaRecolhimentos::Filtro filtro;
    RowSet linhas;               // in the order the grid shows them
    ConsultaRecolhimentos::Totais totais;
    QDateTime emissao;
};

// The printed list of one company's payments, with the municipality's letterhead.
class TfrmRelatConsultaDeclaracoes
{
public:
    // Reads the letterhead from the parameters row.
    TfrmRelatConsultaDeclaracoes(Transaction &tr, const DadosRelatConsultaDeclaracoes &dados);

    const Relatorio &relatorio() const { return m_relatorio; }
    void visualizar(QWidget *pai) const;

    static Relatorio montar(const TimbreMunicipio &timbre, const DadosRelatConsultaDeclaracoes &dados);

private:
    Relatorio m_relatorio;
};
