/*
 * Runs simples-cli usuario in-process through executarCli, in a fresh temporary directory for each
 * test. Passwords are fed from a memory-backed FILE, and stdout and stderr are captured as
 * strings. Each test checks the exit status and the exact messages, then checks the users file
 * itself, either its bytes or by reading it back with ControleAcesso or CadastroUsuarios to
 * confirm logins, groups and administrator flags. A refused command must leave the file
 * byte-for-byte as it was.
 */
#include "RegistroTestes.h"
#include "access/core/CadastroUsuarios.h"
#include "access/ControleAcesso.h"
#include "access/core/Senha.h"
#include "cli/Cli.h"
#include "widgets/Mensagens.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

// simples-cli usuario, run in-process; passwords come from an in-memory "standard input"
// that is not a terminal, so one line is read.
class tst_CmdUsuario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Senha::usarLimitesMinimos(true);
        Mensagens::ativarModoTeste();
    }
    // A new directory for every test function and data row, so each one starts with no users file.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    // Leaves the CLI with no password stream between tests.
    void cleanup() { entradaSenhaCli = nullptr; }

    void adicionarAdministradorQueEntraNoPrograma();
    void recusas_data();
    void recusas();
    void listarNaoMostraResumos();
    void removerPoupaOUnicoAdministrador();
    void demoCriaUmaVezSo();

private:
    struct Saida
    {
        int status;
        QString out, err;
    };
    Saida rodar(const QStringList &args, const QByteArray &entrada = {});
    QString arquivo() const { return m_dir->filePath("RDusers.RDA"); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

tst_CmdUsuario::Saida tst_CmdUsuario::rodar(const QStringList &args, const QByteArray &entrada)
{
    QByteArray buffer = entrada;
    // fmemopen takes a non-const pointer, so the const entrada is copied first. buffer must
    // outlive f, which is closed before returning.
    FILE *f = fmemopen(buffer.data(), size_t(buffer.size()), "r");
    entradaSenhaCli = f;
    QString out, err;
    QTextStream o(&out), e(&err);
    // The last argument is where the users file goes when --usuarios is not given; the first test
    // finds the file there.
    const int status = executarCli(args, o, e, m_dir->path());
    // QTextStream buffers its output, so both streams are flushed before out and err are copied
    // into the result.
    o.flush();
    e.flush();
    std::fclose(f);
    entradaSenhaCli = nullptr;
    return {status, out, err};
}

void tst_CmdUsuario::adicionarAdministradorQueEntraNoPrograma()
{
    // Beside the executable by default.
    const Saida s = rodar({"usuario", "adicionar", "ana", "--admin"}, "Minha Senha\n");
    QCOMPARE(s.status, 0);
    QVERIFY(s.out.contains("Usuário ANA incluído no grupo ADMINISTRADORES como administrador."));

    QFile f(arquivo());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Passwords compare without regard to case (the login below uses lower case), so the
    // upper-cased bytes are searched for the upper-cased password.
    QVERIFY(!bytes.toUpper().contains("MINHA SENHA"));

    ControleAcesso acesso;
    acesso.setArquivo(arquivo());
    QVERIFY(acesso.login("Ana", "minha senha"));
    QVERIFY(acesso.administrador());
    QCOMPARE(acesso.nivel("Usuriosdosistema1"), 1);   // the group opens every entry

    // A second user in a group of its own, which starts without permissions.
    const Saida t = rodar({"usuario", "adicionar", "bia", "--grupo", "caixa", "--usuarios", arquivo()},
                          "x\n");
    QCOMPARE(t.status, 0);
    QVERIFY2(t.out.contains("o grupo CAIXA não tem acesso a nenhuma entrada do menu"), qPrintable(t.out));
    QVERIFY(t.out.contains("Configurações > Usuários do sistema"));
    // The administrator's run must carry no empty-menu warning; only the new empty group gets one.
    QVERIFY(!s.out.contains("menu vazio"));
    ControleAcesso bia;
    bia.setArquivo(arquivo());
    // The password was typed as "x"; upper case is accepted.
    QVERIFY(bia.login("BIA", "X"));
    QVERIFY(!bia.administrador());
    QCOMPARE(bia.grupo(), QStringLiteral("CAIXA"));
    QCOMPARE(bia.nivel("Usuriosdosistema1"), 0);
}

void tst_CmdUsuario::recusas_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<QString>("erro");
    // Each row runs against a file that already holds ANA. A blank line trims to an empty
    // password, and no input at all gives the same refusal.
    QTest::newRow("senha vazia") << QStringList{"usuario", "adicionar", "ze"} << QByteArray("  \n")
                                 << "A senha não pode ser vazia.";
    QTest::newRow("sem entrada") << QStringList{"usuario", "adicionar", "ze"} << QByteArray()
                                 << "A senha não pode ser vazia.";
    QTest::newRow("nome do mestre") << QStringList{"usuario", "adicionar", "master"} << QByteArray("x\n")
                                    << "O nome MASTER é reservado ao usuário mestre.";
    // The name is trimmed and upper-cased before the duplicate check, so " Ana " collides with
    // ANA.
    QTest::newRow("ja existe") << QStringList{"usuario", "adicionar", " Ana "} << QByteArray("x\n")
                               << "Já existe um usuário com o nome ANA.";
    QTest::newRow("remover desconhecido") << QStringList{"usuario", "remover", "ze"} << QByteArray()
                                          << "Usuário ZE não encontrado.";
    // Input is given so that the refusal comes from the unknown name and not from an empty
    // password.
    QTest::newRow("senha de desconhecido") << QStringList{"usuario", "senha", "ze"} << QByteArray("x\n")
                                           << "Usuário ZE não encontrado.";
}

