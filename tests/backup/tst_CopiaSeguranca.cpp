/*
 * Backs up a live test database and restores it into new files, through the command line and
 * through CopiaSeguranca::restaurar directly. Local helpers seed rows, count the rows of every
 * user table and list every file in the test folder. Each case compares those counts and listings
 * before and after a run, so a refused or failed backup or restore is shown to have left the
 * database, the target and the folder as they were. The last test feeds the engine's restore
 * report line by line into the per-table counter.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "backup/core/CopiaSeguranca.h"
#include "cli/Cli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

namespace {

// One command-line run as the tests see it: the exit status and all text written to standard
// output and standard error.
struct Saida
{
    int status;
    QString out;
    QString err;
};

// Both streams write into the strings and are flushed before returning, because a QTextStream may
// still hold buffered text; the folder goes to executarCli as its last argument.
Saida cli(const QStringList &args, const QString &pasta)
{
    QString out, err;
    QTextStream so(&out), se(&err);
    const int rc = executarCli(args, so, se, pasta);
    so.flush();
    se.flush();
    return {rc, out, err};
}

// Counts the rows of each user table (system flag 0, views left out) inside one transaction. The
// name is trimmed in SQL because the catalogue pads relation names with blanks. Comparing two such
// hashes checks every table at once.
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
        // The name comes from the catalogue query above.
        q.setSql("select count(*) from " + nome);
        q.open();
        n.insert(nome, q.field(0).asInteger());
    }
    return n;
}

// Accented names make a restore that damaged character data fail the name check later. Movement
// row i goes to company 1 + i % 3, so rows 1..5 go to companies 2, 3, 1, 2, 3.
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

// More rows than the engine's restore report repeats its count for (every 10,000).
void semearMuitas(TestDb &db)
{
    // The recursive d yields 0..9, and five copies of it give the five digits of a number. f.i < 2
    // keeps 2 × 10,000 = 20,000 rows with codes 100..20,099, none clashing with semear's 1..3.
    // lpad makes each code a 14-character CNPJ such as 00000000000100. With semear's three rows
    // this gives the 20,003 checked later.
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj)"
            " with recursive d (i) as (select 0 from rdb$database union all"
            " select i + 1 from d where i < 9)"
            " select 100 + a.i + 10 * b.i + 100 * c.i + 1000 * e.i + 10000 * f.i,"
            " lpad(100 + a.i + 10 * b.i + 100 * c.i + 1000 * e.i + 10000 * f.i, 14, '0')"
            " from d a, d b, d c, d e, d f where f.i < 2");
}

// Gives an empty array when the file cannot be opened, so a path that never existed reads the same
// before and after a refused run.
QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The QFile closes when it leaves scope, so all bytes are on disk before the restore reads the
// file.
void gravar(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every name in the folder, hidden ones too: no temporary file may be left behind.
QStringList arquivos(const QString &pasta)
{
    // Sorted by name, so two listings of an unchanged folder compare equal as lists.
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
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
    void copiaDanificadaNuncaRestaura_data();
    void copiaDanificadaNuncaRestaura();
    void backupRecusaOBanco_data();
    void backupRecusaOBanco();
    void contagemFinalDeCadaTabela();
};

void tst_CopiaSeguranca::copiaRestauradaTemAsMesmasLinhas()
{
    TestDb db;
    semear(db);
    semearMuitas(db);
    // Taken before the backup; the restored file must match this, not the state after the insert
    // below.
    const QHash<QString, qint64> antes = linhasPorTabela(db.dm().BD);
    const QString fbk = db.folder() + "/copia.fbk";
    const QString novo = db.folder() + "/NOVO.FDB";

    // The backup runs while the database stays open and in use.
    const Saida b = cli({"backup", "--db", db.path(), "--saida", fbk}, db.folder());
    QCOMPARE(b.err, QString());
    QCOMPARE(b.status, 0);
    QVERIFY(QFileInfo(fbk).size() > 0);
    // Added after the backup. If the restore read the live database instead of the file,
    // SIMPLES_CADASTRO would have one row more and the comparison with antes would fail.
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (9, '99999999000191')");

    QStringList linhas;
    // The target's first member is the new file and the other two are left empty. The database in
    // use is passed as well, and every progress line is collected.
    const CopiaSeguranca::Restauracao r = CopiaSeguranca::restaurar(
        fbk, {novo, {}, {}}, db.path(), [&](const QString &l) { linhas << l; });
    QVERIFY(!linhas.isEmpty());
    // On a mismatch, the per-table differences become the failure message.
    QVERIFY2(r.confere(), qPrintable(r.divergencias()));
    QHash<QString, qint64> naCopia;
    for (const CopiaSeguranca::Tabela &t : r.tabelas)
        naCopia.insert(t.nome, t.naCopia);
    // 3 rows from semear plus 20,000 from semearMuitas, past the counts the engine repeats at
    // 10,000 and 20,000.
    QCOMPARE(naCopia.value("SIMPLES_CADASTRO"), 20003);
    QCOMPARE(naCopia.value("SIMPLES_MOVIMENTO"), 5);

    // A separate connection opens the restored file to compare its counts with antes.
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
    // The same backup restored into another target; success ends with the sentence that all tables
    // match.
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

    // The test replaces %1 with the target path and %2 with the backup path.
    QTest::newRow("arquivo existente") << "EXISTE.FDB" << true
                                       << "O arquivo '%1' já existe.\nA cópia só é restaurada em um arquivo novo.\n";
    QTest::newRow("banco em uso") << "@" << true
                                  << "Não é possível restaurar sobre o banco de dados em uso.\nEscolha um arquivo novo.\n";
    // No backup is made for this row, so copia.fbk does not exist.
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
    // "@" selects the live database's own path as the target.
    const QString alvo = destino == "@" ? db.path() : db.folder() + "/" + destino;
    QByteArray conteudo;
    // A target that exists but is not a database; its bytes are kept to prove the refusal left it
    // untouched.
    if (destino == "EXISTE.FDB") {
        QFile f(alvo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("não é um banco");
        conteudo = "não é um banco";
    }
    const QHash<QString, qint64> antes = linhasPorTabela(db.dm().BD);

    const Saida s = cli({"restaurar", fbk, "--db", db.path(), "--destino", alvo}, db.folder());
    QCOMPARE(s.status, 1);
    // replace changes the fetched copy, filling in the actual paths.
    QCOMPARE(s.err, mensagem.replace("%1", alvo).replace("%2", fbk));
    // A refused restore must not change the live database.
    QCOMPARE(linhasPorTabela(db.dm().BD), antes);
    if (!conteudo.isEmpty()) {
        QFile f(alvo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), conteudo);
    }
    // A refusal for a missing backup must not create the target either.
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
        // Six bytes, so the size check after the forced backup proves the file was replaced.
        f.write("antiga");
    }
    Saida s = cli({"backup", "--db", db.path(), "--saida", fbk}, db.folder());
    QCOMPARE(s.status, 1);
    // Without --sobrescrever an existing file is refused, and it is named by its file name alone.
    QCOMPARE(s.err, QString("O arquivo copia.fbk já existe.\nUse --sobrescrever para substituí-lo.\n"));
    s = cli({"backup", "--db", db.path(), "--saida", fbk, "--sobrescrever"}, db.folder());
    QCOMPARE(s.err, QString());
    QCOMPARE(s.status, 0);
    // The old content was 6 bytes; a real backup of the fixture is over 1000.
    QVERIFY(QFileInfo(fbk).size() > 1000);
}

void tst_CopiaSeguranca::copiaDanificadaNuncaRestaura_data()
{
    QTest::addColumn<int>("corte");   // bytes kept of the good backup; -1: bytes of another kind
    QTest::addColumn<QString>("motivo");
    const QString incompleta = "A cópia de segurança está incompleta ou danificada";
    const QString outra = "O arquivo não é uma cópia de segurança do banco de dados";
    QTest::newRow("vazia") << 0 << outra;
    // Here 100 means the first 100 bytes, not a percentage; the branch in the test treats it
    // apart.
    QTest::newRow("so o cabecalho") << 100 << incompleta;
    QTest::newRow("cortada no meio") << 50 << incompleta;          // per cent
    QTest::newRow("cortada perto do fim") << 99 << incompleta;     // per cent
    QTest::newRow("outro arquivo") << -1 << outra;
}

// A cut or foreign file is a failure however far the engine got: nothing under the target's
// name, no temporary file left, and the next restore of a good backup works.
void tst_CopiaSeguranca::copiaDanificadaNuncaRestaura()
{
    QFETCH(int, corte);
    QFETCH(QString, motivo);

    TestDb db;
    semear(db);
    semearMuitas(db);
    const QString boa = db.folder() + "/boa.fbk";
    QCOMPARE(cli({"backup", "--db", db.path(), "--saida", boa}, db.folder()).status, 0);
    const QByteArray bytes = ler(boa);
    QByteArray danificada;
    // corte < 0 gives 20,000 bytes of 'x', and 0 or 1 keep that many bytes, so 0 gives an empty
    // file. 100 keeps 100 bytes, and any other value is a percentage: 50 keeps bytes.size() * 50 /
    // 100, half the file.
    if (corte < 0)
        danificada = QByteArray(20000, 'x');
    else if (corte <= 1)
        danificada = bytes.left(corte);
    else if (corte == 100)
        danificada = bytes.left(100);
    else
        danificada = bytes.left(bytes.size() * corte / 100);
    const QString fbk = db.folder() + "/danificada.fbk";
    gravar(fbk, danificada);
    // Listed after the damaged file is written. An equal listing after the restore means the
    // restore left no file at all, neither the target nor a temporary one.
    const QStringList antes = arquivos(db.folder());

    const QString novo = db.folder() + "/NOVO.FDB";
    const Saida s = cli({"restaurar", fbk, "--db", db.path(), "--destino", novo}, db.folder());
    QCOMPARE(s.status, 1);
    // The fixed first line is followed by the reason for this kind of damage; the whole text is
    // printed on failure.
    QVERIFY2(s.err.startsWith("Não foi possível restaurar a cópia; nenhum banco novo foi criado.\n" + motivo),
             qPrintable(s.err));
    QVERIFY(!QFileInfo::exists(novo));
    QCOMPARE(arquivos(db.folder()), antes);

    // The same target name now accepts a good backup, so the failed run left nothing in the way.
    const Saida r = cli({"restaurar", boa, "--db", db.path(), "--destino", novo}, db.folder());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
}

void tst_CopiaSeguranca::backupRecusaOBanco_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("link fisico do banco") << "link"
        << "A cópia de segurança não pode ser gravada sobre o banco de dados.\n";
    QTest::newRow("outro banco de dados") << "outro"
        << "O arquivo \"%1\" é um banco de dados e não pode ser substituído por uma cópia de segurança.\n"
           "Escolha outro nome.\n";
    // In the test, %2 becomes the missing folder's path and %1 the target.
    QTest::newRow("pasta inexistente") << "pasta" << "A pasta \"%2\" não existe.\n";
}

// A second name for the live database, or any database, is never overwritten by a backup.
void tst_CopiaSeguranca::backupRecusaOBanco()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);

    TestDb db;
    semear(db);
    QString alvo;
    if (caso == "link") {
        alvo = db.folder() + "/segundo-nome.fbk";
        // A hard link gives the live database file a second name ending in .fbk; link returns 0 on
        // success.
        QCOMPARE(::link(QFile::encodeName(db.path()).constData(), QFile::encodeName(alvo).constData()), 0);
    } else if (caso == "outro") {
        // A second database is closed before copying, so the copy under the .fbk name in this
        // test's folder is a whole database file.
        TestDb outro;
        alvo = db.folder() + "/outro.fbk";
        outro.dm().BD.close();
        QVERIFY(QFile::copy(outro.path(), alvo));
    } else {
        // The folder nao-existe is never created.
        alvo = db.folder() + "/nao-existe/copia.fbk";
    }
    // Empty for the missing folder's path, which ler cannot open.
    const QByteArray antes = ler(alvo);
    const QHash<QString, qint64> linhas = linhasPorTabela(db.dm().BD);

    // --sobrescrever is given, so the refusal must come from the checks on what the target is, not
    // from the file already existing.
    const Saida s = cli({"backup", "--db", db.path(), "--saida", alvo, "--sobrescrever"}, db.folder());
    QCOMPARE(s.status, 1);
    QCOMPARE(s.err, mensagem.replace("%1", alvo).replace("%2", db.folder() + "/nao-existe"));
    if (caso == "link")
        QVERIFY(QFileInfo(alvo).size() > 100000);   // still the database, not a backup over it
    else
        QCOMPARE(ler(alvo), antes);
    // The live database keeps its row counts as well.
    QCOMPARE(linhasPorTabela(db.dm().BD), linhas);
}

// The engine repeats a table's count as it goes; the last one is the table's.
void tst_CopiaSeguranca::contagemFinalDeCadaTabela()
{
    // Lines are fed one at a time. The expected hash shows that the earlier "restoring table A"
    // and the index line add no entry. C's "0 records restored" still gives C an entry of 0.
    Servicos::ContagemRestauracao c;
    for (const char *l : {"gbak:restoring table A", "gbak:restoring data for table A",
                          "gbak:   10000 records restored", "gbak:   20000 records restored",
                          "gbak:   20003 records restored", "gbak:restoring data for table B",
                          "gbak:   1 records restored", "gbak:    restoring index IDX_A",
                          "gbak:restoring data for table C", "gbak:   0 records restored"})
        c.linha(QString::fromLatin1(l));
    const QHash<QString, qint64> esperado{{"A", 20003}, {"B", 1}, {"C", 0}};
    QCOMPARE(c.contagens(), esperado);
}

TESTE_GUILESS_MAIN(tst_CopiaSeguranca)
#include "tst_CopiaSeguranca.moc"
