/*
 * Drives the import/export window end to end over a test database: a return file is loaded by
 * typing its path and pressing Return or through the scripted file dialog. The window then shows
 * the file's lines, the header date and the record count, and enables Processar. Processing asks
 * for confirmation, checks the accounting date and writes remittance and movement rows. Janela
 * builds the window, finds each control by object name and offers the user's actions. Message
 * boxes and file dialogs run in test mode, answering from a queue and logging every request, and
 * init empties both logs so each test reads only its own boxes.
 */
#include "RegistroTestes.h"
#include "RetornoTeste.h"
#include "JanelaTeste.h"
#include "PontoComFalha.h"
#include "TestDb.h"
#include "app/Aplicacao.h"
#include "data/core/Sessao.h"
#include "collections/UImportarDados.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "data/core/TravaImportacao.h"
#include "widgets/DateEdit.h"
#include "widgets/FileView.h"
#include "widgets/StatusBarPanels.h"
#include "widgets/StatusProgress.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace RetornoTeste;

using JanelaTeste::achar;
using JanelaTeste::conferirCaixa;

namespace {

// Text of the question asked before every run; tests match it against the first logged box.
const QString Confirmacao = QStringLiteral("Deseja realmente processar a importação/exportação dos dados?");

// The window over a test database, shown and active, with its controls at hand.
struct Janela
{
    // Declared before w, so by member order the database exists when the window is built and is
    // destroyed only after it.
    TestDb db;
    TfrmImportarDados w;
    // Each control is looked up by object name and is null if that name is not found;
    // abreSemArquivo checks them all.
    QLineEdit *arquivo;
    QToolButton *localizar;
    DateEdit *data;
    FileView *memo;
    QPushButton *processar;
    StatusBarPanels *status;
    StatusProgress *progresso;

    Janela()
        : arquivo(w.findChild<QLineEdit *>("LblEdtArquivoRetorno")),
          localizar(w.findChild<QToolButton *>("BitBtnLocalizarArquivo")),
          data(w.findChild<DateEdit *>("DtEdtDataContabil")),
          memo(w.findChild<FileView *>("MemoVisualizacao")),
          processar(w.findChild<QPushButton *>("BtnProcessar")),
          status(w.findChild<StatusBarPanels *>("SBImportar")),
          progresso(w.findChild<StatusProgress *>("ProgressBar1"))
    {
        // Keyboard clicks and focus checks need an active window; a failure here only warns, so
        // the test still runs.
        if (!JanelaTeste::mostrarEEsperar(w))
            qWarning("window not active");
    }

    // Tests work on a copy in the database folder, so anything written next to the loaded file
    // leaves the fixture untouched; the copy's path is returned.
    QString fixture(const QString &nome)
    {
        const QString destino = db.folder() + u'/' + nome;
        // QFINDTESTDATA resolves the relative path from this source's folder, which
        // QTEST_SET_MAIN_SOURCE_PATH in main sets up.
        QFile::copy(QFINDTESTDATA("../fixtures/retorno/" + nome), destino);
        return destino;
    }

    QString gravar(const QString &nome, const QByteArray &bytes)
    {
        QFile f(db.folder() + u'/' + nome);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // The QFile closes when it leaves scope here, so the bytes are on disk before the caller
        // loads the path.
        return f.fileName();
    }

    void digitarCaminho(const QString &caminho)
    {
        // Focus first, so the Return goes to the path field, where Return loads the file.
        arquivo->setFocus();
        arquivo->setText(caminho);
        QTest::keyClick(arquivo, Qt::Key_Return);
    }

    void escolherNoDialogo(const QString &caminho)
    {
        // One queued answer for the open dialog; an empty string is taken as a cancel.
        Dialogos::programarRespostas({caminho});
        QTest::mouseClick(localizar, Qt::LeftButton);
    }

