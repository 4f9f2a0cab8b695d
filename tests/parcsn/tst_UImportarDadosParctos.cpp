/*
 * Tests the PARCSN import window. Each test registers one taxpayer, writes a file into the
 * database's folder, puts its path in the edit and clicks process. It then checks the recorded
 * boxes, the status panels, the progress bar and the stored rows. Mensagens and Dialogos test
 * modes are on in init and off in cleanup. They record boxes and file dialogs and reply from
 * programmed answers, so confirmations can be scripted. The cases are refusals before import, a
 * full import, re-processing the same file, a database refusal, a program fault that must leave
 * the window, and clicks made during an import. The main function builds an Aplicacao with 96 DPI
 * forced before running the tests.
 */
#include "RegistroTestes.h"
#include "parcsn/core/ImportadorParcsn.h"
#include "ParcsnTeste.h"
#include "PontoComFalha.h"
#include "app/Aplicacao.h"
#include "TestDb.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "parcsn/UImportarDadosParctos.h"
#include "widgets/StatusBarPanels.h"
#include "widgets/StatusProgress.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace ParcsnTeste;

namespace {

struct Janela
{
    TestDb db;
    TfrmImportarDadosParctos w{db.trans()};
    QLineEdit *arquivo = w.findChild<QLineEdit *>("JvCbEdtArquivo");
    QPushButton *processar = w.findChild<QPushButton *>("BtnProcessar");
    StatusBarPanels *status = w.findChild<StatusBarPanels *>("StatusBar1");
    StatusProgress *progresso = w.findChild<StatusProgress *>("ProgressBar1");

    Janela()
    {
        registrar(db, {X});
        w.show();
    }

    // Every call writes the same PARCSN.txt in the database folder, replacing the previous
    // content, and returns its path. A failed open is not checked.
    QString gravar(const QByteArray &bytes)
    {
        QFile f(db.folder() + "/PARCSN.txt");
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

    // Returns the boxes recorded so far, as "title: text", and clears the log. Each call therefore
    // sees only what happened since the previous one.
    QStringList caixas()
    {
        QStringList r;
        for (const Mensagens::Caixa &c : Mensagens::registro())
            r << c.titulo + ": " + c.texto;
        Mensagens::limparRegistro();
        return r;
    }
};

// A file with header, one plan, a consolidation, two debts, one guide and trailer. Importing it
// stores one new plan and two debts linked to a plan.
const QByteArray valido = arquivo({cabecalho(), pedido(X), consolidacao(X), debito(X), debito(X), guia(X), "9"});

}

class tst_UImportarDadosParctos : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Mensagens::ativarModoTeste();
        Dialogos::ativarModoTeste();
    }
    void cleanup()
    {
        Mensagens::desativarModoTeste();
        Dialogos::desativarModoTeste();
    }
    void recusas_data();
    void recusas();
    void importa();
    void jaProcessado();
    void recusaDoBancoPeloRelatorioDeErros();
    void falhaDoProgramaNaoFicaNaJanela();
    void naoRepeteNemFechaDuranteImportacao();
};

void tst_UImportarDadosParctos::recusas_data()
{
    QTest::addColumn<QByteArray>("conteudo");   // empty: the name typed is of no file
    QTest::addColumn<QString>("nome");          // typed instead of the file's path
    QTest::addColumn<QStringList>("caixas");
    QTest::newRow("sem nome") << QByteArray() << "" << QStringList{"Nenhum arquivo informado: Informe o nome do arquivo."};
    QTest::newRow("inexistente") << QByteArray() << "nao-existe.txt" << QStringList{"Arquivo inexistente: Arquivo não encontrado."};
    // The file lacks the header record '0', so the format check names that record.
    QTest::newRow("registro 0") << arquivo({pedido(X), "9"}) << ""
                                << QStringList{"Arquivo inválido: Formato de arquivo inválido.\r\rVerifique o registro '0'"};
    QTest::newRow("data do cabecalho") << arquivo({cabecalho("20240231"), "9"}) << ""
                                       << QStringList{"Simples Nacional: '20240231' não é uma data válida."};
    // Only a header with no trailer or line end: the window ends without any box and stores
    // nothing.
    QTest::newRow("so o cabecalho") << QByteArray(cabecalho()) << "" << QStringList{};
}

