/*
 * Tests the report engine in four ways: page layout, band positions, PDF output and the preview
 * window. Paginacao::paginar is fed band heights through Paginacao::Entrada, and its pages are
 * compared as short strings built by descrever; lerCorpo turns a compact text such as "8*10,30k"
 * into the body bands. exemplo builds a 60-row report with every kind of band, which is written to
 * PDF and read back with the external pdftotext and pdffonts tools, or shown in
 * JanelaVisualizacao. pdfQueNaoSeGrava checks that a failed write reports its reason and leaves
 * the folder as it was.
 */
#include "RegistroTestes.h"
#include "report/Fontes.h"
#include "report/Paginacao.h"
#include "report/Relatorio.h"
#include "widgets/Visualizacao.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// "30" a band of 30; "30k" kept with the next; "8*10" eight bands of 10.
void lerCorpo(const QString &texto, Paginacao::Entrada &e)
{
    // SkipEmptyParts makes an empty spec add no bands, which the "sem linhas" rows rely on.
    for (const QString &parte : texto.split(u',', Qt::SkipEmptyParts)) {
        QString p = parte.trimmed();
        int vezes = 1;
        if (p.contains(u'*')) {
            // For "8*10", vezes becomes 8 and p becomes "10".
            vezes = p.section(u'*', 0, 0).toInt();
            p = p.section(u'*', 1);
        }
        const bool manter = p.endsWith(u'k');
        if (manter)
            p.chop(1);
        for (int i = 0; i < vezes; ++i) {
            // The two vectors stay parallel, with one entry per band.
            e.corpo.append(p.toDouble());
            e.manterComProximo.append(manter);
        }
    }
}

// Pages as "T H C 0 1 S F | H C 2 F": title, page header, column header, body band
// numbers, summary, footer.
QString descrever(const QVector<Paginacao::Pagina> &paginas)
{
    QStringList textos;
    for (const Paginacao::Pagina &pg : paginas) {
        QStringList t;
        for (const Paginacao::Posicao &p : pg) {
            switch (p.tipo) {
            case Paginacao::Tipo::TituloRelatorio: t << QStringLiteral("T"); break;
            case Paginacao::Tipo::CabecalhoPagina: t << QStringLiteral("H"); break;
            case Paginacao::Tipo::CabecalhoColunas: t << QStringLiteral("C"); break;
            // A body band shows as its index, so a band left out appears as a gap, as in "0 2".
            case Paginacao::Tipo::Corpo: t << QString::number(p.indice); break;
            case Paginacao::Tipo::Resumo: t << QStringLiteral("S"); break;
            case Paginacao::Tipo::RodapePagina: t << QStringLiteral("F"); break;
            }
        }
        textos << t.join(u' ');
    }
    return textos.join(QStringLiteral(" | "));
}

QFont fonte(int px, bool negrito = false) { return Fontes::arial(px, negrito); }

// A report of `linhas` detail rows with every kind of band; page header from page 2.
Relatorio exemplo(int linhas)
{
    Relatorio r;
    r.setTitulo(QStringLiteral("Exemplo"));
    r.tituloRelatorio = Banda(60);
    r.tituloRelatorio.texto(0, 10, 700, QStringLiteral("PREFEITURA D'OESTE - Título"), Fontes::arialBlack(16, true));
    r.cabecalhoPagina = Banda(20);
    r.cabecalhoPagina.texto(0, 2, 700, QStringLiteral("Cabeçalho de página"), fonte(11, true));
    // The page header is off on page 1, so pdf() expects its text only from page 2 on.
    r.cabecalhoNaPrimeiraPagina = false;
    r.cabecalhoColunas = Banda(20);
    r.cabecalhoColunas.texto(0, 2, 100, QStringLiteral("Linha"), fonte(11)).linha(0, 700, 18);
    for (int i = 1; i <= linhas; ++i) {
        Banda b(30);
        // Odd rows get light grey and even rows white.
        b.setFundo(i % 2 ? QColor(240, 240, 240) : QColor(Qt::white));
        b.texto(0, 3, 100, QStringLiteral("linha %1").arg(i), fonte(9))
            .texto(400, 3, 111, QStringLiteral("%1,00").arg(i), fonte(9), Qt::AlignRight);
        r.adicionar(b);
    }
    r.resumo = Banda(25);
    r.resumo.linha(20, 715, 2).texto(62, 8, 100, QStringLiteral("TOTAIS:"), fonte(12, true));
    r.rodapePagina = Banda(23);
    // The page-number and total-pages variables produce the "Página: i / n" that pdf() looks for
    // on every page.
    r.rodapePagina.texto(20, 5, 150, QStringLiteral("Simples Nacional"), fonte(11))
        .texto(620, 5, 40, QStringLiteral("Página:"), fonte(11))
        .variavel(659, 5, 24, ElementoRelatorio::Variavel::NumeroPagina, fonte(11), Qt::AlignRight)
        .texto(683, 5, 7, QStringLiteral("/"), fonte(11))
        .variavel(690, 5, 24, ElementoRelatorio::Variavel::TotalPaginas, fonte(11));
    return r;
}

