#include "parcsn/core/ImportadorParcsn.h"

#include "common/Clock.h"
#include "common/ConversionError.h"
#include "common/PontosDeTeste.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "data/core/EstatisticasIndices.h"
#include "data/core/HistoricoOperacoes.h"
#include "data/core/TravaImportacao.h"
#include "data/core/ValoresDoArquivo.h"
#include "parcsn/core/CamposParcsn.h"

#include <QFileInfo>

using namespace CamposParcsn;

namespace TextosParcsn {

QString jaProcessado(int vezes)
{
    return QStringLiteral("ESTE ARQUIVO JÁ FOI PROCESSADO ") + QString::number(vezes)
        + QStringLiteral(" VEZ(ES).") + QStringLiteral("\r") + QStringLiteral("\r")
        + QStringLiteral("DESEJA REALMENTE CONTINUAR?");
}

QString erroNaLinha(const QString &erro, int linha)
{
    return QStringLiteral("Importação não concluída.\r\rErro: ") + erro + QStringLiteral("\r")
        + QStringLiteral("\r") + QStringLiteral("Linha: ") + QString::number(linha);
}

QString interrompida(const QString &erro, int linha, int gravadas)
{
    return QStringLiteral("A importação foi interrompida na linha %1, por uma falha que não é da linha:\r\r%2"
                          "\r\rLinhas gravadas antes da falha: %3. As linhas seguintes não foram importadas.")
        .arg(linha)
        .arg(erro)
        .arg(gravadas);
}

QString sucesso(int planosDePedidos)
{
    return QStringLiteral("Importação efetuada com êxito!\r\rQtd. de Novos Pedidos de Parcto Gravados: ")
        + QString::number(planosDePedidos);
}

}

RegistroParcsn RegistroParcsn::converter(const QStringList &campos)
{
    RegistroParcsn r;
    const QString &tipo = campo(campos, 1);
    r.tipo = tipo.size() == 1 ? tipo[0] : QChar();
    r.cnpj = campo(campos, 2);
    switch (r.tipo.unicode()) {
    case u'1':
        r.nroParc = inteiro(campo(campos, 3));
        r.dtPedido = data(campo(campos, 4));
        r.codSituacao = inteiro(campo(campos, 5));
        r.dtSituacao = data(campo(campos, 6));
        break;
    case u'2':
        r.nroParc = inteiro(campo(campos, 3));
        r.dtConsolidacao = data(campo(campos, 4));
        r.vrTotal = valor(campo(campos, 5));
        r.qtParcelas = inteiro(campo(campos, 6));
        r.vrParcela = valor(campo(campos, 7));
        break;
    case u'3':
        r.dtApuracao = data(campo(campos, 4));
        r.dtVenc = data(campo(campos, 5));
        r.nroProcesso = campo(campos, 6);
        r.vrOriginal = valor(campo(campos, 7));
        r.vrAtualizado = valor(campo(campos, 8));
        break;
    case u'4':
        r.nroParc = inteiro(campo(campos, 3));
        r.dtVenc = data(campo(campos, 4));
        r.nroGuia = campo(campos, 5);
        break;
    default:
        throw ConversionError(QStringLiteral("Tipo de registro '%1' desconhecido.").arg(tipo));
    }
    return r;
}

namespace {

bool tipoConhecido(const QStringList &campos)
{
    if (campos.isEmpty())
        return false;
    const QString &t = campos.first();
    return t.size() == 1 && t[0] >= u'1' && t[0] <= u'4';
}

void setDataOuNull(Query &q, const QString &nome, const QDate &d)
{
    if (d.isValid())
        q.setDate(nome, d);
    else
        q.setNull(nome);
}

// The record type a line will have, told from its first byte (after blanks or a quote)
// without splitting it: 1 to 4, else 0. Only sizes the key blocks below.
int tipoAproximado(QByteArrayView linha)
{
    for (char c : linha) {
        if (c == '"' || static_cast<unsigned char>(c) <= 32)
            continue;
        return c >= '1' && c <= '4' ? c - '0' : 0;
    }
    return 0;
}

// The keys of one table, drawn from its generator a block at a time: a value drawn per
// row wrote the generator's page in every line's commit. A block is never larger than
// the lines of its kind still ahead, so only lines that store no row (an unknown company,
// a line that fails, a consolidation that completes its request) leave gaps.
class Chaves
{
public:
    static constexpr int kBloco = 500;

