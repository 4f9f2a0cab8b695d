/*
 * Runs the program against a Firebird server on loopback, and init skips every test when no server
 * is set up. The tests cover several things: import and export results that must equal the
 * embedded engine's, an export while another connection deletes data, command-line imports started
 * together that must queue behind an import lock, connection errors that tell the user what to do,
 * and backup and restore through the server. executar runs one statement and commits it, so that
 * other connections and processes see the result. exportar writes a Febraban file for the fixed
 * date contabil and reads it back.
 */
#include "RegistroTestes.h"
#include "ServidorTeste.h"
#include "TestDb.h"
#include "../../bench/gerador_retorno.h"
#include "collections/core/ImportadorRetorno.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "data/core/TravaImportacao.h"
#include "export/core/ExportadorFebraban.h"
#include "backup/core/CopiaSeguranca.h"

#include <QDir>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The program through a Firebird server on loopback, side by side with the embedded engine.
class tst_Servidor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void importacaoEExportacaoComoNoEmbarcado();
    void exportacaoComExclusaoAoMesmoTempo();
    void importacoesAoMesmoTempo_data();
    void importacoesAoMesmoTempo();
    void falhasDeConexaoDizemOQueFazer_data();
    void falhasDeConexaoDizemOQueFazer();
    void copiaPeloServidorGravadaAqui();
};

