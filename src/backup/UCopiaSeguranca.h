#pragma once

#include "widgets/FormBase.h"

class Database;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Cópia de segurança...": a backup of the database in use, which stays open and usable
// while the engine writes it; the engine's report lines show the progress.
class TfrmCopiaSeguranca : public FormBase
{
    Q_OBJECT
public:
    TfrmCopiaSeguranca(Database &banco, QWidget *parent = nullptr);

    QLabel *LblBanco;
    QLineEdit *EdtArquivo;
    QPushButton *BtnProcurar;
    QPlainTextEdit *MemoProgresso;
    QPushButton *BtnIniciar;
    QPushButton *BtnFechar;

protected:
    bool podeFechar() override { return !m_trabalhando; }

private:
    void procurar();
    void iniciar();

    Database &m_banco;
    bool m_trabalhando = false;
};
