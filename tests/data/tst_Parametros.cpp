/*
 * Qt Test suite for the parameters window TfrmParametros and the folder picker TfrmPastaPadraoRet,
 * run against a fresh TestDb in every test. Each test may seed a controle row, then opens the
 * window through abrir(), which shows it and waits for it to load. It then acts through keys,
 * clicks or setters and checks the fields, the stored row and the global session. Message boxes
 * and file dialogs run in test mode: answers are queued beforehand with programarRespostas, and
 * each box shown is recorded, so checks read the last record. init() clears the message record,
 * the shutdown flag and the session before each test and sets ParametrosPeloMenu to true, so tests
 * take the menu path unless they clear it before abrir().
 */
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "TestDb.h"
#include "data/core/Sessao.h"
#include "common/Encerramento.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "data/UParametros.h"
#include "data/UPastaPadraoRet.h"
#include "widgets/CurrencyEdit.h"
#include "widgets/MaskEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using Botao = QMessageBox::StandardButton;

namespace {

// A full row with code 1, as an installation would have it.
const char *kLinhaCompleta =
    "insert into controle (ct_codigo, ct_ano, ct_razao, ct_sigla, ct_ender, ct_compl, ct_cidade, "
    "ct_uf, ct_cep, ct_cnpj, ct_fone, ct_atividade, ct_empresa, ct_cod_febraban, ct_cod_municipio, "
    "ct_email, ct_home_page, ct_logotipo, ct_pastapadrao_simples, ct_vrparcto_simples, "
    "ct_exerparcto_simples, ct_juros, ct_principal) values (1, 2025, 'PREFEITURA DE TESTE', 'PMT', "
    "'RUA A', 'SALA 1', 'CIDADE', 'MG', '30110000', '11222333000181', '(31)3333-4444', null, 7, "
    "'0123', '4567', 'pm@teste.br', 'www.teste.br', null, '/dados/retorno', 150.25, 2020, 1.5, 'N')";

// Reads the controle row with a given code through the query object of db.trans(), so a test sees
// what the window wrote; eof() is true when no row has that code.
struct Linha
{
    Query q;
    // The code defaults to 1, the code of the row kLinhaCompleta inserts; it is formatted into the
    // SQL as an integer.
    explicit Linha(TestDb &db, int codigo = 1) : q(db.trans())
    {
        q.setSql(QStringLiteral("select * from controle where ct_codigo = %1").arg(codigo));
        q.open();
    }
    // Column names come in as C literals; nulo tells a null column from an empty string, which
    // matters because empty CEP and CNPJ are stored as '' and empty numeric fields as null.
    QString texto(const char *c) const { return q.asString(QLatin1String(c)); }
    bool nulo(const char *c) const { return q.isNull(QLatin1String(c)); }
};

}

class tst_Parametros : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests: boxes and dialogs then take queued answers and are recorded
    // instead of waiting for a user.
    void initTestCase()
    {
        Mensagens::ativarModoTeste();
        Dialogos::ativarModoTeste();
    }
    // Runs before every test and every data row, so records and answers from one case never reach
    // the next.
    void init()
    {
        Mensagens::limparRegistro();
        Encerramento::reiniciar();
        // A default session starts with Sigla and the other values empty;
        // recusaDoBancoNaoGravaNada relies on Sigla still being empty after a refused save.
        sessao() = Sessao{};
        // Menu mode is the default; first-run tests set it to false before the window is built.
        sessao().ParametrosPeloMenu = true;
    }

    void carregaLinhaExistente();
    void incluiLinhaNovaComCodigoSeguinte();
    void camposObrigatorios_data();
    void camposObrigatorios();
    void alterarSimGravaNaoRestaura();
    void mascarasParciais_data();
    void mascarasParciais();
    void letrasNaoEntramNosCodigos();
    void cnpjVerificadoAoSair();
    void logotipo();
    void razaoSocialLongaInteira();
    void logotipoQueSumiuGravaNulo();
    void fecharNoPrimeiroUso();
    void cancelar_data();
    void cancelar();
    void saidaDoPrimeiroUsoNaoPerguntaDeNovo_data();
    void saidaDoPrimeiroUsoNaoPerguntaDeNovo();
    void seletorDePasta();
    void recusaDoBancoNaoGravaNada();

private:
    std::unique_ptr<TfrmParametros> abrir();
    std::unique_ptr<TestDb> m_db;
};