    // maior: the largest key the run used before (a continued run's, at its last line).
    Chaves(Transaction &tr, const QString &gerador, int maior) : m_gen(tr), m_maior(maior)
    {
        m_gen.setSql(QStringLiteral("select gen_id(%1, cast(:n as integer)) as ultima from rdb$database").arg(gerador));
        m_gen.prepare();
    }

    int proxima(int adiante)
    {
        if (m_proxima > m_ultima) {
            const int n = qBound(1, adiante, kBloco);
            m_gen.setInteger(QStringLiteral("n"), n);
            m_gen.open();
            m_ultima = int(m_gen.asInteger(QStringLiteral("ultima")));
            m_gen.close();
            m_proxima = m_ultima - n + 1;
        }
        m_maior = m_proxima;
        return m_proxima++;
    }

    int maior() const { return m_maior; }

private:
    Query m_gen;
    int m_maior;
    int m_proxima = 1;
    int m_ultima = 0;
};

// The statements of one run, prepared once, and the rows they write.
class Gravacao
{
public:
    // adiante[t]: the lines of type t from the current one to the end.
    // usadas: the keys a continued run had used.
    Gravacao(Transaction &tr, const int (&adiante)[5], const HistoricoOperacoes::ChavesParcsn &usadas)
        : m_adiante(adiante), m_empresa(tr), m_registro(tr), m_atualizaPlano(tr), m_debito(tr), m_pagto(tr),
          m_chavesRegistro(tr, QStringLiteral("gen_parcsn_registros"), usadas.registro),
          m_chavesDebito(tr, QStringLiteral("gen_parcsn_debitos"), usadas.debito),
          m_chavesPagto(tr, QStringLiteral("gen_parcsn_pagamentos"), usadas.pagamento)
    {
        // Only whether the company is there: none of its columns is read.
        m_empresa.add(QStringLiteral("SELECT FIRST 1 1 AS HA FROM SIMPLES_EMPRESAS WHERE SE_CNPJ=:P1"));
        m_registro.add(QStringLiteral("insert into PARCSN_REGISTROS (PR_SEQUENCIA, PR_SEQREMESSA, PR_NROPARC, PR_DTPEDIDO, PR_CODSITUACAO,"));
        m_registro.add(QStringLiteral(" PR_SITUACAO, PR_DTSITUACAO, PR_DTCONSOLIDACAO, PR_VRTOTAL, PR_QTPARCELAS, PR_VRPARCELA, PR_CODEMPRESA, PR_CNPJ)"));
        m_registro.add(QStringLiteral(" values (:PR_SEQUENCIA, :PR_SEQREMESSA, :PR_NROPARC, :PR_DTPEDIDO, :PR_CODSITUACAO,"));
        m_registro.add(QStringLiteral(" :PR_SITUACAO, :PR_DTSITUACAO, :PR_DTCONSOLIDACAO, :PR_VRTOTAL, :PR_QTPARCELAS, :PR_VRPARCELA, :PR_CODEMPRESA, :PR_CNPJ)"));
        m_atualizaPlano.add(QStringLiteral("update PARCSN_REGISTROS set PR_DTCONSOLIDACAO = :PR_DTCONSOLIDACAO, PR_VRTOTAL = :PR_VRTOTAL, PR_QTPARCELAS = :PR_QTPARCELAS,"));
        m_atualizaPlano.add(QStringLiteral(" PR_VRPARCELA = :PR_VRPARCELA, PR_NROPARC=:PR_NROPARC where PR_SEQUENCIA = :PR_SEQUENCIA"));
        m_debito.add(QStringLiteral("insert into PARCSN_DEBITOS (PD_SEQUENCIA, PD_SEQREGISTRO, PD_DTAPURACAO, PD_DTVENC, PD_NROPROCESSO,"));
        m_debito.add(QStringLiteral(" PD_VRORIGINAL, PD_VRATUALIZADO)"));
        m_debito.add(QStringLiteral(" values (:PD_SEQUENCIA, :PD_SEQREGISTRO, :PD_DTAPURACAO, :PD_DTVENC, :PD_NROPROCESSO, :PD_VRORIGINAL, :PD_VRATUALIZADO)"));
        m_pagto.add(QStringLiteral("insert into PARCSN_PAGAMENTOS (PP_SEQUENCIA, PP_SEQREMESSA, PP_NROPARC, PP_DTVENC, PP_NROGUIA, PP_CODEMPRESA, PP_CNPJ)"));
        m_pagto.add(QStringLiteral(" values (:PP_SEQUENCIA, :PP_SEQREMESSA, :PP_NROPARC, :PP_DTVENC, :PP_NROGUIA, :PP_CODEMPRESA, :PP_CNPJ)"));
        for (Query *q : {&m_empresa, &m_registro, &m_atualizaPlano, &m_debito, &m_pagto})
            q->prepare();
        m_registro.setNull(QStringLiteral("PR_CODEMPRESA"));
        m_pagto.setNull(QStringLiteral("PP_CODEMPRESA"));
    }

