#pragma once

#include "widgets/FormBase.h"

class DateEdit;
class QPushButton;
class Transaction;

// One page of totals of the collections booked in a range of accounting dates.
class TfrmRelatResumoMovto : public FormBase
{
    Q_OBJECT
public:
    explicit TfrmRelatResumoMovto(Transaction &tr, QWidget *parent = nullptr);

    void imprimir();

private:
    // Named as the permissions and the tests know them.
    DateEdit *DtEdtPeriodoIni = nullptr;
    DateEdit *DtEdtPeriodoFim = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnFechar = nullptr;

    Transaction &m_tr;
};
