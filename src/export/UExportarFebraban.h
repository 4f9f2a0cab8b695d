/*
 * Declares the Febraban export dialog, its public widgets and the two flags that control first
 * showing and re-entry.
 */
#pragma once

#include "widgets/FormBase.h"

class DateEdit;
class DigitsEdit;
class QGroupBox;
class QPushButton;
class QTreeWidget;

// Export of one accounting date's collections to a Febraban bar-code collection file.
class TfrmExportarFebraban : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmExportarFebraban(QWidget *parent = nullptr);

    QGroupBox *GrpBxRemessas;
    QTreeWidget *TreeView1;
    QGroupBox *GrpBxDataContabil;
    DateEdit *DtEdtDataContabil;
    QGroupBox *GrpBxCodBanco;
    DigitsEdit *EdtCodBanco;
    QPushButton *BtnExportar;
    QPushButton *BtnFechar;

    // Lets callers outside the dialog see whether a file is being written.
    bool exportando() const { return m_exportando; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool teclaEnter(QWidget *w) override;
    // Refuses to close while a file is being written.
    bool podeFechar() override { return !m_exportando; }

private:
    void carregarDatas();
    void escolherData();
    void exportar();
    void executarExportacao();

    // Set on the first show, so the dates are loaded only once.
    bool m_ativada = false;
    bool m_exportando = false;
};
