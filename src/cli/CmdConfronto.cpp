/*
 * Runs the cross-check command. It turns --de and --ate into periods, rejects invalid or reversed
 * ranges and invalid CNPJs, reads the municipality parameters and queries Confronto::consultar
 * with the resulting filter. With --pdf or --planilha it writes those files and prints only
 * confirmations; otherwise it prints a fixed-width table with a totals row to standard output.
 */
#include "cli/Cli.h"
#include "common/U_Funcoes.h"
#include "crosscheck/core/Confronto.h"
#include "crosscheck/core/RelatorioConfronto.h"
#include "data/core/ParametrosMunicipio.h"
#include "db/DataSetModel.h"
#include "widgets/Planilha.h"

#include <QRegularExpression>

int cmdConfronto(CliContexto &c)
{
    const QString de = c.opcao(QStringLiteral("de"));
    const QString ate = c.opcao(QStringLiteral("ate"));
    QString ini = Confronto::digitosDoPeriodo(de);
    QString fim = Confronto::digitosDoPeriodo(ate);
    // Anything but MM/AAAA is as wrong as a half-typed field.
    if (!de.trimmed().isEmpty() && ini.isEmpty())
        ini = QStringLiteral("0");
    if (!ate.trimmed().isEmpty() && fim.isEmpty())
        fim = QStringLiteral("0");
    // validarPeriodos returns a failure carrying its own message; its absence means both bounds
    // passed.
    if (const auto falha = Confronto::validarPeriodos(ini, fim)) {
        c.erro(falha->mensagem);
        return 1;
    }
    // A reversed range is refused as the other reports refuse theirs.
    if (Confronto::periodoDosDigitos(ini) > Confronto::periodoDosDigitos(fim)) {
        c.erro(QStringLiteral("O período final não pode ser menor que o período inicial."));
        return 1;
    }
    // Dots, slashes, spaces and hyphens are stripped first, so "12.345.678/0001-90" is checked as
    // "12345678000190"; an empty result applies no CNPJ check.
    const QString cnpj = c.opcao(QStringLiteral("cnpj")).remove(QRegularExpression(QStringLiteral("[./ -]")));
    if (!cnpj.isEmpty() && !U_Funcoes::ValidaCNPJ(cnpj)) {
        c.erro(QStringLiteral("CNPJ inválido."));
        return 1;
    }

    TDM &dm = c.banco();
    const std::optional<ParametrosMunicipio> parametros = ParametrosMunicipio::ler(dm.Trans);
    Confronto::Filtro filtro;
    filtro.periodoInicial = Confronto::periodoDosDigitos(ini);
    filtro.periodoFinal = Confronto::periodoDosDigitos(fim);
    filtro.cnpj = cnpj;
    // Without a parameters row, the filter's municipality code is empty.
    filtro.codMunicipio = parametros ? parametros->codMunicipio.trimmed() : QString();
    const Confronto::Resultado r = Confronto::consultar(dm.Trans, filtro);

    const QString pdf = c.opcao(QStringLiteral("pdf"));
    const QString planilha = c.opcao(QStringLiteral("planilha"));
    if (!pdf.isEmpty()) {
        // The header shows the first row's company name only when a CNPJ was given and rows came
        // back; otherwise it shows the CNPJ text, which may be empty.
        const QString empresa = r.linhas.isEmpty() || cnpj.isEmpty() ? cnpj : r.linhas.first().razaoSocial;
        const Relatorio rel = RelatorioConfronto::montar(
            RelatorioConfronto::cabecalho(parametros ? &*parametros : nullptr, de.trimmed(), ate.trimmed(), empresa), r);
        QString motivo;
        // On failure gravarPdf fills motivo, which is appended to the error.
        if (!rel.gravarPdf(pdf, &motivo)) {
            c.erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(pdf, motivo));
            return 1;
        }
        c.mensagem(QStringLiteral("Relatório gravado: %1").arg(pdf));
    }
    if (!planilha.isEmpty()) {
        DataSetModel modelo;
        Confronto::preencherModelo(modelo, r);
        Planilha::gravar(modelo, planilha);   // a failure reaches the common error report
        c.mensagem(QStringLiteral("Planilha gravada: %1").arg(planilha));
    }
    // File output replaces console output, so once a file is written nothing is printed to the
    // table.
    if (!pdf.isEmpty() || !planilha.isEmpty())
        return 0;

    if (r.linhas.isEmpty()) {
        c.mensagem(Confronto::mensagemNenhumRegistro());
        return 0;
    }
    // In QString::arg a negative width pads on the right (left-aligned) and a positive one pads on
    // the left, so text columns read left-aligned and the amounts right-aligned.
    const QString formato = QStringLiteral("%1  %2  %3  %4  %5  %6");
    c.out << formato.arg(QStringLiteral("CNPJ"), -18).arg(QStringLiteral("Razão social"), -40)
                 .arg(QStringLiteral("Período"), -7).arg(QStringLiteral("Declarado"), 14)
                 .arg(QStringLiteral("Recolhido"), 14).arg(QStringLiteral("Diferença"), 14)
          << '\n';
    // The company name is cut to 40 characters so that a long name cannot push the amount columns
    // out of line.
    for (const Confronto::Linha &l : r.linhas)
        c.out << formato.arg(U_Funcoes::Mascara(QStringLiteral("CGC"), l.cnpj), -18)
                     .arg(l.razaoSocial.left(40), -40).arg(l.periodo(), -7)
                     .arg(l.declarado.format(), 14).arg(l.recolhido.format(), 14)
                     .arg(l.diferenca().format(), 14)
              << '\n';
    // The totals row leaves the CNPJ and period columns blank, and Qt::endl flushes the stream
    // after it.
    c.out << formato.arg(QString(), -18)
                 .arg(QStringLiteral("Totais: %1 empresa(s)").arg(r.empresas), -40).arg(QString(), -7)
                 .arg(r.totalDeclarado.format(), 14).arg(r.totalRecolhido.format(), 14)
                 .arg(r.totalDiferenca.format(), 14)
          << Qt::endl;
    return 0;
}
