#include <editor/BackgroundSearch.h>

#include <core/Utf8Pieces.h>
#include <editor/Editor.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Typing waits for at most one stretch, and a key typed then shows at once.
constexpr auto kStretch = 8ms;
// How long a search runs before it says so.
constexpr auto kMoment = 150ms;

} // namespace

BackgroundSearch::BackgroundSearch(Editor &editor, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
{
    m_nextStretch.setSingleShot(true);
    m_nextStretch.setInterval(0);
    connect(&m_nextStretch, &QTimer::timeout, this, &BackgroundSearch::runStretch);
    m_moment.setSingleShot(true);
    m_moment.setInterval(kMoment);
    connect(&m_moment, &QTimer::timeout, this, [this] {
        m_slow = true;
        if (m_search)
            Q_EMIT progressed(m_search->percentRead());
    });
    // A search started after the change, before the change was told, goes on.
    connect(&m_editor, &Editor::changed, this, [this] {
        if (m_search && m_editor.textRevision() != m_revision)
            stopForChange();
    });
}

void BackgroundSearch::start(PageSearch search)
{
    stop();
    m_search = std::move(search);
    m_revision = m_editor.textRevision();
    m_slow = false;
    m_moment.start();
    runStretch();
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
    m_nextStretch.stop();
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
    const PageSearch done = std::move(*m_search);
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
