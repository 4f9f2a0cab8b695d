#include "pgdas/core/ImportadorPgdas.h"
#include "common/Clock.h"
#include "common/ConversionError.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "data/core/TravaImportacao.h"
#include "data/core/ChaveSequencial.h"
#include "data/core/EstatisticasIndices.h"
#include "data/core/UnidadeDeTrabalho.h"
#include "data/core/ValoresDoArquivo.h"
#include "data/core/VigenciaPgdas.h"

#include <QHash>
#include <QSet>

using PgdasParser::texto;

ErroLinhaPgdas::ErroLinhaPgdas(int linha, const QString &mensagem)
    : std::runtime_error(QStringLiteral("Erro na linha %1 do arquivo:\r%2").arg(linha).arg(mensagem).toStdString()),
      m_linha(linha), m_mensagem(mensagem)
{
}

QString ErroLinhaPgdas::message() const
{
    return QString::fromUtf8(what());
}

namespace {

// Runs f, naming the line when a text does not convert or the database refuses the line's
// values. A failure of the database or the machine (a full disk, a lost connection) is not
// the line's and goes on as it is, its message saying what happened.
template <typename F>
auto naLinha(int linha, F &&f)
{
    try {
        return f();
    } catch (const ConversionError &e) {
        throw ErroLinhaPgdas(linha, e.message());
    } catch (const FbError &e) {
        if (!ValoresDoArquivo::recusaDosValores(e))
            throw;
        throw ErroLinhaPgdas(linha, e.message());
    }
}

QString cortado(QByteArrayView b, int tamanho)
{
    return texto(b.first(qMin<qsizetype>(tamanho, b.size())));
}

// Every statement of the import, prepared once per run. A file of many companies reads
// the CNPJs of simples_empresas and of the register once, before the walk, instead of
// asking for each of them: nothing the import writes changes those answers
// (simples_empresas is never written, and the register's names are followed here).
// A file of few companies asks for each one, as a large table would cost more to read.
class BancoPgdas
{
public:
    struct Cadastro
    {
        int codigo = 0;   // 0: the register has no row for the CNPJ
        bool semNome = false;
    };

    static constexpr int PoucasEmpresas = 200;

    BancoPgdas(Transaction &tr, const QVector<QString> &cnpjs)
        : m_empresas(tr), m_cadastro(tr), m_nome(tr), m_insere(tr)
    {
        const bool tudo = QSet<QString>(cnpjs.begin(), cnpjs.end()).size() > PoucasEmpresas;
        m_empresas.add(QStringLiteral("SELECT SE_CODIGO, SE_CNPJ, SE_RAZAO FROM SIMPLES_EMPRESAS")
                       + (tudo ? QString() : QStringLiteral(" WHERE SE_CNPJ = :P1")));
        m_cadastro.add(QStringLiteral("select sc_codsimples, sc_cnpj, sc_razaosocial from simples_cadastro")
                       + (tudo ? QString() : QStringLiteral(" where sc_cnpj = :p1")));
        m_nome.add(QStringLiteral("update simples_cadastro set sc_razaosocial = :p2 where sc_codsimples = :p3"));
        m_insere.setSql(ImportadorPgdas::sqlInsercao());
        for (Query *q : {&m_empresas, &m_cadastro, &m_nome, &m_insere})
            q->prepare();
        if (!tudo)
            return;
        for (m_empresas.open(); !m_empresas.eof(); m_empresas.next())
            m_conhecidas.insert(m_empresas.asString(QStringLiteral("SE_CNPJ")), true);
        m_empresas.close();
        for (m_cadastro.open(); !m_cadastro.eof(); m_cadastro.next())
            guardar(m_cadastro);
        m_cadastro.close();
        m_tudoLido = true;
    }