    // Queues the answers for the boxes the run will show, Yes to the confirmation by default, then
    // clicks as a user would.
    void clicarProcessar(QVector<QMessageBox::StandardButton> respostas = {QMessageBox::Yes})
    {
        Mensagens::programarRespostas(respostas);
        QTest::mouseClick(processar, Qt::LeftButton);
    }

    // Panel 0 holds the header date and panel 1 the record count, each with a leading space.
    QStringList paineis() const { return {status->texto(0), status->texto(1)}; }
    // Row counts in the remittance and movement tables, read through the test database.
    int64_t remessas() { return db.scalar("select count(*) from simples_remessa"); }
    int64_t movimentos() { return db.scalar("select count(*) from simples_movimento"); }
};


}

class tst_UImportarDados : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void abreSemArquivo();
    void carregaPeloCaminho();
    void caminhoRecusado_data();
    void caminhoRecusado();
    void caminhoComFalhaQueNaoEhDoArquivo();
    void carregaPeloDialogo();
    void dialogoComContagemInvalida();
    void dataInvalidaAoSair();
    void processaArquivo();
    void processamentoRecusado_data();
    void processamentoRecusado();
    void segundaVezEhDuplicada();
    void falhaNoMeioNaoGrava();
    void bloqueiaDuranteProcessamento();
    void mostraEsperaPorOutraImportacao();
};

// Test mode is turned on once for the whole run, so no real box or dialog ever blocks.
void tst_UImportarDados::initTestCase()
{
    Mensagens::ativarModoTeste();
    Dialogos::ativarModoTeste();
}

void tst_UImportarDados::init()
{
    Mensagens::limparRegistro();
    Dialogos::limparRegistro();
    // Cleared so a default folder set by carregaPeloDialogo cannot reach the dialog in a later
    // test.
    sessao().PastaPadrao.clear();
}

void tst_UImportarDados::abreSemArquivo()
{
    Janela j;
    QCOMPARE(j.w.windowTitle(), QString("Importar/Exportar dados"));
    QVERIFY(j.arquivo && j.localizar && j.data && j.memo && j.processar && j.status && j.progresso);
    QVERIFY(!j.processar->isEnabled());
    QCOMPARE(j.processar->text(), QString("&Processar"));
    QCOMPARE(j.w.findChild<QPushButton *>("BtnFechar")->text(), QString("&Fechar"));
    // The empty date shows as its mask, blanks separated by slashes.
    QCOMPARE(j.data->text(), QString("  /  /    "));
    QCOMPARE(j.status->painelCount(), 3);
    // At least the widths asked for, and wide enough for the longest date and count.
    QVERIFY(j.status->painel(0)->width() >= 103);
    QVERIFY(j.status->painel(1)->width() >= 115);
    const QFontMetrics fm = j.status->painel(1)->fontMetrics();
    QVERIFY(j.status->painel(0)->contentsRect().width() >= fm.horizontalAdvance(" Data: 13/03/2024"));
    QVERIFY(j.status->painel(1)->contentsRect().width() >= fm.horizontalAdvance(" 2000000 registro(s)"));
    // The third panel is exactly 50 wide, not just at least 50.
    QCOMPARE(j.status->painel(2)->width(), 50);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(j.w.minimumSize(), j.w.maximumSize());

    // Escape closes the window even from inside the date field.
    QTest::keyClick(j.data, Qt::Key_Escape);
    QVERIFY(!j.w.isVisible());
}

void tst_UImportarDados::carregaPeloCaminho()
{
    Janela j;
    j.digitarCaminho(j.fixture("RET0001.RET"));
    QVERIFY(Mensagens::registro().isEmpty());
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.paineis(), (QStringList{" Data: 15/03/2024", " 3 registro(s)"}));
    // Five lines for three records: the memo shows the file's lines, not only its records.
    QCOMPARE(j.memo->lineCount(), 5);
    QVERIFY(j.memo->lines().at(1).contains("AÇÃO"));
    // A good load moves the focus on to the accounting date.
    QCOMPARE(QApplication::focusWidget(), j.data);
}

