/*
 * Prints the operations journal as a fixed-width table, filtered by --de, --ate, --tipo and
 * --usuario. Dates and the type code are checked before the database is opened.
 */
#include "cli/Cli.h"
#include "common/U_Funcoes.h"
#include "data/core/HistoricoOperacoes.h"

int cmdHistorico(CliContexto &c)
{
    HistoricoOperacoes::Filtro f;
    // Both date options share one path: an absent option is skipped, while a present one that is
    // blank or malformed exits with 1.
    for (const char *opcao : {"de", "ate"}) {
        const QString texto = c.opcao(QLatin1String(opcao)).trimmed();
        if (!c.temOpcao(QLatin1String(opcao)))
            continue;
        const QDate d = U_Funcoes::TextoParaData(texto);
        if (!d.isValid()) {
            c.erro(QStringLiteral("Data inválida: %1").arg(texto));
            return 1;
        }
        (qstrcmp(opcao, "de") == 0 ? f.de : f.ate) = d;
    }
    if (c.temOpcao(QStringLiteral("tipo"))) {
        // An unknown code leaves the type empty, and that is the signal for refusal.
        f.tipo = HistoricoOperacoes::tipoDoCodigo(c.opcao(QStringLiteral("tipo")));
        if (!f.tipo) {
            c.erro(QStringLiteral("Tipo de operação desconhecido: %1\rUse RETORNO, PGDAS, PARCSN, FEBRABAN, BACKUP ou RESTAURACAO.")
                       .arg(c.opcao(QStringLiteral("tipo"))));
            return 1;
        }
    }
    // An absent option gives an empty user.
    f.usuario = c.opcao(QStringLiteral("usuario")).trimmed();

    TDM &dm = c.banco();
    const QVector<HistoricoOperacoes::Registro> r = HistoricoOperacoes::consultar(dm.Trans, f);
    if (r.isEmpty()) {
        c.mensagem(QStringLiteral("Nenhuma operação registrada."));
        return 0;
    }
    const QString formato = QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8");
    const QString data = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    c.out << formato.arg(QStringLiteral("Início"), -19).arg(QStringLiteral("Fim"), -19)
                 .arg(QStringLiteral("Operação"), -19).arg(QStringLiteral("Situação"), -12)
                 .arg(QStringLiteral("Registros"), 9).arg(QStringLiteral("Usuário"), -12)
                 .arg(QStringLiteral("Arquivo"), -30).arg(QStringLiteral("SHA-256 / mensagem"))
          << '\n';
    // The end column stays blank while the end time is invalid, and the last column shows the
    // SHA-256 and the message, or the message alone when there is no hash.
    for (const HistoricoOperacoes::Registro &o : r)
        c.out << formato.arg(o.inicio.toString(data), -19)
                     .arg(o.fim.isValid() ? o.fim.toString(data) : QString(), -19)
                     .arg(HistoricoOperacoes::nomeTipo(o.tipo), -19)
                     .arg(HistoricoOperacoes::nomeSituacao(o.situacao), -12)
                     .arg(o.registros, 9).arg(o.usuario, -12).arg(o.arquivo, -30)
                     .arg(o.sha256.isEmpty() ? o.mensagem : o.sha256 + QStringLiteral("  ") + o.mensagem)
              << '\n';
    // Rows end with '\n' and no flush, so the stream is flushed here before returning.
    c.out.flush();
    return 0;
}
