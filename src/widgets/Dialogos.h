#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Open, save and folder dialogs. In test mode they return scripted answers
// (an empty text is a cancel) and log what was asked.
namespace Dialogos {

struct Pedido
{
    QString tipo;     // "abrir", "salvar", "pasta"
    QString titulo;
    QString pasta;    // initial folder or file
    QString filtro;
};

QString abrirArquivo(QWidget *pai, const QString &titulo, const QString &pasta,
                     const QString &filtro);
QString salvarArquivo(QWidget *pai, const QString &titulo, const QString &arquivoInicial,
                      const QString &filtro, const QString &extensaoPadrao = {});
QString escolherPasta(QWidget *pai, const QString &titulo, const QString &pasta);

// Switching test mode on or off empties the log and the script.
void ativarModoTeste();
void desativarModoTeste();
// Added to what is still queued; a save answer without suffix gets extensaoPadrao.
void programarRespostas(const QStringList &respostas);
int respostasPendentes();
QList<Pedido> registro();
void limparRegistro();
}