    // A company of simples_empresas.
    bool conhecida(const QString &cnpj)
    {
        const auto it = m_conhecidas.constFind(cnpj);
        if (it != m_conhecidas.constEnd())
            return *it;
        if (m_tudoLido)
            return false;
        m_empresas.setText(QStringLiteral("P1"), cnpj);
        m_empresas.open();
        const bool sim = !m_empresas.eof();
        m_empresas.close();
        m_conhecidas.insert(cnpj, sim);
        return sim;
    }

    // The register's row for the CNPJ, as this run left it.
    Cadastro &cadastro(const QString &cnpj)
    {
        auto it = m_cadastros.find(cnpj);
        if (it != m_cadastros.end())
            return *it;
        if (!m_tudoLido) {
            m_cadastro.setText(QStringLiteral("p1"), cnpj);
            m_cadastro.open();
            if (!m_cadastro.eof())
                guardar(m_cadastro);
            m_cadastro.close();
        }
        return m_cadastros[cnpj];
    }

    void preencherNome(int codigo, const QString &nome)
    {
        m_nome.setText(QStringLiteral("p2"), nome);
        m_nome.setInteger(QStringLiteral("p3"), codigo);
        m_nome.exec();
    }

    Query &insercao() { return m_insere; }

private:
    void guardar(const Query &q)
    {
        const QString cnpj = q.asString(QStringLiteral("sc_cnpj"));
        if (m_cadastros.contains(cnpj))
            return;   // the first row, as a look-up of one CNPJ takes
        m_cadastros.insert(cnpj, Cadastro{int(q.asInteger(QStringLiteral("sc_codsimples"))),
                                          q.isNull(QStringLiteral("sc_razaosocial"))});
    }

    Query m_empresas;
    Query m_cadastro;
    Query m_nome;
    Query m_insere;
    bool m_tudoLido = false;
    QHash<QString, bool> m_conhecidas;
    QHash<QString, Cadastro> m_cadastros;
};

bool jaProcessado(Transaction &tr, const QDate &ini, const QDate &fim, int linhas)
{
    Query q(tr);
    q.add(QStringLiteral("select pgdas_codigo, pgdas_cnpj, pgdas_razaosocial from simples_pgdas where pgdas_dtiniarq=:p1 and pgdas_dtfinalarq=:p2 and pgdas_linhas=:p3"));
    q.setDate(QStringLiteral("p1"), ini);
    q.setDate(QStringLiteral("p2"), fim);
    q.setInteger(QStringLiteral("p3"), linhas);
    q.open();
    const bool existe = !q.eof();
    q.close();
    return existe;
}

class Gravacao
{
public:
    Gravacao(const ConteudoPgdas &c, const QDate &ini, const QDate &fim, const QString &codMunicipio,
             Transaction &tr)
        : m_codMunicipio(codMunicipio), m_cnpjs(cnpjs(c)), m_banco(tr, m_cnpjs), m_q(m_banco.insercao())
    {
        // Counted up from here: the transaction holds the only writer of the table.
        m_chave = int(proximaChave(tr, QStringLiteral("simples_pgdas"), QStringLiteral("pgdas_codigo")));
        m_primeira = m_chave;
        for (int p = 1; p <= 21; ++p)
            m_p[p] = QStringLiteral("p") + QString::number(p);
        // What every row of the file shares.
        data(17, ini);
        data(18, fim);
        inteiro(19, c.linhas);
        data(20, Clock::today());
    }

    // The i-th declaration of the file.
    void declaracao(const DeclaracaoPgdas &d, qsizetype i)
    {
        m_cnpj = m_cnpjs[i];
        naLinha(d.linha, [&] { ValoresDoArquivo::conferirCnpj(m_cnpj); });
        if (!naLinha(d.linha, [&] { return m_banco.conhecida(m_cnpj); }))
            return;
        int completas = 0;
        for (const ReceitaPgdas &r : d.receitas) {
            if (PgdasParser::texto(r.municipio) != m_codMunicipio)
                continue;
            gravar(d, r.das, &r, r.linha);
            ++completas;
        }
        // A known company's declaration without a row of its own gets one summary row.
        if (completas == 0 && (!d.receitas.isEmpty() || !m_cnpj.isEmpty()))
            gravar(d, int(d.das.size()) - 1, nullptr, d.linhaFim);
    }

