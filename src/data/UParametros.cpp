/*
 * Edits the single row of municipality parameters: company data, contact, the logo file's path,
 * the default return folder and the Febraban installment settings. montarTela builds everything
 * disabled; the first showEvent posts a private event, and event() then runs carregar, which reads
 * the row through DM->Trans and fills the fields. salvar checks the two required fields, then
 * re-reads the row to choose alterar or incluir; each writes inside a committing
 * UnidadeDeTrabalho, loads the session and emits parametrosGravados. While the session's
 * ParametrosPeloMenu is false, cancelling or closing offers only to register now or end the
 * program through Encerramento. filtroParaQt and semSeparadores are static helpers for the file
 * dialog's filter and for masked fields.
 */
#include "data/UParametros.h"

#include "widgets/Dialogos.h"
#include "common/Encerramento.h"
#include "widgets/Mensagens.h"
#include "common/TextosComuns.h"
#include "common/U_Funcoes.h"
#include "data/core/ParametrosMunicipio.h"
#include "data/core/Sessao.h"
#include "data/core/UDM.h"
#include "data/UPastaPadraoRet.h"
#include "data/core/UnidadeDeTrabalho.h"
#include "widgets/CaseLineEdit.h"
#include "widgets/CurrencyEdit.h"
#include "widgets/DigitsEdit.h"
#include "widgets/KitJanela.h"
#include "widgets/MaskEdit.h"
#include "widgets/UTeclasAtalho.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// Posted to itself on showing, so the window is on screen while it loads.
const QEvent::Type kCarregar = QEvent::Type(QEvent::User + 1);

// The UF combo is editable with NoInsert, so typed text is never added to this list; preencher
// looks stored values up in it with findText.
const QStringList kUFs = {
    "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
    "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO",
};

// Title of every warning and error box in this file.
const QString &kAtencao = TextosComuns::Atencao;

// Uses \r for line breaks; carregar passes it through Mensagens::paraExibir for the tooltip and
// unchanged for the status tip.
const QString kDicaValorParcelamento = QStringLiteral(
    "Valor que está definido como parcelamento para ser comparado durante a\rgeração do "
    "arquivo e consequentemente alterar o valor do registro na\rposição (118,2)='99' no "
    "arquivo febraban");

// A long municipality's name, 60 characters: what the name field must show whole.
// The longest texts the fields take, as municipalities write them: each field is at
// least wide enough for its own.
const QString kRazaoLonga = QStringLiteral("PREFEITURA MUNICIPAL DE VILA BELA DA SANTISSIMA TRINDADE - M");
const QString kEnderecoLongo = QStringLiteral("AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA, 1234 - ");
const QString kComplementoLongo = QStringLiteral("CENTRO ADMINISTRATIVO MUNICIPAL - BLOCO ");
const QString kCidadeLonga = QStringLiteral("VILA BELA DA SANTISSIMA TRINDADE DO OEST");
// Sizes both the home page and the e-mail field.
const QString kEnderecoWebLongo = QStringLiteral("www.vilabeladasantissimatrindade.mt.gov.br/arrecadacao/simpl");

using KitJanela::rotulado;

// An empty field gives nullopt, so it is saved as null; any other text goes through toLongLong,
// which gives 0 when the text is not a number.
std::optional<int64_t> inteiroOuNada(const QLineEdit *campo)
{
    if (campo->text().isEmpty())
        return std::nullopt;
    return campo->text().toLongLong();
}

// Watches one widget's events (the window's own filter sees the whole application's).
class Observador : public QObject
{
public:
    // Parented to the watched object, so it is deleted with it; the filter is installed on that
    // one object only.
    Observador(QObject *alvo, std::function<bool(QEvent *)> f) : QObject(alvo), m_f(std::move(f))
    {
        alvo->installEventFilter(this);
    }
    // The callback's result is the filter's: true swallows the event, false lets the widget handle
    // it as usual.
    bool eventFilter(QObject *, QEvent *e) override { return m_f(e); }

private:
    std::function<bool(QEvent *)> m_f;
};

}


// Pairs of "description|patterns" with ';' between patterns; escolherLogotipo passes it through
// filtroParaQt before the dialog sees it.
const QString TfrmParametros::FiltroImagens = QStringLiteral(
    "All (*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico;"
    "*.emf;*.wmf|PNG graphics from DevExpress (*.png)|*.png|CompuServe GIF Image (*.gif)|*.gif|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");

