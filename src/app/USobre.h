#pragma once

#include <QDateTime>
#include <QDialog>

class QLabel;

// The About window: version and date of the running program.
class TfrmSobre : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget *parent = nullptr);

    // "Versão " and the four numbers of this build.
    static QString linhaVersao();
    // "Última Atualização: " and the date and time of the program file (no time at
    // exactly midnight).
    static QString linhaAtualizacao(const QDateTime &modificacao);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void preencher();

    QLabel *LblVersao = nullptr;
    QLabel *LblAtualizacao = nullptr;
};