// Builds the window, shows it and waits up to 5 s for carregado(). A failure only logs a warning,
// so the test continues and its own checks report a window that never loaded.
std::unique_ptr<TfrmParametros> tst_Parametros::abrir()
{
    auto w = std::make_unique<TfrmParametros>();
    if (!JanelaTeste::mostrarEEsperar(*w))
        qWarning("parameters window not active");
    if (!QTest::qWaitFor([&] { return w->carregado(); }, 5000))
        qWarning("parameters window did not load");
    return w;
}

// A full row loads into the fields with their masks applied and the decimal comma used, and saving
// it unchanged writes the null activity back as 0.
void tst_Parametros::carregaLinhaExistente()
{
    TestDb db;
    db.exec(kLinhaCompleta);
    auto w = abrir();
    QVERIFY(w->BtnSalvar->isEnabled() && w->BtnCancelar->isEnabled() && w->BtnFechar->isEnabled());
    QCOMPARE(w->LblEdtExercicio->text(), QStringLiteral("2025"));
    QCOMPARE(w->LblEdtRazaoSocial->text(), QStringLiteral("PREFEITURA DE TESTE"));
    // The stored digits 11222333000181 come back formatted by the mask as 11.222.333/0001-81.
    QCOMPARE(w->MskEdtCNPJ->text(), QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(w->MskEdtCEP->text(), QStringLiteral("30.110-000"));
    QCOMPARE(w->MskEdtFone->text(), QStringLiteral("(31)3333-4444"));
    QCOMPARE(w->LblEdtCodAtividade->text(), QStringLiteral("0"));   // null shows 0
    QCOMPARE(w->LblEdtCodEmpresa->text(), QStringLiteral("7"));
    QCOMPARE(w->CbBxUF->currentText(), QStringLiteral("MG"));
    QCOMPARE(w->LblEdtEmail->text(), QStringLiteral("pm@teste.br"));
    QCOMPARE(w->LblEdtPastaPadraoRet->text(), QStringLiteral("/dados/retorno"));
    // 150.25 from ct_vrparcto_simples is shown with a comma as the decimal separator.
    QCOMPARE(w->JvValidateEdtVrParcto->text(), QStringLiteral("150,25"));
    QCOMPARE(w->JvValidateEdtExercicioParcto->text(), QStringLiteral("2020"));
    QVERIFY(w->JvValidateEdtVrParcto->toolTip().startsWith("Valor que está definido como parcelamento"));
    QCOMPARE(w->findChild<QLabel *>("StatusBar1Painel0")->text(), QStringLiteral("F1 - Teclas de atalho"));

    // Saving unchanged: the null activity comes back as 0.
    Mensagens::programarRespostas({Botao::Yes});
    // F6 saves from any field; the queued Yes answers the confirmation that an update asks.
    QTest::keyClick(w->LblEdtRazaoSocial, Qt::Key_F6);
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("Registro alterado com sucesso!"));
    Linha l(db);
    QCOMPARE(l.q.asInteger("ct_atividade"), 0);
    QVERIFY(!l.nulo("ct_atividade"));
    // The seeded 1.5 equals 150 cents, so the window's save left this column as it was.
    QCOMPARE(l.q.asCurrency("ct_juros"), Currency::fromCents(150));   // not ours: untouched
    QCOMPARE(l.texto("ct_principal"), QStringLiteral("N"));
}

