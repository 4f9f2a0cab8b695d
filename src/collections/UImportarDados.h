#pragma once

#include "common/LinhasArquivo.h"
#include "widgets/FormBase.h"

class DateEdit;
class FileView;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class StatusBarPanels;
class StatusProgress;

// The import of a collection return file: load it, look at it, give the accounting
// date and import it in one go. The work is done by ImportadorRetorno on the lines
// loaded here; the window asks, shows and moves the progress bar.
class TfrmImportarDados : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmImportarDados(QWidget *parent = nullptr);

    static const QString FiltroArquivos;

protected:
    bool teclaEnter(QWidget *w) override;
    bool podeFechar() override { return !m_processando; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void localizarArquivo();
    void carregarDigitado();
    // Loads the file into the view and tests its header date; throws when the file
    // cannot be read or the trailer count is no number.
    void carregar(const QString &caminho);
    void semArquivo();
    void processar();
    // Input that arrived during the run is delivered now, while it is still refused.
    void encerrarProcessamento();

    QLineEdit *LblEdtArquivoRetorno = nullptr;
    QToolButton *BitBtnLocalizarArquivo = nullptr;
    DateEdit *DtEdtDataContabil = nullptr;
    FileView *MemoVisualizacao = nullptr;
    QPushButton *BtnProcessar = nullptr;
    QPushButton *BtnFechar = nullptr;
    StatusBarPanels *SBImportar = nullptr;
    StatusProgress *ProgressBar1 = nullptr;

    LinhasArquivo m_linhas;
    bool m_processando = false;
};
