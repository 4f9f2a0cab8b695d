/*
 * Tests of the application's edit controls and of FormBase's keyboard handling, registered through
 * TESTE_MAIN. Data-driven cases type keys into a mask, date, digit, case-forced or currency edit
 * and compare its text and value. The Janela fixture is a FormBase with disabled, hidden and
 * editable controls that records podeFechar calls and function keys. This lets the Enter, Esc and
 * function-key tests check what the window saw.
 */
#include "RegistroTestes.h"
#include "widgets/FormBase.h"
#include "widgets/CaseLineEdit.h"
#include "widgets/CurrencyEdit.h"
#include "widgets/DateEdit.h"
#include "widgets/DigitsEdit.h"
#include "widgets/MaskEdit.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QString cnpj = QStringLiteral("99.999.999/9999-99");
const QString data = QStringLiteral("99/99/9999");
const QString fone = QStringLiteral("(99)9999-9999");
const QString cep = QStringLiteral("99999-999");

// Putting the cursor at 0 makes typing fill the mask from its first slot, not from wherever the
// cursor was left.
void digitar(QLineEdit &e, const QString &teclas)
{
    e.setCursorPosition(0);
    QTest::keyClicks(&e, teclas);
}

// A window with the kinds of control the function windows have, in tab order.
class Janela : public FormBase
{
public:
    Janela()
    {
        auto *l = new QVBoxLayout(this);
        // The layout order is the tab order the Enter tests rely on: edt1, then the disabled and
        // hidden edits that must be skipped, then msk, combo and botao.
        for (QWidget *w : std::initializer_list<QWidget *>{edt1, desabilitado, msk, escondido, combo, botao})
            l->addWidget(w);
        desabilitado->setEnabled(false);
        escondido->hide();
        combo->addItems({QStringLiteral("AC"), QStringLiteral("AL")});
        combo->setEditable(true);
        // As in the windows: Enter in an edit must not press it.
        botao->setAutoDefault(false);
    }

    QLineEdit *edt1 = new QLineEdit;
    QLineEdit *desabilitado = new QLineEdit;
    MaskEdit *msk = new MaskEdit(QStringLiteral("99/99/9999"));
    QLineEdit *escondido = new QLineEdit;
    QComboBox *combo = new QComboBox;
    QPushButton *botao = new QPushButton(QStringLiteral("&Ok"));

    bool deixarFechar = true;
    int perguntas = 0;
    QList<int> teclas;

protected:
    // Counts each close request, so tests can tell whether Esc and close() asked the window.
    bool podeFechar() override { ++perguntas; return deixarFechar; }
    bool teclaFuncao(int key) override
    {
        teclas << key;
        // Every key is recorded, but only F5 is reported as handled.
        return key == Qt::Key_F5;
    }
};

