/*
 * Tests the Febraban export window, TfrmExportarFebraban, against a TestDb seeded by Cenario. Each
 * test builds a Cenario, which fills the tables, sets the session fields the export reads and
 * shows the window. The test then types a date and bank code, clicks BtnExportar, and inspects the
 * Dialogos and Mensagens registers and the file written. Dialogs and message boxes run in test
 * mode, answered from programmed lists. cleanup also resets the session, so no test sees another's
 * PastaPadrao, Sigla or CodFebraban.
 */
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "TestDb.h"
#include "data/core/Sessao.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "export/UExportarFebraban.h"
#include "widgets/DateEdit.h"
#include "widgets/DigitsEdit.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using Botao = QMessageBox::StandardButton;
using Mensagens::Icone;

namespace {

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Remittances on three dates (two on 05/03/2009); one payment, on 05/03/2009.
struct Cenario
{
    // Each Cenario gets its own database and folder; the output and default folders live inside
    // it.
    TestDb db;
    std::unique_ptr<TfrmExportarFebraban> janela;

    Cenario()
    {
        // Four remittances fall on three dates: sequences 2 and 4 share 05/03/2009. The single
        // movement belongs to remittance 4, so only that date has data to export, while 06/03/2009
        // has a remittance with no movement.
        db.exec("insert into simples_cadastro (sc_codsimples, sc_cnpj) values (1, '11222333000181')");
        db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (1, '2009-03-06')");
        db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (2, '2009-03-05')");
        db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (3, '2009-02-01')");
        db.exec("insert into simples_remessa (sr_sequencia, sr_dtcontabil) values (4, '2009-03-05')");
        db.exec("insert into simples_movimento (sm_sequencia, sm_codsimples, sm_seqremessa, sm_dtarrec,"
                " sm_dtvencto, sm_mes, sm_ano, sm_vrprincipal, sm_vrmulta, sm_vrjuros, sm_vraut)"
                " values (1, 1, 4, '2009-03-02', '2009-02-20', 1, 2009, 123.45, 2.47, 1.00, 126.92)");
        // Creates the default folder, so the save dialog can suggest a path inside it;
        // exportaNoArquivoEscolhido deletes it again for its second row.
        QDir(db.folder()).mkdir(QStringLiteral("padrao"));
        sessao().PastaPadrao = pastaPadrao();
        sessao().Sigla = QStringLiteral("PMX");
        sessao().CodFebraban = QStringLiteral("1234");
        // The window is created only after the database and session are filled.
        janela = std::make_unique<TfrmExportarFebraban>();
        QVERIFY(JanelaTeste::mostrarEEsperar(*janela));
    }

    QString pastaPadrao() const { return db.folder() + QStringLiteral("/padrao"); }
    QString arquivo() const { return db.folder() + QStringLiteral("/saida.txt"); }