QString TfrmParametros::filtroParaQt(const QString &filtro)
{
    // "description|patterns" pairs become "description (patterns separated by blanks)".
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList saida;
    // The step of 2 walks the pairs; a trailing description with no patterns is dropped. E.g. "All
    // (*.png;*.gif)|*.png;*.gif" gives partes ["All (*.png;*.gif)", "*.png;*.gif"], the
    // description is cut at its last '(' to "All", and the result is "All (*.png *.gif)".
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString descricao = partes[i];
        const int abre = descricao.lastIndexOf(QLatin1Char('('));
        // "> 0" keeps whole a description that begins with '(', and one that has no '(' at all.
        if (abre > 0)
            descricao = descricao.left(abre).trimmed();
        QString padroes = partes[i + 1];
        padroes.replace(QLatin1Char(';'), QLatin1Char(' '));
        saida << QStringLiteral("%1 (%2)").arg(descricao, padroes);
    }
    // Qt's filter lists separate entries with ";;".
    return saida.join(QStringLiteral(";;"));
}

QString TfrmParametros::semSeparadores(const MaskEdit *campo)
{
    const QString texto = campo->text();
    const QString vazio = campo->textoVazio();
    QString saida;
    // Keeps only the characters at positions where the empty text has a blank, i.e. the typed
    // slots, and drops the mask's literals. If the empty text were "  .   -   " and the text
    // "12.345-678", the result would be "12345678"; the loop stops at the shorter of the two
    // strings.
    for (qsizetype i = 0; i < texto.size() && i < vazio.size(); ++i)
        if (vazio[i] == QLatin1Char(' '))
            saida += texto[i];
    // Unfilled trailing slots are dropped, so a blank field gives an empty string.
    while (saida.endsWith(QLatin1Char(' ')))
        saida.chop(1);
    return saida;
}

TfrmParametros::TfrmParametros(QWidget *parent)
    : FormBase(parent)
{
    setObjectName(QStringLiteral("frmParametros"));
    setWindowTitle(QStringLiteral("Parâmetros do sistema"));
    // A fixed-size dialog with minimize and close in its title bar.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    montarTela();
    // The size laid out for narrower fonts is the minimum: the fields must fit their values.
    setFixedSize(sizeHint().expandedTo(QSize(642, 405)));
}

TfrmParametros::~TfrmParametros() = default;

void TfrmParametros::montarTela()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);

    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_teclas = std::make_unique<KitJanela::BarraComTeclas>(barra);
    // Every toolbar button starts disabled; carregar turns them on once the row has been read.
    auto botao = [&](const QString &nome, const QString &texto, const QString &dica,
                     QStyle::StandardPixmap icone, int tecla = 0) {
        QToolButton *b = m_teclas->botao(nome, texto, dica, icone, tecla);
        b->setEnabled(false);
        return b;
    };
    BtnSalvar = botao(QStringLiteral("BtnSalvar"), QStringLiteral("F6"),
                      QStringLiteral("Salvar registro"), QStyle::SP_DialogSaveButton, Qt::Key_F6);
    BtnCancelar = botao(QStringLiteral("BtnCancelar"), QStringLiteral("F9"),
                        QStringLiteral("Cancelar alterações"), QStyle::SP_DialogCancelButton, Qt::Key_F9);
    barra->addSeparator();
    BtnFechar = botao(QStringLiteral("BtnFechar"), QString(), QStringLiteral("Fechar janela"),
                      QStyle::SP_DialogCloseButton);
    // The close button shows only its icon, so it was given no text.
    BtnFechar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    raiz->addWidget(barra);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(montarPaginaPrincipal(), QStringLiteral("Principal"));
    PageControl1->addTab(montarPaginaAdicionais(), QStringLiteral("Adicionais"));
    raiz->addWidget(PageControl1, 1);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    auto *painel = new QLabel(QStringLiteral("F1 - Teclas de atalho"), status);
    painel->setObjectName(QStringLiteral("StatusBar1Painel0"));
    status->addWidget(painel);
    raiz->addWidget(status);

    // Saving runs through KitJanela::executar; cancel and close connect straight to their slots.
    connect(BtnSalvar, &QToolButton::clicked, this, [this] { KitJanela::executar(this, [this] { salvar(); }); });
    connect(BtnCancelar, &QToolButton::clicked, this, &TfrmParametros::cancelar);
    connect(BtnFechar, &QToolButton::clicked, this, &TfrmParametros::close);
}