// With only a row of code 3 and first-run mode, the window opens enabled on its first tab with the
// exercise focused, and saving inserts a row with code 4.
void tst_Parametros::incluiLinhaNovaComCodigoSeguinte()
{
    TestDb db;
    db.exec("insert into controle (ct_codigo, ct_razao) values (3, 'OUTRA')");
    sessao().ParametrosPeloMenu = false;
    auto w = abrir();
    QVERIFY(w->PnlPrincipal->isEnabled());
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), w->LblEdtExercicio);
    QCOMPARE(w->JvValidateEdtVrParcto->text(), QStringLiteral("0,00"));

    QTest::keyClicks(w->LblEdtExercicio, "2026");
    QTest::keyClicks(w->LblEdtRazaoSocial, "prefeitura nova");
    // Six letters are typed, yet the session later holds "PMNO": four characters, in upper case.
    QTest::keyClicks(w->LblEdtSigla, "pmnova");
    QTest::keyClicks(w->LblEdtCodFebraban, "0999");
    QTest::keyClicks(w->LblEdtCodMunicipio, "1234");
    // The e-mail is stored in lower case, as the check on ct_email shows.
    QTest::keyClicks(w->LblEdtEmail, "Contato@Prefeitura.BR");
    QTest::keyClicks(w->LblEdtPastaPadraoRet, "/tmp/ret");
    w->BtnSalvar->click();

    // The message joins its lines with \r and shows the reason in upper case.
    QCOMPARE(Mensagens::ultima().texto,
             QStringLiteral("Registro gravado: \r\rCódigo: 4\rRazão Social: PREFEITURA NOVA"));
    QCOMPARE(Mensagens::ultima().titulo, QStringLiteral("Informação"));
    // A successful first save switches the session to menu mode, so closing afterwards asks
    // nothing and requests no shutdown.
    QVERIFY(sessao().ParametrosPeloMenu);
    QCOMPARE(sessao().Sigla, QStringLiteral("PMNO"));
    QCOMPARE(sessao().CodFebraban, QStringLiteral("0999"));
    QCOMPARE(sessao().CodMunicipio, QStringLiteral("1234"));
    QCOMPARE(sessao().PastaPadrao, QStringLiteral("/tmp/ret"));

    Linha l(db, 4);
    QVERIFY(!l.q.eof());
    QCOMPARE(l.q.asInteger("ct_ano"), 2026);
    QCOMPARE(l.texto("ct_email"), QStringLiteral("contato@prefeitura.br"));
    // An untouched phone is stored with the mask's literals and blanks, while untouched CEP and
    // CNPJ are stored as empty strings, not null.
    QCOMPARE(l.texto("ct_fone"), QStringLiteral("(  )    -    "));
    QCOMPARE(l.texto("ct_cep"), QString());
    QVERIFY(!l.nulo("ct_cep"));
    QCOMPARE(l.texto("ct_cnpj"), QString());
    QVERIFY(!l.nulo("ct_cnpj"));
    // Empty numeric fields become null, while the empty currency field is stored as zero, not
    // null.
    QVERIFY(l.nulo("ct_atividade") && l.nulo("ct_empresa") && l.nulo("ct_exerparcto_simples"));
    QVERIFY(l.nulo("ct_logotipo") && l.nulo("ct_razao_reduz") && l.nulo("ct_juros") && l.nulo("ct_versao"));
    // A newly inserted row is marked "S", while the seeded one keeps "N".
    QCOMPARE(l.texto("ct_principal"), QStringLiteral("S"));
    QCOMPARE(l.q.asCurrency("ct_vrparcto_simples"), Currency());
    QVERIFY(!l.nulo("ct_vrparcto_simples"));
    // Now the window may be left freely.
    w->BtnFechar->click();
    QVERIFY(!w->isVisible());
    QVERIFY(!Encerramento::pedido());
}

// Each row leaves one required field empty and names the expected error and the widget that must
// get the focus.
void tst_Parametros::camposObrigatorios_data()
{
    QTest::addColumn<QString>("exercicio");
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::newRow("exercicio") << "" << "X" << "É necessário informar o exercício." << "LblEdtExercicio";
    QTest::newRow("razao") << "2026" << "" << "É necessário digitar a razão social." << "LblEdtRazaoSocial";
}

void tst_Parametros::camposObrigatorios()
{
    QFETCH(QString, exercicio);
    QFETCH(QString, razao);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    TestDb db;
    auto w = abrir();
    w->LblEdtExercicio->setText(exercicio);
    w->LblEdtRazaoSocial->setText(razao);
    // Focus is moved to an unrelated field first, so the focus check proves the window moved it to
    // the offending field.
    w->LblEdtCidade->setFocus();
    w->BtnSalvar->click();
    QCOMPARE(Mensagens::ultima().texto, mensagem);
    QCOMPARE(Mensagens::ultima().icone, Mensagens::Icone::Erro);
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    // A refused validation inserts nothing.
    QCOMPARE(db.scalar("select count(*) from controle"), 0);
}

