#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// Every message box of the program passes here. Texts are written as the system's
// messages are (a carriage return is a line break) and shown with real line breaks.
// In test mode nothing is shown: answers come from a script and every box is logged.
namespace Mensagens {

enum class Icone { Nenhum, Informacao, Pergunta, Aviso, Erro };

struct Caixa
{
    QString titulo;
    QString texto;
    Icone icone = Icone::Nenhum;
    QMessageBox::StandardButtons botoes;
    QMessageBox::StandardButton resposta = QMessageBox::NoButton;
    QMessageBox::StandardButton padrao = QMessageBox::NoButton;   // Enter's button
};

// The generic box: returns the button pressed (Esc gives the escape button).
QMessageBox::StandardButton mostrar(QWidget *pai, const QString &titulo, const QString &texto,
                                    Icone icone, QMessageBox::StandardButtons botoes,
                                    QMessageBox::StandardButton padrao = QMessageBox::NoButton);

// Shortcuts for the common shapes.
void informacao(QWidget *pai, const QString &texto, const QString &titulo = QStringLiteral("Informação"));
void erro(QWidget *pai, const QString &titulo, const QString &texto);
// "Confirmação", question icon, Yes/No: true on Yes.
bool confirmar(QWidget *pai, const QString &texto, const QString &titulo = QStringLiteral("Confirmação"));
// The same for a question whose Yes destroys something: No is the default button, so a
// hasty Enter keeps the data.
bool confirmarExclusao(QWidget *pai, const QString &texto,
                       const QString &titulo = QStringLiteral("Confirmação"));

// The program's error report: captioned "Simples Nacional", error icon, the error's own
// text. The application's last-resort handler and every window's boundary use it.
void relatarErro(QWidget *pai, const QString &texto);

// The width a box needs for the window manager to write its whole caption beside the
// window's icon and buttons; ajustarAoTitulo() keeps a box at least that wide.
int larguraParaTitulo(const QString &titulo);
void ajustarAoTitulo(QMessageBox &caixa);

// "\r" as a line break for display.
QString paraExibir(const QString &texto);

// Test mode; switching it on or off empties the log and the script.
void ativarModoTeste();
void desativarModoTeste();
bool modoTeste();
// Answers given, in order, to the boxes that ask (more than one button); a box with a
// single button, or one that finds the script empty, answers with its default button,
// else the first of Ok, Yes, No, Cancel it has. Adds to what is still queued.
void programarRespostas(const QVector<QMessageBox::StandardButton> &respostas);
// Scripted answers not used yet (a test can check its script was consumed).
int respostasPendentes();
QVector<Caixa> registro();
Caixa ultima();
void limparRegistro();
}
