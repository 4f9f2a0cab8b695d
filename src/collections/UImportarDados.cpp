/*
 * Loads a return file, shows a preview, and imports it under an accounting date. A file is picked
 * in a dialog, or typed and confirmed with Enter. carregar reads its lines, shows them, checks the
 * generation date from the header and fills the status panels; semArquivo clears everything when a
 * file is refused. processar asks for confirmation, checks the accounting date, opens a history
 * entry and calls ImportadorRetorno::importar. Callbacks drive the progress bar and report a wait
 * while another import holds the database. m_processando stops a second run while the callbacks
 * let events through, and every outcome after the history entry is opened is recorded in it.
 */
#include "collections/UImportarDados.h"
#include "common/TextoErro.h"
#include "data/AvisoHistorico.h"
#include "data/core/TravaImportacao.h"

#include "data/core/Sessao.h"
#include "data/core/UDM.h"
#include "collections/core/ImportadorRetorno.h"
#include "common/ConversionError.h"
#include "common/ErroArquivo.h"
#include "widgets/Dialogos.h"
#include "widgets/Mensagens.h"
#include "common/U_Funcoes.h"
#include "widgets/WaitCursor.h"
#include "widgets/DateEdit.h"
#include "widgets/FileView.h"
#include "widgets/KitJanela.h"
#include "widgets/StatusBarPanels.h"
#include "widgets/StatusProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Passed as the file dialog's type filter, with .txt files offered first.
const QString TfrmImportarDados::FiltroArquivos = QStringLiteral(
    "Arquivos texto (*.txt);;Arquivos de retorno (*.ret);;Todos os arquivos (*.*)");

namespace {

const QString Atencao = QStringLiteral("Atenção");

QLabel *rotulo(const QString &texto, QWidget *buddy, QWidget *pai)
{
    auto *r = new QLabel(texto, pai);
    r->setBuddy(buddy);
    return r;
}

}

TfrmImportarDados::TfrmImportarDados(QWidget *parent)
    : FormBase(parent)
{
    setObjectName(QStringLiteral("frmImportarDados"));
    setWindowTitle(QStringLiteral("Importar/Exportar dados"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    LblEdtArquivoRetorno = new QLineEdit(this);
    LblEdtArquivoRetorno->setObjectName(QStringLiteral("LblEdtArquivoRetorno"));
    LblEdtArquivoRetorno->setToolTip(QStringLiteral("Caminho e nome do arquivo de retorno"));

    BitBtnLocalizarArquivo = new QToolButton(this);
    BitBtnLocalizarArquivo->setObjectName(QStringLiteral("BitBtnLocalizarArquivo"));
    BitBtnLocalizarArquivo->setText(QStringLiteral("..."));
    BitBtnLocalizarArquivo->setToolTip(QStringLiteral("Localizar arquivo"));

    DtEdtDataContabil = new DateEdit(this);
    DtEdtDataContabil->setObjectName(QStringLiteral("DtEdtDataContabil"));
    DtEdtDataContabil->setToolTip(QStringLiteral("Data contábil"));
    DtEdtDataContabil->setTituloCalendario(QStringLiteral("Selecione uma data"));
    DtEdtDataContabil->setFixedWidth(120);

    MemoVisualizacao = new FileView(this);
    MemoVisualizacao->setObjectName(QStringLiteral("MemoVisualizacao"));

    BtnProcessar = KitJanela::botao(this, QStringLiteral("BtnProcessar"), QStringLiteral("&Processar"), QStringLiteral("Processar importação"));
    BtnProcessar->setEnabled(false);

    BtnFechar = KitJanela::botao(this, QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), QStringLiteral("Fechar janela"));

    SBImportar = new StatusBarPanels(this);
    SBImportar->setObjectName(QStringLiteral("SBImportar"));
    SBImportar->adicionarPainel(103, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" Data: 99/99/9999"));
    SBImportar->adicionarPainel(115, Qt::AlignLeft | Qt::AlignVCenter,
                                QStringLiteral(" 9999999 registro(s)"));
    SBImportar->adicionarPainel(50);
    // The progress bar sits in the third panel, index 2, which is 50 pixels wide.
    ProgressBar1 = new StatusProgress(SBImportar);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    SBImportar->setWidgetDoPainel(2, ProgressBar1);

    auto *campos = new QGridLayout;
    campos->addWidget(rotulo(QStringLiteral("Arquivo de retorno:"), LblEdtArquivoRetorno, this), 0, 0);
    campos->addWidget(rotulo(QStringLiteral("Data contábil:"), DtEdtDataContabil, this), 0, 2);
    auto *arquivo = new QHBoxLayout;
    arquivo->setSpacing(2);
    arquivo->addWidget(LblEdtArquivoRetorno);
    arquivo->addWidget(BitBtnLocalizarArquivo);
    campos->addLayout(arquivo, 1, 0);
    // A 12-pixel empty column separates the file path from the date field.
    campos->setColumnMinimumWidth(1, 12);
    campos->addWidget(DtEdtDataContabil, 1, 2);
    campos->setColumnStretch(0, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnProcessar);
    botoes->addWidget(BtnFechar);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 8, 8, 8);
    corpo->addLayout(campos);
    corpo->addWidget(rotulo(QStringLiteral("Conteúdo do arquivo:"), MemoVisualizacao, this));
    corpo->addWidget(MemoVisualizacao, 1);
    corpo->addLayout(botoes);

    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(0);
    tudo->addLayout(corpo, 1);
    tudo->addWidget(SBImportar);

    setTabOrder(LblEdtArquivoRetorno, BitBtnLocalizarArquivo);
    setTabOrder(BitBtnLocalizarArquivo, DtEdtDataContabil);
    setTabOrder(DtEdtDataContabil, MemoVisualizacao);
    setTabOrder(MemoVisualizacao, BtnProcessar);
    setTabOrder(BtnProcessar, BtnFechar);

    setFixedSize(640, 460);

    connect(BitBtnLocalizarArquivo, &QToolButton::clicked, this, &TfrmImportarDados::localizarArquivo);
    // Only Processar goes through KitJanela's wrapper; localizarArquivo is connected directly.
    connect(BtnProcessar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { processar(); }));
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmImportarDados::reject);
}

