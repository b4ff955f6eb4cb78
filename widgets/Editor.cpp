#include "Editor.h"

#include "TextFile.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

// QScintilla's headers use the bare Qt keywords, which this project turns off.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals

#include <algorithm>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace {

using Sci = QsciScintillaBase;

constexpr long utf16Index = Sci::SC_LINECHARACTERINDEX_UTF16;

// Every lone CR and every lone LF becomes CR LF.
QString withCrLf(const QString &text)
{
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        if (d[i] == u'\n')
            break;
        if (d[i] == u'\r') {
            if (i + 1 < n && d[i + 1] == u'\n') {
                ++i;
                continue;
            }
            break;
        }
    }
    if (i == n)
        return text;

    QString out;
    out.reserve(n + n / 8 + 2);
    qsizetype runStart = 0;
    for (; i < n; ++i) {
        if (d[i] != u'\r' && d[i] != u'\n')
            continue;
        out.append(QStringView(d + runStart, i - runStart));
        out.append(u"\r\n");
        if (d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')
            ++i;
        runStart = i + 1;
    }
    out.append(QStringView(d + runStart, n - runStart));
    return out;
}

QByteArray withCrLf(const QByteArray &bytes)
{
    if (!bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8 + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            out.append("\r\n");
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

// UTF-16 code units of the UTF-8 sequence that starts with this byte; bytes
// that start no valid sequence count one, as in the engine's index.
int utf16Units(unsigned char lead, int &bytes)
{
    if (lead >= 0xF0 && lead < 0xF8) {
        bytes = 4;
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0)
        bytes = 3;
    else if (lead >= 0xC2 && lead < 0xE0)
        bytes = 2;
    else
        bytes = 1;
    return 1;
}

QAccessibleInterface *plainEditorAccessible(const QString &className, QObject *object);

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
// A cut never splits a UTF-8 sequence.
constexpr int firstUnitStyle = 1;
constexpr int unitStyles = 3;
// Shorter lines are measured quickly as they are and keep style 0.
constexpr long longLine = 1000;
// The line state that marks a line styled in units.
constexpr int unitStyledLine = 1;

bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// Cuts inside a run without spaces: never before minUnit bytes, always by
// maxUnit bytes (plus at most three of a UTF-8 sequence), below the 30 bytes
// the cache keeps.
constexpr long minUnit = 16;
constexpr long maxUnit = 26;
// A run after a space is cut only when it is at least this long: a shorter
// one stays one unit, as in text with spaces.
constexpr long longRun = 30;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether a unit without spaces that has reached these last three bytes ends
// after them; one time in four.
bool cutsAfter(const char *last3)
{
    const unsigned hash = ((static_cast<unsigned char>(last3[0]) * 31u + static_cast<unsigned char>(last3[1])) * 31u
                           + static_cast<unsigned char>(last3[2])) * 2654435761u;
    return hash >> 30 == 0;
}

// The style of a unit: one chosen by its text, never that of the unit before,
// so that a change restyles only the units up to the first that keeps its
// style.
char unitStyle(const char *begin, const char *end, char previous)
{
    unsigned hash = 2166136261u;
    for (const char *c = begin; c != end; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    char style = static_cast<char>(firstUnitStyle + (hash >> 7) % unitStyles);
    if (style == previous)
        style = static_cast<char>(firstUnitStyle + (style - firstUnitStyle + 1) % unitStyles);
    return style;
}

} // namespace

// The engine view inside an Editor. It opens a change batch around every event
// it handles, so one user action gives one notification however many inserts
// and deletes the engine makes for it.
class ScintillaView : public QsciScintilla {
    Q_OBJECT

public:
    explicit ScintillaView(Editor *owner);

    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const
    {
        return SendScintilla(msg, wParam, lParam);
    }
    long send(unsigned int msg, unsigned long wParam, const char *lParam) const
    {
        return SendScintilla(msg, wParam, lParam);
    }

    int offsetAt(long position) const;
    long positionAt(int offset) const;

    template <typename Work>
    auto batched(Work &&work)
    {
        struct Leave {
            int &depth;
            ~Leave() { --depth; }
        };
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            {
                ++m_batchDepth;
                Leave leave{m_batchDepth};
                work();
            }
            flush();
        } else {
            auto result = [&] {
                ++m_batchDepth;
                Leave leave{m_batchDepth};
                return work();
            }();
            flush();
            return result;
        }
    }

    QSet<int> releasedKeys;

    void copyStyleToUnitStyles();
    // Off before word wrap is turned on, on after it is turned off.
    void setUnitStyling(bool on);

    // The engine resets the scroll-bar policies whenever wrapping changes.
    void setWrapMode(WrapMode mode) override
    {
        QsciScintilla::setWrapMode(mode);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(mode == WrapNone ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }

protected:
    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;

private:
    void noteModification(int type, long position, long length);
    void flush();
    void styleNeeded(long target);
    void dropUnitStyles(long line);
    void styleUnits(long lineStart, long lineEnd, long from, long settledFrom);
    bool lineIsAscii(long line, long lineStart, long lineIndex) const;
    bool dragFilterAccepts(const QDropEvent *e) const;

    Editor *m_owner;
    int m_batchDepth = 0;
    bool m_changedInBatch = false;
    bool m_flushQueued = false;
    // The end of the text changed since the last styling, or -1.
    long m_changedTo = -1;
};

ScintillaView::ScintillaView(Editor *owner)
    : QsciScintilla(owner)
    , m_owner(owner)
{
    setUtf8(true);
    setEolMode(EolWindows);
    const long margins = send(SCI_GETMARGINS);
    for (long m = 0; m < margins; ++m)
        setMarginWidth(static_cast<int>(m), 0);

    // Insert and delete notifications carry the engine's accessibility hook,
    // which counts characters from the start of the text on every edit; the
    // "before" notifications are enough to know the text changed.
    send(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | SC_MOD_CHANGEFOLD);
    send(SCI_ALLOCATELINECHARACTERINDEX, utf16Index);
    // Long lines are measured again after every change without a large cache.
    // The engine finds an entry in one of two slots, the hash modulo the size
    // and 37 times the hash modulo the size: with a size that is a power of
    // two, the second slot follows from the first and the entries of a long
    // line without spaces, all different, push each other out. A prime size
    // keeps the two slots independent.
    send(SCI_SETPOSITIONCACHE, 1048573);
    // With the default (the caret line's layout only), painting the empty line
    // after a long one throws the long line's layout away, and every caret
    // move measures the long line again.
    send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    send(SCI_SETHSCROLLBAR, 1);
    setWrapMode(WrapNone);
    send(SCI_SETSCROLLWIDTHTRACKING, 1);
    send(SCI_HIDESELECTION, 0);
    const QPalette pal = palette();
    setSelectionBackgroundColor(pal.color(QPalette::Active, QPalette::Highlight));
    setSelectionForegroundColor(pal.color(QPalette::Active, QPalette::HighlightedText));

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                noteModification(type, position, length);
            });
    // QsciScintilla reports the caret's column after every caret move by
    // counting the characters from the start of its line: a tenth of a second
    // on a long line. Nothing here asks for that signal, or for the brace
    // matching done there.
    disconnect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)));
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, [this](int position) { styleNeeded(position); });
    copyStyleToUnitStyles();
}