void tst_UImportarDados::caminhoRecusado_data()
{
    QTest::addColumn<QByteArray>("conteudo");   // empty: the file does not exist
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("inexistente") << QByteArray() << "Formato de arquivo inválido ou arquivo inexistente.";
    // A blank line after the trailer is refused with the same text as a missing file, not the
    // header-date text.
    QTest::newRow("linha em branco apos o trailer")
        << QByteArray(arquivo({detalhe()}) + "\r\n") << "Formato de arquivo inválido ou arquivo inexistente.";
    // 20240230 is not a calendar date, and it gets the shorter message.
    QTest::newRow("data do cabecalho") << arquivo({detalhe()}, 0, cabecalho("20240230"))
                                       << "Formato de arquivo inválido.";
}

void tst_UImportarDados::caminhoRecusado()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    Janela j;
    j.digitarCaminho(j.fixture("RET0001.RET"));   // a good file first: all of it goes
    const QString caminho = conteudo.isEmpty() ? j.db.folder() + "/NAO.RET" : j.gravar("RUIM.RET", conteudo);
    j.digitarCaminho(caminho);

    QVERIFY(conferirCaixa("Atenção", mensagem, Mensagens::Icone::Erro));
    // A refused file clears everything the earlier good load showed, but the typed path stays and
    // focus returns to it for correction.
    QCOMPARE(j.memo->lineCount(), 0);
    QCOMPARE(j.paineis(), (QStringList{"", ""}));
    QVERIFY(!j.processar->isEnabled());
    QCOMPARE(j.progresso->value(), 0);
    QCOMPARE(QApplication::focusWidget(), j.arquivo);
    QCOMPARE(j.arquivo->text(), caminho);
}

// Only a file that cannot be read (or a trailer count that is no number) is a bad file;
// a fault while loading is shown as it is, and the window stays as it stood.
void tst_UImportarDados::caminhoComFalhaQueNaoEhDoArquivo()
{
    Janela j;
    j.digitarCaminho(j.fixture("RET0001.RET"));
    {
        // The braces end falha's lifetime right after the second load, so only that load runs with
        // it in place.
        PontoComFalha falha("arquivo-lido");
        j.digitarCaminho(j.gravar("OUTRO.RET", arquivo({detalhe()})));
    }
    // One box only: the fault is reported as a program failure, not as a bad file.
    QCOMPARE(Mensagens::registro().size(), 1);
    QVERIFY(conferirCaixa("Simples Nacional", "falha do programa", Mensagens::Icone::Erro));
    // Processar, memo and panels still show RET0001.RET, since nothing from the failed load
    // replaced them.
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.memo->lineCount(), 5);
    QCOMPARE(j.paineis(), (QStringList{" Data: 15/03/2024", " 3 registro(s)"}));
}

void tst_UImportarDados::carregaPeloDialogo()
{
    Janela j;
    // With an existing default folder, the dialog opens there.
    sessao().PastaPadrao = j.db.folder();
    j.escolherNoDialogo(QString());   // cancelled
    QCOMPARE(Dialogos::registro().size(), 1);
    // The logged request shows the folder and the window's own filter as they were passed to the
    // dialog.
    QCOMPARE(Dialogos::registro().first().pasta, j.db.folder());
    QCOMPARE(Dialogos::registro().first().filtro, TfrmImportarDados::FiltroArquivos);
    // A cancel changes nothing: no path, and Processar stays off.
    QVERIFY(j.arquivo->text().isEmpty());
    QVERIFY(!j.processar->isEnabled());

    sessao().PastaPadrao = j.db.folder() + "/nao-existe";
    const QString caminho = j.fixture("RET0001.RET");
    j.escolherNoDialogo(caminho);
    // A default folder that does not exist is passed to the dialog as an empty folder.
    QCOMPARE(Dialogos::registro().last().pasta, QString());
    QCOMPARE(j.arquivo->text(), caminho);
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.paineis(), (QStringList{" Data: 15/03/2024", " 3 registro(s)"}));

    // An invalid header date from the dialog: same reset, the path stays.
    j.escolherNoDialogo(j.gravar("DATA.RET", arquivo({}, 0, cabecalho("2024AB01"))));
    QVERIFY(conferirCaixa("Atenção", "Formato de arquivo inválido.", Mensagens::Icone::Erro));
    QVERIFY(!j.processar->isEnabled());
    QCOMPARE(j.memo->lineCount(), 0);
    QVERIFY(j.arquivo->text().endsWith("DATA.RET"));
}