QStringList paginasPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // On a timeout, or if pdftotext cannot start, the list is empty and the page-count comparison
    // in the caller fails.
    if (!p.waitForFinished(30000))
        return {};
    // pdftotext ends each page with a form feed, so the piece after the last one is empty and is
    // dropped.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

} // namespace

class tst_Relatorio : public QObject
{
    Q_OBJECT

private slots:
    void paginacao_data();
    void paginacao();
    void posicoes();
    void pdf();
    void pdfQueNaoSeGrava_data();
    void pdfQueNaoSeGrava();
    void visualizacao();
};

void tst_Relatorio::paginacao_data()
{
    QTest::addColumn<qreal>("altura");
    QTest::addColumn<qreal>("titulo");
    QTest::addColumn<qreal>("cabecalho");
    QTest::addColumn<bool>("naPrimeira");
    QTest::addColumn<qreal>("colunas");
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<qreal>("resumo");
    QTest::addColumn<qreal>("rodape");
    QTest::addColumn<QString>("esperado");

    // With no body bands there is still one page: H 10 + C 10 + F 10.
    QTest::newRow("sem linhas: uma página") << 100.0 << 0.0 << 10.0 << true << 10.0 << "" << 0.0 << 10.0
                                            << "H C F";
    // Page 1 has 100 - 30 (title) - 10 (footer) = 60 left, which holds six bands of 10 (0-5). Page
    // 2 has 100 - 10 - 10 = 80, which holds bands 6 and 7.
    QTest::newRow("título só na 1ª, cabeçalho a partir da 2ª")
        << 100.0 << 30.0 << 10.0 << false << 0.0 << "8*10" << 0.0 << 10.0
        << "T 0 1 2 3 4 5 F | H 6 7 F";
    // H 20 + C 10 + F 10 leave 60 per page, which holds three bands of 20.
    QTest::newRow("cabeçalhos em todas as páginas")
        << 100.0 << 0.0 << 20.0 << true << 10.0 << "7*20" << 0.0 << 10.0
        << "H C 0 1 2 F | H C 3 4 5 F | H C 6 F";
    // The footer is 0 here, so T 30 + H 10 leave 60 for six bands, and band 6 goes under the
    // header on page 2.
    QTest::newRow("título e cabeçalho na 1ª") << 100.0 << 30.0 << 10.0 << true << 0.0 << "7*10" << 0.0 << 0.0
                                              << "T H 0 1 2 3 4 5 | H 6";
    // 9 × 10 + footer 10 = 100 fills the page exactly, with no second page.
    QTest::newRow("linhas que enchem a página exatamente")
        << 100.0 << 0.0 << 0.0 << true << 0.0 << "9*10" << 0.0 << 10.0 << "0 1 2 3 4 5 6 7 8 F";
    // H 10 + 80 + F 10 already fill 100, so a summary of 5 starts a new page.
    QTest::newRow("resumo que não cabe vai à página seguinte")
        << 100.0 << 0.0 << 10.0 << true << 0.0 << "8*10" << 5.0 << 10.0
        << "H 0 1 2 3 4 5 6 7 F | H S F";
    // 80 + summary 10 + footer 10 = 100, so the summary fits.
    QTest::newRow("resumo que cabe") << 100.0 << 0.0 << 0.0 << true << 0.0 << "8*10" << 10.0 << 10.0
                                     << "0 1 2 3 4 5 6 7 S F";
    QTest::newRow("resumo sem linhas") << 100.0 << 20.0 << 0.0 << true << 0.0 << "" << 25.0 << 10.0
                                       << "T S F";
    // Bands 0, 1 and 2 total 90 and fit, but band 2 is kept with band 3 (another 30), so both move
    // to page 2.
    QTest::newRow("cabeçalho de grupo segue com o próximo")
        << 100.0 << 0.0 << 0.0 << true << 0.0 << "30,30,30k,30" << 0.0 << 0.0 << "0 1 | 2 3";
    // 30k plus 80 is 110, which no page can hold, so band 1 stays after band 0 (50 + 30) and only
    // band 2 moves.
    QTest::newRow("grupo maior que a página não pula")
        << 100.0 << 0.0 << 0.0 << true << 0.0 << "50,30k,80" << 0.0 << 0.0 << "0 1 | 2";
    // A band of 150 still gets a page of its own, with the footer.
    QTest::newRow("banda maior que a página") << 100.0 << 0.0 << 0.0 << true << 0.0 << "150,10" << 0.0 << 10.0
                                              << "0 F | 1 F";
    // The band of height 0 is placed on no page.
    QTest::newRow("banda de altura zero fica de fora")
        << 100.0 << 0.0 << 0.0 << true << 0.0 << "10,0,10" << 0.0 << 0.0 << "0 2";
}

