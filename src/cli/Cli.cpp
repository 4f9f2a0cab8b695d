/*
 * Parses the command line and dispatches to the command functions listed in comandosCli.
 * executarCli picks the entry whose name equals the first argument, builds a CliContexto from the
 * arguments and runs the command. Any std::exception becomes one error line and exit code 1.
 * CliContexto splits options from positional arguments and opens the database only on the first
 * call to banco, so commands that never use it need no connection. mensagem and erro turn the \r
 * line breaks of shared messages into \n.
 */
#include "cli/Cli.h"
#include "common/Configuracao.h"
#include "common/TextoErro.h"
#include "data/core/EstatisticasIndices.h"
#include "data/core/VigenciaPgdas.h"


// An option is --nome=valor, or --nome followed by the next argument when that one does not start
// with --. The four flags listed never take the next argument. So "restaurar c.fbk --destino
// N.FDB" leaves c.fbk as the first positional and destino=N.FDB, while "backup --sobrescrever x"
// keeps x positional. A value beginning with -- can only be given in the = form.
CliContexto::CliContexto(QStringList args, QTextStream &o, QTextStream &e, QString pasta)
    : out(o), err(e), pastaExecutavel(std::move(pasta))
{
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            const int eq = a.indexOf('=');
            if (eq > 0) {
                m_opcoes.insert(a.mid(2, eq - 2), a.mid(eq + 1));
            } else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))
                       && a != QLatin1String("--admin") && a != QLatin1String("--sobrescrever")
                       && a != QLatin1String("--sim") && a != QLatin1String("--continuar")) {
                m_opcoes.insert(a.mid(2), args[++i]);
            } else {
                m_opcoes.insert(a.mid(2), QString());
            }
        } else {
            m_posicionais << a;
        }
    }
    if (!m_posicionais.isEmpty())
        m_posicionais.removeFirst();   // the command itself
}

QString CliContexto::opcao(const QString &nome) const
{
    return m_opcoes.value(nome);
}

bool CliContexto::temOpcao(const QString &nome) const
{
    return m_opcoes.contains(nome);
}

TDM &CliContexto::banco()
{
    // The connection is made once and kept in m_dm; every later call returns the same TDM.
    if (m_dm)
        return *m_dm;
    m_dm = std::make_unique<TDM>();
    // simples.ini as the program reads it: its user and password serve --db as well.
    const bool informado = temOpcao(QStringLiteral("db"));
    const Configuracao::Banco banco = Configuracao::lerBanco(pastaExecutavel, !informado);
    const QString nome = informado ? opcao(QStringLiteral("db")) : banco.simples;
    m_dm->BD.setDatabaseName(nome);
    m_dm->BD.setUser(banco.usuario);
    m_dm->BD.setPassword(banco.senha);
    // VigenciaPgdas and EstatisticasIndices run on this connection right after it opens, before
    // any command reads from it.
    m_dm->BD.open();
    VigenciaPgdas::preparar(m_dm->BD);
    EstatisticasIndices::medirNuncaMedidas(m_dm->BD);
    // The global DM points at the object owned by this context, so code that reaches the data
    // module through DM uses this connection for as long as the context lives.
    DM = m_dm.get();
    return *m_dm;
}

namespace {
QString comQuebras(QString texto)
{
    // \r\n is replaced first, so it becomes one break instead of two.
    return texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
}
}

void CliContexto::mensagem(const QString &texto)
{
    out << comQuebras(texto) << Qt::endl;
}

void CliContexto::erro(const QString &texto)
{
    err << comQuebras(texto) << Qt::endl;
}

