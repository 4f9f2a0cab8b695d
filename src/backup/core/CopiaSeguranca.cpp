#include "backup/core/CopiaSeguranca.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QFileInfo>

namespace {

bool local(const QString &nome)
{
    return !nome.contains(QLatin1Char(':'));
}

bool mesmoArquivo(const QString &a, const QString &b)
{
    if (local(a) != local(b))
        return false;
    if (!local(a))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.exists() ? fa.canonicalFilePath() : fa.absoluteFilePath();
    const QString cb = fb.exists() ? fb.canonicalFilePath() : fb.absoluteFilePath();
    return ca == cb;
}

// Row counts of every user table of an open database.
QHash<QString, qint64> contarLinhas(Database &db)
{
    Transaction tr(db);
    Query tabelas(tr);
    tabelas.add(QStringLiteral("select trim(rdb$relation_name) as nome from rdb$relations"));
    tabelas.add(QStringLiteral("where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
    const RowSet nomes = tabelas.fetchAll();
    QHash<QString, qint64> contagem;
    for (int i = 0; i < nomes.rowCount(); ++i) {
        const QString nome = nomes.value(i, QStringLiteral("nome")).asString();
        // The name comes from the catalogue, quoted as an identifier.
        QString citado = nome;
        citado.replace(QLatin1Char('"'), QLatin1String("\"\""));
        Query q(tr);
        q.add(QStringLiteral("select count(*) as n from \"%1\"").arg(citado));
        q.open();
        contagem.insert(nome.toUpper(), q.asInteger(QStringLiteral("n")));
    }
    tr.rollback();
    return contagem;
}

}

namespace CopiaSeguranca {

bool Restauracao::confere() const
{
    for (const Tabela &t : tabelas)
        if (t.naCopia != t.noBanco)
            return false;
    return true;
}

QString Restauracao::divergencias() const
{
    QStringList linhas;
    for (const Tabela &t : tabelas)
        if (t.naCopia != t.noBanco)
            linhas << QStringLiteral("%1: cópia %2, banco %3").arg(t.nome).arg(t.naCopia).arg(t.noBanco);
    return linhas.join(QLatin1Char('\r'));
}

void copiar(const Servicos::Alvo &banco, const QString &arquivo,
            const Servicos::Progresso &progresso)
{
    if (arquivo.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Informe o arquivo da cópia de segurança."));
    if (mesmoArquivo(arquivo, banco.nome))
        throw Recusa(QStringLiteral("A cópia de segurança não pode ser gravada sobre o banco de dados."));
    Servicos::copiar(banco, arquivo, progresso);
}

Restauracao restaurar(const QString &arquivo, const Servicos::Alvo &novo,
                      const QString &bancoEmUso, const Servicos::Progresso &progresso)
{
    if (local(arquivo) && !QFileInfo(arquivo).isFile())
        throw Recusa(QStringLiteral("O arquivo de cópia '%1' não foi encontrado.").arg(arquivo));
    if (novo.nome.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Informe o arquivo do novo banco de dados."));
    if (!bancoEmUso.isEmpty() && mesmoArquivo(novo.nome, bancoEmUso))
        throw Recusa(QStringLiteral("Não é possível restaurar sobre o banco de dados em uso.\r"
                                    "Escolha um arquivo novo."));
    if (local(novo.nome) && QFileInfo::exists(novo.nome))
        throw Recusa(QStringLiteral("O arquivo '%1' já existe.\r"
                                    "A cópia só é restaurada em um arquivo novo.").arg(novo.nome));

    const QHash<QString, qint64> naCopia = Servicos::restaurar(arquivo, novo, progresso);

    Database db;
    db.setDatabaseName(novo.nome);
    db.setUser(novo.usuario);
    db.setPassword(novo.senha);
    db.open();
    const QHash<QString, qint64> noBanco = contarLinhas(db);
    db.close();

    QStringList nomes = noBanco.keys();
    for (const QString &n : naCopia.keys())
        if (!noBanco.contains(n))
            nomes << n;
    nomes.sort();
    Restauracao r;
    for (const QString &n : nomes)
        r.tabelas.append({n, naCopia.value(n, 0), noBanco.value(n, -1)});
    return r;
}

QString nomeProposto(const QString &banco, const QDate &dia)
{
    QString base = QFileInfo(local(banco) ? banco : banco.mid(banco.indexOf(QLatin1Char(':')) + 1))
                       .completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("SIMPLES");
    return base + QLatin1Char('_') + dia.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".fbk");
}

QString mensagemCopiaConcluida(const QString &arquivo)
{
    return QStringLiteral("Cópia de segurança concluída.\r\rArquivo: %1").arg(arquivo);
}

QString mensagemRestauracaoConcluida(const QString &novo)
{
    return QStringLiteral("Cópia restaurada com sucesso.\r\rNovo banco de dados: %1\r"
                          "Todas as tabelas conferem com a cópia.").arg(novo);
}

QString mensagemRestauracaoDivergente(const Restauracao &r)
{
    return QStringLiteral("A cópia foi restaurada, mas as tabelas abaixo não conferem com ela:\r")
           + r.divergencias();
}

}
