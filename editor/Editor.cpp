#include <editor/Editor.h>

#include "HtmlMarks.h"
#include "NameCompletion.h"
#include "LineColumns.h"
#include "ScintillaView.h"

#include <core/LineBreaks.h>
#include <core/TextCodec.h>
#include <core/Utf8.h>
#include <html/PageStructure.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMimeData>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

using Sci = QsciScintillaBase;
using LineBreaks::withCrLf;

// The fewest digits the line-number margin has room for, so that it does not
// widen while a small page grows.
constexpr int fewestLineNumberDigits = 4;
// Pixels beside the numbers, so that they do not touch the text.
constexpr int lineNumberPadding = 8;

// Bytes a loaded page can grow by before the engine needs a larger buffer.
constexpr qsizetype typingRoom = 64 * 1024;
// The longest first line a page loaded in pieces keeps aside.
constexpr qsizetype firstLineKeptUpTo = 1 << 20;

QAccessibleInterface *plainEditorAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ScintillaView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::EditableText);
    return nullptr;
}

// Bytes in the longest line, line break included.
qsizetype longestLine(const QByteArray &bytes)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        longest = std::max(longest, end - start);
        start = end;
    }
    return longest;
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
    m_marks = new HtmlMarks(*m_view);
    connect(m_marks, &HtmlMarks::updated, this, &Editor::marksUpdated);
    connect(this, &Editor::changed, m_marks, &HtmlMarks::textChanged);
    m_columns = new LineColumns(*m_view);
    m_completion = new NameCompletion(*m_view);
    // Sent for typed characters and line breaks only, never for text the
    // program puts in.
    connect(m_view, &QsciScintillaBase::SCN_CHARADDED, this, [this](int added) {
        if (added == '/' && htmlAssistance() && language() == Language::Html)
            completeClosingTag();
        else if (added == '\n')
            indentNewLine();
    });
    connect(m_view, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE))
            ++m_textRevision;
    });
    connect(m_view, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & QsciScintillaBase::SC_UPDATE_SELECTION)
            Q_EMIT selectionMoved();
    });
    m_view->send(Sci::SCI_SETMARGINTYPEN, 0, Sci::SC_MARGIN_NUMBER);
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
    if (m_lineNumbers)
        fitLineNumbers();
    Q_EMIT changed();
}

QString Editor::text() const
{
    return Utf8::toText(utf8());
}

void Editor::replaceText(qint64 size, qint64 longestLine, const std::function<void()> &fill)
{
    // Wrapping while the text goes in would wrap all of it at once; turned on
    // afterwards, the engine wraps in idle time.
    const bool wrap = wordWrap();
    if (wrap)
        m_view->setWrapMode(QsciScintilla::WrapNone);
    m_view->batched([&] {
        // A copy of the old and of the new page in the undo history would
        // double what a large page costs while it loads.
        m_view->send(Sci::SCI_SETUNDOCOLLECTION, 0);
        m_view->send(Sci::SCI_DELETERANGE, 0, m_view->send(Sci::SCI_GETLENGTH));
        // Chosen while the page is empty, so nothing is styled twice.
        m_view->chooseColouring(longestLine);
        m_view->send(Sci::SCI_SETEMPTYSELECTION, 0);
        // Appended to an empty buffer, the text would leave room for only a
        // few more bytes, and an early keystroke would copy the whole page
        // into a larger buffer.
        m_view->send(Sci::SCI_ALLOCATE, size + typingRoom);
        fill();
        m_view->send(Sci::SCI_SETUNDOCOLLECTION, 1);
        m_view->send(Sci::SCI_EMPTYUNDOBUFFER);
        // The start in view without asking the engine where the caret is,
        // which lays out the whole first line: on a page of one long line,
        // all of it, again once the window has its final size.
        m_view->send(Sci::SCI_SETFIRSTVISIBLELINE, 0);
        m_view->send(Sci::SCI_SETXOFFSET, 0);
        m_view->styleFirstLines();
    });
    if (wrap)
        m_view->setWrapMode(QsciScintilla::WrapWord);
}

