/*
 * Runs the importar-pgdas command in process against a fresh test database. It checks stdout,
 * stderr, the exit status and the rows stored in simples_pgdas, for one valid file and three
 * failures. Each row seeds the company whose CNPJ the declarations use and, unless "parametros" is
 * false, the controle row. It then writes the file, commits, and calls executarCli with the path
 * and --db.
 */
#include "RegistroTestes.h"
#include "PgdasTeste.h"
#include "TestDb.h"
#include "cli/Cli.h"

#include <QFile>
#include <QTest>

using namespace PgdasTeste;

class tst_CmdImportarPgdas : public QObject
{
    Q_OBJECT

private slots:
    void respostas_data();
    void respostas();
};

void tst_CmdImportarPgdas::respostas_data()
{
    QTest::addColumn<QByteArray>("conteudo");   // empty: no file
    QTest::addColumn<bool>("parametros");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("saida");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<int>("linhas");          // rows stored at the end

    // Header, declaration, DAS, two revenue lines and trailer make 6 lines, and two rows are
    // stored.
    const QByteArray valido = arquivo({declaracao("11222333000181"), das(), receitaDe("1234"), receitaDe("1234")});
    QTest::newRow("importado") << valido << true << 0
                               << " Linhas: 6\nImportação efetuada com êxito!\n\n2 registro(s) gravado(s)\n" << "" << 2;
    // A blank line after the trailer fails the format check before the line count is printed, so
    // stdout stays empty.
    QTest::newRow("formato") << QByteArray(valido + "\r\n") << true << 1 << "" << "Formato de arquivo inválido.\n" << 0;
    // The line count is printed before the missing parameters are found, and nothing is stored.
    QTest::newRow("sem parametros") << valido << false << 1 << " Linhas: 6\n"
                                    << "Parâmetros do sistema não cadastrados.\n" << 0;
    QTest::newRow("erro na linha") << arquivo({declaracao("11222333000181"), das("N", "1,2,3"), receitaDe("1234")})
                                   << true << 1 << " Linhas: 5\n"
                                   << "Erro na linha 3 do arquivo:\n'1,2,3' não é um valor monetário válido.\n" << 0;
}

void tst_CmdImportarPgdas::respostas()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, parametros);
    QFETCH(int, status);
    QFETCH(QString, saida);
    QFETCH(QString, erro);
    QFETCH(int, linhas);

    TestDb db;
    db.exec("insert into simples_empresas (se_codigo, se_cnpj) values (1, '11222333000181')");
    if (parametros)
        db.exec("insert into controle (ct_codigo, ct_razao, ct_cod_municipio) values (1, 'MUNICIPIO', '1234')");
    const QString caminho = db.folder() + "/PGDAS.TXT";
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    // Commits the seeded rows before the command opens the database through its path.
    db.trans().commit();

    QString out, err;
    QTextStream so(&out), se(&err);
    const int rc = executarCli({"importar-pgdas", caminho, "--db", db.path()}, so, se, db.folder());
    // QTextStream buffers its writes, so both strings are complete only after flushing.
    so.flush();
    se.flush();
    QCOMPARE(err, erro);
    QCOMPARE(out, saida);
    QCOMPARE(rc, status);
    QCOMPARE(db.scalar("select count(*) from simples_pgdas"), linhas);
}

TESTE_GUILESS_MAIN(tst_CmdImportarPgdas)
#include "tst_CmdImportarPgdas.moc"