QWidget *TfrmParametros::montarPaginaPrincipal()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabPrincipal"));
    auto *lp = new QVBoxLayout(pagina);
    lp->setContentsMargins(0, 0, 0, 0);
    PnlPrincipal = new QFrame(pagina);
    PnlPrincipal->setObjectName(QStringLiteral("PnlPrincipal"));
    lp->addWidget(PnlPrincipal);
    auto *l = new QGridLayout(PnlPrincipal);
    l->setContentsMargins(6, 6, 6, 6);

    auto *dados = new QGroupBox(QStringLiteral("Dados da empresa"), PnlPrincipal);
    dados->setObjectName(QStringLiteral("GrpBxDadosEmpresa"));
    auto *gd = new QGridLayout(dados);
    gd->setVerticalSpacing(1);
    LblEdtExercicio = rotulado(gd, 0, 0, 1, new DigitsEdit(4, dados), QStringLiteral("LblEdtExercicio"),
                               QStringLiteral("Exercício"));
    LblEdtRazaoSocial = rotulado(gd, 0, 1, 4, new UpperLineEdit(dados), QStringLiteral("LblEdtRazaoSocial"),
                                 QStringLiteral("Razão Social"), QStringLiteral("Razão social da empresa"));
    LblEdtRazaoSocial->setMaxLength(60);
    // Wide enough for a 60-character name, which is also the field's length limit.
    LblEdtRazaoSocial->setMinimumWidth(KitJanela::larguraParaTexto(LblEdtRazaoSocial, kRazaoLonga));
    LblEdtSigla = rotulado(gd, 0, 5, 1, new UpperLineEdit(dados), QStringLiteral("LblEdtSigla"),
                           QStringLiteral("Sigla"), QStringLiteral("Sigla da empresa"));
    LblEdtSigla->setMaxLength(4);
    MskEdtCNPJ = rotulado(gd, 1, 0, 2, new MaskEdit(QStringLiteral("99.999.999/9999-99"), dados),
                          QStringLiteral("MskEdtCNPJ"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ da empresa"));
    // The mask's own width need, so the whole CNPJ shows.
    MskEdtCNPJ->setMinimumWidth(MskEdtCNPJ->larguraNecessaria());
    LblEdtCodAtividade = rotulado(gd, 1, 2, 1, new DigitsEdit(9, dados), QStringLiteral("LblEdtCodAtividade"),
                                  QStringLiteral("Cód. Ativid."), QStringLiteral("Código de atividade da empresa"));
    LblEdtCodEmpresa = rotulado(gd, 1, 3, 1, new DigitsEdit(9, dados), QStringLiteral("LblEdtCodEmpresa"),
                                QStringLiteral("Cód. Emp."), QStringLiteral("Código interno da empresa"));
    LblEdtCodFebraban = rotulado(gd, 1, 4, 1, new DigitsEdit(4, dados), QStringLiteral("LblEdtCodFebraban"),
                                 QStringLiteral("Cód. Febraban"), QStringLiteral("Código febraban da empresa"));
    LblEdtCodMunicipio = rotulado(gd, 1, 5, 1, new DigitsEdit(4, dados), QStringLiteral("LblEdtCodMunicipio"),
                                  QStringLiteral("Cód. Munic."), QStringLiteral("Código do município"));
    l->addWidget(dados, 0, 0);

    auto *contato = new QGroupBox(QStringLiteral("Contato"), PnlPrincipal);
    contato->setObjectName(QStringLiteral("GrpBxContato"));
    auto *gc = new QGridLayout(contato);
    gc->setVerticalSpacing(1);
    LblEdtEndereco = rotulado(gc, 0, 0, 4, new UpperLineEdit(contato), QStringLiteral("LblEdtEndereco"),
                              QStringLiteral("Endereço"), QStringLiteral("Endereço da empresa"));
    LblEdtEndereco->setMaxLength(60);
    LblEdtEndereco->setMinimumWidth(KitJanela::larguraParaTexto(LblEdtEndereco, kEnderecoLongo));
    LblEdtComplemento = rotulado(gc, 0, 4, 2, new UpperLineEdit(contato), QStringLiteral("LblEdtComplemento"),
                                 QStringLiteral("Complemento"), QStringLiteral("Complemento"));
    LblEdtComplemento->setMaxLength(40);
    LblEdtComplemento->setMinimumWidth(KitJanela::larguraParaTexto(LblEdtComplemento, kComplementoLongo));
    LblEdtCidade = rotulado(gc, 1, 0, 3, new UpperLineEdit(contato), QStringLiteral("LblEdtCidade"),
                            QStringLiteral("Cidade"), QStringLiteral("Cidade"));
    LblEdtCidade->setMaxLength(40);
    LblEdtCidade->setMinimumWidth(KitJanela::larguraParaTexto(LblEdtCidade, kCidadeLonga));
    CbBxUF = rotulado(gc, 1, 3, 1, new QComboBox(contato), QStringLiteral("CbBxUF"),
                      QStringLiteral("UF"), QStringLiteral("Estado"));
    // Editable so the state can be typed; upper-cased and limited to 2 characters, and with no
    // item selected until preencher picks one.
    CbBxUF->setEditable(true);
    CbBxUF->setInsertPolicy(QComboBox::NoInsert);
    CbBxUF->addItems(kUFs);
    CbBxUF->setCurrentIndex(-1);
    forcarMaiusculas(CbBxUF->lineEdit());
    CbBxUF->lineEdit()->setMaxLength(2);
    MskEdtCEP = rotulado(gc, 1, 4, 1, new MaskEdit(QStringLiteral("99.999-999"), contato),
                         QStringLiteral("MskEdtCEP"), QStringLiteral("CEP"), QStringLiteral("CEP"));
    MskEdtFone = rotulado(gc, 1, 5, 1, new MaskEdit(QStringLiteral("(99)9999-9999"), contato),
                          QStringLiteral("MskEdtFone"), QStringLiteral("Fone"), QStringLiteral("Telefone"));
    LblEdtHomePage = rotulado(gc, 2, 0, 3, new LowerLineEdit(contato), QStringLiteral("LblEdtHomePage"),
                              QStringLiteral("Home-Page"), QStringLiteral("Home-Page da empresa"));
    LblEdtHomePage->setMaxLength(60);
    LblEdtHomePage->setMinimumWidth(KitJanela::larguraParaTexto(LblEdtHomePage, kEnderecoWebLongo));
    LblEdtEmail = rotulado(gc, 2, 3, 3, new LowerLineEdit(contato), QStringLiteral("LblEdtEmail"),
                           QStringLiteral("E-mail"), QStringLiteral("E-mail da empresa"));
    LblEdtEmail->setMaxLength(60);
    LblEdtEmail->setMinimumWidth(KitJanela::larguraParaTexto(LblEdtEmail, kEnderecoWebLongo));
    LblEdtPastaPadraoRet = rotulado(gc, 3, 0, 5, new QLineEdit(contato), QStringLiteral("LblEdtPastaPadraoRet"),
                                    QStringLiteral("Pasta padrão dos arquivos de retorno (Simples Nacional)"),
                                    QStringLiteral("Pasta padrão dos arquivos de retorno"));
    LblEdtPastaPadraoRet->setMaxLength(255);
    BtnPastaPadraoRet = new QPushButton(QStringLiteral("..."), contato);
    BtnPastaPadraoRet->setObjectName(QStringLiteral("BtnPastaPadraoRet"));
    BtnPastaPadraoRet->setAutoDefault(false);
    BtnPastaPadraoRet->setFixedWidth(28);
    gc->addWidget(BtnPastaPadraoRet, 7, 5, Qt::AlignLeft);
    l->addWidget(contato, 1, 0);

    auto *logo = new QFrame(PnlPrincipal);
    logo->setObjectName(QStringLiteral("PnlLogotipo"));
    logo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *ll = new QVBoxLayout(logo);
    auto *rotuloLogo = new QLabel(QStringLiteral("Logotipo"), logo);
    rotuloLogo->setAlignment(Qt::AlignCenter);
    ll->addWidget(rotuloLogo);
    ImgLogotipo = new QLabel(logo);
    ImgLogotipo->setObjectName(QStringLiteral("ImgLogotipo"));
    ImgLogotipo->setToolTip(QStringLiteral("Logotipo da empresa"));
    ImgLogotipo->setStatusTip(QStringLiteral("Logotipo da empresa"));
    ImgLogotipo->setAlignment(Qt::AlignCenter);
    ImgLogotipo->setFixedSize(120, 120);
    // The click target shows where it is and what it does while it holds no picture.
    ImgLogotipo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    ImgLogotipo->setWordWrap(true);
    // The placeholder colour marks the prompt text as a hint, not a value.
    ImgLogotipo->setForegroundRole(QPalette::PlaceholderText);
    esvaziarLogotipo();
    ImgLogotipo->setCursor(Qt::PointingHandCursor);
    // A right click pops up PopupMenuLogotipo (connected below) at the mouse position.
    ImgLogotipo->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only a left-button release opens the chooser and is consumed; every other event reaches the
    // label unchanged.
    new Observador(ImgLogotipo, [this](QEvent *e) {
        if (e->type() != QEvent::MouseButtonRelease
            || static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
            return false;
        escolherLogotipo();
        return true;
    });
    ll->addWidget(ImgLogotipo, 1, Qt::AlignCenter);
    l->addWidget(logo, 0, 1, 2, 1);

    PopupMenuLogotipo = new QMenu(this);
    PopupMenuLogotipo->setObjectName(QStringLiteral("PopupMenuLogotipo"));
    QAction *adicionar = PopupMenuLogotipo->addAction(QStringLiteral("Adicionar imagem"));
    adicionar->setObjectName(QStringLiteral("AdicionarImagem1"));
    QAction *limpar = PopupMenuLogotipo->addAction(QStringLiteral("Limpar"));
    limpar->setObjectName(QStringLiteral("Limpar1"));
    connect(adicionar, &QAction::triggered, this, &TfrmParametros::escolherLogotipo);
    connect(limpar, &QAction::triggered, this, &TfrmParametros::limparLogotipo);
    connect(ImgLogotipo, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        PopupMenuLogotipo->popup(ImgLogotipo->mapToGlobal(p));
    });

    // The filter returns false, so the field still handles its own focus-out.
    new Observador(MskEdtCNPJ, [this](QEvent *e) {
        // Leaving the field, not the window (a message box or another program taking the
        // focus is no leaving).
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent *>(e)->reason();
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(this, &TfrmParametros::verificarCnpj, Qt::QueuedConnection);
        }
        return false;
    });
    connect(BtnPastaPadraoRet, &QPushButton::clicked, this, &TfrmParametros::escolherPasta);
    return pagina;
}

