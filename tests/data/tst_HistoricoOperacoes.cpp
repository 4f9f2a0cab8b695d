/*
 * Tests the operations journal end to end: imports and backups run through the command line, and
 * the journal is then read back with consultar, listed by the historico command and shown in the
 * window. init fixes the clock, turns on the message test mode and sets the current user. cleanup
 * undoes all three, so each case starts from the same state. Helpers write a small return file
 * into the test database's folder, run the command line while capturing its output and error
 * streams, and hash files with SHA-256 for comparison with the digests stored in the journal.
 */
#include "RegistroTestes.h"
#include "../collections/RetornoTeste.h"
#include "TestDb.h"
#include "cli/Cli.h"
#include "common/Clock.h"
#include "data/UHistoricoOperacoes.h"
#include "data/core/HistoricoOperacoes.h"
#include "widgets/DataGrid.h"
#include "widgets/Mensagens.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>

using namespace HistoricoOperacoes;

// The operations journal: a row per operation started, completed as it ends; a row left
// by a dead process reads as interrupted; an older database gets the table; a journal
// that cannot be written is reported and changes nothing of the operation.
class tst_HistoricoOperacoes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Mensagens::ativarModoTeste();
        // The fixed time becomes the start of each operation recorded, and importacaoRegistrada
        // and janela compare against it.
        Clock::fix(QDateTime(QDate(2024, 3, 28), QTime(9, 30)));
        definirUsuario("MARIA");
    }
    void cleanup()
    {
        Mensagens::desativarModoTeste();
        Clock::fix({});
        definirUsuario({});
    }
    void importacaoRegistrada();
    void interrompida();
    void bancoAntigo();
    void falhaDoHistoricoNaoMudaImportacao();
    void linhaDeComando_data();
    void linhaDeComando();
    void janela();
};

namespace {

// The file holds two detail records, which is why a successful import is recorded with two records
// and two movements.
QString gravarRetorno(TestDb &db, const QString &nome = "RET.TXT")
{
    using namespace RetornoTeste;
    QFile f(db.folder() + "/" + nome);
    f.open(QIODevice::WriteOnly);
    f.write(arquivo({detalhe(), detalhe()}, 123456));
    return f.fileName();
}

// Always appends --db with the test database, so callers pass only the command and its options;
// each stream is handed back only when its pointer is given.
int cli(TestDb &db, const QStringList &args, QString *saida = nullptr, QString *erro = nullptr)
{
    QString out, err;
    QTextStream so(&out), se(&err);
    const int rc = executarCli(args + QStringList{"--db", db.path()}, so, se, db.folder());
    // QTextStream buffers its writes, so without the flush the copied strings could be incomplete.
    so.flush();
    se.flush();
    if (saida)
        *saida = out;
    if (erro)
        *erro = err;
    return rc;
}

// Returns the digest as hex text, the form compared with the sha256 text stored in the journal.
QByteArray sha(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

}

void tst_HistoricoOperacoes::importacaoRegistrada()
{
    TestDb db;
    const QString caminho = gravarRetorno(db);
    const QByteArray hash = sha(caminho);
    const qint64 tamanho = QFile(caminho).size();
    QCOMPARE(cli(db, {"importar-retorno", caminho, "--data-contabil", "28/03/2024"}), 0);
    // Same content under another name: the import is refused by content and exits with 1, yet the
    // refusal is still recorded.
    const QString copia = gravarRetorno(db, "RET2.TXT");   // the same file again: refused
    QCOMPARE(cli(db, {"importar-retorno", copia, "--data-contabil", "28/03/2024"}), 1);

    // Rows come newest first: index 0 is the refused second import and index 1 the first one,
    // whose file name is stored without its folder.
    const QVector<Registro> r = consultar(db.trans(), {});
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[1].tipo, Tipo::Retorno);
    QCOMPARE(r[1].arquivo, QString("RET.TXT"));
    QCOMPARE(r[1].tamanho, tamanho);
    QCOMPARE(r[1].sha256.toLatin1(), hash);
    QCOMPARE(r[1].usuario, QString("MARIA"));
    QCOMPARE(r[1].maquina, QSysInfo::machineHostName());
    QCOMPARE(r[1].inicio, QDateTime(QDate(2024, 3, 28), QTime(9, 30)));
    QVERIFY(r[1].fim.isValid());
    QCOMPARE(r[1].situacao, Situacao::Concluida);
    QCOMPARE(r[1].registros, 2);
    QVERIFY(r[1].mensagem.startsWith("Dados importados com sucesso."));
    QCOMPARE(r[0].situacao, Situacao::Recusada);
    QCOMPARE(r[0].sha256.toLatin1(), hash);
    QCOMPARE(r[0].mensagem, QString("Não foi possível efetuar a importação. Este arquivo de retorno já foi importado."));