bool TfrmImportarDados::teclaEnter(QWidget *w)
{
    // Enter in the file path field moves the focus on and loads the typed path; every other widget
    // keeps the default Enter handling.
    if (w != LblEdtArquivoRetorno)
        return FormBase::teclaEnter(w);
    focarProximo(w);
    carregarDigitado();
    return true;
}

bool TfrmImportarDados::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the accounting date with something that is no date.
    if (watched == DtEdtDataContabil && event->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to a popup such as the calendar, or to another window such as a message box,
        // does not trigger the check. An empty field may be left; processar refuses it later.
        if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason
            && !DtEdtDataContabil->isEmptyMask()
            && !U_Funcoes::DataValida(DtEdtDataContabil->text())) {
            Mensagens::erro(this, Atencao, TextosRetorno::DataInvalida);
            // The focus goes back to the date until it is corrected or cleared.
            DtEdtDataContabil->setFocus();
        }
    }
    return FormBase::eventFilter(watched, event);
}

void TfrmImportarDados::localizarArquivo()
{
    const QString padrao = sessao().PastaPadrao;
    // The session's default folder is used only if it is set and exists; otherwise the dialog gets
    // an empty folder.
    const QString pasta = !padrao.isEmpty() && QDir(padrao).exists() ? padrao : QString();
    const QString caminho = Dialogos::abrirArquivo(this, QStringLiteral("Abrir"), pasta, FiltroArquivos);
    if (caminho.isEmpty())
        return;
    // The field shows native separators, but carregar gets the path exactly as the dialog returned
    // it.
    LblEdtArquivoRetorno->setText(QDir::toNativeSeparators(caminho));
    // No guard here: a failure goes to the default error report and the window stays
    // as it stood.
    carregar(caminho);
}

void TfrmImportarDados::carregarDigitado()
{
    // The text is used as typed, with no trimming; an empty field does nothing.
    const QString caminho = LblEdtArquivoRetorno->text();
    if (caminho.isEmpty())
        return;
    // A file that cannot be read, or a trailer count that is no number, is a bad file;
    // anything else goes its usual way.
    try {
        carregar(caminho);
    } catch (const ErroArquivo &) {
        // Both kinds of failure get the same message and leave the window with no file.
        Mensagens::erro(this, Atencao, TextosRetorno::FormatoInvalidoOuInexistente);
        semArquivo();
    } catch (const ConversionError &) {
        Mensagens::erro(this, Atencao, TextosRetorno::FormatoInvalidoOuInexistente);
        semArquivo();
    }
}

void TfrmImportarDados::carregar(const QString &caminho)
{
    // The bar belongs to the file shown: a new one, loaded or not, starts it again.
    ProgressBar1->setValue(ProgressBar1->minimum());
    // If reading throws here, the previous preview and lines are left as they were; only the bar
    // has been reset.
    LinhasArquivo linhas = LinhasArquivo::carregar(caminho);
    MemoVisualizacao->setLines(linhas.todas());
    // Replaced only after the preview shows the new lines, so the two match.
    m_linhas = std::move(linhas);
    const QString data = RetornoParser::textoDataGeracao(m_linhas);
    // A header whose generation date is not a valid date makes the whole file refused.
    if (!U_Funcoes::DataValida(data)) {
        Mensagens::erro(this, Atencao, TextosRetorno::FormatoInvalido);
        semArquivo();
        return;
    }
    BtnProcessar->setEnabled(true);
    SBImportar->setTexto(0, QStringLiteral(" Data: ") + data);
    // A trailer count that is no number fails here, with Processar already enabled.
    SBImportar->setTexto(1, QStringLiteral(" %1 registro(s)").arg(RetornoParser::registros(m_linhas)));
    ProgressBar1->zerar();
    DtEdtDataContabil->setFocus();
}