QWidget *TfrmParametros::montarPaginaAdicionais()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabAdicionais"));
    auto *l = new QVBoxLayout(pagina);
    auto *grupo = new QGroupBox(QStringLiteral("Exportação de registros no formato Febraban"), pagina);
    grupo->setObjectName(QStringLiteral("GrpBxFebraban"));
    auto *g = new QGridLayout(grupo);

    auto *rotuloValor = new QLabel(QStringLiteral("Valor definido como parcelamento:"), grupo);
    JvValidateEdtVrParcto = new CurrencyEdit(grupo);
    JvValidateEdtVrParcto->setObjectName(QStringLiteral("JvValidateEdtVrParcto"));
    // At least 110 pixels, wider if the font needs more room for the sample amount.
    JvValidateEdtVrParcto->setFixedWidth(
        qMax(110, KitJanela::larguraParaTexto(JvValidateEdtVrParcto, QStringLiteral("888.888.888,88"))));
    rotuloValor->setBuddy(JvValidateEdtVrParcto);
    g->addWidget(rotuloValor, 0, 0);
    g->addWidget(JvValidateEdtVrParcto, 0, 1);

    auto *antes = new QLabel(QStringLiteral("Comparar até o exercício de:"), grupo);
    JvValidateEdtExercicioParcto = new DigitsEdit(4, grupo);
    JvValidateEdtExercicioParcto->setObjectName(QStringLiteral("JvValidateEdtExercicioParcto"));
    JvValidateEdtExercicioParcto->setFixedWidth(60);
    const QString dica = QStringLiteral("Comparar até o exercício especificado para parcelamentos");
    JvValidateEdtExercicioParcto->setToolTip(dica);
    JvValidateEdtExercicioParcto->setStatusTip(dica);
    antes->setBuddy(JvValidateEdtExercicioParcto);
    g->addWidget(antes, 1, 0);
    g->addWidget(JvValidateEdtExercicioParcto, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("para verificar se é parcelamento"), grupo), 1, 2);
    // The empty stretching column keeps the three columns packed at the left.
    g->setColumnStretch(3, 1);
    l->addWidget(grupo);
    l->addStretch();
    return pagina;
}

