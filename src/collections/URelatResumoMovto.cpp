/*
 * Dialog that asks for a range of accounting dates and prints a one-page summary of the
 * collections booked in it. imprimir checks the two date texts with ResumoMovimento::validar, then
 * reads the totals and the letterhead through the stored transaction under a wait cursor, then
 * builds the report and shows it in the preview. The form keeps only a reference to the
 * transaction, which must outlive the dialog.
 */
#include "collections/URelatResumoMovto.h"
#include "collections/core/TextosRecolhimentos.h"
#include "common/TextosComuns.h"

#include "collections/core/ResumoMovimento.h"
#include "common/Clock.h"
#include "widgets/Mensagens.h"
#include "common/U_Funcoes.h"
#include "widgets/WaitCursor.h"
#include "widgets/Visualizacao.h"
#include "widgets/DateEdit.h"
#include "widgets/KitJanela.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRelatResumoMovto::TfrmRelatResumoMovto(Transaction &tr, QWidget *parent)
    : FormBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_tr(tr)
{
    setObjectName(QStringLiteral("frmRelatResumoMovto"));
    setWindowTitle(QStringLiteral("Resumo do Movimento"));

    auto *grupo = new QGroupBox(QStringLiteral("Período [Data contábil]"), this);
    grupo->setObjectName(QStringLiteral("GrpBxPeriodo"));
    // Builds both date fields the same way, each a child of the group box.
    auto data = [&](const char *nome, const QString &dica) {
        auto *d = new DateEdit(grupo);
        d->setObjectName(QString::fromLatin1(nome));
        d->setToolTip(dica);
        d->setTituloCalendario(QStringLiteral("Selecione uma data"));
        d->setFixedWidth(110);
        return d;
    };
    DtEdtPeriodoIni = data("DtEdtPeriodoIni", QStringLiteral("Data inicial"));
    DtEdtPeriodoFim = data("DtEdtPeriodoFim", QStringLiteral("Data final"));
    auto *campos = new QHBoxLayout(grupo);
    auto rotulo = [&](const QString &texto, QWidget *campo) {
        auto *l = new QLabel(texto, grupo);
        // The buddy lets the label's & shortcut move the focus to its field: Alt+C to the initial
        // date, Alt+N to the final one.
        l->setBuddy(campo);
        campos->addWidget(l);
        campos->addWidget(campo);
    };
    rotulo(QStringLiteral("Ini&cial:"), DtEdtPeriodoIni);
    campos->addSpacing(12);
    rotulo(QStringLiteral("Fi&nal:"), DtEdtPeriodoFim);
    campos->addStretch();

    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setToolTip(QStringLiteral("Imprimir resumo"));
    // Not auto-default, so the button does not become the default one just by taking the focus.
    BtnImprimir->setAutoDefault(false);
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setToolTip(QStringLiteral("Fechar janela"));
    BtnFechar->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(BtnFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addLayout(botoes);
    // The window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnImprimir, &QPushButton::clicked, this, KitJanela::protegido(this, [this] { imprimir(); }));
    // Closing rejects the dialog; nothing is kept from it.
    connect(BtnFechar, &QPushButton::clicked, this, &TfrmRelatResumoMovto::reject);
    DtEdtPeriodoIni->setFocus();
}

void TfrmRelatResumoMovto::imprimir()
{
    const QString inicial = DtEdtPeriodoIni->dateText();
    const QString final = DtEdtPeriodoFim->dateText();
    // A refusal carries the message and the field at fault; the focus goes back to that field.
    if (const auto recusa = ResumoMovimento::validar(inicial, final)) {
        Mensagens::erro(this, TextosComuns::Atencao, recusa->texto);
        (recusa->campo == ResumoMovimento::Campo::Inicial ? DtEdtPeriodoIni : DtEdtPeriodoFim)->setFocus();
        return;
    }

    ResumoMovimento::Totais totais;
    TimbreMunicipio timbre;
    {
        // Scoped to the database reads, so the cursor is back to normal before any message box or
        // the preview comes up.
        WaitCursor espera;
        // The texts are turned into dates only after validar accepted them.
        totais = ResumoMovimento::totalizar(m_tr, U_Funcoes::TextoParaData(inicial),
                                            U_Funcoes::TextoParaData(final));
        timbre = lerTimbreMunicipio(m_tr);
    }
    // The report follows the message all the same: it shows the empty period.
    if (totais.vazio())
        Mensagens::erro(this, TextosComuns::Aviso, ResumoMovimento::mensagemSemMovimento());
    // The period text is built from the typed texts, and the current time is stamped as the
    // emission time.
    const Relatorio relatorio = ResumoMovimento::montarRelatorio(
        timbre, totais, ResumoMovimento::periodo(inicial, final), Clock::now());
    Visualizacao::exibir(relatorio, this);
}