void tst_Relatorio::paginacao()
{
    QFETCH(qreal, altura);
    QFETCH(qreal, titulo);
    QFETCH(qreal, cabecalho);
    QFETCH(bool, naPrimeira);
    QFETCH(qreal, colunas);
    QFETCH(QString, corpo);
    QFETCH(qreal, resumo);
    QFETCH(qreal, rodape);
    QFETCH(QString, esperado);

    Paginacao::Entrada e;
    e.alturaUtil = altura;
    e.titulo = titulo;
    e.cabecalhoPagina = cabecalho;
    e.cabecalhoNaPrimeira = naPrimeira;
    e.cabecalhoColunas = colunas;
    lerCorpo(corpo, e);
    e.resumo = resumo;
    e.rodape = rodape;
    QCOMPARE(descrever(Paginacao::paginar(e)), esperado);
}

void tst_Relatorio::posicoes()
{
    // Bands stack from the top margin; the footer sits on the bottom margin.
    Paginacao::Entrada e;
    e.alturaUtil = 100;
    e.titulo = 30;
    e.cabecalhoPagina = 15;
    e.cabecalhoNaPrimeira = false;
    e.cabecalhoColunas = 5;
    e.rodape = 12;
    lerCorpo(QStringLiteral("20,20,20,20"), e);
    const QVector<Paginacao::Pagina> p = Paginacao::paginar(e);
    QCOMPARE(p.size(), 2);
    auto ys = [](const Paginacao::Pagina &pg) {
        QList<qreal> y;
        for (const Paginacao::Posicao &x : pg)
            y << x.y;
        return y;
    };
    // Page 1: title at 0, column header at 30 (no page header on page 1), bands at 35 and 55. The
    // room is 100 - 30 - 5 - 12 = 53, so a third band of 20 does not fit. The footer sits at 100 -
    // 12 = 88. Page 2: header at 0, column header at 15, bands at 20 and 40.
    QCOMPARE(ys(p[0]), (QList<qreal>{0, 30, 35, 55, 88}));
    QCOMPARE(ys(p[1]), (QList<qreal>{0, 15, 20, 40, 88}));
}

void tst_Relatorio::pdf()
{
    // 60 rows of 30 need more than one page, which the test then checks.
    const Relatorio r = exemplo(60);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("r.pdf"));
    QVERIFY(r.gravarPdf(arquivo));

    const QStringList paginas = paginasPdf(arquivo);
    QCOMPARE(paginas.size(), r.numberOfPages());
    QVERIFY(r.numberOfPages() >= 2);
    const int n = r.numberOfPages();
    for (int i = 0; i < n; ++i) {
        const QString &t = paginas[i];
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("Página:\\s*%1\\s*/\\s*%2").arg(i + 1).arg(n))),
                 qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Simples Nacional")));
        // The title is only on page 1, the page header only from page 2 on, and the totals only on
        // the last page.
        QCOMPARE(t.contains(QStringLiteral("PREFEITURA D'OESTE - Título")), i == 0);
        QCOMPARE(t.contains(QStringLiteral("Cabeçalho de página")), i > 0);
        QCOMPARE(t.contains(QStringLiteral("TOTAIS:")), i == n - 1);
    }
    // The trailing space keeps "linha 10" to "linha 19" from matching.
    QVERIFY(paginas[0].contains(QStringLiteral("linha 1 ")));
    QVERIFY(paginas.last().contains(QStringLiteral("linha 60")));
    QVERIFY(paginas.join(QString()).contains(QStringLiteral("60,00")));

    // The layout's Arial prints as an installed font with Arial's widths.
    QProcess fontes;
    fontes.start(QStringLiteral("pdffonts"), {arquivo});
    QVERIFY(fontes.waitForFinished(30000));
    const QString lista = QString::fromUtf8(fontes.readAllStandardOutput());
    QVERIFY2(lista.contains(QStringLiteral("LiberationSans")) || lista.contains(QStringLiteral("Arial")),
             qPrintable(lista));
}

