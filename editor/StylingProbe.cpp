/*
 * Reads the engine's state, and prods it, from outside the editor. Each call reaches the view
 * inside the Editor and works by engine messages, by the view's own signals or through the
 * HtmlMarks object found among its children. Character offsets go through positionAt() first, as
 * the engine counts in UTF-8 bytes.
 */
#include <editor/StylingProbe.h>

#include "HtmlMarks.h"
#include "ScintillaView.h"

#include <editor/Editor.h>

namespace StylingProbe {

namespace {

// The view is found as the editor's focus proxy; the cast gives null for a proxy of another class,
// so the functions below rely on it being the view.
ScintillaView *viewOf(Editor &editor)
{
    return qobject_cast<ScintillaView *>(editor.focusProxy());
}

// The engine packs a colour with red in the lowest byte: 0xFF8000 gives red 0, green 128, blue
// 255.
QColor colourOf(long value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace

bool keepsLayoutsOfTheScreen(Editor &editor)
{
    return viewOf(editor)->send(QsciScintillaBase::SCI_GETLAYOUTCACHE) == QsciScintillaBase::SC_CACHE_PAGE;
}

QColor foreground(Editor &editor, int style)
{
    return colourOf(viewOf(editor)->send(QsciScintillaBase::SCI_STYLEGETFORE, style));
}

QColor background(Editor &editor, int style)
{
    return colourOf(viewOf(editor)->send(QsciScintillaBase::SCI_STYLEGETBACK, style));
}

QList<std::pair<QString, QColor>> styleSheetColours(Editor &editor)
{
    auto *view = viewOf(editor);
    const QByteArray text = editor.text().toUtf8();
    QList<std::pair<QString, QColor>> stretches;
    // The marks' bounds count bytes, so each stretch is cut from the UTF-8 text before it is
    // decoded.
    for (const HtmlMarks::Drawn &mark : view->findChild<HtmlMarks *>()->styleSheetMarks())
        stretches.append({QString::fromUtf8(text.mid(mark.start, mark.end - mark.start)), QColor(mark.reason)});
    return stretches;
}

QPoint pointAt(Editor &editor, int offset)
{
    auto *view = static_cast<ScintillaView *>(viewOf(editor));
    const long position = view->positionAt(offset);
    return {static_cast<int>(view->send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position)),
            static_cast<int>(view->send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position))};
}

int lineNumberWidth(Editor &editor)
{
    return static_cast<int>(viewOf(editor)->send(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0));
}

QColor lineNumberForeground(Editor &editor)
{
    return foreground(editor, QsciScintillaBase::STYLE_LINENUMBER);
}

QColor lineNumberBackground(Editor &editor)
{
    return background(editor, QsciScintillaBase::STYLE_LINENUMBER);
}

void restMouseAt(Editor &editor, int offset)
{
    auto *view = viewOf(editor);
    const long position = view->positionAt(offset);
    const int x = static_cast<int>(view->send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(view->send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
    // Emitting the view's own signal runs the connected slots at once, with no real mouse or dwell
    // time.
    Q_EMIT view->SCN_DWELLSTART(static_cast<int>(position), x, y);
}

void moveMouseOn(Editor &editor)
{
    Q_EMIT viewOf(editor)->SCN_DWELLEND(0, 0, 0);
}

void readMarksInShortStretches(Editor &editor)
{
    viewOf(editor)->findChild<HtmlMarks *>()->setStretch(std::chrono::milliseconds(0));
}

bool marksBeingRead(Editor &editor)
{
    return viewOf(editor)->findChild<HtmlMarks *>()->isReading();
}

void insertIntoEngine(Editor &editor, long position, const QByteArray &bytes)
{
    // With no batch open, noteModification() queues flush(), so the owner is told only once the
    // event loop runs.
    viewOf(editor)->send(QsciScintillaBase::SCI_INSERTTEXT, position,
                                  bytes.constData());
}

QByteArray byteStyles(Editor &editor)
{
    auto *view = viewOf(editor);
    // An end of -1 styles through to the end of the text; otherwise stretches not yet styled would
    // give stale styles.
    view->send(QsciScintillaBase::SCI_COLOURISE, 0, -1L);
    const long length = view->send(QsciScintillaBase::SCI_GETLENGTH);
    QByteArray styles;
    for (long pos = 0; pos < length; ++pos)
        styles.append(static_cast<char>(view->send(QsciScintillaBase::SCI_GETSTYLEAT, pos)));
    return styles;
}

std::set<int> stylesShown(Editor &editor)
{
    std::set<int> styles;
    // Where char is signed, style 200 is held as -56; the cast restores 200.
    for (const char style : byteStyles(editor))
        styles.insert(static_cast<unsigned char>(style));
    return styles;
}

} // namespace StylingProbe
