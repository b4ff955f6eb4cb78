// Long lines styled in units, so the engine measures them in pieces it can
// keep in its cache.
#include "ScintillaView.h"

#include <core/Utf8.h>
#include <editor/LongLineUnits.h>

#include <QEvent>

#include <algorithm>
#include <optional>

namespace {

// The engine measures a line in segments that end where the style changes; a
// segment shorter than 30 bytes is measured once and then found in its
// position cache. A line of one style is cut only every 100 bytes or so, so
// each segment of a long line is unique and measured again, through Qt's text
// layout, after every change: seconds per keystroke on a 5 MB line. Long lines
// are therefore styled in units (a word with the spaces after it), each unit in
// one of these styles, all looking exactly like style 0, so that every unit
// is a segment of its own that the cache knows. A run of 30 bytes or more
// without spaces (an inlined picture, say) is cut too, after a byte where a
// small hash of the last three bytes hits a value, once the unit is minUnit
// bytes long, and at the latest once it is maxUnit bytes long: the cuts
// depend on the text from the start of the unit (and of its first 30 bytes)
// only, so an insertion changes the unit it lands in and the units after it
// soon fall on their old cuts again, with their old text, still in the cache.
// A cut never splits a UTF-8 sequence. The rules are in LongLineUnits.h.

// Shorter lines are measured quickly as they are and keep style 0.
constexpr long longLine = 1000;
// The line state that marks a line styled in units.
constexpr int unitStyledLine = 1;
// How far a restyling walks back to find where a unit starts, and how much of
// the line it reads at first: far more than a unit, far less than a line.
constexpr long walkBackLimit = 4096;
constexpr long firstWindow = 4096;
// The least a read window grows by, so a long run reads in few steps.
constexpr long windowGrowth = 65536;

} // namespace

// The unit styles take every attribute of style 0, which QsciScintilla sets
// for its font, colours and enabled state when no lexer is set.
void ScintillaView::copyStyleToUnitStyles()
{
    for (int style = LongLineUnits::firstStyle; style < LongLineUnits::firstStyle + LongLineUnits::styleCount; ++style)
        copyStyle(0, style);
}

void ScintillaView::copyStyle(int from, int to)
{
    static const std::pair<unsigned, unsigned> attributes[] = {
        {SCI_STYLEGETFORE, SCI_STYLESETFORE},
        {SCI_STYLEGETBACK, SCI_STYLESETBACK},
        {SCI_STYLEGETSIZEFRACTIONAL, SCI_STYLESETSIZEFRACTIONAL},
        {SCI_STYLEGETWEIGHT, SCI_STYLESETWEIGHT},
        {SCI_STYLEGETITALIC, SCI_STYLESETITALIC},
        {SCI_STYLEGETUNDERLINE, SCI_STYLESETUNDERLINE},
        {SCI_STYLEGETEOLFILLED, SCI_STYLESETEOLFILLED},
        {SCI_STYLEGETCHARACTERSET, SCI_STYLESETCHARACTERSET},
        {SCI_STYLEGETCASE, SCI_STYLESETCASE},
        {SCI_STYLEGETVISIBLE, SCI_STYLESETVISIBLE},
        {SCI_STYLEGETCHANGEABLE, SCI_STYLESETCHANGEABLE},
        {SCI_STYLEGETHOTSPOT, SCI_STYLESETHOTSPOT},
    };
    // Each change clears the engine's measurements: set only what differs.
    for (const auto &[get, set] : attributes) {
        const long value = send(get, from);
        if (send(get, to) != value)
            send(set, to, value);
    }
    // Room for a font name with its terminating NUL; a longer name is left as it is.
    constexpr std::size_t fontNameRoom = 256;
    char font[fontNameRoom] = {};
    char current[fontNameRoom] = {};
    if (send(SCI_STYLEGETFONT, from) < static_cast<long>(sizeof font))
        send(SCI_STYLEGETFONT, from, static_cast<void *>(font));
    if (send(SCI_STYLEGETFONT, to) < static_cast<long>(sizeof current))
        send(SCI_STYLEGETFONT, to, static_cast<void *>(current));
    if (qstrcmp(font, current) != 0)
        send(SCI_STYLESETFONT, to, font);
}

void ScintillaView::refreshStyles()
{
    if (m_colouring.isActive())
        m_colouring.refreshLook();
    else
        copyStyleToUnitStyles();
}

void ScintillaView::changeEvent(QEvent *e)
{
    QsciScintilla::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        refreshStyles();
}

