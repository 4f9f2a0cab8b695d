/*
 * Records a parsed bank return file in the database: one simples_remessa row for the remittance,
 * one simples_movimento row per detail, and a new simples_cadastro row for each CNPJ not yet
 * registered. gravar checks the date, the record count and the sums before taking the import lock.
 * It then skips a remittance matching a stored one in every header field and total; otherwise it
 * inserts the header and the movements and commits, rolling back on any failure. importar parses
 * the lines first and, after a new import, renames the source file with the remittance number.
 * Keys are taken as MAX plus one inside the same transaction.
 */
#include "collections/ImportadorRetorno.h"
#include "collections/GravadorMovimentos.h"
#include "db/TravaImportacao.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Currency values are added as their raw 64-bit integers, and an overflow throws instead of
// wrapping.
Currency soma(Currency a, Currency b)
{
    int64_t r = 0;
    if (__builtin_add_overflow(a.raw(), b.raw(), &r))
        throw ConversionError(QStringLiteral("Valor fora do intervalo dos valores monetários."));
    return Currency::fromRaw(r);
}

int proximaChave(Query &q, const QString &campo)
{
    q.open();
    // The next key is MAX+1, or 1 when there is no row or MAX is null. With 41 as the maximum, the
    // result is 42.
    const int chave = q.eof() || q.isNull(campo) ? 1 : int(q.asInteger(campo)) + 1;
    q.close();
    return chave;
}

// Companies of the run by CNPJ: each CNPJ is looked up in the register at most once,
// and those created here are remembered, so the answers equal a search per line.
class Empresas
{
public:
    // The four statements are prepared once and reused with new parameters for every company of
    // the run.
    explicit Empresas(Transaction &tr) : m_busca(tr), m_chave(tr), m_insere(tr), m_tributos(tr)
    {
        m_busca.add(QStringLiteral("SELECT sc_codsimples AS codsimples FROM simples_cadastro WHERE sc_cnpj=:p_cnpj"));
        m_chave.add(QStringLiteral("SELECT MAX(sc_codsimples) FROM simples_cadastro"));
        m_insere.add(QStringLiteral("INSERT INTO simples_cadastro(sc_codsimples, sc_codempresa, sc_cnpj, sc_razaosocial, sc_endereco, sc_cnae)"));
        m_insere.add(QStringLiteral("VALUES(:p1,:p2,:p3,:p4,:p5,:p6)"));
        m_tributos.add(QStringLiteral("SELECT mo_codigo FROM empresas WHERE mo_cnpj=:p1"));
        for (Query *q : {&m_busca, &m_chave, &m_insere, &m_tributos})
            q->prepare();
    }

    int codigo(const QString &cnpj)
    {
        const auto it = m_codigos.constFind(cnpj);
        // A CNPJ seen earlier in the run, whether found or created, is answered from the cache
        // without a query.
        if (it != m_codigos.constEnd())
            return *it;
        m_busca.setText(QStringLiteral("p_cnpj"), cnpj);
        m_busca.open();
        // An unknown CNPJ is inserted on the spot, and its new code is returned just like a found
        // one.
        const int cod = m_busca.eof() ? criar(cnpj) : int(m_busca.asInteger(QStringLiteral("codsimples")));
        m_busca.close();
        m_codigos.insert(cnpj, cod);
        return cod;
    }

    int novas() const { return m_novas; }

private:
    int criar(const QString &cnpj)
    {
        // Asked afresh for every new company.
        const int cod = proximaChave(m_chave, QStringLiteral("max"));
        m_insere.setInteger(QStringLiteral("p1"), cod);
        const int empresa = empresaDoCnpj(cnpj);
        // Without a single matching business, sc_codempresa is stored as null rather than 0.
        if (empresa > 0)
            m_insere.setInteger(QStringLiteral("p2"), empresa);
        else
            m_insere.setNull(QStringLiteral("p2"));
        m_insere.setText(QStringLiteral("p3"), cnpj);
        // The name stays empty: a later PGDAS import fills it only while it is.
        for (const char *p : {"p4", "p5", "p6"})
            m_insere.setNull(QLatin1String(p));
        m_insere.exec();
        ++m_novas;
        return cod;
    }

