#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class HtmlMarks;
class LineColumns;
class NameCompletion;
class ScintillaView;
class QMenu;
class QMimeData;

// The page editor: one plain-text editing pane that speaks in the program's
// own terms. Offsets and lengths count UTF-16 code units from the start of
// the text, as QString does (so that QString positions in text() are
// offsets; a character outside the Basic Multilingual Plane, an emoji,
// counts two), each line break counting as the two characters CR LF. Every
// change of the text, by the user or by the program, gives exactly one
// changed() notification.
class Editor : public QWidget {
    Q_OBJECT

public:
    explicit Editor(QWidget *parent = nullptr);
    ~Editor() override;

    // Whole text, with CR LF line breaks.
    QString text() const;
    // Replaces the whole text (line breaks normalised to CR LF): one change.
    // Like loading a file, it starts a new undo history, with the caret at
    // the start, nothing selected, and the start in view.
    void setText(const QString &text);
    // Length of the text (CR LF counting two).
    int length() const;

    // The text as the engine holds it: UTF-8 with CR LF line breaks. Valid
    // until the next change.
    QByteArrayView utf8() const;
    // The same text in the pieces the engine keeps it in, before and after the
    // place it last changed. Reading them moves nothing, where utf8() moves
    // the text after that place (a large page's worth of bytes) and the next
    // keystroke moves it back. Valid until the next change.
    QList<QByteArrayView> utf8Pieces() const;
    // Where an offset falls in those bytes.
    qsizetype utf8Position(int offset) const;
    // Goes up before every change of the text, whoever makes it, so that what
    // was read of the text is known to stand while it stays the same.
    quint64 textRevision() const { return m_textRevision; }
    // Replaces the whole text with UTF-8 (a lone CR or LF made CR LF), as
    // loading a file does: one change, a new undo history. The bytes are let
    // go of as soon as they are in.
    void loadUtf8(QByteArray bytes);
    // Replaces the whole text as loadUtf8() does, with UTF-8 that comes in
    // pieces already with CR LF breaks: `next` gives the next piece and false
    // after the last. `size` and `longestLine` (bytes, its CR LF included)
    // are the whole text's, known before its pieces.
    using NextPiece = std::function<bool(QByteArray &piece)>;
    void loadUtf8Pieces(qint64 size, qint64 longestLine, const NextPiece &next);

    // Lines: as a text file gives them (no line breaks inside).
    void loadLines(const QStringList &lines);   // replaces the text as setText() does
    QStringList lines() const;
    void clear();                               // one change (if not empty)
    void appendLine(const QString &line);       // line plus a line break at the end: one change

    // Number of lines, not counting a last line that is empty; with word
    // wrap on, display lines (exact once the engine has wrapped the text,
    // which it does in idle time after a large page is loaded).
    int lineCount() const;

    // Caret and selection.
    int selStart() const;
    int selLength() const;
    void setSelStart(int offset);               // caret there, nothing selected
    void setSelLength(int length);              // selection from selStart() on
    void setSelection(int start, int length);
    QString selectedText() const;
    bool hasSelection() const;

    // Replaces the selection (or inserts at the caret): one change; the caret
    // stands after the new text with nothing selected.
    void replaceSelection(const QString &text);

    // Replaces that stretch of the text in one change that one undo takes
    // back; the caret stands after the new text with nothing selected.
    void replaceRange(int start, int length, const QString &text);
    // Selects that stretch and scrolls it into view; the focus stays where it is.
    void showSelection(int start, int length);

    // The spaces and tabs the caret's line starts with.
    QString caretLineIndent() const;
    // Lines of the text, counted from 1 (a wrapped line is one line here).
    int caretLine() const;
    // Where the selection starts (the caret, with nothing selected): its
    // line, and its column in characters, a tab reaching the next multiple
    // of the engine's tab width; both counted from 1.
    struct Place {
        int line = 1;
        int column = 1;
        friend bool operator==(const Place &, const Place &) = default;
    };
    Place selStartPlace() const;
    // The caret at the start of that line, or of the last line past the end.
    void goToLine(int line);

    // Forward, case-insensitive search from one character after the selection
    // start (from 0 when the caret is at 0 with nothing selected). A match
    // becomes the selection, gets the focus and is scrolled into view; true
    // then. No match changes nothing.
    bool findNext(const QString &what);

    // The modified flag (kept by the program; every change sets it).
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    void setWordWrap(bool on);
    bool wordWrap() const;
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;
    void setTextColor(const QColor &color);
    QColor textColor() const;
    void setTextFont(const QFont &font);
    QFont textFont() const;
    // Steps of magnification of the text on the screen, 0 for none (the
    // text font stays as set, so printing is never magnified); kept within
    // minZoom and maxZoom.
    void setZoom(int steps);
    int zoom() const;
    static constexpr int minZoom = -10;
    static constexpr int maxZoom = 20;