void TfrmImportarDados::semArquivo()
{
    MemoVisualizacao->clear();
    // An empty LinhasArquivo, together with the disabled button, keeps a refused file from being
    // imported.
    m_linhas = LinhasArquivo();
    SBImportar->setTexto(0, QString());
    SBImportar->setTexto(1, QString());
    BtnProcessar->setEnabled(false);
    ProgressBar1->zerar();
    LblEdtArquivoRetorno->setFocus();
}

void TfrmImportarDados::processar()
{
    // The callbacks below call processEvents, so a second click can arrive during a run; it
    // returns here at once.
    if (m_processando)
        return;
    WaitCursor espera;
    // A bar left full by the last run says nothing of this one, which may be refused.
    // (Emptied without a screen update: events must wait until the run is guarded.)
    ProgressBar1->setValue(ProgressBar1->minimum());
    // Confirmation is asked before the date checks, so declining skips them.
    if (!Mensagens::confirmar(this, TextosRetorno::Confirmacao))
        return;
    if (DtEdtDataContabil->isEmptyMask()) {
        Mensagens::erro(this, QStringLiteral("Aviso"), TextosRetorno::InformeDataContabil);
        DtEdtDataContabil->setFocus();
        return;
    }
    // A text that is filled but does not convert to a valid QDate is refused.
    const QDate dataContabil = U_Funcoes::TextoParaData(DtEdtDataContabil->text());
    if (!dataContabil.isValid()) {
        Mensagens::erro(this, Atencao, TextosRetorno::DataInvalida);
        DtEdtDataContabil->setFocus();
        return;
    }

    // Set before the history entry is opened and the import starts, so no event delivered from
    // here on can start a second run.
    m_processando = true;
    // The entry is opened with the file's path; each of the three outcomes below closes it with
    // concluir.
    HistoricoOperacoes::Operacao historico(DM->BD, HistoricoOperacoes::Tipo::Retorno, m_linhas.caminho(),
                                           avisoHistorico(this));
    ResultadoRetorno r;
    try {
        r = ImportadorRetorno::importar(
            m_linhas, dataContabil, DM->Trans,
            [this](int i, int n) {
                // The first call starts the bar with n steps and clears any waiting message; later
                // calls move it to step i.
                if (i == 0) {
                    SBImportar->clearMessage();
                    ProgressBar1->iniciar(n);
                } else {
                    ProgressBar1->avancar(i);
                }
            },
            [this] {
                // Another import holds the database: say so while waiting for it.
                SBImportar->showMessage(TravaImportacao::MensagemAguardando);
                // Lets the window repaint and show the message while it waits for the lock.
                QCoreApplication::processEvents();
            });
    } catch (...) {
        // Recorded as failed with 0 records and the error text, then rethrown after cleanup so the
        // error still reaches the caller.
        historico.concluir(HistoricoOperacoes::Situacao::Falhou, 0, textoDoErro(std::current_exception()));
        // Nothing was imported: the bar must not show a part done.
        ProgressBar1->zerar();
        encerrarProcessamento();
        throw;
    }
    // The flag is cleared before any message box, so the result is shown after the run has ended.
    encerrarProcessamento();

    // A file already imported is recorded as refused, not failed, and the focus goes back to the
    // file field.
    if (r.duplicado) {
        historico.concluir(HistoricoOperacoes::Situacao::Recusada, 0, TextosRetorno::JaImportado);
        Mensagens::erro(this, Atencao, TextosRetorno::JaImportado);
        ProgressBar1->zerar();
        LblEdtArquivoRetorno->setFocus();
        return;
    }
    // The same success message goes into the history entry and to the user.
    historico.concluir(HistoricoOperacoes::Situacao::Concluida, r.registros, ImportadorRetorno::mensagemSucesso(r));
    ProgressBar1->terminar();
    Mensagens::informacao(this, ImportadorRetorno::mensagemSucesso(r));
}

void TfrmImportarDados::encerrarProcessamento()
{
    SBImportar->clearMessage();
    // Pending events, such as queued clicks on Processar, are delivered while m_processando is
    // still true, so they are dropped.
    QCoreApplication::processEvents();
    m_processando = false;
}
