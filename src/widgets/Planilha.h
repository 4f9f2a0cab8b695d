#pragma once

#include "db/DataSetModel.h"

#include <QString>
#include <stdexcept>

class QAbstractItemModel;

// What a read-only grid shows, written as a spreadsheet: its column titles, then its rows
// in its order. XLSX keeps kinds (money as numbers formatted "#,##0.00", dates as dates,
// CNPJ and codes as text); CSV, for whatever reads text, is ";"-separated with a decimal
// comma, in Windows-1252 like the rest of our files.
namespace Planilha {

enum class Formato { Xlsx, Csv };

// By the file's suffix: ".csv" is CSV, anything else XLSX.
Formato formatoDoArquivo(const QString &arquivo);

class Erro : public std::runtime_error
{
public:
    explicit Erro(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// A DataSetModel is written from its values and column kinds; any other model from the
// text it displays. Replaces the file; throws Erro when it cannot be written.
void gravar(const QAbstractItemModel &modelo, const QString &arquivo, Formato formato);
inline void gravar(const QAbstractItemModel &modelo, const QString &arquivo)
{
    gravar(modelo, arquivo, formatoDoArquivo(arquivo));
}

// The save dialog's filter: XLSX first, CSV second.
QString filtroDialogo();
}