// Answering No to the save question discards the edits and reloads the stored values; answering
// Yes saves, with cleared fields stored as null.
void tst_Parametros::alterarSimGravaNaoRestaura()
{
    TestDb db;
    db.exec(kLinhaCompleta);
    auto w = abrir();

    w->LblEdtRazaoSocial->setText("NOME ALTERADO");
    w->LblEdtCodEmpresa->clear();
    w->JvValidateEdtExercicioParcto->clear();
    Mensagens::programarRespostas({Botao::No});
    w->BtnSalvar->click();
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("Deseja realmente salvar as alterações?"));
    // After No the fields show the stored values again, not the edits.
    QCOMPARE(w->LblEdtRazaoSocial->text(), QStringLiteral("PREFEITURA DE TESTE"));
    QCOMPARE(w->LblEdtCodEmpresa->text(), QStringLiteral("7"));
    QCOMPARE(Linha(db).texto("ct_razao"), QStringLiteral("PREFEITURA DE TESTE"));

    w->LblEdtRazaoSocial->setText("NOME ALTERADO");
    w->LblEdtCodEmpresa->clear();
    w->JvValidateEdtExercicioParcto->clear();
    // 9999 cents is 99,99; it is checked to arrive unchanged in ct_vrparcto_simples.
    w->JvValidateEdtVrParcto->setValue(Currency::fromCents(9999));
    Mensagens::programarRespostas({Botao::Yes});
    w->BtnSalvar->click();
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("Registro alterado com sucesso!"));
    Linha l(db);
    QCOMPARE(l.texto("ct_razao"), QStringLiteral("NOME ALTERADO"));
    QVERIFY(l.nulo("ct_empresa"));
    QVERIFY(l.nulo("ct_exerparcto_simples"));
    QCOMPARE(l.q.asCurrency("ct_vrparcto_simples"), Currency::fromCents(9999));
    // CNPJ is stored as digits only while the phone keeps its mask characters.
    QCOMPARE(l.texto("ct_cnpj"), QStringLiteral("11222333000181"));
    QCOMPARE(l.texto("ct_fone"), QStringLiteral("(31)3333-4444"));
    QCOMPARE(db.scalar("select count(*) from controle"), 1);
    // init() cleared the session, so this sigla arrives through the successful save.
    QCOMPARE(sessao().Sigla, QStringLiteral("PMT"));
}

// Rows: mask field, digits typed from its start, column, stored value. CEP and CNPJ store just the
// typed digits; the phone keeps its literals, so "313" becomes "(31)3   -    ".
void tst_Parametros::mascarasParciais_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("cep inteiro") << "MskEdtCEP" << "30110000" << "ct_cep" << "30110000";
    QTest::newRow("cep parcial") << "MskEdtCEP" << "301" << "ct_cep" << "301";
    QTest::newRow("cnpj parcial") << "MskEdtCNPJ" << "1122233" << "ct_cnpj" << "1122233";
    QTest::newRow("fone parcial") << "MskEdtFone" << "313" << "ct_fone" << "(31)3   -    ";
}

void tst_Parametros::mascarasParciais()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, coluna);
    QFETCH(QString, gravado);
    TestDb db;
    auto w = abrir();
    w->LblEdtExercicio->setText("2026");
    w->LblEdtRazaoSocial->setText("P");
    auto *m = w->findChild<MaskEdit *>(campo);
    m->setFocus();
    // Starting at position 0 makes the typed digits fill the mask from its first slot.
    m->setCursorPosition(0);
    QTest::keyClicks(m, digitado);
    // Focus leaves the mask before saving, as it would when a user clicks elsewhere.
    w->LblEdtExercicio->setFocus();
    w->BtnSalvar->click();
    // No answer is queued: with the table empty the save inserts, and in these tests only an
    // update asks for confirmation.
    QCOMPARE(Linha(db).texto(qPrintable(coluna)), gravado);
}

// Each numeric field drops letters: "2a0b2" leaves "202", and one Backspace leaves "20".
void tst_Parametros::letrasNaoEntramNosCodigos()
{
    TestDb db;
    auto w = abrir();
    for (QLineEdit *e : {w->LblEdtExercicio, w->LblEdtCodAtividade, w->LblEdtCodEmpresa,
                         w->LblEdtCodFebraban, w->LblEdtCodMunicipio, w->JvValidateEdtExercicioParcto}) {
        e->setFocus();
        QTest::keyClicks(e, "2a0b2");
        QCOMPARE(e->text(), QStringLiteral("202"));
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("20"));
    }
    // Upper and lower case as typed.
    QTest::keyClicks(w->LblEdtCidade, "belo horizonte");
    QCOMPARE(w->LblEdtCidade->text(), QStringLiteral("BELO HORIZONTE"));
    QTest::keyClicks(w->LblEdtHomePage, "WWW.X.BR");
    QCOMPARE(w->LblEdtHomePage->text(), QStringLiteral("www.x.br"));
    // The state combo is editable and upper-cases what is typed; it lists 27 states from AC to TO.
    QTest::keyClicks(w->CbBxUF->lineEdit(), "sp");
    QCOMPARE(w->CbBxUF->currentText(), QStringLiteral("SP"));
    QCOMPARE(w->CbBxUF->count(), 27);
    QCOMPARE(w->CbBxUF->itemText(0), QStringLiteral("AC"));
    QCOMPARE(w->CbBxUF->itemText(26), QStringLiteral("TO"));
}