    // The lines of one company come together: the answer for the CNPJ of the line
    // before is kept (the register of Simples Nacional companies is read-only here).
    bool registrada(const QString &cnpj)
    {
        if (m_temUltima && cnpj == m_ultimaCnpj)
            return m_ultimaRegistrada;
        m_empresa.setText(QStringLiteral("P1"), cnpj);
        m_empresa.open();
        const bool existe = !m_empresa.eof();
        m_empresa.close();
        m_temUltima = true;
        m_ultimaCnpj = cnpj;
        m_ultimaRegistrada = existe;
        return existe;
    }

    int novoPlano(int remessa, const RegistroParcsn &r)
    {
        Query &q = m_registro;
        const bool pedido = r.tipo == u'1';
        const int chave = m_chavesRegistro.proxima(m_adiante[1] + m_adiante[2]);
        q.setInteger(QStringLiteral("PR_SEQUENCIA"), chave);
        q.setInteger(QStringLiteral("PR_SEQREMESSA"), remessa);
        q.setInteger(QStringLiteral("PR_NROPARC"), r.nroParc);
        q.setText(QStringLiteral("PR_CNPJ"), r.cnpj.left(14));
        if (pedido) {
            q.setDate(QStringLiteral("PR_DTPEDIDO"), r.dtPedido);
            q.setInteger(QStringLiteral("PR_CODSITUACAO"), r.codSituacao);
            q.setText(QStringLiteral("PR_SITUACAO"), situacao(r.codSituacao));
            q.setDate(QStringLiteral("PR_DTSITUACAO"), r.dtSituacao);
            for (const char *c : {"PR_DTCONSOLIDACAO", "PR_VRTOTAL", "PR_QTPARCELAS", "PR_VRPARCELA"})
                q.setNull(QLatin1String(c));
        } else {
            q.setDate(QStringLiteral("PR_DTCONSOLIDACAO"), r.dtConsolidacao);
            q.setCurrency(QStringLiteral("PR_VRTOTAL"), r.vrTotal);
            q.setInteger(QStringLiteral("PR_QTPARCELAS"), r.qtParcelas);
            q.setCurrency(QStringLiteral("PR_VRPARCELA"), r.vrParcela);
            for (const char *c : {"PR_DTPEDIDO", "PR_CODSITUACAO", "PR_SITUACAO", "PR_DTSITUACAO"})
                q.setNull(QLatin1String(c));
        }
        q.exec();
        return chave;
    }

