#pragma once

#include <QString>

#include <exception>

// The one failure a platform operation raises: it carries the message the
// user sees ("Cannot open file /x/y.htm"). Handlers never catch it; the
// handler wrapper (see Guard.h) shows it in the application's error box.
class Failure : public std::exception {
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