void tst_UImportarDados::dialogoComContagemInvalida()
{
    Janela j;
    j.escolherNoDialogo(j.fixture("BRANCO_APOS_TRAILER.RET"));
    // The default error report, with the conversion's own text; Processar was enabled.
    QVERIFY(conferirCaixa("Simples Nacional", "'' não é um valor inteiro válido.\rLinha 6, campo quantidade de registros.", Mensagens::Icone::Erro));
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.memo->lineCount(), 6);

    // Processing fails before anything is written.
    j.data->setText("28/03/2024");
    // Processing reads the count again and fails with the same conversion text before anything is
    // stored.
    j.clicarProcessar();
    QVERIFY(conferirCaixa("Simples Nacional", "'' não é um valor inteiro válido.\rLinha 6, campo quantidade de registros.", Mensagens::Icone::Erro));
    QCOMPARE(j.remessas(), 0);
    // The registration table stays empty too, so the failure comes before any row of any table.
    QCOMPARE(j.db.scalar("select count(*) from simples_cadastro"), 0);
}

void tst_UImportarDados::dataInvalidaAoSair()
{
    Janela j;
    j.data->setFocus();
    QTest::keyClick(j.data, Qt::Key_Tab);   // the empty field leaves quietly
    QVERIFY(Mensagens::registro().isEmpty());

    j.data->setFocus();
    // February 31 fails the check on leaving the field, and focus is held in the field.
    j.data->setText("31/02/2024");
    QTest::keyClick(j.data, Qt::Key_Tab);
    QVERIFY(conferirCaixa("Atenção", "Data inválida.", Mensagens::Icone::Erro));
    QCOMPARE(QApplication::focusWidget(), j.data);

    // 29/02/2024 is valid because 2024 is a leap year, so leaving is quiet and focus moves on.
    j.data->setText("29/02/2024");
    Mensagens::limparRegistro();
    QTest::keyClick(j.data, Qt::Key_Tab);
    QVERIFY(Mensagens::registro().isEmpty());
    QVERIFY(QApplication::focusWidget() != j.data);
}