    // A consolidation right after its request: the plan keeps the request's number.
    void completarPlano(int plano, int nroParcPedido, const RegistroParcsn &r)
    {
        Query &q = m_atualizaPlano;
        q.setDate(QStringLiteral("PR_DTCONSOLIDACAO"), r.dtConsolidacao);
        q.setCurrency(QStringLiteral("PR_VRTOTAL"), r.vrTotal);
        q.setInteger(QStringLiteral("PR_QTPARCELAS"), r.qtParcelas);
        q.setCurrency(QStringLiteral("PR_VRPARCELA"), r.vrParcela);
        q.setInteger(QStringLiteral("PR_NROPARC"), nroParcPedido);
        q.setInteger(QStringLiteral("PR_SEQUENCIA"), plano);
        q.exec();
    }

    void novoDebito(std::optional<int> plano, const RegistroParcsn &r)
    {
        Query &q = m_debito;
        q.setInteger(QStringLiteral("PD_SEQUENCIA"), m_chavesDebito.proxima(m_adiante[3]));
        if (plano)
            q.setInteger(QStringLiteral("PD_SEQREGISTRO"), *plano);
        else
            q.setNull(QStringLiteral("PD_SEQREGISTRO"));
        q.setDate(QStringLiteral("PD_DTAPURACAO"), r.dtApuracao);
        q.setDate(QStringLiteral("PD_DTVENC"), r.dtVenc);
        q.setText(QStringLiteral("PD_NROPROCESSO"), r.nroProcesso.left(20));
        q.setCurrency(QStringLiteral("PD_VRORIGINAL"), r.vrOriginal);
        q.setCurrency(QStringLiteral("PD_VRATUALIZADO"), r.vrAtualizado);
        q.exec();
    }

    void novoPagamento(int remessa, const RegistroParcsn &r)
    {
        Query &q = m_pagto;
        q.setInteger(QStringLiteral("PP_SEQUENCIA"), m_chavesPagto.proxima(m_adiante[4]));
        q.setInteger(QStringLiteral("PP_SEQREMESSA"), remessa);
        q.setInteger(QStringLiteral("PP_NROPARC"), r.nroParc);
        q.setDate(QStringLiteral("PP_DTVENC"), r.dtVenc);
        q.setText(QStringLiteral("PP_NROGUIA"), r.nroGuia.left(20));
        q.setText(QStringLiteral("PP_CNPJ"), r.cnpj.left(14));
        q.exec();
    }