// keyClicks only knows ASCII; accented letters go in as the text of a key event.
void teclar(QWidget *w, const QString &texto)
{
    for (const QChar c : texto) {
        // Each character goes as a press and a release with no key code, so the edit sees only its
        // text.
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void ativar(QWidget &w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class TstEdits : public QObject
{
    Q_OBJECT
private slots:
    void mascaraDigitada_data();
    void mascaraDigitada();
    void mascaraSetText_data();
    void mascaraSetText();
    void dataDigitada_data();
    void dataDigitada();
    void dataPeloCalendario();
    void apenasDigitos_data();
    void apenasDigitos();
    void caixa_data();
    void caixa();
    void moedaLeitura_data();
    void moedaLeitura();
    void moedaDigitadaEExibida();

    void enterAvancaComoTab();
    void enterEmBotaoClica();
    void escFechaEPodeSerVetado();
    void teclasDeFuncao();
    void controleCriadoDepois();
    void janelaFilhaTemSuasTeclas();
};

void TstEdits::mascaraDigitada_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("digitos");

    QTest::newRow("cnpj vazio") << cnpj << "" << "  .   .   /    -  " << "";
    QTest::newRow("cnpj cheio") << cnpj << "12345678000195" << "12.345.678/0001-95" << "12345678000195";
    // Letters are dropped and the three digits fill the first slots, so "12ab3" gives "12.3  .   /
    // -  " and digits "123".
    QTest::newRow("cnpj letras ignoradas") << cnpj << "12ab3" << "12.3  .   /    -  " << "123";
    QTest::newRow("cnpj com secao de gravacao") << cnpj + ";0;_" << "" << "  .   .   /    -  " << "";
    QTest::newRow("data vazia") << data << "" << "  /  /    " << "";
    QTest::newRow("data") << data << "01022024" << "01/02/2024" << "01022024";
    QTest::newRow("fone vazio") << fone << "" << "(  )    -    " << "";
    QTest::newRow("fone") << fone << "6133334444" << "(61)3333-4444" << "6133334444";
    QTest::newRow("cep em parte") << cep << "12345" << "12345-   " << "12345";
    // Typed separators are passed over rather than taking a digit slot, so the text still comes
    // out whole.
    QTest::newRow("separador digitado pula") << data << "01/02/2024" << "01/02/2024" << "01022024";
}

void TstEdits::mascaraDigitada()
{
    QFETCH(QString, mascara);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QFETCH(QString, digitos);

    MaskEdit e(mascara);
    digitar(e, teclas);
    QCOMPARE(e.text(), texto);
    QCOMPARE(e.digits(), digitos);
    // isEmptyMask must agree with whether any digit was taken.
    QCOMPARE(e.isEmptyMask(), digitos.isEmpty());
    QCOMPARE(e.textoVazio(), MaskEdit::textoVazioDe(mascara));

    // clear() returns to the empty template, not to "".
    e.clear();
    QCOMPARE(e.text(), e.textoVazio());
    QVERIFY(e.isEmptyMask());
}

void TstEdits::mascaraSetText_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("texto");

    QTest::newRow("cnpj digitos") << cnpj << "12345678000195" << "12.345.678/0001-95";
    QTest::newRow("cnpj pontuado") << cnpj << "12.345.678/0001-95" << "12.345.678/0001-95";
    QTest::newRow("cnpj vazio") << cnpj << "" << "  .   .   /    -  ";
    QTest::newRow("fone gravado sem digitos") << fone << "(  )    -    " << "(  )    -    ";
    QTest::newRow("fone gravado") << fone << "(61)3333-4444" << "(61)3333-4444";
    // A short value fills digit slots from the left and leaves the rest blank, so "7000" gives
    // "70.00 -   ".
    QTest::newRow("cep curto") << QStringLiteral("99.999-999") << "7000" << "70.00 -   ";
}

void TstEdits::mascaraSetText()
{
    QFETCH(QString, mascara);
    QFETCH(QString, valor);
    QFETCH(QString, texto);

    MaskEdit e(mascara);
    e.setText(valor);
    QCOMPARE(e.text(), texto);
}

void TstEdits::dataDigitada_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QDate>("esperada");

    QTest::newRow("valida") << "15082024" << QDate(2024, 8, 15);
    QTest::newRow("29 de fevereiro bissexto") << "29022024" << QDate(2024, 2, 29);
    // Impossible dates and a partly typed year give a null QDate, not a nearby date.
    QTest::newRow("29 de fevereiro comum") << "29022023" << QDate();
    QTest::newRow("31 de fevereiro") << "31022024" << QDate();
    QTest::newRow("mes 13") << "01132024" << QDate();
    QTest::newRow("ano pela metade") << "010120" << QDate();
    QTest::newRow("vazia") << "" << QDate();
}

void TstEdits::dataDigitada()
{
    QFETCH(QString, teclas);
    QFETCH(QDate, esperada);

    DateEdit e;
    digitar(e, teclas);
    QCOMPARE(e.date(), esperada);
    QCOMPARE(e.date().isValid(), esperada.isValid());
}