void tst_CmdUsuario::recusas()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, entrada);
    QFETCH(QString, erro);
    // An existing register is written first, so each refusal is checked against a real file.
    QCOMPARE(rodar({"usuario", "adicionar", "ana", "--admin"}, "a\n").status, 0);
    QFile f(arquivo());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();

    const Saida s = rodar(args, entrada);
    QCOMPARE(s.status, 1);
    QCOMPARE(s.err.trimmed(), erro);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A refused command must not rewrite the file at all.
    QCOMPARE(f.readAll(), antes);
}

void tst_CmdUsuario::listarNaoMostraResumos()
{
    // With no file yet, listar prints only this line.
    QCOMPARE(rodar({"usuario", "listar"}).out.trimmed(), QStringLiteral("Nenhum usuário cadastrado."));
    rodar({"usuario", "adicionar", "ana", "--admin"}, "a\n");
    rodar({"usuario", "adicionar", "bia", "--grupo", "caixa"}, "b\n");
    const Saida s = rodar({"usuario", "listar"});
    QCOMPARE(s.status, 0);
    const QStringList linhas = s.out.trimmed().split('\n');
    // A header line, then one line each for ANA and BIA.
    QCOMPARE(linhas.size(), 3);
    QVERIFY(linhas[1].startsWith("ANA ") && linhas[1].contains("ADMINISTRADORES") && linhas[1].contains("sim"));
    QVERIFY(linhas[2].startsWith("BIA ") && linhas[2].contains("CAIXA") && linhas[2].contains("não"));
    // Password hashes never appear in the listing.
    QVERIFY(!s.out.contains("argon2"));
}

void tst_CmdUsuario::removerPoupaOUnicoAdministrador()
{
    rodar({"usuario", "adicionar", "ana", "--admin"}, "a\n");
    rodar({"usuario", "adicionar", "bia", "--admin"}, "b\n");
    // Removing bia succeeds because ana is still an administrator. That leaves ana as the last
    // one.
    QCOMPARE(rodar({"usuario", "remover", "bia"}).status, 0);
    const Saida s = rodar({"usuario", "remover", "ana"});
    QCOMPARE(s.status, 1);
    QCOMPARE(s.err.trimmed(), QStringLiteral("ANA é o único administrador e não pode ser excluído."));
    const CadastroUsuarios c = CadastroUsuarios::ler(arquivo());
    QCOMPARE(c.usuarios.size(), 1);
    QCOMPARE(c.usuarios[0].nome, QStringLiteral("ANA"));
}

void tst_CmdUsuario::demoCriaUmaVezSo()
{
    const Saida s = rodar({"usuario", "demo"});
    QCOMPARE(s.status, 0);
    const QStringList linhas = s.out.trimmed().split('\n');
    // The output is exactly the user line and the password line.
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas[0], QStringLiteral("Usuário: DEMO"));
    QVERIFY(linhas[1].startsWith("Senha: "));
    const QString senha = linhas[1].mid(7);
    // The generated password is the ten characters after the "Senha: " prefix.
    QCOMPARE(senha.size(), 10);

    ControleAcesso acesso;
    acesso.setArquivo(arquivo());
    QVERIFY(acesso.login("demo", senha));
    QVERIFY(acesso.administrador());

    // With DEMO already present, a second run prints nothing on either stream and still exits 0.
    const Saida denovo = rodar({"usuario", "demo"});
    QCOMPARE(denovo.status, 0);
    QCOMPARE(denovo.out, QString());
    QCOMPARE(denovo.err, QString());
    QVERIFY(acesso.login("DEMO", senha));   // the password was not replaced
}

TESTE_MAIN(tst_CmdUsuario)
#include "tst_CmdUsuario.moc"
