#pragma once

#include "db/RowSet.h"
#include "report/Relatorio.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// The printed entries of one company's instalment plans.
namespace RelatorioLanctosParcsn {

// The report's texts.
struct Textos
{
    QString razaoSocial;
    QString endereco;
    QString contato;
    QString tituloPrinc;
    QString titPageheader;
};

// Letterhead lines from the parameters row (null or empty parts are left out).
QString endereco(const QString &ender, const QString &cidade, const QString &cep);
QString contato(const QString &fone, const QString &cnpj);
// Titles for the CNPJ already punctuated; a period only when both dates are valid.
void titulos(Textos &t, const QString &cnpjMascarado, const QDate &inicial, const QDate &final);

// Plans in the order shown, with each plan's debts and guides at the same index.
struct Dados
{
    RowSet planos;
    QVector<RowSet> debitos;
    QVector<RowSet> pagamentos;
};

Relatorio montar(const Textos &t, const Dados &d, const QDateTime &impressoEm);

}