// The unit styles take every attribute of style 0, which QsciScintilla sets
// for its font, colours and enabled state when no lexer is set.
void ScintillaView::copyStyleToUnitStyles()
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
    char font[256] = {};
    if (send(SCI_STYLEGETFONT, 0) < static_cast<long>(sizeof font))
        SendScintilla(SCI_STYLEGETFONT, 0ul, static_cast<void *>(font));
    for (int style = firstUnitStyle; style < firstUnitStyle + unitStyles; ++style) {
        // Each change clears the engine's measurements: set only what differs.
        for (const auto &[get, set] : attributes) {
            const long value = send(get, 0);
            if (send(get, static_cast<unsigned long>(style)) != value)
                send(set, static_cast<unsigned long>(style), value);
        }
        char current[256] = {};
        if (send(SCI_STYLEGETFONT, static_cast<unsigned long>(style)) < static_cast<long>(sizeof current))
            SendScintilla(SCI_STYLEGETFONT, static_cast<unsigned long>(style), static_cast<void *>(current));
        if (qstrcmp(font, current) != 0)
            send(SCI_STYLESETFONT, static_cast<unsigned long>(style), font);
    }
}

void ScintillaView::changeEvent(QEvent *e)
{
    QsciScintilla::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        copyStyleToUnitStyles();
}

