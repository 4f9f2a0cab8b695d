/*
 * Wraps QFileDialog for open, save and folder choices, with a test mode held in one static Estado.
 * In test mode each call logs a Pedido and dequeues the next scripted answer instead of showing a
 * dialog. Otherwise it builds the dialog, widens it, and returns the first selected path, or an
 * empty string on cancel. Turning test mode on or off replaces the whole state, so the log and the
 * queue never carry over from one mode to the other.
 */
#include "widgets/Dialogos.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QQueue>
#include <QSplitter>
#include <QTreeView>

namespace Dialogos {

namespace {

struct Estado
{
    bool teste = false;
    // Answers are given in the order they were queued; an empty one reads as a cancel.
    QQueue<QString> respostas;
    // Every request made in test mode, in order.
    QList<Pedido> registro;
};

Estado &estado()
{
    // A function-local static: one shared state, created on first use.
    static Estado e;
    return e;
}

// Test mode: logs the request and gives the next scripted answer (none = cancel).
QString respostaDeTeste(const Pedido &pedido)
{
    Estado &e = estado();
    e.registro.append(pedido);
    return e.respostas.isEmpty() ? QString() : e.respostas.dequeue();
}

// As the dialog does: a name typed without a suffix gets the default one.
QString comExtensao(const QString &arquivo, const QString &extensao)
{
    // The name is returned unchanged when it is empty, when there is no default extension, or when
    // it already has a suffix; "dados" with "xlsx" gives "dados.xlsx".
    if (arquivo.isEmpty() || extensao.isEmpty() || !QFileInfo(arquivo).suffix().isEmpty())
        return arquivo;
    return arquivo + u'.' + extensao;
}

// Qt's own dialog opens too narrow for its Portuguese texts ("Computador" in the places,
// "Data de modificação" over the file list): widened, with room for both.
void legivel(QFileDialog &dialogo)
{
    dialogo.resize(dialogo.sizeHint().expandedTo(QSize(800, 460)));
    // The sidebar, the splitter and the tree view are looked up by the object names in Qt's own
    // dialog, and any step whose widget is not found is skipped.
    if (auto *locais = dialogo.findChild<QListView *>(QStringLiteral("sidebar"))) {
        // The sidebar gets the widest place name plus 24 pixels, at least 150, and the file list
        // gets the rest of the width.
        const int largura = qMax(locais->sizeHintForColumn(0) + 24, 150);
        if (auto *divisor = dialogo.findChild<QSplitter *>(QStringLiteral("splitter")))
            divisor->setSizes({largura, dialogo.width() - largura});
    }
    if (auto *lista = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        // The columns from the second on size to their contents; the name column keeps its own
        // mode.
        for (int c = 1; c < lista->header()->count(); ++c)
            lista->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
}

QString escolhido(QFileDialog &dialogo)
{
    legivel(dialogo);
    // A rejected dialog, and an accepted one with nothing selected, both give an empty string.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

}

QString abrirArquivo(QWidget *pai, const QString &titulo, const QString &pasta,
                     const QString &filtro)
{
    if (estado().teste)
        return respostaDeTeste({QStringLiteral("abrir"), titulo, pasta, filtro});
    QFileDialog dialogo(pai, titulo, pasta, filtro);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    return escolhido(dialogo);
}

QString salvarArquivo(QWidget *pai, const QString &titulo, const QString &arquivoInicial,
                      const QString &filtro, const QString &extensaoPadrao)
{
    if (estado().teste)
        return comExtensao(
            respostaDeTeste({QStringLiteral("salvar"), titulo, arquivoInicial, filtro}),
            extensaoPadrao);

    // The folder and the file are set from arquivoInicial below, so a full path opens its folder
    // with the file name preselected.
    QFileDialog dialogo(pai, titulo, QString(), filtro);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // The windows ask their own overwrite question, in their own words.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    dialogo.setDefaultSuffix(extensaoPadrao);
    if (!arquivoInicial.isEmpty()) {
        const QFileInfo info(arquivoInicial);
        if (info.isDir()) {
            dialogo.setDirectory(info.absoluteFilePath());
        } else {
            // A bare name (path ".") keeps the dialog's default folder and only preselects the
            // name.
            if (!info.path().isEmpty() && info.path() != QLatin1String("."))
                dialogo.setDirectory(info.absolutePath());
            dialogo.selectFile(info.fileName());
        }
    }
    return escolhido(dialogo);
}

QString escolherPasta(QWidget *pai, const QString &titulo, const QString &pasta)
{
    if (estado().teste)
        return respostaDeTeste({QStringLiteral("pasta"), titulo, pasta, QString()});
    QFileDialog dialogo(pai, titulo, pasta);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    return escolhido(dialogo);
}

void ativarModoTeste()
{
    // Assigning a fresh Estado empties the script and the log before the flag is turned on.
    estado() = Estado{};
    estado().teste = true;
}

void desativarModoTeste()
{
    estado() = Estado{};
}

void programarRespostas(const QStringList &respostas)
{
    // The answers are appended to the queue and replace nothing.
    for (const QString &r : respostas)
        estado().respostas.enqueue(r);
}

int respostasPendentes()
{
    return int(estado().respostas.size());
}

QList<Pedido> registro()
{
    return estado().registro;
}

void limparRegistro()
{
    estado().registro.clear();
}

}
