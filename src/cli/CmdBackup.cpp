/*
 * Runs the backup and restore commands of the command-line tool. cmdBackup checks the --saida
 * file, opens the database and passes its name, user and password to CopiaSeguranca::copiar;
 * cmdRestaurar builds a new database from a backup file at --destino and then checks the result
 * with confere. Each opens a HistoricoOperacoes::Operacao before the work and concludes it on a
 * refusal or on success. Exit status is 2 for a usage error, 1 for a refusal or failure and 0 on
 * success.
 */
#include "cli/Cli.h"
#include "common/Configuracao.h"
#include "backup/core/CopiaSeguranca.h"
#include "data/core/HistoricoOperacoes.h"

#include <QFile>
#include <QFileInfo>

int cmdBackup(CliContexto &c)
{
    // An empty --saida is a usage error, so it exits with 2 rather than 1.
    const QString saida = c.opcao(QStringLiteral("saida"));
    if (saida.isEmpty()) {
        c.erro(QStringLiteral("Informe o arquivo da cópia de segurança (--saida ARQUIVO.fbk)."));
        return 2;
    }
    // An existing file is refused unless --sobrescrever is present, and the message names only the
    // file, not its folder.
    if (QFileInfo::exists(saida) && !c.temOpcao(QStringLiteral("sobrescrever"))) {
        c.erro(QStringLiteral("O arquivo %1 já existe.\rUse --sobrescrever para substituí-lo.")
                   .arg(QFileInfo(saida).fileName()));
        return 1;
    }
    // Opening it first gives the usual connection error for a wrong name.
    TDM &dm = c.banco();
    // The copy takes the name, user and password the open connection actually has, so it targets
    // the same database that --db or simples.ini chose.
    const Servicos::Alvo banco{dm.BD.databaseName(), dm.BD.user(), dm.BD.password()};
    // The journal row starts before the copy, and its warnings go to the error stream through
    // c.erro.
    HistoricoOperacoes::Operacao historico(dm.BD, HistoricoOperacoes::Tipo::Backup, {},
                                           [&c](const QString &m) { c.erro(m); });
    try {
        CopiaSeguranca::copiar(banco, saida, nullptr);
    } catch (const CopiaSeguranca::Recusa &e) {
        historico.concluir(HistoricoOperacoes::Situacao::Recusada, 0, e.message());
        c.erro(e.message());
        return 1;
    } catch (const CopiaSeguranca::Falha &e) {
        c.erro(QStringLiteral("Não foi possível gravar a cópia de segurança.\r") + e.message());
        return 1;
    }
    // Success records the same text the user sees, plus the output path.
    historico.concluir(HistoricoOperacoes::Situacao::Concluida, 0, CopiaSeguranca::mensagemCopiaConcluida(saida), saida);
    c.mensagem(CopiaSeguranca::mensagemCopiaConcluida(saida));
    return 0;
}

int cmdRestaurar(CliContexto &c)
{
    const QStringList args = c.posicionais();
    const QString destino = c.opcao(QStringLiteral("destino"));
    // Exactly one positional argument (the backup file) and a non-empty --destino are required;
    // anything else exits with 2.
    if (args.size() != 1 || destino.isEmpty()) {
        c.erro(QStringLiteral("Uso: simples-cli restaurar ARQUIVO.fbk --destino NOVO.FDB"));
        return 2;
    }
    // The database in use is the one named by --db or simples.ini; it is never written.
    const bool informado = c.temOpcao(QStringLiteral("db"));
    // The user and password for the new database come from this configuration, and it also names
    // the database in use when --db is absent.
    const Configuracao::Banco banco = Configuracao::lerBanco(c.pastaExecutavel, false);
    const QString emUso = informado ? c.opcao(QStringLiteral("db")) : banco.simples;
    const Servicos::Alvo novo{destino, banco.usuario, banco.senha};
    // The journal row goes to the database in use; one that cannot be opened only loses it.
    const auto aviso = [&c](const QString &m) { c.erro(m); };
    // The journal is held by pointer so that a failure to open the database or to start the row
    // leaves it null while the restore still runs.
    std::unique_ptr<HistoricoOperacoes::Operacao> historico;
    try {
        historico = std::make_unique<HistoricoOperacoes::Operacao>(
            c.banco().BD, HistoricoOperacoes::Tipo::Restauracao, args.first(), aviso);
    } catch (const std::exception &e) {
        aviso(HistoricoOperacoes::mensagemFalha(QString::fromUtf8(e.what())));
    }
    // Every conclusion goes through this helper, which does nothing when no journal row could be
    // started.
    const auto concluir = [&](HistoricoOperacoes::Situacao s, const QString &m) {
        if (historico)
            historico->concluir(s, 0, m);
    };
    try {
        const CopiaSeguranca::Restauracao r =
            CopiaSeguranca::restaurar(args.first(), novo, emUso, nullptr);
        // A restore that finished but whose check fails is recorded as failed and exits with 1.
        if (!r.confere()) {
            concluir(HistoricoOperacoes::Situacao::Falhou, CopiaSeguranca::mensagemRestauracaoDivergente(r));
            c.erro(CopiaSeguranca::mensagemRestauracaoDivergente(r));
            return 1;
        }
    } catch (const CopiaSeguranca::Recusa &e) {
        concluir(HistoricoOperacoes::Situacao::Recusada, e.message());
        c.erro(e.message());
        return 1;
    } catch (const CopiaSeguranca::Falha &e) {
        c.erro(QStringLiteral("Não foi possível restaurar a cópia; nenhum banco novo foi criado.\r")
               + e.message());
        return 1;
    }
    concluir(HistoricoOperacoes::Situacao::Concluida, CopiaSeguranca::mensagemRestauracaoConcluida(destino));
    c.mensagem(CopiaSeguranca::mensagemRestauracaoConcluida(destino));
    return 0;
}
