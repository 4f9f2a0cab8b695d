/*
 * Checks LinhasArquivo::carregar: a readable file comes back as its lines with the path kept, and
 * a file that cannot be opened or read raises ErroArquivo carrying the exact path.
 */
#include "RegistroTestes.h"
#include "common/ErroArquivo.h"
#include "common/LinhasArquivo.h"
#include "common/TextoErro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Loading a file: its lines, and a typed error naming the file when it cannot be read.
class tst_LinhasArquivo : public QObject
{
    Q_OBJECT

private slots:
    void carregaAsLinhas();
    void arquivoQueNaoSeLe_data();
    void arquivoQueNaoSeLe();
};

void tst_LinhasArquivo::carregaAsLinhas()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("A.TXT"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // CRLF, a lone CR and a lone LF each end a line, and the byte 0xEA is read as a single-byte
    // character.
    f.write("um\r\ndois\rtr\xEAs\n");
    f.close();

    const LinhasArquivo l = LinhasArquivo::carregar(caminho);
    QCOMPARE(l.caminho(), caminho);
    // The final newline adds no empty line.
    QCOMPARE(l.todas(), (QStringList{"um", "dois", QStringLiteral("três")}));
}

void tst_LinhasArquivo::arquivoQueNaoSeLe_data()
{
    QTest::addColumn<QString>("caminho");   // relative: inside a fresh folder
    QTest::addColumn<QString>("inicio");
    QTest::newRow("inexistente") << "NAO.TXT" << "Não foi possível abrir o arquivo";
    QTest::newRow("uma pasta") << "." << "Não foi possível abrir o arquivo";
    // Opens, but the first read fails (nothing is mapped at address 0).
    QTest::newRow("leitura falha") << "/proc/self/mem" << "Não foi possível ler o arquivo";
}

void tst_LinhasArquivo::arquivoQueNaoSeLe()
{
    QFETCH(QString, caminho);
    QFETCH(QString, inicio);
    QTemporaryDir pasta;
    // Relative paths are placed inside the fresh folder; /proc/self/mem is used as given.
    if (QDir::isRelativePath(caminho))
        caminho = pasta.filePath(caminho);
    try {
        LinhasArquivo::carregar(caminho);
        QFAIL("loaded");
    } catch (const ErroArquivo &e) {
        QCOMPARE(e.caminho(), caminho);
        // The text must start with the row's message, a space and the quoted path; on failure the
        // full text is printed.
        QVERIFY2(textoDoErro(e).startsWith(inicio + QStringLiteral(" \"") + caminho + u'"'),
                 qPrintable(textoDoErro(e)));
    }
}

TESTE_APPLESS_MAIN(tst_LinhasArquivo)
#include "tst_LinhasArquivo.moc"
