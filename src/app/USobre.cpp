/*
 * Shows the About dialog: the constructor builds a white panel holding an icon, the title, the
 * version, rights and support lines, a link to the Simples Nacional portal, a rule, the
 * last-update line and an Ok button. The static linhaVersao and linhaAtualizacao build the two
 * variable texts. preencher writes them into the two member labels, once at construction and again
 * on every showing. Each showing then centres the dialog on its screen.
 */
#include "app/USobre.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Used twice: as the link's target and as its tooltip, so both always show the same address.
const QString kSite = QStringLiteral("https://www8.receita.fazenda.gov.br/SimplesNacional/");

// Each label is parented to pai, so the panel owns and deletes it. Centring it horizontally lines
// the stacked rows up down the middle.
QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *r = new QLabel(texto, pai);
    r->setObjectName(nome);
    r->setAlignment(Qt::AlignHCenter);
    return r;
}
}

TfrmSobre::TfrmSobre(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sobre o sistema"));
    // Only a title and a close button, and a fixed-size frame. The layout's SetFixedSize below is
    // what actually stops resizing.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *fundo = new QFrame(this);
    fundo->setObjectName(QStringLiteral("PnlSobre"));
    // Without autoFillBackground the frame does not paint its Window colour, and the white palette
    // would have no effect.
    fundo->setAutoFillBackground(true);
    QPalette branco = fundo->palette();
    branco.setColor(QPalette::Window, Qt::white);
    fundo->setPalette(branco);

    auto *conteudo = new QVBoxLayout(fundo);
    conteudo->setContentsMargins(24, 16, 24, 16);

    // Created with no text because the pixmap set next is its only content.
    auto *imagem = rotulo(fundo, QStringLiteral("ImgSobre"), {});
    imagem->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    conteudo->addWidget(imagem);

    auto *titulo = rotulo(fundo, QStringLiteral("LblTitulo"), QStringLiteral("Simples Nacional"));
    QFont grande = titulo->font();
    grande.setPointSize(18);
    grande.setBold(true);
    titulo->setFont(grande);
    conteudo->addWidget(titulo);

    // Kept as a member because preencher rewrites it on each showing.
    LblVersao = rotulo(fundo, QStringLiteral("LblVersao"), {});
    conteudo->addWidget(LblVersao);
    conteudo->addSpacing(8);

    conteudo->addWidget(rotulo(fundo, QStringLiteral("LblDireitos"),
                               QStringLiteral("Todos os direitos reservados.")));
    conteudo->addWidget(rotulo(fundo, QStringLiteral("LblContato"),
                               QStringLiteral("Suporte: procure o administrador do sistema.")));
    auto *site = rotulo(fundo, QStringLiteral("LblSite"),
                        QStringLiteral("<a href=\"%1\">Portal do Simples Nacional</a>").arg(kSite));
    // Rich text is needed for the anchor to render as a clickable link instead of literal markup.
    site->setTextFormat(Qt::RichText);
    site->setToolTip(kSite);
    // Opens through QDesktopServices, in the default browser.
    site->setOpenExternalLinks(true);
    conteudo->addWidget(site);

    auto *regua = new QFrame(fundo);
    regua->setObjectName(QStringLiteral("Bevel1"));
    regua->setFrameShape(QFrame::HLine);
    regua->setFrameShadow(QFrame::Sunken);
    conteudo->addWidget(regua);

    LblAtualizacao = rotulo(fundo, QStringLiteral("LblAtualizacao"), {});
    conteudo->addWidget(LblAtualizacao);

    auto *ok = new QPushButton(QStringLiteral("&Ok"), fundo);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    conteudo->addWidget(ok, 0, Qt::AlignHCenter);

    // Zero margins let the white panel fill the whole dialog. SetFixedSize sizes the dialog to the
    // layout's size hint.
    auto *janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->addWidget(fundo);
    janela->setSizeConstraint(QLayout::SetFixedSize);

    // Filling here gives the labels their text before the first showing, so the fixed size already
    // accounts for it.
    preencher();
}

QString TfrmSobre::linhaVersao()
{
#if defined(SIMPLES_VERSION_MAJOR) && defined(SIMPLES_VERSION_MINOR) \
    && defined(SIMPLES_VERSION_PATCH) && defined(SIMPLES_VERSION_TWEAK)
    return QStringLiteral("Versão ")
        + QString::asprintf("%d.%d.%d.%d", SIMPLES_VERSION_MAJOR, SIMPLES_VERSION_MINOR,
                            SIMPLES_VERSION_PATCH, SIMPLES_VERSION_TWEAK);
#else
    return QStringLiteral("Versão ");
#endif
}

QString TfrmSobre::linhaAtualizacao(const QDateTime &modificacao)
{
    QString texto = QStringLiteral("Última Atualização: ")
        + modificacao.date().toString(QStringLiteral("dd/MM/yyyy"));
    // A time of exactly 00:00:00 leaves only the dd/MM/yyyy date. A time of 14:30:05 appends "
    // 14:30:05".
    if (modificacao.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + modificacao.time().toString(QStringLiteral("hh:mm:ss"));
    return texto;
}

void TfrmSobre::preencher()
{
    LblVersao->setText(linhaVersao());
    // The date comes from the running executable's file on disk, not from the build.
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    LblAtualizacao->setText(linhaAtualizacao(programa.lastModified()));
}

void TfrmSobre::showEvent(QShowEvent *e)
{
    // Refilled before each showing, so a dialog kept open between showings picks up a program file
    // replaced in the meantime.
    preencher();
    QDialog::showEvent(e);
    // Moves the rect's centre onto the available area's centre. For example, a 1920x1040 area at
    // the origin and a 400x300 dialog give centres (959,519) and (199,149), so the dialog moves to
    // (760,370). With no screen the position is left alone.
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}
