/*
 * Drives the backup window and the restore window with message boxes and file dialogs in test
 * mode. In that mode answers are programmed ahead, and every box shown is recorded with its title,
 * text and default button. The first test backs up through the browse button, checks the question
 * before an overwrite, then restores into a new file and checks the name handed to the restore
 * window's callback. The second checks an empty backup field, the live database as target and a
 * backup cut in half.
 */
#include "RegistroTestes.h"
#include "TestDb.h"
#include "backup/UCopiaSeguranca.h"
#include "backup/URestaurarCopia.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using Botao = QMessageBox::StandardButton;

// The two windows of the backups: the backup of the open database, then its restore into
// a new file, the answer about simples.ini, and the refusals in the user's words.
class tst_UCopiaSeguranca : public QObject
{
    Q_OBJECT

private slots:
    // Test mode goes on before each test and off after it, so no real modal window waits for a
    // user.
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
    void copiaERestauracao();
    void recusas();
};

void tst_UCopiaSeguranca::copiaERestauracao()
{
    TestDb db;
    db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '11222333000181')");
    const QString fbk = db.folder() + "/copia.fbk";
    const QString novo = db.folder() + "/NOVO.FDB";

    // Opened on the live database, the window already offers a file name ending in .fbk.
    TfrmCopiaSeguranca copia(db.dm().BD);
    QVERIFY(copia.EdtArquivo->text().endsWith(".fbk"));
    // The answer that the file dialog opened by BtnProcurar returns.
    Dialogos::programarRespostas({fbk});
    QTest::mouseClick(copia.BtnProcurar, Qt::LeftButton);
    QCOMPARE(copia.EdtArquivo->text(), fbk);
    QTest::mouseClick(copia.BtnIniciar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().titulo, QString("Informação"));
    // Box texts break lines with \r, where the command line uses \n.
    QCOMPARE(Mensagens::ultima().texto, "Cópia de segurança concluída.\r\rArquivo: " + fbk);
    QVERIFY(!copia.MemoProgresso->toPlainText().isEmpty());
    QVERIFY(QFileInfo(fbk).size() > 0);

    // A second run over the same file asks first; No leaves the file alone.
    const QDateTime antes = QFileInfo(fbk).lastModified();
    Mensagens::programarRespostas({Botao::No});
    QTest::mouseClick(copia.BtnIniciar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().texto, QString("O arquivo copia.fbk já existe.\rDeseja substituí-lo?"));
    // The question's default button is No.
    QCOMPARE(Mensagens::ultima().padrao, QMessageBox::No);
    // An unchanged modification time shows that No wrote nothing.
    QCOMPARE(QFileInfo(fbk).lastModified(), antes);

    QString apontado;
    // The callback records the name it receives and returns true.
    TfrmRestaurarCopia restaurar(db.dm().BD, [&](const QString &n) { apontado = n; return true; });
    restaurar.EdtCopia->setText(fbk);
    restaurar.EdtNovoBanco->setText(novo);
    // Cleared so that only the restore's boxes are counted.
    Mensagens::limparRegistro();
    Mensagens::programarRespostas({Botao::Yes});
    QTest::mouseClick(restaurar.BtnRestaurar, Qt::LeftButton);
    const QVector<Mensagens::Caixa> caixas = Mensagens::registro();
    // Two boxes: the success report, then a confirmation that the programmed Yes answers. After it
    // the callback has received the new file's name.
    QCOMPARE(caixas.size(), 2);
    QCOMPARE(caixas[0].texto, "Cópia restaurada com sucesso.\r\rNovo banco de dados: " + novo
                                  + "\rTodas as tabelas conferem com a cópia.");
    QCOMPARE(caixas[1].titulo, QString("Confirmação"));
    QCOMPARE(apontado, novo);
    QVERIFY(QFileInfo(novo).size() > 0);
}

void tst_UCopiaSeguranca::recusas()
{
    TestDb db;
    TfrmRestaurarCopia restaurar(db.dm().BD, nullptr);
    // Clicked with both fields still empty.
    QTest::mouseClick(restaurar.BtnRestaurar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().texto, QString("Informe o arquivo da cópia de segurança."));

    // Over the database in use: refused before anything is read.
    const QString fbk = db.folder() + "/copia.fbk";
    TfrmCopiaSeguranca copia(db.dm().BD);
    copia.EdtArquivo->setText(fbk);
    // A real backup in copia.fbk, from which the cut copy below is made.
    QTest::mouseClick(copia.BtnIniciar, Qt::LeftButton);
    restaurar.EdtCopia->setText(fbk);
    restaurar.EdtNovoBanco->setText(db.path());
    QTest::mouseClick(restaurar.BtnRestaurar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().titulo, QString("Atenção"));
    QCOMPARE(Mensagens::ultima().texto,
             QString("Não é possível restaurar sobre o banco de dados em uso.\rEscolha um arquivo novo."));

    // A cut backup: an error in Portuguese, in the box and at the end of the log.
    QFile inteira(fbk);
    QVERIFY(inteira.open(QIODevice::ReadOnly));
    const QByteArray bytes = inteira.readAll();
    const QString cortada = db.folder() + "/cortada.fbk";
    QFile f(cortada);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Only the first half of the good backup's bytes.
    f.write(bytes.left(bytes.size() / 2));
    f.close();
    restaurar.EdtCopia->setText(cortada);
    restaurar.EdtNovoBanco->setText(db.folder() + "/NOVO.FDB");
    QTest::mouseClick(restaurar.BtnRestaurar, Qt::LeftButton);
    QCOMPARE(Mensagens::ultima().titulo, QString("Erro"));
    const QString frase("A cópia de segurança está incompleta ou danificada");
    QVERIFY2(Mensagens::ultima().texto.startsWith(
                 "Não foi possível restaurar a cópia; nenhum banco novo foi criado.\r\r" + frase),
             qPrintable(Mensagens::ultima().texto));
    // The same sentence also ends up in the progress log.
    QVERIFY(restaurar.MemoProgresso->toPlainText().contains(frase));
    // No new database is left under the target name.
    QVERIFY(!QFileInfo::exists(db.folder() + "/NOVO.FDB"));
}

TESTE_MAIN(tst_UCopiaSeguranca)
#include "tst_UCopiaSeguranca.moc"