void TstEdits::dataPeloCalendario()
{
    DateEdit e;
    e.setTituloCalendario(QStringLiteral("Selecione uma data"));
    e.setDate(QDate(2024, 3, 10));
    QCOMPARE(e.dateText(), QStringLiteral("10/03/2024"));
    e.setDate(QDate());
    QCOMPARE(e.dateText(), QStringLiteral("  /  /    "));

    QSignalSpy escolhida(&e, &DateEdit::dataEscolhida);
    e.show();
    e.abrirCalendario();
    auto *cal = e.findChild<QCalendarWidget *>(QStringLiteral("Calendario"));
    QVERIFY(cal);
    QVERIFY(cal->isVisible());
    QCOMPARE(cal->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(cal->window()->windowTitle(), QStringLiteral("Selecione uma data"));
    // A pop-up has no title bar: the caption shows as its header.
    auto *titulo = e.findChild<QLabel *>(QStringLiteral("TituloCalendario"));
    QVERIFY(titulo && titulo->isVisible());
    QCOMPARE(titulo->text(), QStringLiteral("Selecione uma data"));
    // Emitting clicked works as a click on that day would: the pop-up must close, the field must
    // take the date, and dataEscolhida must fire once.
    emit cal->clicked(QDate(2025, 1, 31));
    QVERIFY(!cal->isVisible());
    QCOMPARE(e.dateText(), QStringLiteral("31/01/2025"));
    QCOMPARE(escolhida.size(), 1);

    // Opening again starts on the date in the field.
    e.abrirCalendario();
    // The calendar opens on the field's date.
    QCOMPARE(cal->selectedDate(), QDate(2025, 1, 31));
}

void TstEdits::apenasDigitos_data()
{
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("texto");

    QTest::newRow("letras digitadas") << 0 << "1a2B-3 " << "" << "123";
    QTest::newRow("colado filtrado") << 0 << "9" << "4x5/6" << "9456";
    QTest::newRow("limite") << 4 << "123456" << "" << "1234";
}

void TstEdits::apenasDigitos()
{
    QFETCH(int, maximo);
    QFETCH(QString, teclas);
    QFETCH(QString, colado);
    QFETCH(QString, texto);

    DigitsEdit e;
    if (maximo)
        e.setMaxLength(maximo);
    QTest::keyClicks(&e, teclas);
    // insert() goes through the same filter as keys, so "4x5/6" after "9" gives "9456".
    e.insert(colado);
    QCOMPARE(e.text(), texto);

    QTest::keyClick(&e, Qt::Key_Backspace);
    // Backspace with the cursor at the end removes exactly one digit, so "1234" becomes "123".
    QCOMPARE(e.text(), texto.chopped(1));
}

void TstEdits::caixa_data()
{
    QTest::addColumn<bool>("maiusculas");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");

    QTest::newRow("razao social") << true << "" << "ação ltda" << "AÇÃO LTDA";
    QTest::newRow("valor gravado em minusculas") << true << "rua x" << "" << "RUA X";
    QTest::newRow("no meio do texto") << true << "AC" << "b" << "ABC";
    QTest::newRow("e-mail") << false << "" << "Fulano@Prefeitura.GOV.br" << "fulano@prefeitura.gov.br";
}

void TstEdits::caixa()
{
    QFETCH(bool, maiusculas);
    QFETCH(QString, inicial);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);

    QLineEdit e;
    maiusculas ? forcarMaiusculas(&e) : forcarMinusculas(&e);
    e.setText(inicial);
    // The cursor starts at half the initial length, for example 1 for "AC", and must end after the
    // typed keys at 1 + 1 = 2. This shows that forcing the case does not move it.
    e.setCursorPosition(inicial.size() / 2);
    teclar(&e, teclas);
    QCOMPARE(e.text(), texto);
    QCOMPARE(e.cursorPosition(), qsizetype(inicial.size() / 2 + teclas.size()));
}

void TstEdits::moedaLeitura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("centavos");

    QTest::newRow("vazio") << "" << qint64(0);
    QTest::newRow("so o sinal") << "-" << qint64(0);
    QTest::newRow("so a virgula") << "," << qint64(0);
    QTest::newRow("inteiro") << "12" << qint64(1200);
    // One decimal is tens of cents, so "1234,5" gives 123450.
    QTest::newRow("uma casa") << "1234,5" << qint64(123450);
    QTest::newRow("negativo") << "-0,01" << qint64(-1);
    QTest::newRow("como exibido") << "1.234.567,89" << qint64(123456789);
    // Unparseable text, such as a letter or three decimals, reads as zero rather than as a partial
    // or rounded value.
    QTest::newRow("lixo") << "12a" << qint64(0);
    QTest::newRow("tres casas") << "1,234" << qint64(0);
}

void TstEdits::moedaLeitura()
{
    QFETCH(QString, texto);
    QFETCH(qint64, centavos);
    QCOMPARE(CurrencyEdit::lerTexto(texto), Currency::fromCents(centavos));
}

void TstEdits::moedaDigitadaEExibida()
{
    QWidget janela;
    auto *l = new QVBoxLayout(&janela);
    auto *vr = new CurrencyEdit;
    auto *outro = new QLineEdit;
    l->addWidget(vr);
    l->addWidget(outro);

    QCOMPARE(vr->text(), QStringLiteral("0,00"));
    vr->setValue(Currency::fromCents(123456));
    QCOMPARE(vr->text(), QStringLiteral("1.234,56"));

    ativar(janela);
    QSignalSpy mudou(vr, &CurrencyEdit::valueChanged);
    vr->setFocus();
    // With focus the thousands dots are dropped for editing, so "1.234,56" becomes "1234,56".
    QCOMPARE(vr->text(), QStringLiteral("1234,56"));

    vr->selectAll();
    // Typing over the selection keeps the sign and only two decimals: "-12x.567" ends as "-12,56".
    QTest::keyClicks(vr, QStringLiteral("-12x.567"));
    QCOMPARE(vr->text(), QStringLiteral("-12,56"));
    QCOMPARE(vr->value(), Currency::fromCents(-1256));

    outro->setFocus();
    QCOMPARE(vr->text(), QStringLiteral("-12,56"));
    vr->selectAll();
    vr->setValue(Currency::fromCents(-123456789));
    QCOMPARE(vr->text(), QStringLiteral("-1.234.567,89"));
    // The spy saw a single emission, carrying -12,56; neither each keystroke nor the later
    // setValue adds one.
    QCOMPARE(mudou.size(), 1);
    QCOMPARE(mudou.first().first().value<Currency>(), Currency::fromCents(-1256));
}