    // A backup names the file it wrote, with its size and digest.
    const QString fbk = db.folder() + "/copia.fbk";
    db.trans().commit();
    QCOMPARE(cli(db, {"backup", "--saida", fbk}), 0);
    // The backup is now the newest row, so first() picks it.
    const Registro b = consultar(db.trans(), {}).first();
    QCOMPARE(b.tipo, Tipo::Backup);
    QCOMPARE(b.arquivo, QString("copia.fbk"));
    QCOMPARE(b.sha256.toLatin1(), sha(fbk));
    QCOMPARE(b.situacao, Situacao::Concluida);
}

void tst_HistoricoOperacoes::interrompida()
{
    TestDb db;
    // Creates the journal table directly, because these rows are inserted by hand rather than by
    // an operation.
    garantirTabela(db.dm().BD);
    // A row of a connection that is gone, and one of this very connection.
    db.exec("insert into simples_operacao (so_sequencia, so_tipo, so_situacao, so_conexao, so_inicio)"
            " values (1, 'PGDAS', 'A', -5, '2024-03-01 10:00')");
    // current_connection gives this very connection, so the process of this row is still alive.
    db.exec("insert into simples_operacao (so_sequencia, so_tipo, so_situacao, so_conexao, so_inicio)"
            " values (2, 'PGDAS', 'A', current_connection, '2024-03-01 11:00')");
    // An in-progress row whose connection is not current reads as interrupted, while the row of
    // the live connection stays in progress; newest first puts row 2 at index 0.
    const QVector<Registro> r = consultar(db.trans(), {});
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].situacao, Situacao::EmAndamento);
    QCOMPARE(r[1].situacao, Situacao::Interrompida);
    QCOMPARE(nomeSituacao(r[1].situacao), QString("interrompida"));
}

void tst_HistoricoOperacoes::bancoAntigo()
{
    TestDb db;
    // Dropping the table and its generator makes an older database; the import must create them
    // again and record a completed row.
    db.exec("drop table simples_operacao");
    db.exec("drop generator gen_simples_operacao");
    const QString caminho = gravarRetorno(db);
    QCOMPARE(cli(db, {"importar-retorno", caminho, "--data-contabil", "28/03/2024"}), 0);
    QCOMPARE(db.scalar("select count(*) from simples_operacao where so_situacao = 'C'"), 1);
}

void tst_HistoricoOperacoes::falhaDoHistoricoNaoMudaImportacao()
{
    TestDb db;
    // The trigger raises on every insert, so nothing can be written to the journal.
    db.exec("create exception e_historico 'historico fora do ar'");
    db.exec("create trigger t_historico for simples_operacao before insert as begin exception e_historico; end");
    const QString caminho = gravarRetorno(db);
    QString out, err;
    // The import still exits with 0; the journal failure only goes to the error stream, followed
    // by the database's message.
    QCOMPARE(cli(db, {"importar-retorno", caminho, "--data-contabil", "28/03/2024"}, &out, &err), 0);
    QVERIFY2(err.startsWith("Não foi possível registrar a operação no histórico de operações.\n\nErro: "), qPrintable(err));
    QVERIFY(err.contains("historico fora do ar"));
    QVERIFY(out.startsWith("Dados importados com sucesso."));
    // Both movements were imported while the journal stayed empty.
    QCOMPARE(db.scalar("select count(*) from simples_movimento"), 2);
    QCOMPARE(db.scalar("select count(*) from simples_operacao"), 0);
}

