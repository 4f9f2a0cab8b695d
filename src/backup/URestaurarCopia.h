#pragma once

#include "widgets/FormBase.h"

#include <functional>

class Database;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Restaurar cópia...": a backup restored into a new database file (never over the
// one in use), checked table by table, and then, when the user wants it, made the
// database the program opens from the next start on.
class TfrmRestaurarCopia : public FormBase
{
    Q_OBJECT
public:
    // usarBanco points the configuration at the new database; false when it could not.
    using UsarBanco = std::function<bool(const QString &novo)>;

    TfrmRestaurarCopia(Database &emUso, UsarBanco usarBanco, QWidget *parent = nullptr);

    QLineEdit *EdtCopia;
    QPushButton *BtnProcurarCopia;
    QLineEdit *EdtNovoBanco;
    QPushButton *BtnProcurarNovo;
    QPlainTextEdit *MemoProgresso;
    QPushButton *BtnRestaurar;
    QPushButton *BtnFechar;

protected:
    bool podeFechar() override { return !m_trabalhando; }

private:
    void restaurar();

    Database &m_emUso;
    UsarBanco m_usarBanco;
    bool m_trabalhando = false;
};