    void preencher(const QString &data, const QString &banco)
    {
        janela->DtEdtDataContabil->setText(data);
        janela->EdtCodBanco->setText(banco);
    }
    void exportar() { QTest::mouseClick(janela->BtnExportar, Qt::LeftButton); }
    QString focado() const
    {
        // With no focused widget the result is an empty string, which fails any name comparison
        // instead of crashing.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};

}

class tst_UExportarFebraban : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void datasDasRemessas();
    void escolhaNaArvore_data();
    void escolhaNaArvore();
    void codigoDoBanco();
    void validacoes_data();
    void validacoes();
    void exportaNoArquivoEscolhido_data();
    void exportaNoArquivoEscolhido();
    void arquivoExistenteOuCancelado_data();
    void arquivoExistenteOuCancelado();
    void erroDeixaArquivoParcial();
    void naoRepeteNemFechaDuranteExportacao();
};

void tst_UExportarFebraban::init()
{
    Mensagens::ativarModoTeste();
    Dialogos::ativarModoTeste();
}

void tst_UExportarFebraban::cleanup()
{
    Mensagens::desativarModoTeste();
    Dialogos::desativarModoTeste();
    sessao() = Sessao();
}

void tst_UExportarFebraban::datasDasRemessas()
{
    Cenario c;
    QCOMPARE(c.janela->windowTitle(), QStringLiteral("Exportar [Febraban]"));
    QStringList datas;
    for (int i = 0; i < c.janela->TreeView1->topLevelItemCount(); ++i)
        datas << c.janela->TreeView1->topLevelItem(i)->text(0);
    // The tree shows each date once, in ascending order, although two remittances fall on
    // 05/03/2009.
    QCOMPARE(datas, (QStringList{"01/02/2009", "05/03/2009", "06/03/2009"}));
    QCOMPARE(c.focado(), QStringLiteral("DtEdtDataContabil"));
}

void tst_UExportarFebraban::escolhaNaArvore_data()
{
    QTest::addColumn<bool>("duploClique");
    QTest::newRow("duplo clique") << true;
    QTest::newRow("Enter") << false;
}

void tst_UExportarFebraban::escolhaNaArvore()
{
    QFETCH(bool, duploClique);
    Cenario c;
    QTreeWidget *arvore = c.janela->TreeView1;
    // Index 1 is 05/03/2009 in the sorted tree.
    QTreeWidgetItem *item = arvore->topLevelItem(1);
    arvore->setFocus();
    arvore->setCurrentItem(item);
    if (duploClique) {
        const QPoint ponto = arvore->visualItemRect(item).center();
        QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {}, ponto);   // the first click of the two
        QTest::mouseDClick(arvore->viewport(), Qt::LeftButton, {}, ponto);
    } else {
        QTest::keyClick(arvore, Qt::Key_Return);
    }
    // Both ways of choosing copy the item's date into the date field and send focus on to the bank
    // code.
    QCOMPARE(c.janela->DtEdtDataContabil->text(), QStringLiteral("05/03/2009"));
    QCOMPARE(c.focado(), QStringLiteral("EdtCodBanco"));
}

void tst_UExportarFebraban::codigoDoBanco()
{
    Cenario c;
    DigitsEdit *banco = c.janela->EdtCodBanco;
    banco->setFocus();
    // Only digits are accepted: "1a-" leaves "1".
    QTest::keyClicks(banco, "1a-");
    QCOMPARE(banco->text(), QStringLiteral("1"));
    QTest::keyClick(banco, Qt::Key_Return);   // Enter moves on, and leaving pads
    QCOMPARE(c.focado(), QStringLiteral("BtnExportar"));
    QCOMPARE(banco->text(), QStringLiteral("001"));
    QTest::keyClicks(banco, "2345");
    // The field holds at most three digits, so typing into "001" cannot lengthen it.
    QCOMPARE(banco->text().size(), 3);
    // Rejected keys are dropped silently, with no message box.
    QVERIFY(Mensagens::registro().isEmpty());
}

void tst_UExportarFebraban::validacoes_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("foco");

    const int erro = int(Icone::Erro);
    QTest::newRow("nada informado") << "" << "" << "Atenção" << "Informe a data contábil." << erro
                                    << "DtEdtDataContabil";
    QTest::newRow("sem banco") << "05/03/2009" << "" << "Atenção" << "Informe o código do banco."
                               << erro << "EdtCodBanco";
    // 31/02/2009 has the right shape but is not a calendar date.
    QTest::newRow("data invalida") << "31/02/2009" << "1" << "Atenção" << "Data inválida." << erro
                                   << "DtEdtDataContabil";
    QTest::newRow("data sem remessa") << "07/03/2009" << "1" << "Informação"
                                      << "Nenhum registro encontrado na data informada."
                                      << int(Icone::Informacao) << "DtEdtDataContabil";
    // A date with a remittance but no movement gives the same answer as a date with no remittance
    // at all.
    QTest::newRow("remessa sem movimento") << "06/03/2009" << "1" << "Informação"
                                           << "Nenhum registro encontrado na data informada."
                                           << int(Icone::Informacao) << "DtEdtDataContabil";
}

