/*
 * Writes a parsed PGDAS file into simples_pgdas inside one transaction. gravar first refuses a
 * file whose start date, end date and line count match an earlier import. Gravacao then walks each
 * declaration, skips companies absent from simples_empresas, and inserts one row per revenue line
 * of the chosen municipality, or else a single summary row. BancoPgdas prepares its statements
 * once and caches the per-CNPJ lookups. Conversion and database errors come out as ErroLinhaPgdas
 * naming the file line, and any failure rolls back everything written.
 */
#include "pgdas/ImportadorPgdas.h"
#include "common/Clock.h"
#include "common/ConversionError.h"
#include "db/FbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>
#include <optional>

using PgdasParser::texto;

// The full message, "Erro na linha N do arquivo:" then a carriage return and the cause, is kept in
// what() as UTF-8. The line and the bare message are also stored apart.
ErroLinhaPgdas::ErroLinhaPgdas(int linha, const QString &mensagem)
    : std::runtime_error(QStringLiteral("Erro na linha %1 do arquivo:\r%2").arg(linha).arg(mensagem).toStdString()),
      m_linha(linha), m_mensagem(mensagem)
{
}

// Reads back the composed message from what(), including the line prefix.
QString ErroLinhaPgdas::texto() const
{
    return QString::fromUtf8(what());
}

namespace {

// Runs f, naming the line when a text does not convert.
template <typename F>
auto naLinha(int linha, F &&f)
{
    // Only ConversionError and FbError are rewrapped; other exceptions pass through unchanged. The
    // result of f is returned as is.
    try {
        return f();
    } catch (const ConversionError &e) {
        throw ErroLinhaPgdas(linha, e.message());
    } catch (const FbError &e) {
        throw ErroLinhaPgdas(linha, e.message());
    }
}

// Takes at most tamanho bytes before converting; shorter input is taken whole.
QString cortado(QByteArrayView b, int tamanho)
{
    return texto(b.first(qMin<qsizetype>(tamanho, b.size())));
}

// Every statement of the import, prepared once per run.
class BancoPgdas
{
public:
    // Cached state of one CNPJ's register row; semNome is cleared once this run fills the name.
    struct Cadastro
    {
        int codigo = 0;   // 0: the register has no row for the CNPJ
        bool semNome = false;
    };

    // All four statements are prepared here once; the insert uses the text from
    // ImportadorPgdas::sqlInsercao.
    explicit BancoPgdas(Transaction &tr)
        : m_empresas(tr), m_cadastro(tr), m_nome(tr), m_insere(tr)
    {
        m_empresas.add(QStringLiteral("SELECT SE_CODIGO, SE_CNPJ, SE_RAZAO FROM SIMPLES_EMPRESAS WHERE SE_CNPJ = :P1"));
        m_cadastro.add(QStringLiteral("select sc_codsimples, sc_cnpj, sc_razaosocial from simples_cadastro where sc_cnpj = :p1"));
        m_nome.add(QStringLiteral("update simples_cadastro set sc_razaosocial = :p2 where sc_codsimples = :p3"));
        m_insere.setSql(ImportadorPgdas::sqlInsercao());
        for (Query *q : {&m_empresas, &m_cadastro, &m_nome, &m_insere})
            q->prepare();
    }

    // A company of simples_empresas; asked once per CNPJ in a run.
    bool conhecida(const QString &cnpj)
    {
        // Negative answers are cached too, so an unknown CNPJ is queried only once per run.
        const auto it = m_conhecidas.constFind(cnpj);
        if (it != m_conhecidas.constEnd())
            return *it;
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
        // Returns a reference into the cache, so a change made by the caller, such as clearing
        // semNome, is seen by later rows of the same CNPJ.
        auto it = m_cadastros.find(cnpj);
        if (it != m_cadastros.end())
            return *it;
        Cadastro c;
        m_cadastro.setText(QStringLiteral("p1"), cnpj);
        m_cadastro.open();
        if (!m_cadastro.eof()) {
            c.codigo = int(m_cadastro.asInteger(QStringLiteral("sc_codsimples")));
            c.semNome = m_cadastro.isNull(QStringLiteral("sc_razaosocial"));
        }
        m_cadastro.close();
        // A CNPJ with no register row is cached with codigo 0.
        return *m_cadastros.insert(cnpj, c);
    }

    void preencherNome(int codigo, const QString &nome)
    {
        m_nome.setText(QStringLiteral("p2"), nome);
        m_nome.setInteger(QStringLiteral("p3"), codigo);
        m_nome.exec();
    }

