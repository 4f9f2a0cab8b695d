#include "TestDb.h"
#include "db/Schema.h"

#include <QTest>

TestDb::TestDb() : m_dm(std::make_unique<TDM>())
{
    m_path = m_dir.filePath(QStringLiteral("teste.fdb"));
    m_dm->BD.setDatabaseName(m_path);
    m_dm->BD.create();
    Schema::createApplicationObjects(m_dm->BD);
    Schema::createDevelopmentTables(m_dm->BD);
    m_previous = DM;
    DM = m_dm.get();
}

TestDb::~TestDb()
{
    DM = m_previous;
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
