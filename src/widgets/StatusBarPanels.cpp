/*
 * Builds a status bar from fixed-width sunken labels kept in order in m_paineis, so a panel's
 * index is its position; each accessor checks the index and ignores or returns empty for one out
 * of range.
 */
#include "widgets/StatusBarPanels.h"

#include <QLabel>
#include <QVBoxLayout>

StatusBarPanels::StatusBarPanels(QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

int StatusBarPanels::adicionarPainel(int largura, Qt::Alignment alinhamento,
                                     const QString &amostra)
{
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("Painel%1").arg(m_paineis.size()));
    label->setAlignment(alinhamento);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (!amostra.isEmpty())
        largura = qMax(largura, label->fontMetrics().horizontalAdvance(amostra)
                                    + 2 * (label->frameWidth() + label->margin()) + 4);
    label->setFixedWidth(largura);
    addWidget(label);
    m_paineis.append(label);
    return int(m_paineis.size()) - 1;
}

QLabel *StatusBarPanels::painel(int painel) const
{
    return painel >= 0 && painel < m_paineis.size() ? m_paineis[painel] : nullptr;
}

void StatusBarPanels::setTexto(int painel, const QString &texto)
{
    if (QLabel *l = this->painel(painel))
        l->setText(texto);
}

QString StatusBarPanels::texto(int painel) const
{
    const QLabel *l = this->painel(painel);
    return l ? l->text() : QString();
}

void StatusBarPanels::setWidgetDoPainel(int painel, QWidget *widget)
{
    QLabel *l = this->painel(painel);
    if (!l || !widget)
        return;
    // Any earlier layout is replaced; the new one has no margins so the widget fills the label.
    delete l->layout();
    auto *layout = new QVBoxLayout(l);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
}
