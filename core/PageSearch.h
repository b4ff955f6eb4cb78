#pragma once

#include <core/TextSearch.h>

#include <QDeadlineTimer>
#include <QString>

#include <optional>

class Utf8Pieces;

// A place in a page given as UTF-8: its byte and its offset in UTF-16 code
// units, as the editor counts offsets.
struct PagePlace {
    qsizetype byte = 0;
    qsizetype offset = 0;
    friend bool operator==(const PagePlace &, const PagePlace &) = default;
};

// One search through a page given as UTF-8 (the editor's own bytes), done a
// stretch at a time. The page is decoded a window at a time from where the
// search starts, never whole; a window grows while an occurrence could run
// on past its end. One look through a window tries a match at each of its
// places: windows are as large as keeps each look to a millisecond or two,
// so that a stretch ends close to its deadline, and a search that is to
// stop soon after, however costly the attempts are. Nothing of the page is kept from one stretch to the next: each is
// given the page again, unchanged (its pieces may be split anew). Offsets
// are the page's.
class PageSearch {
public:
    // Every occurrence, none overlapping the one before.
    static PageSearch counting(const TextSearch &search, qsizetype pageSize);
    // The first occurrence from `from` on; past the end, the first from the start.
    static PageSearch next(const TextSearch &search, PagePlace from, qsizetype pageSize);
    // The last occurrence that starts before `before`; past the start, the
    // last of the page, which ends at `end`.
    static PageSearch previous(const TextSearch &search, PagePlace before, PagePlace end);
    // The occurrence that starts at `at`, if one does, and its replacement.
    static PageSearch at(const TextSearch &search, PagePlace at, const QString &replacement);
    // Every occurrence as counting() finds them, and the text that replaces
    // the stretch from the first to the end of the last.
    static PageSearch replacingAll(const TextSearch &search, qsizetype pageSize, const QString &replacement);

    // Goes on until done or the deadline, with at least one step; true once
    // done. A step is one attempt at a match, which the search's limit bounds.
    bool run(const Utf8Pieces &page, QDeadlineTimer deadline);
    bool isDone() const { return m_done; }
    // Whether one attempt at a match may take milliseconds.
    bool mayBeCostly() const { return m_search.isRegularExpression(); }
    // Done because one attempt at a match took too much work.
    bool isTooCostly() const { return m_tooCostly; }
    // How much of what it has to read it has read, from 0 to 100 once done.
    int percentRead() const;
    // The bytes decoded so far, what each window holds before its start
    // included: the work done, for tests and figures.
    qint64 bytesDecoded() const { return m_bytesDecoded; }

    // next, previous, at: the occurrence found.
    std::optional<TextMatch> match() const { return m_match; }
    // next, previous: found after passing an end of the page.
    bool passedAnEnd() const { return m_passedAnEnd; }
    // counting, replacingAll.
    int count() const { return m_count; }
    // at, replacingAll: the stretch found and its new text.
    const Replacement &replacement() const { return m_replacement; }

    // For the tests: windows of that many bytes (at least one), whatever a
    // look through one takes.
    void setWindowBytes(qsizetype bytes)
    {
        m_windowBytes = m_span = bytes;
        m_fixedWindows = true;
    }

private:
    enum class Task { Count, Next, Previous, At, ReplaceAll };
    // The page decoded from a little before `start`, where the pass goes on.
    struct Window {
        QString text;
        qsizetype context = 0;   // characters before `start`
        PagePlace start;
        qsizetype endByte = 0;
        bool pageGoesOn = false;
        qsizetype local(qsizetype offset) const { return offset - start.offset + context; }
    };

    PageSearch(Task task, const TextSearch &search);
    void load(const Utf8Pieces &page);
    void step(const Utf8Pieces &page, const TextSearch::Found &found);
    void moveTo(PagePlace from);
    PagePlace placeOf(qsizetype local) const;
    qsizetype offsetOf(qsizetype local) const { return m_window->start.offset + local - m_window->context; }
    // Takes the occurrence; false when the pass ends with it.
    bool take(const TextSearch::Found &found);
    void endPass();
    void startPreviousPass(const Utf8Pieces &page);
    void finish();

    Task m_task;
    TextSearch m_search;
    QString m_replacementText;
    qsizetype m_pageSize = 0;
    // The pass: occurrences that start from m_from on and before m_stop (an offset).
    PagePlace m_from;
    qsizetype m_stop = 0;
    void fitWindows(qint64 lookNs);

    // The size of the next window, and of this one, which may have grown.
    qsizetype m_windowBytes = 16;
    qsizetype m_span = m_windowBytes;
    bool m_fixedWindows = false;
    std::optional<Window> m_window;
    qsizetype m_at = 0;   // in the window
    // next: where it started; previous: the place passes go back from, the
    // place they go no further back than, and how far back the next goes.
    PagePlace m_origin;
    PagePlace m_before;
    PagePlace m_floor;
    PagePlace m_end;
    PagePlace m_passStart;
    qsizetype m_back = 0;
    bool m_passPending = false;

    bool m_done = false;
    bool m_tooCostly = false;
    bool m_passedAnEnd = false;
    std::optional<TextMatch> m_match;
    int m_count = 0;
    Replacement m_replacement;
    qsizetype m_copiedTo = -1;   // replacingAll: the offset the new text has the page up to
    qint64 m_bytesDecoded = 0;
};
