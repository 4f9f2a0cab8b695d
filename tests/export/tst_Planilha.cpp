/*
 * Tests the spreadsheet export: Planilha::gravar writing a DataSetModel to XLSX or CSV, how it
 * fails, and the DataGrid action that starts it. Each test fills the same two-row grid with
 * preencher, writes it, then reads the file back: LeitorXlsx for XLSX, raw bytes through conteudo
 * for CSV. init and cleanup switch Mensagens and Dialogos into test mode and back, so message
 * boxes and file dialogs are recorded and answered from programmed responses instead of being
 * shown.
 */
#include "RegistroTestes.h"
#include "LeitorXlsx.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "common/TextCodec.h"
#include "db/DataSetModel.h"
#include "widgets/Planilha.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>
#include <QProcess>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

using F = ColumnSpec::Formato;

namespace {

// A grid as the windows fill it: kinds of every sort, a code with leading zeros, a text
// with the separator and a quote, a null cell, rows in the order the query gave them.
void preencher(DataSetModel &m)
{
    // Each format is chosen to show how one kind is written: Cnpj is masked as text, Texto keeps
    // its leading zeros, DoisDigitos becomes a number formatted "00" in XLSX and "03" in CSV,
    // Moeda uses "#,##0.00" in XLSX and a decimal comma in CSV, and Data is written as a date.
    m.setColumns({{"cnpj", "CNPJ", 120, {}, F::Cnpj},
                  {"cod", "Cód.", 40, {}, F::Texto},
                  {"nome", "Razão social", 200, {}, F::Texto},
                  {"mes", "Mês", 30, {}, F::DoisDigitos},
                  {"qt", "Qtde", 40, {}, F::Inteiro},
                  {"valor", "Vr. Principal", 80, {}, F::Moeda},
                  {"venc", "Dt. Vencto", 80, {}, F::Data}});
    RowSet r({"cnpj", "cod", "nome", "mes", "qt", "valor", "venc"});
    r.append({QString("11222333000181"), QString("0012"), QString("AÇÃO; \"A\" LTDA"), int64_t(3),
              int64_t(7), Currency::fromCents(123456), QDate(2009, 3, 5)});
    // Second row: a negative amount of 50 cents becomes -0.5 in XLSX and -0,50 in CSV, and the
    // null date leaves G3 out of the XLSX and an empty last field in the CSV.
    r.append({QString("00111222000199"), QString("0345"), QString("B"), int64_t(12), int64_t(0),
              Currency::fromCents(-50), Value()});
    m.setRows(r);
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened yields an empty array, so a missing file compares as empty
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}

class tst_Planilha : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function; cleanup undoes it, so each test starts with empty registers
    // and no queued answers.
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
    void xlsxGuardaOsTipos();
    void csvComPontoEVirgula();
    void falhaNaoDeixaArquivo_data();
    void falhaNaoDeixaArquivo();
    void exportadaPelaGrade();
};

void tst_Planilha::xlsxGuardaOsTipos()
{
    QTemporaryDir dir;
    DataSetModel m;
    preencher(m);
    const QString arquivo = dir.filePath("grade.xlsx");
    Planilha::gravar(m, arquivo);

    // The reader returns cells keyed by reference such as "B2"; an absent key gives a default
    // Celula.
    const QHash<QString, LeitorXlsx::Celula> c = LeitorXlsx::ler(arquivo);
    QVERIFY(!c.isEmpty());
    auto confere = [&](const char *ref, const char *tipo, const QString &valor, const char *formato) {
        const LeitorXlsx::Celula x = c.value(ref);
        // Type, value and format are joined into one string, so a failed comparison shows all
        // three at once.
        QCOMPARE(x.tipo + " " + x.valor + " " + x.formato, QString(tipo) + " " + valor + " " + formato);
    };
    confere("A1", "s", "CNPJ", "");
    confere("C1", "s", "Razão social", "");
    confere("G1", "s", "Dt. Vencto", "");
    confere("A2", "s", "11.222.333/0001-81", "");
    confere("B2", "s", "0012", "");
    confere("C2", "s", "AÇÃO; \"A\" LTDA", "");
    confere("D2", "n", "3", "00");
    confere("E2", "n", "7", "");
    confere("F2", "n", "1234.56", "#,##0.00");
    // Dates are stored as day counts from 1899-12-30, with the date format attached: 2009-03-05
    // gives 39877.
    confere("G2", "n", QString::number(QDate(1899, 12, 30).daysTo(QDate(2009, 3, 5))), "dd/mm/yyyy");
    confere("A3", "s", "00.111.222/0001-99", "");
    confere("B3", "s", "0345", "");
    confere("F3", "n", "-0.5", "#,##0.00");
    QVERIFY(!c.contains("G3"));
    // A4 is absent: the grid has only two data rows below the header.
    QVERIFY(!c.contains("A4"));
}