void ScintillaView::noteModification(int type, long position, long length)
{
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
    if (type & SC_MOD_BEFOREINSERT) {
        if (m_changedTo >= position)
            m_changedTo += length;
        m_changedTo = std::max(m_changedTo, position + length);
    } else {
        if (m_changedTo > position)
            m_changedTo = std::max(position, m_changedTo - length);
        m_changedTo = std::max(m_changedTo, position);
        // Lines joined to a line styled in units keep its styles.
        const long first = send(SCI_LINEFROMPOSITION, position);
        const long last = std::min(send(SCI_LINEFROMPOSITION, position + length), send(SCI_GETMAXLINESTATE));
        if (last > first && send(SCI_GETLINESTATE, first) != unitStyledLine) {
            for (long line = first + 1; line <= last; ++line) {
                if (send(SCI_GETLINESTATE, line) == unitStyledLine) {
                    send(SCI_SETLINESTATE, first, unitStyledLine);
                    break;
                }
            }
        }
    }
    m_changedInBatch = true;
    // A change outside any batch (the engine acting on a timer, say) is
    // reported once the engine has made it, not before.
    if (m_batchDepth == 0 && !m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_flushQueued = false;
            flush();
        }, Qt::QueuedConnection);
    }
}

void ScintillaView::flush()
{
    if (m_batchDepth != 0 || !m_changedInBatch)
        return;
    m_changedInBatch = false;
    m_owner->noteChange();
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
    if (lexer())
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
            styleUnits(lineStart, lineEnd, lineStart, lineEnd);
            send(SCI_SETLINESTATE, line, unitStyledLine);
        } else if (restyleChanges && line <= lastChangedLine) {
            styleUnits(lineStart, lineEnd, std::max(lineStart, std::min(endStyled, lineEnd)),
                       line == lastChangedLine ? changedTo : lineEnd);
        }
    }
    const long styledTo = lastLine + 1 < send(SCI_GETLINECOUNT) ? send(SCI_POSITIONFROMLINE, lastLine + 1) : total;
    send(SCI_STARTSTYLING, static_cast<unsigned long>(std::max(styledTo, std::min(target, total))));
}

void ScintillaView::dropUnitStyles(long line)
{
    const long lineStart = send(SCI_POSITIONFROMLINE, line);
    send(SCI_STARTSTYLING, static_cast<unsigned long>(lineStart));
    send(SCI_SETSTYLING, static_cast<unsigned long>(send(SCI_GETLINEENDPOSITION, line) - lineStart), 0L);
    send(SCI_SETLINESTATE, line, 0L);
}

