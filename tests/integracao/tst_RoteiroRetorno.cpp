// A return file from arrival to export: imported through its window, found in the
// remittance browser and in the company register, then written as a Febraban file whose
// records agree with what was imported.
#include "RegistroTestes.h"
#include "JanelaTeste.h"
#include "TestDb.h"
#include "data/core/Sessao.h"
#include "collections/UImportarDados.h"
#include "collections/URemessasMovto.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "common/U_Funcoes.h"
#include "data/UCadEmpresa.h"
#include "export/core/ExportadorFebraban.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/MaskEdit.h"
#include "widgets/StatusBarPanels.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using JanelaTeste::achar;
using JanelaTeste::mostrarEEsperar;

class tst_RoteiroRetorno : public QObject
{
    Q_OBJECT

private slots:
    // Test mode is switched on once before the only test, so the later programarRespostas and
    // ultima calls apply to the windows' message boxes.
    void initTestCase()
    {
        Mensagens::ativarModoTeste();
        Dialogos::ativarModoTeste();
    }
    void doArquivoAoFebraban();
};

void tst_RoteiroRetorno::doArquivoAoFebraban()
{
    TestDb db;
    // A default Sessao keeps earlier session state out of the windows.
    sessao() = Sessao{};
    const QString arquivo = db.folder() + "/RET0001.RET";
    // The import works on a copy in the test's folder, not on the fixture.
    QVERIFY(QFile::copy(QFINDTESTDATA("../fixtures/retorno/RET0001.RET"), arquivo));

    {   // The import window.
        TfrmImportarDados w;
        QVERIFY(mostrarEEsperar(w, false));
        auto *caminho = w.findChild<QLineEdit *>("LblEdtArquivoRetorno");
        caminho->setFocus();
        caminho->setText(arquivo);
        QTest::keyClick(caminho, Qt::Key_Return);
        w.findChild<DateEdit *>("DtEdtDataContabil")->setText("28/03/2024");
        // One Yes is queued for the question that BtnProcessar asks.
        Mensagens::programarRespostas({QMessageBox::Yes});
        QTest::mouseClick(w.findChild<QPushButton *>("BtnProcessar"), Qt::LeftButton);
        QVERIFY2(Mensagens::ultima().texto.startsWith("Dados importados com sucesso."),
                 qPrintable(Mensagens::ultima().texto));
    }

    {   // The remittance browser finds it, with its three payments.
        TfrmRemessasMovto w;
        QVERIFY(mostrarEEsperar(w, false));
        achar<DateEdit>(w, "DtEdtDataRemessa")->setText("28/03/2024");
        achar<QPushButton>(w, "BtnConsultar")->click();
        QCOMPARE(achar<StatusBarPanels>(w, "StatusBar1")->texto(0), QString(" 1 remessa(s)"));
        QCOMPARE(achar<DataGrid>(w, "DBGridMovimento")->model()->rowCount(), 3);
    }

    {   // The register holds a company for each CNPJ of the file.
        TfrmCadEmpresas w;
        QVERIFY(mostrarEEsperar(w, false));
        for (const QString cnpj : {"11222333000181", "99888777000166"}) {
            // The search mode is set again before each CNPJ.
            w.findChild<QComboBox *>("CbBxPesquisarPor")->setCurrentIndex(TfrmCadEmpresas::PorCnpj);
            w.findChild<MaskEdit *>("MskEdtCNPJPesquisa")->setText(cnpj);
            w.findChild<QPushButton *>("BtnPesquisar")->click();
            QCOMPARE(w.findChild<DataGrid *>("DBGridEmpresas")->model()->rowCount(), 1);
        }
    }

    // The Febraban file of that accounting date.
    ExportadorFebraban exportador(db.trans());
    // The movements of the date must load before gravar.
    QVERIFY(exportador.abrirMovimentos(QDate(2024, 3, 28)));
    DadosExportacaoFebraban dados;
    dados.dataContabil = QDate(2024, 3, 28);
    dados.banco = "001";
    dados.sigla = "PMX";
    dados.codFebraban = "1234";
    const QString saida = db.folder() + "/28032024.txt";
    const ResultadoExportacaoFebraban r = exportador.gravar(saida, dados);
    QCOMPARE(r.registros, 3);

    QFile f(saida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    // Split on '\n', the file gives five pieces: A, three G records and Z; a newline after Z would
    // add an empty sixth.
    QCOMPARE(linhas.size(), 5);   // A, three G, and Z with no line break after it
    QVERIFY(linhas[0].startsWith('A'));
    int64_t soma = 0;
    for (int i = 1; i <= 3; ++i) {
        // Dropping the CR leaves each G record exactly 150 bytes.
        const QByteArray g = linhas[i].chopped(1);   // the CR
        QCOMPARE(g.size(), 150);
        QCOMPARE(g[0], 'G');
        // The 44-digit barcode starts at offset 37. Its fourth digit must equal Modulo10 of the
        // other 43 digits.
        const QByteArray barras = g.mid(37, 44);
        QVERIFY(barras.startsWith("817"));
        const QString outros = QString::fromLatin1(barras.left(3) + barras.mid(4));
        QCOMPARE(QString(QChar(barras[3])), U_Funcoes::Modulo10(outros));
        // The 8 digits at offset 100 carry the record's sequence, 1 to 3.
        QCOMPARE(g.mid(100, 8).toInt(), i);
        // The 12 digits at offset 81 are the value in cents.
        soma += g.mid(81, 12).toLongLong();
    }
    const QByteArray z = linhas[4];
    QCOMPARE(z.size(), 150);
    // Z followed by the total record count, 5 (A, three G, Z), in six digits.
    QCOMPARE(z.mid(0, 7), QByteArray("Z000005"));
    QCOMPARE(z.mid(7, 17).toLongLong(), soma);
    // The Z total equals principal, fine and interest of every movement in cents, so no value was
    // lost between import and export.
    QCOMPARE(soma, db.scalar("select sum(sm_vrprincipal + sm_vrmulta + sm_vrjuros) * 100 "
                             "from simples_movimento"));
}

TESTE_MAIN(tst_RoteiroRetorno)
#include "tst_RoteiroRetorno.moc"
