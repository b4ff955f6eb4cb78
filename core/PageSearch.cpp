/*
 * Searches a UTF-8 page in small steps that can stop at a deadline and go on in a later call. A
 * factory function sets where the pass starts and the offset it stops at; run() then decodes a
 * window with load(), looks through it once and hands the result to step(). From there take()
 * records an occurrence, moveTo() drops the window for a later one, and endPass() either sets up
 * another pass or finishes. Positions inside a window are local to its text, and offsetOf() and
 * placeOf() turn them into the page's while that window still exists.
 */
#include <core/PageSearch.h>

#include <core/Utf8.h>
#include <core/Utf8Pieces.h>

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace {

// What a window holds before the place its pass goes on from, for the
// characters a pattern looks back at (a whole word, "^", a lookbehind).
constexpr qsizetype kContextBytes = 1024;
// Finding the previous occurrence: how far back the first pass looks, and
// how many times farther each further one looks.
constexpr qsizetype kFirstBackBytes = 16 * 1024;
constexpr qsizetype kBackGrowth = 4;
constexpr qsizetype kNoStop = std::numeric_limits<qsizetype>::max();
// Windows start small, as an attempt at a match may take milliseconds, and
// double while a look through one is quick.
constexpr qsizetype kSmallestWindow = 16;
constexpr qsizetype kLargestWindow = 64 * 1024;
constexpr qint64 kLookNs = 2'000'000;

int percent(qint64 part, qint64 whole)
{
    // Held at 99 at most, so that 100 is reported only once the search is done.
    return whole <= 0 ? 0 : static_cast<int>(std::clamp<qint64>(part * 100 / whole, 0, 99));
}

} // namespace

PageSearch::PageSearch(Task task, const TextSearch &search)
    : m_task(task)
    , m_search(search)
    , m_stop(kNoStop)
{
    // An invalid search is done from the start: run() returns true without looking at the page,
    // and there is no match.
    if (!m_search.isValid())
        finish();
}

PageSearch PageSearch::counting(const TextSearch &search, qsizetype pageSize)
{
    PageSearch counting(Task::Count, search);
    counting.m_pageSize = pageSize;
    return counting;
}

PageSearch PageSearch::next(const TextSearch &search, PagePlace from, qsizetype pageSize)
{
    PageSearch next(Task::Next, search);
    next.m_pageSize = pageSize;
    next.m_from = next.m_origin = from;
    return next;
}

PageSearch PageSearch::previous(const TextSearch &search, PagePlace before, PagePlace end)
{
    PageSearch previous(Task::Previous, search);
    previous.m_pageSize = end.byte;
    // With m_passStart at the starting place, percentRead() gives 0 until the first pass is set
    // up.
    previous.m_origin = previous.m_before = previous.m_passStart = before;
    previous.m_end = end;
    previous.m_back = kFirstBackBytes;
    previous.m_passPending = true;
    return previous;
}

PageSearch PageSearch::at(const TextSearch &search, PagePlace at, const QString &replacement)
{
    PageSearch found(Task::At, search);
    found.m_from = found.m_origin = at;
    // The stop bounds where an occurrence starts, not where it ends, so one of any length at this
    // place still counts.
    found.m_stop = at.offset + 1;
    found.m_replacementText = replacement;
    return found;
}

PageSearch PageSearch::replacingAll(const TextSearch &search, qsizetype pageSize, const QString &replacement)
{
    PageSearch replacing(Task::ReplaceAll, search);
    replacing.m_pageSize = pageSize;
    replacing.m_replacementText = replacement;
    return replacing;
}

bool PageSearch::run(const Utf8Pieces &page, QDeadlineTimer deadline)
{
    // The clock is read once a step: the end of one is the start of the next.
    const qint64 budgetNs = deadline.isForever() ? -1 : deadline.remainingTimeNSecs();
    QElapsedTimer clock;
    clock.start();
    qint64 stepStart = 0;
    while (!m_done) {
        if (m_passPending)
            startPreviousPass(page);
        if (!m_window)
            load(page);
        // m_at moves on within the window, so several occurrences can be taken from one decoding.
        step(page, m_search.first(m_window->text, m_at, m_window->pageGoesOn, m_task == Task::At));
        const qint64 now = clock.nsecsElapsed();
        fitWindows(now - stepStart);
        stepStart = now;
        if (budgetNs >= 0 && now >= budgetNs)
            break;
    }
    return m_done;
}

