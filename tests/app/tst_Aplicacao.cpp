/*
 * Checks the application-wide error reporting and the Portuguese localisation that Aplicacao sets
 * up. An exception that escapes an event handler or a slot must end up as one recorded error box,
 * and the program must keep running. Mensagens is put into test mode once and its record is
 * cleared before each test, so box counts are per test. The Portuguese checks depend on the custom
 * main at the bottom, which sets the locale before it builds the Aplicacao object and then runs
 * this test object.
 */
#include "RegistroTestes.h"
#include "app/Aplicacao.h"
#include "common/ConversionError.h"
#include "widgets/Mensagens.h"
#include "db/FbError.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

// Registers std::function with the meta-type system so it can be used as a QTest data column.
Q_DECLARE_METATYPE(std::function<void()>)

// A failure nobody caught reaches the default error report; the program goes on.
class tst_Aplicacao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Mensagens::ativarModoTeste(); }
    void init() { Mensagens::limparRegistro(); }
    void relatorioPadrao_data();
    void relatorioPadrao();
    void cliqueQueFalhaNaoParaOPrograma();
    void textosDoQtEmPortugues();
    void datasETamanhosDoDialogoEmPortugues();
};

namespace {
// Throws from inside event(), so the exception leaves event dispatch the same way one from a real
// widget handler would. Only QEvent::User runs the stored callable; every other event goes to the
// base class.
class Falha : public QObject
{
public:
    explicit Falha(std::function<void()> lancar) : m_lancar(std::move(lancar)) {}
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            m_lancar();
        return QObject::event(e);
    }

private:
    std::function<void()> m_lancar;
};
}

void tst_Aplicacao::relatorioPadrao_data()
{
    QTest::addColumn<std::function<void()>>("lancar");
    QTest::addColumn<QString>("texto");

    QTest::newRow("banco de dados")
        << std::function<void()>([] {
               // A database error with this message and these codes is expected to be reported as
               // a fixed Portuguese sentence, then a carriage return, then the raw message
               // unchanged, accented characters included.
               throw FbError(QString::fromUtf8("violation of FOREIGN KEY constraint \"FK_SM\" ação"), -530, 335544466);
           })
        << QString::fromUtf8("O registro está ligado a outros registros e não pode ser alterado nem excluído.\r"
                             "violation of FOREIGN KEY constraint \"FK_SM\" ação");
    // A conversion error, like any other std::exception below, is shown as its message alone, with
    // no prefix.
    QTest::newRow("conversao")
        << std::function<void()>([] { throw ConversionError(QString::fromUtf8("'ABC' não é um valor inteiro válido.")); })
        << QString::fromUtf8("'ABC' não é um valor inteiro válido.");
    QTest::newRow("outra")
        << std::function<void()>([] { throw std::runtime_error("arquivo ilegível"); })
        << QString::fromUtf8("arquivo ilegível");
}

void tst_Aplicacao::relatorioPadrao()
{
    QFETCH(std::function<void()>, lancar);
    QFETCH(QString, texto);

    Falha alvo(lancar);
    QEvent evento(QEvent::User);
    // sendEvent must still return true. The failure is reported and absorbed during dispatch and
    // is not rethrown to this caller.
    QVERIFY(QCoreApplication::sendEvent(&alvo, &evento));

    // There is exactly one box per failure, with the program's title, an error icon and only an Ok
    // button.
    QCOMPARE(Mensagens::registro().size(), 1);
    const Mensagens::Caixa caixa = Mensagens::ultima();
    QCOMPARE(caixa.titulo, QStringLiteral("Simples Nacional"));
    QCOMPARE(caixa.texto, texto);
    QCOMPARE(caixa.icone, Mensagens::Icone::Erro);
    QCOMPARE(caixa.botoes, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void tst_Aplicacao::cliqueQueFalhaNaoParaOPrograma()
{
    QPushButton botao(QStringLiteral("&Processar"));
    int cliques = 0;
    // Every click throws. The second click is still counted and recorded, which shows the first
    // exception neither stopped event handling nor hid the button.
    connect(&botao, &QPushButton::clicked, [&] {
        ++cliques;
        throw ConversionError(QStringLiteral("falhou"));
    });
    botao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&botao));

    QTest::mouseClick(&botao, Qt::LeftButton);
    QTest::mouseClick(&botao, Qt::LeftButton);
    QCOMPARE(cliques, 2);
    QCOMPARE(Mensagens::registro().size(), 2);
    QVERIFY(botao.isVisible());
}