// The CNPJ is checked when focus leaves the field: an untouched mask passes, a wrong check digit
// shows a warning, keeps the text and takes the focus back.
void tst_Parametros::cnpjVerificadoAoSair()
{
    TestDb db;
    auto w = abrir();
    // Untouched passes.
    w->MskEdtCNPJ->setFocus();
    QTest::keyClick(w->MskEdtCNPJ, Qt::Key_Tab);
    // A short wait lets any posted check run before asserting that no box appeared.
    QTest::qWait(20);
    QVERIFY(Mensagens::registro().isEmpty());

    w->MskEdtCNPJ->setFocus();
    // Only the last digit differs from the valid 11222333000181, which breaks the check digit.
    w->MskEdtCNPJ->setText("11222333000182");
    QTest::keyClick(w->MskEdtCNPJ, Qt::Key_Return);   // Enter moves on, leaving the field
    // QTRY because the warning may appear after the key event has returned.
    QTRY_COMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("CNPJ inválido."));
    QCOMPARE(Mensagens::ultima().titulo, QStringLiteral("Atenção"));
    QCOMPARE(QApplication::focusWidget(), w->MskEdtCNPJ);
    QCOMPARE(w->MskEdtCNPJ->text(), QStringLiteral("11.222.333/0001-82"));   // kept

    w->MskEdtCNPJ->setText("11222333000181");
    QTest::keyClick(w->MskEdtCNPJ, Qt::Key_Tab);
    QTest::qWait(20);
    QCOMPARE(Mensagens::registro().size(), 1);

    // Left by a click on the other tab: back on the field's page, the field focused.
    w->MskEdtCNPJ->setFocus();
    w->MskEdtCNPJ->setText("11222333000182");
    QTabBar *abas = w->PageControl1->tabBar();
    // Clicking the centre of tab 1 leaves the field by switching pages instead of by a key.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    QTRY_COMPARE(Mensagens::registro().size(), 2);
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("CNPJ inválido."));
    // The window returns to page 0, where the CNPJ field sits, and then focuses it.
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), w->MskEdtCNPJ);
}

// The logo is picked by clicking the image, kept when a later dialog is cancelled, stored as its
// file path and cleared to null.
void tst_Parametros::logotipo()
{
    TestDb db;
    QTemporaryDir pasta;
    const QString a = pasta.filePath("a.png"), b = pasta.filePath("b.png");
    // A 20x10 red image is saved so the dialog can return a file that really loads.
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(a));
    QVERIFY(img.save(b));
    auto w = abrir();
    w->LblEdtExercicio->setText("2026");
    w->LblEdtRazaoSocial->setText("P");
    // Empty, the click target is framed and says what it is for.
    QVERIFY(w->ImgLogotipo->frameShape() != QFrame::NoFrame);
    QCOMPARE(w->ImgLogotipo->text(), QStringLiteral("Clique para escolher o logotipo"));

    Dialogos::limparRegistro();
    // The queued path is what the file dialog returns when the click on the image opens it.
    Dialogos::programarRespostas({a});
    QTest::mouseClick(w->ImgLogotipo, Qt::LeftButton);
    QCOMPARE(w->arquivoLogotipo(), a);
    QVERIFY(!w->ImgLogotipo->pixmap().isNull());
    // The first recorded request shows the filter the dialog was opened with, checked at its start
    // and end.
    const auto pedido = Dialogos::registro().first();
    QVERIFY(pedido.filtro.startsWith("All (*.png *.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;"
                                     "PNG graphics from DevExpress (*.png);;"));
    QVERIFY(pedido.filtro.endsWith(";;Metafiles (*.wmf)"));

    // Cancelling the dialog keeps the first picture.
    w->findChild<QAction *>("AdicionarImagem1")->trigger();
    QCOMPARE(w->arquivoLogotipo(), a);
    QVERIFY(!w->ImgLogotipo->pixmap().isNull());

    // The first save inserts without a question; the later one updates and needs the queued Yes.
    w->BtnSalvar->click();
    QCOMPARE(Linha(db).texto("ct_logotipo"), a);

    // Limpar1 removes the picture and puts the prompt text back; the next save stores null.
    w->findChild<QAction *>("Limpar1")->trigger();
    QVERIFY(w->ImgLogotipo->pixmap().isNull());
    QCOMPARE(w->ImgLogotipo->text(), QStringLiteral("Clique para escolher o logotipo"));
    Mensagens::programarRespostas({Botao::Yes});
    w->BtnSalvar->click();
    QVERIFY(Linha(db).nulo("ct_logotipo"));
}