// ---- loading -----------------------------------------------------------------------------

void TfrmParametros::showEvent(QShowEvent *e)
{
    FormBase::showEvent(e);
    // Loads on the first show only; hiding and showing the window again keeps any edits.
    if (!m_cargaPedida) {
        m_cargaPedida = true;
        // Posted rather than called, so the window is painted before the database read runs.
        QCoreApplication::postEvent(this, new QEvent(kCarregar));
    }
}

bool TfrmParametros::event(QEvent *e)
{
    // The private event is consumed here; every other event goes on to FormBase.
    if (e->type() == kCarregar) {
        carregar();
        return true;
    }
    return FormBase::event(e);
}

std::optional<ParametrosMunicipio> TfrmParametros::lerLinha()
{
    // Without DM the result is empty, and callers take the path for a missing row.
    return DM ? ParametrosMunicipio::ler(DM->Trans) : std::nullopt;
}

void TfrmParametros::carregar()
{
    m_carregado = true;
    // With a row, the fields are filled; without one, the panel is enabled, the first tab shown
    // and the focus put on the exercise, ready for a new entry.
    if (const auto p = lerLinha()) {
        preencher(*p);
        habilitarBotoes(true, true, true);
    } else {
        PnlPrincipal->setEnabled(true);
        habilitarBotoes(true, true, true);
        PageControl1->setCurrentIndex(0);
        LblEdtExercicio->setFocus();
    }
    // The tooltip gets the text through Mensagens::paraExibir, while the status tip gets it raw.
    JvValidateEdtVrParcto->setToolTip(Mensagens::paraExibir(kDicaValorParcelamento));
    JvValidateEdtVrParcto->setStatusTip(kDicaValorParcelamento);
}

