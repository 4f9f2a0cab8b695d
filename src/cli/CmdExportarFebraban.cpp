/*
 * Writes the FEBRABAN export for one accounting date through ExportadorFebraban. The command
 * checks --data and --banco, reads the parameters row for the abbreviation, the FEBRABAN code and
 * the default folder, and confirms that movements exist for that date. It then resolves the output
 * path, writes the file and journals the outcome. Checks fail in a fixed order and the first
 * failure decides the message.
 */
#include "cli/Cli.h"
#include "data/core/HistoricoOperacoes.h"
#include "common/U_Funcoes.h"
#include "data/core/ParametrosMunicipio.h"
#include "export/core/ExportadorFebraban.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

namespace {

// As the login loads them from the parameters row; a null column is an empty text.
ParametrosMunicipio lerSessao(Transaction &tr)
{
    // A missing parameters row becomes a default-constructed value, so later reads see empty
    // fields rather than an empty optional.
    return ParametrosMunicipio::ler(tr).value_or(ParametrosMunicipio{});
}

// Accepts only ASCII 0 to 9 and returns true for an empty string; an empty code is rejected
// earlier.
bool somenteDigitos(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}

int cmdExportarFebraban(CliContexto &c)
{
    const QString textoData = c.opcao(QStringLiteral("data")).trimmed();
    const QString banco = c.opcao(QStringLiteral("banco")).trimmed();
    QString saida = c.opcao(QStringLiteral("saida"));

    // The order is an empty date, then an empty bank code, then an invalid date, then a bad bank
    // code; each exits with 1.
    if (textoData.isEmpty()) {
        c.erro(ExportadorFebraban::mensagemDataVazia());
        return 1;
    }
    if (banco.isEmpty()) {
        c.erro(ExportadorFebraban::mensagemBancoVazio());
        return 1;
    }
    if (!U_Funcoes::DataValida(textoData)) {
        c.erro(ExportadorFebraban::mensagemDataInvalida());
        return 1;
    }
    // The window's field takes at most three digits.
    if (banco.size() > 3 || !somenteDigitos(banco)) {
        c.erro(QStringLiteral("Código do banco inválido: informe até 3 dígitos."));
        return 1;
    }

    TDM &dm = c.banco();
    const ParametrosMunicipio sessao = lerSessao(dm.Trans);
    // Without --saida the file goes where the window's save dialog would start.
    if (saida.isEmpty()) {
        // When the default folder is blank or is not a directory, --saida is required and its
        // absence exits with 2.
        if (sessao.pastaPadrao.isEmpty() || !QFileInfo(sessao.pastaPadrao).isDir()) {
            c.erro(QStringLiteral("Informe o arquivo a gerar (--saida ARQUIVO)."));
            return 2;
        }
        saida = sessao.pastaPadrao;
    }
    DadosExportacaoFebraban dados;
    dados.dataContabil = U_Funcoes::TextoParaData(textoData);
    dados.banco = U_Funcoes::ZerosEsquerda(banco, 3);
    dados.sigla = sessao.sigla;
    dados.codFebraban = sessao.codFebraban;
    dados.parcelamento = ExportadorFebraban::lerParcelamento(dm.Trans);

    ExportadorFebraban exportador(dm.Trans);
    // When this returns false there are no movements for the date, so nothing is written and no
    // journal row is started.
    if (!exportador.abrirMovimentos(dados.dataContabil)) {
        c.erro(ExportadorFebraban::mensagemNenhumRegistro());
        return 1;
    }

    // A folder gets the name the window would propose.
    if (QFileInfo(saida).isDir())
        saida = QDir(saida).filePath(ExportadorFebraban::nomeProposto(dados.dataContabil));
    if (QFileInfo::exists(saida)) {
        if (!c.temOpcao(QStringLiteral("sobrescrever"))) {
            c.erro(QStringLiteral("O arquivo ") + QFileInfo(saida).fileName()
                   + QStringLiteral(" existe nesta pasta.\rUse --sobrescrever para substituí-lo."));
            return 1;
        }
        // The old file stays until the new one is complete and takes its place.
    }

    // The journal row starts only after every check has passed, so earlier refusals leave no trace
    // in it.
    HistoricoOperacoes::Operacao historico(dm.BD, HistoricoOperacoes::Tipo::Febraban, {},
                                           [&c](const QString &m) { c.erro(m); });
    try {
        const ResultadoExportacaoFebraban r = exportador.gravar(saida, dados);
        // The record count comes from the writer's result and is narrowed to int for the journal.
        historico.concluir(HistoricoOperacoes::Situacao::Concluida, int(r.registros),
                           ExportadorFebraban::mensagemSucesso(r), saida);
        c.mensagem(ExportadorFebraban::mensagemSucesso(r));
    } catch (const ErroExportacao &e) {
        historico.concluir(HistoricoOperacoes::Situacao::Falhou, 0, ExportadorFebraban::mensagemErro(e.message()));
        c.erro(ExportadorFebraban::mensagemErro(e.message()));
        return 1;
    }
    return 0;
}
