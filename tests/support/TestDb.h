#pragma once

#include "data/core/UDM.h"
#include "db/Query.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh embedded database with the application's schema and the development tables,
// in a temporary folder, open as the global data module for the life of the object.
class TestDb
{
public:
    TestDb();
    ~TestDb();

    TDM &dm() { return *m_dm; }
    Transaction &trans() { return m_dm->Trans; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // Runs one statement and commits it.
    void exec(const QString &sql);
    // The first column of the first row of a select, as an integer (0 for null).
    int64_t scalar(const QString &sql);

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TDM> m_dm;
    TDM *m_previous = nullptr;
};