void PageSearch::step(const Utf8Pieces &page, const TextSearch::Found &found)
{
    switch (found.kind) {
    case TextSearch::Found::Match:
        if (offsetOf(found.match.start) >= m_stop || !take(found))
            endPass();
        break;
    case TextSearch::Found::None:
        // No occurrence starts in this window, so the pass goes on from its end, unless the page
        // or the stretch to search ends there.
        if (m_window->pageGoesOn && offsetOf(m_window->text.size()) < m_stop)
            moveTo({m_window->endByte, offsetOf(m_window->text.size())});
        else
            endPass();
        break;
    case TextSearch::Found::NeedsMore:
        // Here match.start is where the undecided part begins. Past the stop it no longer matters,
        // and the pass ends.
        if (offsetOf(found.match.start) >= m_stop) {
            endPass();
        } else if (found.match.start == m_window->context) {
            // Nothing is settled in this window: it grows.
            m_span = std::min(m_span * 2, page.size());
            m_window.reset();
        } else {
            // What lies before the undecided place is settled, so the next window starts there
            // instead of growing this one.
            moveTo(placeOf(found.match.start));
        }
        break;
    case TextSearch::Found::TooCostly:
        m_tooCostly = true;
        finish();
        break;
    }
}

// A step is mostly one look through a window.
void PageSearch::fitWindows(qint64 lookNs)
{
    if (m_fixedWindows)
        return;
    // The cut follows the overrun: a look of 5 ms gives 5 / 2 + 1 = 3, so 65536 bytes become
    // 21845. Looks under a quarter of a millisecond double the size. The new size counts from the
    // next moveTo() or backward pass; a window that is growing keeps its own m_span.
    if (lookNs > kLookNs)
        m_windowBytes = std::max(kSmallestWindow, m_windowBytes / std::min<qint64>(lookNs / kLookNs + 1, 64));
    else if (lookNs < kLookNs / 8)
        m_windowBytes = std::min(kLargestWindow, m_windowBytes * 2);
}

void PageSearch::load(const Utf8Pieces &page)
{
    const qsizetype from = m_from.byte;
    const qsizetype contextStart = page.characterStart(std::max<qsizetype>(0, from - kContextBytes));
    qsizetype end = page.characterStart(std::min(page.size(), from + m_span));
    // A window smaller than the character at its start would be empty and the pass would never
    // advance. It then takes that one character whole: with a span of 2 and a three-byte character
    // at byte 10, the end becomes 13.
    if (end <= from && from < page.size()) {
        end = from + 1;
        while (end < page.size() && Utf8::isContinuationByte(page.at(end)))
            ++end;
    }
    // A CR LF stays whole: a line ends at it.
    if (end > from && end < page.size() && page.at(end - 1) == '\r' && page.at(end) == '\n')
        ++end;
    Window window;
    // Decoded in two parts, so that the length of the first gives the local position of m_from in
    // UTF-16 units.
    window.text = page.text(contextStart, from);
    window.context = window.text.size();
    window.text += page.text(from, end);
    window.start = m_from;
    window.endByte = end;
    window.pageGoesOn = end < page.size();
    m_bytesDecoded += end - contextStart;
    m_at = window.context;
    m_window = std::move(window);
}

PagePlace PageSearch::placeOf(qsizetype local) const
{
    const Window &window = *m_window;
    // The byte is found by measuring the text passed since the window's start, so `local` must not
    // lie before the context's end. From byte 100 and offset 90, passing one "é" gives byte 102
    // and offset 91.
    const QStringView passed = QStringView(window.text).mid(window.context, local - window.context);
    return {window.start.byte + Utf8::byteLength(passed), offsetOf(local)};
}

// The pass goes on from a later place, in a new window.
void PageSearch::moveTo(PagePlace from)
{
    // The page's text since the last replacement must be copied before the window goes, as the
    // next one need not reach back to it.
    if (m_copiedTo >= 0) {
        const qsizetype copied = m_window->local(m_copiedTo);
        m_replacement.text += QStringView(m_window->text).mid(copied, m_window->local(from.offset) - copied);
        m_copiedTo = from.offset;
    }
    m_from = from;
    m_span = m_windowBytes;
    m_window.reset();
}

