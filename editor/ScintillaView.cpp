#include "ScintillaView.h"

#include "NameCompletion.h"

#include <core/LineBreaks.h>
#include <editor/Editor.h>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr long utf16Index = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;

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

} // namespace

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
    // Keys that take a whole line away without a sign have no place in a page
    // editor: Ctrl+L cut the line to the clipboard, Ctrl+Shift+L deleted it.
    // The zoom is the program's, kept in its settings: the engine's zoom keys
    // would change it behind the program's back.
    for (const auto command : {QsciCommand::LineCut, QsciCommand::LineDelete, QsciCommand::ZoomIn,
                               QsciCommand::ZoomOut}) {
        if (QsciCommand *found = standardCommands()->find(command)) {
            found->setKey(0);
            found->setAlternateKey(0);
        }
    }
    send(SCI_SETHSCROLLBAR, 1);
    setWrapMode(WrapNone);
    // The engine wraps in idle time and as it paints; a page that fits on
    // the screen moves no scroll bar as it is wrapped, so every paint counts.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScintillaView::noteDisplayLines);
    connect(this, &QsciScintillaBase::SCN_PAINTED, this, &ScintillaView::noteDisplayLines);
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

void ScintillaView::noteDisplayLines()
{
    if (wrapMode() == WrapNone) {
        m_displayLinesTold = -1;
        return;
    }
    const int lines = m_owner->lineCount();
    if (lines != std::exchange(m_displayLinesTold, lines))
        Q_EMIT m_owner->displayLinesChanged();
}

// The layouts of the lines on the screen are kept. With the caret line's
// alone (what QsciScintilla sets without wrapping), painting the empty line
// after a long one throws the long line's layout away, and every caret move
// or paint measures the long line again; with every line's (what it sets with
// wrapping), the layouts of a whole large page stay in memory once it is
// wrapped.
void ScintillaView::keepPageLayouts()
{
    send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
}

void ScintillaView::noteModification(int type, long position, long length)
{
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
    // Whatever count the change was shown with, the wrapped one is told again.
    m_displayLinesTold = -1;
    if (type & SC_MOD_BEFOREINSERT) {
        if (m_changedTo >= position)
            m_changedTo += length;
        m_changedTo = std::max(m_changedTo, position + length);
    } else {
        if (m_changedTo > position)
            m_changedTo = std::max(position, m_changedTo - length);
        m_changedTo = std::max(m_changedTo, position);
        keepUnitStylesOfJoinedLines(position, length);
    }
    // Where the batch changed the text, as the changed stretch moves.
    if (m_batchFrom < 0) {
        m_batchFrom = position;
        m_batchTo = position;
    }
    m_batchFrom = std::min(m_batchFrom, position);
    if (type & SC_MOD_BEFOREINSERT)
        m_batchTo = (m_batchTo >= position ? m_batchTo + length : m_batchTo);
    else if (m_batchTo > position)
        m_batchTo = std::max(position, m_batchTo - length);
    m_batchTo = std::max(m_batchTo, (type & SC_MOD_BEFOREINSERT) ? position + length : position);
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
    giveUpColouringForLongLines();
    m_batchFrom = m_batchTo = -1;
    m_owner->noteChange();
}

void ScintillaView::setColouringWanted(bool on)
{
    m_colouringWanted = on;
    if (!on) {
        m_colouring.setActive(false);
        return;
    }
    long longest = 0;
    const long lines = send(SCI_GETLINECOUNT);
    for (long line = 0; line < lines && longest < colouredLineLimit; ++line)
        longest = std::max(longest, send(SCI_LINELENGTH, line));
    chooseColouring(longest);
}

void ScintillaView::chooseColouring(qsizetype longestLine)
{
    m_colouring.setActive(m_colouringWanted && longestLine < colouredLineLimit);
}

