/*
 * Builds the PGDAS import window and drives one import from it. A file picked in the open dialog,
 * or typed and confirmed with Enter, goes through carregar, which shows its lines, checks the
 * format and enables Process only for a file that passes. semArquivo puts the window back in its
 * no-file state. processar asks for confirmation, records the run in the operation history and
 * passes the loaded lines to ImportadorPgdas::importar, whose callbacks move the progress bar.
 * While m_processando is set, browsing, loading, processing again and closing are all blocked.
 */
#include "pgdas/UImportarDadosPGDAS.h"
#include "common/ErroArquivo.h"
#include "common/TextoErro.h"
#include "data/AvisoHistorico.h"

#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "widgets/WaitCursor.h"
#include "data/core/TravaImportacao.h"
#include "pgdas/core/ImportadorPgdas.h"
#include "widgets/KitJanela.h"
#include "widgets/FileView.h"
#include "widgets/StatusBarPanels.h"
#include "widgets/StatusProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Text files come first in the open dialog's list; the second entry lets any file be picked.
const QString TfrmImportarDadosPGDAS::FiltroArquivos =
    QStringLiteral("Arquivos texto (*.txt);;Todos os arquivos (*.*)");

namespace {

// The buddy ties the label to the widget it names, so the label's shortcut moves focus there.
QLabel *rotulo(const QString &texto, QWidget *buddy, QWidget *pai)
{
    auto *r = new QLabel(texto, pai);
    r->setBuddy(buddy);
    return r;
}

}

TfrmImportarDadosPGDAS::TfrmImportarDadosPGDAS(Transaction &tr, const QString &codMunicipio, QWidget *parent)
    : FormBase(parent), m_tr(tr), m_codMunicipio(codMunicipio)
{
    setObjectName(QStringLiteral("frmImportarDadosPGDAS"));
    setWindowTitle(QStringLiteral("Importar dados PGDAS "));

    JvCbEdtArquivo = new QLineEdit(this);
    JvCbEdtArquivo->setObjectName(QStringLiteral("JvCbEdtArquivo"));
    JvCbEdtArquivo->setToolTip(QStringLiteral("Nome do arquivo a ser importado"));
    // The edit's own button.
    BtnArquivo = new QToolButton(this);
    BtnArquivo->setObjectName(QStringLiteral("JvCbEdtArquivoBotao"));
    BtnArquivo->setText(QStringLiteral("..."));
    BtnArquivo->setToolTip(JvCbEdtArquivo->toolTip());
    // Keeping the button out of focus lets Tab go from the path edit straight to the view, as the
    // tab order below sets.
    BtnArquivo->setFocusPolicy(Qt::NoFocus);

    MemoConteudo = new FileView(this);
    MemoConteudo->setObjectName(QStringLiteral("MemoConteudo"));

    BtnProcessar = KitJanela::botao(this, QStringLiteral("BtnProcessar"), QStringLiteral("&Processar"), QStringLiteral("Processar importação"));
    // Enabled only by carregar, once a file has passed the format check.
    BtnProcessar->setEnabled(false);

    BtnFechar = KitJanela::botao(this, QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), QStringLiteral("Fechar janela"));

    StatusBar1 = new StatusBarPanels(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->adicionarPainel(100);
    StatusBar1->adicionarPainel(50);
    ProgressBar1 = new StatusProgress(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Panel 0 holds the line count and the waiting message; panel 1, the second one added, holds
    // the progress bar.
    StatusBar1->setWidgetDoPainel(1, ProgressBar1);

    auto *arquivo = new QHBoxLayout;
    arquivo->setSpacing(2);
    arquivo->addWidget(JvCbEdtArquivo);
    arquivo->addWidget(BtnArquivo);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnProcessar);
    botoes->addWidget(BtnFechar);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 8, 8, 8);
    corpo->addWidget(rotulo(QStringLiteral("Arquivo PGDAS:"), JvCbEdtArquivo, this));
    corpo->addLayout(arquivo);
    corpo->addWidget(rotulo(QStringLiteral("Conteúdo do arquivo:"), MemoConteudo, this));
    corpo->addWidget(MemoConteudo, 1);
    corpo->addLayout(botoes);

    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(0);
    tudo->addLayout(corpo, 1);
    tudo->addWidget(StatusBar1);

    setTabOrder(JvCbEdtArquivo, MemoConteudo);
    setTabOrder(MemoConteudo, BtnProcessar);
    setTabOrder(BtnProcessar, BtnFechar);
    resize(640, 460);

    connect(BtnArquivo, &QToolButton::clicked, this, &TfrmImportarDadosPGDAS::localizarArquivo);
    connect(BtnProcessar, &QPushButton::clicked, this, &TfrmImportarDadosPGDAS::processar);
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmImportarDadosPGDAS::reject);
}

bool TfrmImportarDadosPGDAS::teclaEnter(QWidget *w)
{
    // Enter inside the view moves focus past it instead of being consumed by the view.
    if (w == MemoConteudo || MemoConteudo->isAncestorOf(w)) {
        focarProximo(MemoConteudo);
        return true;
    }
    if (w != JvCbEdtArquivo)
        return FormBase::teclaEnter(w);
    focarProximo(w);
    // Focus moves on first; if the load fails, semArquivo puts focus back in the path edit.
    carregarDigitado();
    return true;
}