void TfrmParametros::habilitarBotoes(bool salvar, bool cancelar, bool fechar)
{
    BtnSalvar->setEnabled(salvar);
    BtnCancelar->setEnabled(cancelar);
    BtnFechar->setEnabled(fechar);
}

void TfrmParametros::preencher(const ParametrosMunicipio &p)
{
    // A null number shows 0, as it always has.
    auto numero = [](const std::optional<int64_t> &v) { return QString::number(v.value_or(0)); };
    LblEdtExercicio->setText(QString::number(p.ano));
    LblEdtRazaoSocial->setText(p.razao);
    LblEdtRazaoSocial->setCursorPosition(0);   // a long name shows from its start
    LblEdtSigla->setText(p.sigla);
    MskEdtCNPJ->setText(p.cnpj);
    // A null code shows "0", which doFormulario reads back as 0, so saving stores 0 where null
    // was.
    LblEdtCodAtividade->setText(numero(p.atividade));
    LblEdtCodEmpresa->setText(numero(p.empresa));
    LblEdtCodFebraban->setText(p.codFebraban);
    LblEdtCodMunicipio->setText(p.codMunicipio);
    LblEdtEndereco->setText(p.endereco);
    LblEdtComplemento->setText(p.complemento);
    LblEdtCidade->setText(p.cidade);
    // findText gives -1 for a state outside kUFs; the editable line is then emptied so no earlier
    // text stays behind.
    CbBxUF->setCurrentIndex(CbBxUF->findText(p.uf));
    if (CbBxUF->currentIndex() < 0)
        CbBxUF->setEditText(QString());
    MskEdtCEP->setText(p.cep);
    MskEdtFone->setText(p.fone);
    LblEdtHomePage->setText(p.homePage);
    LblEdtEmail->setText(p.email);
    LblEdtPastaPadraoRet->setText(p.pastaPadrao);

    // Only a path is kept; a file that has gone is forgotten, so the next save stores null.
    m_logotipo.clear();
    esvaziarLogotipo();
    // The file's existence is checked on every load; mostrarLogotipo still falls back to the
    // prompt if the file is no picture.
    if (!p.logotipo.isEmpty() && QFileInfo::exists(p.logotipo)) {
        m_logotipo = p.logotipo;
        mostrarLogotipo(p.logotipo);
    }

    JvValidateEdtVrParcto->setValue(p.vrParcelamento);
    const int64_t exercicio = p.exercicioParcelamento.value_or(0);
    // Null and 0 both show blank, and doFormulario saves blank as null, so a stored 0 becomes null
    // on the next save.
    JvValidateEdtExercicioParcto->setText(exercicio == 0 ? QString() : QString::number(exercicio));
}

ParametrosMunicipio TfrmParametros::doFormulario() const
{
    ParametrosMunicipio p;
    // salvar has already made sure the exercise is not empty.
    p.ano = LblEdtExercicio->text().toLongLong();
    p.razao = LblEdtRazaoSocial->text();
    p.sigla = LblEdtSigla->text();
    // CNPJ and CEP are stored as their typed digits only, while the phone keeps the field's full
    // text with its mask characters.
    p.cnpj = semSeparadores(MskEdtCNPJ);
    p.atividade = inteiroOuNada(LblEdtCodAtividade);
    p.empresa = inteiroOuNada(LblEdtCodEmpresa);
    p.codFebraban = LblEdtCodFebraban->text();
    p.codMunicipio = LblEdtCodMunicipio->text();
    p.endereco = LblEdtEndereco->text();
    p.complemento = LblEdtComplemento->text();
    p.cidade = LblEdtCidade->text();
    // The combo is editable, so this is whatever was typed, even a value outside kUFs.
    p.uf = CbBxUF->currentText();
    p.cep = semSeparadores(MskEdtCEP);
    p.fone = MskEdtFone->text();
    p.homePage = LblEdtHomePage->text();
    p.email = LblEdtEmail->text();
    p.logotipo = m_logotipo;
    p.pastaPadrao = LblEdtPastaPadraoRet->text();
    p.vrParcelamento = JvValidateEdtVrParcto->value();
    p.exercicioParcelamento = inteiroOuNada(JvValidateEdtExercicioParcto);
    return p;
}

