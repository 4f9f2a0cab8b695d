#pragma once

#include "common/LinhasArquivo.h"
#include "collections/core/RetornoParser.h"
#include "common/Currency.h"

#include <QDate>
#include <QString>
#include <functional>

class Query;
class Transaction;

// The texts the import shows, shared by the window and simples-cli.
namespace TextosRetorno {
inline const QString Confirmacao =
    QStringLiteral("Deseja realmente processar a importação/exportação dos dados?");
inline const QString FormatoInvalido = QStringLiteral("Formato de arquivo inválido.");
inline const QString FormatoInvalidoOuInexistente =
    QStringLiteral("Formato de arquivo inválido ou arquivo inexistente.");
inline const QString DataInvalida = QStringLiteral("Data inválida.");
inline const QString InformeDataContabil = QStringLiteral("Informe a data contábil.");
inline const QString JaImportado = QStringLiteral(
    "Não foi possível efetuar a importação.\rEste arquivo de retorno já foi importado.");
}

struct ResultadoRetorno
{
    bool duplicado = false;   // refused: a remittance with the same eight values exists
    int remessa = 0;          // sr_sequencia of the new remittance
    int registros = 0;        // N
    Currency total;           // from the trailer
    QString arquivo;          // file name without folder, as it was before the rename
    QString renomeadoPara;    // the new path, empty when not renamed
    int empresasNovas = 0;
};

// Imports a return file: one remittance, a company for every unknown CNPJ and one
// movement row per detail line, all committed together at the end. A failure anywhere
// rolls the transaction back, so nothing of a failed run is ever stored.
namespace ImportadorRetorno {

// Called with (0, N) before the first line and (i, N) after line i.
using Progresso = std::function<void(int atual, int total)>;

// Parses the lines and writes them; renames the file of a committed import.
// Throws ConversionError or FbError (after the rollback) when the import fails.
// While another import holds the database, aguardando is called about once a second
// (TravaImportacao); ErroTrava after the longest wait.
ResultadoRetorno importar(const LinhasArquivo &linhas, const QDate &dataContabil, Transaction &tr,
                          const Progresso &progresso = {}, const std::function<void()> &aguardando = {});

// The database step alone, on parsed content; it neither renames nor names a file.
ResultadoRetorno gravar(const ConteudoRetorno &conteudo, const QDate &dataContabil,
                        Transaction &tr, const Progresso &progresso = {},
                        const std::function<void()> &aguardando = {});

// The movement insert, prepared once per run for the given remittance, and one row of it
// (the benchmark's bare loop uses the same statement).
void prepararMovimento(Query &q, int remessa);
void inserirMovimento(Query &q, int sequencia, int codSimples, const DetalheRetorno &d);

// Folder + name without extension + "_R" + key + extension: ARQ0001.RET -> ARQ0001_R15.RET.
QString caminhoImportado(const QString &caminho, int remessa);

// "R$ 1.234,56": textoMoeda (common/Moeda.h), kept under this name for its callers.
QString formatoMoeda(Currency valor);

// The report shown after a successful import.
QString mensagemSucesso(const ResultadoRetorno &r);

}
