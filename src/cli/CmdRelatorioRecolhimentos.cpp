/*
 * Writes the collections report PDF for a CNPJ and a year range, applying checks in this order:
 * PDF path, years, CNPJ, then ConsultaRecolhimentos::validar. It then requires the company to be
 * registered and the query to return rows before it builds the report. A missing PDF path returns
 * 2; every other refusal returns 1.
 */
#include "cli/Cli.h"
#include "collections/core/TextosRecolhimentos.h"
#include "collections/core/ConsultaRecolhimentos.h"
#include "collections/URelatConsultaDeclaracoes.h"
#include "common/Clock.h"
#include "common/U_Funcoes.h"
#include "db/Query.h"

#include <QRegularExpression>

namespace {

// Only ASCII 0-9 count, and an empty string passes, so an omitted year is left for validar to
// judge. For example, "2024" passes and "20245" fails.
bool digitos(const QString &s, int maximo)
{
    if (s.size() > maximo)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}

int cmdRelatorioRecolhimentos(CliContexto &c)
{
    const QString pdf = c.opcao(QStringLiteral("pdf"));
    if (pdf.isEmpty()) {
        c.erro(TextosRecolhimentos::InformePdf);
        return 2;
    }
    ConsultaRecolhimentos::Filtro f;
    const QString cnpj = c.opcao(QStringLiteral("cnpj")).trimmed();
    // As the window's field takes it: the digits, with or without the mask's punctuation.
    for (QChar ch : cnpj)
        if (ch.isDigit())
            f.cnpj += ch;
    f.anoIni = c.opcao(QStringLiteral("ano-inicial")).trimmed();
    f.anoFim = c.opcao(QStringLiteral("ano-final")).trimmed();
    if (!digitos(f.anoIni, 4) || !digitos(f.anoFim, 4)) {
        c.erro(QStringLiteral("Ano inválido: informe até 4 dígitos."));
        return 1;
    }
    // QChar::isDigit also accepts non-ASCII digits, so the original text is checked against the
    // mask's characters too. "12.345.678/0001-90" yields the 14 digits that ValidaCNPJ then
    // checks.
    if (!f.cnpj.isEmpty() && (f.cnpj.size() != 14 || !U_Funcoes::ValidaCNPJ(f.cnpj)
                              || cnpj.contains(QRegularExpression(QStringLiteral("[^0-9./ -]"))))) {
        c.erro(TextosRecolhimentos::CnpjInvalido);
        return 1;
    }
    if (const auto recusa = ConsultaRecolhimentos::validar(f)) {
        c.erro(recusa->texto);
        return 1;
    }

    Transaction &tr = c.banco().Trans;
    // Passed to empresa by address; its value is carried into dados.razaoNula alongside the name.
    bool razaoNula = true;
    const auto razao = ConsultaRecolhimentos::empresa(tr, f.cnpj, &razaoNula);
    if (!razao) {
        c.erro(TextosRecolhimentos::EmpresaNaoCadastrada);
        return 1;
    }
    Query q(tr);
    ConsultaRecolhimentos::montar(q, f);
    DadosRelatConsultaDeclaracoes dados;
    dados.linhas = q.fetchAll();
    q.close();
    // An empty result is refused rather than printed as an empty report.
    if (dados.linhas.isEmpty()) {
        c.erro(TextosRecolhimentos::NenhumNoPeriodo);
        return 1;
    }
    dados.cnpj = f.cnpj;
    dados.razao = *razao;
    dados.razaoNula = razaoNula;
    dados.filtro = f;
    dados.totais = ConsultaRecolhimentos::totalizar(dados.linhas);
    dados.emissao = Clock::now();

    const TfrmRelatConsultaDeclaracoes relatorio(tr, dados);
    QString motivo;
    if (!relatorio.relatorio().gravarPdf(pdf, &motivo)) {
        c.erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(pdf, motivo));
        return 1;
    }
    c.mensagem(QStringLiteral("Relatório gravado em %1: %2 recolhimento(s), %3 página(s).")
                   .arg(pdf).arg(dados.totais.quantidade).arg(relatorio.relatorio().numberOfPages()));
    return 0;
}
