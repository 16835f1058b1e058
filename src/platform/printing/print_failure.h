#pragma once

#include <QString>

#include <exception>

// A receipt that cannot be laid out or sent to the printer. The message is shown to the operator.
class PrintFailure : public std::exception {
public:
    explicit PrintFailure(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
