/*
 * Sends every message box through one place. A single process-wide Estado holds the test flag, the
 * queue of scripted answers and the log of boxes. Normally mostrar() builds a QMessageBox with
 * plain text, Portuguese button labels and enough width for its caption, then runs it modally. In
 * test mode it logs a Caixa instead and returns an answer computed by respostaDeTeste(). Turning
 * test mode on or off resets Estado, so programarRespostas() must come after ativarModoTeste().
 */
#include "widgets/Mensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <QQueue>
#include <QtDebug>

namespace Mensagens {

namespace {

// State shared by every function here; the function-local static is created on first use.
struct Estado
{
    bool teste = false;
    QQueue<QMessageBox::StandardButton> respostas;
    // The boxes seen in test mode, in the order they were shown.
    QVector<Caixa> registro;
};

Estado &estado()
{
    static Estado e;
    return e;
}

QMessageBox::Icon iconeQt(Icone icone)
{
    // Nenhum, and any value not listed, gives NoIcon.
    switch (icone) {
    case Icone::Informacao: return QMessageBox::Information;
    case Icone::Pergunta: return QMessageBox::Question;
    case Icone::Aviso: return QMessageBox::Warning;
    case Icone::Erro: return QMessageBox::Critical;
    case Icone::Nenhum: break;
    }
    return QMessageBox::NoIcon;
}

// The boxes speak Portuguese whatever translations are installed.
void traduzBotoes(QMessageBox &caixa)
{
    static const struct { QMessageBox::StandardButton botao; const char *texto; } textos[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Yes, "&Sim"},
        {QMessageBox::No, "&Não"},
        {QMessageBox::Cancel, "Cancelar"},
        {QMessageBox::Abort, "&Abortar"},
        {QMessageBox::Retry, "&Repetir"},
        {QMessageBox::Ignore, "&Ignorar"},
        {QMessageBox::Close, "&Fechar"},
        {QMessageBox::YesToAll, "Sim para &todos"},
        {QMessageBox::NoToAll, "Nã&o para todos"},
    };
    for (const auto &t : textos) {
        // Only buttons the box actually has are relabelled; '&' marks the mnemonic letter.
        if (QAbstractButton *b = caixa.button(t.botao))
            b->setText(QString::fromUtf8(t.texto));
    }
}

// Answer of a box in test mode: the script for boxes that ask, else the default,
// else the first of Ok, Yes, No, Cancel that the box has.
QMessageBox::StandardButton respostaDeTeste(QMessageBox::StandardButtons botoes,
                                            QMessageBox::StandardButton padrao)
{
    Estado &e = estado();
    const int b = botoes.toInt();
    // b & (b - 1) clears the lowest set bit, so the result is nonzero only when there are two
    // flags or more: Yes|No gives nonzero, Ok alone gives 0. A box with a single button never
    // takes a scripted answer.
    const bool pergunta = (b & (b - 1)) != 0; // more than one button
    if (pergunta && !e.respostas.isEmpty()) {
        // The scripted answer is returned even when the box lacks that button; the mismatch only
        // produces a warning.
        const QMessageBox::StandardButton r = e.respostas.dequeue();
        if (!botoes.testFlag(r))
            qWarning("Mensagens: scripted answer %#x is not a button of the box", unsigned(r));
        return r;
    }
    // The default is used only when the box has that button.
    if (padrao != QMessageBox::NoButton && botoes.testFlag(padrao))
        return padrao;
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
        if (botoes.testFlag(b))
            return b;
    }
    // As a last resort, the lowest-valued button the box has; a box with no buttons answers
    // NoButton.
    for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (b & bit)
            return QMessageBox::StandardButton(bit);
    }
    return QMessageBox::NoButton;
}

}

QString paraExibir(const QString &texto)
{
    QString r = texto;
    // CRLF is replaced first so it becomes a single break; lone CRs follow. "a\r\nb\rc" becomes
    // "a\nb\nc".
    r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    r.replace(u'\r', u'\n');
    return r;
}