void ScintillaView::setUnitStyling(bool on)
{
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
        return pos < lineEnd ? static_cast<char>(send(SCI_GETCHARAT, static_cast<unsigned long>(pos))) : '\n';
    };
    const auto styleAt = [this](long pos) { return static_cast<char>(send(SCI_GETSTYLEAT, static_cast<unsigned long>(pos))); };
    // A unit starts after a space, and a unit styled before starts where the
    // style changes; a walk back through text styled otherwise stops before
    // it gets long, where a UTF-8 sequence starts.
    const auto unitStartsAt = [&](long pos) {
        const char c = charAt(pos);
        const char before = charAt(pos - 1);
        if (isSpaceOrTab(c))
            return false;
        return isSpaceOrTab(before) || (!isContinuationByte(c) && styleAt(pos - 1) != styleAt(pos));
    };
    long start = std::min(from, lineEnd);
    const long walkLimit = std::max(lineStart, start - 4096);
    for (int unit = 0; unit < 2 && start > lineStart; ++unit) {
        if (unit > 0)
            --start;
        while (start > lineStart && !unitStartsAt(start)) {
            if (start <= walkLimit && !isContinuationByte(charAt(start)))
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
    long limit = std::min(lineEnd, std::max(settledFrom, start) + 4096);
    const char *text = reinterpret_cast<const char *>(
        send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(base), limit - base));
    char previous = start > lineStart ? static_cast<char>(send(SCI_GETSTYLEAT, static_cast<unsigned long>(start - 1))) : 0;
    QByteArray styles;
    long pos = start;
    bool afterSpace = start == lineStart || isSpaceOrTab(charAt(start - 1));
    while (pos < lineEnd) {
        long end = pos;
        long cut = -1;
        for (bool spaces = false;;) {
            if (end == limit) {
                if (limit == lineEnd)
                    break;
                limit = std::min(lineEnd, pos + std::max<long>(65536, 2 * (limit - base)));
                base = pos;
                text = reinterpret_cast<const char *>(
                    send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(base), limit - base));
            }
            const char c = text[end - base];
            const bool space = isSpaceOrTab(c);
            if (spaces && !space)
                break;
            if (!spaces && !space) {
                if (cut < 0 && end - pos >= minUnit && !isContinuationByte(c)
                    && (end - pos >= maxUnit || cutsAfter(text + (end - 3 - base))))
                    cut = end;
                if (cut >= 0 && (!afterSpace || end + 1 - pos >= longRun)) {
                    end = cut;
                    break;
                }
            }
            spaces = spaces || space;
            ++end;
        }
        // The engine keeps a line's layout only while its last character has
        // the style of its line end, which keeps style 0.
        const char style = end == lineEnd ? 0 : unitStyle(text + (pos - base), text + (end - base), previous);
        // Settled where a unit begins that began there before, with the style
        // it had: the cuts and styles after it are those it had too.
        if (pos >= settledFrom && styleAt(pos) == style && (pos == lineStart || styleAt(pos - 1) != style))
            break;
        styles.append(end - pos, style);
        previous = style;
        afterSpace = isSpaceOrTab(text[end - 1 - base]);
        pos = end;
    }
    if (styles.isEmpty())
        return;
    send(SCI_STARTSTYLING, static_cast<unsigned long>(start));
    send(SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.constData());
}

bool ScintillaView::lineIsAscii(long line, long lineStart, long lineIndex) const
{
    const long bytes = send(SCI_POSITIONFROMLINE, line + 1) - lineStart;
    const long units = send(SCI_INDEXPOSITIONFROMLINE, line + 1, utf16Index) - lineIndex;
    return bytes == units;
}

int ScintillaView::offsetAt(long position) const
{
    const long line = send(SCI_LINEFROMPOSITION, position);
    const long lineStart = send(SCI_POSITIONFROMLINE, line);
    const long lineIndex = send(SCI_INDEXPOSITIONFROMLINE, line, utf16Index);
    if (lineIsAscii(line, lineStart, lineIndex))
        return static_cast<int>(lineIndex + position - lineStart);
    return static_cast<int>(lineIndex + send(SCI_COUNTCODEUNITS, lineStart, position));
}