    Query &insercao() { return m_insere; }

private:
    Query m_empresas;
    Query m_cadastro;
    Query m_nome;
    Query m_insere;
    QHash<QString, bool> m_conhecidas;
    QHash<QString, Cadastro> m_cadastros;
};

// A file counts as already imported when its start date, end date and line count all match a
// stored row.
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

// An empty table, or a null max, gives 1; otherwise the key is max plus one, e.g. 41 gives 42.
int proximaChave(Transaction &tr)
{
    Query q(tr);
    q.add(QStringLiteral("select max(pgdas_codigo) as codigo from simples_pgdas"));
    q.open();
    const int chave = q.eof() || q.isNull(QStringLiteral("codigo")) ? 1 : int(q.asInteger(QStringLiteral("codigo"))) + 1;
    q.close();
    return chave;
}

class Gravacao
{
public:
    // Parameters p17 to p20 are bound once here. The shared insert keeps them for every exec, so
    // gravar rebinds only p1 to p16 and p21.
    Gravacao(const ConteudoPgdas &c, const QDate &ini, const QDate &fim, const QString &codMunicipio,
             Transaction &tr)
        : m_codMunicipio(codMunicipio), m_banco(tr), m_q(m_banco.insercao())
    {
        // Counted up from here: the transaction holds the only writer of the table.
        m_chave = proximaChave(tr);
        // What every row of the file shares.
        m_q.setDate(QStringLiteral("p17"), ini);
        m_q.setDate(QStringLiteral("p18"), fim);
        m_q.setInteger(QStringLiteral("p19"), c.linhas);
        m_q.setDate(QStringLiteral("p20"), Clock::today());
    }

    // m_cnpj is set before the company check because gravar reads it for p2 and for the register
    // lookup.
    void declaracao(const DeclaracaoPgdas &d)
    {
        m_cnpj = texto(d.cnpj);
        if (!naLinha(d.linha, [&] { return m_banco.conhecida(m_cnpj); }))
            return;
        // Counts the rows written for this municipality; zero leads to the summary row.
        int completas = 0;
        for (const ReceitaPgdas &r : d.receitas) {
            if (texto(r.municipio) != m_codMunicipio)
                continue;
            gravar(d, r.das, &r, r.linha);
            ++completas;
        }
        // A known company's declaration without a row of its own gets one summary row.
        if (completas == 0 && (!d.receitas.isEmpty() || !m_cnpj.isEmpty()))
            gravar(d, int(d.das.size()) - 1, nullptr, d.linhaFim);
    }

    int gravados() const { return m_gravados; }

private:
    // An empty code is stored as NULL; otherwise only its first 4 bytes are kept.
    static void codigo(Query &q, const QString &p, QByteArrayView v)
    {
        if (v.isEmpty())
            q.setNull(p);
        else
            q.setText(p, cortado(v, 4));
    }

    // An empty amount is stored as zero instead of failing conversion.
    static Currency valorOuZero(QByteArrayView v, int linha)
    {
        return v.isEmpty() ? Currency() : naLinha(linha, [&] { return PgdasParser::valor(v); });
    }

