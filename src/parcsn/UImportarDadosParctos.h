#pragma once

#include "widgets/FormBase.h"

#include <optional>

class LinhasArquivo;
struct CabecalhoParcsn;
struct JornalParcsn;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class StatusBarPanels;
class StatusProgress;
class Transaction;

// The import of a PARCSN file: the window asks for the file and the confirmation,
// shows the progress and each failed line; ImportadorParcsn does the work.
class TfrmImportarDadosParctos : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmImportarDadosParctos(Transaction &tr, QWidget *parent = nullptr);

    static const QString FiltroArquivos;

    // "&Processar" (tests call it directly to see what leaves the window).
    void processar();

protected:
    bool podeFechar() override { return !m_processando; }

private:
    void localizarArquivo();
    bool confirmarProcessamento(int vezes);
    // The period's new count when it was processed again meanwhile (nothing stored).
    std::optional<int> importar(const LinhasArquivo &linhas, const CabecalhoParcsn &cab, int vezes,
                                const JornalParcsn &jornal);

    Transaction &m_tr;
    QLabel *LblArquivo = nullptr;
    QLineEdit *JvCbEdtArquivo = nullptr;
    QToolButton *BtnLocalizar = nullptr;
    QPushButton *BtnProcessar = nullptr;
    QPushButton *BtnFechar = nullptr;
    StatusBarPanels *StatusBar1 = nullptr;
    StatusProgress *ProgressBar1 = nullptr;
    bool m_processando = false;
};
