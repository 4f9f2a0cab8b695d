#pragma once

#include "widgets/MaskEdit.h"

#include <QDate>

class QCalendarWidget;
class QLabel;

// A date typed as dd/mm/yyyy over the mask "99/99/9999", with a button that drops down
// a calendar (week from Sunday). The empty field reads "  /  /    ".
class DateEdit : public MaskEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    static QString formato() { return QStringLiteral("dd/MM/yyyy"); }

    // Invalid when the field is empty, partly typed or no calendar date (31/02/2024).
    QDate date() const;
    // An invalid date empties the field.
    void setDate(const QDate &date);
    // The text as typed, "  /  /    " when empty.
    QString dateText() const { return text(); }

    // The caption of the drop-down calendar ("Selecione uma data").
    void setTituloCalendario(const QString &titulo);
    QString tituloCalendario() const { return m_titulo; }

public slots:
    void abrirCalendario();

signals:
    // A date picked in the calendar (not typed).
    void dataEscolhida(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void escolher(const QDate &date);

    QWidget *m_popup = nullptr;
    QCalendarWidget *m_calendario = nullptr;
    QLabel *m_cabecalho = nullptr;
    QString m_titulo;
};
