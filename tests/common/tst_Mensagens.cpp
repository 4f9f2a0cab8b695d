/*
 * Exercises the Mensagens message-box helpers in both of their modes. In test mode, which init
 * switches on before each test, a call shows nothing. It records a Caixa in a log read through
 * registro and ultima, and answers from a script set by programarRespostas or, once the script is
 * used up, with a fallback button. Tests that need the real QMessageBox switch test mode off
 * first. They then queue a zero-delay timer that fires inside the box's own modal loop, inspects
 * the active modal widget and closes it with a key press, so mostrar returns instead of waiting
 * for a user.
 */
#include "RegistroTestes.h"
#include "widgets/Mensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

using Mensagens::Caixa;
using Mensagens::Icone;
using Botao = QMessageBox::StandardButton;

// Registers the button-flags type with the meta-type system so QTest can hold it in a data column.
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

class TestMensagens : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts in test mode; cleanup switches it off again, so no test leaves it on for
    // whatever runs after it.
    void init() { Mensagens::ativarModoTeste(); }
    void cleanup() { Mensagens::desativarModoTeste(); }

    void paraExibir_data();
    void paraExibir();
    void respostaSemRoteiro_data();
    void respostaSemRoteiro();
    void roteiroSoParaQuemPergunta();
    void atalhos();
    void caixaReal_data();
    void caixaReal();
    void exclusaoTemNaoComoPadrao();
    void tituloInteiro_data();
    void tituloInteiro();
};

// Each lone \r and each \r\n pair becomes one \n, so two \r leave an empty line between A and B;
// an existing \n and text without breaks pass through unchanged.
void TestMensagens::paraExibir_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("exibido");
    QTest::newRow("cr") << "Linha 1\rLinha 2" << "Linha 1\nLinha 2";
    QTest::newRow("crlf") << "Linha 1\r\nLinha 2" << "Linha 1\nLinha 2";
    QTest::newRow("dois cr") << "A\r\rB" << "A\n\nB";
    QTest::newRow("lf fica") << "A\nB" << "A\nB";
    QTest::newRow("sem quebra") << "Nada" << "Nada";
}

void TestMensagens::paraExibir()
{
    QFETCH(QString, texto);
    QFETCH(QString, exibido);
    QCOMPARE(Mensagens::paraExibir(texto), exibido);
}

// Without a script the answer is the default button when it is one of the buttons offered.
// Otherwise a fallback picks Yes over No and No over Cancel, so Cancel as the default of a Yes|No
// box is ignored and Yes comes back.
void TestMensagens::respostaSemRoteiro_data()
{
    QTest::addColumn<QMessageBox::StandardButtons>("botoes");
    QTest::addColumn<Botao>("padrao");
    QTest::addColumn<Botao>("resposta");
    QTest::newRow("ok") << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::NoButton
                        << QMessageBox::Ok;
    QTest::newRow("sim nao") << (QMessageBox::Yes | QMessageBox::No) << QMessageBox::NoButton
                             << QMessageBox::Yes;
    QTest::newRow("padrao nao") << (QMessageBox::Yes | QMessageBox::No) << QMessageBox::No
                                << QMessageBox::No;
    QTest::newRow("nao cancelar") << (QMessageBox::No | QMessageBox::Cancel)
                                  << QMessageBox::NoButton << QMessageBox::No;
    QTest::newRow("padrao fora dos botoes") << (QMessageBox::Yes | QMessageBox::No)
                                            << QMessageBox::Cancel << QMessageBox::Yes;
    QTest::newRow("outro botao") << QMessageBox::StandardButtons(QMessageBox::Retry)
                                 << QMessageBox::NoButton << QMessageBox::Retry;
}

void TestMensagens::respostaSemRoteiro()
{
    QFETCH(QMessageBox::StandardButtons, botoes);
    QFETCH(Botao, padrao);
    QFETCH(Botao, resposta);
    // The return value, the logged answer and the logged button set must agree, so the log records
    // both what was offered and what was chosen.
    QCOMPARE(Mensagens::mostrar(nullptr, "T", "X", Icone::Aviso, botoes, padrao), resposta);
    QCOMPARE(Mensagens::ultima().resposta, resposta);
    QCOMPARE(Mensagens::ultima().botoes, botoes);
}

