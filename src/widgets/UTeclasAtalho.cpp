/*
 * Builds a fixed-size tool dialog showing the shortcut list as plain text in a read-only 8-point
 * editor, with no wrapping, no scroll bars and no layout margins.
 */
#include "widgets/UTeclasAtalho.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
QStringList linhas()
{
    // The empty first and third entries give blank lines around the title; the leading space
    // indents the keys beneath it.
    return {
        QString(),
        QStringLiteral("F1 - Teclas de atalho"),
        QString(),
        QStringLiteral(" F5 - Novo registro"),
        QStringLiteral(" F6 - Salvar"),
        QStringLiteral(" F7 - Gravar alterações"),
        QStringLiteral(" F8 - Excluir registro"),
        QStringLiteral(" F9 - Cancelar alterações"),
    };
}
}

TfrmTeclasAtalho::TfrmTeclasAtalho(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTeclasAtalho"));
    setWindowTitle(QStringLiteral("Teclas de atalho"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Fixed at this size and with scroll bars off, the whole list is shown at once with no
    // scrolling.
    setFixedSize(148, 156);

    auto *texto = new QPlainTextEdit(this);
    texto->setObjectName(QStringLiteral("MemoTeclas"));
    texto->setPlainText(linhas().join(QLatin1Char('\n')));
    // Only to be read: no caret, no selection, no focus, no menu.
    texto->setReadOnly(true);
    texto->setTextInteractionFlags(Qt::NoTextInteraction);
    texto->setFocusPolicy(Qt::NoFocus);
    texto->setContextMenuPolicy(Qt::NoContextMenu);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont fonte = texto->font();
    fonte.setPointSize(8);
    texto->setFont(fonte);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(texto);
}

void TfrmTeclasAtalho::mostrar(QWidget *pai)
{
    // Created on the stack: exec blocks until the dialog closes, and the dialog is destroyed when
    // mostrar returns.
    TfrmTeclasAtalho janela(pai);
    janela.exec();
}
