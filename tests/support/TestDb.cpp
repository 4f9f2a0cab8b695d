/*
 * Gives each test case its own embedded database. The schema is built once into a model file in a
 * static temporary folder, and each TestDb copies that file and installs its data module as the
 * global DM. The destructor puts the previous DM back.
 */
#include "TestDb.h"
#include "data/core/Schema.h"

#include <QFile>
#include <QTest>

namespace {

// The schema is built once per test program; each case gets a copy of that file.
QString modelo()
{
    static QTemporaryDir dir;
    static const QString caminho = [] {
        const QString p = dir.filePath(QStringLiteral("modelo.fdb"));
        Database db;
        db.setDatabaseName(p);
        db.create(Database::Escrita::Assincrona);
        Schema::createApplicationObjects(db);
        Schema::createDevelopmentTables(db);
        db.close();
        return p;
    }();
    return caminho;
}

}

TestDb::TestDb() : m_dm(std::make_unique<TDM>())
{
    m_path = m_dir.filePath(QStringLiteral("teste.fdb"));
    if (!QFile::copy(modelo(), m_path))
        qFatal("could not copy the model database");
    // Makes the copy readable and writable by its owner before the database is opened on it.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_dm->BD.setDatabaseName(m_path);
    m_dm->BD.open();
    m_previous = DM;
    DM = m_dm.get();
}

TestDb::~TestDb()
{
    DM = m_previous;
    // Errors while rolling back or closing are swallowed, so the destructor never throws.
    try {
        m_dm->Trans.rollback();
        m_dm->BD.close();
    } catch (...) {
    }
}

void TestDb::exec(const QString &sql)
{
    Query q(m_dm->Trans);
    q.setSql(sql);
    q.exec();
    m_dm->Trans.commitRetaining();
}

int64_t TestDb::scalar(const QString &sql)
{
    Query q(m_dm->Trans);
    q.setSql(sql);
    q.open();
    return q.eof() ? 0 : q.field(q.columns().first()).asInteger();
}
