/*
 * Checks the file dialog wrapper two ways. In test mode, each call takes the next queued answer
 * and records a request with its kind, title, folder and filter. With the real Qt save dialog, the
 * dialog is inspected and answered from a timer once it is modal. init turns test mode on and
 * cleanup turns it off around every test.
 */
#include "RegistroTestes.h"
#include "widgets/Dialogos.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestDialogos : public QObject
{
    Q_OBJECT

private slots:
    void init() { Dialogos::ativarModoTeste(); }
    void cleanup() { Dialogos::desativarModoTeste(); }

    void roteiro();
    void extensaoPadraoNoRoteiro_data();
    void extensaoPadraoNoRoteiro();
    void salvarReal();
};

void TestDialogos::roteiro()
{
    // Answers are taken in call order, whatever kind of dialog asks.
    Dialogos::programarRespostas({"/dados/ret.txt", "/saida"});
    QCOMPARE(Dialogos::abrirArquivo(nullptr, "Abrir", "/dados", "Texto (*.txt)"),
             QStringLiteral("/dados/ret.txt"));
    QCOMPARE(Dialogos::escolherPasta(nullptr, "Pasta", "/"), QStringLiteral("/saida"));
    QCOMPARE(Dialogos::respostasPendentes(), 0);
    // An empty script is a cancel.
    QCOMPARE(Dialogos::salvarArquivo(nullptr, "Salvar", "/x/a.rem", "*.rem", "rem"), QString());

    const QList<Dialogos::Pedido> log = Dialogos::registro();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[0].tipo, QStringLiteral("abrir"));
    QCOMPARE(log[0].titulo, QStringLiteral("Abrir"));
    QCOMPARE(log[0].pasta, QStringLiteral("/dados"));
    QCOMPARE(log[0].filtro, QStringLiteral("Texto (*.txt)"));
    QCOMPARE(log[1].tipo, QStringLiteral("pasta"));
    QCOMPARE(log[2].tipo, QStringLiteral("salvar"));
    // For a save, the folder field records the initial file path as given.
    QCOMPARE(log[2].pasta, QStringLiteral("/x/a.rem"));

    Dialogos::limparRegistro();
    QVERIFY(Dialogos::registro().isEmpty());
}

void TestDialogos::extensaoPadraoNoRoteiro_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("extensao");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("sem sufixo") << "/x/febraban" << "txt" << "/x/febraban.txt";
    // Any suffix already present blocks the default, even a different one.
    QTest::newRow("com sufixo") << "/x/febraban.rem" << "txt" << "/x/febraban.rem";
    // With no default extension, the answer is returned as it is.
    QTest::newRow("sem padrao") << "/x/febraban" << "" << "/x/febraban";
}

void TestDialogos::extensaoPadraoNoRoteiro()
{
    QFETCH(QString, resposta);
    QFETCH(QString, extensao);
    QFETCH(QString, arquivo);
    Dialogos::programarRespostas({resposta});
    QCOMPARE(Dialogos::salvarArquivo(nullptr, "Salvar", {}, {}, extensao), arquivo);
}

// The real save dialog: default suffix added, and an existing file taken without the
// dialog's own overwrite question (the windows ask theirs).
void TestDialogos::salvarReal()
{
    // Test mode, turned on by init, is switched off so the real dialog opens.
    Dialogos::desativarModoTeste();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QFile f(dir.filePath("existente.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    bool semPergunta = false;
    bool lugaresInteiros = false;
    QString sufixo;
    // A zero timer fires once the dialog's modal loop runs, so the modal widget is the dialog
    // itself.
    QTimer::singleShot(0, qApp, [&] {
        auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        sufixo = dialogo->defaultSuffix();
        semPergunta = dialogo->testOption(QFileDialog::DontConfirmOverwrite);
        // The places list shows its entries whole.
        if (auto *locais = dialogo->findChild<QListView *>(QStringLiteral("sidebar")))
            lugaresInteiros = locais->width() >= locais->sizeHintForColumn(0);
        if (!semPergunta) { // accepting would open a nested question
            dialogo->reject();
            return;
        }
        // Choosing the name without a suffix means the result's .txt comes from the dialog's
        // default suffix.
        dialogo->selectFile(QStringLiteral("existente"));
        static_cast<QDialog *>(dialogo)->accept(); // QFileDialog hides it
    });
    const QString arquivo = Dialogos::salvarArquivo(nullptr, "Salvar", dir.filePath("inicial.txt"),
                                                    "Texto (*.txt)", "txt");
    QVERIFY(semPergunta);
    QVERIFY(lugaresInteiros);
    QCOMPARE(sufixo, QStringLiteral("txt"));
    QCOMPARE(arquivo, dir.filePath("existente.txt"));
}

TESTE_MAIN(TestDialogos)
#include "tst_Dialogos.moc"
