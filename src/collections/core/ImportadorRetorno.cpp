/*
 * Writes a parsed return file to the database as one remittance row with its movements. gravar
 * checks the accounting date and the record count, sums the values before anything is written, and
 * takes the import lock. It then skips a file whose remittance already exists with the same
 * values; otherwise it inserts the remittance and its movements inside one unit of work and
 * commits. importar adds the parsing and, after a new import, renames the source file with the new
 * remittance number. The remaining functions build the one-row INSERT, the renamed path and the
 * success text.
 */
#include "collections/core/ImportadorRetorno.h"
#include "collections/core/GravadorMovimentos.h"
#include "db/Database.h"
#include "common/Moeda.h"
#include "common/PontosDeTeste.h"
#include "data/core/ChaveSequencial.h"
#include "data/core/Empresas.h"
#include "data/core/EstatisticasIndices.h"
#include "data/core/UnidadeDeTrabalho.h"
#include "data/core/TravaImportacao.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <vector>

namespace {

Currency soma(Currency a, Currency b)
{
    int64_t r = 0;
    // Adds the raw int64 values and throws when the sum leaves the 64-bit range, so the totals
    // never wrap round.
    if (__builtin_add_overflow(a.raw(), b.raw(), &r))
        throw ConversionError(QStringLiteral("Valor fora do intervalo dos valores monetários."));
    return Currency::fromRaw(r);
}

struct Somas
{
    Currency principal;
    Currency multa;
    Currency juros;
};

// Nothing has been written when this fails.
Somas somar(const ConteudoRetorno &c, int n)
{
    // Any error flagged as a value error stops the import, whatever its line and before anything
    // is summed; other errors are left to primeiraLinhaRuim.
    for (const ErroDetalhe &e : c.erros)
        if (e.emValor)
            throw ConversionError(e.mensagem);
    Somas s;
    for (int k = 0; k < n; ++k) {
        const DetalheRetorno &d = c.detalhes[k];
        s.principal = soma(s.principal, d.principal);
        s.multa = soma(s.multa, d.multa);
        s.juros = soma(s.juros, d.juros);
    }
    return s;
}

bool jaImportado(Transaction &tr, const ConteudoRetorno &c, int n, const Somas &s)
{
    Query q(tr);
    q.add(QStringLiteral("SELECT sr_nroremessa, sr_dtgeracao, sr_bancoarrec, sr_qtregistros, sr_vrtotal, sr_vrprincipal, sr_vrmulta, sr_vrjuros"));
    // A remittance counts as a duplicate only when all eight fields match; the same number with
    // another date, bank or total counts as new.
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
    // The new key comes from proximaChave and is returned, so the movements and the renamed file
    // carry it.
    const int remessa = int(proximaChave(tr, QStringLiteral("simples_remessa"), QStringLiteral("sr_sequencia")));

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

// The line that stops the import, as k (line k + 2): the first with a conversion error or
// past the end of the file; n when every line converted.
int primeiraLinhaRuim(const ConteudoRetorno &c, int n)
{
    int ate = int(qMin<qsizetype>(n, c.detalhes.size()));
    if (!c.erros.isEmpty())
        ate = qMax(0, qMin(ate, c.erros.first().linha - 2));
    return ate;
}

// The remittance's rows. Returns the number of new companies.
//
// Each line keeps its key (the first free one plus its place in the file), but the rows
// go in ordered by company and period: two indexes of the movements are by company, and
// in file order every row lands on a page of them far from the last one. On two million
// movements those pages no longer stay close at hand and each file took longer than the
// one before; in company order the rows walk the indexes from one end to the other.
// A line that fails stops the import after the rows before it, as in file order.
int inserirMovimentos(Transaction &tr, const ConteudoRetorno &c, int n, int remessa,
                     const ImportadorRetorno::Progresso &progresso)
{
    // The keys run from primeira to primeira + ate - 1 in file order, whatever order the rows are
    // written in.
    const int primeira = int(proximaChave(tr, QStringLiteral("simples_movimento"), QStringLiteral("sm_sequencia")));

    CadastroPorCnpj empresas(tr);
    GravadorMovimentos movimentos(tr, remessa, tr.database().viaServidor());

    if (progresso)
        progresso(0, n);
    const int ate = primeiraLinhaRuim(c, n);
    {
        QList<QString> cnpjs;
        cnpjs.reserve(ate);
        for (int k = 0; k < ate; ++k)
            cnpjs << c.detalhes[k].cnpj;
        // Every CNPJ up to the stopping line is handed to the register in one call, before any
        // code is asked for.
        empresas.antecipar(cnpjs);
    }
    struct Linha
    {
        int codSimples, ano, mes, k;
        // The defaulted comparison orders by company code, then year, month and file position;
        // with k last, equal rows keep their file order.
        auto operator<=>(const Linha &) const = default;
    };
    std::vector<Linha> ordem;
    ordem.reserve(size_t(ate));
    for (int k = 0; k < ate; ++k) {
        const DetalheRetorno &d = c.detalhes[k];
        ordem.push_back({empresas.codigo(d.cnpj), d.ano, d.mes, k});
    }
    std::sort(ordem.begin(), ordem.end());

    int feitas = 0;
    for (const Linha &l : ordem) {
        movimentos.inserir(primeira + l.k, l.codSimples, c.detalhes[l.k]);
        ++feitas;
        // This fires once, on the row that reaches half of n rounded up: with n = 5, after the
        // third row.
        if (feitas == (n + 1) / 2)
            PontosDeTeste::passar("retorno-gravando");
        if (progresso)
            progresso(feitas, n);
    }
    // The rows before the stopping line are written first and then the import fails; the exception
    // skips concluir and the commit.
    if (ate < n) {
        const int linha = ate + 2;
        // The parser's message is used when the first error is on this very line; otherwise the
        // lines ran out before n, and a fixed message names line ate + 2.
        if (!c.erros.isEmpty() && c.erros.first().linha == linha)
            throw ConversionError(c.erros.first().mensagem);
        throw ConversionError(QStringLiteral("'' não é um valor inteiro válido.\rLinha %1, campo valor principal.")
                                  .arg(linha));
    }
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
    // The duplicate check runs after the lock is taken, so it and the inserts that follow fall
    // under the same lock.
    const bool duplicado = jaImportado(tr, c, n, s);
    r.total = c.total.obter();
    // A duplicate returns with registros and total filled in, no remittance number, and nothing
    // written.
    if (duplicado) {
        r.duplicado = true;
        return r;
    }
    // Rows of a failed run must never reach the database through a later commit.
    UnidadeDeTrabalho escrita(tr, UnidadeDeTrabalho::Fim::Commit);
    r.remessa = inserirRemessa(tr, c, n, s, dataContabil);
    r.empresasNovas = inserirMovimentos(tr, c, n, r.remessa, progresso);
    PontosDeTeste::passar("retorno-commit");
    escrita.concluir();
    // Index statistics are checked only after a successful commit, for the three tables an import
    // grows.
    EstatisticasIndices::recalcularSeCresceram(tr.database(), {QStringLiteral("SIMPLES_CADASTRO"),
                                                               QStringLiteral("SIMPLES_REMESSA"),
                                                               QStringLiteral("SIMPLES_MOVIMENTO")});
    return r;
}

ResultadoRetorno importar(const LinhasArquivo &linhas, const QDate &dataContabil, Transaction &tr,
                          const Progresso &progresso, const std::function<void()> &aguardando)
{
    ResultadoRetorno r = gravar(RetornoParser::ler(linhas), dataContabil, tr, progresso, aguardando);
    // The file name is reported even for a duplicate; only a new import renames the file.
    if (!linhas.caminho().isEmpty())
        r.arquivo = QFileInfo(linhas.caminho()).fileName();
    if (!r.duplicado && !linhas.caminho().isEmpty()) {
        // A failed rename leaves the file as it was; the import stands.
        PontosDeTeste::passar("retorno-renomear");
        const QString novo = caminhoImportado(linhas.caminho(), r.remessa);
        if (QFile::rename(linhas.caminho(), novo))
            r.renomeadoPara = novo;
    }
    return r;
}

void prepararMovimento(Query &q, int remessa)
{
    q.clear();
    q.add(QStringLiteral("INSERT INTO simples_movimento(sm_sequencia, sm_codsimples, sm_seqremessa, sm_dtarrec, sm_dtvencto, sm_mes, sm_ano,"));
    q.add(QStringLiteral("sm_vrprincipal, sm_vrmulta, sm_vrjuros, sm_vraut, sm_nroaut, sm_banco, sm_agencia, sm_nroguia, sm_vrrec_pserv, sm_aliq_iss)"));
    q.add(QStringLiteral("VALUES(:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:p10,:p11,:p12,:p13,:p14,:p15,:p16,:p17)"));
    // The statement is prepared once. The remittance key and the two columns the file lacks are
    // bound here and never changed, so inserirMovimento sets only the other fourteen parameters
    // for each row.
    q.prepare();
    q.setInteger(QStringLiteral("p3"), remessa);
    q.setNull(QStringLiteral("p16"));
    q.setNull(QStringLiteral("p17"));
}

// Needs a Query set up by prepararMovimento; each call binds one line's values and executes it at
// once.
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
    // Example: "/dados/RET01.txt" with remessa 57 gives "/dados/RET01_R57.txt", and a name without
    // a dot, "RET01", gives "RET01_R57". The dot is searched for in the file name only, so dots in
    // folder names are ignored.
    const QFileInfo info(caminho);
    const QString nome = info.fileName();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    const QString base = ponto < 0 ? nome : nome.left(ponto);
    const QString extensao = ponto < 0 ? QString() : nome.mid(ponto);
    const QString novo = base + QStringLiteral("_R") + QString::number(remessa) + extensao;
    const qsizetype barra = caminho.size() - nome.size();
    return caminho.left(barra) + novo;
}

QString formatoMoeda(Currency valor)
{
    return textoMoeda(valor);
}

QString mensagemSucesso(const ResultadoRetorno &r)
{
    return QStringLiteral("Dados importados com sucesso.\r\rArquivo: ") + r.arquivo
        + QStringLiteral("\rRemessa nº ") + QString::number(r.remessa)
        + QStringLiteral("\rRegistros: ") + QString::number(r.registros)
        + QStringLiteral("\rTotal: ") + formatoMoeda(r.total);
}

}
