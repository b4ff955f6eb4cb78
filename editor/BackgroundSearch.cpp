#include <editor/BackgroundSearch.h>

#include <core/Utf8Pieces.h>
#include <editor/Editor.h>

#include <QSemaphore>

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// Typing waits for at most one stretch, and a key typed then shows at once.
constexpr auto kStretch = 8ms;
// How long a search started at once on a thread is waited for: a search of
// a small page is done by then.
constexpr auto kJobWait = 30ms;
// How often a search on a thread is looked at.
constexpr auto kJobCheck = 10ms;
// How long a search runs before it says so.
constexpr auto kMoment = 150ms;
// The search running and those stopped that end the attempt they are at.
constexpr int kThreads = 3;

} // namespace

std::shared_ptr<const QByteArray> PageSnapshot::bytes()
{
    if (!m_bytes || m_revision != m_editor.textRevision()) {
        const QList<QByteArrayView> pieces = m_editor.utf8Pieces();
        qsizetype size = 0;
        for (const QByteArrayView piece : pieces)
            size += piece.size();
        QByteArray bytes;
        bytes.reserve(size);
        for (const QByteArrayView piece : pieces)
            bytes += piece;
        m_bytes = std::make_shared<const QByteArray>(std::move(bytes));
        m_revision = m_editor.textRevision();
    }
    return m_bytes;
}

// A search on a thread of its own, with the copy of the page it reads. The
// thread hands it back by `done`; until then only the thread touches it.
struct BackgroundSearch::Job {
    Job(PageSearch search, std::shared_ptr<const QByteArray> page)
        : search(std::move(search))
        , page(std::move(page))
    {
    }
    PageSearch search;
    const std::shared_ptr<const QByteArray> page;
    std::atomic<bool> stopped = false;
    std::atomic<int> percentRead = 0;
    QSemaphore done;
};

BackgroundSearch::BackgroundSearch(Editor &editor, PageSnapshot &snapshot, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_snapshot(snapshot)
{
    m_threads.setMaxThreadCount(kThreads);
    m_nextStretch.setSingleShot(true);
    m_nextStretch.setInterval(0);
    connect(&m_nextStretch, &QTimer::timeout, this, &BackgroundSearch::runStretch);
    m_jobCheck.setInterval(kJobCheck);
    connect(&m_jobCheck, &QTimer::timeout, this, &BackgroundSearch::checkJob);
    m_moment.setSingleShot(true);
    m_moment.setInterval(kMoment);
    connect(&m_moment, &QTimer::timeout, this, [this] {
        m_slow = true;
        if (m_search)
            Q_EMIT progressed(m_search->percentRead());
        else if (m_job)
            Q_EMIT progressed(m_job->percentRead);
    });
    // A search started after the change, before the change was told, goes on.
    connect(&m_editor, &Editor::changed, this, [this] {
        if (isRunning() && m_editor.textRevision() != m_revision)
            stopForChange();
    });
}

BackgroundSearch::~BackgroundSearch()
{
    stop();
}

void BackgroundSearch::start(PageSearch search, Start when)
{
    stop();
    m_revision = m_editor.textRevision();
    m_slow = false;
    m_moment.start();
    const bool ownThread = search.mayBeCostly();
    m_search = std::move(search);
    if (ownThread)
        startJob(when);
    else if (when == Start::AtOnce)
        runStretch();
    else
        m_nextStretch.start();
}

PageSearch BackgroundSearch::runNow(PageSearch search) const
{
    const Utf8Pieces page(m_editor.utf8Pieces());
    while (!search.run(page, QDeadlineTimer::Forever))
        ;
    return search;
}

void BackgroundSearch::stop()
{
    m_search.reset();
    if (m_job) {
        // The thread ends after the attempt it is at, and lets the job go.
        m_job->stopped = true;
        m_job.reset();
    }
    m_nextStretch.stop();
    m_jobCheck.stop();
    m_moment.stop();
}

void BackgroundSearch::stopForChange()
{
    stop();
    Q_EMIT stoppedByChange();
}

// The engine's bytes are asked for anew each time: reading them elsewhere
// may have moved them, though nothing changed.
void BackgroundSearch::runStretch()
{
    if (!m_search)
        return;
    if (m_editor.textRevision() != m_revision) {
        stopForChange();
        return;
    }
    if (!m_search->run(Utf8Pieces(m_editor.utf8Pieces()), QDeadlineTimer(kStretch))) {
        if (m_slow)
            Q_EMIT progressed(m_search->percentRead());
        m_nextStretch.start();
        return;
    }
    PageSearch done = std::move(*m_search);
    deliver(std::move(done));
}

void BackgroundSearch::startJob(Start when)
{
    auto job = std::make_shared<Job>(std::move(*m_search), m_snapshot.bytes());
    m_search.reset();
    m_job = job;
    m_threads.start([job] {
        const Utf8Pieces page({QByteArrayView(*job->page)});
        while (!job->stopped && !job->search.run(page, QDeadlineTimer(kStretch)))
            job->percentRead = job->search.percentRead();
        job->done.release();
    });
    if (when == Start::AtOnce && job->done.tryAcquire(1, kJobWait)) {
        deliver(std::move(job->search));
        return;
    }
    m_jobCheck.start();
}

void BackgroundSearch::checkJob()
{
    if (!m_job)
        return;
    if (!m_job->done.tryAcquire()) {
        if (m_slow)
            Q_EMIT progressed(m_job->percentRead);
        return;
    }
    PageSearch done = std::move(m_job->search);
    deliver(std::move(done));
}

void BackgroundSearch::deliver(PageSearch done)
{
    stop();
    Q_EMIT finished(done);
}

PagePlace BackgroundSearch::placeAt(int offset) const
{
    return {m_editor.utf8Position(offset), offset};
}

PagePlace BackgroundSearch::end() const
{
    return {pageSize(), m_editor.length()};
}

qsizetype BackgroundSearch::pageSize() const
{
    qsizetype size = 0;
    for (const QByteArrayView piece : m_editor.utf8Pieces())
        size += piece.size();
    return size;
}
