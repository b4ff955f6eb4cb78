#pragma once

#include <QByteArray>
#include <QString>

// Counts the times a file of a folder is opened, by anyone: what a step
// reads, seen from outside.
class OpenCounter {
public:
    OpenCounter(const QString &folder, QByteArray name);
    ~OpenCounter();
    OpenCounter(const OpenCounter &) = delete;
    OpenCounter &operator=(const OpenCounter &) = delete;

    // The opens since the last call.
    int opens();

private:
    int m_fd;
    QByteArray m_name;
};