void tst_Relatorio::visualizacao()
{
    JanelaVisualizacao janela(exemplo(60));
    const int n = janela.relatorio().numberOfPages();
    QCOMPARE(janela.previa()->pageCount(), n);
    QCOMPARE(janela.LblPagina->text(), QStringLiteral("Página 1 de %1").arg(n));
    // On page 1, "previous" is disabled.
    QVERIFY(!janela.ActAnterior->isEnabled());

    janela.ActUltima->trigger();
    QCOMPARE(janela.paginaAtual(), n);
    QVERIFY(!janela.ActProxima->isEnabled());
    janela.ActPrimeira->trigger();
    janela.ActProxima->trigger();
    QCOMPARE(janela.paginaAtual(), 2);

    // Search ignores case ("LINHA 60" finds "linha 60") and moves to the page of the match. A
    // failed search keeps the current page.
    QVERIFY(janela.localizar(QStringLiteral("LINHA 60")));
    QCOMPARE(janela.paginaAtual(), n);
    QVERIFY(janela.localizar(QStringLiteral("d'oeste")));
    QCOMPARE(janela.paginaAtual(), 1);
    QVERIFY(!janela.localizar(QStringLiteral("inexistente")));
    QCOMPARE(janela.paginaAtual(), 1);

    QTemporaryDir dir;
    QVERIFY(janela.salvarPdf(dir.filePath(QStringLiteral("v.pdf"))));
    QCOMPARE(paginasPdf(dir.filePath(QStringLiteral("v.pdf"))).size(), n);
}

void tst_Relatorio::pdfQueNaoSeGrava_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    // The reason must be the start of the error text.
    QTest::newRow("pasta inexistente") << "pasta" << "a pasta não existe.";
    QTest::newRow("disco cheio") << "disco" << "não há espaço livre no disco.";
    QTest::newRow("nome de uma pasta") << "diretorio" << "o nome é de uma pasta.";
}

// A PDF that could not be written whole is an error with the reason, never a 0-byte file
// nor the loss of the file that was there.
void tst_Relatorio::pdfQueNaoSeGrava()
{
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    QTemporaryDir dir;
    QString pasta = dir.path();
    bool montado = false;
    // A full disk is simulated with a 16 KiB tmpfs mounted over the temporary folder, so the case
    // is skipped unless it runs as root.
    if (caso == "disco") {
        if (::geteuid() != 0)
            QSKIP("o disco cheio é simulado com um tmpfs, e montar exige root");
        montado = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", pasta}) == 0;
        if (!montado)
            QSKIP("mount de um tmpfs falhou");
    }
    QString arquivo = pasta + "/r.pdf";
    if (caso == "pasta")
        arquivo = pasta + "/nao-existe/r.pdf";
    if (caso == "diretorio")
        QVERIFY(QDir(pasta).mkdir("r.pdf"));
    if (caso == "disco") {
        // A file that already exists, to check that a failed write leaves it whole.
        QFile antigo(arquivo);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("anterior");
    }
    // Hidden entries are listed too, so that a temporary file left behind by the write would show
    // up.
    const QStringList antes = QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QString erro;
    const bool gravou = exemplo(60).gravarPdf(arquivo, &erro);
    const QStringList depois = QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QByteArray conteudo;
    // This is read before unmounting, because after umount the path shows the folder under the
    // tmpfs and not the file.
    if (caso == "disco") {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly))
            conteudo = f.readAll();
    }
    // Unmounting comes before any check, since a failing QVERIFY returns at once and would leave
    // the tmpfs mounted.
    if (montado)
        QProcess::execute("umount", {pasta});
    QVERIFY(!gravou);
    QVERIFY2(erro.startsWith(motivo), qPrintable(erro));
    QCOMPARE(depois, antes);
    if (caso == "disco")
        QCOMPARE(conteudo, QByteArray("anterior"));
}

TESTE_MAIN(tst_Relatorio)
#include "tst_Relatorio.moc"
