#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

// A status the database client returned: SQLCODE, GDS codes and the client's own text.
// message() is what a person reads: for the common failures a Portuguese sentence that
// says what to do, then the client's text on the next line; otherwise the client's text.
class FbError : public std::runtime_error
{
public:
    FbError(const QString &clientText, int sqlCode, long gdsCode)
        : FbError(clientText, sqlCode, QList<long>{gdsCode}, 0) {}
    // Every GDS code of the status, in order, and the operating system's error number
    // when the status carries one (0 otherwise).
    FbError(const QString &clientText, int sqlCode, const QList<long> &gdsCodes, int osError);

    QString message() const { return m_message; }
    QString clientText() const { return m_clientText; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCodes.value(0); }
    const QList<long> &gdsCodes() const { return m_gdsCodes; }
    int osError() const { return m_osError; }
    bool hasCode(long gds) const { return m_gdsCodes.contains(gds); }

    // A foreign-key violation (a row still referenced, or a missing parent).
    bool isForeignKeyViolation() const;
    bool isUniqueViolation() const;
    // Another transaction holds the row (lock conflict, deadlock, lock time-out).
    bool isLockConflict() const;
    // A failure to connect whose likely cause is the configured name, user or password,
    // where checking simples.ini helps; not a database that is merely in use.
    bool pointsToSettings() const { return m_pointsToSettings; }

private:
    struct Composed
    {
        QString message;
        bool pointsToSettings;
    };
    static Composed compose(const QString &clientText, const QList<long> &gdsCodes, int osError);
    FbError(const Composed &c, const QString &clientText, int sqlCode, const QList<long> &gdsCodes,
            int osError);

    QString m_message;
    QString m_clientText;
    int m_sqlCode;
    QList<long> m_gdsCodes;
    int m_osError;
    bool m_pointsToSettings = false;
};

// The layer used the wrong way: unknown parameter or field, wrong state.
class DbMisuse : public std::logic_error
{
public:
    explicit DbMisuse(const QString &message) : std::logic_error(message.toStdString()) {}
};
