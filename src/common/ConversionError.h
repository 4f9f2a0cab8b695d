#pragma once

#include <QString>
#include <stdexcept>

// A value that does not convert (text to number, date, money). The message is the
// user's text, in Portuguese.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
