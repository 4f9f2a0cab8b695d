/*
 * Reads SQL scripts from the compiled-in schema resource and hands each whole text to
 * Database::runScript: one script for the application's objects, one for the development tables.
 */
#include "data/core/Schema.h"
#include "db/Database.h"

#include <QFile>

static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace {

QString script(const QString &name)
{
    // The resource is registered before each read, so the ":/schema/" path resolves even when this
    // code sits in a static library.
    initSchemaResource();
    QFile f(QStringLiteral(":/schema/") + name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

}

namespace Schema {

void createApplicationObjects(Database &db)
{
    db.runScript(script(QStringLiteral("schema.sql")));
}

void createDevelopmentTables(Database &db)
{
    db.runScript(script(QStringLiteral("dev-tables.sql")));
}

}