    // The largest keys used so far, for the journal's counter.
    HistoricoOperacoes::ChavesParcsn chaves() const
    {
        return {m_chavesRegistro.maior(), m_chavesDebito.maior(), m_chavesPagto.maior()};
    }

private:
    const int (&m_adiante)[5];
    Query m_empresa;
    Query m_registro;
    Query m_atualizaPlano;
    Query m_debito;
    Query m_pagto;
    Chaves m_chavesRegistro;
    Chaves m_chavesDebito;
    Chaves m_chavesPagto;
    bool m_temUltima = false;
    QString m_ultimaCnpj;
    bool m_ultimaRegistrada = false;
};

void falhaDaLinha(ResultadoParcsn &r, const ImportadorParcsn::FalhaLinha &falha, int numero,
                  const QString &mensagem)
{
    ErroLinhaParcsn erro;
    erro.linha = numero;
    erro.mensagem = mensagem;
    r.erros.append(erro);
    if (falha)
        falha(erro);
}

// Drops what the failed line left pending; a transaction the failure already ended is
// left as it is.
void desfazer(Transaction &tr)
{
    try {
        tr.rollbackRetaining();
    } catch (const FbError &) {
    }
}

// The count of new plans onto the remittance, in a commit of its own.
void gravarNovos(Transaction &tr, const ResultadoParcsn &r)
{
    Query fim(tr);
    fim.add(QStringLiteral("update PARCSN_REMESSA set PR_NOVOSPARC = :PR_NOVOSPARC where PR_SEQUENCIA = :OLD_PR_SEQUENCIA"));
    fim.setInteger(QStringLiteral("PR_NOVOSPARC"), r.novosParc);
    fim.setInteger(QStringLiteral("OLD_PR_SEQUENCIA"), r.remessa);
    fim.exec();
    tr.commitRetaining();
}

// The same when the import ends early, as far as the database still takes it.
void registrarNovos(Transaction &tr, const ResultadoParcsn &r)
{
    try {
        gravarNovos(tr, r);
    } catch (const FbError &) {
        desfazer(tr);
    }
}

int inserirRemessa(Transaction &tr, const CabecalhoParcsn &cab, const QString &nomeArquivo)
{
    Query gen(tr);
    gen.add(QStringLiteral("select next value for gen_parcsn_remessa as ultimo from rdb$database"));
    gen.open();
    const int chave = int(gen.asInteger(QStringLiteral("ultimo")));
    gen.close();

    Query q(tr);
    q.add(QStringLiteral("insert into PARCSN_REMESSA (PR_SEQUENCIA, PR_DTINI, PR_DTFIM, PR_NOVOSPARC, PR_DTCADASTRO,"));
    q.add(QStringLiteral(" PR_HRCADASTRO, PR_NOMEARQUIVO)"));
    q.add(QStringLiteral(" values (:PR_SEQUENCIA, :PR_DTINI, :PR_DTFIM, :PR_NOVOSPARC, :PR_DTCADASTRO, :PR_HRCADASTRO, :PR_NOMEARQUIVO)"));
    const QDateTime agora = Clock::now();
    q.setInteger(QStringLiteral("PR_SEQUENCIA"), chave);
    setDataOuNull(q, QStringLiteral("PR_DTINI"), cab.dtIni);
    setDataOuNull(q, QStringLiteral("PR_DTFIM"), cab.dtFim);
    q.setNull(QStringLiteral("PR_NOVOSPARC"));
    q.setDate(QStringLiteral("PR_DTCADASTRO"), agora.date());
    q.setTime(QStringLiteral("PR_HRCADASTRO"), agora.time());
    q.setText(QStringLiteral("PR_NOMEARQUIVO"), nomeArquivo.left(100));
    q.exec();
    return chave;
}

// The rows an interrupted run stored after the journal's last line: its counter is
// written only every so many lines, and keys only grow. Only this remittance's: another
// import may have stored in between. A debt with no plan is never past that line (its
// line writes the counter).
void desfazerAlemDoMarco(Transaction &tr, int remessa, const HistoricoOperacoes::ChavesParcsn &c)
{
    Query q(tr);
    q.setSql(QStringLiteral("delete from parcsn_debitos where pd_sequencia > :c and pd_seqregistro in"
                            " (select pr_sequencia from parcsn_registros where pr_seqremessa = :r)"));
    q.setInteger(QStringLiteral("c"), c.debito);
    q.setInteger(QStringLiteral("r"), remessa);
    q.exec();
    q.setSql(QStringLiteral("delete from parcsn_registros where pr_seqremessa = :r and pr_sequencia > :c"));
    q.setInteger(QStringLiteral("c"), c.registro);
    q.setInteger(QStringLiteral("r"), remessa);
    q.exec();
    q.setSql(QStringLiteral("delete from parcsn_pagamentos where pp_seqremessa = :r and pp_sequencia > :c"));
    q.setInteger(QStringLiteral("c"), c.pagamento);
    q.setInteger(QStringLiteral("r"), remessa);
    q.exec();
}

// Every key drawn so far: what a run stores from now on lies above them all.
HistoricoOperacoes::ChavesParcsn chavesTiradas(Transaction &tr)
{
    Query q(tr);
    q.setSql(QStringLiteral("select gen_id(gen_parcsn_registros, 0) as r, gen_id(gen_parcsn_debitos, 0) as d,"
                            " gen_id(gen_parcsn_pagamentos, 0) as p from rdb$database"));
    q.open();
    return {int(q.asInteger(QStringLiteral("r"))), int(q.asInteger(QStringLiteral("d"))),
            int(q.asInteger(QStringLiteral("p")))};
}

// The journal's counter for the last line stored, best effort: the journal then names the
// true last line of a run that ends.
void fecharContador(Transaction &tr, HistoricoOperacoes::ContadorLinhas *contador)
{
    if (!contador)
        return;
    try {
        contador->fechar();
        tr.commitRetaining();
    } catch (const FbError &) {
        desfazer(tr);
    }
}

// Where an interrupted run left its remittance: the newest plan row is the plan the next
// lines hang on, as it was when the run stopped.
struct Continuacao
{
    std::optional<int> plano;
    QString cnpjDoPlano;
    int nroParcDoPlano = 0;
    int pedidos = 0;
};

Continuacao continuacao(Transaction &tr, int remessa)
{
    Continuacao c;
    Query q(tr);
    q.add(QStringLiteral("select first 1 pr_sequencia, pr_cnpj, pr_nroparc from parcsn_registros"));
    q.add(QStringLiteral(" where pr_seqremessa = :r order by pr_sequencia desc"));
    q.setInteger(QStringLiteral("r"), remessa);
    q.open();
    if (!q.eof()) {
        c.plano = int(q.asInteger(QStringLiteral("pr_sequencia")));
        c.cnpjDoPlano = q.asString(QStringLiteral("pr_cnpj"));
        c.nroParcDoPlano = int(q.asInteger(QStringLiteral("pr_nroparc")));
    }
    q.close();
    Query n(tr);
    n.add(QStringLiteral("select count(*) as n from parcsn_registros where pr_seqremessa = :r and pr_dtpedido is not null"));
    n.setInteger(QStringLiteral("r"), remessa);
    n.open();
    c.pedidos = int(n.asInteger(QStringLiteral("n")));
    return c;
}

}