int larguraParaTitulo(const QString &titulo)
{
    // Title bars write in a bold face of about the program's size; the icon and the
    // three buttons beside it are each about a line high, with some room around.
    QFont fonte = QApplication::font();
    fonte.setBold(true);
    const QFontMetrics fm(fonte);
    // With a title 200 px wide and a line height of 16, the width is 200 + 4 × 24 + 24 = 320 px.
    return fm.horizontalAdvance(titulo) + 4 * (fm.height() + 8) + 24;
}

void ajustarAoTitulo(QMessageBox &caixa)
{
    // A box whose layout is not a grid is left unchanged.
    auto *grade = qobject_cast<QGridLayout *>(caixa.layout());
    if (!grade)
        return;
    // QMessageBox sizes itself from its layout: a spacer as wide as the caption needs.
    grade->addItem(new QSpacerItem(larguraParaTitulo(caixa.windowTitle()), 0, QSizePolicy::Fixed,
                                   QSizePolicy::Minimum),
                   grade->rowCount(), 0, 1, grade->columnCount());
}

QMessageBox::StandardButton mostrar(QWidget *pai, const QString &titulo, const QString &texto,
                                    Icone icone, QMessageBox::StandardButtons botoes,
                                    QMessageBox::StandardButton padrao)
{
    Estado &e = estado();
    if (e.teste) {
        // The answer is computed before logging, so the logged Caixa records what mostrar()
        // returns.
        Caixa c{titulo, texto, icone, botoes, respostaDeTeste(botoes, padrao), padrao};
        e.registro.append(c);
        return c.resposta;
    }

    QMessageBox caixa(iconeQt(icone), titulo, QString(), botoes, pai);
    // Messages carry file names and typed values: never read them as rich text.
    caixa.setTextFormat(Qt::PlainText);
    caixa.setText(paraExibir(texto));
    traduzBotoes(caixa);
    ajustarAoTitulo(caixa);
    if (padrao != QMessageBox::NoButton)
        caixa.setDefaultButton(padrao);
    // Blocks until the box closes.
    caixa.exec();
    // Esc clicks Qt's escape button (Cancel, else No, else the only button).
    if (QAbstractButton *clicado = caixa.clickedButton())
        return caixa.standardButton(clicado);
    if (QAbstractButton *esc = caixa.escapeButton())
        return caixa.standardButton(esc);
    return QMessageBox::NoButton;
}

void informacao(QWidget *pai, const QString &texto, const QString &titulo)
{
    mostrar(pai, titulo, texto, Icone::Informacao, QMessageBox::Ok);
}

void erro(QWidget *pai, const QString &titulo, const QString &texto)
{
    mostrar(pai, titulo, texto, Icone::Erro, QMessageBox::Ok);
}

void relatarErro(QWidget *pai, const QString &texto)
{
    mostrar(pai, QStringLiteral("Simples Nacional"), texto, Icone::Erro, QMessageBox::Ok);
}

bool confirmar(QWidget *pai, const QString &texto, const QString &titulo)
{
    return mostrar(pai, titulo, texto, Icone::Pergunta, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool confirmarExclusao(QWidget *pai, const QString &texto, const QString &titulo)
{
    return mostrar(pai, titulo, texto, Icone::Pergunta, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No)
           == QMessageBox::Yes;
}

void ativarModoTeste()
{
    // The whole state is reset before the flag is set, so the log and the script start empty.
    estado() = Estado{};
    estado().teste = true;
}

void desativarModoTeste()
{
    // Resetting to a default Estado also clears the test flag.
    estado() = Estado{};
}

bool modoTeste()
{
    return estado().teste;
}

void programarRespostas(const QVector<QMessageBox::StandardButton> &respostas)
{
    // New answers go after any still queued.
    for (auto r : respostas)
        estado().respostas.enqueue(r);
}

QVector<Caixa> registro()
{
    return estado().registro;
}

Caixa ultima()
{
    const auto &r = estado().registro;
    // An empty log gives a default Caixa: no icon and NoButton as the answer.
    return r.isEmpty() ? Caixa{} : r.last();
}

int respostasPendentes()
{
    return int(estado().respostas.size());
}

void limparRegistro()
{
    // Only the log is cleared; scripted answers still queued remain.
    estado().registro.clear();
}

}