void TfrmImportarDadosPGDAS::localizarArquivo()
{
    // The import's processEvents calls can deliver this click while a run is under way.
    if (m_processando)
        return;
    const QString caminho = Dialogos::abrirArquivo(this, QStringLiteral("Abrir"), QString(), FiltroArquivos);
    if (caminho.isEmpty())
        return;
    // The edit shows native separators, but carregar gets the path exactly as the dialog returned
    // it.
    JvCbEdtArquivo->setText(QDir::toNativeSeparators(caminho));
    carregar(caminho);
    // Selecting the path lets typing replace it whole.
    JvCbEdtArquivo->selectAll();
}

void TfrmImportarDadosPGDAS::carregarDigitado()
{
    if (m_processando)
        return;
    const QString caminho = JvCbEdtArquivo->text();
    // An emptied path drops the loaded file, so Process cannot run on lines the edit no longer
    // names.
    if (caminho.isEmpty()) {
        MemoConteudo->clear();
        m_linhas = LinhasArquivo();
        StatusBar1->setTexto(0, QString());
        BtnProcessar->setEnabled(false);
        return;
    }
    carregar(caminho);
}

void TfrmImportarDadosPGDAS::carregar(const QString &caminho)
{
    WaitCursor espera;
    ProgressBar1->setValue(ProgressBar1->minimum());
    LinhasArquivo linhas;
    try {
        linhas = LinhasArquivo::carregar(caminho);
    } catch (const ErroArquivo &) {
        // Shown by the default error report; the window drops the file it held.
        semArquivo();
        throw;
    }
    // The lines are shown before the check, so they are on screen when the format message appears;
    // semArquivo then clears them.
    MemoConteudo->setLines(linhas.todas());
    m_linhas = std::move(linhas);
    if (!PgdasParser::valido(m_linhas)) {
        Mensagens::informacao(this, TextosPgdas::FormatoInvalido, QStringLiteral("Atenção"));
        semArquivo();
        return;
    }
    // For example, a file of 120 lines shows " Linhas: 120".
    StatusBar1->setTexto(0, QStringLiteral(" Linhas: ") + QString::number(m_linhas.count()));
    ProgressBar1->zerar();
    BtnProcessar->setEnabled(true);
}

void TfrmImportarDadosPGDAS::semArquivo()
{
    MemoConteudo->clear();
    m_linhas = LinhasArquivo();
    StatusBar1->setTexto(0, QString());
    BtnProcessar->setEnabled(false);
    ProgressBar1->zerar();
    JvCbEdtArquivo->setFocus();
}

void TfrmImportarDadosPGDAS::processar()
{
    // The disabled check also covers a call made while no valid file is loaded.
    if (m_processando || !BtnProcessar->isEnabled())
        return;
    // A bar left full by the last run says nothing of this one (emptied without a screen
    // update: events must wait until the run is guarded).
    ProgressBar1->setValue(ProgressBar1->minimum());
    // Declining leaves the file loaded and Process enabled.
    if (!Mensagens::confirmar(this, TextosPgdas::Confirmacao))
        return;

    // The flag is set before any callback can pump events, so a click during the run cannot start
    // a second one or close the window.
    m_processando = true;
    // The entry opens before the import; each outcome below closes it with its own situation:
    // failed, refused or completed.
    HistoricoOperacoes::Operacao historico(m_tr.database(), HistoricoOperacoes::Tipo::Pgdas, m_linhas.caminho(),
                                           avisoHistorico(this));
    ResultadoPgdas r;
    try {
        WaitCursor espera;
        r = ImportadorPgdas::importar(
            m_linhas, m_codMunicipio, m_tr,
            [this](int i, int n) {
                // The importer reports 0 first, then the line before each declaration's last line,
                // then the total. For a 500-line file this is iniciar(500), then avancar values
                // such as 119, and finally avancar(500).
                if (i == 0) {
                    StatusBar1->clearMessage();
                    ProgressBar1->iniciar(n);
                } else {
                    ProgressBar1->avancar(i);
                }
            },
            [this] {
                // Another import holds the database: say so while waiting for it.
                StatusBar1->showMessage(TravaImportacao::MensagemAguardando);
                // Without this, the waiting message would not be painted while the lock is held.
                QCoreApplication::processEvents();
            });
    } catch (...) {
        // A failure is recorded with no rows and the error's own text; the rethrow leaves the
        // report to the default handler.
        historico.concluir(HistoricoOperacoes::Situacao::Falhou, 0, textoDoErro(std::current_exception()));
        // Nothing of the file stayed; it can be processed again once corrected.
        ProgressBar1->zerar();
        StatusBar1->clearMessage();
        // Queued events are handled while the flag still blocks them, so clicks made during the
        // run are ignored.
        QCoreApplication::processEvents();
        // The loaded lines stay, so Process is still enabled for another attempt.
        m_processando = false;
        throw;
    }
    StatusBar1->clearMessage();
    // As on failure, events are drained before the guard is lifted.
    QCoreApplication::processEvents();
    m_processando = false;

    if (r.duplicado) {
        // A file already imported is recorded as refused with no rows and is dropped from the
        // window.
        historico.concluir(HistoricoOperacoes::Situacao::Recusada, 0, TextosPgdas::JaProcessado);
        Mensagens::informacao(this, TextosPgdas::JaProcessado);
        semArquivo();
        return;
    }
    historico.concluir(HistoricoOperacoes::Situacao::Concluida, r.gravados, ImportadorPgdas::mensagemSucesso(r.gravados));
    // The full bar stays visible behind the success message; semArquivo then empties it.
    ProgressBar1->terminar();
    Mensagens::informacao(this, ImportadorPgdas::mensagemSucesso(r.gravados));
    semArquivo();
}
