#include "widgets/KitJanela.h"

#include <QPushButton>

#include "widgets/Mensagens.h"
#include "common/TextoErro.h"
#include "db/FbError.h"

#include <QToolBar>
#include <QToolButton>

namespace KitJanela {

void executar(QWidget *janela, const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const FbError &e) {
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
    if (icone != QStyle::SP_CustomBase)
        b->setIcon(m_barra->style()->standardIcon(icone));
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
    return true;
}

QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto, const QString &dica)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAutoDefault(false);
    return b;
}

}
