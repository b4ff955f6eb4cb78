/*
 * Answers column queries by counting bytes on from the nearest kept step at or before the
 * position, adding steps as the count passes the last one. Edits reach the same list through the
 * engine's modification signal, which trims it before the text changes, so a kept step describes
 * bytes that are still in place.
 */
#include "LineColumns.h"

#include "ScintillaView.h"

#include <core/Utf8.h>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Bytes between two kept columns of a line.
constexpr long stepBytes = 16 * 1024;

} // namespace

LineColumns::LineColumns(ScintillaView &view)
    : QObject(&view)
    , m_view(view)
{
    // Sent before the engine changes its text, whoever changes it.
    connect(&m_view, &Sci::SCN_MODIFIED, this, [this](int position, int type) {
        if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE))
            changedFrom(position);
    });
}

void LineColumns::changedFrom(long position)
{
    // A change ahead of the line shifts its start, so no step holds; one exactly at the start
    // keeps the first step, whose column is 0 regardless.
    if (position < m_lineStart) {
        m_lineStart = -1;
        m_steps.clear();
        return;
    }
    // Columns before a change stay as they were.
    std::erase_if(m_steps, [position](const Step &step) { return step.position > position; });
}

long LineColumns::columnAt(long position)
{
    const long lineStart = m_view.send(Sci::SCI_POSITIONFROMLINE, m_view.send(Sci::SCI_LINEFROMPOSITION, position));
    if (lineStart != m_lineStart) {
        m_lineStart = lineStart;
        m_steps.assign(1, Step{lineStart, 0});
    }
    const long tabWidth = std::max(1L, m_view.send(Sci::SCI_GETTABWIDTH));
    // The first step is the line's start, never past the position, so there is always a step
    // before the one found.
    const auto after = std::upper_bound(m_steps.begin(), m_steps.end(), position,
                                        [](long at, const Step &step) { return at < step.position; });
    const bool fromLastStep = after == m_steps.end();
    Step counted = *(after - 1);
    // The bytes are read on either side of the engine's gap, which reading
    // across it would move.
    const long gap = m_view.send(Sci::SCI_GETGAPPOSITION);
    while (counted.position < position) {
        // Measured from the last kept step, so a piece cut short at the gap still ends on the step
        // boundary next time. From line start 0, position 40000 is reached through 16384 and
        // 32768, both kept.
        const long stepEnd = (fromLastStep ? m_steps.back().position : counted.position) + stepBytes;
        long to = std::min(position, stepEnd);
        if (counted.position < gap && to > gap)
            to = gap;
        const auto *bytes = reinterpret_cast<const char *>(m_view.send(
            Sci::SCI_GETRANGEPOINTER, counted.position, to - counted.position));
        for (long i = 0; i < to - counted.position; ++i) {
            // With a tab width of 8, a tab at column 5 leads to 8, and one at 8 leads to 16.
            if (bytes[i] == '\t')
                counted.column = (counted.column / tabWidth + 1) * tabWidth;
            else if (!Utf8::isContinuationByte(bytes[i]))
                ++counted.column;
        }
        counted.position = to;
        if (fromLastStep && counted.position == m_steps.back().position + stepBytes)
            m_steps.push_back(counted);
    }
    return counted.column;
}
