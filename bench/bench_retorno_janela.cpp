// bench_retorno_janela [DETALHES]
//
// Loads a generated return file (by default about 50 MB) into the import window by
// typing its path, as the user does, and times it until the view has been painted.
// Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include "gerador_retorno.h"

#include "collections/UImportarDados.h"
#include "widgets/Mensagens.h"
#include "widgets/FileView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Mensagens::ativarModoTeste();
    GeradorRetorno::Opcoes o;
    o.detalhes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 105000;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("RET.RET"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(GeradorRetorno::gerar(o)) < 0)
            return 1;
    }

    TfrmImportarDados janela;
    janela.show();
    app.processEvents();
    auto *caminho = janela.findChild<QLineEdit *>(QStringLiteral("LblEdtArquivoRetorno"));
    auto *memo = janela.findChild<FileView *>(QStringLiteral("MemoVisualizacao"));
    caminho->setFocus();
    caminho->setText(arquivo);

    QElapsedTimer t;
    t.start();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(caminho, &enter);
    memo->viewport()->repaint();
    const double s = t.elapsed() / 1000.0;
    std::printf("%d linhas, %.1f MB: carregado e mostrado em %.2f s (meta: < 2 s); %s\n",
                memo->lineCount(), double(QFileInfo(arquivo).size()) / (1024.0 * 1024.0), s,
                Mensagens::registro().isEmpty() ? "sem mensagens" : qPrintable(Mensagens::ultima().texto));
    return 0;
}
