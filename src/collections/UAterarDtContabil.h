#pragma once

#include "widgets/FormBase.h"

class DateEdit;
class QLabel;
class QPushButton;

// Moves one remittance to another accounting date. The browser hands in the remittance
// as it shows it and, after the dialog closes, reads alterou() to know whether to reload.
class TfrmAlterarDtContabil : public FormBase
{
    Q_OBJECT
public:
    TfrmAlterarDtContabil(int sequencia, const QString &dtGeracao, const QString &dtContabil,
                          const QString &qtRegistros, const QString &vrTotal,
                          QWidget *parent = nullptr);

    // Set once the new date is stored.
    bool alterou() const { return m_alterou; }


private:
    void confirmar();
    bool gravar(const QDate &novaData);

    DateEdit *DtEdtNovaData = nullptr;
    QPushButton *BtnConfirmar = nullptr;
    QPushButton *BtnCancelar = nullptr;

    int m_sequencia;
    bool m_alterou = false;
};
