/*
 * Tests the shared window pieces. NavegadorRegistros moves over a count of records and enables
 * four tool buttons, and KitJanela::BarraComTeclas makes buttons that answer keys.
 * KitJanela::protegido and KitJanela::executar form the error boundaries, and textoMoeda and
 * textoDoErro are the text helpers. Mensagens runs in test mode for the whole case, and its record
 * is cleared before each test. Each test therefore sees only the messages it produced.
 */
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "common/ConversionError.h"
#include "common/Moeda.h"
#include "common/TextoErro.h"
#include "db/FbError.h"
#include "widgets/KitJanela.h"
#include "widgets/NavegadorRegistros.h"

#include <QTest>
#include <QToolBar>
#include <QToolButton>

// The pieces every window is built from.
class tst_KitJanela : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Mensagens::ativarModoTeste(); }
    void init() { Mensagens::limparRegistro(); }

    void navegador_data();
    void navegador();
    void navegadorVazio();
    void barraComTeclas();
    void fronteiraMostraRecusaDoBanco();
    void fronteiraDeixaPassarMauUso();
    void textoMoeda_data();
    void textoMoeda();
    void textoDoErro();
};

void tst_KitJanela::navegador_data()
{
    // Moves from a fresh result of three records, then the state: current, flags and the
    // four buttons (first, previous, next, last; a dash when disabled).
    QTest::addColumn<QString>("passos");
    QTest::addColumn<int>("atual");
    QTest::addColumn<QString>("botoes");
    // Freshly opened, the first record is current: first and previous disabled, next and last
    // enabled.
    QTest::newRow("aberto") << "" << 0 << "--PU";
    QTest::newRow("proximo") << "p" << 1 << "PAPU";
    // The third proximo, already at the end, still returns true and keeps the position at 2.
    QTest::newRow("ate o fim") << "ppp" << 2 << "PA--";
    QTest::newRow("ultimo") << "u" << 2 << "PA--";
    // Previous at the start returns true as well and stays at 0.
    QTest::newRow("anterior no inicio") << "a" << 0 << "--PU";
    QTest::newRow("volta do fim") << "ua" << 1 << "PAPU";
    QTest::newRow("primeiro") << "upf" << 0 << "--PU";
    QTest::newRow("pela grade") << "g" << 2 << "PAPU";
}

void tst_KitJanela::navegador()
{
    QFETCH(QString, passos);
    QFETCH(int, atual);
    QFETCH(QString, botoes);

    QToolButton b[4];
    NavegadorRegistros nav;
    // Buttons go in the order first, previous, next, last, which matches the letters of PAPU.
    nav.ligarBotoes(&b[0], &b[1], &b[2], &b[3]);
    nav.abrir(3);
    for (QChar c : passos) {
        switch (c.toLatin1()) {
        case 'p': QVERIFY(nav.proximo()); break;
        case 'a': QVERIFY(nav.anterior()); break;
        case 'u': QVERIFY(nav.ultimo()); break;
        case 'f': QVERIFY(nav.primeiro()); break;
        // irPara returns nothing to check, unlike the other moves.
        case 'g': nav.irPara(2); break;
        }
    }
    nav.atualizarBotoes();
    QCOMPARE(nav.atual(), atual);
    QString estado;
    for (int i = 0; i < 4; ++i)
        estado += b[i].isEnabled() ? QLatin1Char("PAPU"[i]) : QLatin1Char('-');
    QCOMPARE(estado, botoes);

    // Unlinking disables every linked button.
    nav.desligarBotoes();
    for (const QToolButton &x : b)
        QVERIFY(!x.isEnabled());
}

void tst_KitJanela::navegadorVazio()
{
    NavegadorRegistros nav;
    // Zero records: current is -1, both ends hold and every move returns false.
    nav.abrir(0);
    QCOMPARE(nav.atual(), -1);
    QVERIFY(nav.noInicio() && nav.noFim());
    QVERIFY(!nav.proximo() && !nav.anterior() && !nav.primeiro() && !nav.ultimo());
    // The last record deleted: nothing current, both ends.
    nav.abrir(1);
    nav.irPara(0);
    // esvaziar drops the count to zero after the last record is gone.
    nav.esvaziar();
    QCOMPARE(nav.registros(), 0);
    QVERIFY(nav.noInicio() && nav.noFim());
}