void tst_UImportarDados::processaArquivo()
{
    Janela j;
    const QString caminho = j.fixture("RET0001.RET");
    j.digitarCaminho(caminho);
    j.data->setText("28/03/2024");
    j.clicarProcessar();

    // Two boxes: the confirmation and the result.
    QCOMPARE(Mensagens::registro().size(), 2);
    QCOMPARE(Mensagens::registro().first().texto, Confirmacao);
    QCOMPARE(Mensagens::registro().first().titulo, QString("Confirmação"));
    // The result names the file, the new remittance number, the record count and the money total
    // in Brazilian format.
    QVERIFY(conferirCaixa("Informação",
                 "Dados importados com sucesso.\r\rArquivo: RET0001.RET\rRemessa nº 1\r"
                 "Registros: 3\rTotal: R$ 1.147,09",
                 Mensagens::Icone::Informacao));
    QCOMPARE(j.remessas(), 1);
    QCOMPARE(j.movimentos(), 3);
    // The date typed as 28/03/2024 is stored as 2024-03-28.
    QCOMPARE(j.db.scalar("select count(*) from simples_remessa where sr_dtcontabil = '2024-03-28'"), 1);
    // A copy named after the file plus _R and the remittance number is written beside it.
    QVERIFY(QFile::exists(j.db.folder() + "/RET0001_R1.RET"));
    // The window keeps the file and stays ready.
    QVERIFY(j.processar->isEnabled());
    QCOMPARE(j.memo->lineCount(), 5);
    // After a successful run the bar is full, its maximum being the record count, 3.
    QCOMPARE(j.progresso->value(), j.progresso->maximum());
    QCOMPARE(j.progresso->maximum(), 3);

    // What comes next and fails has no full bar beside it: a refused run...
    j.data->setText("31/04/2024");
    Mensagens::programarRespostas({QMessageBox::Yes});
    j.processar->click();
    // 31 April does not exist, so the run stops at the date and the bar drops back to 0.
    QCOMPARE(Mensagens::ultima().texto, QString("Data inválida."));
    QCOMPARE(j.progresso->value(), 0);
    // ... and a file that does not load.
    Detalhe outra;
    outra.cnpj = "55444333000122";
    // A different file is processed as a new remittance, the second, which fills the bar again
    // before the failed load empties it.
    j.digitarCaminho(j.gravar("OUTRO.RET", arquivo({detalhe(outra)}, 300)));
    j.data->setText("28/03/2024");
    j.clicarProcessar();
    QCOMPARE(j.remessas(), 2);
    QCOMPARE(j.progresso->value(), j.progresso->maximum());
    j.escolherNoDialogo(j.fixture("BRANCO_APOS_TRAILER.RET"));
    QCOMPARE(j.progresso->value(), 0);
}

void tst_UImportarDados::processamentoRecusado_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QMessageBox::StandardButton>("resposta");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");   // empty: nothing after the question
    // Answering No stops at the question, with nothing shown after it.
    QTest::newRow("nao") << "28/03/2024" << QMessageBox::No << "" << "";
    // An empty date is caught after the confirmation, with its own title and text rather than the
    // invalid-date error.
    QTest::newRow("sem data") << "" << QMessageBox::Yes << "Aviso" << "Informe a data contábil.";
    QTest::newRow("data impossivel") << "31/04/2024" << QMessageBox::Yes << "Atenção" << "Data inválida.";
}

void tst_UImportarDados::processamentoRecusado()
{
    QFETCH(QString, data);
    QFETCH(QMessageBox::StandardButton, resposta);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);
    Janela j;
    j.digitarCaminho(j.fixture("RET0001.RET"));
    j.data->setText(data);
    Mensagens::limparRegistro();
    Mensagens::programarRespostas({resposta});
    j.processar->click();   // no focus change, so only processing looks at the date

    // The confirmation always comes first; a refusal adds exactly one more box.
    QCOMPARE(Mensagens::registro().size(), mensagem.isEmpty() ? 1 : 2);
    QCOMPARE(Mensagens::registro().first().texto, Confirmacao);
    if (!mensagem.isEmpty()) {
        QVERIFY(conferirCaixa(titulo, mensagem, Mensagens::Icone::Erro));
        // On a date problem, focus goes back to the date field.
        QCOMPARE(QApplication::focusWidget(), j.data);
    }
    // No row of this table shows a remittance written.
    QCOMPARE(j.remessas(), 0);
}

void tst_UImportarDados::segundaVezEhDuplicada()
{
    Janela j;
    j.digitarCaminho(j.fixture("RET0001.RET"));
    j.data->setText("28/03/2024");
    j.clicarProcessar();
    // The same file again, with its own queued Yes, is caught as already imported.
    j.clicarProcessar();
    QVERIFY(conferirCaixa("Atenção",
                 "Não foi possível efetuar a importação.\rEste arquivo de retorno já foi importado.",
                 Mensagens::Icone::Erro));
    // The refused run leaves the bar empty and sends focus to the path field, and the first
    // import's row counts stand.
    QCOMPARE(j.progresso->value(), 0);
    QCOMPARE(QApplication::focusWidget(), j.arquivo);
    QCOMPARE(j.remessas(), 1);
    QCOMPARE(j.movimentos(), 3);
}