void tst_HistoricoOperacoes::linhaDeComando_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("linhas");     // rows listed
    QTest::addColumn<QString>("erro");
    // Three rows are seeded; each filter below keeps one of them, and a start date far ahead keeps
    // none.
    QTest::newRow("tudo") << QStringList{} << 0 << 3 << "";
    QTest::newRow("por tipo") << QStringList{"--tipo", "pgdas"} << 0 << 1 << "";
    // The row at 23:59:59 falls inside a one-day range, so the end date covers the whole day.
    QTest::newRow("período") << QStringList{"--de", "02/03/2024", "--ate", "02/03/2024"} << 0 << 1 << "";
    // The user filter is given in lower case and still matches the name stored in upper case.
    QTest::newRow("usuário") << QStringList{"--usuario", "joao"} << 0 << 1 << "";
    QTest::newRow("nada") << QStringList{"--de", "01/01/2030"} << 0 << 0 << "";
    QTest::newRow("tipo errado") << QStringList{"--tipo", "XYZ"} << 1 << 0
                                 << "Tipo de operação desconhecido: XYZ\nUse RETORNO, PGDAS, PARCSN, FEBRABAN, BACKUP ou RESTAURACAO.\n";
    // An impossible day is rejected as an invalid date with status 1.
    QTest::newRow("data errada") << QStringList{"--de", "31/02/2024"} << 1 << 0 << "Data inválida: 31/02/2024\n";
}

void tst_HistoricoOperacoes::linhaDeComando()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(int, linhas);
    QFETCH(QString, erro);
    TestDb db;
    garantirTabela(db.dm().BD);
    db.exec("insert into simples_operacao (so_sequencia, so_tipo, so_usuario, so_situacao, so_inicio, so_conexao)"
            " values (1, 'RETORNO', 'MARIA', 'C', '2024-03-01 10:00', -1)");
    db.exec("insert into simples_operacao (so_sequencia, so_tipo, so_usuario, so_situacao, so_inicio, so_conexao)"
            " values (2, 'PGDAS', 'JOAO', 'F', '2024-03-02 23:59:59', -1)");
    db.exec("insert into simples_operacao (so_sequencia, so_tipo, so_usuario, so_situacao, so_inicio, so_conexao)"
            " values (3, 'BACKUP', 'MARIA', 'A', '2024-03-03 08:00', -1)");
    QString out, err;
    QCOMPARE(cli(db, QStringList{"historico"} + args, &out, &err), status);
    QCOMPARE(err, erro);
    if (status == 0) {
        const QStringList l = out.split('\n', Qt::SkipEmptyParts);
        // The output has a header line plus one line per row; with no rows it is a single message
        // line.
        QCOMPARE(l.size(), linhas ? linhas + 1 : 1);
        if (!linhas)
            QCOMPARE(l.first(), QString("Nenhuma operação registrada."));
    }
    // Listing everything shows the in-progress row of a connection that is not current, with its
    // seconds, as interrupted.
    if (args.isEmpty())
        QVERIFY(out.contains("03/03/2024 08:00:00") && out.contains("interrompida"));
}

void tst_HistoricoOperacoes::janela()
{
    TestDb db;
    const QString caminho = gravarRetorno(db);
    QCOMPARE(cli(db, {"importar-retorno", caminho, "--data-contabil", "28/03/2024"}), 0);
    // The window reads the journal through the same transaction and fills the grid on opening.
    TfrmHistoricoOperacoes w(db.trans());
    w.show();
    QAbstractItemModel *m = w.DBGridHistorico->model();
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->index(0, 0).data().toString(), QString("28/03/2024 09:30:00"));
    QCOMPARE(m->index(0, 2).data().toString(), QString("Arquivo de retorno"));
    QCOMPARE(m->index(0, 3).data().toString(), QString("RET.TXT"));
    QCOMPARE(m->index(0, 7).data().toString(), QString("concluída"));
    // Filtering by PGDAS and clicking Consultar queries again; only a return import exists, so the
    // grid empties and export is disabled.
    w.CbBxTipo->setCurrentIndex(w.CbBxTipo->findText("PGDAS"));
    QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
    QCOMPARE(m->rowCount(), 0);
    QVERIFY(!w.BtnExportar->isEnabled());
}

TESTE_MAIN(tst_HistoricoOperacoes)
#include "tst_HistoricoOperacoes.moc"
