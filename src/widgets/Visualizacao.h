#pragma once

#include "report/Relatorio.h"

#include <QDialog>
#include <QPrinter>

class QAction;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;

// The preview from which the user prints: pages, zoom, page set-up, find text and
// saving as PDF.
class JanelaVisualizacao : public QDialog
{
    Q_OBJECT
public:
    explicit JanelaVisualizacao(const Relatorio &relatorio, QWidget *parent = nullptr);
    ~JanelaVisualizacao() override;

    const Relatorio &relatorio() const { return m_relatorio; }
    QPrintPreviewWidget *previa() const { return m_previa; }

    // 1-based, as the page label shows it.
    int paginaAtual() const;
    void irParaPagina(int pagina);
    // Goes to the next page (after the current one, wrapping) holding the text, and
    // marks it there; false, with a note in the status line, when no page holds it.
    bool localizar(const QString &termo);
    // Writes the report as PDF; false after an error message.
    bool salvarPdf(const QString &arquivo);

    QAction *ActImprimir = nullptr;
    QAction *ActConfigurarPagina = nullptr;
    QAction *ActSalvarPdf = nullptr;
    QAction *ActPrimeira = nullptr;
    QAction *ActAnterior = nullptr;
    QAction *ActProxima = nullptr;
    QAction *ActUltima = nullptr;
    QAction *ActAumentarZoom = nullptr;
    QAction *ActReduzirZoom = nullptr;
    QAction *ActLarguraPagina = nullptr;
    QAction *ActPaginaInteira = nullptr;
    QAction *ActFechar = nullptr;
    QLineEdit *EdtLocalizar = nullptr;
    QLabel *LblPagina = nullptr;
    QLabel *LblStatus = nullptr;

private:
    void montarTela();
    void pintar(QPrinter *impressora);
    void imprimir();
    void configurarPagina();
    void adotarPapel();
    void salvarComo();
    void atualizarNavegacao();

    Relatorio m_relatorio;
    QPrinter m_impressora;
    QPrintPreviewWidget *m_previa = nullptr;
    QString m_termo;
};

// Shows a report in the preview, modally. In test mode the preview is not shown:
// the reports are kept for the test to look at.
namespace Visualizacao {
void exibir(const Relatorio &relatorio, QWidget *pai);
void ativarModoTeste();
void desativarModoTeste();
QVector<Relatorio> exibidos();
void limpar();
}