const QList<ComandoCli> &comandosCli()
{
    // Built once on first use. The order here is the order of the help text. A fourth value of
    // true marks a command that draws, which comandoDesenha reads.
    static const QList<ComandoCli> comandos = {
        {QStringLiteral("init-db"),
         QStringLiteral("init-db ARQUIVO            cria um banco de dados novo com as tabelas do sistema"),
         cmdInitDb},
        {QStringLiteral("usuario"),
         QStringLiteral("usuario adicionar|senha|remover|listar|demo [NOME] [--admin] [--grupo GRUPO] [--usuarios ARQUIVO]\n                             usuários do sistema (arquivo RDusers.RDA)"),
         cmdUsuario},
        {QStringLiteral("importar-retorno"),
         QStringLiteral("importar-retorno ARQUIVO --data-contabil DD/MM/AAAA\n                             importa um arquivo de retorno da arrecadação"),
         cmdImportarRetorno},
        {QStringLiteral("importar-pgdas"),
         QStringLiteral("importar-pgdas ARQUIVO     importa um arquivo de declarações PGDAS"),
         cmdImportarPgdas},
        {QStringLiteral("importar-parcsn"),
         QStringLiteral("importar-parcsn ARQUIVO [--sim] [--continuar]\n                             importa um arquivo PARCSN; --sim confirma um período já processado;\n                             --continuar retoma uma importação interrompida do mesmo arquivo"),
         cmdImportarParcsn},
        {QStringLiteral("exportar-febraban"),
         QStringLiteral("exportar-febraban --data DD/MM/AAAA --banco NNN --saida ARQUIVO [--sobrescrever]\n                             gera o arquivo Febraban da data contábil"),
         cmdExportarFebraban},
        {QStringLiteral("relatorio-recolhimentos"),
         QStringLiteral("relatorio-recolhimentos --cnpj CNPJ [--ano-inicial AAAA --ano-final AAAA] --pdf ARQUIVO\n                             relatório dos recolhimentos de uma empresa em PDF"),
         cmdRelatorioRecolhimentos, true},
        {QStringLiteral("resumo-movimento"),
         QStringLiteral("resumo-movimento --inicio DD/MM/AAAA --fim DD/MM/AAAA --pdf ARQUIVO\n                             resumo do movimento por data contábil em PDF"),
         cmdResumoMovimento, true},
        {QStringLiteral("backup"),
         QStringLiteral("backup --saida ARQUIVO.fbk [--sobrescrever]\n                             grava uma cópia de segurança do banco de dados"),
         cmdBackup},
        {QStringLiteral("restaurar"),
         QStringLiteral("restaurar ARQUIVO.fbk --destino NOVO.FDB\n                             restaura uma cópia em um banco de dados novo e confere as tabelas"),
         cmdRestaurar},
        {QStringLiteral("confronto"),
         QStringLiteral("confronto --de MM/AAAA --ate MM/AAAA [--cnpj N] [--pdf ARQ] [--planilha ARQ.xlsx]\n                             declarado no PGDAS × recolhido, por empresa e período"),
         cmdConfronto, true},
        {QStringLiteral("painel"),
         QStringLiteral("painel [--de MM/AAAA] [--ate MM/AAAA] [--pdf ARQUIVO] [--png PASTA]\n                             painel da arrecadação: recolhido e declarado por mês (padrão: últimos 24 meses)"),
         cmdPainel, true},
        {QStringLiteral("historico"),
         QStringLiteral("historico [--de DD/MM/AAAA] [--ate DD/MM/AAAA] [--tipo T] [--usuario U]\n                             histórico de operações (T: RETORNO, PGDAS, PARCSN, FEBRABAN, BACKUP, RESTAURACAO)"),
         cmdHistorico},
    };
    return comandos;
}

bool comandoDesenha(const QStringList &args)
{
    // Answers from the command name alone, before any context is built; an empty list or an
    // unknown name gives false.
    for (const ComandoCli &c : comandosCli())
        if (!args.isEmpty() && c.nome == args.first())
            return c.desenha;
    return false;
}

namespace {

void ajuda(QTextStream &out)
{
    out << "Uso: simples-cli COMANDO [opções]\n\nComandos:\n";
    for (const ComandoCli &c : comandosCli())
        out << "  " << c.uso << '\n';
    out << "\nOpções comuns:\n"
           "  --db NOME   banco de dados (caminho ou servidor:caminho); sem ela, o de simples.ini\n"
           "  --help      esta ajuda\n";
    out.flush();
}

}

int executarCli(const QStringList &args, QTextStream &out, QTextStream &err,
                const QString &pastaExecutavel)
{
    // With no arguments, the help goes to standard output with exit code 2, a usage error; an
    // explicit help request returns 0.
    if (args.isEmpty() || args.first() == QLatin1String("--help")
        || args.first() == QLatin1String("-h") || args.first() == QLatin1String("ajuda")) {
        ajuda(out);
        return args.isEmpty() ? 2 : 0;
    }
    for (const ComandoCli &c : comandosCli()) {
        if (c.nome != args.first())
            continue;
        // The context is built only for a known command, so an unknown name never reaches the
        // database.
        CliContexto ctx(args, out, err, pastaExecutavel);
        // --help after a command prints only that command's usage line and does not run it.
        if (ctx.temOpcao(QStringLiteral("help"))) {
            out << "Uso: simples-cli " << c.uso << Qt::endl;
            return 0;
        }
        try {
            return c.executar(ctx);
        } catch (const std::exception &e) {
            // The command's end: every failure, a fault of the program included, is said.
            ctx.erro(textoDoErro(e));
        }
        return 1;
    }
    // An unknown command gets the full help on the error stream and code 2, the same code as a
    // call with no arguments.
    err << "Comando desconhecido: " << args.first() << "\n";
    ajuda(err);
    return 2;
}
