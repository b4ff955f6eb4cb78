#include "Editor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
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

protected:
    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;

private:
    void noteModification(int type);
    void flush();
    bool lineIsAscii(long line, long lineStart, long lineIndex) const;
    bool dragFilterAccepts(const QDropEvent *e) const;

    Editor *m_owner;
    int m_batchDepth = 0;
    bool m_changedInBatch = false;
    bool m_flushQueued = false;
};

ScintillaView::ScintillaView(Editor *owner)
    : QsciScintilla(owner)
    , m_owner(owner)
{
    setUtf8(true);
    setEolMode(EolWindows);
    setWrapMode(WrapNone);
    const long margins = send(SCI_GETMARGINS);
    for (long m = 0; m < margins; ++m)
        setMarginWidth(static_cast<int>(m), 0);

    // Insert and delete notifications carry the engine's accessibility hook,
    // which counts characters from the start of the text on every edit; the
    // "before" notifications are enough to know the text changed.
    send(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | SC_MOD_CHANGEFOLD);
    send(SCI_ALLOCATELINECHARACTERINDEX, utf16Index);
    // Long lines are measured again after every change without a large cache.
    send(SCI_SETPOSITIONCACHE, 1048576);
    send(SCI_SETHSCROLLBAR, 1);
    send(SCI_SETSCROLLWIDTHTRACKING, 1);
    send(SCI_HIDESELECTION, 0);
    const QPalette pal = palette();
    setSelectionBackgroundColor(pal.color(QPalette::Active, QPalette::Highlight));
    setSelectionForegroundColor(pal.color(QPalette::Active, QPalette::HighlightedText));

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char *, int, int, int, int, int, int, int) {
                noteModification(type);
            });
}

void ScintillaView::noteModification(int type)
{
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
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
        Q_EMIT m_owner->dropped(e->source());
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
    m_view->batched([&] { m_view->setText(crLfText); });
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
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    QString all;
    all.reserve(total);
    for (const QString &line : lines) {
        all.append(line);
        all.append(u"\r\n");
    }
    loadText(withCrLf(all));
}

QStringList Editor::lines() const
{
    const QString all = text();
    QStringList result;
    const QChar *d = all.constData();
    const qsizetype n = all.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] != u'\r' && d[i] != u'\n')
            continue;
        result.append(QString(d + start, i - start));
        if (d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        result.append(QString(d + start, n - start));
    return result;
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
    m_view->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

bool Editor::wordWrap() const
{
    return m_view->wrapMode() != QsciScintilla::WrapNone;
}

void Editor::setBackgroundColor(const QColor &color)
{
    m_view->setPaper(color);
}

QColor Editor::backgroundColor() const
{
    return m_view->paper();
}

void Editor::setTextColor(const QColor &color)
{
    m_view->setColor(color);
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
