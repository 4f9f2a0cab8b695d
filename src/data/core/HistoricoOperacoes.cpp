/*
 * Keeps a journal of the program's runs in simples_operacao. Operacao inserts a row marked 'A',
 * with the current connection id, when a run starts, and rewrites it on conclusion; its destructor
 * records a failure when concluir was never called. ContadorLinhas appends progress rows to
 * simples_operacao_linha inside the import's own transaction. encerrar, or recolherLinhas later,
 * folds the last of those rows onto the run's row. Every read shows a run still 'A' whose
 * connection is gone as interrupted. parcsnInterrompida and continuar use the folded line and keys
 * to resume a PARCSN remittance. garantirTabela creates or upgrades the tables before first use.
 */
#include "data/core/HistoricoOperacoes.h"
#include "common/Clock.h"
#include "db/DataSetModel.h"
#include "db/Database.h"
#include "db/FbError.h"
#include "db/Query.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>

namespace HistoricoOperacoes {

namespace {

// Set by definirUsuario; while empty, usuario() falls back to the environment.
QString g_usuario;
// Lines between progress rows, shared by every ContadorLinhas; definirIntervalo keeps it at least
// 1.
int g_intervalo = 1000;

// Position i is the stored code of Tipo(i) in both directions (codigoTipo, tipoDoCodigo), so
// reordering this list changes what old rows mean.
const char *const kCodigos[] = {"RETORNO", "PGDAS", "PARCSN", "FEBRABAN", "BACKUP", "RESTAURACAO"};
// Position i is Situacao(i). The SQL writes 'A' for a run in progress and reads 'I' for an
// interrupted one, so those letters cannot move.
const char kSituacoes[] = {'A', 'C', 'R', 'F', 'I'};

Situacao situacaoDoCodigo(const QString &c)
{
    // An unknown or empty letter reads as in progress.
    for (int i = 0; i < 5; ++i)
        if (c == QLatin1Char(kSituacoes[i]))
            return Situacao(i);
    return Situacao::EmAndamento;
}

QString codigoSituacao(Situacao s)
{
    return QString(QLatin1Char(kSituacoes[int(s)]));
}

// Which of the journal's two tables the database has, and whether the line table has
// the keys (a previous version made it without them).
struct Tabelas
{
    bool operacao = false;
    bool linha = false;
    bool chaves = false;
};

// Yields one row per journal table present. The subquery counts SOL_CHAVE_PAGAMENTO in that table
// only, so it is nonzero only for a line table that has the key columns.
Tabelas existentes(Database &db)
{
    Transaction tr(db);
    Query q(tr);
    q.setSql(QStringLiteral("SELECT r.rdb$relation_name, (SELECT count(*) FROM rdb$relation_fields f"
                            " WHERE f.rdb$relation_name = r.rdb$relation_name"
                            " AND f.rdb$field_name = 'SOL_CHAVE_PAGAMENTO') AS chaves FROM rdb$relations r"
                            " WHERE r.rdb$relation_name IN ('SIMPLES_OPERACAO', 'SIMPLES_OPERACAO_LINHA')"));
    Tabelas t;
    for (q.open(); !q.eof(); q.next()) {
        // rdb$relation_name is blank-padded, hence the trim before comparing.
        const QString nome = q.asString(QStringLiteral("rdb$relation_name")).trimmed();
        if (nome == QLatin1String("SIMPLES_OPERACAO")) {
            t.operacao = true;
        } else {
            t.linha = true;
            t.chaves = q.asInteger(QStringLiteral("chaves")) > 0;
        }
    }
    return t;
}

// The last line, the rows counted and the keys of each run that has line rows not yet
// folded.
struct UltimaLinha
{
    int linha = 0;
    int registros = 0;
    std::optional<ChavesParcsn> chaves;
};

// operacao 0 reads every run's pending rows; a nonzero id restricts the query to that run.
QHash<int, UltimaLinha> linhasPendentes(Transaction &tr, int operacao = 0)
{
    Query q(tr);
    // All only grow, line after line: their maxima are the same row's. A previous
    // version's rows have no keys.
    q.add(QStringLiteral("select sol_operacao, max(sol_linha) as linha, max(sol_registros) as registros,"
                         " max(sol_chave_registro) as registro, max(sol_chave_debito) as debito,"
                         " max(sol_chave_pagamento) as pagamento from simples_operacao_linha"));
    if (operacao)
        q.add(QStringLiteral("where sol_operacao = :id"));
    q.add(QStringLiteral("group by sol_operacao"));
    if (operacao)
        q.setInteger(QStringLiteral("id"), operacao);
    QHash<int, UltimaLinha> r;
    for (q.open(); !q.eof(); q.next()) {
        UltimaLinha u{int(q.asInteger(QStringLiteral("linha"))), int(q.asInteger(QStringLiteral("registros"))), {}};
        // The keys are NULL only when every row of the run lacks them, i.e. rows written by the
        // older table layout.
        if (!q.isNull(QStringLiteral("registro")))
            u.chaves = ChavesParcsn{int(q.asInteger(QStringLiteral("registro"))),
                                    int(q.asInteger(QStringLiteral("debito"))),
                                    int(q.asInteger(QStringLiteral("pagamento")))};
        r.insert(int(q.asInteger(QStringLiteral("sol_operacao"))), u);
    }
    return r;
}

// A run's last line stored and its count onto its row (a repeated text is prepared once).
void anotarUltimaLinha(Query &q, int operacao, int linha, int registros)
{
    q.setSql(QStringLiteral("update simples_operacao set so_linha = :l, so_registros = :r where so_sequencia = :id"));
    q.setInteger(QStringLiteral("l"), linha);
    q.setInteger(QStringLiteral("r"), registros);
    q.setInteger(QStringLiteral("id"), operacao);
    q.exec();
}

// The run row's so_linha and so_registros change only when its progress rows are folded, so
// pending rows override the values read from the run row.
void completarComLinhas(Transaction &tr, QVector<Registro> &registros, int operacao = 0)
{
    if (registros.isEmpty())
        return;
    QHash<int, UltimaLinha> pendentes;
    try {
        pendentes = linhasPendentes(tr, operacao);
    } catch (const FbError &) {
        return;   // a database whose user could not create the table: no run counted there
    }
    if (pendentes.isEmpty())
        return;
    for (Registro &r : registros) {
        const auto u = pendentes.constFind(r.id);
        if (u != pendentes.cend()) {
            r.ultimaLinha = u->linha;
            r.registros = u->registros;
            r.chaves = u->chaves;
        }
    }
}

// An FbError's own message is preferred to what().
QString textoDoErro(const std::exception &e)
{
    if (const auto *f = dynamic_cast<const FbError *>(&e))
        return f->message();
    return QString::fromUtf8(e.what());
}

// The columns of a row and the interruption test, shared by every read.
const QString kSelecao = QStringLiteral(
    "select so_sequencia, so_tipo, so_arquivo, so_tamanho, so_sha256, so_usuario, so_maquina, so_inicio, so_fim,"
    " iif(so_situacao = 'A' and not exists (select 1 from mon$attachments a where a.mon$attachment_id = so_conexao),"
    " 'I', so_situacao) as situacao, so_registros, so_mensagem, so_remessa, so_linha from simples_operacao");

// Expects a query built on kSelecao: "situacao" is its computed column, already 'I' for an
// abandoned run.
Registro lerRegistro(const Query &q)
{
    Registro r;
    r.id = int(q.asInteger(QStringLiteral("so_sequencia")));
    // An unknown type code reads as Retorno.
    r.tipo = tipoDoCodigo(q.asString(QStringLiteral("so_tipo"))).value_or(Tipo::Retorno);
    r.arquivo = q.asString(QStringLiteral("so_arquivo"));
    // A NULL size reads as -1, which preencherModelo shows as blank.
    r.tamanho = q.isNull(QStringLiteral("so_tamanho")) ? -1 : q.asInteger(QStringLiteral("so_tamanho"));
    r.sha256 = q.asString(QStringLiteral("so_sha256"));
    r.usuario = q.asString(QStringLiteral("so_usuario"));
    r.maquina = q.asString(QStringLiteral("so_maquina"));
    r.inicio = q.field(QStringLiteral("so_inicio")).asDateTime();
    r.fim = q.field(QStringLiteral("so_fim")).asDateTime();
    // trimmed for the CHAR(1) column.
    r.situacao = situacaoDoCodigo(q.asString(QStringLiteral("situacao")).trimmed());
    r.registros = int(q.asInteger(QStringLiteral("so_registros")));
    r.mensagem = q.asString(QStringLiteral("so_mensagem"));
    r.remessa = int(q.asInteger(QStringLiteral("so_remessa")));
    r.ultimaLinha = int(q.asInteger(QStringLiteral("so_linha")));
    return r;
}

}

QString nomeTipo(Tipo t)
{
    switch (t) {
    case Tipo::Retorno: return QStringLiteral("Arquivo de retorno");
    case Tipo::Pgdas: return QStringLiteral("PGDAS");
    case Tipo::Parcsn: return QStringLiteral("PARCSN");
    case Tipo::Febraban: return QStringLiteral("Exportação Febraban");
    case Tipo::Backup: return QStringLiteral("Cópia de segurança");
    case Tipo::Restauracao: return QStringLiteral("Restauração");
    }
    // Only reached by a value outside the enum.
    return {};
}

QString codigoTipo(Tipo t)
{
    return QString::fromLatin1(kCodigos[int(t)]);
}

// Trimmed and case-insensitive, so "parcsn " matches Tipo(2).
std::optional<Tipo> tipoDoCodigo(const QString &codigo)
{
    for (int i = 0; i < 6; ++i)
        if (codigo.trimmed().compare(QLatin1String(kCodigos[i]), Qt::CaseInsensitive) == 0)
            return Tipo(i);
    return std::nullopt;
}

QString nomeSituacao(Situacao s)
{
    switch (s) {
    case Situacao::EmAndamento: return QStringLiteral("em andamento");
    case Situacao::Concluida: return QStringLiteral("concluída");
    case Situacao::Recusada: return QStringLiteral("recusada");
    case Situacao::Falhou: return QStringLiteral("falhou");
    case Situacao::Interrompida: return QStringLiteral("interrompida");
    }
    return {};
}

void definirUsuario(const QString &usuario)
{
    g_usuario = usuario;
}

QString usuario()
{
    if (!g_usuario.isEmpty())
        return g_usuario;
    // USER, else USERNAME, else the fixed "(sistema)"; definirUsuario overrides all three.
    const QString sistema = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return sistema.isEmpty() ? QStringLiteral("(sistema)") : sistema;
}

void garantirTabela(Database &db)
{
    const Tabelas t = existentes(db);
    // The common path: with both tables and the key columns present, only the catalogue query
    // runs.
    if (t.operacao && t.linha && t.chaves)
        return;
    if (!t.operacao) {
        try {
            // Each DDL step runs in a transaction of its own and commits, apart from any
            // transaction of the caller.
            Transaction ddl(db);
            Query q(ddl);
            q.setSql(QStringLiteral(
                "CREATE TABLE simples_operacao (so_sequencia INTEGER NOT NULL, so_tipo VARCHAR(12), so_arquivo VARCHAR(255),"
                " so_tamanho BIGINT, so_sha256 VARCHAR(64), so_usuario VARCHAR(60), so_maquina VARCHAR(100),"
                " so_inicio TIMESTAMP, so_fim TIMESTAMP, so_situacao CHAR(1), so_registros INTEGER,"
                " so_mensagem VARCHAR(1000), so_conexao BIGINT, so_remessa INTEGER, so_linha INTEGER,"
                " CONSTRAINT pk_simples_operacao PRIMARY KEY (so_sequencia))"));
            q.exec();
            q.setSql(QStringLiteral("CREATE INDEX idx_so_inicio ON simples_operacao (so_inicio)"));
            q.exec();
            q.setSql(QStringLiteral("CREATE INDEX idx_so_sha256 ON simples_operacao (so_sha256)"));
            q.exec();
            // Supplies so_sequencia in Operacao's insert.
            q.setSql(QStringLiteral("CREATE GENERATOR gen_simples_operacao"));
            q.exec();
            ddl.commit();
        } catch (const FbError &) {
            if (!existentes(db).operacao)   // else another program created it at the same moment
                throw;
        }
    }
    if (!t.linha) {
        // Without it the journal still works; PARCSN runs only offer no continuation.
        try {
            Transaction ddl(db);
            Query q(ddl);
            q.setSql(QStringLiteral("CREATE TABLE simples_operacao_linha (sol_operacao INTEGER NOT NULL,"
                                    " sol_linha INTEGER NOT NULL, sol_registros INTEGER NOT NULL,"
                                    " sol_chave_registro INTEGER, sol_chave_debito INTEGER, sol_chave_pagamento INTEGER)"));
            q.exec();
            ddl.commit();
        } catch (const FbError &) {
        }
    } else if (!t.chaves) {
        // The previous version's table: its rows keep no keys (they counted every line).
        try {
            Transaction ddl(db);
            Query q(ddl);
            q.setSql(QStringLiteral("ALTER TABLE simples_operacao_linha ADD sol_chave_registro INTEGER,"
                                    " ADD sol_chave_debito INTEGER, ADD sol_chave_pagamento INTEGER"));
            q.exec();
            ddl.commit();
        } catch (const FbError &) {
        }
    }
}

// The name is always filled. If the file cannot be opened or read, size and hash keep Arquivo's
// defaults. Size is set only after hashing succeeded, so the two come together or not at all.
Arquivo descrever(const QString &caminho)
{
    Arquivo a;
    a.nome = QFileInfo(caminho).fileName();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return a;
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return a;
    a.tamanho = f.size();
    a.sha256 = QString::fromLatin1(h.result().toHex());
    return a;
}

QString mensagemFalha(const QString &erro)
{
    return QStringLiteral("Não foi possível registrar a operação no histórico de operações.\r\rErro: ") + erro;
}

// Any failure here, whether reading the file, creating tables or inserting, goes to falhou. m_id
// then stays 0, and concluir does nothing but mark the run concluded.
Operacao::Operacao(Database &db, Tipo tipo, const QString &caminho, Aviso aviso)
    : m_db(db), m_aviso(std::move(aviso))
{
    try {
        const Arquivo a = caminho.isEmpty() ? Arquivo{} : descrever(caminho);
        garantirTabela(db);
        Transaction tr(db);
        Query q(tr);
        q.add(QStringLiteral("insert into simples_operacao (so_sequencia, so_tipo, so_arquivo, so_tamanho, so_sha256,"));
        q.add(QStringLiteral(" so_usuario, so_maquina, so_inicio, so_situacao, so_registros, so_conexao)"));
        q.add(QStringLiteral(" values (next value for gen_simples_operacao, :tipo, :arquivo, :tamanho, :sha, :usuario,"));
        // current_connection is stored so kSelecao can tell an abandoned run: no attachment with
        // that id means the program holding it is gone.
        q.add(QStringLiteral(" :maquina, :inicio, 'A', 0, current_connection) returning so_sequencia"));
        q.setText(QStringLiteral("tipo"), codigoTipo(tipo));
        // The lengths match the column sizes: 255, 60 and 100.
        q.setText(QStringLiteral("arquivo"), (a.nome.isEmpty() ? QFileInfo(caminho).fileName() : a.nome).left(255));
        if (a.tamanho >= 0)
            q.setInteger(QStringLiteral("tamanho"), a.tamanho);
        else
            q.setNull(QStringLiteral("tamanho"));
        q.setText(QStringLiteral("sha"), a.sha256);
        q.setText(QStringLiteral("usuario"), usuario().left(60));
        q.setText(QStringLiteral("maquina"), QSysInfo::machineHostName().left(100));
        q.setValue(QStringLiteral("inicio"), Value(Clock::now()));
        q.exec();
        // Read from the RETURNING clause after exec, before the commit.
        const int id = int(q.asInteger(QStringLiteral("so_sequencia")));
        tr.commit();
        m_id = id;
    } catch (const std::exception &e) {
        falhou(e);
    }
}

// A run that ends without concluir, for example when an exception unwinds the import, is recorded
// as failed.
Operacao::~Operacao()
{
    if (!m_concluida)
        concluir(Situacao::Falhou, 0, QStringLiteral("A operação terminou com erro."));
}

// m_avisado limits the warning to one per Operacao, even when both the start and the conclusion
// fail.
void Operacao::falhou(const std::exception &e)
{
    if (m_avisado)
        return;
    m_avisado = true;
    if (m_aviso)
        m_aviso(mensagemFalha(textoDoErro(e)));
}

void Operacao::concluir(Situacao situacao, int registros, const QString &mensagem, const QString &arquivo)
{
    // Set first, so the destructor never repeats the conclusion, even when there is no row or the
    // update fails.
    m_concluida = true;
    if (!m_id)
        return;
    try {
        Transaction tr(m_db);
        Query q(tr);
        q.add(QStringLiteral("update simples_operacao set so_fim = :fim, so_situacao = :sit,"));
        q.add(QStringLiteral(" so_registros = :reg, so_mensagem = :msg"));
        Arquivo a;
        // The file columns are rewritten only when a file is given at the end, and it is described
        // anew then.
        if (!arquivo.isEmpty()) {
            a = descrever(arquivo);
            q.add(QStringLiteral(", so_arquivo = :arquivo, so_tamanho = :tamanho, so_sha256 = :sha"));
        }
        q.add(QStringLiteral(" where so_sequencia = :id"));
        q.setValue(QStringLiteral("fim"), Value(Clock::now()));
        q.setText(QStringLiteral("sit"), codigoSituacao(situacao));
        q.setInteger(QStringLiteral("reg"), registros);
        // Carriage returns become blanks and simplified collapses runs of whitespace, so the
        // message fits one line within the 1000-character column.
        q.setText(QStringLiteral("msg"), QString(mensagem).replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified().left(1000));
        if (!arquivo.isEmpty()) {
            q.setText(QStringLiteral("arquivo"), a.nome.left(255));
            if (a.tamanho >= 0)
                q.setInteger(QStringLiteral("tamanho"), a.tamanho);
            else
                q.setNull(QStringLiteral("tamanho"));
            q.setText(QStringLiteral("sha"), a.sha256);
        }
        q.setInteger(QStringLiteral("id"), m_id);
        q.exec();
        tr.commit();
    } catch (const std::exception &e) {
        falhou(e);
    }
}

QVector<Registro> consultar(Transaction &tr, const Filtro &filtro)
{
    // A reader on a fresh database gets the tables created before the select.
    garantirTabela(tr.database());
    Query q(tr);
    q.add(kSelecao);
    QStringList condicoes;
    if (filtro.de.isValid())
        condicoes << QStringLiteral("so_inicio >= :p_de");
    if (filtro.ate.isValid())
        condicoes << QStringLiteral("so_inicio < :p_ate");
    if (filtro.tipo)
        condicoes << QStringLiteral("so_tipo = :p_tipo");
    if (!filtro.usuario.isEmpty())
        condicoes << QStringLiteral("upper(so_usuario) = upper(:p_usuario)");
    for (int i = 0; i < condicoes.size(); ++i)
        q.add((i ? QStringLiteral("and ") : QStringLiteral("where ")) + condicoes[i]);
    q.add(QStringLiteral("order by so_sequencia desc"));
    if (filtro.de.isValid())
        q.setValue(QStringLiteral("p_de"), Value(QDateTime(filtro.de, QTime(0, 0))));
    if (filtro.ate.isValid())
        q.setValue(QStringLiteral("p_ate"), Value(QDateTime(filtro.ate.addDays(1), QTime(0, 0))));
    if (filtro.tipo)
        q.setText(QStringLiteral("p_tipo"), codigoTipo(*filtro.tipo));
    if (!filtro.usuario.isEmpty())
        q.setText(QStringLiteral("p_usuario"), filtro.usuario);
    QVector<Registro> r;
    for (q.open(); !q.eof(); q.next())
        r.append(lerRegistro(q));
    // Runs with pending progress rows show their latest counted line instead of the last folded
    // one.
    completarComLinhas(tr, r);
    return r;
}

void preencherModelo(DataSetModel &modelo, const QVector<Registro> &registros)
{
    using F = ColumnSpec::Formato;
    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    modelo.setColumns({{QStringLiteral("inicio"), QStringLiteral("Início"), 150, esquerda, F::Texto},
                       {QStringLiteral("fim"), QStringLiteral("Fim"), 150, esquerda, F::Texto},
                       {QStringLiteral("tipo"), QStringLiteral("Operação"), 130, esquerda, F::Texto},
                       {QStringLiteral("arquivo"), QStringLiteral("Arquivo"), 180, esquerda, F::Texto},
                       {QStringLiteral("tamanho"), QStringLiteral("Tamanho"), 80, direita, F::Texto},
                       {QStringLiteral("usuario"), QStringLiteral("Usuário"), 90, esquerda, F::Texto},
                       {QStringLiteral("maquina"), QStringLiteral("Estação"), 100, esquerda, F::Texto},
                       {QStringLiteral("situacao"), QStringLiteral("Situação"), 90, esquerda, F::Texto},
                       {QStringLiteral("registros"), QStringLiteral("Registros"), 70, direita, F::Inteiro},
                       {QStringLiteral("mensagem"), QStringLiteral("Mensagem"), 300, esquerda, F::Texto},
                       {QStringLiteral("sha256"), QStringLiteral("SHA-256"), 200, esquerda, F::Texto}});
    // The column names here follow setColumns, and each appended list gives its values in this
    // same order.
    RowSet linhas({QStringLiteral("inicio"), QStringLiteral("fim"), QStringLiteral("tipo"), QStringLiteral("arquivo"),
                   QStringLiteral("tamanho"), QStringLiteral("usuario"), QStringLiteral("maquina"),
                   QStringLiteral("situacao"), QStringLiteral("registros"), QStringLiteral("mensagem"),
                   QStringLiteral("sha256")});
    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (const Registro &r : registros)
        linhas.append({r.inicio.toString(formato), r.fim.isValid() ? r.fim.toString(formato) : QString(),
                       nomeTipo(r.tipo), r.arquivo, r.tamanho >= 0 ? br.toString(r.tamanho) : QString(), r.usuario,
                       r.maquina, nomeSituacao(r.situacao), int64_t(r.registros), r.mensagem, r.sha256});
    modelo.setRows(std::move(linhas));
}

std::optional<Registro> parcsnInterrompida(Transaction &tr, const QString &sha256)
{
    // An unread file has an empty hash, which matches nothing.
    if (sha256.isEmpty())
        return std::nullopt;
    garantirTabela(tr.database());
    Query q(tr);
    q.add(kSelecao);
    // so_remessa set means registrarRemessa marked the run and neither gravar's failure nor
    // continuar cleared it.
    q.add(QStringLiteral("where so_sha256 = :sha and so_tipo = 'PARCSN' and so_remessa is not null"));
    q.add(QStringLiteral("order by so_sequencia desc"));
    q.setText(QStringLiteral("sha"), sha256);
    q.open();
    // Only the newest run of the file counts: once it ended, nothing is left to continue.
    if (q.eof())
        return std::nullopt;
    QVector<Registro> r{lerRegistro(q)};
    if (r[0].situacao != Situacao::Interrompida)
        return std::nullopt;
    // Passing the id limits the progress-row query to this run.
    completarComLinhas(tr, r, r[0].id);
    return r[0];
}

// Prepared in the caller's transaction, with the run id bound once. If preparing fails, for
// instance with no line table, m_q stays null and every later call records nothing.
ContadorLinhas::ContadorLinhas(Transaction &tr, int operacao)
    : m_tr(tr), m_operacao(operacao)
{
    try {
        auto q = std::make_unique<Query>(tr);
        q->setSql(QStringLiteral("insert into simples_operacao_linha (sol_operacao, sol_linha, sol_registros,"
                                 " sol_chave_registro, sol_chave_debito, sol_chave_pagamento)"
                                 " values (:id, :l, :r, :cr, :cd, :cp)"));
        q->prepare();
        q->setInteger(QStringLiteral("id"), operacao);
        m_q = std::move(q);
    } catch (const std::exception &) {
    }
}

ContadorLinhas::~ContadorLinhas() = default;

void ContadorLinhas::definirIntervalo(int linhas)
{
    g_intervalo = qMax(1, linhas);
}

// Always keeps the latest state; a row is written on marcarJa or on the g_intervalo-th call since
// the last row. With 1000, rows go out at calls 1000, 2000 and so on.
void ContadorLinhas::contar(int linha, int registros, const ChavesParcsn &chaves, bool marcarJa)
{
    m_linha = linha;
    m_registros = registros;
    m_chaves = chaves;
    if (marcarJa || ++m_desdeMarco >= g_intervalo)
        gravar();
}

// Writes the state of the calls made since the last row, if there were any.
void ContadorLinhas::fechar()
{
    if (m_desdeMarco)
        gravar();
}

void ContadorLinhas::gravar()
{
    // Reset even without a statement, so contar keeps counting toward the interval.
    m_desdeMarco = 0;
    if (!m_q)
        return;
    try {
        m_q->setInteger(QStringLiteral("l"), m_linha);
        m_q->setInteger(QStringLiteral("r"), m_registros);
        m_q->setInteger(QStringLiteral("cr"), m_chaves.registro);
        m_q->setInteger(QStringLiteral("cd"), m_chaves.debito);
        m_q->setInteger(QStringLiteral("cp"), m_chaves.pagamento);
        m_q->exec();
        m_gravou = true;
    } catch (const std::exception &) {
        // After one failed insert the counter stops writing. The run's remittance is then cleared
        // in a separate, committed transaction, so parcsnInterrompida never offers a run whose
        // progress rows stopped short.
        m_q.reset();
        try {
            Transaction t(m_tr.database());
            Query q(t);
            q.setSql(QStringLiteral("update simples_operacao set so_remessa = null where so_sequencia = :id"));
            q.setInteger(QStringLiteral("id"), m_operacao);
            q.exec();
            t.commit();
        } catch (const std::exception &) {
        }
    }
}

bool ContadorLinhas::encerrar()
{
    // Nothing written means nothing to fold: success.
    if (!m_q || !m_gravou)
        return true;
    try {
        m_q.reset();
        Query q(m_tr);
        // Folds the last line onto the run row and deletes its progress rows, inside the caller's
        // transaction; whether both stay depends on the caller's commit.
        anotarUltimaLinha(q, m_operacao, m_linha, m_registros);
        q.setSql(QStringLiteral("delete from simples_operacao_linha where sol_operacao = :id"));
        q.setInteger(QStringLiteral("id"), m_operacao);
        q.exec();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Folds every run's newest pending line onto its row. It then deletes the progress rows, keeping
// only the newest row of runs still stored as 'A' with a remittance. Those include abandoned runs,
// whose keys a continuation needs. Returns false on any error.
bool recolherLinhas(Transaction &tr)
{
    try {
        const QHash<int, UltimaLinha> pendentes = linhasPendentes(tr);
        if (pendentes.isEmpty())
            return true;
        Query q(tr);
        for (auto i = pendentes.cbegin(); i != pendentes.cend(); ++i)
            anotarUltimaLinha(q, i.key(), i->linha, i->registros);
        // A run cut off with its remittance may be continued: its newest row keeps the
        // keys a continuation undoes past.
        q.setSql(QStringLiteral("delete from simples_operacao_linha l where not exists (select 1 from simples_operacao o"
                                " where o.so_sequencia = l.sol_operacao and o.so_situacao = 'A' and o.so_remessa is not null)"
                                " or exists (select 1 from simples_operacao_linha n"
                                " where n.sol_operacao = l.sol_operacao and n.sol_linha > l.sol_linha)"));
        q.exec();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool registrarRemessa(Transaction &tr, int operacao, int remessa)
{
    try {
        Query q(tr);
        q.setSql(QStringLiteral("update simples_operacao set so_remessa = :r, so_linha = 0 where so_sequencia = :id"));
        q.setInteger(QStringLiteral("r"), remessa);
        q.setInteger(QStringLiteral("id"), operacao);
        q.exec();
        return true;
    } catch (const std::exception &) {
        return false;   // the engine undid the statement alone; the import goes on
    }
}

// nova 0 means the new run has no journal row: only the old run is closed, with a message that
// names no run.
void continuar(Transaction &tr, int antiga, int nova, int remessa, int linha, int registros)
{
    Query q(tr);
    // Never offered again: past its line lie the rows of the run that continued it, even
    // when that run loses its own counter and offers nothing.
    q.setSql(QStringLiteral("update simples_operacao set so_situacao = 'I', so_mensagem = :m, so_linha = :l,"
                            " so_registros = :g, so_remessa = null where so_sequencia = :id"));
    // so_remessa null on the old run keeps parcsnInterrompida from offering it again.
    q.setText(QStringLiteral("m"), nova ? QStringLiteral("Continuada pela operação %1.").arg(nova)
                                        : QStringLiteral("Continuada."));
    q.setInteger(QStringLiteral("l"), linha);
    q.setInteger(QStringLiteral("g"), registros);
    q.setInteger(QStringLiteral("id"), antiga);
    q.exec();
    if (nova) {
        // The new run's rows carry the point on; the old run's would only be folded later.
        q.setSql(QStringLiteral("delete from simples_operacao_linha where sol_operacao = :id"));
        q.setInteger(QStringLiteral("id"), antiga);
        q.exec();
        Query n(tr);
        // The new run takes over the remittance, line and count, so its own interruption resumes
        // from this point onward.
        n.setSql(QStringLiteral("update simples_operacao set so_remessa = :r, so_linha = :l, so_registros = :g,"
                                " so_mensagem = :m where so_sequencia = :id"));
        n.setInteger(QStringLiteral("r"), remessa);
        n.setInteger(QStringLiteral("l"), linha);
        n.setInteger(QStringLiteral("g"), registros);
        n.setText(QStringLiteral("m"), QStringLiteral("Continuação da operação %1.").arg(antiga));
        n.setInteger(QStringLiteral("id"), nova);
        n.exec();
    }
}

}
