#pragma once

#include <QString>
#include <stdexcept>

// A status the database client returned: its own message text, SQLCODE and GDS code.
class FbError : public std::runtime_error
{
public:
    FbError(const QString &message, int sqlCode, long gdsCode)
        : std::runtime_error(message.toStdString()), m_message(message),
          m_sqlCode(sqlCode), m_gdsCode(gdsCode) {}

    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    // A foreign-key violation (a row still referenced, or a missing parent).
    bool isForeignKeyViolation() const;
    bool isUniqueViolation() const;

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
};

// The layer used the wrong way: unknown parameter or field, wrong state.
class DbMisuse : public std::logic_error
{
public:
    explicit DbMisuse(const QString &message) : std::logic_error(message.toStdString()) {}
};