    // The business of the tax system with this CNPJ, when exactly one has it; else 0.
    int empresaDoCnpj(const QString &cnpj)
    {
        m_tributos.setText(QStringLiteral("p1"), cnpj);
        m_tributos.open();
        int codigo = 0;
        if (!m_tributos.eof() && !m_tributos.isNull(QStringLiteral("mo_codigo"))) {
            codigo = int(m_tributos.asInteger(QStringLiteral("mo_codigo")));
            // A null mo_codigo counts the same as no row, and a second row discards the first.
            if (m_tributos.next())
                codigo = 0;
        }
        m_tributos.close();
        return codigo;
    }

    Query m_busca;
    Query m_chave;
    Query m_insere;
    Query m_tributos;
    QHash<QString, int> m_codigos;
    int m_novas = 0;
};

struct Somas
{
    Currency principal;
    Currency multa;
    Currency juros;
};

// Nothing has been written when this fails.
Somas somar(const ConteudoRetorno &c, int n)
{
    // Any value error recorded by the parser fails the whole import here, whatever its line,
    // before the lock or any query.
    for (const ErroDetalhe &e : c.erros)
        if (e.emValor)
            throw ConversionError(e.mensagem);
    Somas s;
    // Only the first n details are summed, n being the remittance's record count.
    for (int k = 0; k < n; ++k) {
        const DetalheRetorno &d = c.detalhes[k];
        s.principal = soma(s.principal, d.principal);
        s.multa = soma(s.multa, d.multa);
        s.juros = soma(s.juros, d.juros);
    }
    return s;
}

// A remittance counts as already imported only when its number, generation date, bank, record
// count, total and all three sums match a stored one. A remittance with the same number but other
// totals is imported again.
bool jaImportado(Transaction &tr, const ConteudoRetorno &c, int n, const Somas &s)
{
    Query q(tr);
    q.add(QStringLiteral("SELECT sr_nroremessa, sr_dtgeracao, sr_bancoarrec, sr_qtregistros, sr_vrtotal, sr_vrprincipal, sr_vrmulta, sr_vrjuros"));
    q.add(QStringLiteral("FROM simples_remessa WHERE sr_nroremessa=:p1 AND sr_dtgeracao=:p2 AND sr_bancoarrec=:p3 AND sr_qtregistros=:p4 AND"));
    q.add(QStringLiteral("sr_vrtotal=:p5 AND sr_vrprincipal=:p6 AND sr_vrmulta=:p7 AND sr_vrjuros=:p8"));
    q.setInteger(QStringLiteral("p1"), c.nroRemessa.obter());
    q.setDate(QStringLiteral("p2"), c.dataGeracao.obter());
    q.setText(QStringLiteral("p3"), c.bancoArrec);
    q.setInteger(QStringLiteral("p4"), n);
    q.setCurrency(QStringLiteral("p5"), c.total.obter());
    q.setCurrency(QStringLiteral("p6"), s.principal);
    q.setCurrency(QStringLiteral("p7"), s.multa);
    q.setCurrency(QStringLiteral("p8"), s.juros);
    q.open();
    const bool existe = !q.eof();
    q.close();
    return existe;
}

int inserirRemessa(Transaction &tr, const ConteudoRetorno &c, int n, const Somas &s,
                   const QDate &dataContabil)
{
    Query chave(tr);
    chave.add(QStringLiteral("SELECT MAX(sr_sequencia) AS ultimo FROM simples_remessa"));
    // The new sequence is returned so that the movements and the renamed file carry it.
    const int remessa = proximaChave(chave, QStringLiteral("ultimo"));

    Query q(tr);
    q.add(QStringLiteral("INSERT INTO simples_remessa(sr_sequencia, sr_nroremessa, sr_dtgeracao, sr_bancoarrec, sr_qtregistros,"));
    q.add(QStringLiteral("sr_vrtotal, sr_vrprincipal, sr_vrmulta, sr_vrjuros, sr_dtcontabil) VALUES (:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:p10)"));
    q.setInteger(QStringLiteral("p1"), remessa);
    q.setInteger(QStringLiteral("p2"), c.nroRemessa.obter());
    q.setDate(QStringLiteral("p3"), c.dataGeracao.obter());
    q.setText(QStringLiteral("p4"), c.bancoArrec);
    q.setInteger(QStringLiteral("p5"), n);
    q.setCurrency(QStringLiteral("p6"), c.total.obter());
    q.setCurrency(QStringLiteral("p7"), s.principal);
    q.setCurrency(QStringLiteral("p8"), s.multa);
    q.setCurrency(QStringLiteral("p9"), s.juros);
    q.setDate(QStringLiteral("p10"), dataContabil);
    q.exec();
    return remessa;
}

