/*
 * Watches the folder through inotify from construction on; opens() drains the queued events and
 * counts those that carry the wanted name.
 */
#include "OpenCounter.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

OpenCounter::OpenCounter(const QString &folder, QByteArray name)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(std::move(name))
{
    ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
}

OpenCounter::~OpenCounter()
{
    ::close(m_fd);
}

int OpenCounter::opens()
{
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    // The descriptor does not block, so read() returns -1 once the queue is empty and the loop
    // ends.
    for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
        for (const char *at = buffer; at < buffer + got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if (event->len > 0 && m_name == event->name)
                ++count;
            // Events vary in length: len covers the name and its padding, and is 0 for an event on
            // the folder itself.
            at += sizeof(inotify_event) + event->len;
        }
    }
    return count;
}