    // A margin with the number of each line, in the page's colours and wide
    // enough for the last line's number (four digits at least); off until
    // turned on.
    void setLineNumbers(bool on);
    bool lineNumbers() const { return m_lineNumbers; }

    // Whether the Tab key moves the focus into the editor (clicks always do).
    void setTabStop(bool on);
    // Forgets what undo could take back.
    void clearUndoHistory();

    void cut();
    void copy();
    void paste();
    void selectAll();
    void undo();
    void redo();

    // Keys the engine must leave to the menus (their shortcuts).
    void releaseKeys(const QList<QKeySequence> &keys);

    // Help with HTML, off until turned on: the page coloured by class, the
    // tag or bracket matching the one at the caret marked, tags that do not
    // balance underlined (with the reason as a tool tip), and "</" completed
    // with the name of the innermost open element and ">", which the keys
    // that follow type over as long as they repeat it. The marks follow a
    // moment after a change. A page with a line of 20,000 bytes or more is
    // shown uncoloured; the marks still follow.
    void setHtmlAssistance(bool on);
    bool htmlAssistance() const;
    // What the page is written in. An HTML page has all the help with HTML
    // above; a style sheet or a script opened on its own is only coloured
    // (by its own lexer, with the same contrast) and has the bracket
    // matching the one at the caret marked.
    enum class Language { Html, StyleSheet, Script };
    void setLanguage(Language language);
    Language language() const;
    // Whether the page is shown coloured just now.
    bool isColoured() const;
    // Completing names in an HTML page with the help with HTML: a list at
    // the caret of the element names after "<" and a letter, the attributes
    // of the element and the global ones after a space in a start tag, and
    // the character references after "&" and a letter (never inside a
    // comment, a script, a style sheet or a value), narrowing as the name
    // grows. Enter or Tab takes the highlighted name, an element with its
    // ">", an attribute with ="" and the caret between the quotes (a '"'
    // typed there before the closing one types over it); Esc or any key that
    // cannot go on with the name closes the list and does what it always
    // does. Ctrl+Space opens the list by hand; off, it never opens by itself.
    void setCompletesAsTyped(bool on);
    bool completesAsTyped() const;

    // A marked stretch of the text; balance marks carry their reason.
    struct Mark {
        int start = 0;
        int length = 0;
        QString reason;
        friend bool operator==(const Mark &, const Mark &) = default;
    };
    QList<Mark> balanceMarks() const;
    QList<Mark> matchMarks() const;

    // Drags offered to the editor: accepted when the predicate says so; a
    // drop then goes to dropped() instead of into the text.
    using DragFilter = std::function<bool(const QMimeData *, QObject *source)>;
    void setDragFilter(DragFilter filter);

    // The menu a right click shows (the owner's Edit menu, so that both run
    // the same commands); the engine's own menu when none is set.
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }

Q_SIGNALS:
    void changed();
    // With word wrap on, the engine wraps in idle time: the count of display
    // lines may have grown or shrunk since the last change (no text changed).
    void displayLinesChanged();
    void dropped(QObject *source);
    // The mouse wheel turned with Ctrl held: steps up (positive) or down.
    // The engine does not zoom by itself; the owner decides.
    void zoomWheeled(int steps);
    // The marks were worked out again.
    void marksUpdated();
    // The caret or the selection may have moved: sent when the engine next
    // shows the page, at most once a paint.
    void selectionMoved();

private:
    friend class ScintillaView;
    // Installs, once for the program, the accessibility factory that keeps
    // per-edit costs flat on large pages; every Editor calls it before it
    // makes its view.
    static void installAccessibilityBridge();
    void noteChange();
    void loadText(QByteArray crLfUtf8);
    // Empties the engine, then fill() puts the new text in.
    void replaceText(qint64 size, qint64 longestLine, const std::function<void()> &fill);
    int findFrom(int startOffset, const QString &what) const;
    void completeClosingTag();
    void indentNewLine();
    QByteArray indentOfLine(long line) const;
    void fitLineNumbers();
    void refreshLineNumberLook();
    QList<Mark> inOffsets(const auto &drawn) const;

    ScintillaView *m_view = nullptr;
    void activateCompletion();

    HtmlMarks *m_marks = nullptr;
    LineColumns *m_columns = nullptr;
    NameCompletion *m_completion = nullptr;
    bool m_modified = false;
    quint64 m_textRevision = 0;
    DragFilter m_dragFilter;
    QMenu *m_contextMenu = nullptr;
    bool m_lineNumbers = false;
    int m_lineNumberDigits = 0;  // the digits the margin has room for, 0 while hidden
};