// A 60-character name fits its field in the font in use and shows from its start after a
// save; the window is never smaller than the size it was laid out with.
void tst_Parametros::razaoSocialLongaInteira()
{
    TestDb db;
    auto w = abrir();
    // The window must be at least 642 by 405 pixels.
    QVERIFY(w->width() >= 642 && w->height() >= 405);
    const QString razao = QStringLiteral("PREFEITURA MUNICIPAL DE SAO JOAO DA BOA VISTA DO SUL MINEIRO");
    QCOMPARE(razao.size(), 60);
    const QFontMetrics fm = w->LblEdtRazaoSocial->fontMetrics();
    // The field must be 8 pixels wider than the text's advance in its own font; on failure the
    // actual width is printed.
    QVERIFY2(w->LblEdtRazaoSocial->width() >= fm.horizontalAdvance(razao) + 8,
             qPrintable(QString::number(w->LblEdtRazaoSocial->width())));

    w->LblEdtExercicio->setText("2026");
    w->LblEdtRazaoSocial->setFocus();
    QTest::keyClicks(w->LblEdtRazaoSocial, razao);
    w->BtnSalvar->click();
    QCOMPARE(Linha(db).texto("ct_razao"), razao);
    // After the save the cursor is back at 0, so the name shows from its start.
    QCOMPARE(w->LblEdtRazaoSocial->cursorPosition(), 0);
}

// A stored logo path that no longer exists loads no picture and an empty file name, so the next
// save writes null.
void tst_Parametros::logotipoQueSumiuGravaNulo()
{
    TestDb db;
    db.exec(kLinhaCompleta);
    db.exec("update controle set ct_logotipo = '/nao/existe/logo.png'");
    auto w = abrir();
    QVERIFY(w->ImgLogotipo->pixmap().isNull());
    QCOMPARE(w->arquivoLogotipo(), QString());
    Mensagens::programarRespostas({Botao::Yes});
    w->BtnSalvar->click();
    QVERIFY(Linha(db).nulo("ct_logotipo"));
}