// The remittance's rows, movement by movement. Returns the number of new companies.
int inserirMovimentos(Transaction &tr, const ConteudoRetorno &c, int n, int remessa,
                     const ImportadorRetorno::Progresso &progresso)
{
    Query chave(tr);
    chave.add(QStringLiteral("SELECT MAX(sm_sequencia) AS maximo FROM simples_movimento"));
    // Movement sequences continue from the table's maximum, one per detail, in file order.
    int sequencia = proximaChave(chave, QStringLiteral("maximo"));

    Empresas empresas(tr);
    GravadorMovimentos movimentos(tr, remessa, GravadorMovimentos::viaServidor(tr));

    if (progresso)
        progresso(0, n);
    qsizetype proximoErro = 0;
    for (int k = 0; k < n; ++k) {
        const int linha = k + 2;
        if (proximoErro < c.erros.size() && c.erros[proximoErro].linha == linha)
            throw ConversionError(c.erros[proximoErro].mensagem);
        // A detail list shorter than the declared count also stops the run.
        if (k >= c.detalhes.size())
            throw ConversionError(QStringLiteral("'' não é um valor inteiro válido."));
        const DetalheRetorno &d = c.detalhes[k];
        movimentos.inserir(sequencia, empresas.codigo(d.cnpj), d);
        if (progresso)
            progresso(k + 1, n);
        ++sequencia;
    }
    // concluir runs only after every detail was handed to inserir; an exception before it leaves
    // gravar to roll back.
    movimentos.concluir();
    return empresas.novas();
}

}