// Not the engine's SCI_SETTEXT: it stops at the first NUL character, and a
// binary file saved again would lose everything after it.
// The engine's buffers keep a gap where it last inserted, and an insertion
// elsewhere first moves the text between: the first line goes in last, so
// that typing at the caret does not move the whole page.
void Editor::loadText(QByteArray crLfUtf8)
{
    replaceText(crLfUtf8.size(), longestLine(crLfUtf8), [&] {
        const qsizetype firstLine = crLfUtf8.indexOf('\n') + 1;
        const qsizetype head = firstLine > 0 ? firstLine : crLfUtf8.size();
        m_view->send(Sci::SCI_APPENDTEXT, crLfUtf8.size() - head,
                     crLfUtf8.constData() + head);
        m_view->send(Sci::SCI_SETTARGETRANGE, 0, 0L);
        m_view->send(Sci::SCI_REPLACETARGET, head, crLfUtf8.constData());
        crLfUtf8 = QByteArray();  // a large page's bytes are not kept beside the engine's
    });
}

void Editor::loadUtf8Pieces(qint64 size, qint64 longestLine, const NextPiece &next)
{
    replaceText(size, longestLine, [&] {
        const auto append = [this](QByteArrayView bytes) {
            m_view->send(Sci::SCI_APPENDTEXT, bytes.size(), bytes.data());
        };
        // The first line is kept aside to go in last, as in loadText(); one
        // longer than a piece goes in in its place, not held whole beside the engine.
        QByteArray firstLine;
        bool inFirstLine = true;
        QByteArray piece;
        while (next(piece)) {
            QByteArrayView rest(piece);
            if (inFirstLine) {
                const qsizetype lf = rest.indexOf('\n');
                const qsizetype taken = lf < 0 ? rest.size() : lf + 1;
                firstLine += rest.first(taken);
                rest = rest.sliced(taken);
                inFirstLine = lf < 0;
                if (inFirstLine && firstLine.size() > firstLineKeptUpTo) {
                    append(firstLine);
                    firstLine = QByteArray();
                    inFirstLine = false;
                }
            }
            append(rest);
        }
        m_view->send(Sci::SCI_SETTARGETRANGE, 0, 0L);
        m_view->send(Sci::SCI_REPLACETARGET, firstLine.size(), firstLine.constData());
    });
}

void Editor::setText(const QString &text)
{
    loadText(withCrLf(text).toUtf8());
}

int Editor::length() const
{
    return m_view->offsetAt(m_view->send(Sci::SCI_GETLENGTH));
}

QByteArrayView Editor::utf8() const
{
    return {m_view->contiguousText(), m_view->send(Sci::SCI_GETLENGTH)};
}

QList<QByteArrayView> Editor::utf8Pieces() const
{
    const long length = m_view->send(Sci::SCI_GETLENGTH);
    const long gap = std::clamp(m_view->send(Sci::SCI_GETGAPPOSITION), 0L, length);
    const auto range = [this](long from, long size) {
        return QByteArrayView(reinterpret_cast<const char *>(m_view->send(
                                  Sci::SCI_GETRANGEPOINTER, from, size)),
                              size);
    };
    QList<QByteArrayView> pieces;
    for (const auto &[from, size] : {std::pair{0L, gap}, std::pair{gap, length - gap}}) {
        if (size > 0)
            pieces.append(range(from, size));
    }
    return pieces;
}

qsizetype Editor::utf8Position(int offset) const
{
    return m_view->positionAt(offset);
}

void Editor::loadUtf8(QByteArray bytes)
{
    bytes = withCrLf(bytes);
    loadText(std::move(bytes));
}

void Editor::loadLines(const QStringList &lines)
{
    loadText(TextCodec::crLfUtf8(lines));
}

QStringList Editor::lines() const
{
    // Line by line from the engine's bytes: the whole page never stands as
    // one string beside its lines.
    return TextCodec::linesOf(utf8());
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
        m_view->send(Sci::SCI_APPENDTEXT, bytes.size(), bytes.constData());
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
    m_view->endTypeOver();
    m_view->send(Sci::SCI_GOTOPOS, m_view->positionAt(offset));
}

void Editor::setSelLength(int length)
{
    setSelection(selStart(), length);
}

void Editor::setSelection(int start, int length)
{
    m_view->endTypeOver();
    const long anchor = m_view->positionAt(start);
    const long caret = length > 0 ? m_view->positionAt(start + length) : anchor;
    m_view->send(Sci::SCI_SETSEL, anchor, caret);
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
        m_view->send(Sci::SCI_REPLACETARGET, bytes.size(), bytes.constData());
        m_view->send(Sci::SCI_GOTOPOS, m_view->send(Sci::SCI_GETTARGETEND));
        m_view->send(Sci::SCI_ENDUNDOACTION);
    });
}