namespace ImportadorParcsn {

std::optional<CabecalhoParcsn> cabecalho(const LinhasArquivo &linhas)
{
    if (linhas.count() < 2)
        return std::nullopt;
    const QStringList campos = dividir(linhas.bytes(0));
    if (campos.isEmpty() || campos.first() != QLatin1String("0"))
        throw ConversionError(TextosParcsn::FormatoInvalido);
    CabecalhoParcsn c;
    c.dtIni = dataOuVazia(campo(campos, 3));
    c.dtFim = dataOuVazia(campo(campos, 5));
    return c;
}

int vezesProcessado(Transaction &tr, const CabecalhoParcsn &cab)
{
    Query q(tr);
    if (cab.dtIni.isValid()) {
        q.add(QStringLiteral("select count(*) as contador from parcsn_remessa where pr_dtini = :p1 "));
        q.setDate(QStringLiteral("p1"), cab.dtIni);
    } else {
        q.add(QStringLiteral("select count(*) as contador from parcsn_remessa where pr_dtini is null "));
    }
    if (cab.dtFim.isValid()) {
        q.add(QStringLiteral(" and pr_dtfim = :p2"));
        q.setDate(QStringLiteral("p2"), cab.dtFim);
    } else {
        q.add(QStringLiteral(" and pr_dtfim is null"));
    }
    q.open();
    const int n = int(q.asInteger(QStringLiteral("contador")));
    q.close();
    return n;
}

ResultadoParcsn importar(const LinhasArquivo &linhas, const CabecalhoParcsn &cab, Transaction &tr,
                         const Progresso &progresso, const FalhaLinha &falha,
                         const std::function<void()> &aguardando, int vezesVistas,
                         const JornalParcsn &jornal)
{
    // Held to the end, over every line's commit: the lock has a transaction of its own.
    const TravaImportacao trava(tr, aguardando);
    ResultadoParcsn r;
    if (jornal.interrompida) {
        const auto ainda = HistoricoOperacoes::parcsnInterrompida(tr, jornal.sha256);
        if (!ainda || ainda->id != jornal.interrompida) {
            r.processadoEntretanto = true;
            r.vezes = vezesProcessado(tr, cab);
            return r;
        }
    } else if (vezesVistas >= 0) {
        r.vezes = vezesProcessado(tr, cab);
        if (r.vezes != vezesVistas) {
            r.processadoEntretanto = true;
            return r;
        }
    }

    const int total = linhas.count();
    if (progresso)
        progresso(0, total);

    // The journal's counter is written with the line it counts, every so many lines, so
    // after a cut it names a line whose rows are in; a continuation undoes the rows of the
    // lines after it.
    std::unique_ptr<HistoricoOperacoes::ContadorLinhas> contador;
    int registros = jornal.interrompida ? jornal.registros : 0;
    if (jornal.operacao) {
        // What earlier runs left counted goes onto their rows first (under the lock, no
        // other run counts); the journal never stops the import.
        try {
            if (HistoricoOperacoes::recolherLinhas(tr))
                tr.commitRetaining();
            else
                desfazer(tr);
        } catch (const FbError &) {
            desfazer(tr);
        }
        contador = std::make_unique<HistoricoOperacoes::ContadorLinhas>(tr, jornal.operacao);
    }
    QString tipoAnterior;
    QString cnpjAnterior;
    std::optional<int> plano;      // K
    QString cnpjDoPlano;           // whose plan K is
    int nroParcDoPlano = 0;        // the number of the request that made K
    const int jaGravadas = jornal.interrompida ? jornal.ultimaLinha : 0;
    HistoricoOperacoes::ChavesParcsn usadas;   // by the run continued, at line jaGravadas
    if (jornal.interrompida) {
        r.remessa = jornal.remessa;
        // Nothing of this is left pending for a later commit when it fails.
        try {
            if (jornal.chaves) {
                desfazerAlemDoMarco(tr, r.remessa, *jornal.chaves);
                usadas = *jornal.chaves;
            } else {
                usadas = chavesTiradas(tr);
            }
            const Continuacao c = continuacao(tr, r.remessa);
            plano = c.plano;
            cnpjDoPlano = c.cnpjDoPlano;
            nroParcDoPlano = c.nroParcDoPlano;
            r.planosDePedidos = c.pedidos;
            HistoricoOperacoes::continuar(tr, jornal.interrompida, jornal.operacao, r.remessa, jaGravadas, registros);
            tr.commitRetaining();
        } catch (...) {
            desfazer(tr);
            throw;
        }
        // The point continued from, with its keys, is the new run's first counter row.
        if (contador) {
            contador->contar(jaGravadas, registros, usadas, true);
            fecharContador(tr, contador.get());
        }
    } else {
        r.remessa = inserirRemessa(tr, cab, QFileInfo(linhas.caminho()).fileName());
        // Without its counter the row must not offer a continuation.
        if (contador && !(contador->ativo() && HistoricoOperacoes::registrarRemessa(tr, jornal.operacao, r.remessa)))
            contador.reset();
        tr.commitRetaining();
    }
    int adiante[5] = {};
    for (int i = jaGravadas; i + 1 < total; ++i)
        ++adiante[tipoAproximado(linhas.bytes(i))];
    Gravacao g(tr, adiante, usadas);

    // `marcar`: the counter goes with this line whatever the interval (a row that a
    // continuation could not tell apart from another import's).
    const auto confirmar = [&](int linha, bool marcar) {
        ++registros;
        if (contador)
            contador->contar(linha, registros, g.chaves(), marcar);
        tr.commitRetaining();
        PontosDeTeste::passar("parcsn-linha-gravada");
    };

    // Read ahead: line i is interpreted only when a line follows it.
    int gravadas = 0;
    for (int i = 0; i + 1 < total; ++i) {
        const int numero = i + 1;
        // Lines stored before the cut are read again only for what they leave behind
        // (the line before, the requests counted); nothing of theirs is written twice.
        const bool refazer = numero <= jaGravadas;
        const int tipo = refazer ? 0 : tipoAproximado(linhas.bytes(i));
        bool pendente = false;   // a statement of this line may have run
        try {
            const QStringList campos = dividir(linhas.bytes(i));
            if (campos.isEmpty())
                campo(campos, 1);   // an empty line has no record type: the line fails
            if (tipoConhecido(campos)) {
                const QString &cnpj = campo(campos, 2);
                ValoresDoArquivo::conferirCnpj(cnpj);
                if (refazer) {
                    if (g.registrada(cnpj) && RegistroParcsn::converter(campos).tipo == u'1')
                        ++r.novosParc;
                } else if (g.registrada(cnpj)) {
                    const RegistroParcsn reg = RegistroParcsn::converter(campos);
                    const bool mesmaEmpresa = cnpj == cnpjAnterior;
                    std::optional<int> novo;   // a plan row created by this line
                    bool marcar = false;
                    pendente = true;
                    switch (reg.tipo.unicode()) {
                    case u'1':
                        ++r.novosParc;
                        novo = g.novoPlano(r.remessa, reg);
                        break;
                    case u'2':
                        if (mesmaEmpresa && tipoAnterior == QLatin1String("1") && plano && cnpjDoPlano == cnpj) {
                            g.completarPlano(*plano, nroParcDoPlano, reg);
                        } else {
                            novo = g.novoPlano(r.remessa, reg);
                        }
                        break;
                    case u'3': {
                        // Only a plan of the same company: after another company's
                        // lines K may still be someone else's plan.
                        const std::optional<int> doDebito = mesmaEmpresa && cnpjDoPlano == cnpj ? plano : std::nullopt;
                        g.novoDebito(doDebito, reg);
                        // Nothing ties a debt with no plan to this remittance.
                        marcar = !doDebito;
                        break;
                    }
                    case u'4':
                        g.novoPagamento(r.remessa, reg);
                        break;
                    }
                    PontosDeTeste::passar("parcsn-gravando");
                    confirmar(numero, marcar);
                    ++gravadas;
                    if (reg.tipo == u'1')
                        ++r.planosDePedidos;
                    if (novo) {
                        plano = novo;
                        cnpjDoPlano = cnpj;
                        nroParcDoPlano = reg.nroParc;
                    }
                }
                tipoAnterior = campos.first();
                cnpjAnterior = cnpj;
            }
        } catch (const ConversionError &e) {
            // Nothing of the failed line stays pending; the lines before it are committed.
            // A line refused before any statement has nothing to undo: no transaction ends.
            if (pendente)
                tr.rollbackRetaining();
            if (!refazer)   // said when the line was first read
                falhaDaLinha(r, falha, numero, e.message());
        } catch (const FbError &e) {
            desfazer(tr);
            if (!ValoresDoArquivo::recusaDosValores(e)) {
                fecharContador(tr, contador.get());
                registrarNovos(tr, r);
                throw ImportacaoParcsnInterrompida(TextosParcsn::interrompida(e.message(), numero, gravadas));
            }
            if (!refazer)
                falhaDaLinha(r, falha, numero, e.message());
        } catch (...) {
            // A fault of the program: no further line is stored, and it is not the line's.
            desfazer(tr);
            throw;
        }
        --adiante[tipo];
        if (progresso)
            progresso(numero, total);
    }

    fecharContador(tr, contador.get());
    gravarNovos(tr, r);
    if (contador) {
        try {
            if (contador->encerrar())
                tr.commitRetaining();
            else
                desfazer(tr);
        } catch (const FbError &) {
            desfazer(tr);
        }
    }
    EstatisticasIndices::recalcular(tr.database(), {QStringLiteral("PARCSN_REMESSA"), QStringLiteral("PARCSN_REGISTROS"),
                                                    QStringLiteral("PARCSN_DEBITOS"), QStringLiteral("PARCSN_PAGAMENTOS")});
    r.registros = registros;
    return r;
}

}