namespace ImportadorRetorno {

ResultadoRetorno gravar(const ConteudoRetorno &c, const QDate &dataContabil, Transaction &tr,
                        const Progresso &progresso, const std::function<void()> &aguardando)
{
    if (!dataContabil.isValid())
        throw ConversionError(TextosRetorno::DataInvalida);
    const int n = c.registros();
    if (n < 0)
        throw ConversionError(TextosRetorno::FormatoInvalido);
    const Somas s = somar(c, n);

    ResultadoRetorno r;
    r.registros = n;
    // Held until this function returns, after the commit or the rollback.
    const TravaImportacao trava(tr, aguardando);
    // The duplicate check runs only once the lock is held. A duplicate returns with duplicado set
    // and nothing written, while remessa and empresasNovas keep their defaults.
    const bool duplicado = jaImportado(tr, c, n, s);
    r.total = c.total.obter();
    if (duplicado) {
        r.duplicado = true;
        return r;
    }
    try {
        r.remessa = inserirRemessa(tr, c, n, s, dataContabil);
        r.empresasNovas = inserirMovimentos(tr, c, n, r.remessa, progresso);
        tr.commit();
    } catch (...) {
        // Rows of a failed run must never reach the database through a later commit.
        try {
            // A failing rollback is swallowed so that the original exception, not the rollback's,
            // reaches the caller.
            tr.rollback();
        } catch (...) {
        }
        throw;
    }
    return r;
}

ResultadoRetorno importar(const LinhasArquivo &linhas, const QDate &dataContabil, Transaction &tr,
                          const Progresso &progresso, const std::function<void()> &aguardando)
{
    ResultadoRetorno r = gravar(RetornoParser::ler(linhas), dataContabil, tr, progresso, aguardando);
    // Lines without a path get no file name and are never renamed.
    if (!linhas.caminho().isEmpty())
        r.arquivo = QFileInfo(linhas.caminho()).fileName();
    if (!r.duplicado && !linhas.caminho().isEmpty()) {
        // A failed rename leaves the file as it was; the import stands.
        const QString novo = caminhoImportado(linhas.caminho(), r.remessa);
        // The rename happens only after gravar has returned, and so only after the commit.
        if (QFile::rename(linhas.caminho(), novo))
            r.renomeadoPara = novo;
    }
    return r;
}

void prepararMovimento(Query &q, int remessa)
{
    // The statement is prepared once per remittance. p3, p16 and p17 are bound here and stay the
    // same for every row, while inserirMovimento binds the other fourteen per row.
    q.clear();
    q.add(QStringLiteral("INSERT INTO simples_movimento(sm_sequencia, sm_codsimples, sm_seqremessa, sm_dtarrec, sm_dtvencto, sm_mes, sm_ano,"));
    q.add(QStringLiteral("sm_vrprincipal, sm_vrmulta, sm_vrjuros, sm_vraut, sm_nroaut, sm_banco, sm_agencia, sm_nroguia, sm_vrrec_pserv, sm_aliq_iss)"));
    q.add(QStringLiteral("VALUES(:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:p10,:p11,:p12,:p13,:p14,:p15,:p16,:p17)"));
    q.prepare();
    q.setInteger(QStringLiteral("p3"), remessa);
    q.setNull(QStringLiteral("p16"));
    q.setNull(QStringLiteral("p17"));
}

void inserirMovimento(Query &q, int sequencia, int codSimples, const DetalheRetorno &d)
{
    q.setInteger(QStringLiteral("p1"), sequencia);
    q.setInteger(QStringLiteral("p2"), codSimples);
    q.setDate(QStringLiteral("p4"), d.dtArrec);
    q.setDate(QStringLiteral("p5"), d.dtVencto);
    q.setInteger(QStringLiteral("p6"), d.mes);
    q.setInteger(QStringLiteral("p7"), d.ano);
    q.setCurrency(QStringLiteral("p8"), d.principal);
    q.setCurrency(QStringLiteral("p9"), d.multa);
    q.setCurrency(QStringLiteral("p10"), d.juros);
    q.setCurrency(QStringLiteral("p11"), d.vrAut);
    q.setText(QStringLiteral("p12"), d.nroAut);
    q.setText(QStringLiteral("p13"), d.banco);
    q.setText(QStringLiteral("p14"), d.agencia);
    q.setText(QStringLiteral("p15"), d.nroGuia);
    q.exec();
}

QString caminhoImportado(const QString &caminho, int remessa)
{
    const QFileInfo info(caminho);
    const QString nome = info.fileName();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    const QString base = ponto < 0 ? nome : nome.left(ponto);
    const QString extensao = ponto < 0 ? QString() : nome.mid(ponto);
    // For example, /ret/RET001.TXT with remittance 42 becomes /ret/RET001_R42.TXT. Only the last
    // dot separates the extension, and a name without a dot just gets _R42 appended.
    const QString novo = base + QStringLiteral("_R") + QString::number(remessa) + extensao;
    const qsizetype barra = caminho.size() - nome.size();
    // The directory part is cut from the original path by length, keeping its separators as given.
    return caminho.left(barra) + novo;
}

QString formatoMoeda(Currency valor)
{
    // A negative value is shown as -R$ followed by the formatted absolute value, rather than R$
    // and a signed number.
    return valor < Currency() ? QStringLiteral("-R$ ") + (-valor).format()
                              : QStringLiteral("R$ ") + valor.format();
}

QString mensagemSucesso(const ResultadoRetorno &r)
{
    // Lines are separated by carriage returns, with an empty line after the heading.
    return QStringLiteral("Dados importados com sucesso.\r\rArquivo: ") + r.arquivo
        + QStringLiteral("\rRemessa nº ") + QString::number(r.remessa)
        + QStringLiteral("\rRegistros: ") + QString::number(r.registros)
        + QStringLiteral("\rTotal: ") + formatoMoeda(r.total);
}

}