void tst_UExportarFebraban::validacoes()
{
    QFETCH(QString, data);
    QFETCH(QString, banco);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    QFETCH(QString, foco);

    Cenario c;
    c.preencher(data, banco);
    // Focus starts on the close button, so the focus check proves the window moved it to the field
    // that needs attention.
    c.janela->BtnFechar->setFocus();
    c.exportar();
    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().titulo, titulo);
    QCOMPARE(Mensagens::ultima().texto, mensagem);
    QCOMPARE(int(Mensagens::ultima().icone), icone);
    QCOMPARE(c.focado(), foco);
    // A failed validation stops before the save dialog is opened.
    QVERIFY(Dialogos::registro().isEmpty());
}

void tst_UExportarFebraban::exportaNoArquivoEscolhido_data()
{
    QTest::addColumn<bool>("pastaExiste");
    QTest::newRow("na pasta padrao") << true;
    QTest::newRow("pasta padrao ausente") << false;
}

void tst_UExportarFebraban::exportaNoArquivoEscolhido()
{
    QFETCH(bool, pastaExiste);
    Cenario c;
    if (!pastaExiste)
        QDir(c.pastaPadrao()).removeRecursively();
    c.preencher("05/03/2009", "1");
    // The answer has no extension; the window adds .txt, which gives c.arquivo().
    Dialogos::programarRespostas({c.db.folder() + QStringLiteral("/saida")});   // gets .txt
    c.exportar();

    QCOMPARE(Dialogos::registro().size(), 1);
    const Dialogos::Pedido pedido = Dialogos::registro().first();
    QCOMPARE(pedido.tipo, QStringLiteral("salvar"));
    // The suggested name is the date as ddmmyyyy plus .txt, placed in the default folder when that
    // folder exists and left bare when it does not.
    QCOMPARE(pedido.pasta, pastaExiste ? c.pastaPadrao() + QStringLiteral("/05032009.txt")
                                       : QStringLiteral("05032009.txt"));
    QCOMPARE(pedido.filtro, QStringLiteral("Arquivo texto (*.txt);;Todos os arquivos (*.*)"));

    const QList<QByteArray> linhas = conteudo(c.arquivo()).split('\n');
    // Splitting on LF gives exactly three pieces, so the last record has no line break after it.
    QCOMPARE(linhas.size(), 3);
    // The header carries the session's Sigla and the bank code padded to three digits.
    QVERIFY(linhas[0].startsWith("A0000000              PMX                 001"));
    QVERIFY(linhas[1].startsWith("G0011222333000181"));
    // The trailer's first 24 bytes end in 12692, the 126.92 sm_vraut of the single payment.
    QCOMPARE(linhas[2].left(24), QByteArray("Z00000300000000000012692"));

    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().titulo, QStringLiteral("Informação"));
    QCOMPARE(Mensagens::ultima().icone, Icone::Informacao);
    // Lines are separated by CR, and the path is shown with native separators.
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("Arquivo gerado com sucesso em:\r\r%1\r"
                                                       "Registros: 1\rTotal: R$ 126,92")
                                            .arg(QDir::toNativeSeparators(c.arquivo())));
    QCOMPARE(c.focado(), QStringLiteral("DtEdtDataContabil"));
}

void tst_UExportarFebraban::arquivoExistenteOuCancelado_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<bool>("escolhe");    // false: the save dialog is cancelled
    QTest::addColumn<int>("resposta");    // to the overwrite question
    QTest::addColumn<bool>("gravado");

    // Without an existing file no overwrite question is asked, so no answer is queued.
    QTest::newRow("dialogo cancelado") << false << false << int(Botao::NoButton) << false;
    QTest::newRow("nao sobrescreve") << true << true << int(Botao::No) << false;
    QTest::newRow("sobrescreve") << true << true << int(Botao::Yes) << true;
}