void TfrmParametros::esvaziarCampos()
{
    for (QLineEdit *e : {LblEdtExercicio, LblEdtRazaoSocial, LblEdtSigla, LblEdtCodAtividade,
                         LblEdtCodEmpresa, LblEdtCodFebraban, LblEdtCodMunicipio, LblEdtEndereco,
                         LblEdtComplemento, LblEdtCidade, LblEdtHomePage, LblEdtEmail,
                         LblEdtPastaPadraoRet, JvValidateEdtExercicioParcto})
        e->clear();
    for (MaskEdit *m : {MskEdtCNPJ, MskEdtCEP, MskEdtFone})
        m->setText(QString());
    CbBxUF->setCurrentIndex(-1);
    CbBxUF->setEditText(QString());
    // Clears the remembered logo path too, so the next save stores none.
    limparLogotipo();
    JvValidateEdtVrParcto->clear();
}

// ---- saving ------------------------------------------------------------------------------

void TfrmParametros::salvar()
{
    // Only the exercise and the company name are required here; the CNPJ is checked when the field
    // is left, not on saving.
    if (LblEdtExercicio->text().isEmpty()) {
        Mensagens::erro(this, kAtencao, QStringLiteral("É necessário informar o exercício."));
        LblEdtExercicio->setFocus();
        return;
    }
    if (LblEdtRazaoSocial->text().isEmpty()) {
        Mensagens::erro(this, kAtencao, QStringLiteral("É necessário digitar a razão social."));
        LblEdtRazaoSocial->setFocus();
        return;
    }
    // The row is read again to decide between update and insert, so a row added since loading is
    // updated rather than duplicated.
    if (lerLinha())
        alterar();
    else
        incluir();
}

void TfrmParametros::alterar()
{
    // Declining throws the edits away and reloads the stored row.
    if (!Mensagens::confirmar(this, TextosComuns::SalvarAlteracoes)) {
        if (const auto lidos = lerLinha())
            preencher(*lidos);
        return;
    }
    ParametrosMunicipio p = doFormulario();
    {
        // The write runs inside a work unit opened for commit, and concluir is reached only after
        // the write has returned.
        UnidadeDeTrabalho escrita(DM->Trans, UnidadeDeTrabalho::Fim::Commit);
        ParametrosMunicipio::alterar(DM->Trans, p);
        escrita.concluir();
    }
    Mensagens::informacao(this, TextosComuns::RegistroAlterado);
    // Shared with nothing else: incluir repeats these steps itself and also sets
    // ParametrosPeloMenu.
    gravados(p);
}

void TfrmParametros::incluir()
{
    ParametrosMunicipio p = doFormulario();
    {
        UnidadeDeTrabalho escrita(DM->Trans, UnidadeDeTrabalho::Fim::Commit);
        // The row's new code comes back from the insert and goes into p before the session gets
        // it.
        p.codigo = ParametrosMunicipio::incluir(DM->Trans, p);
        escrita.concluir();
    }
    sessao().carregar(p);
    habilitarBotoes(true, true, true);
    Mensagens::informacao(this, QStringLiteral("Registro gravado: \r\rCódigo: ") + QString::number(p.codigo)
                                    + QStringLiteral("\r") + QStringLiteral("Razão Social: ")
                                    + LblEdtRazaoSocial->text());
    LblEdtExercicio->setFocus();
    LblEdtRazaoSocial->setCursorPosition(0);
    // From now on cancelar and podeFechar no longer offer to end the program.
    sessao().ParametrosPeloMenu = true;
    m_gravados = p;
    emit parametrosGravados(p);
}

void TfrmParametros::gravados(const ParametrosMunicipio &p)
{
    LblEdtRazaoSocial->setCursorPosition(0);
    sessao().carregar(p);
    m_gravados = p;
    emit parametrosGravados(p);
}

// ---- cancelling and closing --------------------------------------------------------------

