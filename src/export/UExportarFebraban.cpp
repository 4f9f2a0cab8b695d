/*
 * A dialog that exports one accounting date's payments. On first show it lists the dates found in
 * the remittances; a date is picked from the list or typed, and a bank code is entered. Exportar
 * checks the fields, then opens the movements through ExportadorFebraban and asks for a file name.
 * It writes the file while logging the run in the operation history. m_exportando keeps a second
 * click from starting a run inside a running one, since events are processed while the file is
 * written.
 */
#include "export/UExportarFebraban.h"

#include "data/core/Sessao.h"
#include "data/core/UDM.h"
#include "widgets/Dialogos.h"
#include "common/LimiteTela.h"
#include "widgets/Mensagens.h"
#include "common/U_Funcoes.h"
#include "widgets/WaitCursor.h"
#include "export/core/ExportadorFebraban.h"
#include "data/AvisoHistorico.h"
#include "widgets/DateEdit.h"
#include "widgets/DigitsEdit.h"
#include "widgets/KitJanela.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The title shared by the validation messages.
const QString TituloAtencao = QStringLiteral("Atenção");

}

TfrmExportarFebraban::TfrmExportarFebraban(QWidget *parent)
    : FormBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmExportarFebraban"));
    setWindowTitle(QStringLiteral("Exportar [Febraban]"));

    GrpBxRemessas = new QGroupBox(QStringLiteral("Remessas disponíveis"), this);
    GrpBxRemessas->setObjectName(QStringLiteral("GrpBxRemessas"));
    TreeView1 = new QTreeWidget(GrpBxRemessas);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setToolTip(QStringLiteral("Clique duas vezes na data para selecionar ou aperte Enter"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    // Double-click and Enter only pick the date; the text is never edited in place.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setFixedWidth(150);
    auto *caixaRemessas = new QVBoxLayout(GrpBxRemessas);
    caixaRemessas->addWidget(TreeView1);

    GrpBxDataContabil = new QGroupBox(QStringLiteral("Data contábil"), this);
    GrpBxDataContabil->setObjectName(QStringLiteral("GrpBxDataContabil"));
    DtEdtDataContabil = new DateEdit(GrpBxDataContabil);
    DtEdtDataContabil->setObjectName(QStringLiteral("DtEdtDataContabil"));
    DtEdtDataContabil->setToolTip(QStringLiteral("Data contábil"));
    DtEdtDataContabil->setTituloCalendario(QStringLiteral("Selecione uma data"));
    auto *caixaData = new QVBoxLayout(GrpBxDataContabil);
    caixaData->addWidget(DtEdtDataContabil);

    GrpBxCodBanco = new QGroupBox(QStringLiteral("Código do banco"), this);
    GrpBxCodBanco->setObjectName(QStringLiteral("GrpBxCodBanco"));
    EdtCodBanco = new DigitsEdit(3, GrpBxCodBanco);
    EdtCodBanco->setObjectName(QStringLiteral("EdtCodBanco"));
    EdtCodBanco->setToolTip(QStringLiteral("Código do banco [3 dígitos]"));
    EdtCodBanco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *caixaBanco = new QVBoxLayout(GrpBxCodBanco);
    caixaBanco->addWidget(EdtCodBanco);

    BtnExportar = new QPushButton(QStringLiteral("&Exportar"), this);
    BtnExportar->setObjectName(QStringLiteral("BtnExportar"));
    BtnExportar->setToolTip(QStringLiteral("Exportar registros"));
    // Neither button becomes the dialog's default when it takes the focus, so Enter is not turned
    // into a click on it.
    BtnExportar->setAutoDefault(false);
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setToolTip(QStringLiteral("Fechar janela"));
    BtnFechar->setAutoDefault(false);

    auto *direita = new QVBoxLayout;
    direita->addWidget(GrpBxDataContabil);
    direita->addWidget(GrpBxCodBanco);
    direita->addStretch();
    direita->addWidget(BtnExportar);
    direita->addWidget(BtnFechar);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(GrpBxRemessas);
    layout->addLayout(direita);
    // The window takes the layout's size and cannot be resized, in line with the fixed-size dialog
    // flag.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(TreeView1, DtEdtDataContabil);
    setTabOrder(DtEdtDataContabil, EdtCodBanco);
    setTabOrder(EdtCodBanco, BtnExportar);
    setTabOrder(BtnExportar, BtnFechar);

    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { escolherData(); });
    // exportar runs wrapped by KitJanela::protegido, so an exception that exportar rethrows leaves
    // through that wrapper.
    connect(BtnExportar, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { exportar(); }));
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmExportarFebraban::reject);
}

void TfrmExportarFebraban::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    if (m_ativada)
        return;
    // Filled once: the window comes back to the front after every message box, and
    // that must neither repeat the dates nor take the focus from the field at fault.
    m_ativada = true;
    // Centred on the screen's available area; skipped when the window has no screen yet.
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    carregarDatas();
    DtEdtDataContabil->setFocus();
}

void TfrmExportarFebraban::carregarDatas()
{
    TreeView1->clear();
    // Invalid dates were already dropped by datasContabeis; the text is dd/MM/yyyy so it can go
    // straight into the date field.
    for (const QDate &data : ExportadorFebraban::datasContabeis(DM->Trans))
        new QTreeWidgetItem(TreeView1, {data.toString(QStringLiteral("dd/MM/yyyy"))});
}

void TfrmExportarFebraban::escolherData()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    // A current item can exist without being selected; picking then does nothing, as it does on an
    // empty list.
    if (TreeView1->topLevelItemCount() == 0 || !item || !item->isSelected())
        return;
    DtEdtDataContabil->setText(item->text(0));
    // The bank code is the next field to fill once a date is picked.
    EdtCodBanco->setFocus();
}

