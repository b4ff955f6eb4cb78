#pragma once

#include <core/PageSearch.h>

#include <QObject>
#include <QTimer>

#include <optional>

class Editor;

// Runs one search through the editor's page at a time, a few milliseconds at
// a stretch between events, so that typing never waits for it. The first
// stretch runs at once, so a search of a small page is done by the time
// start() returns; the rest from the event loop, from the engine's own bytes.
// A newer search or a change of the page stops the one running.
class BackgroundSearch : public QObject {
    Q_OBJECT

public:
    explicit BackgroundSearch(Editor &editor, QObject *parent = nullptr);

    void start(PageSearch search);
    // The whole search at once, for one bounded by where it starts.
    PageSearch runNow(PageSearch search) const;
    void stop();
    bool isRunning() const { return m_search.has_value(); }

    // Where a search of the page starts: that offset, or the page's end.
    PagePlace placeAt(int offset) const;
    PagePlace end() const;
    qsizetype pageSize() const;

Q_SIGNALS:
    void finished(const PageSearch &search);
    // Still running a moment after it started, and then after each stretch.
    void progressed(int percentRead);
    // The page changed while it ran: it was stopped.
    void stoppedByChange();

private:
    void runStretch();
    void stopForChange();

    Editor &m_editor;
    std::optional<PageSearch> m_search;
    quint64 m_revision = 0;
    QTimer m_nextStretch;
    QTimer m_moment;
    bool m_slow = false;
};