    int gravados() const { return m_gravados; }
    int primeiraChave() const { return m_primeira; }
    int ultimaChave() const { return m_chave - 1; }

private:
    static QVector<QString> cnpjs(const ConteudoPgdas &c)
    {
        QVector<QString> r;
        r.reserve(c.declaracoes.size());
        for (const DeclaracaoPgdas &d : c.declaracoes)
            r << PgdasParser::texto(d.cnpj);
        return r;
    }

    void texto(int p, const QString &v) { m_q.setText(m_p[p], v); }
    void inteiro(int p, int v) { m_q.setInteger(m_p[p], v); }
    void moeda(int p, Currency v) { m_q.setCurrency(m_p[p], v); }
    void data(int p, const QDate &v) { m_q.setDate(m_p[p], v); }
    void nulo(int p) { m_q.setNull(m_p[p]); }

    void codigo(int p, QByteArrayView v)
    {
        if (v.isEmpty())
            nulo(p);
        else
            texto(p, cortado(v, 4));
    }

    static Currency valorOuZero(QByteArrayView v, int linha)
    {
        return v.isEmpty() ? Currency() : naLinha(linha, [&] { return PgdasParser::valor(v); });
    }

    // A full row for revenue line r, or the summary row when r is null.
    void gravar(const DeclaracaoPgdas &d, int das, const ReceitaPgdas *r, int linha)
    {
        inteiro(1, m_chave);
        texto(2, m_cnpj.left(14));
        texto(3, cortado(d.nome, 56));
        const int ano = naLinha(d.linha, [&] { return PgdasParser::inteiro(d.periodo.first(qMin<qsizetype>(4, d.periodo.size()))); });
        const int mes = naLinha(d.linha, [&] { return PgdasParser::inteiro(d.periodo.size() > 4 ? d.periodo.sliced(4, qMin<qsizetype>(2, d.periodo.size() - 4)) : QByteArrayView()); });
        const int anoMes = naLinha(d.linha, [&] { return PgdasParser::inteiro(d.periodo); });
        if (mes < 1 || mes > 12)
            throw ErroLinhaPgdas(d.linha, QStringLiteral("'%1' não é um período de apuração válido: o mês "
                                                         "vai de 01 a 12.").arg(PgdasParser::texto(d.periodo)));
        inteiro(4, mes);
        inteiro(5, ano);
        inteiro(6, anoMes);
        // A declaration without a DAS record of its own stores none.
        if (das < 0) {
            nulo(7);
            nulo(8);
            nulo(9);
        } else {
            const DasPgdas &g = d.das[das];
            texto(7, cortado(g.numero, 17));
            moeda(8, naLinha(g.linha, [&] { return PgdasParser::valor(g.valor); }));
            data(9, naLinha(g.linha, [&] { return PgdasParser::data(g.vencto); }));
        }
        if (r) {
            codigo(10, r->codPrinc);
            moeda(11, valorOuZero(r->vrPrinc, r->linha));
            codigo(12, r->codMulta);
            moeda(13, valorOuZero(r->vrMulta, r->linha));
            codigo(14, r->codJuros);
            moeda(15, valorOuZero(r->vrJuros, r->linha));
            texto(16, PgdasParser::texto(r->municipio));
        } else {
            codigo(10, d.codPrincFinal);
            for (int p : {12, 14, 16})
                nulo(p);
            for (int p : {11, 13, 15})
                moeda(p, Currency());
        }

        naLinha(linha, [&] {
            // The register's empty name takes the declared one, and only then is the
            // row linked to it.
            BancoPgdas::Cadastro &cad = m_banco.cadastro(m_cnpj);
            if (cad.codigo > 0 && cad.semNome) {
                m_banco.preencherNome(cad.codigo, PgdasParser::texto(d.nome).left(50));
                cad.semNome = false;
                inteiro(21, cad.codigo);
            } else {
                nulo(21);
            }
            m_q.exec();
        });
        ++m_chave;
        ++m_gravados;
    }

