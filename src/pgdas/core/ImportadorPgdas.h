#pragma once

#include "common/LinhasArquivo.h"
#include "pgdas/core/PgdasParser.h"

#include <QString>
#include <functional>
#include <stdexcept>

class Transaction;

// The texts the import shows, shared by the window and simples-cli.
namespace TextosPgdas {
inline const QString Confirmacao = QStringLiteral("Confirma a importação do arquivo?");
inline const QString FormatoInvalido = QStringLiteral("Formato de arquivo inválido.");
inline const QString JaProcessado = QStringLiteral("Este arquivo já foi processado!");
}

// A failure while importing, with the line of the file it belongs to: the line of the
// text that did not convert, or the line in hand when the database refused.
class ErroLinhaPgdas : public std::runtime_error
{
public:
    ErroLinhaPgdas(int linha, const QString &mensagem);
    int linha() const { return m_linha; }
    QString causa() const { return m_mensagem; }
    // "Erro na linha K do arquivo:\r" followed by the error's own message.
    QString message() const;

private:
    int m_linha;
    QString m_mensagem;
};

struct ResultadoPgdas
{
    bool duplicado = false;   // refused: rows with the same dates and N exist
    int gravados = 0;         // rows written
};

// Imports a PGDAS file into simples_pgdas: a row per "1010" revenue line of this
// municipality for every company known to it, a summary row for a known company's
// declaration without one, and the register's empty names filled in. The whole file
// goes in one transaction: any failure rolls it back, so a corrected file can then be
// imported whole instead of being refused as already processed.
namespace ImportadorPgdas {

// Called with (0, N) before the first declaration and (L, N) as line L is passed.
using Progresso = std::function<void(int atual, int total)>;

// Throws ErroLinhaPgdas (after the rollback) when the import fails.
// While another import holds the database, aguardando is called about once a second
// (TravaImportacao); ErroTrava after the longest wait, with nothing stored.
ResultadoPgdas importar(const LinhasArquivo &linhas, const QString &codMunicipio, Transaction &tr,
                        const Progresso &progresso = {}, const std::function<void()> &aguardando = {});

// The database step alone, on parsed content.
ResultadoPgdas gravar(const ConteudoPgdas &conteudo, const QString &codMunicipio, Transaction &tr,
                      const Progresso &progresso = {}, const std::function<void()> &aguardando = {});

// "Importação efetuada com êxito!\r\r" N " registro(s) gravado(s)".
QString mensagemSucesso(int gravados);

// The insert of one row of simples_pgdas, with its 21 columns; the benchmark's bare loop
// inserts the same rows.
QString sqlInsercao();

}
