/*
 * Runs a PARCSN import from a window: it takes a file path, checks it, reads the header, gets
 * confirmation, and hands the lines to ImportadorParcsn::importar while it shows start and end
 * times, a progress bar and each failed line. processar drives the flow. It loads the file once,
 * offers to continue a cut-off run found in the journal, and otherwise confirms against how many
 * times the period was already processed. importar holds m_processando for the whole run, and
 * localizarArquivo, processar and podeFechar all check it, so no second run or close starts
 * meanwhile. Each run is recorded as a HistoricoOperacoes operation, concluded as failed, refused
 * or completed.
 */
#include "parcsn/UImportarDadosParctos.h"

#include "common/Clock.h"
#include "common/ConversionError.h"
#include "common/TextoErro.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "widgets/WaitCursor.h"
#include "data/core/TravaImportacao.h"
#include "parcsn/core/ImportadorParcsn.h"
#include "parcsn/core/RetomadaParcsn.h"
#include "data/AvisoHistorico.h"
#include "widgets/KitJanela.h"
#include "widgets/StatusBarPanels.h"
#include "widgets/StatusProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

const QString TfrmImportarDadosParctos::FiltroArquivos =
    QStringLiteral("Arquivos texto (*.txt);;Todos os arquivos (*.*)");

namespace {

// Wall-clock time for the "Início:" and "Fim:" panels, e.g. "14:05:09".
QString horaLonga()
{
    return Clock::time().toString(QStringLiteral("HH:mm:ss"));
}

}

TfrmImportarDadosParctos::TfrmImportarDadosParctos(Transaction &tr, QWidget *parent)
    : FormBase(parent), m_tr(tr)
{
    setObjectName(QStringLiteral("frmImportarDadosParctos"));
    setWindowTitle(QStringLiteral("Importar dados PARCSN"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    JvCbEdtArquivo = new QLineEdit(this);
    JvCbEdtArquivo->setObjectName(QStringLiteral("JvCbEdtArquivo"));
    JvCbEdtArquivo->setToolTip(QStringLiteral("Nome do arquivo a ser importado"));
    JvCbEdtArquivo->setStyleSheet(QStringLiteral("QLineEdit:focus { background-color: #FFFFDD; }"));

    LblArquivo = new QLabel(QStringLiteral("Arquivo PARCSN:"), this);
    LblArquivo->setObjectName(QStringLiteral("LblArquivo"));
    LblArquivo->setBuddy(JvCbEdtArquivo);

    BtnLocalizar = new QToolButton(this);
    BtnLocalizar->setObjectName(QStringLiteral("JvCbEdtArquivoBotao"));
    BtnLocalizar->setText(QStringLiteral("..."));
    BtnLocalizar->setFocusPolicy(Qt::NoFocus);

    BtnProcessar = KitJanela::botao(this, QStringLiteral("BtnProcessar"), QStringLiteral("&Processar"), QStringLiteral("Processar importação"));

    BtnFechar = KitJanela::botao(this, QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), QStringLiteral("Fechar janela"));

    StatusBar1 = new StatusBarPanels(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Each panel at least as wide as the longest text it shows.
    const auto esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    // Panels 0 to 3 are the start time, the end time, the status text and the slot that
    // setWidgetDoPainel(3) fills with the progress bar; importar writes to them by these indices.
    StatusBar1->adicionarPainel(100, esquerda, QStringLiteral("Início: 00:00:00"));
    StatusBar1->adicionarPainel(100, esquerda, QStringLiteral("Fim: 00:00:00"));
    StatusBar1->adicionarPainel(220, esquerda, TextosParcsn::AguardeProcessando);
    StatusBar1->adicionarPainel(100);
    ProgressBar1 = new StatusProgress(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    StatusBar1->setWidgetDoPainel(3, ProgressBar1);

    auto *arquivo = new QHBoxLayout;
    arquivo->setSpacing(2);
    arquivo->addWidget(JvCbEdtArquivo, 1);
    arquivo->addWidget(BtnLocalizar);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnProcessar);
    botoes->addWidget(BtnFechar);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 8, 8, 8);
    corpo->addWidget(LblArquivo);
    corpo->addLayout(arquivo);
    corpo->addStretch();
    corpo->addLayout(botoes);

    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(0);
    tudo->addLayout(corpo, 1);
    tudo->addWidget(StatusBar1);

    setFixedSize(540, 150);

    connect(BtnLocalizar, &QToolButton::clicked, this, &TfrmImportarDadosParctos::localizarArquivo);
    // processar lets its failures propagate, so it is wrapped by KitJanela::protegido instead of
    // being connected directly.
    connect(BtnProcessar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { processar(); }));
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmImportarDadosParctos::reject);
}