long ScintillaView::positionAt(int offset) const
{
    const long total = send(SCI_GETLENGTH);
    if (offset <= 0)
        return 0;
    const long line = send(SCI_LINEFROMINDEXPOSITION, offset, utf16Index);
    const long lineStart = send(SCI_POSITIONFROMLINE, line);
    const long lineIndex = send(SCI_INDEXPOSITIONFROMLINE, line, utf16Index);
    long units = offset - lineIndex;
    if (lineIsAscii(line, lineStart, lineIndex))
        return std::min(total, lineStart + units);

    // Walk the line's bytes: the engine's own relative move runs to the end of
    // the text when the offset falls inside a surrogate pair. Such an offset
    // moves on to the next character.
    const long lineEnd = send(SCI_POSITIONFROMLINE, line + 1);
    const auto *bytes = reinterpret_cast<const unsigned char *>(
        send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(lineStart), lineEnd - lineStart));
    long pos = lineStart;
    while (units > 0 && pos < lineEnd) {
        int length = 1;
        units -= utf16Units(bytes[pos - lineStart], length);
        pos += length;
    }
    return std::min(pos, lineEnd);
}

bool ScintillaView::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(e);
        const int combined = key->key() | (key->modifiers() & ~Qt::KeypadModifier).toInt();
        if (releasedKeys.contains(combined)) {
            // Leave the key to the window's shortcut.
            e->ignore();
            return false;
        }
    }
    return batched([&] { return QsciScintilla::event(e); });
}

bool ScintillaView::viewportEvent(QEvent *e)
{
    return batched([&] { return QsciScintilla::viewportEvent(e); });
}

bool ScintillaView::dragFilterAccepts(const QDropEvent *e) const
{
    return m_owner->m_dragFilter && m_owner->m_dragFilter(e->mimeData(), e->source());
}

void ScintillaView::dragEnterEvent(QDragEnterEvent *e)
{
    if (dragFilterAccepts(e)) {
        e->acceptProposedAction();
        return;
    }
    QsciScintilla::dragEnterEvent(e);
}

void ScintillaView::dragMoveEvent(QDragMoveEvent *e)
{
    if (dragFilterAccepts(e)) {
        e->acceptProposedAction();
        return;
    }
    QsciScintilla::dragMoveEvent(e);
}

void ScintillaView::dropEvent(QDropEvent *e)
{
    if (dragFilterAccepts(e)) {
        e->acceptProposedAction();
        // After the event: what the drop opens must not land in this event's
        // change batch, or the page it loads would count as changed.
        QMetaObject::invokeMethod(m_owner, [owner = m_owner, source = QPointer<QObject>(e->source())] {
            Q_EMIT owner->dropped(source);
        }, Qt::QueuedConnection);
        return;
    }
    QsciScintilla::dropEvent(e);
}

// Dropped text is not converted to the document's line breaks by the engine.
QByteArray ScintillaView::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    return withCrLf(QsciScintilla::fromMimeData(source, rectangular));
}

namespace {

QAccessibleInterface *plainEditorAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ScintillaView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::EditableText);
    return nullptr;
}

} // namespace

Editor::Editor(QWidget *parent)
    : QWidget(parent)
{
    installAccessibilityBridge();
    m_view = new ScintillaView(this);
    m_view->setObjectName(u"EditorView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
}

Editor::~Editor() = default;

void Editor::installAccessibilityBridge()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // A screen reader already running needs the engine's full text interface.
    if (QAccessible::isActive())
        return;
    QAccessible::installFactory(plainEditorAccessible);
}

void Editor::noteChange()
{
    m_modified = true;
    Q_EMIT changed();
}

