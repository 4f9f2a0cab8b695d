#include "RegistroTestes.h"
#include "TestDb.h"
#include "backup/core/CopiaSeguranca.h"
#include "cli/Cli.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

struct Saida
{
    int status;
    QString out;
    QString err;
};

Saida cli(const QStringList &args, const QString &pasta)
{
    QString out, err;
    QTextStream so(&out), se(&err);
    const int rc = executarCli(args, so, se, pasta);
    so.flush();
    se.flush();
    return {rc, out, err};
}

QHash<QString, qint64> linhasPorTabela(Database &db)
{
    Transaction tr(db);
    Query tabelas(tr);
    // The operations journal records the backups and restores themselves, so it is the
    // one table whose rows they add.
    tabelas.setSql("select trim(rdb$relation_name) from rdb$relations"
                   " where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"
                   " and rdb$relation_name <> 'SIMPLES_OPERACAO'");
    QHash<QString, qint64> n;
    for (tabelas.open(); !tabelas.eof(); tabelas.next()) {
        const QString nome = tabelas.field(0).asString();
        Query q(tr);
        q.setSql("select count(*) from " + nome);
        q.open();
        n.insert(nome, q.field(0).asInteger());
    }
    return n;
}

void semear(TestDb &db)
{
    db.exec("insert into controle (ct_codigo, ct_razao) values (1, 'MUNICÍPIO DE TESTE')");
    for (int i = 1; i <= 3; ++i)
        db.exec(QString("insert into simples_cadastro (sc_codsimples, sc_cnpj, sc_razaosocial)"
                        " values (%1, '1122233300018%1', 'EMPRESA %1 AÇÃO')").arg(i));
    db.exec("insert into simples_remessa (sr_sequencia, sr_vrtotal) values (1, 1234.56)");
    for (int i = 1; i <= 5; ++i)
        db.exec(QString("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa,"
                        " sm_vrprincipal) values (%1, %2, 1, 10.01)").arg(i).arg(1 + i % 3));
}

}

class tst_CopiaSeguranca : public QObject
{
    Q_OBJECT

private slots:
    void copiaRestauradaTemAsMesmasLinhas();
    void restauracaoRecusada_data();
    void restauracaoRecusada();
    void backupNaoSobrescreveSemPedir();
};

void tst_CopiaSeguranca::copiaRestauradaTemAsMesmasLinhas()
{
    TestDb db;
    semear(db);
    const QHash<QString, qint64> antes = linhasPorTabela(db.dm().BD);
    const QString fbk = db.folder() + "/copia.fbk";
    const QString novo = db.folder() + "/NOVO.FDB";

    // The backup runs while the database stays open and in use.
    const Saida b = cli({"backup", "--db", db.path(), "--saida", fbk}, db.folder());
    QCOMPARE(b.err, QString());
    QCOMPARE(b.status, 0);
    QVERIFY(QFileInfo(fbk).size() > 0);
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (9, '99999999000191')");

    QStringList linhas;
    const CopiaSeguranca::Restauracao r = CopiaSeguranca::restaurar(
        fbk, {novo, {}, {}}, db.path(), [&](const QString &l) { linhas << l; });
    QVERIFY(!linhas.isEmpty());
    QVERIFY2(r.confere(), qPrintable(r.divergencias()));
    QHash<QString, qint64> naCopia;
    for (const CopiaSeguranca::Tabela &t : r.tabelas)
        naCopia.insert(t.nome, t.naCopia);
    QCOMPARE(naCopia.value("SIMPLES_CADASTRO"), 3);
    QCOMPARE(naCopia.value("SIMPLES_MOVIMENTO"), 5);

    Database restaurado;
    restaurado.setDatabaseName(novo);
    restaurado.open();
    QCOMPARE(linhasPorTabela(restaurado), antes);
    {
        Transaction tr(restaurado);
        Query q(tr);
        q.setSql("select sc_razaosocial from simples_cadastro where sc_codsimples = 2");
        q.open();
        QCOMPARE(q.asString("sc_razaosocial"), QString("EMPRESA 2 AÇÃO"));
    }
    restaurado.close();

    // The command line restores as well, into yet another new file.
    const QString outro = db.folder() + "/OUTRO.FDB";
    const Saida s = cli({"restaurar", fbk, "--db", db.path(), "--destino", outro}, db.folder());
    QCOMPARE(s.err, QString());
    QCOMPARE(s.status, 0);
    QVERIFY(s.out.contains("Todas as tabelas conferem com a cópia."));
}

void tst_CopiaSeguranca::restauracaoRecusada_data()
{
    QTest::addColumn<QString>("destino");   // "@" stands for the database in use
    QTest::addColumn<bool>("comCopia");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("arquivo existente") << "EXISTE.FDB" << true
                                       << "O arquivo '%1' já existe.\nA cópia só é restaurada em um arquivo novo.\n";
    QTest::newRow("banco em uso") << "@" << true
                                  << "Não é possível restaurar sobre o banco de dados em uso.\nEscolha um arquivo novo.\n";
    QTest::newRow("sem copia") << "NOVO.FDB" << false
                               << "O arquivo de cópia '%2' não foi encontrado.\n";
}

void tst_CopiaSeguranca::restauracaoRecusada()
{
    QFETCH(QString, destino);
    QFETCH(bool, comCopia);
    QFETCH(QString, mensagem);

    TestDb db;
    semear(db);
    const QString fbk = db.folder() + "/copia.fbk";
    if (comCopia)
        QCOMPARE(cli({"backup", "--db", db.path(), "--saida", fbk}, db.folder()).status, 0);
    const QString alvo = destino == "@" ? db.path() : db.folder() + "/" + destino;
    QByteArray conteudo;
    if (destino == "EXISTE.FDB") {
        QFile f(alvo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("não é um banco");
        conteudo = "não é um banco";
    }
    const QHash<QString, qint64> antes = linhasPorTabela(db.dm().BD);

    const Saida s = cli({"restaurar", fbk, "--db", db.path(), "--destino", alvo}, db.folder());
    QCOMPARE(s.status, 1);
    QCOMPARE(s.err, mensagem.replace("%1", alvo).replace("%2", fbk));
    QCOMPARE(linhasPorTabela(db.dm().BD), antes);
    if (!conteudo.isEmpty()) {
        QFile f(alvo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), conteudo);
    }
    if (destino == "NOVO.FDB")
        QVERIFY(!QFileInfo::exists(alvo));
}

void tst_CopiaSeguranca::backupNaoSobrescreveSemPedir()
{
    TestDb db;
    const QString fbk = db.folder() + "/copia.fbk";
    {
        QFile f(fbk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("antiga");
    }
    Saida s = cli({"backup", "--db", db.path(), "--saida", fbk}, db.folder());
    QCOMPARE(s.status, 1);
    QCOMPARE(s.err, QString("O arquivo copia.fbk já existe.\nUse --sobrescrever para substituí-lo.\n"));
    s = cli({"backup", "--db", db.path(), "--saida", fbk, "--sobrescrever"}, db.folder());
    QCOMPARE(s.err, QString());
    QCOMPARE(s.status, 0);
    QVERIFY(QFileInfo(fbk).size() > 1000);
}

TESTE_GUILESS_MAIN(tst_CopiaSeguranca)
#include "tst_CopiaSeguranca.moc"