void TfrmImportarDadosParctos::localizarArquivo()
{
    // A click delivered by the processEvents calls inside importar arrives while a run is under
    // way and is ignored here.
    if (m_processando)
        return;
    QString caminho;
    {
        // The wait cursor covers only the opening of the dialog; its scope ends before the chosen
        // path is written back.
        WaitCursor espera;
        caminho = Dialogos::abrirArquivo(this, QStringLiteral("Abrir"), JvCbEdtArquivo->text().trimmed(),
                                         FiltroArquivos);
    }
    if (!caminho.isEmpty())
        JvCbEdtArquivo->setText(QDir::toNativeSeparators(caminho));
}

void TfrmImportarDadosParctos::processar()
{
    if (m_processando)
        return;
    // The trimmed text is the path every check and the load below use.
    const QString caminho = JvCbEdtArquivo->text().trimmed();
    if (JvCbEdtArquivo->text().isEmpty()) {
        Mensagens::erro(this, QStringLiteral("Nenhum arquivo informado"), QStringLiteral("Informe o nome do arquivo."));
        JvCbEdtArquivo->setFocus();
        return;
    }
    // Fails for a directory as well as for a path that does not exist.
    if (!QFileInfo(caminho).isFile()) {
        Mensagens::erro(this, QStringLiteral("Arquivo inexistente"), QStringLiteral("Arquivo não encontrado."));
        JvCbEdtArquivo->setFocus();
        return;
    }

    // A file that cannot be read, a header field that does not convert or a database
    // refusal ends the start with its own message (the window's boundary or the
    // application's last resort shows it); only the wrong record type has a box of its own.
    WaitCursor espera;
    // Loaded once: the same lines serve the header, the journal lookup and every import attempt in
    // the loop below.
    const LinhasArquivo linhas = LinhasArquivo::carregar(caminho);
    std::optional<CabecalhoParcsn> cab;
    try {
        cab = ImportadorParcsn::cabecalho(linhas);
    } catch (const ConversionError &e) {
        // cabecalho throws FormatoInvalido when the first field of line one is not "0". Any other
        // conversion error, such as a bad header date, is rethrown to the boundary.
        if (e.message() != TextosParcsn::FormatoInvalido)
            throw;
        Mensagens::erro(this, QStringLiteral("Arquivo inválido"), e.message());
        return;
    }
    // cabecalho gives no header when the file has fewer than two lines.
    if (!cab)
        return;   // no second line: nothing to do

    // A run of this same file that was cut off: offer to continue it first. The journal
    // only helps: failing to read it leaves the import as it always was.
    std::optional<JornalParcsn> jornal;
    try {
        jornal = RetomadaParcsn::interrompida(m_tr, HistoricoOperacoes::descrever(caminho).sha256);
    } catch (const std::exception &e) {
        // A journal failure is only reported; jornal stays empty and the ordinary import follows.
        avisoHistorico(this)(HistoricoOperacoes::mensagemFalha(textoDoErro(e)));
    }
    // A continuation passes vezes -1 with the journal set. importar then checks that the entry is
    // still the interrupted one and returns a count when another station has already continued it.
    // Declining the question falls through to a fresh import.
    if (jornal && Mensagens::confirmar(this, RetomadaParcsn::pergunta(jornal->ultimaLinha))) {
        if (importar(linhas, *cab, -1, *jornal))
            Mensagens::erro(this, QStringLiteral("Atenção"),
                            QStringLiteral("A importação interrompida já foi continuada em outra estação."));
        return;
    }

    // Example: the user confirms at vezes 0, another station imports the same period first,
    // importar returns 1, and the question is asked again as "JÁ FOI PROCESSADO 1 VEZ(ES)"; an
    // empty result ends the loop.
    int vezes = ImportadorParcsn::vezesProcessado(m_tr, *cab);
    if (!confirmarProcessamento(vezes))
        return;
    // The same period may have gone in while this import waited its turn: ask again.
    while (const std::optional<int> outra = importar(linhas, *cab, vezes, JornalParcsn{})) {
        vezes = *outra;
        if (!confirmarProcessamento(vezes))
            return;
    }
}