void TfrmParametros::cancelar()
{
    // With no parameters registered yet, cancelling means ending: Yes asks Encerramento to end and
    // closes the dialog as rejected, and No keeps it open for entry.
    if (!sessao().ParametrosPeloMenu) {
        const auto r = Mensagens::mostrar(
            this, kAtencao,
            QStringLiteral("O sistema será finalizado caso não seja cadastrado os parâmetros.\r"
                           "Deseja realmente cancelar o cadastro?"),
            Mensagens::Icone::Pergunta, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (r == QMessageBox::Yes) {
            Encerramento::encerrar();
            done(QDialog::Rejected);
        }
        return;
    }
    // The question uses the deletion-confirmation box.
    if (!Mensagens::confirmarExclusao(this, QStringLiteral("Deseja realmente cancelar as alterações efetuadas?")))
        return;
    // With an exercise typed and a stored row, the row is reloaded and the window stays editable.
    // With no stored row the fields are emptied, and a blank exercise leaves them as they are;
    // either way editing then stops, with save still enabled and cancel disabled.
    if (!LblEdtExercicio->text().isEmpty()) {
        if (const auto p = lerLinha()) {
            preencher(*p);
            return;
        }
        esvaziarCampos();
    }
    PnlPrincipal->setEnabled(false);
    habilitarBotoes(true, false, true);
}

// Returns whether the window may close.
bool TfrmParametros::podeFechar()
{
    // Once the program has been asked to end, its closing of every window must not ask
    // again: that question's Yes could not keep the program running.
    if (sessao().ParametrosPeloMenu || Encerramento::pedido())
        return true;
    // Yes keeps the window open for entry, and No asks the program to end and lets it close.
    if (Mensagens::confirmar(this, QStringLiteral("É necessário cadastrar os parâmetros do sistema.\r"
                                                  "Caso não seja cadastrado, o sistema será finalizado."
                                                  "\r\rDeseja cadastrar agora?"))) {
        PnlPrincipal->setEnabled(true);
        habilitarBotoes(true, true, true);
        LblEdtExercicio->setFocus();
        return false;
    }
    Encerramento::encerrar();
    return true;
}

bool TfrmParametros::teclaFuncao(int key)
{
    if (key == Qt::Key_F1) {
        TfrmTeclasAtalho::mostrar(this);
        return true;
    }
    // F1 opens the shortcut list; any other key goes to the toolbar's key map, which holds F6 and
    // F9.
    return m_teclas->tecla(key);
}

// ---- CNPJ, logo and folder ---------------------------------------------------------------

void TfrmParametros::verificarCnpj()
{
    // The flag stops a second check while the error box is open; a queued check that arrives after
    // the window is hidden does nothing.
    if (m_verificandoCnpj || !isVisible())
        return;
    m_verificandoCnpj = true;
    if (!U_Funcoes::ValidaCNPJ(semSeparadores(MskEdtCNPJ))) {
        Mensagens::erro(this, kAtencao, QStringLiteral("CNPJ inválido."));
        // Left by a click on the other tab: back to the field's page, or the focus
        // would stay on a hidden field.
        for (int i = 0; i < PageControl1->count(); ++i) {
            if (PageControl1->widget(i)->isAncestorOf(MskEdtCNPJ))
                PageControl1->setCurrentIndex(i);
        }
        MskEdtCNPJ->setFocus();
    }
    m_verificandoCnpj = false;
}

void TfrmParametros::escolherLogotipo()
{
    // The dialog opens in the current logo's folder, or at its own default when there is none.
    const QString pasta = m_logotipo.isEmpty() ? QString() : QFileInfo(m_logotipo).absolutePath();
    const QString arquivo = Dialogos::abrirArquivo(this, QStringLiteral("Abrir imagem"), pasta,
                                                   filtroParaQt(FiltroImagens));
    // A cancelled dialog keeps the current path, and the current logo is then shown again.
    if (!arquivo.isEmpty())
        m_logotipo = arquivo;
    if (!m_logotipo.isEmpty())
        mostrarLogotipo(m_logotipo);
}

void TfrmParametros::esvaziarLogotipo()
{
    ImgLogotipo->clear();
    ImgLogotipo->setText(QStringLiteral("Clique para escolher o logotipo"));
}

void TfrmParametros::limparLogotipo()
{
    m_logotipo.clear();
    esvaziarLogotipo();
}

void TfrmParametros::mostrarLogotipo(const QString &arquivo)
{
    const QPixmap imagem(arquivo);
    // A file that is no picture shows the prompt, but its path stays in m_logotipo.
    if (imagem.isNull()) {
        esvaziarLogotipo();
        return;
    }
    // Scaled to the label's fixed 120×120 with its aspect ratio kept, so a wide image leaves blank
    // bands.
    ImgLogotipo->setPixmap(imagem.scaled(ImgLogotipo->size(), Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation));
}

void TfrmParametros::escolherPasta()
{
    // A modal picker starts at the current text, and only an accepted picker replaces it.
    TfrmPastaPadraoRet picker(LblEdtPastaPadraoRet->text(), this);
    if (picker.exec() == QDialog::Accepted)
        LblEdtPastaPadraoRet->setText(picker.pasta());
}