void tst_Aplicacao::textosDoQtEmPortugues()
{
    // carregarTraducoes returns false when the Qt base translation cannot be loaded. In that case
    // the test is skipped instead of failed.
    if (!Aplicacao::carregarTraducoes())
        QSKIP("qtbase_pt_BR.qm is not installed");
    QLineEdit campo;
    std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
    QStringList textos;
    for (QAction *a : menu->actions())
        textos << a->text().remove(u'&').section(u'\t', 0, 0);
    QVERIFY2(textos.contains(QStringLiteral("Desfazer")), qPrintable(textos.join(u'|')));
    QVERIFY2(textos.contains(QStringLiteral("Selecionar tudo")), qPrintable(textos.join(u'|')));

    // The texts of the file dialog, read from the dialog itself.
    QFileDialog dialogo;
    // Forcing the Qt-drawn dialog makes its labels real QLabel children that findChildren can
    // reach.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    QStringList rotulos;
    for (QLabel *l : dialogo.findChildren<QLabel *>())
        rotulos << l->text().remove(u'&');
    QVERIFY2(rotulos.contains(QStringLiteral("Nome do arquivo:")), qPrintable(rotulos.join(u'|')));
}

// The file dialog lists dates and sizes the Brazilian way, whatever the system's language
// (the tests run under LC_ALL=C.UTF-8).
void tst_Aplicacao::datasETamanhosDoDialogoEmPortugues()
{
    QTemporaryDir pasta;
    QFile f(pasta.filePath("retorno.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 3011 bytes divided by 1024 is about 2.94 KiB, which the model must print with a comma as the
    // decimal separator.
    f.write(QByteArray(3011, 'x'));
    f.close();
    const QDateTime quando(QDate(2026, 12, 13), QTime(9, 5));
    // The file is reopened because setFileTime works on an open file. This happens after the
    // write, so the write cannot overwrite the chosen time.
    QVERIFY(f.open(QIODevice::Append));
    QVERIFY(f.setFileTime(quando, QFileDevice::FileModificationTime));
    f.close();

    QFileSystemModel modelo;
    const QModelIndex raiz = modelo.setRootPath(pasta.path());
    // QFileSystemModel fills in the folder asynchronously, so the row count is polled until the
    // single file appears.
    QTRY_COMPARE(modelo.rowCount(raiz), 1);
    const QModelIndex arquivo = modelo.index(0, 0, raiz);
    const QString tamanho = modelo.data(arquivo.siblingAtColumn(1)).toString();
    const QString data = modelo.data(arquivo.siblingAtColumn(3)).toString();
    QVERIFY2(tamanho.startsWith(QStringLiteral("2,94")), qPrintable(tamanho));
    QVERIFY2(data.startsWith(QStringLiteral("13/12/2026")), qPrintable(data));
    // The default QLocale, not only the file model, uses a dot for thousands and a comma for
    // decimals.
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    // The environment, and with it the C library's language, stays the machine's.
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
}

// definirLocalidade runs before the application object is constructed, so the locale is already
// set when the Aplicacao is built.
TESTE_PRINCIPAL
{
    Aplicacao::definirLocalidade();
    Aplicacao app(argc, argv);
    tst_Aplicacao teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_Aplicacao.moc"
