/*
 * Imports a bank return file. The file is loaded and parsed up front to check its generation date
 * and its records; only then is --data-contabil checked and the database opened.
 * ImportadorRetorno::importar runs under a journal row, and a duplicate file is refused with exit
 * status 1.
 */
#include "cli/Cli.h"
#include "collections/core/ImportadorRetorno.h"
#include "common/ConversionError.h"
#include "common/ErroArquivo.h"
#include "common/U_Funcoes.h"
#include "data/core/TravaImportacao.h"
#include "data/core/HistoricoOperacoes.h"

// Imports a return file as the import window does, without the questions.
int cmdImportarRetorno(CliContexto &c)
{
    const QStringList args = c.posicionais();
    if (args.size() != 1) {
        c.erro(QStringLiteral("Uso: simples-cli importar-retorno ARQUIVO --data-contabil DD/MM/AAAA"));
        return 2;
    }
    LinhasArquivo linhas;
    try {
        linhas = LinhasArquivo::carregar(args.first());
        // A generation date that fails validation marks the file format as invalid.
        if (!U_Funcoes::DataValida(RetornoParser::textoDataGeracao(linhas))) {
            c.erro(TextosRetorno::FormatoInvalido);
            return 1;
        }
        // The result is discarded: the call runs only so that its exceptions, such as a bad
        // trailer count, surface before any database work.
        RetornoParser::registros(linhas);
    } catch (const ErroArquivo &) {
        // A load error and a conversion error give the same message.
        c.erro(TextosRetorno::FormatoInvalidoOuInexistente);
        return 1;
    } catch (const ConversionError &) {   // the trailer's count
        c.erro(TextosRetorno::FormatoInvalidoOuInexistente);
        return 1;
    }

    // The file is checked before the date, so a bad file is reported even when the date is
    // missing.
    const QString data = c.opcao(QStringLiteral("data-contabil")).trimmed();
    if (data.isEmpty()) {
        c.erro(TextosRetorno::InformeDataContabil);
        return 1;
    }
    const QDate dataContabil = U_Funcoes::TextoParaData(data);
    if (!dataContabil.isValid()) {
        c.erro(TextosRetorno::DataInvalida);
        return 1;
    }

    TDM &dm = c.banco();
    HistoricoOperacoes::Operacao historico(dm.BD, HistoricoOperacoes::Tipo::Retorno, args.first(),
                                           [&c](const QString &m) { c.erro(m); });
    // The waiting notice is printed on the callback's first call only.
    bool avisou = false;
    const ResultadoRetorno r = ImportadorRetorno::importar(linhas, dataContabil, dm.Trans, {}, [&] {
        if (!avisou)
            c.erro(TravaImportacao::MensagemAguardando);
        avisou = true;
    });
    // A duplicate is recorded as refused with zero records, and nothing else is journaled.
    if (r.duplicado) {
        historico.concluir(HistoricoOperacoes::Situacao::Recusada, 0, TextosRetorno::JaImportado);
        c.erro(TextosRetorno::JaImportado);
        return 1;
    }
    historico.concluir(HistoricoOperacoes::Situacao::Concluida, r.registros, ImportadorRetorno::mensagemSucesso(r));
    c.mensagem(ImportadorRetorno::mensagemSucesso(r));
    return 0;
}