// In first-run mode Esc asks whether to leave; Yes keeps the window, re-enables its panel and
// focuses the exercise, No closes it and requests shutdown.
void tst_Parametros::fecharNoPrimeiroUso()
{
    TestDb db;
    sessao().ParametrosPeloMenu = false;
    auto w = abrir();
    w->LblEdtCidade->setFocus();
    // The panel is disabled beforehand so the check after Yes proves the window enables it again.
    w->PnlPrincipal->setEnabled(false);

    Mensagens::programarRespostas({Botao::Yes});
    QTest::keyClick(w->LblEdtCidade, Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QVERIFY(Mensagens::ultima().texto.startsWith("É necessário cadastrar os parâmetros do sistema."));
    QVERIFY(w->PnlPrincipal->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w->LblEdtExercicio);
    QVERIFY(!Encerramento::pedido());

    Mensagens::programarRespostas({Botao::No});
    w->BtnFechar->click();
    QVERIFY(!w->isVisible());
    QVERIFY(Encerramento::pedido());

    // From the menu the window closes at once, edits dropped.
    Encerramento::reiniciar();
    sessao().ParametrosPeloMenu = true;
    Mensagens::limparRegistro();
    auto m = abrir();
    m->LblEdtRazaoSocial->setText("NAO SALVO");
    QTest::keyClick(m->LblEdtRazaoSocial, Qt::Key_Escape);
    QVERIFY(!m->isVisible());
    QVERIFY(Mensagens::registro().isEmpty());
    QCOMPARE(db.scalar("select count(*) from controle"), 0);
}

// Four cases: first run, menu with a stored row, menu without one, and menu without one and with
// an empty exercise.
void tst_Parametros::cancelar_data()
{
    QTest::addColumn<bool>("peloMenu");
    QTest::addColumn<bool>("comLinha");
    QTest::addColumn<QString>("exercicio");
    QTest::newRow("primeiro uso") << false << false << "2026";
    QTest::newRow("menu com linha") << true << true << "2026";
    QTest::newRow("menu sem linha") << true << false << "2026";
    QTest::newRow("menu sem exercicio") << true << false << "";
}

// F9 cancels. No keeps the edits in every case; Yes either ends a first run or, from the menu,
// reloads the row or returns an empty form to its disabled state.
void tst_Parametros::cancelar()
{
    QFETCH(bool, peloMenu);
    QFETCH(bool, comLinha);
    QFETCH(QString, exercicio);
    TestDb db;
    if (comLinha)
        db.exec(kLinhaCompleta);
    sessao().ParametrosPeloMenu = peloMenu;
    auto w = abrir();
    w->LblEdtExercicio->setText(exercicio);
    w->LblEdtRazaoSocial->setText("EDITADO");

    Mensagens::programarRespostas({Botao::No});
    QTest::keyClick(w->LblEdtRazaoSocial, Qt::Key_F9);
    QVERIFY(w->isVisible());
    QCOMPARE(w->LblEdtRazaoSocial->text(), QStringLiteral("EDITADO"));

    Mensagens::programarRespostas({Botao::Yes});
    QTest::keyClick(w->LblEdtRazaoSocial, Qt::Key_F9);
    const auto caixa = Mensagens::ultima();
    // Both questions discard or end: a hasty Enter answers No.
    QCOMPARE(caixa.padrao, QMessageBox::No);
    if (!peloMenu) {
        QCOMPARE(caixa.titulo, QStringLiteral("Atenção"));
        QCOMPARE(caixa.icone, Mensagens::Icone::Pergunta);
        QVERIFY(caixa.texto.startsWith("O sistema será finalizado caso não seja cadastrado"));
        QVERIFY(!w->isVisible());
        QVERIFY(Encerramento::pedido());
        return;
    }
    QCOMPARE(caixa.texto, QStringLiteral("Deseja realmente cancelar as alterações efetuadas?"));
    QVERIFY(w->isVisible());
    // With a stored row, cancelling reloads it and leaves Cancel enabled.
    if (comLinha) {
        QCOMPARE(w->LblEdtRazaoSocial->text(), QStringLiteral("PREFEITURA DE TESTE"));
        QVERIFY(w->BtnCancelar->isEnabled());
        return;
    }
    // Without a row the panel is disabled again, and only Save and Close stay enabled.
    QVERIFY(!w->PnlPrincipal->isEnabled());
    QVERIFY(w->BtnSalvar->isEnabled() && w->BtnFechar->isEnabled() && !w->BtnCancelar->isEnabled());
    // Fields are emptied only when the exercise was filled.
    QCOMPARE(w->LblEdtRazaoSocial->text(), exercicio.isEmpty() ? QStringLiteral("EDITADO") : QString());
    // F9 now does nothing: its button is disabled.
    const int caixas = Mensagens::registro().size();
    // Its button is disabled, so F9 shows no box; the count stays the same.
    QTest::keyClick(w->LblEdtRazaoSocial, Qt::Key_F9);
    QCOMPARE(Mensagens::registro().size(), caixas);
}

// Leaving the first-run registration ends the program through the application's real
// quit, which closes every window: the window must not ask its close question again.
void tst_Parametros::saidaDoPrimeiroUsoNaoPerguntaDeNovo_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<Botao>("resposta");
    // Two ways out of a first run: F9 answered Yes and Esc answered No.
    QTest::newRow("F9 e Sim") << int(Qt::Key_F9) << Botao::Yes;
    QTest::newRow("Esc e Não") << int(Qt::Key_Escape) << Botao::No;
}

void tst_Parametros::saidaDoPrimeiroUsoNaoPerguntaDeNovo()
{
    QFETCH(int, tecla);
    QFETCH(Botao, resposta);
    TestDb db;
    sessao().ParametrosPeloMenu = false;
    // The window lives on the stack and runs modally, so the quit must end both its loop and the
    // application loop.
    TfrmParametros w;

    // The outer shot starts exec() once the application loop runs; the inner shot, posted first,
    // fires inside the modal loop, waits for loading, queues the answer and presses the key.
    QTimer::singleShot(0, &w, [&] {
        QTimer::singleShot(0, &w, [&] {
            QVERIFY(QTest::qWaitFor([&] { return w.carregado(); }, 5000));
            Mensagens::programarRespostas({resposta});
            QTest::keyClick(w.LblEdtRazaoSocial, Qt::Key(tecla));
        });
        w.exec();
    });
    // Should the quit be refused, the loop would run forever.
    QTimer limite;
    limite.setSingleShot(true);
    // Code 99 marks the timeout; a clean quit returns 0, as checked below.
    QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limite.start(5000);
    const int codigo = QCoreApplication::exec();
    limite.stop();

    QCOMPARE(codigo, 0);
    QVERIFY(Encerramento::pedido());
    QVERIFY(!w.isVisible());
    // Exactly one box: the question before leaving; the closing caused by the quit asked nothing
    // more.
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(db.scalar("select count(*) from controle"), 0);
}