void tst_Planilha::csvComPontoEVirgula()
{
    QTemporaryDir dir;
    DataSetModel m;
    preencher(m);
    const QString arquivo = dir.filePath("grade.CSV");
    // The extension is matched without regard to case, so ".CSV" still selects Csv.
    QCOMPARE(Planilha::formatoDoArquivo(arquivo), Planilha::Formato::Csv);
    Planilha::gravar(m, arquivo);
    // Fields are split by semicolons and rows end in CRLF. A field holding the separator is
    // quoted, with its inner quotes doubled. The expected text goes through TextCodec::encode, so
    // the bytes match the codec the writer uses.
    QCOMPARE(conteudo(arquivo),
             TextCodec::encode("CNPJ;Cód.;Razão social;Mês;Qtde;Vr. Principal;Dt. Vencto\r\n"
                               "11.222.333/0001-81;0012;\"AÇÃO; \"\"A\"\" LTDA\";03;7;1234,56;05/03/2009\r\n"
                               "00.111.222/0001-99;0345;B;12;0;-0,50;\r\n"));

    // A folder that does not exist: the user's words, not a crash.
    try {
        Planilha::gravar(m, dir.filePath("nao/existe.csv"));
        QFAIL("no error");
    } catch (const Planilha::Erro &e) {
        // The message names only the file, "existe.csv", not its folder, and a CR separates it
        // from the reason that follows.
        QVERIFY(e.message().startsWith("Não foi possível gravar o arquivo existe.csv.\r"));
    }
}

void tst_Planilha::falhaNaoDeixaArquivo_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("discoCheio");   // else a folder that does not exist
    QTest::addColumn<QString>("motivo");
    // Each row pairs a format with a cause of failure and the Portuguese reason expected after the
    // first line of the message.
    QTest::newRow("xlsx sem pasta") << "grade.xlsx" << false << "A pasta não existe.";
    QTest::newRow("csv sem pasta") << "grade.csv" << false << "A pasta não existe.";
    QTest::newRow("xlsx disco cheio") << "grade.xlsx" << true << "Não há espaço livre no disco.";
    QTest::newRow("csv disco cheio") << "grade.csv" << true << "Não há espaço livre no disco.";
}

