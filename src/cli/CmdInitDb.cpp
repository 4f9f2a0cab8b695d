#include "cli/Cli.h"
#include "common/Configuracao.h"
#include "db/Database.h"
#include "data/core/Schema.h"

#include <QFileInfo>

int cmdInitDb(CliContexto &c)
{
    const QStringList args = c.posicionais();
    if (args.size() != 1) {
        c.erro(QStringLiteral("Uso: simples-cli init-db ARQUIVO"));
        return 2;
    }
    const QString caminho = args.first();
    if (!caminho.contains(':') && QFileInfo::exists(caminho)) {
        c.erro(QStringLiteral("O arquivo '%1' já existe e não foi alterado.").arg(caminho));
        return 1;
    }
    Database db;
    db.setDatabaseName(caminho);
    // A server needs the user and password simples.ini or the environment gives.
    const Configuracao::Banco banco = Configuracao::lerBanco(c.pastaExecutavel, false);
    db.setUser(banco.usuario);
    db.setPassword(banco.senha);
    db.create();
    Schema::createApplicationObjects(db);
    Schema::createDevelopmentTables(db);
    db.close();
    c.mensagem(QStringLiteral("Banco de dados criado: %1").arg(caminho));
    return 0;
}
