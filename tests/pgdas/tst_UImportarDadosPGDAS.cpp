/*
 * Tests the PGDAS import window end to end through its widgets, against a test database that holds
 * one company. Each test builds a Janela fixture, which shows the window and offers helpers to
 * write a file into the database folder, type its path and press Enter, and click Processar with a
 * programmed answer to the confirmation box. Message boxes and file dialogs run in test mode:
 * initTestCase switches them on once, and init clears their records before each test, so the
 * checks see only that test's boxes. Outcomes are read from the message record, the widgets' state
 * and the number of rows in simples_pgdas.
 */
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "PgdasTeste.h"
#include "PontoComFalha.h"
#include "TestDb.h"
#include "app/Aplicacao.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "pgdas/UImportarDadosPGDAS.h"
#include "widgets/FileView.h"
#include "widgets/StatusBarPanels.h"
#include "widgets/StatusProgress.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace PgdasTeste;
using JanelaTeste::achar;
using JanelaTeste::conferirCaixa;
using Icone = Mensagens::Icone;

namespace {

// A well-formed file for the seeded CNPJ: one declaration, one DAS and two receipts for "1234".
// The tests expect it to load as 6 lines and to store 2 rows.
const QByteArray bom = arquivo({declaracao("11222333000181"), das(), receitaDe("1234"), receitaDe("1234")});

struct Janela
{
    TestDb db;
    // Fields are built in declaration order, so db exists before the window takes its transaction,
    // and the achar lookups run only after w is built.
    TfrmImportarDadosPGDAS w{db.trans(), QStringLiteral("1234")};
    QLineEdit *arquivo = achar<QLineEdit>(w, "JvCbEdtArquivo");
    FileView *memo = achar<FileView>(w, "MemoConteudo");
    QPushButton *processar = achar<QPushButton>(w, "BtnProcessar");
    StatusBarPanels *status = achar<StatusBarPanels>(w, "StatusBar1");
    StatusProgress *progresso = achar<StatusProgress>(w, "ProgressBar1");

    Janela()
    {
        // The CNPJ matches the declaration in bom. It is inserted after the window is built, but
        // before any file is processed.
        db.exec("insert into simples_empresas (se_codigo, se_cnpj) values (1, '11222333000181')");
        // A failure only warns and the test goes on, but the later focus checks may then fail.
        if (!JanelaTeste::mostrarEEsperar(w))
            qWarning("window not active");
    }

    // Tests that need two files on disk at once pass a second name, so the first file is not
    // overwritten.
    QString gravar(const QByteArray &bytes, const QString &nome = "PGDAS.TXT")
    {
        QFile f(db.folder() + u'/' + nome);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

    // Return is what makes the window load the file; setting the text alone does not, as the tests
    // read the line count only after the key.
    void digitarCaminho(const QString &caminho)
    {
        arquivo->setFocus();
        arquivo->setText(caminho);
        QTest::keyClick(arquivo, Qt::Key_Return);
    }

    // The answer has to be queued before the click, because the confirmation box opens while the
    // click is handled.
    void clicarProcessar(QMessageBox::StandardButton resposta = QMessageBox::Yes)
    {
        Mensagens::programarRespostas({resposta});
        QTest::mouseClick(processar, Qt::LeftButton);
    }

    int64_t linhas() { return db.scalar("select count(*) from simples_pgdas"); }

    // The state after an import ends or a file is refused.
    bool semArquivo()
    {
        return !processar->isEnabled() && memo->lineCount() == 0 && status->texto(0).isEmpty()
            && progresso->value() == 0 && QApplication::focusWidget() == arquivo;
    }
};

}

class tst_UImportarDadosPGDAS : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Mensagens::ativarModoTeste();
        Dialogos::ativarModoTeste();
    }
    void init()
    {
        Mensagens::limparRegistro();
        Dialogos::limparRegistro();
    }
    void abreSemArquivo();
    void carregaPeloDialogo();
    void arquivoInvalido_data();
    void arquivoInvalido();
    void arquivoQueNaoSeLe();
    void processa();
    void naoConfirmado();
    void duplicado();
    void erroNaoGravaNada();
};

// Escape in the path field closes the window.
void tst_UImportarDadosPGDAS::abreSemArquivo()
{
    Janela j;
    QCOMPARE(j.w.windowTitle(), QString("Importar dados PGDAS "));
    QVERIFY(!j.processar->isEnabled());
    QCOMPARE(j.arquivo->toolTip(), QString("Nome do arquivo a ser importado"));
    QCOMPARE(j.status->painel(0)->width(), 100);
    QCOMPARE(j.status->painel(1)->width(), 50);
    QTest::keyClick(j.arquivo, Qt::Key_Escape);
    QVERIFY(!j.w.isVisible());
}

void tst_UImportarDadosPGDAS::carregaPeloDialogo()
{
    Janela j;
    const QString caminho = j.gravar(bom);
    Dialogos::programarRespostas({caminho});
    QTest::mouseClick(achar<QToolButton>(j.w, "JvCbEdtArquivoBotao"), Qt::LeftButton);
    QCOMPARE(j.arquivo->text(), QDir::toNativeSeparators(caminho));
    // After the dialog the whole path is left selected.
    QCOMPARE(j.arquivo->selectedText(), j.arquivo->text());
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.status->texto(0), QString(" Linhas: 6"));
    QCOMPARE(j.memo->lineCount(), 6);

    // A cancelled dialog changes nothing.
    Dialogos::programarRespostas({QString()});
    QTest::mouseClick(achar<QToolButton>(j.w, "JvCbEdtArquivoBotao"), Qt::LeftButton);
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.status->texto(0), QString(" Linhas: 6"));
}