void Editor::replaceRange(int start, int length, const QString &text)
{
    const QByteArray bytes = withCrLf(text).toUtf8();
    m_view->batched([&] {
        const long from = m_view->positionAt(start);
        const long to = m_view->positionAt(start + length);
        m_view->send(Sci::SCI_BEGINUNDOACTION);
        m_view->send(Sci::SCI_SETTARGETRANGE, from, to);
        m_view->send(Sci::SCI_REPLACETARGET, bytes.size(), bytes.constData());
        m_view->send(Sci::SCI_GOTOPOS, m_view->send(Sci::SCI_GETTARGETEND));
        m_view->send(Sci::SCI_ENDUNDOACTION);
    });
}

void Editor::showSelection(int start, int length)
{
    setSelection(start, length);
    m_view->send(Sci::SCI_SCROLLRANGE, m_view->positionAt(start + length),
                 m_view->positionAt(start));
}

int Editor::caretLine() const
{
    return static_cast<int>(m_view->send(Sci::SCI_LINEFROMPOSITION, m_view->send(Sci::SCI_GETCURRENTPOS))) + 1;
}

void Editor::goToLine(int line)
{
    const long last = m_view->send(Sci::SCI_GETLINECOUNT) - 1;
    const long target = std::clamp<long>(line - 1, 0, last);
    m_view->endTypeOver();
    m_view->send(Sci::SCI_GOTOLINE, target);
}