// A box with one button just informs: it must not eat the answer meant for the
// question that follows it.
void TestMensagens::roteiroSoParaQuemPergunta()
{
    // Two scripted answers for three questions: the one-button information box takes none,
    // confirmar takes No and returns false, and the three-button box takes Cancel.
    Mensagens::programarRespostas({QMessageBox::No, QMessageBox::Cancel});
    Mensagens::informacao(nullptr, "Arquivo lido.");
    QVERIFY(!Mensagens::confirmar(nullptr, "Processar?"));
    QCOMPARE(Mensagens::mostrar(nullptr, "Sair", "Salvar?", Icone::Pergunta,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
             QMessageBox::Cancel);
    QCOMPARE(Mensagens::respostasPendentes(), 0);
    QVERIFY(Mensagens::confirmar(nullptr, "De novo?")); // script used up: first button

    // Four entries in call order; the information box is logged with Ok, the only button it had.
    const QVector<Caixa> log = Mensagens::registro();
    QCOMPARE(log.size(), 4);
    QCOMPARE(log[0].resposta, QMessageBox::Ok);
    QCOMPARE(log[1].resposta, QMessageBox::No);
    QCOMPARE(log[2].resposta, QMessageBox::Cancel);
    QCOMPARE(log[3].resposta, QMessageBox::Yes);

    // Clearing the log also resets ultima, which on an empty log returns a Caixa whose answer is
    // NoButton.
    Mensagens::limparRegistro();
    QVERIFY(Mensagens::registro().isEmpty());
    QCOMPARE(Mensagens::ultima().resposta, QMessageBox::NoButton);
}

void TestMensagens::atalhos()
{
    // Each shortcut supplies its own icon and buttons. informacao and confirmar also pick the
    // title, while erro takes it from the caller.
    Mensagens::informacao(nullptr, "Importação concluída.\rRegistros: 3");
    Mensagens::erro(nullptr, "Atenção", "CNPJ inválido.");
    Mensagens::confirmar(nullptr, "Confirma a exclusão?");

    const QVector<Caixa> log = Mensagens::registro();
    QCOMPARE(log.size(), 3);
    // The log keeps the text as written; only the screen turns "\r" into a line break.
    QCOMPARE(log[0].titulo, QStringLiteral("Informação"));
    QCOMPARE(log[0].texto, QStringLiteral("Importação concluída.\rRegistros: 3"));
    QCOMPARE(log[0].icone, Icone::Informacao);
    QCOMPARE(log[0].botoes, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(log[1].titulo, QStringLiteral("Atenção"));
    QCOMPARE(log[1].texto, QStringLiteral("CNPJ inválido."));
    QCOMPARE(log[1].icone, Icone::Erro);
    QCOMPARE(log[1].botoes, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(log[2].titulo, QStringLiteral("Confirmação"));
    QCOMPARE(log[2].icone, Icone::Pergunta);
    QCOMPARE(log[2].botoes, QMessageBox::Yes | QMessageBox::No);
}

// The real box, closed by Esc from inside its own event loop.
void TestMensagens::caixaReal_data()
{
    // Each row pairs a button set with the captions expected on the real box, accelerator
    // ampersands included, and the button Esc reports: No when there is no Cancel, Cancel when
    // there is, Ok for a lone Ok.
    QTest::addColumn<QMessageBox::StandardButtons>("botoes");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<Botao>("esc");
    QTest::newRow("sim nao") << (QMessageBox::Yes | QMessageBox::No)
                             << QStringList{"&Sim", "&Não"} << QMessageBox::No;
    QTest::newRow("sim nao cancelar") << (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                      << QStringList{"&Sim", "&Não", "Cancelar"}
                                      << QMessageBox::Cancel;
    QTest::newRow("ok") << QMessageBox::StandardButtons(QMessageBox::Ok) << QStringList{"OK"}
                        << QMessageBox::Ok;
}

void TestMensagens::caixaReal()
{
    QFETCH(QMessageBox::StandardButtons, botoes);
    QFETCH(QStringList, textos);
    QFETCH(Botao, esc);
    // Test mode is off so mostrar builds and runs a real QMessageBox, overriding what init
    // switched on.
    Mensagens::desativarModoTeste();

    QString titulo, texto;
    Qt::TextFormat formato = Qt::AutoText;
    QStringList vistos;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    // With a zero delay the timer fires once the box's modal event loop is running, which is when
    // activeModalWidget returns the box.
    QTimer::singleShot(0, qApp, [&] {
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caixa)
            return;
        titulo = caixa->windowTitle();
        texto = caixa->text();
        formato = caixa->textFormat();
        icone = caixa->icon();
        for (QAbstractButton *b : caixa->buttons())
            vistos << b->text();
        // Esc closes the box from within its loop, so mostrar below returns the escape button.
        QTest::keyClick(caixa, Qt::Key_Escape);
    });
    // The text carries both markup and a bare \r, to check the line-break conversion and the plain
    // format together.
    const Botao r = Mensagens::mostrar(nullptr, "Confirmação", "<b>Linha 1</b>\rLinha 2",
                                       Icone::Pergunta, botoes);

    QCOMPARE(r, esc);
    QCOMPARE(titulo, QStringLiteral("Confirmação"));
    // The \r became \n on screen, and with PlainText the <b> tags are shown as characters rather
    // than as bold text.
    QCOMPARE(texto, QStringLiteral("<b>Linha 1</b>\nLinha 2"));
    QCOMPARE(formato, Qt::PlainText);
    QCOMPARE(icone, QMessageBox::Question);
    // Both lists are sorted so only the set of captions is compared, not the order buttons()
    // returns them in.
    vistos.sort();
    textos.sort();
    QCOMPARE(vistos, textos);
}

// Enter on the real box of a destructive question answers No.
void TestMensagens::exclusaoTemNaoComoPadrao()
{
    // On the real box Return triggers the default button, so a false result shows the default is
    // No.
    Mensagens::desativarModoTeste();
    QTimer::singleShot(0, qApp, [] {
        if (QWidget *caixa = QApplication::activeModalWidget())
            QTest::keyClick(caixa, Qt::Key_Return);
    });
    QVERIFY(!Mensagens::confirmarExclusao(nullptr, "Deseja realmente excluir o registro?"));

    // In test mode with no script the answer falls back to the default, and the log confirms that
    // default is No.
    Mensagens::ativarModoTeste();
    QVERIFY(!Mensagens::confirmarExclusao(nullptr, "Deseja realmente excluir o registro?"));
    QCOMPARE(Mensagens::ultima().padrao, QMessageBox::No);
}

// A short message under a long caption: the box is wide enough for the caption.
void TestMensagens::tituloInteiro_data()
{
    // Short texts under captions of varying length, so that without the caption rule the box width
    // would follow the text.
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("Atenção") << "Atenção" << "CNPJ inválido.";
    QTest::newRow("Confirmação") << "Confirmação" << "Sair?";
    QTest::newRow("Simples Nacional") << "Simples Nacional" << "Erro.";
    QTest::newRow("Informação") << "Informação" << "OK";
}

void TestMensagens::tituloInteiro()
{
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    Mensagens::desativarModoTeste();
    int largura = 0;
    QTimer::singleShot(0, qApp, [&] {
        if (QWidget *caixa = QApplication::activeModalWidget()) {
            // The width is read while the box is on screen, before Esc closes it.
            largura = caixa->width();
            QTest::keyClick(caixa, Qt::Key_Escape);
        }
    });
    Mensagens::mostrar(nullptr, titulo, texto, Icone::Aviso, QMessageBox::Ok);
    // larguraParaTitulo gives the minimum width for the caption; on failure both numbers are
    // printed.
    QVERIFY2(largura >= Mensagens::larguraParaTitulo(titulo),
             qPrintable(QStringLiteral("%1 < %2").arg(largura).arg(Mensagens::larguraParaTitulo(titulo))));
    // The measure grows with the caption.
    QVERIFY(Mensagens::larguraParaTitulo(titulo + titulo) > Mensagens::larguraParaTitulo(titulo));
}

TESTE_MAIN(TestMensagens)
#include "tst_Mensagens.moc"
