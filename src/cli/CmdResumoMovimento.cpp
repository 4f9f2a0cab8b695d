/*
 * Writes the movement summary PDF for a date range. The PDF path and the two dates are checked
 * first; then the range's totals are computed and laid out under the municipality letterhead. A
 * missing PDF path returns 2, and a refused range or a failed write returns 1.
 */
#include "cli/Cli.h"
#include "collections/core/TextosRecolhimentos.h"
#include "collections/core/ResumoMovimento.h"
#include "common/Clock.h"
#include "common/U_Funcoes.h"

int cmdResumoMovimento(CliContexto &c)
{
    const QString pdf = c.opcao(QStringLiteral("pdf"));
    if (pdf.isEmpty()) {
        c.erro(TextosRecolhimentos::InformePdf);
        return 2;
    }
    const QString inicio = c.opcao(QStringLiteral("inicio")).trimmed();
    const QString fim = c.opcao(QStringLiteral("fim")).trimmed();
    if (const auto recusa = ResumoMovimento::validar(inicio, fim)) {
        c.erro(recusa->texto);
        return 1;
    }

    Transaction &tr = c.banco().Trans;
    const ResumoMovimento::Totais totais = ResumoMovimento::totalizar(
        tr, U_Funcoes::TextoParaData(inicio), U_Funcoes::TextoParaData(fim));
    // As in the window, an empty period is said and still printed.
    if (totais.vazio())
        c.erro(ResumoMovimento::mensagemSemMovimento());
    const Relatorio relatorio = ResumoMovimento::montarRelatorio(
        lerTimbreMunicipio(tr), totais, ResumoMovimento::periodo(inicio, fim), Clock::now());
    QString motivo;
    if (!relatorio.gravarPdf(pdf, &motivo)) {
        c.erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(pdf, motivo));
        return 1;
    }
    c.mensagem(QStringLiteral("Resumo gravado em %1: %2 recolhimento(s).").arg(pdf).arg(totais.registros));
    return 0;
}