bool TfrmExportarFebraban::teclaEnter(QWidget *w)
{
    // Key events may reach the list's viewport rather than the list itself, so both count;
    // returning true consumes the Enter.
    if (w == TreeView1 || w == TreeView1->viewport()) {
        escolherData();
        return true;
    }
    return FormBase::teclaEnter(w);
}

bool TfrmExportarFebraban::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the bank code writes it with three digits: "1" becomes "001".
    if (watched == EdtCodBanco && event->type() == QEvent::FocusOut && !EdtCodBanco->text().isEmpty())
        EdtCodBanco->setText(U_Funcoes::ZerosEsquerda(EdtCodBanco->text(), 3));
    return FormBase::eventFilter(watched, event);
}

void TfrmExportarFebraban::exportar()
{
    // Events are processed while the file is written: a second click must not start
    // another run under this one.
    if (m_exportando)
        return;
    m_exportando = true;
    try {
        executarExportacao();
    } catch (...) {
        // Cleared before rethrowing so a failed run does not leave the button dead and the window
        // impossible to close.
        m_exportando = false;
        throw;
    }
    m_exportando = false;
}

void TfrmExportarFebraban::executarExportacao()
{
    const Sessao &s = sessao();
    // The default folder is used only when it is set and is an existing directory; otherwise the
    // proposed name goes without a folder.
    const bool pastaPadrao = !s.PastaPadrao.isEmpty() && QFileInfo(s.PastaPadrao).isDir();

    const QString textoData = DtEdtDataContabil->text();
    // The checks run in a fixed order: an empty date, then an empty bank code, then an invalid
    // date. Each one puts the focus back on the field at fault.
    if (DtEdtDataContabil->isEmptyMask()) {
        Mensagens::erro(this, TituloAtencao, ExportadorFebraban::mensagemDataVazia());
        DtEdtDataContabil->setFocus();
        return;
    }
    if (EdtCodBanco->text().isEmpty()) {
        Mensagens::erro(this, TituloAtencao, ExportadorFebraban::mensagemBancoVazio());
        EdtCodBanco->setFocus();
        return;
    }
    if (!U_Funcoes::DataValida(textoData)) {
        Mensagens::erro(this, TituloAtencao, ExportadorFebraban::mensagemDataInvalida());
        DtEdtDataContabil->setFocus();
        return;
    }

    DadosExportacaoFebraban dados;
    dados.dataContabil = U_Funcoes::TextoParaData(textoData);
    dados.banco = EdtCodBanco->text();
    dados.sigla = s.Sigla;
    dados.codFebraban = s.CodFebraban;
    // The exporter reads through its own read-only snapshot on the same database, not through
    // DM->Trans itself.
    ExportadorFebraban exportador(DM->Trans);
    bool haMovimento;
    {
        // Scoped to this block so the normal cursor is back before any message box.
        WaitCursor espera;
        // The instalment parameters come through the shared transaction; the movements come
        // through the exporter's snapshot.
        dados.parcelamento = ExportadorFebraban::lerParcelamento(DM->Trans);
        haMovimento = exportador.abrirMovimentos(dados.dataContabil);
    }
    if (!haMovimento) {
        Mensagens::informacao(this, ExportadorFebraban::mensagemNenhumRegistro());
        DtEdtDataContabil->setFocus();
        return;
    }

    const QString nome = ExportadorFebraban::nomeProposto(dados.dataContabil);
    const QString arquivo = Dialogos::salvarArquivo(
        this, QStringLiteral("Salvar como"), pastaPadrao ? QDir(s.PastaPadrao).filePath(nome) : nome,
        QStringLiteral("Arquivo texto (*.txt);;Todos os arquivos (*.*)"), QStringLiteral("txt"));
    // A cancelled save dialog closes the movements, which also ends the snapshot.
    if (arquivo.isEmpty()) {
        exportador.fecharMovimentos();
        return;
    }
    if (QFileInfo::exists(arquivo)) {
        if (!Mensagens::confirmarExclusao(this, ExportadorFebraban::perguntaSobrescrever(arquivo))) {
            exportador.fecharMovimentos();
            return;
        }
        // The old file stays until the new one is complete and takes its place.
    }

    // Opened before the file is written so that both the success path and the failure path can
    // close it with concluir.
    HistoricoOperacoes::Operacao historico(DM->BD, HistoricoOperacoes::Tipo::Febraban, {}, avisoHistorico(this));
    ResultadoExportacaoFebraban resultado;
    try {
        WaitCursor espera;
        // Every event, as before: the wait cursor and the modal window keep the user out.
        LimiteTela tela(QEventLoop::AllEvents);
        // The callback gives LimiteTela a chance to handle pending events after each record, which
        // is why the m_exportando guard is needed.
        resultado = exportador.gravar(arquivo, dados, [&tela](int64_t) { tela.talvez(); });
    } catch (const ErroExportacao &e) {
        // The failure is logged with zero records and the same text the user is shown.
        historico.concluir(HistoricoOperacoes::Situacao::Falhou, 0, ExportadorFebraban::mensagemErro(e.message()));
        Mensagens::erro(this, QStringLiteral("Aviso"), ExportadorFebraban::mensagemErro(e.message()));
        return;
    }
    // The record count is narrowed to int for the history.
    historico.concluir(HistoricoOperacoes::Situacao::Concluida, int(resultado.registros),
                       ExportadorFebraban::mensagemSucesso(resultado), arquivo);
    Mensagens::informacao(this, ExportadorFebraban::mensagemSucesso(resultado));
    DtEdtDataContabil->setFocus();
}
