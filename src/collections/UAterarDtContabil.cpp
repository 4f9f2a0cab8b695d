/*
 * Shows one remittance's header values read-only and asks for a new accounting date for it.
 * confirmar checks that the date field is filled and holds a real date, then asks the user to
 * confirm. gravar then writes the date through Remessas::alterarDataContabil inside a unit of work
 * on DM->Trans. Only a stored change sets m_alterou and accepts the dialog; Cancelar rejects it
 * and leaves m_alterou false. A database error during the write gets the same message as a change
 * that Remessas refused.
 */
#include "collections/UAterarDtContabil.h"

#include "collections/core/Remessas.h"
#include "collections/core/TextosRemessas.h"
#include "widgets/Mensagens.h"
#include "common/TextosComuns.h"
#include "data/core/UDM.h"
#include "data/core/UnidadeDeTrabalho.h"
#include "db/FbError.h"
#include "widgets/DateEdit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bold value label, parented to pai so the Qt parent deletes it; the object name lets it be found
// by name.
QLabel *valor(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    QFont negrito = l->font();
    negrito.setBold(true);
    l->setFont(negrito);
    return l;
}

} // namespace

// Only sequencia is kept, for gravar; the four strings are shown exactly as passed and never
// parsed.
TfrmAlterarDtContabil::TfrmAlterarDtContabil(int sequencia, const QString &dtGeracao,
                                             const QString &dtContabil,
                                             const QString &qtRegistros,
                                             const QString &vrTotal, QWidget *parent)
    : FormBase(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint)
    , m_sequencia(sequencia)
{
    setObjectName(QStringLiteral("frmAlterarDtContabil"));
    setWindowTitle(QStringLiteral("Alterar data contábil"));

    auto *cabecalho = new QFrame(this);
    cabecalho->setObjectName(QStringLiteral("PnlRemessa"));
    cabecalho->setFrameShape(QFrame::StyledPanel);
    cabecalho->setAutoFillBackground(true);
    // The Window role is the one painted because autoFillBackground is on, which gives the grey
    // panel.
    QPalette cinza = cabecalho->palette();
    cinza.setColor(QPalette::Window, QColor(212, 208, 200));
    cabecalho->setPalette(cinza);

    auto *grade = new QGridLayout(cabecalho);
    grade->addWidget(new QLabel(QStringLiteral("Remessa:"), cabecalho), 0, 0);
    grade->addWidget(valor(cabecalho, QStringLiteral("LblRemessa"), QString::number(sequencia)), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Data:"), cabecalho), 0, 2);
    grade->addWidget(valor(cabecalho, QStringLiteral("LblData"), dtGeracao), 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Data Contábil:"), cabecalho), 1, 0);
    grade->addWidget(valor(cabecalho, QStringLiteral("LblDataContabil"), dtContabil), 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Registros:"), cabecalho), 1, 2);
    grade->addWidget(valor(cabecalho, QStringLiteral("LblRegistros"), qtRegistros), 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Vr. Total:"), cabecalho), 2, 0);
    // The total spans columns 1 to 3 of row 2, the width of the two value pairs above it.
    grade->addWidget(valor(cabecalho, QStringLiteral("LblVrTotal"), vrTotal), 2, 1, 1, 3);

    auto *rotulo = new QLabel(QStringLiteral("Nova data contábil:"), this);
    DtEdtNovaData = new DateEdit(this);
    DtEdtNovaData->setObjectName(QStringLiteral("DtEdtNovaData"));
    DtEdtNovaData->setTituloCalendario(QStringLiteral("Selecione uma data"));
    DtEdtNovaData->setFixedWidth(110);
    rotulo->setBuddy(DtEdtNovaData);

    BtnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    BtnConfirmar->setToolTip(QStringLiteral("Confirmar alteração"));
    // With autoDefault off, focus alone never makes a button the one Enter presses.
    BtnConfirmar->setAutoDefault(false);
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Fechar janela"));
    BtnCancelar->setAutoDefault(false);

    auto *linha = new QHBoxLayout;
    linha->addWidget(rotulo);
    linha->addWidget(DtEdtNovaData);
    linha->addStretch();
    linha->addWidget(BtnConfirmar);
    linha->addWidget(BtnCancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cabecalho);
    layout->addLayout(linha);
    // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnConfirmar, &QPushButton::clicked, this, &TfrmAlterarDtContabil::confirmar);
    connect(BtnCancelar, &QPushButton::clicked, this, &TfrmAlterarDtContabil::reject);
    DtEdtNovaData->setFocus();
}

void TfrmAlterarDtContabil::confirmar()
{
    // An untouched field is tested first, so it gets the "type a date" message rather than the
    // invalid-date one.
    if (DtEdtNovaData->isEmptyMask()) {
        Mensagens::erro(this, TextosComuns::Atencao, TextosRemessas::DigiteNovaData);
        DtEdtNovaData->setFocus();
        return;
    }
    // The date edit cannot tell 31/02 from a date; such a text would be stored as
    // nonsense, so it is refused like every other date field here.
    const QDate novaData = DtEdtNovaData->date();
    if (!novaData.isValid()) {
        Mensagens::erro(this, TextosComuns::Atencao, TextosComuns::DataInvalida);
        DtEdtNovaData->setFocus();
        return;
    }
    // The question repeats the date as typed; declining returns with nothing stored and no
    // message.
    if (!Mensagens::confirmar(this, TextosRemessas::perguntaNovaData(DtEdtNovaData->dateText())))
        return;
    bool gravou = false;
    // gravou stays false if gravar throws FbError, so that case joins a false return below;
    // exceptions of other types still propagate.
    try {
        gravou = gravar(novaData);
    } catch (const FbError &) {
        // Refused by the database: rolled back, and said the way this dialog says it.
    }
    if (!gravou) {
        Mensagens::erro(this, TextosRemessas::TituloErroAlteracao, TextosRemessas::NaoAlterou);
        return;
    }
    // Set before accept, because the browser reads alterou() only after the dialog has closed.
    m_alterou = true;
    accept();
}

bool TfrmAlterarDtContabil::gravar(const QDate &novaData)
{
    // Retaining: the browser's open queries stay as they are.
    UnidadeDeTrabalho escrita(DM->Trans, UnidadeDeTrabalho::Fim::CommitRetaining);
    // A false result means no change was made; confirmar reports it with NaoAlterou.
    if (!Remessas::alterarDataContabil(DM->Trans, m_sequencia, novaData))
        return false;
    escrita.concluir();
    return true;
}
