/*
 * Drives the About dialog and the shortcut-keys window with QtTest, checking their titles, labels,
 * fixed sizes and the ways each one closes. The About checks build TfrmSobre directly and find its
 * children by object name, so renaming LblVersao, LblAtualizacao or BtnOk breaks them. The
 * update-line format is also checked on its own, through the static linhaAtualizacao, with
 * table-driven rows. The shortcut window runs modally, so its test queues a zero-delay timer
 * before calling mostrar, reads the open window inside that timer and then closes it with Escape.
 */
#include "RegistroTestes.h"
#include "app/USobre.h"
#include "widgets/UTeclasAtalho.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// The About and shortcut-keys windows.
class tst_Ajuda : public QObject
{
    Q_OBJECT

private slots:
    void sobreMostraVersaoEData();
    void linhaAtualizacao_data();
    void linhaAtualizacao();
    void sobreFecha_data();
    void sobreFecha();
    void teclasDeAtalho();
};

void tst_Ajuda::sobreMostraVersaoEData()
{
    TfrmSobre sobre;
    sobre.show();
    QCOMPARE(sobre.windowTitle(), QStringLiteral("Sobre o sistema"));

    const auto *versao = sobre.findChild<QLabel *>(QStringLiteral("LblVersao"));
    QVERIFY(versao);
    // The expected text is built from the same four version macros the build defines, so a version
    // bump needs no edit here. Only the "Versão " prefix and the dot separators are fixed.
    QCOMPARE(versao->text(), QStringLiteral("Versão %1.%2.%3.%4")
                                 .arg(SIMPLES_VERSION_MAJOR)
                                 .arg(SIMPLES_VERSION_MINOR)
                                 .arg(SIMPLES_VERSION_PATCH)
                                 .arg(SIMPLES_VERSION_TWEAK));

    const auto *atualizacao = sobre.findChild<QLabel *>(QStringLiteral("LblAtualizacao"));
    QVERIFY(atualizacao);
    // The label's date comes from the running executable's modification time, so the expected
    // value is computed the same way rather than fixed. Only the prefix and the dd/MM/yyyy date
    // are compared, because the label may add a time after them.
    const QDateTime arquivo = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    QVERIFY2(atualizacao->text().startsWith(QStringLiteral("Última Atualização: ")
                                            + arquivo.toString(QStringLiteral("dd/MM/yyyy"))),
             qPrintable(atualizacao->text()));

    // Fixed size: the layout may not grow or shrink it.
    QCOMPARE(sobre.minimumSize(), sobre.maximumSize());
}

void tst_Ajuda::linhaAtualizacao_data()
{
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<QString>("linha");

    // These rows pin down the rule for the time part. It is printed as zero-padded hh:mm:ss
    // whenever the moment is not exactly midnight, and even one second past midnight keeps it.
    // Exact midnight prints the date alone.
    QTest::newRow("com hora") << QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7))
                              << QString::fromUtf8("Última Atualização: 13/12/2026 09:05:07");
    QTest::newRow("meia-noite exata") << QDateTime(QDate(2026, 1, 2), QTime(0, 0))
                                      << QString::fromUtf8("Última Atualização: 02/01/2026");
    QTest::newRow("logo depois da meia-noite") << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1))
                                               << QString::fromUtf8("Última Atualização: 02/01/2026 00:00:01");
}

void tst_Ajuda::linhaAtualizacao()
{
    QFETCH(QDateTime, momento);
    QFETCH(QString, linha);
    QCOMPARE(TfrmSobre::linhaAtualizacao(momento), linha);
}

void tst_Ajuda::sobreFecha_data()
{
    QTest::addColumn<bool>("peloBotao");
    QTest::newRow("&Ok") << true;
    QTest::newRow("Esc") << false;
}

void tst_Ajuda::sobreFecha()
{
    QFETCH(bool, peloBotao);
    TfrmSobre sobre;
    auto *ok = sobre.findChild<QPushButton *>(QStringLiteral("BtnOk"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("&Ok"));
    // exec() blocks in its own event loop, so the close action is queued with a zero-delay timer
    // that fires once that loop is running. The lambda captures by reference, and sobre and ok
    // both outlive exec().
    QTimer::singleShot(0, &sobre, [&] {
        if (peloBotao)
            ok->click();
        else
            QTest::keyClick(&sobre, Qt::Key_Escape);
    });
    sobre.exec();
    // Reaching this line means exec() returned, which happens only once the dialog has closed by
    // either route.
    QVERIFY(!sobre.isVisible());
}

void tst_Ajuda::teclasDeAtalho()
{
    // Read while it is open, checked after it closed, so a failure never leaves it open.
    QString titulo;
    QSize tamanho;
    QStringList linhas;
    bool soLeitura = false;
    Qt::FocusPolicy foco = Qt::StrongFocus;
    // This is queued before mostrar, which returns only after the window closes, so the timer
    // fires inside the window's modal loop. If no TfrmTeclasAtalho is the active modal widget, the
    // lambda does nothing and the captured values keep their defaults (empty title, StrongFocus),
    // so the checks below fail.
    QTimer::singleShot(0, [&] {
        auto *janela = qobject_cast<TfrmTeclasAtalho *>(QApplication::activeModalWidget());
        if (!janela)
            return;
        titulo = janela->windowTitle();
        tamanho = janela->size();
        if (auto *memo = janela->findChild<QPlainTextEdit *>()) {
            // Splitting on the newline keeps empty lines. That is why the leading blank line and
            // the blank after the F1 line appear as empty strings in the expected list.
            linhas = memo->toPlainText().split(QLatin1Char('\n'));
            soLeitura = memo->isReadOnly();
            foco = memo->focusPolicy();
        }
        QTest::keyClick(janela, Qt::Key_Escape);
    });
    QWidget dono;
    TfrmTeclasAtalho::mostrar(&dono);

    QCOMPARE(titulo, QStringLiteral("Teclas de atalho"));
    QCOMPARE(tamanho, QSize(148, 156));
    QCOMPARE(linhas, (QStringList{"", "F1 - Teclas de atalho", "", " F5 - Novo registro", " F6 - Salvar",
                                  QString::fromUtf8(" F7 - Gravar alterações"), " F8 - Excluir registro",
                                  QString::fromUtf8(" F9 - Cancelar alterações")}));
    QVERIFY(soLeitura);
    // Together with read-only, NoFocus means the memo can be neither edited nor tabbed into.
    QCOMPARE(foco, Qt::NoFocus);
    // Disposed of after closing.
    QVERIFY(dono.findChildren<TfrmTeclasAtalho *>().isEmpty());
}

TESTE_MAIN(tst_Ajuda)
#include "tst_Ajuda.moc"
