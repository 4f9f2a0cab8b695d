#pragma once

#include <QStatusBar>
#include <QVector>

class QLabel;

// A status bar of numbered panels of fixed width, each a text (Panels[i].Text) or a
// widget placed over it (a progress bar).
class StatusBarPanels : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBarPanels(QWidget *parent = nullptr);

    // Appends a panel; returns its index. `amostra` is the widest text the panel shows:
    // the panel is widened to fit it in the font in use (`largura` is the minimum).
    int adicionarPainel(int largura, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter,
                        const QString &amostra = QString());
    int painelCount() const { return int(m_paineis.size()); }

    void setTexto(int painel, const QString &texto);
    QString texto(int painel) const;
    QLabel *painel(int painel) const;

    // Puts `widget` over the panel, filling it; the panel's text is hidden under it.
    void setWidgetDoPainel(int painel, QWidget *widget);

private:
    QVector<QLabel *> m_paineis;
};