void TstEdits::enterAvancaComoTab()
{
    Janela j;
    ativar(j);
    j.edt1->setFocus();

    // Disabled and hidden controls are skipped, as Tab skips them.
    QTest::keyClick(j.edt1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), j.msk);
    // Keypad Enter advances just as Return does.
    QTest::keyClick(j.msk, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), j.combo);
    // In the editable combo Enter also advances, here to the button, and the window stays open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), j.botao);
    QVERIFY(j.isVisible());
}

void TstEdits::enterEmBotaoClica()
{
    Janela j;
    ativar(j);
    QSignalSpy clicado(j.botao, &QPushButton::clicked);
    j.botao->setFocus();
    // On a focused button both Enter keys click it, and focus stays on it instead of advancing.
    QTest::keyClick(j.botao, Qt::Key_Return);
    QCOMPARE(clicado.size(), 1);
    QTest::keyClick(j.botao, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicado.size(), 2);
    QCOMPARE(QApplication::focusWidget(), j.botao);
}

void TstEdits::escFechaEPodeSerVetado()
{
    Janela j;
    ativar(j);
    j.msk->setFocus();

    // A vetoed Esc asks podeFechar once and leaves the window open; close() then asks again.
    j.deixarFechar = false;
    QTest::keyClick(j.msk, Qt::Key_Escape);
    QCOMPARE(j.perguntas, 1);
    QVERIFY(j.isVisible());
    j.close();
    QCOMPARE(j.perguntas, 2);
    QVERIFY(j.isVisible());

    j.deixarFechar = true;
    QTest::keyClick(j.msk, Qt::Key_Escape);
    QVERIFY(!j.isVisible());
    // An allowed Esc closes the window with the Rejected result.
    QCOMPARE(j.result(), int(QDialog::Rejected));
}

void TstEdits::teclasDeFuncao()
{
    Janela j;
    ativar(j);
    j.edt1->setFocus();
    j.edt1->setText(QStringLiteral("abc"));
    QTest::keyClick(j.edt1, Qt::Key_F5);
    QTest::keyClick(j.combo, Qt::Key_F9);
    QTest::keyClick(&j, Qt::Key_F6);
    QTest::keyClick(j.edt1, Qt::Key_F4, Qt::AltModifier);
    // Each key reaches the window once, also one it does not take (F9, F6) and that
    // climbs through the parents; with a modifier it is not the window's.
    QCOMPARE(j.teclas, (QList<int>{Qt::Key_F5, Qt::Key_F9, Qt::Key_F6}));
    QCOMPARE(j.edt1->text(), QStringLiteral("abc"));
    QVERIFY(j.isVisible());
}

void TstEdits::controleCriadoDepois()
{
    Janela j;
    ativar(j);
    // Shows that Enter also advances from controls added after the window was shown.
    auto *novo = new QLineEdit(&j);
    auto *depois = new QLineEdit(&j);
    j.layout()->addWidget(novo);
    j.layout()->addWidget(depois);
    novo->show();
    depois->show();
    novo->setFocus();
    QTest::keyClick(novo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), depois);
}

void TstEdits::janelaFilhaTemSuasTeclas()
{
    Janela pai;
    ativar(pai);
    Janela filha;
    // The child is a separate Dialog window parented to pai, so the key handling of both FormBase
    // windows is alive at once.
    filha.setParent(&pai, Qt::Dialog);
    ativar(filha);

    // Each window acts only on keys of its own controls, whichever filter runs first.
    QTest::keyClick(pai.edt1, Qt::Key_F5);
    QTest::keyClick(filha.edt1, Qt::Key_F7);
    QCOMPARE(pai.teclas, QList<int>{Qt::Key_F5});
    QCOMPARE(filha.teclas, QList<int>{Qt::Key_F7});

    // Esc in the child closes only the child, without asking the parent's podeFechar.
    QTest::keyClick(filha.edt1, Qt::Key_Escape);
    QVERIFY(!filha.isVisible());
    QVERIFY(pai.isVisible());
    QCOMPARE(pai.perguntas, 0);
}

TESTE_MAIN(TstEdits)
#include "tst_Edits.moc"