QString Editor::text() const
{
    const long length = m_view->send(Sci::SCI_GETLENGTH);
    const auto *bytes = reinterpret_cast<const char *>(m_view->send(Sci::SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(bytes, length);
}

void Editor::loadText(const QString &crLfText)
{
    // Wrapping while the text goes in would wrap all of it at once; turned on
    // afterwards, the engine wraps in idle time.
    const bool wrap = wordWrap();
    if (wrap)
        m_view->setWrapMode(QsciScintilla::WrapNone);
    // Not the engine's SCI_SETTEXT: it stops at the first NUL character, and a
    // binary file saved again would lose everything after it.
    const QByteArray bytes = crLfText.toUtf8();
    m_view->batched([&] {
        m_view->send(Sci::SCI_DELETERANGE, 0, m_view->send(Sci::SCI_GETLENGTH));
        m_view->send(Sci::SCI_SETEMPTYSELECTION, 0);
        m_view->send(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
        m_view->send(Sci::SCI_EMPTYUNDOBUFFER);
    });
    if (wrap)
        m_view->setWrapMode(QsciScintilla::WrapWord);
}

void Editor::setText(const QString &text)
{
    loadText(withCrLf(text));
}

int Editor::length() const
{
    return m_view->offsetAt(m_view->send(Sci::SCI_GETLENGTH));
}

void Editor::loadLines(const QStringList &lines)
{
    loadText(withCrLf(TextFile::join(lines)));
}

QStringList Editor::lines() const
{
    return TextFile::split(text());
}

void Editor::setTabStop(bool on)
{
    m_view->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void Editor::clearUndoHistory()
{
    m_view->send(Sci::SCI_EMPTYUNDOBUFFER);
}

void Editor::clear()
{
    m_view->batched([&] { m_view->clear(); });
}

void Editor::appendLine(const QString &line)
{
    const QByteArray bytes = withCrLf(line + u"\r\n"_s).toUtf8();
    m_view->batched([&] {
        m_view->send(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    });
}

int Editor::lineCount() const
{
    const long last = m_view->send(Sci::SCI_GETLINECOUNT) - 1;
    const bool lastIsEmpty = m_view->send(Sci::SCI_LINELENGTH, last) == 0;
    // The engine resets the display lines only when it next lays out, so
    // after wrap is turned off they are not asked for.
    if (!wordWrap())
        return static_cast<int>(lastIsEmpty ? last : last + 1);
    const long firstDisplayLine = m_view->send(Sci::SCI_VISIBLEFROMDOCLINE, last);
    if (lastIsEmpty)
        return static_cast<int>(firstDisplayLine);
    return static_cast<int>(firstDisplayLine + m_view->send(Sci::SCI_WRAPCOUNT, last));
}

int Editor::selStart() const
{
    return m_view->offsetAt(m_view->send(Sci::SCI_GETSELECTIONSTART));
}

int Editor::selLength() const
{
    const long start = m_view->send(Sci::SCI_GETSELECTIONSTART);
    const long end = m_view->send(Sci::SCI_GETSELECTIONEND);
    if (start == end)
        return 0;
    return m_view->offsetAt(end) - m_view->offsetAt(start);
}

void Editor::setSelStart(int offset)
{
    m_view->send(Sci::SCI_GOTOPOS, m_view->positionAt(offset));
}

void Editor::setSelLength(int length)
{
    setSelection(selStart(), length);
}

void Editor::setSelection(int start, int length)
{
    const long anchor = m_view->positionAt(start);
    const long caret = length > 0 ? m_view->positionAt(start + length) : anchor;
    m_view->send(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

QString Editor::selectedText() const
{
    return m_view->selectedText();
}

bool Editor::hasSelection() const
{
    return m_view->send(Sci::SCI_GETSELECTIONEMPTY) == 0;
}

void Editor::replaceSelection(const QString &text)
{
    const QByteArray bytes = withCrLf(text).toUtf8();
    m_view->batched([&] {
        m_view->send(Sci::SCI_BEGINUNDOACTION);
        m_view->send(Sci::SCI_TARGETFROMSELECTION);
        m_view->send(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
        m_view->send(Sci::SCI_GOTOPOS, m_view->send(Sci::SCI_GETTARGETEND));
        m_view->send(Sci::SCI_ENDUNDOACTION);
    });
}

int Editor::findFrom(int startOffset, const QString &what) const
{
    const long total = m_view->send(Sci::SCI_GETLENGTH);
    long pos = m_view->positionAt(startOffset);
    if (pos >= total)
        return -1;
    // Only the part after the start is made contiguous and decoded, in chunks
    // that grow, so a match near the start is found without decoding the rest.
    const auto *bytes = reinterpret_cast<const char *>(
        m_view->send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(pos), total - pos));
    const long base = pos;
    qsizetype bufferOffset = m_view->offsetAt(pos);
    QString carry;
    long chunk = 64 * 1024;
    while (pos < total) {
        long end = std::min(total, pos + chunk);
        while (end < total && (static_cast<unsigned char>(bytes[end - base]) & 0xC0) == 0x80)
            --end;
        if (end == pos)
            end = std::min(total, pos + chunk);
        const QString buffer = carry + QString::fromUtf8(bytes + (pos - base), end - pos);
        const qsizetype found = buffer.indexOf(what, 0, Qt::CaseInsensitive);
        if (found >= 0)
            return static_cast<int>(bufferOffset + found);
        const qsizetype keep = std::min<qsizetype>(buffer.size(), what.size() - 1);
        carry = buffer.right(keep);
        bufferOffset += buffer.size() - keep;
        pos = end;
        chunk = std::min<long>(chunk * 2, 4 * 1024 * 1024);
    }
    return -1;
}

bool Editor::findNext(const QString &what)
{
    if (what.isEmpty())
        return false;
    const int start = selStart();
    const int from = (start == 0 && selLength() == 0) ? 0 : start + 1;
    const int found = findFrom(from, what);
    if (found < 0)
        return false;
    m_view->setFocus();
    setSelection(found, static_cast<int>(what.size()));
    m_view->send(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(m_view->positionAt(found)),
                 m_view->positionAt(found + static_cast<int>(what.size())));
    return true;
}

void Editor::setWordWrap(bool on)
{
    const bool was = wordWrap();
    if (on && !was)
        m_view->setUnitStyling(false);
    m_view->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    if (!on && was)
        m_view->setUnitStyling(true);
}

bool Editor::wordWrap() const
{
    return m_view->wrapMode() != QsciScintilla::WrapNone;
}

void Editor::setBackgroundColor(const QColor &color)
{
    m_view->setPaper(color);
    m_view->copyStyleToUnitStyles();
}

QColor Editor::backgroundColor() const
{
    return m_view->paper();
}

void Editor::setTextColor(const QColor &color)
{
    m_view->setColor(color);
    m_view->copyStyleToUnitStyles();
}

QColor Editor::textColor() const
{
    return m_view->color();
}

void Editor::setTextFont(const QFont &font)
{
    const QColor paper = m_view->paper();
    const QColor color = m_view->color();
    m_view->setFont(font);
    m_view->setPaper(paper);
    m_view->setColor(color);
    m_view->copyStyleToUnitStyles();
}

QFont Editor::textFont() const
{
    return m_view->font();
}

void Editor::cut()
{
    m_view->batched([&] { m_view->cut(); });
}

void Editor::copy()
{
    m_view->copy();
}

void Editor::paste()
{
    m_view->batched([&] { m_view->paste(); });
}

void Editor::selectAll()
{
    m_view->selectAll(true);
}

void Editor::undo()
{
    m_view->batched([&] { m_view->undo(); });
}

void Editor::redo()
{
    m_view->batched([&] { m_view->redo(); });
}

void Editor::releaseKeys(const QList<QKeySequence> &keys)
{
    QList<QsciCommand *> &commands = m_view->standardCommands()->commands();
    for (const QKeySequence &sequence : keys) {
        if (sequence.isEmpty())
            continue;
        const int key = sequence[0].toCombined();
        m_view->releasedKeys.insert(key);
        for (QsciCommand *command : commands) {
            if (command->key() == key)
                command->setKey(0);
            if (command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }
}

void Editor::setDragFilter(DragFilter filter)
{
    m_dragFilter = std::move(filter);
}

#include "Editor.moc"
