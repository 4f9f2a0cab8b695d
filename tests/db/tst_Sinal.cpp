#include "RegistroTestes.h"
#include "TestDb.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <ibase.h>

// A terminate signal shuts the client's engine down and tells the program, which must
// still be able to let go of its connection afterwards.
class tst_Sinal : public QObject
{
    Q_OBJECT

private slots:
    void manipuladorQueLancaEncerraOPrograma()
    {
        // In a process of its own: the signal ends it one way or another.
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("SINAL_MANIPULADOR_LANCA"), QStringLiteral("1"));
        // Lock files of its own: its engine ends with it, not as this one's will.
        QTemporaryDir travas;
        ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), travas.path());
        filho.setProcessEnvironment(ambiente);
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("tst_Sinal")});
        QVERIFY(filho.waitForFinished(60000));
        // Not std::terminate's abort, nor a process that lives on without its engine.
        QCOMPARE(filho.exitStatus(), QProcess::NormalExit);
        QCOMPARE(filho.exitCode(), EXIT_FAILURE);
    }

    void terminarFechaSemTravar()
    {
        std::atomic<bool> avisado{false};
        Database::setTerminationHandler([&] { avisado = true; });
        {
            TestDb db;
            db.exec("insert into contribuintes (co_codigo, co_nome) values (1, 'A')");
            // The client's signal thread clears its flag when it first runs: a signal that
            // comes before that (a loaded machine, just after the attach) is lost for good.
            QTest::qWait(1000);
            std::raise(SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(avisado.load(), 20000);
        }   // closing here must return
        Database::setTerminationHandler({});
    }
};

// The child of manipuladorQueLancaEncerraOPrograma: a handler that throws, then the
// shutdown a signal starts, asked of the client directly so that no timing of its signal
// thread comes into it.
static int manipuladorQueLanca()
{
    Database::setTerminationHandler([] { throw std::runtime_error("falhou"); });
    QTemporaryDir pasta;
    Database db;
    db.setDatabaseName(pasta.filePath("x.fdb"));
    db.create(Database::Escrita::Assincrona);
    fb_shutdown(5000, fb_shutrsn_signal);
    return 2;   // the exception went astray in the client, which lives on
}

TESTE_PRINCIPAL
{
    if (qEnvironmentVariableIsSet("SINAL_MANIPULADOR_LANCA"))
        return manipuladorQueLanca();
    QCoreApplication app(argc, argv);
    tst_Sinal t;
    // Qt Test's own crash handler would take the signal first.
    QStringList args = app.arguments();
    args << QStringLiteral("-nocrashhandler");
    return QTest::qExec(&t, args);
}
#include "tst_Sinal.moc"