bool PageSearch::take(const TextSearch::Found &found)
{
    const qsizetype end = found.match.start + found.match.length;
    const TextMatch match{static_cast<int>(offsetOf(found.match.start)), found.match.length};
    switch (m_task) {
    case Task::Count:
        ++m_count;
        m_at = end;
        return true;
    case Task::ReplaceAll: {
        // The first occurrence fixes where the new text starts. Replacing "-" by "+" in "a-b-c"
        // starts at 1 and builds "+", then "+b+"; m_copiedTo ends at 4, so the length replaced is
        // 3.
        if (m_copiedTo < 0)
            m_replacement.start = static_cast<int>(m_copiedTo = match.start);
        const qsizetype copied = m_window->local(m_copiedTo);
        m_replacement.text += QStringView(m_window->text).mid(copied, found.match.start - copied);
        m_replacement.text += m_search.replacementFor(found, m_replacementText);
        m_copiedTo = match.start + match.length;
        ++m_count;
        m_at = end;
        return true;
    }
    case Task::Next:
        m_match = match;
        finish();
        return true;
    case Task::At:
        if (match.start == m_origin.offset) {
            m_match = match;
            m_replacement = {match.start, match.length, m_search.replacementFor(found, m_replacementText), 1};
        }
        finish();
        return true;
    case Task::Previous:
        // Each later occurrence overwrites the one before, so the last of the pass remains. Going
        // on one unit after its start, not at its end, also finds overlapping ones: "aa" in "aaa"
        // gives 1, not 0.
        m_match = match;
        m_at = found.match.start + 1;
        return true;
    }
    return false;
}

void PageSearch::endPass()
{
    // A search that began at byte 0 has already read the whole page and does not go round.
    if (m_task == Task::Next && !m_passedAnEnd && m_origin.byte > 0) {
        // On from the start, up to where it began.
        m_passedAnEnd = true;
        m_stop = m_origin.offset;
        m_copiedTo = -1;
        moveTo(PagePlace{});
        return;
    }
    // Backward passes take the nearest stretch first, so the first one with a match holds the
    // occurrence wanted.
    if (m_task != Task::Previous || m_match) {
        finish();
        return;
    }
    // The next pass stops where this one started, so no starting place is tried twice: 16 KB back,
    // then 64 KB more, then 256 KB more. An occurrence that runs across the border is still found,
    // as only its start is bounded.
    if (m_passStart.byte > m_floor.byte) {
        // Farther back.
        m_before = m_passStart;
        m_back *= kBackGrowth;
        m_passPending = true;
    } else if (!m_passedAnEnd && m_origin.byte < m_end.byte) {
        // Back from the end, down to where it began.
        m_passedAnEnd = true;
        // The floor keeps this second round off what the first has searched, while an occurrence
        // starting exactly at the origin can now be found.
        m_floor = m_origin;
        m_before = m_end;
        m_back = kFirstBackBytes;
        m_passPending = true;
    } else {
        finish();
    }
}

// A pass from a little before m_before up to it.
void PageSearch::startPreviousPass(const Utf8Pieces &page)
{
    m_passPending = false;
    const qsizetype start = page.characterStart(std::max(m_floor.byte, m_before.byte - m_back));
    // The offset is counted back from m_before, whose byte and offset are both known, so only this
    // stretch is measured and not the page from its start.
    m_passStart = {start, m_before.offset - page.utf16Length(start, m_before.byte)};
    m_stop = m_before.offset;
    m_from = m_passStart;
    m_window.reset();
    m_span = m_windowBytes;
}

void PageSearch::finish()
{
    m_done = true;
    m_window.reset();
    if (m_copiedTo >= 0) {
        // If the pass moved on after the last occurrence, m_copiedTo lies beyond it and the new
        // text holds the page up to there, so length and text still agree.
        m_replacement.length = static_cast<int>(m_copiedTo) - m_replacement.start;
        m_replacement.count = m_count;
    }
}

int PageSearch::percentRead() const
{
    if (m_done)
        return 100;
    switch (m_task) {
    case Task::Count:
    case Task::ReplaceAll:
        return percent(m_from.byte, m_pageSize);
    case Task::Next:
        // From byte 30 of 100, reaching 80 gives 50 percent; after going round, reaching 10 gives
        // 100 - 30 + 10 = 80.
        return percent(m_passedAnEnd ? m_pageSize - m_origin.byte + m_from.byte : m_from.byte - m_origin.byte,
                       m_pageSize);
    case Task::Previous:
        // Counted by pass starts, as the passes go backwards: from byte 30 of 100, a pass from the
        // end that starts at 80 gives 30 + 100 - 80 = 50 percent.
        return percent(m_passedAnEnd ? m_origin.byte + m_end.byte - m_passStart.byte
                                     : m_origin.byte - m_passStart.byte,
                       m_pageSize);
    case Task::At:
        break;
    }
    return 0;
}
