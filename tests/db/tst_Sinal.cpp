#include "RegistroTestes.h"
#include "TestDb.h"

#include <QTest>
#include <atomic>
#include <csignal>

// A terminate signal shuts the client's engine down and tells the program, which must
// still be able to let go of its connection afterwards.
class tst_Sinal : public QObject
{
    Q_OBJECT

private slots:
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

TESTE_PRINCIPAL
{
    QCoreApplication app(argc, argv);
    tst_Sinal t;
    // Qt Test's own crash handler would take the signal first.
    QStringList args = app.arguments();
    args << QStringLiteral("-nocrashhandler");
    return QTest::qExec(&t, args);
}
#include "tst_Sinal.moc"