// A spreadsheet that could not be written says why in Portuguese, leaves no 0-byte or cut
// file and keeps the one that was there; the XLSX writer's own lines never show.
void tst_Planilha::falhaNaoDeixaArquivo()
{
    QFETCH(QString, nome);
    QFETCH(bool, discoCheio);
    QFETCH(QString, motivo);
    QTemporaryDir dir;
    QString pasta = dir.path();
    bool montado = false;
    if (discoCheio) {
        if (::geteuid() != 0)
            QSKIP("o disco cheio é simulado com um tmpfs, e montar exige root");
        // A 64 KB tmpfs mounted over the temporary folder gives a disk that fills quickly and is
        // removed again by umount.
        montado = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", pasta}) == 0;
        if (!montado)
            QSKIP("mount de um tmpfs falhou");
    } else {
        pasta += "/nao-existe";
    }
    const QString arquivo = pasta + "/" + nome;
    if (discoCheio) {
        // The old file fills the disk: the new one cannot be written beside it.
        QFile antigo(arquivo);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        // Writes 4 KB blocks until a write comes back short or a flush fails, leaving the old file
        // as large as the tmpfs allows.
        while (antigo.write(QByteArray(4096, 'x')) == 4096 && antigo.flush()) {
        }
    }
    DataSetModel m;
    preencher(m);
    // Hidden files are listed too, so a leftover temporary file from the writer would make the two
    // listings differ.
    const QStringList antes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    const qint64 tamanhoAntes = QFileInfo(arquivo).size();

    QTemporaryFile saidaDeErro;
    QVERIFY(saidaDeErro.open());
    // stderr is flushed before the swap so earlier buffered output does not land in the capture
    // file, and again before restoring so the writer's output is not lost.
    std::fflush(stderr);
    // The original stderr descriptor is duplicated so it can be put back with dup2 and then
    // closed.
    const int copia = ::dup(STDERR_FILENO);
    ::dup2(saidaDeErro.handle(), STDERR_FILENO);
    QString mensagem;
    try {
        Planilha::gravar(m, arquivo);
    } catch (const Planilha::Erro &e) {
        mensagem = e.message();
    }
    std::fflush(stderr);
    ::dup2(copia, STDERR_FILENO);
    ::close(copia);
    const QStringList depois = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    const qint64 tamanho = QFileInfo(arquivo).size();
    // Unmounting comes before the checks, because a failing QVERIFY returns at once and would
    // leave the tmpfs mounted.
    if (montado)
        QProcess::execute("umount", {pasta});

    QVERIFY2(mensagem.startsWith("Não foi possível gravar o arquivo " + nome + ".\r" + motivo), qPrintable(mensagem));
    QCOMPARE(depois, antes);
    // Size is compared only for the full disk: in the missing-folder case the file never exists,
    // so both sizes are zero.
    if (discoCheio)
        QCOMPARE(tamanho, tamanhoAntes);
    saidaDeErro.seek(0);
    // The captured stderr must stay empty, so nothing the writer printed may reach the console.
    QCOMPARE(QString::fromLocal8Bit(saidaDeErro.readAll()), QString());
}

void tst_Planilha::exportadaPelaGrade()
{
    QTemporaryDir dir;
    DataSetModel m;
    preencher(m);
    DataGrid grade;
    grade.setWindowTitle("Consulta: remessas");
    // The window title feeds the file name the save dialog suggests.
    grade.setModel(&m);
    grade.show();
    QVERIFY(QTest::qWaitForWindowActive(&grade));

    auto *acao = grade.findChild<QAction *>("AcaoExportarPlanilha");
    QVERIFY(acao);
    QVERIFY(grade.actions().contains(acao));
    QCOMPARE(acao->text(), QString("Exportar planilha..."));

    const QString arquivo = dir.filePath("grade.csv");
    Dialogos::programarRespostas({arquivo});
    // Ctrl+E reaches the action through the grid's actions, proving its shortcut, not just its
    // presence.
    QTest::keyClick(&grade, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(Dialogos::registro().size(), 1);
    // The suggested name drops the colon from the title and ends in .xlsx, even though the
    // programmed answer is a .csv path; the file is written in the format of the chosen path.
    QVERIFY(Dialogos::registro().first().pasta.endsWith("/Consulta remessas.xlsx"));
    QVERIFY(conteudo(arquivo).startsWith("CNPJ;"));
    // The count is the model's two rows.
    QCOMPARE(Mensagens::ultima().texto, "Planilha gravada: 2 registro(s).\r\rArquivo: " + arquivo);

    // Cancelling the dialog writes nothing and says nothing.
    Mensagens::limparRegistro();
    // An empty answer stands for a cancelled dialog.
    Dialogos::programarRespostas({QString()});
    acao->trigger();
    QVERIFY(Mensagens::registro().isEmpty());
}

TESTE_MAIN(tst_Planilha)
#include "tst_Planilha.moc"