    QString m_codMunicipio;
    QVector<QString> m_cnpjs;
    BancoPgdas m_banco;
    Query &m_q;
    QString m_p[22];   // :p1 .. :p21, made once
    QString m_cnpj;
    int m_chave = 1;
    int m_primeira = 1;
    int m_gravados = 0;
};

}

namespace ImportadorPgdas {

QString sqlInsercao()
{
    return QStringLiteral(
        "insert into simples_pgdas (pgdas_codigo, pgdas_cnpj, pgdas_razaosocial, pgdas_mesapuracao, pgdas_anoapuracao,\n"
        "pgdas_anomesapuracao, pgdas_nropgto, pgdas_vrprincipal, pgdas_dtvencto, pgdas_codrecprinc, pgdas_vrrecprinc,\n"
        "pgdas_codrecmulta, pgdas_vrrecmulta, pgdas_codrecjuros, pgdas_vrrecjuros, pgdas_codmunicipio, pgdas_dtiniarq,\n"
        "pgdas_dtfinalarq, pgdas_linhas, pgdas_dtimportacao, pgdas_codsimples)\n"
        "values (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18, :p19, :p20, :p21)");
}

ResultadoPgdas gravar(const ConteudoPgdas &c, const QString &codMunicipio, Transaction &tr,
                      const Progresso &progresso, const std::function<void()> &aguardando)
{
    ResultadoPgdas r;
    const QDate ini = naLinha(1, [&] { return PgdasParser::data(c.dtIni); });
    const QDate fim = naLinha(1, [&] { return PgdasParser::data(c.dtFim); });
    // Held until this function returns, after the commit or the rollback: the same file
    // sent twice at once is then refused as processed, and the keys never clash.
    const TravaImportacao trava(tr, aguardando);
    if (jaProcessado(tr, ini, fim, c.linhas)) {
        r.duplicado = true;
        return r;
    }
    // Nothing of a failed run may stay: the corrected file must go in whole.
    UnidadeDeTrabalho unidade(tr, UnidadeDeTrabalho::Fim::Commit);
    Gravacao g(c, ini, fim, codMunicipio, tr);
    if (progresso)
        progresso(0, c.linhas);
    for (qsizetype i = 0; i < c.declaracoes.size(); ++i) {
        g.declaracao(c.declaracoes[i], i);
        if (progresso)
            progresso(c.declaracoes[i].linhaFim - 1, c.linhas);
    }
    r.gravados = g.gravados();
    // This file is now the newest of its pairs: their older rows are superseded.
    VigenciaPgdas::julgarArquivo(tr, g.primeiraChave(), g.ultimaChave(), ini, fim, c.linhas);
    unidade.concluir();
    EstatisticasIndices::recalcular(tr.database(), {QStringLiteral("SIMPLES_PGDAS"), QStringLiteral("SIMPLES_CADASTRO")});
    if (progresso)
        progresso(c.linhas, c.linhas);
    return r;
}

ResultadoPgdas importar(const LinhasArquivo &linhas, const QString &codMunicipio, Transaction &tr,
                        const Progresso &progresso, const std::function<void()> &aguardando)
{
    return gravar(PgdasParser::ler(linhas), codMunicipio, tr, progresso, aguardando);
}

QString mensagemSucesso(int gravados)
{
    return QStringLiteral("Importação efetuada com êxito!\r\r") + QString::number(gravados)
        + QStringLiteral(" registro(s) gravado(s)");
}

}