void tst_UImportarDadosPGDAS::arquivoInvalido_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    // A blank line after the trailer is enough to refuse the whole file.
    QTest::newRow("linha vazia depois do trailer") << QByteArray(bom + "\r\n");
    QTest::newRow("sem cabecalho") << QByteArray("AAA|\r\nZZZZZ|\r\n");
}

void tst_UImportarDadosPGDAS::arquivoInvalido()
{
    QFETCH(QByteArray, conteudo);
    Janela j;
    // A good file is loaded first, so the check proves that refusing a file also drops the one
    // already loaded.
    j.digitarCaminho(j.gravar(bom, "BOM.TXT"));
    j.digitarCaminho(j.gravar(conteudo));
    QVERIFY(conferirCaixa("Atenção", "Formato de arquivo inválido.", Icone::Informacao));
    QVERIFY(j.semArquivo());
}

// A file that cannot be read goes to the default error report and the window drops the
// file; a fault of the program while loading leaves the window as it stood.
void tst_UImportarDadosPGDAS::arquivoQueNaoSeLe()
{
    Janela j;
    j.digitarCaminho(j.gravar(bom, "BOM.TXT"));
    {
        // The fault is active only inside this block; it fires at the "arquivo-lido" point while
        // the second file loads.
        PontoComFalha falha("arquivo-lido");
        j.digitarCaminho(j.gravar(bom));
    }
    QVERIFY(conferirCaixa("Simples Nacional", "falha do programa", Icone::Erro));
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.status->texto(0), QString(" Linhas: 6"));

    Mensagens::limparRegistro();
    const QString ausente = j.db.folder() + "/NAO.TXT";
    // The missing file produces exactly one box, whose text begins with the full path.
    j.digitarCaminho(ausente);
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().titulo, QString("Simples Nacional"));
    QVERIFY(Mensagens::ultima().texto.startsWith("Não foi possível abrir o arquivo \"" + ausente + "\"."));
    QVERIFY(j.semArquivo());
}

void tst_UImportarDadosPGDAS::processa()
{
    Janela j;
    j.digitarCaminho(j.gravar(bom));
    QVERIFY(Mensagens::registro().isEmpty());
    QCOMPARE(j.status->texto(0), QString(" Linhas: 6"));
    QVERIFY(QApplication::focusWidget() != j.arquivo);   // Enter moved on
    j.clicarProcessar();
    const QVector<Mensagens::Caixa> caixas = Mensagens::registro();
    // Two boxes in order: the confirmation, then the result.
    QCOMPARE(caixas.size(), 2);
    QVERIFY(conferirCaixa(caixas[0], "Confirmação", "Confirma a importação do arquivo?", Icone::Pergunta));
    QVERIFY(conferirCaixa(caixas[1], "Informação", "Importação efetuada com êxito!\r\r2 registro(s) gravado(s)",
                          Icone::Informacao));
    QVERIFY(j.semArquivo());
    QCOMPARE(j.linhas(), 2);
}

void tst_UImportarDadosPGDAS::naoConfirmado()
{
    Janela j;
    j.digitarCaminho(j.gravar(bom));
    // After No, only the confirmation box is shown, nothing is stored and the file stays loaded.
    j.clicarProcessar(QMessageBox::No);
    QCOMPARE(Mensagens::registro().size(), 1);
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.linhas(), 0);
}

void tst_UImportarDadosPGDAS::duplicado()
{
    Janela j;
    const QString caminho = j.gravar(bom);
    j.digitarCaminho(caminho);
    j.clicarProcessar();
    // The same path processed a second time is refused, and the row count stays at the first
    // import's 2.
    j.digitarCaminho(caminho);
    j.clicarProcessar();
    QVERIFY(conferirCaixa("Informação", "Este arquivo já foi processado!", Icone::Informacao));
    QVERIFY(j.semArquivo());
    QCOMPARE(j.linhas(), 2);
}

void tst_UImportarDadosPGDAS::erroNaoGravaNada()
{
    Janela j;
    j.digitarCaminho(j.gravar(arquivo({declaracao("11222333000181"), das(), receitaDe("1234"),
                                       receitaDe("1234"), declaracao("11222333000181"), das("N", "x"),
                                       receitaDe("1234")})));
    j.clicarProcessar();
    QVERIFY(conferirCaixa("Simples Nacional",
                          "Erro na linha 7 do arquivo:\r'x' não é um valor monetário válido.", Icone::Erro));
    // Not even the first declaration, which is valid, is kept.
    QCOMPARE(j.linhas(), 0);
    // The file stays loaded, ready for another attempt.
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.memo->lineCount(), 9);
}

// The application object must exist before the test object and before qExec runs the slots.
TESTE_PRINCIPAL
{
    Aplicacao app(argc, argv);
    tst_UImportarDadosPGDAS teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_UImportarDadosPGDAS.moc"