namespace {

// This is the same date that importacoesAoMesmoTempo passes to the command line as "28/03/2024".
const QDate contabil(2024, 3, 28);

void executar(Transaction &tr, const QString &sql)
{
    Query q(tr);
    q.setSql(sql);
    q.exec();
    tr.commit();
}

// The result is empty when there are no movements for the date, or when the written file cannot be
// read.
QByteArray exportar(Transaction &tr, const QString &caminho)
{
    DadosExportacaoFebraban dados;
    dados.dataContabil = contabil;
    dados.banco = QStringLiteral("104");
    dados.sigla = QStringLiteral("PMX");
    dados.codFebraban = QStringLiteral("1234");
    dados.parcelamento = ExportadorFebraban::lerParcelamento(tr);
    ExportadorFebraban exportador(tr);
    if (!exportador.abrirMovimentos(contabil))
        return {};
    exportador.gravar(caminho, dados);
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}

void tst_Servidor::init()
{
    SERVIDOR_OU_PULA();
}

void tst_Servidor::importacaoEExportacaoComoNoEmbarcado()
{
    // Registered and new companies, a CNPJ on many lines, more lines than one batch.
    GeradorRetorno::Opcoes o;
    // 60 CNPJs are generated as registered, but only 30 of them are inserted below, so the rest
    // count as unknown to the register.
    o.detalhes = 1237;
    o.registradas = 60;
    o.fracaoNovas = 0.05;
    const QByteArray arquivo = GeradorRetorno::gerar(o);
    const QString registradas = QStringLiteral(
        "insert into simples_cadastro (sc_codsimples, sc_cnpj) values (%1, '%2')");
    const QString controle = QStringLiteral(
        "insert into controle (ct_codigo, ct_vrparcto_simples, ct_exerparcto_simples) values (1, 100.00, 2030)");

    TestDb embarcado;
    auto servidor = ServidorTeste::conectar(ServidorTeste::novoBanco(QStringLiteral("igual")));
    // A new company the tax system knows: its business goes with it into the register.
    const QString tributos = QStringLiteral("insert into empresas (mo_codigo, mo_cnpj) values (77, '%1')")
                                 .arg(QString::fromLatin1(GeradorRetorno::cnpjNovo(3)));
    // The same script runs on both engines, each with its own database.
    for (Transaction *tr : {&embarcado.trans(), &servidor->Trans}) {
        executar(*tr, controle);
        executar(*tr, tributos);
        // The register codes are 1, 4, 7 … 88 (3i + 1).
        for (int i = 0; i < 30; ++i)
            executar(*tr, registradas.arg(3 * i + 1).arg(QString::fromLatin1(GeradorRetorno::cnpjRegistrado(i))));
        const ResultadoRetorno r = ImportadorRetorno::importar(LinhasArquivo(arquivo), contabil, *tr);
        QCOMPARE(r.registros, o.detalhes);
    }
    const QStringList linhas = ServidorTeste::tabelasDaImportacao(embarcado.trans());
    // More rows than the 30 registered companies, the one tax company and one row per detail.
    QVERIFY(linhas.size() > 30 + 1 + o.detalhes);
    // The new company appears exactly once, carrying code 77 from the tax table.
    QVERIFY(linhas.filter(QStringLiteral("|77|%1|").arg(QString::fromLatin1(GeradorRetorno::cnpjNovo(3)))).size() == 1);
    // The server's tables must match the embedded dump line for line.
    QCOMPARE(ServidorTeste::tabelasDaImportacao(servidor->Trans), linhas);

    QTemporaryDir pasta;
    const QByteArray doEmbarcado = exportar(embarcado.trans(), pasta.filePath("embarcado.txt"));
    // One newline per detail, plus one.
    QCOMPARE(doEmbarcado.count('\n'), o.detalhes + 1);
    QCOMPARE(exportar(servidor->Trans, pasta.filePath("servidor.txt")), doEmbarcado);
}

void tst_Servidor::exportacaoComExclusaoAoMesmoTempo()
{
    const QString banco = ServidorTeste::novoBanco(QStringLiteral("exclusao"));
    auto exportacao = ServidorTeste::conectar(banco);
    auto outro = ServidorTeste::conectar(banco);
    GeradorRetorno::Opcoes o;
    o.detalhes = 400;
    // Two remittances of 400 details each, imported through the other connection.
    for (int remessa = 1; remessa <= 2; ++remessa) {
        o.nroRemessa = remessa;
        ImportadorRetorno::importar(LinhasArquivo(GeradorRetorno::gerar(o)), contabil, outro->Trans);
    }

    QTemporaryDir pasta;
    DadosExportacaoFebraban dados;
    dados.dataContabil = contabil;
    dados.codFebraban = QStringLiteral("1234");
    ExportadorFebraban exportador(exportacao->Trans);
    QVERIFY(exportador.abrirMovimentos(contabil));
    // Another connection deletes a remittance while the file is being written.
    const ResultadoExportacaoFebraban r = exportador.gravar(pasta.filePath("f.txt"), dados, [&](int64_t n) {
        if (n == 10)
            executar(outro->Trans, QStringLiteral("delete from simples_remessa where sr_sequencia = 2"));
    });
    // The export still writes both remittances: 800 records.
    QCOMPARE(r.registros, 800);
    QFile f(pasta.filePath("f.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 801 newlines make 802 lines, and the last line, with no newline after it, carries the count
    // 802.
    QCOMPARE(bytes.count('\n'), 801);
    QCOMPARE(bytes.mid(bytes.lastIndexOf('\n') + 1, 7), QByteArray("Z000802"));
    Query q(outro->Trans);
    q.setSql(QStringLiteral("select count(*) from simples_movimento"));
    q.open();
    // The delete did take effect: only remittance 1's 400 movements remain.
    QCOMPARE(q.field(0).asInteger(), 400);
}

void tst_Servidor::importacoesAoMesmoTempo_data()
{
    // The remittance number of each file; equal numbers are the same file twice.
    QTest::addColumn<QList<int>>("remessas");
    QTest::newRow("duas") << QList<int>{1, 2};
    QTest::newRow("tres") << QList<int>{1, 2, 3};
    QTest::newRow("o mesmo arquivo duas vezes") << QList<int>{7, 7};
}

void tst_Servidor::importacoesAoMesmoTempo()
{
    QFETCH(QList<int>, remessas);
    // Each data row gets its own database: "concorrentes21", "concorrentes31" and
    // "concorrentes27".
    const QString banco = ServidorTeste::novoBanco(QStringLiteral("concorrentes%1").arg(remessas.size())
                                                   + QString::number(remessas.first()));
    QTemporaryDir pasta;
    GeradorRetorno::Opcoes o;
    o.detalhes = 300;
    o.registradas = 40;   // companies new to the register, shared by the files

    // Another import holds the database while the commands start: each of them waits,
    // saying so, and all go on once it lets go.
    auto outra = ServidorTeste::conectar(banco);
    // Held in an optional so that reset can release the lock at a chosen moment.
    std::optional<TravaImportacao> trava(std::in_place, outra->Trans);
    QList<QProcess *> processos;
    for (int i = 0; i < remessas.size(); ++i) {
        o.nroRemessa = remessas[i];
        const QString arquivo = pasta.filePath(QStringLiteral("RET%1.TXT").arg(i));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(GeradorRetorno::gerar(o));
        f.close();
        auto *p = new QProcess(this);
        p->start(qEnvironmentVariable("SIMPLES_CLI"),
                 {"importar-retorno", arquivo, "--data-contabil", "28/03/2024", "--db", banco});
        processos << p;
    }
    QList<QByteArray> erros(processos.size());
    QElapsedTimer espera;
    espera.start();
    for (int i = 0; i < processos.size(); ++i) {
        // The 30-second budget is shared by all the processes, because the timer starts only once.
        while (!erros[i].contains("Aguardando outra importação terminar...") && espera.elapsed() < 30000) {
            processos[i]->waitForReadyRead(200);
            erros[i] += processos[i]->readAllStandardError();
        }
        QVERIFY2(erros[i].contains("Aguardando outra importação terminar..."), erros[i].constData());
    }
    // The lock is released only after every process has said that it is waiting.
    trava.reset();

    QList<int> status;
    for (int i = 0; i < processos.size(); ++i) {
        QVERIFY(processos[i]->waitForFinished(120000));
        erros[i] += processos[i]->readAllStandardError();
        status << processos[i]->exitCode();
        delete processos[i];
    }
    Query q(outra->Trans);
    q.setSql(QStringLiteral("select count(*), min(sr_sequencia), max(sr_sequencia) from simples_remessa"));
    q.open();
    // Repeated numbers count once, so {7, 7} expects a single remittance.
    const int esperadas = int(QSet<int>(remessas.begin(), remessas.end()).size());
    QCOMPARE(q.field(0).asInteger(), esperadas);
    // The remittance sequences have no gaps: max - min + 1 equals the count.
    QCOMPARE(q.field(2).asInteger() - q.field(1).asInteger() + 1, esperadas);
    Query m(outra->Trans);
    m.setSql(QStringLiteral("select count(*), count(distinct sm_sequencia) from simples_movimento"));
    m.open();
    QCOMPARE(m.field(0).asInteger(), esperadas * o.detalhes);
    // Each movement has its own sequence, so no detail was stored twice.
    QCOMPARE(m.field(1).asInteger(), esperadas * o.detalhes);
    // Each file that repeats another is refused after the wait, as already imported.
    for (int i = 0; i < status.size(); ++i) {
        if (status[i] != 0)
            QVERIFY2(erros[i].contains("Este arquivo de retorno já foi importado."), erros[i].constData());
    }
    // Exactly one process succeeds for each distinct file.
    QCOMPARE(int(status.count(0)), esperadas);
}

void tst_Servidor::falhasDeConexaoDizemOQueFazer_data()
{
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("frase");
    const QString caminho = qEnvironmentVariable("SIMPLES_SERVIDOR_PASTA") + QStringLiteral("/nenhum.fdb");
    // A real server with a wrong password. Port 1 on loopback has no server at all.
    QTest::newRow("senha errada") << qEnvironmentVariable("SIMPLES_SERVIDOR") + u':' + caminho
                                  << "errada" << "O servidor não aceitou o usuário e a senha";
    QTest::newRow("porta sem servidor") << QStringLiteral("127.0.0.1/1:") + caminho << ""
                                        << "Não foi possível alcançar o servidor";
}

void tst_Servidor::falhasDeConexaoDizemOQueFazer()
{
    QFETCH(QString, banco);
    QFETCH(QString, senha);
    QFETCH(QString, frase);
    Database db;
    db.setDatabaseName(banco);
    db.setUser(qEnvironmentVariable("ISC_USER"));
    db.setPassword(senha);
    try {
        db.open();
        QFAIL("connected");
    } catch (const FbError &e) {
        QVERIFY2(e.message().startsWith(frase), qPrintable(e.message()));
        // The message ends with \r followed by the client library's own text.
        QVERIFY(e.message().endsWith(u'\r' + e.clientText()));
        QVERIFY(e.pointsToSettings());
    }
}

// Through a server the backup is streamed to this program and written here; the server's
// disk gets nothing, and a restore never replaces a database there nor leaves a cut one.
void tst_Servidor::copiaPeloServidorGravadaAqui()
{
    const QString banco = ServidorTeste::novoBanco(QStringLiteral("copia"));
    {
        auto dm = ServidorTeste::conectar(banco);
        executar(dm->Trans, QStringLiteral("insert into simples_cadastro (sc_codsimples, sc_cnpj)"
                                           " values (1, '11222333000181')"));
    }
    const QString pastaServidor = qEnvironmentVariable("SIMPLES_SERVIDOR_PASTA");
    const QString prefixo = qEnvironmentVariable("SIMPLES_SERVIDOR") + u':' + pastaServidor + u'/';
    // The server folder is listed before the backup, to show that the backup creates nothing
    // there.
    const QStringList noServidor = QDir(pastaServidor).entryList(QDir::Files | QDir::Hidden);
    QTemporaryDir aqui;
    const QString fbk = aqui.filePath(QStringLiteral("copia.fbk"));

    CopiaSeguranca::copiar({banco, {}, {}}, fbk, nullptr);
    // A backup of more than 1000 bytes was written on this side.
    QVERIFY(QFileInfo(fbk).size() > 1000);
    QCOMPARE(QDir(pastaServidor).entryList(QDir::Files | QDir::Hidden), noServidor);

    const QString novo = prefixo + QStringLiteral("restaurado.fdb");
    const CopiaSeguranca::Restauracao r = CopiaSeguranca::restaurar(fbk, {novo, {}, {}}, banco, nullptr);
    QVERIFY2(r.confere(), qPrintable(r.divergencias()));
    {
        auto dm = ServidorTeste::conectar(novo);
        Query q(dm->Trans);
        q.setSql(QStringLiteral("select count(*) from simples_cadastro"));
        q.open();
        QCOMPARE(q.field(0).asInteger(), 1);
    }

    // Over an existing database of the server: refused, that database untouched.
    try {
        // Restoring over the database that already exists must throw Recusa, mentioning that it
        // already exists.
        CopiaSeguranca::restaurar(fbk, {banco, {}, {}}, novo, nullptr);
        QFAIL("restaurou sobre um banco existente");
    } catch (const CopiaSeguranca::Recusa &e) {
        QVERIFY2(e.message().contains(QStringLiteral("já existe")), qPrintable(e.message()));
    }
    // The database still opens after the refused restore.
    ServidorTeste::conectar(banco);

    // A cut backup: an error, and no database left on the server.
    QFile inteira(fbk);
    QVERIFY(inteira.open(QIODevice::ReadOnly));
    const QByteArray bytes = inteira.readAll();
    const QString cortada = aqui.filePath(QStringLiteral("cortada.fbk"));
    QFile f(cortada);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Only the first two thirds of the backup are kept.
    f.write(bytes.left(bytes.size() * 2 / 3));
    f.close();
    try {
        CopiaSeguranca::restaurar(cortada, {prefixo + QStringLiteral("cortado.fdb"), {}, {}}, banco, nullptr);
        QFAIL("restaurou uma cópia cortada");
    } catch (const CopiaSeguranca::Falha &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("A cópia de segurança está incompleta")),
                 qPrintable(e.message()));
    }
    // The failed restore leaves no cortado.fdb in the server folder.
    QVERIFY(!QFileInfo::exists(pastaServidor + QStringLiteral("/cortado.fdb")));
}

TESTE_GUILESS_MAIN(tst_Servidor)
#include "tst_Servidor.moc"
