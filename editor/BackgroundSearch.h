#pragma once

#include <core/PageSearch.h>

#include <QByteArray>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <optional>

class Editor;

// The editor's page as it stands, copied once for the searches that run on
// a thread of their own, however many there are until the page changes.
class PageSnapshot {
public:
    explicit PageSnapshot(const Editor &editor) : m_editor(editor) {}

    std::shared_ptr<const QByteArray> bytes();
    // Lets the copy go (a search that holds it keeps it until it ends).
    void release() { m_bytes.reset(); }

private:
    const Editor &m_editor;
    quint64 m_revision = 0;
    std::shared_ptr<const QByteArray> m_bytes;
};

// Runs one search through the editor's page at a time, so that typing never
// waits for it. Plain text is searched in the engine's own bytes, a few
// milliseconds at a stretch between events. A regular expression, whose one
// attempt at a match may take milliseconds, runs on a thread of its own over
// a copy of the page. Started at once, a search of a small page is done by
// the time start() returns; a newer search or a change of the page stops the
// one running.
class BackgroundSearch : public QObject {
    Q_OBJECT

public:
    BackgroundSearch(Editor &editor, PageSnapshot &snapshot, QObject *parent = nullptr);
    ~BackgroundSearch() override;

    // At once: the first stretch before start() returns, or a moment's wait
    // for the thread.
    enum class Start { AtOnce, Later };
    void start(PageSearch search, Start when = Start::AtOnce);
    // The whole search at once, for one bounded by where it starts.
    PageSearch runNow(PageSearch search) const;
    void stop();
    bool isRunning() const { return m_search.has_value() || m_job != nullptr; }

    // Where a search of the page starts: that offset, or the page's end.
    PagePlace placeAt(int offset) const;
    PagePlace end() const;
    qsizetype pageSize() const;

Q_SIGNALS:
    void finished(const PageSearch &search);
    // Still running a moment after it started, and then as it goes on.
    void progressed(int percentRead);
    // The page changed while it ran: it was stopped.
    void stoppedByChange();

private:
    struct Job;

    void runStretch();
    void startJob(Start when);
    void checkJob();
    void deliver(PageSearch done);
    void stopForChange();

    Editor &m_editor;
    PageSnapshot &m_snapshot;
    // Not Qt's shared pool: painting waits for its threads.
    QThreadPool m_threads;
    // The search run between events, or the one on a thread of its own.
    std::optional<PageSearch> m_search;
    std::shared_ptr<Job> m_job;
    quint64 m_revision = 0;
    QTimer m_nextStretch;
    QTimer m_jobCheck;
    QTimer m_moment;
    bool m_slow = false;
};