// Lines joined to a line styled in units keep its styles.
void ScintillaView::keepUnitStylesOfJoinedLines(long position, long length)
{
    if (m_colouring.isActive())
        return;
    const long first = send(SCI_LINEFROMPOSITION, position);
    const long last = std::min(send(SCI_LINEFROMPOSITION, position + length), send(SCI_GETMAXLINESTATE));
    if (last <= first || send(SCI_GETLINESTATE, first) == unitStyledLine)
        return;
    for (long line = first + 1; line <= last; ++line) {
        if (send(SCI_GETLINESTATE, line) == unitStyledLine) {
            send(SCI_SETLINESTATE, first, unitStyledLine);
            return;
        }
    }
}

// Styles what the engine is about to show: long lines in units. These styles
// only speed up the measuring; they all look the same. With word wrap on, the
// engine may wrap a line where the style changes, and it wraps a typed
// character before that character could be restyled: lines then keep style 0
// and wrap exactly as before. Without wrap, a style change inside a word shows
// nothing, so a small change keeps the style 0 it was typed in: restyling it
// would make the engine measure the line a second time.
void ScintillaView::styleNeeded(long target)
{
    const long total = send(SCI_GETLENGTH);
    const long endStyled = send(SCI_GETENDSTYLED);
    const long changedTo = std::min(m_changedTo, total);
    m_changedTo = -1;
    if (m_colouring.isActive())
        return;
    const bool units = wrapMode() == WrapNone;
    const bool restyleChanges = changedTo - endStyled > longLine;
    const long firstLine = send(SCI_LINEFROMPOSITION, endStyled);
    const long lastChangedLine = changedTo >= 0 ? send(SCI_LINEFROMPOSITION, changedTo) : -1;
    const long lastLine = std::max(send(SCI_LINEFROMPOSITION, std::min(target, total)), lastChangedLine);
    for (long line = firstLine; line <= lastLine; ++line) {
        const long lineStart = send(SCI_POSITIONFROMLINE, line);
        const long lineEnd = send(SCI_GETLINEENDPOSITION, line);
        const bool styled = send(SCI_GETLINESTATE, line) == unitStyledLine;
        if (!units || lineEnd - lineStart < longLine) {
            if (styled)
                dropUnitStyles(line);
        } else if (!styled) {
            makeRoomForLongLines();
            styleUnits(lineStart, lineEnd, lineStart, lineEnd);
            send(SCI_SETLINESTATE, line, unitStyledLine);
        } else if (restyleChanges && line <= lastChangedLine) {
            styleUnits(lineStart, lineEnd, std::max(lineStart, std::min(endStyled, lineEnd)),
                       line == lastChangedLine ? changedTo : lineEnd);
        }
    }
    const long styledTo = lastLine + 1 < send(SCI_GETLINECOUNT) ? send(SCI_POSITIONFROMLINE, lastLine + 1) : total;
    send(SCI_STARTSTYLING, std::max(styledTo, std::min(target, total)));
}

// A long line is measured again after every change; without a large cache,
// in all of its pieces (a page of short lines does with the engine's own
// cache, and a large one costs 16 MB). The engine finds an entry in one of
// two slots, the hash modulo the size and 37 times the hash modulo the size:
// with a size that is a power of two, the second slot follows from the first
// and the entries of a long line push each other out. A prime size keeps the
// two slots independent.
void ScintillaView::makeRoomForLongLines()
{
    constexpr long longLineCache = 1048573;
    if (send(SCI_GETPOSITIONCACHE) < longLineCache)
        send(SCI_SETPOSITIONCACHE, longLineCache);
}

// The lexer and the long-line styling each keep a state per line, with
// meanings of their own: neither starts from the other's.
void ScintillaView::clearLineStates()
{
    const long lines = std::min(send(SCI_GETMAXLINESTATE), send(SCI_GETLINECOUNT));
    for (long line = 0; line < lines; ++line) {
        if (send(SCI_GETLINESTATE, line) != 0)
            send(SCI_SETLINESTATE, line, 0L);
    }
}

void ScintillaView::styleFirstLines()
{
    // A line laid out before it is styled in units is measured in the
    // engine's own long segments, none of them cached, and measured again
    // once styled: seconds for a line of a few megabytes.
    constexpr long firstLines = 200;
    const long lines = send(SCI_GETLINECOUNT);
    const long end = lines > firstLines ? send(SCI_POSITIONFROMLINE, firstLines) : send(SCI_GETLENGTH);
    send(SCI_COLOURISE, 0, end);
}

