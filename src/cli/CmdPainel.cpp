/*
 * Prints the collection panel for a period as a monthly text table with totals, and can also write
 * every chart as a PNG and the panel as a PDF. The period defaults to intervaloPadrao of today.
 * The data is queried once into d, and that same d feeds the table, each PNG and the PDF. Option
 * errors return 1 before c.banco() is called.
 */
#include "cli/Cli.h"
#include "common/Clock.h"
#include "crosscheck/core/RelatorioConfronto.h"
#include "data/core/ParametrosMunicipio.h"
#include "painel/GraficosPainel.h"

#include <QDir>

int cmdPainel(CliContexto &c)
{
    using namespace PainelArrecadacao;
    Intervalo intervalo = intervaloPadrao(Clock::today());
    const QString de = c.opcao(QStringLiteral("de"));
    const QString ate = c.opcao(QStringLiteral("ate"));
    // Validation runs only when either end was given. A missing end falls back to the default
    // interval's own period as text, so validar always sees two periods.
    if (c.temOpcao(QStringLiteral("de")) || c.temOpcao(QStringLiteral("ate"))) {
        const QString falha = validar(c.temOpcao(QStringLiteral("de")) ? de : textoDoPeriodo(intervalo.inicial),
                                      c.temOpcao(QStringLiteral("ate")) ? ate : textoDoPeriodo(intervalo.final),
                                      intervalo);
        if (!falha.isEmpty()) {
            c.erro(falha);
            return 1;
        }
    }
    const QString pasta = c.opcao(QStringLiteral("png"));
    // A --png given with no value, or naming a folder that does not exist, fails here before any
    // query. Without --png, pasta stays empty and no PNG is written.
    if (c.temOpcao(QStringLiteral("png")) && (pasta.isEmpty() || !QDir(pasta).exists())) {
        c.erro(QStringLiteral("Pasta inexistente: %1").arg(pasta));
        return 1;
    }

    TDM &dm = c.banco();
    const std::optional<ParametrosMunicipio> parametros = ParametrosMunicipio::ler(dm.Trans);
    const Dados d = consultar(dm.Trans, intervalo, parametros ? parametros->codMunicipio.trimmed() : QString());

    const QString formato = QStringLiteral("%1  %2  %3  %4  %5  %6  %7");
    // In QString::arg a negative width left-aligns and a positive one right-aligns, so the month
    // sits left and the figures line up on the right edge of their columns.
    c.out << formato.arg(QStringLiteral("Mês"), -7).arg(QStringLiteral("Principal"), 16)
                 .arg(QStringLiteral("Multa"), 14).arg(QStringLiteral("Juros"), 14)
                 .arg(QStringLiteral("Declarado"), 16).arg(QStringLiteral("Empresas"), 8)
                 .arg(QStringLiteral("Parcelam."), 9)
          << '\n';
    for (const Mes &m : d.meses)
        c.out << formato.arg(textoDoPeriodo(m.periodo), -7).arg(m.principal.format(), 16)
                     .arg(m.multa.format(), 14).arg(m.juros.format(), 14).arg(m.declarado.format(), 16)
                     .arg(m.empresasPagantes, 8).arg(m.novosParcelamentos, 9)
              << '\n';
    // The two count columns get empty strings padded to their widths, which keeps the total row
    // aligned with the month rows.
    c.out << formato.arg(QStringLiteral("Total"), -7).arg(d.totais.principal.format(), 16)
                 .arg(d.totais.multa.format(), 14).arg(d.totais.juros.format(), 14)
                 .arg(d.totais.declarado.format(), 16).arg(QString(), 8).arg(QString(), 9)
          << '\n'
          << QStringLiteral("Diferença (declarado - principal recolhido): %1").arg(d.totais.diferenca().format())
          << Qt::endl;

    if (!pasta.isEmpty())
        for (GraficosPainel::Grafico g : GraficosPainel::kTodos) {
            const QString arquivo = QDir(pasta).filePath(GraficosPainel::nomeArquivo(g));
            // Charts are written in the order of kTodos. The first failed save stops the command,
            // leaving the files already written in place and skipping the PDF.
            if (!GraficosPainel::imagem(g, d).save(arquivo, "PNG")) {
                c.erro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
                return 1;
            }
            c.mensagem(QStringLiteral("Gráfico gravado: %1").arg(arquivo));
        }
    const QString pdf = c.opcao(QStringLiteral("pdf"));
    if (!pdf.isEmpty()) {
        // The chart callback draws from d, which is captured by reference and lives until this
        // function returns.
        const Relatorio rel = RelatorioPainel::montar(
            RelatorioConfronto::cabecalho(parametros ? &*parametros : nullptr, QString(), QString(), QString()), d,
            [&d](GraficosPainel::Grafico g, QPainter &p, const QRectF &area) { GraficosPainel::desenhar(g, d, p, area); });
        if (!rel.gravarPdf(pdf)) {
            c.erro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(pdf));
            return 1;
        }
        c.mensagem(QStringLiteral("Painel gravado: %1").arg(pdf));
    }
    return 0;
}