void tst_UImportarDadosParctos::recusas()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, nome);
    QFETCH(QStringList, caixas);
    Janela j;
    const QString caminho = conteudo.isEmpty() ? nome : j.gravar(conteudo);
    // The path is padded with spaces, so the window must trim it. The "sem nome" row keeps the
    // edit empty.
    j.arquivo->setText(caminho.isEmpty() ? QString() : "  " + caminho + " ");
    QTest::mouseClick(j.processar, Qt::LeftButton);
    QCOMPARE(j.caixas(), caixas);
    // No refusal, with or without a box, stores a remittance.
    QCOMPARE(j.db.scalar("select count(*) from parcsn_remessa"), 0);
}

void tst_UImportarDadosParctos::importa()
{
    Janela j;
    // Each status panel shows its longest text whole.
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    // The widest texts each of panels 0, 1 and 2 must show, measured against the panel's content
    // width.
    const QStringList longos{"Início: 23:58:58", "Fim: 23:58:58", TextosParcsn::AguardeProcessando};
    for (int p = 0; p < longos.size(); ++p) {
        const QLabel *painel = j.status->painel(p);
        QVERIFY2(painel->fontMetrics().horizontalAdvance(longos[p]) <= painel->contentsRect().width(),
                 qPrintable(longos[p]));
    }
    // The browse button puts the chosen file into the edit.
    Dialogos::programarRespostas({j.gravar(valido)});
    QTest::mouseClick(j.w.findChild<QToolButton *>("JvCbEdtArquivoBotao"), Qt::LeftButton);
    QCOMPARE(Dialogos::registro().value(0).filtro, QString("Arquivos texto (*.txt);;Todos os arquivos (*.*)"));
    QVERIFY(j.arquivo->text().endsWith("PARCSN.txt"));

    // No answer is programmed, and the confirmation still lets the import run, as the success box
    // shows.
    QTest::mouseClick(j.processar, Qt::LeftButton);
    QCOMPARE(j.caixas(), (QStringList{"Confirmação: Confirma o processamento do arquivo?",
                                      "Sucesso: Importação efetuada com êxito!\r\rQtd. de Novos Pedidos de Parcto Gravados: 1"}));
    QVERIFY(j.status->texto(0).startsWith("Início: "));
    QVERIFY(j.status->texto(1).startsWith("Fim: "));
    // Panel 2 and the progress bar are reset once the import ends.
    QCOMPARE(j.status->texto(2), QString());
    QCOMPARE(j.progresso->value(), 0);
    QCOMPARE(j.db.scalar("select count(*) from parcsn_debitos where pd_seqregistro is not null"), 2);

    // A bad line is shown with its number and the rest goes on.
    Mensagens::programarRespostas({QMessageBox::Yes});
    j.arquivo->setText(j.gravar(arquivo({cabecalho("20240201", "20240229"), "4|" + X + "|X|20240228|G", guia(X), "9"})));
    QTest::mouseClick(j.processar, Qt::LeftButton);
    QCOMPARE(j.caixas(), (QStringList{"Confirmação: Confirma o processamento do arquivo?",
                                      "Erro na importação: Importação não concluída.\r\rErro: 'X' não é um valor inteiro válido.\r\rLinha: 2",
                                      "Sucesso: Importação efetuada com êxito!\r\rQtd. de Novos Pedidos de Parcto Gravados: 0"}));
    QCOMPARE(j.db.scalar("select count(*) from parcsn_pagamentos"), 2);
}

