/*
 * Small helpers shared by windows: a faded disabled state for icons, widths for labels and line
 * edits worked out from the font and the style, a boundary that turns database errors into an
 * error report, a toolbar that maps function keys to buttons, and push buttons that are never
 * auto-default.
 */
#include "widgets/KitJanela.h"

#include <QPushButton>

#include "widgets/Mensagens.h"
#include "common/TextoErro.h"
#include "db/FbError.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>

namespace KitJanela {

QIcon iconeComDesabilitado(const QIcon &icone)
{
    QIcon r;
    // Only these three sizes are copied; a size the source cannot render gives a null pixmap and
    // is skipped.
    for (const int lado : {16, 24, 32}) {
        const QPixmap normal = icone.pixmap(lado, lado);
        if (normal.isNull())
            continue;
        r.addPixmap(normal, QIcon::Normal);
        QPixmap apagado(normal.size());
        // Keeping the device pixel ratio makes the faded copy draw at the same logical size on
        // high-DPI screens.
        apagado.setDevicePixelRatio(normal.devicePixelRatio());
        apagado.fill(Qt::transparent);
        QPainter p(&apagado);
        // The normal pixmap is drawn at 30% opacity over a transparent background.
        p.setOpacity(0.3);
        p.drawPixmap(0, 0, normal);
        p.end();
        r.addPixmap(apagado, QIcon::Disabled);
    }
    return r;
}

int larguraParaRotulo(QLabel *rotulo, const QString &texto)
{
    rotulo->ensurePolished();   // a style sheet may change the font
    const QFontMetrics fm = rotulo->fontMetrics();
    int recuo = rotulo->indent();
    // A negative indent is taken as half an 'x' when the label has a frame, and as none otherwise.
    if (recuo < 0)
        recuo = rotulo->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    return fm.horizontalAdvance(texto) + 2 * rotulo->frameWidth() + 2 * rotulo->margin() + recuo + 1;
}

int larguraParaTexto(const QLineEdit *campo, const QString &texto)
{
    QStyleOptionFrame opt;
    opt.initFrom(campo);
    opt.rect = QRect(0, 0, 1000, 30);
    opt.lineWidth = campo->hasFrame() ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, campo) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    // The frame is whatever the style takes from a 1000 px trial rectangle: if the contents are
    // 990 px wide, the frame is 10 px.
    const int moldura = 1000 - campo->style()->subElementRect(QStyle::SE_LineEditContents, &opt, campo).width();
    const QFontMetrics fm = campo->fontMetrics();
    // QLineEdit's own 2 px each side, the cursor, and the overhangs of the font.
    return fm.horizontalAdvance(texto) + moldura + campo->textMargins().left() + campo->textMargins().right()
           + 2 * 2 + 1 + qMax(0, -fm.minLeftBearing()) + qMax(0, -fm.minRightBearing());
}

void executar(QWidget *janela, const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const FbError &e) {
        // Only FbError is caught here; any other exception leaves this function.
        Mensagens::relatarErro(janela, textoDoErro(e));
    }
}

QToolButton *BarraComTeclas::botao(const QString &nome, const QString &texto, const QString &dica,
                                   QStyle::StandardPixmap icone, int tecla)
{
    auto *b = new QToolButton(m_barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setStatusTip(dica);
    // SP_CustomBase stands for "no icon".
    if (icone != QStyle::SP_CustomBase)
        b->setIcon(iconeComDesabilitado(m_barra->style()->standardIcon(icone)));
    b->setAutoRaise(true);
    b->setToolButtonStyle(m_barra->toolButtonStyle());
    m_barra->addWidget(b);
    if (tecla)
        m_teclas.insert(tecla, b);
    return b;
}

bool BarraComTeclas::tecla(int key) const
{
    QToolButton *b = m_teclas.value(key);
    if (!b)
        return false;
    if (b->isEnabled())
        b->click();
    // A disabled button still returns true, so its key is consumed.
    return true;
}

QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto, const QString &dica)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    // Enter in a field then moves the focus on instead of pressing this button.
    b->setAutoDefault(false);
    return b;
}

}