    // A full row for revenue line r, or the summary row when r is null.
    void gravar(const DeclaracaoPgdas &d, int das, const ReceitaPgdas *r, int linha)
    {
        // The row takes the current m_chave. The key and the count advance only after exec
        // succeeds, because an exception skips the two increments at the end.
        Query &q = m_q;
        const int chave = m_chave;
        q.setInteger(QStringLiteral("p1"), chave);
        q.setText(QStringLiteral("p2"), m_cnpj.left(14));
        q.setText(QStringLiteral("p3"), cortado(d.nome, 56));
        // The period is read as AAAAMM: the first four characters are the year, the next two the
        // month, and all of it is the combined year-month. Errors are reported at the
        // declaration's first line.
        const int ano = naLinha(d.linha, [&] { return PgdasParser::inteiro(d.periodo.first(qMin<qsizetype>(4, d.periodo.size()))); });
        const int mes = naLinha(d.linha, [&] { return PgdasParser::inteiro(d.periodo.size() > 4 ? d.periodo.sliced(4, qMin<qsizetype>(2, d.periodo.size() - 4)) : QByteArrayView()); });
        const int anoMes = naLinha(d.linha, [&] { return PgdasParser::inteiro(d.periodo); });
        q.setInteger(QStringLiteral("p4"), mes);
        q.setInteger(QStringLiteral("p5"), ano);
        q.setInteger(QStringLiteral("p6"), anoMes);
        // A declaration without a DAS record of its own stores none.
        if (das < 0) {
            q.setNull(QStringLiteral("p7"));
            q.setNull(QStringLiteral("p8"));
            q.setNull(QStringLiteral("p9"));
        } else {
            const DasPgdas &g = d.das[das];
            q.setText(QStringLiteral("p7"), cortado(g.numero, 17));
            q.setCurrency(QStringLiteral("p8"), naLinha(g.linha, [&] { return PgdasParser::valor(g.valor); }));
            q.setDate(QStringLiteral("p9"), naLinha(g.linha, [&] { return PgdasParser::data(g.vencto); }));
        }
        // A summary row stores codPrincFinal as the principal code, NULL for the other codes and
        // the municipality, and zero for all three amounts.
        if (r) {
            codigo(q, QStringLiteral("p10"), r->codPrinc);
            q.setCurrency(QStringLiteral("p11"), valorOuZero(r->vrPrinc, r->linha));
            codigo(q, QStringLiteral("p12"), r->codMulta);
            q.setCurrency(QStringLiteral("p13"), valorOuZero(r->vrMulta, r->linha));
            codigo(q, QStringLiteral("p14"), r->codJuros);
            q.setCurrency(QStringLiteral("p15"), valorOuZero(r->vrJuros, r->linha));
            q.setText(QStringLiteral("p16"), texto(r->municipio));
        } else {
            codigo(q, QStringLiteral("p10"), d.codPrincFinal);
            for (const char *p : {"p12", "p14", "p16"})
                q.setNull(QLatin1String(p));
            for (const char *p : {"p11", "p13", "p15"})
                q.setCurrency(QLatin1String(p), Currency());
        }

        // Errors in the name update or the insert are reported at the revenue line, or at the
        // declaration's last line for a summary row.
        naLinha(linha, [&] {
            // The register's empty name takes the declared one, and only then is the
            // row linked to it.
            BancoPgdas::Cadastro &cad = m_banco.cadastro(m_cnpj);
            // Only the row that fills an empty register name gets p21. Clearing semNome means
            // later rows of that CNPJ in this run, and every row whose register already had a name
            // or had no row, store NULL.
            if (cad.codigo > 0 && cad.semNome) {
                m_banco.preencherNome(cad.codigo, texto(d.nome).left(50));
                cad.semNome = false;
                q.setInteger(QStringLiteral("p21"), cad.codigo);
            } else {
                q.setNull(QStringLiteral("p21"));
            }
            q.exec();
        });
        ++m_chave;
        ++m_gravados;
    }

    QString m_codMunicipio;
    BancoPgdas m_banco;
    Query &m_q;
    QString m_cnpj;
    int m_chave = 1;
    int m_gravados = 0;
};

}

namespace ImportadorPgdas {

// Placeholders p1 to p21 follow the column list in order; Gravacao binds them by these names.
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
                      const Progresso &progresso)
{
    ResultadoPgdas r;
    const QDate ini = naLinha(1, [&] { return PgdasParser::data(c.dtIni); });
    const QDate fim = naLinha(1, [&] { return PgdasParser::data(c.dtFim); });
    if (jaProcessado(tr, ini, fim, c.linhas)) {
        r.duplicado = true;
        return r;
    }
    try {
        Gravacao g(c, ini, fim, codMunicipio, tr);
        if (progresso)
            progresso(0, c.linhas);
        for (const DeclaracaoPgdas &d : c.declaracoes) {
            g.declaracao(d);
            if (progresso)
                progresso(d.linhaFim - 1, c.linhas);
        }
        r.gravados = g.gravados();
        tr.commit();
    } catch (...) {
        // Nothing of a failed run may stay: the corrected file must go in whole.
        try {
            // A failing rollback is swallowed so the original exception is the one rethrown.
            tr.rollback();
        } catch (...) {
        }
        throw;
    }
    if (progresso)
        progresso(c.linhas, c.linhas);
    return r;
}

// Parse errors from PgdasParser::ler propagate before anything is written.
ResultadoPgdas importar(const LinhasArquivo &linhas, const QString &codMunicipio, Transaction &tr,
                        const Progresso &progresso)
{
    return gravar(PgdasParser::ler(linhas), codMunicipio, tr, progresso);
}

QString mensagemSucesso(int gravados)
{
    return QStringLiteral("Importação efetuada com êxito!\r\r") + QString::number(gravados)
        + QStringLiteral(" registro(s) gravado(s)");
}

}