Editor::Place Editor::selStartPlace() const
{
    const long start = m_view->send(Sci::SCI_GETSELECTIONSTART);
    return {static_cast<int>(m_view->send(Sci::SCI_LINEFROMPOSITION, start)) + 1,
            static_cast<int>(m_columns->columnAt(start)) + 1};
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
        m_view->send(Sci::SCI_GETRANGEPOINTER, pos, total - pos));
    const long base = pos;
    qsizetype bufferOffset = m_view->offsetAt(pos);
    QString carry;
    long chunk = 64 * 1024;
    while (pos < total) {
        long end = std::min(total, pos + chunk);
        while (end < total && Utf8::isContinuationByte(bytes[end - base]))
            --end;
        if (end == pos)
            end = std::min(total, pos + chunk);
        const QString buffer = carry + Utf8::toText(QByteArrayView(bytes + (pos - base), end - pos));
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
    m_view->send(Sci::SCI_SCROLLRANGE, m_view->positionAt(found),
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
    m_view->refreshStyles();
    refreshLineNumberLook();
    if (m_marks->isActive())
        m_marks->refreshColours();
}

QColor Editor::backgroundColor() const
{
    return m_view->paper();
}

void Editor::setTextColor(const QColor &color)
{
    m_view->setColor(color);
    m_view->refreshStyles();
    refreshLineNumberLook();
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
    m_view->refreshStyles();
    refreshLineNumberLook();
}

QFont Editor::textFont() const
{
    return m_view->font();
}

void Editor::setZoom(int steps)
{
    m_view->send(Sci::SCI_SETZOOM, std::clamp(steps, minZoom, maxZoom));
    m_lineNumberDigits = -1;
    fitLineNumbers();
}

int Editor::zoom() const
{
    return static_cast<int>(m_view->send(Sci::SCI_GETZOOM));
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
    m_view->endTypeOver();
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
    for (const QKeySequence &sequence : keys) {
        if (!sequence.isEmpty())
            m_view->releaseKey(sequence[0].toCombined());
    }
}

void Editor::setDragFilter(DragFilter filter)
{
    m_dragFilter = std::move(filter);
}

void Editor::setHtmlAssistance(bool on)
{
    if (on == htmlAssistance())
        return;
    m_view->setColouringWanted(on);
    m_marks->setActive(on);
    activateCompletion();
}

bool Editor::htmlAssistance() const
{
    return m_view->colouringWanted();
}

void Editor::setLanguage(Language language)
{
    m_view->colouring().setLanguage(language);
    m_marks->setLanguage(language);
    activateCompletion();
}

void Editor::activateCompletion()
{
    m_completion->setActive(htmlAssistance() && language() == Language::Html);
}

void Editor::setCompletesAsTyped(bool on)
{
    m_completion->setAsTyped(on);
}

bool Editor::completesAsTyped() const
{
    return m_completion->asTyped();
}

Editor::Language Editor::language() const
{
    return m_view->colouring().language();
}

bool Editor::isColoured() const
{
    return m_view->colouring().isActive();
}

QList<Editor::Mark> Editor::inOffsets(const auto &drawn) const
{
    QList<Mark> marks;
    for (const HtmlMarks::Drawn &mark : drawn) {
        const int start = m_view->offsetAt(mark.start);
        marks.append(Mark{start, m_view->offsetAt(mark.end) - start, mark.reason});
    }
    return marks;
}

QList<Editor::Mark> Editor::balanceMarks() const
{
    return inOffsets(m_marks->balanceMarks());
}

QList<Editor::Mark> Editor::matchMarks() const
{
    return inOffsets(m_marks->matchMarks());
}

// Just typed "</": the name of the element it closes and ">" follow, the
// caret after them, in an undo step of their own.
void Editor::completeClosingTag()
{
    const long caret = m_view->send(Sci::SCI_GETCURRENTPOS);
    if (caret < 2 || m_view->send(Sci::SCI_GETSELECTIONEMPTY) == 0)
        return;
    // The text before the caret, and the character after it.
    const long length = m_view->send(Sci::SCI_GETLENGTH);
    const long end = std::min(length, caret + 1);
    const char *bytes = m_view->contiguousText();
    const QByteArray completion =
        Html::closingTagCompletion(QByteArrayView(bytes, end), static_cast<int>(caret)).toUtf8();
    if (completion.isEmpty())
        return;
    m_view->send(Sci::SCI_BEGINUNDOACTION);
    m_view->send(Sci::SCI_INSERTTEXT, caret, completion.constData());
    m_view->send(Sci::SCI_GOTOPOS, caret + completion.size());
    m_view->send(Sci::SCI_ENDUNDOACTION);
    // The habit of typing the closing tag in full then types over it.
    m_view->startTypeOver(caret, caret + completion.size());
}

// Just typed a line break: the new line starts with the spaces and tabs the
// line it split starts with, as a typed part of the same change.
QByteArray Editor::indentOfLine(long line) const
{
    const long start = m_view->send(Sci::SCI_POSITIONFROMLINE, line);
    const long end = m_view->send(Sci::SCI_GETLINEENDPOSITION, line);
    QByteArray indent;
    for (long pos = start; pos < end; ++pos) {
        const auto byte = static_cast<char>(m_view->send(Sci::SCI_GETCHARAT, pos));
        if (byte != ' ' && byte != '\t')
            break;
        indent += byte;
    }
    return indent;
}

QString Editor::caretLineIndent() const
{
    return QString::fromLatin1(indentOfLine(m_view->send(Sci::SCI_LINEFROMPOSITION, m_view->send(Sci::SCI_GETCURRENTPOS))));
}

void Editor::indentNewLine()
{
    const long caret = m_view->send(Sci::SCI_GETCURRENTPOS);
    const long line = m_view->send(Sci::SCI_LINEFROMPOSITION, caret);
    if (line == 0)
        return;
    const QByteArray indent = indentOfLine(line - 1);
    if (!indent.isEmpty())
        m_view->send(Sci::SCI_ADDTEXT, indent.size(), indent.constData());
}

void Editor::setLineNumbers(bool on)
{
    m_lineNumbers = on;
    refreshLineNumberLook();
}

// The margin widens as the count of lines gains a digit: a change of its
// width makes the engine lay out the screen again, so only a new digit sets it.
void Editor::fitLineNumbers()
{
    int digits = 0;
    if (m_lineNumbers) {
        digits = 1;
        for (long lines = m_view->send(Sci::SCI_GETLINECOUNT); lines >= 10; lines /= 10)
            ++digits;
        digits = std::max(digits, fewestLineNumberDigits);
    }
    if (digits == m_lineNumberDigits)
        return;
    m_lineNumberDigits = digits;
    const QByteArray widest(digits, '9');
    const long width = digits == 0
        ? 0
        : m_view->send(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, widest.constData()) + lineNumberPadding;
    m_view->send(Sci::SCI_SETMARGINWIDTHN, 0, width);
}

// The numbers in the text's font and colour on the page's background.
void Editor::refreshLineNumberLook()
{
    if (m_lineNumbers)
        m_view->copyStyle(0, Sci::STYLE_LINENUMBER);
    m_lineNumberDigits = -1;
    fitLineNumbers();
}
