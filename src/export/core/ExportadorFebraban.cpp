/*
 * Reads what the export needs and writes the file. The accounting dates and the instalment
 * parameters come through the caller's transaction. The payments come through m_q on m_leitura, a
 * read-only snapshot this object owns. Call abrirMovimentos first, then either gravar or
 * fecharMovimentos; both paths end the snapshot. gravar writes the A record, one G record per row
 * and the Z record. It rethrows logic errors as they are and turns every other failure into
 * ErroExportacao.
 */
#include "export/core/ExportadorFebraban.h"

#include "common/ConversionError.h"
#include "common/PontosDeTeste.h"
#include "common/TextoErro.h"
#include "data/core/ParametrosMunicipio.h"
#include "db/FbError.h"
#include "db/Transaction.h"
#include "export/core/GravadorTexto.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The columns of the movement query, looked up once per run.
struct Campos
{
    // The column indices are looked up once; movimento then reads each row by index.
    explicit Campos(const Query &q)
        : cnpj(q.fieldIndex(QStringLiteral("sc_cnpj"))),
          dtArrec(q.fieldIndex(QStringLiteral("sm_dtarrec"))),
          dtVencto(q.fieldIndex(QStringLiteral("sm_dtvencto"))),
          mes(q.fieldIndex(QStringLiteral("sm_mes"))),
          ano(q.fieldIndex(QStringLiteral("sm_ano"))),
          principal(q.fieldIndex(QStringLiteral("sm_vrprincipal"))),
          multa(q.fieldIndex(QStringLiteral("sm_vrmulta"))),
          juros(q.fieldIndex(QStringLiteral("sm_vrjuros"))),
          vraut(q.fieldIndex(QStringLiteral("sm_vraut")))
    {
    }

    // A null date stays invalid and a null number becomes 0; a value that does not convert throws
    // ConversionError, which gravar turns into ErroExportacao.
    MovimentoFebraban movimento(const Query &q) const
    {
        MovimentoFebraban m;
        m.cnpj = q.field(cnpj).asString();
        m.dtArrec = q.field(dtArrec).asDate();
        m.dtVencto = q.field(dtVencto).asDate();
        m.mes = q.field(mes).asInteger();
        m.ano = q.field(ano).asInteger();
        m.principal = q.field(principal).asCurrency();
        m.multa = q.field(multa).asCurrency();
        m.juros = q.field(juros).asCurrency();
        m.vraut = q.field(vraut).asCurrency();
        return m;
    }

    int cnpj, dtArrec, dtVencto, mes, ano, principal, multa, juros, vraut;
};

}

// m_q is bound to m_leitura, so m_leitura must be declared before m_q to be constructed first.
ExportadorFebraban::ExportadorFebraban(Transaction &tr)
    : m_leitura(tr.database(), Transaction::Tipo::Leitura), m_q(m_leitura)
{
}

ParcelamentoFebraban ExportadorFebraban::lerParcelamento(Transaction &tr)
{
    ParcelamentoFebraban p;
    const auto parametros = ParametrosMunicipio::ler(tr);
    if (!parametros)
        return p;   // no parameters row: nothing is an instalment but amounts of 0
    const Currency valor = parametros->vrParcelamento;
    const int64_t ano = parametros->exercicioParcelamento.value_or(0);
    // An amount of 0 or less becomes 0, and a year below 1 becomes 0: a year of -3 gives 0.
    p.valor = valor > Currency() ? valor : Currency();
    p.ano = ano >= 1 ? ano : 0;
    return p;
}

QVector<QDate> ExportadorFebraban::datasContabeis(Transaction &tr)
{
    Query q(tr);
    // Distinct dates in ascending order; a null date arrives invalid and is skipped below.
    q.add(QStringLiteral("SELECT DISTINCT(sr_dtcontabil) FROM simples_remessa ORDER BY sr_dtcontabil"));
    q.open();
    QVector<QDate> datas;
    for (; !q.eof(); q.next()) {
        const QDate data = q.field(0).asDate();
        if (data.isValid())
            datas.append(data);
    }
    q.close();
    return datas;
}

void ExportadorFebraban::montarMovimentos(Query &q, const QDate &dataContabil)
{
    // Cleared first so that reusing the query does not append to the previous SQL.
    q.clear();
    q.add(QStringLiteral("SELECT sm.sm_sequencia, sm.sm_dtarrec, sm.sm_dtvencto, sm.sm_mes, sm.sm_ano, sm.sm_vrprincipal,"));
    q.add(QStringLiteral(" sm.sm_vrmulta, sm.sm_vrjuros, sm.sm_vraut, sr.sr_dtcontabil, sr.sr_sequencia, sc.sc_cnpj"));
    q.add(QStringLiteral(" FROM simples_movimento sm"));
    q.add(QStringLiteral(" JOIN simples_remessa sr ON sr.sr_sequencia = sm.sm_seqremessa"));
    q.add(QStringLiteral(" JOIN simples_cadastro sc ON sc.sc_codsimples = sm.sm_codsimples"));
    q.add(QStringLiteral(" WHERE sr.sr_dtcontabil = :p1"));
    // The lines in the order of the files they came from: the rows of a file are not
    // stored in that order (the import writes them by company).
    q.add(QStringLiteral(" ORDER BY sm.sm_sequencia"));
    q.setDate(QStringLiteral("p1"), dataContabil);
}