// An edit that makes a line too long for the lexer hands the page over to
// the long-line styling; the next page loaded is coloured again.
void ScintillaView::giveUpColouringForLongLines()
{
    if (!m_colouring.isActive() || m_batchFrom < 0)
        return;
    const long total = send(SCI_GETLENGTH);
    const long first = send(SCI_LINEFROMPOSITION, std::min(m_batchFrom, total));
    const long last = send(SCI_LINEFROMPOSITION, std::min(m_batchTo, total));
    for (long line = first; line <= last; ++line) {
        if (send(SCI_LINELENGTH, line) >= colouredLineLimit) {
            m_colouring.setActive(false);
            return;
        }
    }
}

bool ScintillaView::lineIsAscii(long line, long lineStart, long lineIndex) const
{
    const long bytes = send(SCI_POSITIONFROMLINE, line + 1) - lineStart;
    const long units = send(SCI_INDEXPOSITIONFROMLINE, line + 1, utf16Index) - lineIndex;
    return bytes == units;
}

const char *ScintillaView::contiguousText() const
{
    const long length = send(SCI_GETLENGTH);
    const long gap = send(SCI_GETGAPPOSITION);
    if (gap < length - gap)
        return reinterpret_cast<const char *>(send(SCI_GETRANGEPOINTER, 0, length));
    return reinterpret_cast<const char *>(send(SCI_GETCHARACTERPOINTER));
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
        send(SCI_GETRANGEPOINTER, lineStart, lineEnd - lineStart));
    long pos = lineStart;
    while (units > 0 && pos < lineEnd) {
        int length = 1;
        units -= utf16Units(bytes[pos - lineStart], length);
        pos += length;
    }
    return std::min(pos, lineEnd);
}

void ScintillaView::releaseKey(int key)
{
    m_releasedKeys.insert(key);
    for (QsciCommand *command : standardCommands()->commands()) {
        if (command->key() == key)
            command->setKey(0);
        if (command->alternateKey() == key)
            command->setAlternateKey(0);
    }
}

bool ScintillaView::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(e);
        const int combined = key->key() | (key->modifiers() & ~Qt::KeypadModifier).toInt();
        if (m_releasedKeys.contains(combined)) {
            // Leave the key to the window's shortcut.
            e->ignore();
            return false;
        }
    }
    return batched([&] { return QsciScintilla::event(e); });
}

// Only plain and shifted keys type text (AltGr among them, which X reports
// as no modifier, or as the group switch where Mode_switch is its key): a
// chord with Ctrl or Alt that no command takes types nothing, where the
// engine would type the character the key gives (Alt+K a "k", Ctrl+Shift and
// the pad's "+" a "+").
void ScintillaView::keyPressEvent(QKeyEvent *e)
{
    NameCompletion &completion = *m_owner->m_completion;
    if (completion.take(*e)) {
        e->accept();
        return;
    }
    typeKey(e);
    completion.keyHandled(*e);
}

void ScintillaView::typeKey(QKeyEvent *e)
{
    if (m_typeOver.take(*e)) {
        e->accept();
        return;
    }
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || e->text().isEmpty()) {
        QsciScintilla::keyPressEvent(e);
        return;
    }
    QKeyEvent command(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                      e->nativeModifiers(), QString(), e->isAutoRepeat(), static_cast<quint16>(e->count()));
    command.setAccepted(false);
    QsciScintilla::keyPressEvent(&command);
    e->setAccepted(command.isAccepted());
}

void ScintillaView::contextMenuEvent(QContextMenuEvent *e)
{
    if (QMenu *menu = m_owner->m_contextMenu) {
        menu->exec(e->globalPos());
        e->accept();
        return;
    }
    QsciScintilla::contextMenuEvent(e);
}

void ScintillaView::wheelEvent(QWheelEvent *e)
{
    if (!(e->modifiers() & Qt::ControlModifier)) {
        QsciScintilla::wheelEvent(e);
        return;
    }
    e->accept();
    // A fine-grained wheel sends parts of a step: they add up to whole steps.
    m_zoomWheelRest += e->angleDelta().y();
    const int steps = m_zoomWheelRest / QWheelEvent::DefaultDeltasPerStep;
    m_zoomWheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        Q_EMIT m_owner->zoomWheeled(steps);
}

bool ScintillaView::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
        m_typeOver.end();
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
    return LineBreaks::withCrLf(QsciScintilla::fromMimeData(source, rectangular));
}