void tst_UExportarFebraban::arquivoExistenteOuCancelado()
{
    QFETCH(bool, existe);
    QFETCH(bool, escolhe);
    QFETCH(int, resposta);
    QFETCH(bool, gravado);

    Cenario c;
    if (existe) {
        QFile f(c.arquivo());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    if (escolhe)
        Dialogos::programarRespostas({c.arquivo()});
    if (resposta != Botao::NoButton)
        Mensagens::programarRespostas({Botao(resposta)});
    c.preencher("05/03/2009", "237");
    c.exportar();

    QVector<Mensagens::Caixa> caixas = Mensagens::registro();
    if (existe) {
        QVERIFY(!caixas.isEmpty());
        QCOMPARE(caixas.first().titulo, QStringLiteral("Confirmação"));
        QCOMPARE(caixas.first().icone, Icone::Pergunta);
        // The overwrite question defaults to No.
        QCOMPARE(caixas.first().padrao, QMessageBox::No);
        QCOMPARE(caixas.first().texto,
                 QStringLiteral("O arquivo saida.txt existe nesta pasta.\rDeseja realmente continuar?"));
        // The question is removed, so the checks that follow see only the boxes after it.
        caixas.removeFirst();
    }
    if (gravado) {
        QCOMPARE(caixas.size(), 1);
        QVERIFY(caixas.first().texto.startsWith(QStringLiteral("Arquivo gerado com sucesso")));
        QVERIFY(conteudo(c.arquivo()).startsWith("A"));
    } else {
        QVERIFY(caixas.isEmpty());
        // When nothing is written, an existing file keeps its old content and no new file appears.
        QCOMPARE(QFile::exists(c.arquivo()), existe);
        if (existe)
            QCOMPARE(conteudo(c.arquivo()), QByteArray("anterior"));
    }
}

void tst_UExportarFebraban::erroDeixaArquivoParcial()
{
    Cenario c;
    // Clearing the Febraban code after the window is built makes the export fail partway, with an
    // integer conversion error.
    sessao().CodFebraban.clear();
    c.preencher("05/03/2009", "1");
    Dialogos::programarRespostas({c.arquivo()});
    c.exportar();

    QCOMPARE(Mensagens::registro().size(), 1);
    QCOMPARE(Mensagens::ultima().titulo, QStringLiteral("Aviso"));
    QCOMPARE(Mensagens::ultima().icone, Icone::Erro);
    QCOMPARE(Mensagens::ultima().texto, QStringLiteral("Erro na geração do arquivo.\r\r"
                                                       "Ocorreu o seguinte erro:\r"
                                                       "'' não é um valor inteiro válido."));
    const QByteArray parcial = conteudo(c.arquivo());
    // The file is left as written up to the failure, 152 bytes that begin with the header and end
    // on CRLF, rather than being removed.
    QCOMPARE(parcial.size(), 152);
    QVERIFY(parcial.startsWith("A0000000"));
    QVERIFY(parcial.endsWith("\r\n"));
}

// The run lets the window process events; a click, Esc and a close arriving then are
// refused, and the run finishes as if they had not come.
void tst_UExportarFebraban::naoRepeteNemFechaDuranteExportacao()
{
    Cenario c;
    c.preencher("05/03/2009", "1");
    // A second answer is queued; the fact that outro.txt is never written proves the click made
    // during the run did not start another export.
    Dialogos::programarRespostas({c.arquivo(), c.db.folder() + QStringLiteral("/outro.txt")});
    bool durante = false;
    // The zero timer fires while the export is processing events. durante records that
    // exportando() was true at that moment, so the click, Esc and close are really tested mid-run.
    QTimer::singleShot(0, c.janela.get(), [&] {
        durante = c.janela->exportando();
        c.exportar();
        QTest::keyClick(c.janela->DtEdtDataContabil, Qt::Key_Escape);
        c.janela->close();
    });
    c.exportar();

    QVERIFY(durante);
    // The window stays open after the close request made during the run.
    QVERIFY(c.janela->isVisible());
    QVERIFY(!c.janela->exportando());
    QCOMPARE(Dialogos::registro().size(), 1);
    QCOMPARE(Mensagens::registro().size(), 1);
    QVERIFY(Mensagens::ultima().texto.startsWith(QStringLiteral("Arquivo gerado com sucesso")));
    QVERIFY(!QFile::exists(c.db.folder() + QStringLiteral("/outro.txt")));
}

TESTE_MAIN(tst_UExportarFebraban)
#include "tst_UExportarFebraban.moc"