bool ExportadorFebraban::abrirMovimentos(const QDate &dataContabil)
{
    montarMovimentos(m_q, dataContabil);
    m_q.open();
    // True when at least one row exists; the query stays open on the first row for gravar.
    return !m_q.eof();
}

void ExportadorFebraban::fecharMovimentos()
{
    m_q.close();
    m_leitura.rollback();   // nothing was written; the snapshot ends
}

ResultadoExportacaoFebraban ExportadorFebraban::gravar(const QString &caminho,
                                                        const DadosExportacaoFebraban &dados,
                                                        const std::function<void(int64_t)> &aposRegistro)
{
    ResultadoExportacaoFebraban r;
    r.caminho = caminho;
    try {
        // Declared inside the try, so on any exception its destructor closes the file with
        // whatever was already written.
        GravadorTexto arquivo(caminho);
        arquivo.escreverLinha(LeiauteFebraban::registroA(dados.sigla, dados.banco, dados.dataContabil));
        const QByteArray codFebraban = LeiauteFebraban::bytes(dados.codFebraban);
        // Built after the query is open, since the columns are looked up in it.
        const Campos c(m_q);
        QByteArray registro;
        registro.reserve(LeiauteFebraban::TamanhoRegistro + 64);
        for (; !m_q.eof(); m_q.next()) {
            const MovimentoFebraban m = c.movimento(m_q);
            const bool parcela = LeiauteFebraban::ehParcelamento(m, dados.parcelamento);
            // The counter starts at 1 for the first detail.
            LeiauteFebraban::registroG(m, codFebraban, parcela, r.registros + 1, registro);
            arquivo.escreverLinha(registro);
            r.total += m.principal + m.multa + m.juros;
            ++r.registros;
            if (r.registros == 1)
                PontosDeTeste::passar("febraban-gravando");
            if (aposRegistro)
                aposRegistro(r.registros);
        }
        // The trailer is written without the CR LF that ends every other record.
        arquivo.escrever(LeiauteFebraban::registroZ(r.registros, r.total));
        // Closed explicitly so a failed final write reaches the handlers below instead of being
        // swallowed by the destructor.
        arquivo.fechar();
    } catch (const std::logic_error &) {
        // A fault of the program (misuse of the database layer) is not a failed export.
        fecharSemErro();
        throw;
    } catch (...) {
        // The error text is taken before fecharSemErro runs, so a failure while closing cannot
        // replace it.
        const QString erro = textoDoErro(std::current_exception());
        fecharSemErro();
        throw ErroExportacao(erro);
    }
    // A successful run also ends the snapshot with a rollback.
    fecharMovimentos();
    return r;
}

void ExportadorFebraban::fecharSemErro()
{
    // Used only while another failure is already on its way out.
    try {
        fecharMovimentos();
    } catch (...) {
        // Already failing: the first failure is the one the user hears about.
    }
}

QString ExportadorFebraban::nomeProposto(const QDate &dataContabil)
{
    // Day, month and four-digit year with no separators, followed by ".txt".
    return dataContabil.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
}

QString ExportadorFebraban::mensagemDataVazia()
{
    return QStringLiteral("Informe a data contábil.");
}

QString ExportadorFebraban::mensagemBancoVazio()
{
    return QStringLiteral("Informe o código do banco.");
}

QString ExportadorFebraban::mensagemDataInvalida()
{
    return QStringLiteral("Data inválida.");
}

QString ExportadorFebraban::mensagemNenhumRegistro()
{
    return QStringLiteral("Nenhum registro encontrado na data informada.");
}

QString ExportadorFebraban::perguntaSobrescrever(const QString &caminho)
{
    // Lines in these messages are split with a bare carriage return.
    return QStringLiteral("O arquivo ") + QFileInfo(caminho).fileName()
           + QStringLiteral(" existe nesta pasta.") + u'\r' + QStringLiteral("Deseja realmente continuar?");
}

QString ExportadorFebraban::mensagemErro(const QString &erro)
{
    return QStringLiteral("Erro na geração do arquivo.\r\rOcorreu o seguinte erro:\r") + erro;
}

QString ExportadorFebraban::mensagemSucesso(const ResultadoExportacaoFebraban &r)
{
    // The currency symbol comes from the Brazilian locale; the path is made absolute and shown
    // with the platform's separators.
    const QString moeda = QLocale(QLocale::Portuguese, QLocale::Brazil).currencySymbol();
    return QStringLiteral("Arquivo gerado com sucesso em:\r\r")
           + QDir::toNativeSeparators(QFileInfo(r.caminho).absoluteFilePath()) + u'\r'
           + QStringLiteral("Registros: ") + QString::number(r.registros) + u'\r'
           + QStringLiteral("Total: ") + moeda + u' ' + r.total.format();
}