void ScintillaView::dropUnitStyles(long line)
{
    const long lineStart = send(SCI_POSITIONFROMLINE, line);
    send(SCI_STARTSTYLING, lineStart);
    send(SCI_SETSTYLING, send(SCI_GETLINEENDPOSITION, line) - lineStart, 0L);
    send(SCI_SETLINESTATE, line, 0L);
}

void ScintillaView::setUnitStyling(bool on)
{
    // The lexer's line states are not the long-line styling's marks.
    if (m_colouring.isActive())
        return;
    if (!on) {
        const long lines = std::min(send(SCI_GETMAXLINESTATE), send(SCI_GETLINECOUNT));
        for (long line = 0; line < lines; ++line) {
            if (send(SCI_GETLINESTATE, line) == unitStyledLine)
                dropUnitStyles(line);
        }
    }
    // The engine asks again for what it shows.
    send(SCI_STARTSTYLING, 0);
}

// Styles the units of a line from the one before the unit at from, up to the
// first unit at or after settledFrom that already has the style it should.
void ScintillaView::styleUnits(long lineStart, long lineEnd, long from, long settledFrom)
{
    const auto charAt = [this, lineEnd](long pos) {
        return pos < lineEnd ? static_cast<char>(send(SCI_GETCHARAT, pos)) : '\n';
    };
    const auto styleAt = [this](long pos) { return static_cast<char>(send(SCI_GETSTYLEAT, pos)); };
    // A unit starts after a space, and a unit styled before starts where the
    // family of its style changes; a walk back through text styled otherwise
    // stops before it gets long, where a UTF-8 sequence starts.
    const auto unitStartsAt = [&](long pos) {
        const char c = charAt(pos);
        const char before = charAt(pos - 1);
        if (LongLineUnits::isSpaceOrTab(c))
            return false;
        return LongLineUnits::isSpaceOrTab(before)
               || (!Utf8::isContinuationByte(c)
                   && LongLineUnits::familyOf(styleAt(pos - 1)) != LongLineUnits::familyOf(styleAt(pos)));
    };
    long start = std::min(from, lineEnd);
    const long walkLimit = std::max(lineStart, start - walkBackLimit);
    for (int unit = 0; unit < 2 && start > lineStart; ++unit) {
        if (unit > 0)
            --start;
        while (start > lineStart && !unitStartsAt(start)) {
            if (start <= walkLimit && !Utf8::isContinuationByte(charAt(start)))
                break;
            --start;
        }
    }
    if (start >= lineEnd)
        return;
    // The text is read through a window that grows as needed: a range pointer
    // over the rest of a long line would move the engine's gap away from the
    // caret after every keystroke.
    long base = start;
    long limit = std::min(lineEnd, std::max(settledFrom, start) + firstWindow);
    const char *text = reinterpret_cast<const char *>(
        send(SCI_GETRANGEPOINTER, base, limit - base));
    char previous = start > lineStart ? static_cast<char>(send(SCI_GETSTYLEAT, start - 1)) : 0;
    QByteArray styles;
    long pos = start;
    bool afterSpace = start == lineStart || LongLineUnits::isSpaceOrTab(charAt(start - 1));
    while (pos < lineEnd) {
        std::optional<qsizetype> length;
        while (!(length = LongLineUnits::unitLength(QByteArrayView(text + (pos - base), limit - pos), afterSpace,
                                                    limit == lineEnd))) {
            limit = std::min(lineEnd, pos + std::max(windowGrowth, 2 * (limit - base)));
            base = pos;
            text = reinterpret_cast<const char *>(
                send(SCI_GETRANGEPOINTER, base, limit - base));
        }
        const long end = pos + static_cast<long>(*length);
        // The engine keeps a line's layout only while its last character has
        // the style of its line end, which keeps style 0.
        const char style =
            end == lineEnd ? 0 : LongLineUnits::unitStyle(QByteArrayView(text + (pos - base), end - pos), previous);
        // Settled where a unit begins that began there before, with the style
        // it had: the cuts and styles after it are those it had too.
        if (pos >= settledFrom && styleAt(pos) == style
            && (pos == lineStart || LongLineUnits::familyOf(styleAt(pos - 1)) != LongLineUnits::familyOf(style)))
            break;
        LongLineUnits::appendUnitStyles(QByteArrayView(text + (pos - base), end - pos), style, styles);
        previous = styles.back();
        afterSpace = LongLineUnits::isSpaceOrTab(text[end - 1 - base]);
        pos = end;
    }
    if (styles.isEmpty())
        return;
    send(SCI_STARTSTYLING, start);
    send(SCI_SETSTYLINGEX, styles.size(), styles.constData());
}