void tst_UImportarDados::falhaNoMeioNaoGrava()
{
    Janela j;
    Detalhe ruim;
    ruim.arrec = "20240231";
    Detalhe nova;
    nova.cnpj = "55444333000122";
    j.digitarCaminho(j.gravar("FALHA.RET", arquivo({detalhe(nova), detalhe(), detalhe(ruim)}, 300)));
    j.data->setText("28/03/2024");
    j.clicarProcessar();

    QVERIFY(conferirCaixa("Simples Nacional", "'31/02/2024' não é uma data válida.\rLinha 4, campo data de arrecadação.", Mensagens::Icone::Erro));
    QCOMPARE(j.progresso->value(), 0);
    // Committing before counting means any row left pending by the run would be counted, so the
    // zeros show that nothing from the two good details survived.
    j.db.trans().commit();
    QCOMPARE(j.remessas(), 0);
    QCOMPARE(j.movimentos(), 0);
    // No registration row either, though the first detail carries a new CNPJ.
    QCOMPARE(j.db.scalar("select count(*) from simples_cadastro"), 0);
    // The failed file is neither removed nor renamed, and the window stays open.
    QVERIFY(QFile::exists(j.db.folder() + "/FALHA.RET"));
    QVERIFY(j.w.isVisible());
}

void tst_UImportarDados::bloqueiaDuranteProcessamento()
{
    Janela j;
    j.digitarCaminho(j.fixture("RET0001.RET"));
    j.data->setText("28/03/2024");
    bool tentou = false;
    // Runs from the progress bar's screen update, in the middle of the run.
    QTimer::singleShot(0, &j.w, [&] {
        tentou = true;
        // Each of these three actions must be ignored while the run is active.
        j.processar->click();
        j.w.close();
        QTest::keyClick(j.memo, Qt::Key_Escape);
    });
    // Two Yes answers are queued, so a second accepted click would have an answer to take.
    j.clicarProcessar({QMessageBox::Yes, QMessageBox::Yes});

    QVERIFY(tentou);
    QVERIFY(j.w.isVisible());
    QCOMPARE(Mensagens::registro().size(), 2);   // one question, one result
    // One answer left over shows that the second click never asked its question.
    QCOMPARE(Mensagens::respostasPendentes(), 1);
    QCOMPARE(j.remessas(), 1);

    QTest::keyClick(j.memo, Qt::Key_Escape);   // and closes as usual afterwards
    QVERIFY(!j.w.isVisible());
}

void tst_UImportarDados::mostraEsperaPorOutraImportacao()
{
    Janela j;
    j.digitarCaminho(j.fixture("RET0001.RET"));
    j.data->setText("28/03/2024");
    // Another connection is importing; it finishes a moment after the wait shows.
    TDM outro;
    // A second connection to the same database file, whose transaction holds the import lock.
    outro.BD.setDatabaseName(j.db.path());
    outro.BD.open();
    // Held in a unique_ptr so the timer can release the lock while the window waits.
    auto outraImportacao = std::make_unique<TravaImportacao>(outro.Trans);
    QString mostrado;
    // After 300 ms, with the run waiting, the timer reads the status message and then frees the
    // lock so the run can go on.
    QTimer::singleShot(300, &j.w, [&] {
        mostrado = j.status->currentMessage();
        outraImportacao.reset();
    });
    j.clicarProcessar();

    QCOMPARE(mostrado, QString("Aguardando outra importação terminar..."));
    // The wait message is cleared once the run gets the lock, and all three movements are written.
    QCOMPARE(j.status->currentMessage(), QString());
    QCOMPARE(j.movimentos(), 3);
}

// Aplicacao is built before the test object and every window the tests create.
TESTE_PRINCIPAL
{
    Aplicacao app(argc, argv);
    tst_UImportarDados teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_UImportarDados.moc"