// Importing the same file again is detected.
void tst_UImportarDadosParctos::jaProcessado()
{
    Janela j;
    j.arquivo->setText(j.gravar(valido));
    QTest::mouseClick(j.processar, Qt::LeftButton);
    j.caixas();

    // Answering No ends with that single question box, and no second remittance is stored.
    Mensagens::programarRespostas({QMessageBox::No});
    QTest::mouseClick(j.processar, Qt::LeftButton);
    const QVector<Mensagens::Caixa> c = Mensagens::registro();
    QCOMPARE(c.size(), 1);
    QCOMPARE(c[0].titulo, QString("ATENÇÃO"));
    QCOMPARE(c[0].texto, QString("ESTE ARQUIVO JÁ FOI PROCESSADO 1 VEZ(ES).\r\rDESEJA REALMENTE CONTINUAR?"));
    QCOMPARE(c[0].icone, Mensagens::Icone::Pergunta);
    QCOMPARE(c[0].botoes, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(j.db.scalar("select count(*) from parcsn_remessa"), 1);
    j.caixas();

    // Answering Yes stores the file as a second remittance.
    Mensagens::programarRespostas({QMessageBox::Yes});
    QTest::mouseClick(j.processar, Qt::LeftButton);
    QCOMPARE(j.db.scalar("select count(*) from parcsn_remessa"), 2);
}

// A database refusal outside the lines reaches the window's boundary, which shows it as
// the default error report does; the window is reset and can import again.
void tst_UImportarDadosParctos::recusaDoBancoPeloRelatorioDeErros()
{
    Janela j;
    // The trigger makes every insert into parcsn_remessa fail with 'remessa recusada', outside the
    // file's lines.
    j.db.exec("create exception e_remessa_recusada 'remessa recusada'");
    j.db.exec("create trigger tr_remessa_recusada for parcsn_remessa before insert as "
              "begin exception e_remessa_recusada; end");
    j.arquivo->setText(j.gravar(valido));
    Mensagens::programarRespostas({QMessageBox::Yes});
    QTest::mouseClick(j.processar, Qt::LeftButton);

    const QVector<Mensagens::Caixa> c = Mensagens::registro();
    // The confirmation, then the refusal under the title "Simples Nacional" with the database's
    // message in its text.
    QCOMPARE(c.size(), 2);
    QCOMPARE(c[1].titulo, QString("Simples Nacional"));
    QVERIFY2(c[1].texto.contains("remessa recusada"), qPrintable(c[1].texto));
    QCOMPARE(j.status->texto(2), QString());
    QCOMPARE(j.progresso->value(), 0);
    QCOMPARE(j.db.scalar("select count(*) from parcsn_remessa"), 0);

    j.caixas();
    // With the trigger gone, the same window imports normally, so nothing was left half set.
    j.db.exec("drop trigger tr_remessa_recusada");
    Mensagens::programarRespostas({QMessageBox::Yes});
    QTest::mouseClick(j.processar, Qt::LeftButton);
    QCOMPARE(j.db.scalar("select count(*) from parcsn_remessa"), 1);
}

// A fault of the program is no message of the window: it goes on to the last resort.
void tst_UImportarDadosParctos::falhaDoProgramaNaoFicaNaJanela()
{
    Janela j;
    j.arquivo->setText(j.gravar(valido));
    {
        // The PontoComFalha object lives only inside this block. processar() is called directly so
        // the exception reaches the test instead of the event loop.
        PontoComFalha falha("arquivo-lido");
        QVERIFY_THROWS_EXCEPTION(std::logic_error, j.w.processar());
    }
    // Not even the confirmation box is recorded, and nothing is stored.
    QVERIFY(Mensagens::registro().isEmpty());
    QCOMPARE(j.db.scalar("select count(*) from parcsn_remessa"), 0);
}

void tst_UImportarDadosParctos::naoRepeteNemFechaDuranteImportacao()
{
    Janela j;
    j.arquivo->setText(j.gravar(valido));
    // Runs while the import brings the screen up to date.
    bool disparou = false;
    // The zero-delay timer fires only when the import lets events run. The lambda then tries a
    // second processing and closing the window.
    QTimer::singleShot(0, &j.w, [&] {
        disparou = true;
        j.processar->click();
        j.w.reject();
    });
    QTest::mouseClick(j.processar, Qt::LeftButton);
    // Without this check a timer that never fired would let the test pass while proving nothing.
    QVERIFY(disparou);
    // The window is still open, only one remittance is stored, and only two boxes appear: the
    // confirmation and the success.
    QVERIFY(j.w.isVisible());
    QCOMPARE(j.db.scalar("select count(*) from parcsn_remessa"), 1);
    QCOMPARE(Mensagens::registro().size(), 2);
}

// Failures that leave the window reach the application's last resort, as in the program.
TESTE_PRINCIPAL
{
    Aplicacao app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_UImportarDadosParctos teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_UImportarDadosParctos.moc"
