#pragma once

#include <QGridLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;

// What every window needs and none should write again.
namespace KitJanela {

// A window's boundary for an action that touches the database: runs it and shows a
// database refusal (FbError) through the program's error report. Anything else (misuse
// of the layer, a conversion the window did not check) goes on to the application's
// last-resort handler: it is a fault, not a refusal.
void executar(QWidget *janela, const std::function<void()> &acao);

// The same boundary as a slot: connect(botao, &QToolButton::clicked, this,
// KitJanela::protegido(this, [this] { salvar(); })).
inline std::function<void()> protegido(QWidget *janela, std::function<void()> acao)
{
    return [janela, acao = std::move(acao)] { executar(janela, acao); };
}

// A label above its field, the way the forms lay them out: the label in grid row
// linha * 2, the field below it, both over `colunas` columns. The field gets its
// objectName and, when given, the hint as tooltip and status tip.
template <class Campo>
Campo *rotulado(QGridLayout *grade, int linha, int coluna, int colunas, Campo *campo,
                const QString &nome, const QString &rotulo, const QString &dica = {})
{
    campo->setObjectName(nome);
    auto *r = new QLabel(rotulo, campo->parentWidget());
    r->setBuddy(campo);
    if (!dica.isEmpty()) {
        campo->setToolTip(dica);
        campo->setStatusTip(dica);
    }
    grade->addWidget(r, linha * 2, coluna, 1, colunas);
    grade->addWidget(campo, linha * 2 + 1, coluna, 1, colunas);
    return campo;
}

// The width a line edit needs to show `texto` whole in its own font, with the cursor at
// its end: a field one pixel too narrow scrolls its first character away while focused.
int larguraParaTexto(const QLineEdit *campo, const QString &texto);

// The icon with a faded look while its button is disabled: the style's own disabled
// look of a dark, grey icon is hardly told from the enabled one.
QIcon iconeComDesabilitado(const QIcon &icone);

// The same for a label (its frame, margin and indent included).
int larguraParaRotulo(QLabel *rotulo, const QString &texto);

// A push button with its objectName and hint that Enter in a field does not press
// (Enter there moves to the next control).
QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto, const QString &dica);

// A window's toolbar whose buttons may answer a function key (the text of such a button
// is usually the key itself, "F6").
class BarraComTeclas
{
public:
    explicit BarraComTeclas(QToolBar *barra) : m_barra(barra) {}

    // Adds a raised-on-hover button: objectName, text, the hint as tooltip and status tip,
    // the standard icon when one is given; `tecla` (Qt::Key_F6...) clicks it while enabled.
    QToolButton *botao(const QString &nome, const QString &texto, const QString &dica,
                       QStyle::StandardPixmap icone = QStyle::SP_CustomBase, int tecla = 0);

    // For FormBase::teclaFuncao: clicks the enabled button of the key. True when a button
    // has that key, enabled or not (the key is taken either way).
    bool tecla(int key) const;

    QToolBar *barra() const { return m_barra; }

private:
    QToolBar *m_barra;
    QHash<int, QToolButton *> m_teclas;
};

}