void tst_KitJanela::barraComTeclas()
{
    QToolBar barra;
    KitJanela::BarraComTeclas teclas(&barra);
    int salvos = 0;
    QToolButton *salvar = teclas.botao("BtnSalvar", "F6", "Salvar registro", QStyle::SP_DialogSaveButton, Qt::Key_F6);
    // fechar passes no label and no style icon, so its icon is null.
    QToolButton *fechar = teclas.botao("BtnFechar", QString(), "Fechar janela");
    connect(salvar, &QToolButton::clicked, this, [&] { ++salvos; });
    QCOMPARE(JanelaTeste::achar<QToolButton>(barra, "BtnSalvar"), salvar);
    QCOMPARE(salvar->statusTip(), QStringLiteral("Salvar registro"));
    QVERIFY(!salvar->icon().isNull());
    QVERIFY(fechar->icon().isNull());

    // tecla returns true when a button owns the key and clicks it: salvos rises to 1.
    QVERIFY(teclas.tecla(Qt::Key_F6));
    QCOMPARE(salvos, 1);
    salvar->setEnabled(false);
    QVERIFY(teclas.tecla(Qt::Key_F6));   // taken, but a disabled button does nothing
    QCOMPARE(salvos, 1);
    // No button owns F7, so the key is not taken.
    QVERIFY(!teclas.tecla(Qt::Key_F7));
}

void tst_KitJanela::fronteiraMostraRecusaDoBanco()
{
    QWidget janela;
    // protegido returns a callable; the trailing () runs it at once, and the thrown error becomes
    // exactly one error box.
    KitJanela::protegido(&janela, [] {
        throw FbError(QStringLiteral("violation of FOREIGN KEY constraint"), -530, 335544466);
    })();
    QCOMPARE(Mensagens::registro().size(), 1);
    // The box text is a fixed explanation, then \r, then the error's own message.
    QVERIFY(JanelaTeste::conferirCaixa("Simples Nacional",
                                       "O registro está ligado a outros registros e não pode ser alterado nem "
                                       "excluído.\rviolation of FOREIGN KEY constraint",
                                       Mensagens::Icone::Erro));
}

void tst_KitJanela::fronteiraDeixaPassarMauUso()
{
    QWidget janela;
    // DbMisuse and ConversionError pass through executar unchanged and show no message box.
    QVERIFY_THROWS_EXCEPTION(DbMisuse, KitJanela::executar(&janela, [] {
        throw DbMisuse(QStringLiteral("Parâmetro 'p9' não encontrado."));
    }));
    QVERIFY_THROWS_EXCEPTION(ConversionError, KitJanela::executar(&janela, [] {
        throw ConversionError(QStringLiteral("'x' não é um valor inteiro válido."));
    }));
    QVERIFY(Mensagens::registro().isEmpty());
}

void tst_KitJanela::textoMoeda_data()
{
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zero") << qint64(0) << "R$ 0,00";
    QTest::newRow("milhar") << qint64(123456) << "R$ 1.234,56";
    // The minus sign goes before the currency symbol.
    QTest::newRow("negativo") << qint64(-50) << "-R$ 0,50";
}

void tst_KitJanela::textoMoeda()
{
    QFETCH(qint64, centavos);
    QFETCH(QString, texto);
    QCOMPARE(::textoMoeda(Currency::fromCents(centavos)), texto);
}

void tst_KitJanela::textoDoErro()
{
    QCOMPARE(::textoDoErro(FbError(QStringLiteral("lock conflict on no wait transaction"), -901, 335544345)),
             QStringLiteral("O registro está em uso por outro usuário ou programa. Aguarde alguns instantes e "
                            "repita a operação.\rlock conflict on no wait transaction"));
    // This error gets no added explanation and keeps only its own message.
    QCOMPARE(::textoDoErro(FbError(QStringLiteral("Dynamic SQL Error"), -104, 335544569)),
             QStringLiteral("Dynamic SQL Error"));
    QCOMPARE(::textoDoErro(ConversionError(QStringLiteral("'ABC' não é um valor inteiro válido."))),
             QStringLiteral("'ABC' não é um valor inteiro válido."));
    // A thrown value that is not an exception class yields the generic text.
    QCOMPARE(::textoDoErro(std::make_exception_ptr(42)), QStringLiteral("Erro desconhecido."));
}

TESTE_MAIN(tst_KitJanela)
#include "tst_KitJanela.moc"
