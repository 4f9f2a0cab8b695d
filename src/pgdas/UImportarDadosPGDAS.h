#pragma once

#include "common/LinhasArquivo.h"
#include "widgets/FormBase.h"

class FileView;
class QLineEdit;
class QPushButton;
class QToolButton;
class StatusBarPanels;
class StatusProgress;
class Transaction;

// The import of a PGDAS file: load it, look at it and import it in one go. The work is
// done by ImportadorPgdas on the lines loaded here; the window asks, shows and moves the
// progress bar.
class TfrmImportarDadosPGDAS : public FormBase
{
    Q_OBJECT
public:
    // codMunicipio: the session's municipality code, which picks the revenue lines.
    TfrmImportarDadosPGDAS(Transaction &tr, const QString &codMunicipio, QWidget *parent = nullptr);

    static const QString FiltroArquivos;

protected:
    bool teclaEnter(QWidget *w) override;
    bool podeFechar() override { return !m_processando; }

private:
    void localizarArquivo();
    void carregarDigitado();
    // Loads the file into the view and tests it; a file that cannot be read leaves the
    // window without a file and goes on to the default error report.
    void carregar(const QString &caminho);
    void semArquivo();
    void processar();

    QLineEdit *JvCbEdtArquivo = nullptr;
    QToolButton *BtnArquivo = nullptr;
    FileView *MemoConteudo = nullptr;
    QPushButton *BtnProcessar = nullptr;
    QPushButton *BtnFechar = nullptr;
    StatusBarPanels *StatusBar1 = nullptr;
    StatusProgress *ProgressBar1 = nullptr;

    Transaction &m_tr;
    QString m_codMunicipio;
    LinhasArquivo m_linhas;
    bool m_processando = false;
};