// The picker starts on the folder it is given, focuses its tree and returns the choice with native
// separators only when Ok finds an existing folder.
void tst_Parametros::seletorDePasta()
{
    QTemporaryDir pasta;
    const QString sub = QDir(pasta.path()).filePath("retornos");
    QVERIFY(QDir().mkpath(sub));

    TfrmPastaPadraoRet p(sub);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QCOMPARE(p.windowTitle(), QStringLiteral("Selecione a pasta"));
    // The starting folder is selected and reported with native separators.
    QCOMPARE(p.pastaSelecionada(), QDir::toNativeSeparators(sub));
    QCOMPARE(QApplication::focusWidget(), p.TreePastas);
    p.BtnOk->click();
    QCOMPARE(p.result(), int(QDialog::Accepted));
    QCOMPARE(p.pasta(), QDir::toNativeSeparators(sub));

    // A node that is no existing folder: the folder vanished after it was selected.
    TfrmPastaPadraoRet q(sub);
    q.show();
    QVERIFY(QTest::qWaitForWindowExposed(&q));
    // The folder is deleted after the dialog shows it, so Ok meets a path that no longer exists.
    QVERIFY(QDir(sub).removeRecursively());
    Mensagens::limparRegistro();
    q.BtnOk->click();
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("Caminho inválido."));
    QVERIFY(q.isVisible());
    QCOMPARE(q.pasta(), QString());

    // No folder of its own: the home is offered first, then the root, and nothing is
    // chosen until the user chooses (the tree taking the focus chooses nothing either).
    TfrmPastaPadraoRet r{QString()};
    r.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r));
    const QAbstractItemModel *arvore = r.TreePastas->model();
    // Row 0 holds the home folder and row 1 the root.
    QVERIFY(arvore->rowCount() >= 2);
    QVERIFY(arvore->index(0, 0).data().toString().contains(QDir::toNativeSeparators(QDir::homePath())));
    QCOMPARE(arvore->index(1, 0).data().toString(), QDir::toNativeSeparators(QDir::rootPath()));
    r.TreePastas->setFocus(Qt::TabFocusReason);
    QCOMPARE(r.pastaSelecionada(), QString());

    // Ok with nothing chosen leaves the value as it was, without a message.
    Mensagens::limparRegistro();
    r.BtnOk->click();
    // Ok with nothing chosen rejects the dialog and leaves pasta() empty.
    QCOMPARE(r.result(), int(QDialog::Rejected));
    QCOMPARE(r.pasta(), QString());
    QVERIFY(Mensagens::registro().isEmpty());

    // The home chosen with a click is taken.
    TfrmPastaPadraoRet s{QString()};
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // The click lands in the centre of row 0, the home folder.
    const QRect casa = s.TreePastas->visualRect(s.TreePastas->model()->index(0, 0));
    QTest::mouseClick(s.TreePastas->viewport(), Qt::LeftButton, {}, casa.center());
    s.BtnOk->click();
    QCOMPARE(s.result(), int(QDialog::Accepted));
    QCOMPARE(s.pasta(), QDir::toNativeSeparators(QDir::homePath()));
}

// A refused save is shown as the database said it, leaves the row as it was and nothing
// pending for a later commit; the session and the main window learn nothing.
void tst_Parametros::recusaDoBancoNaoGravaNada()
{
    TestDb db;
    db.exec(kLinhaCompleta);
    // The check constraint makes the database refuse a sigla of XX, so the update fails on the
    // server.
    db.exec("alter table controle add constraint ck_teste_sigla check (ct_sigla <> 'XX')");
    auto w = abrir();
    w->LblEdtSigla->setText("XX");
    w->LblEdtRazaoSocial->setText("NAO GRAVA");
    Mensagens::programarRespostas({Botao::Yes});
    w->BtnSalvar->click();

    // The error box carries the title "Simples Nacional" and the error icon.
    QCOMPARE(Mensagens::ultima().titulo, QStringLiteral("Simples Nacional"));
    QCOMPARE(Mensagens::ultima().icone, Mensagens::Icone::Erro);
    // The constraint name is matched case-insensitively; on failure the whole message is printed.
    QVERIFY2(Mensagens::ultima().texto.contains("CK_TESTE_SIGLA", Qt::CaseInsensitive),
             qPrintable(Mensagens::ultima().texto));
    QVERIFY(!w->parametros());
    QCOMPARE(sessao().Sigla, QString());
    // Committing now and finding the old reason proves nothing from the refused save was pending.
    db.trans().commit();
    QCOMPARE(Linha(db).texto("ct_razao"), QStringLiteral("PREFEITURA DE TESTE"));
}

TESTE_MAIN(tst_Parametros)
#include "tst_Parametros.moc"