bool TfrmImportarDadosParctos::confirmarProcessamento(int vezes)
{
    // A period processed before gets a Yes/No box that defaults to No, so pressing Enter does not
    // import it again; a first import gets the plain confirmation.
    if (vezes > 0)
        return Mensagens::mostrar(this, QStringLiteral("ATENÇÃO"), TextosParcsn::jaProcessado(vezes),
                                  Mensagens::Icone::Pergunta, QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No)
            == QMessageBox::Yes;
    return Mensagens::confirmar(this, TextosParcsn::Confirmacao);
}

std::optional<int> TfrmImportarDadosParctos::importar(const LinhasArquivo &linhas, const CabecalhoParcsn &cab,
                                                      int vezes, const JornalParcsn &jornal)
{
    // Set before anything can fail; only the scope guard clears it, after the pending events.
    m_processando = true;
    StatusBar1->setTexto(0, QStringLiteral("Início: ") + horaLonga());
    StatusBar1->setTexto(1, QString());
    StatusBar1->setTexto(2, TextosParcsn::AguardeProcessando);
    // However the import ends: a failure goes on to the window's boundary afterwards.
    const auto fim = qScopeGuard([this] {
        StatusBar1->clearMessage();
        StatusBar1->setTexto(2, QString());
        ProgressBar1->zerar();
        // Clicks and close requests that came during the run are delivered while still refused.
        QCoreApplication::processEvents();
        m_processando = false;
    });
    // The operation is opened before the import so that its id can go into the journal copy, tying
    // the counter rows to this run.
    HistoricoOperacoes::Operacao historico(m_tr.database(), HistoricoOperacoes::Tipo::Parcsn, linhas.caminho(),
                                           avisoHistorico(this));
    // A copy, because the journal received is const and only the operation id changes.
    JornalParcsn comJornal = jornal;
    comJornal.operacao = historico.id();
    ResultadoParcsn r;
    try {
        r = ImportadorParcsn::importar(
            linhas, cab, m_tr,
            [this](int i, int n) {
                // Index 0 is the start call carrying the total n; it also clears the waiting
                // message that the lock callback may have shown.
                if (i == 0) {
                    StatusBar1->clearMessage();
                    ProgressBar1->iniciar(n);
                } else {
                    ProgressBar1->avancar(i);
                }
            },
            [this](const ErroLinhaParcsn &e) {
                // Each failed line gets its own box while the import goes on with the next line.
                Mensagens::erro(this, QStringLiteral("Erro na importação"),
                                TextosParcsn::erroNaLinha(e.mensagem, e.linha));
            },
            [this] {
                // Another import holds the database: say so while waiting for it.
                StatusBar1->showMessage(TravaImportacao::MensagemAguardando);
                // Keeps the window painting while it waits for the lock; the flag makes clicks
                // meanwhile do nothing.
                QCoreApplication::processEvents();
            },
            vezes, comJornal);
    } catch (const std::exception &e) {
        // The failure is written to the history first and then goes on; the scope guard still
        // resets the window.
        historico.concluir(HistoricoOperacoes::Situacao::Falhou, 0, textoDoErro(e));
        throw;
    }
    // Nothing was stored: the start time is cleared, and returning the new count makes processar
    // ask again.
    if (r.processadoEntretanto) {
        historico.concluir(HistoricoOperacoes::Situacao::Recusada, 0, TextosParcsn::jaProcessado(r.vezes));
        StatusBar1->setTexto(0, QString());
        return r.vezes;
    }
    // The history gets the stored line count and the success text, with e.g. " (3 linha(s) com
    // erro)" added when three lines failed.
    historico.concluir(HistoricoOperacoes::Situacao::Concluida, r.registros,
                       TextosParcsn::sucesso(r.planosDePedidos)
                           + (r.erros.isEmpty() ? QString()
                                                : QStringLiteral(" (%1 linha(s) com erro)").arg(r.erros.size())));
    StatusBar1->setTexto(1, QStringLiteral("Fim: ") + horaLonga());
    Mensagens::informacao(this, TextosParcsn::sucesso(r.planosDePedidos), QStringLiteral("Sucesso"));
    JvCbEdtArquivo->setFocus();
    // An empty result ends the confirmation loop in processar.
    return std::nullopt;
}
