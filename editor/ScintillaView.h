#pragma once

// The engine view inside an Editor, shared by the files of the editor layer
// only: nothing outside editor/ sees QScintilla.

#include "Engine.h"
#include "HtmlColouring.h"
#include "TypeOver.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <type_traits>

class Editor;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class QWheelEvent;

// The engine view inside an Editor. It opens a change batch around every event
// it handles, so one user action gives one notification however many inserts
// and deletes the engine makes for it.
class ScintillaView : public QsciScintilla {
    Q_OBJECT

public:
    explicit ScintillaView(Editor *owner);

    // A message to the engine, with positions, lines and counts signed as
    // the editor keeps them; lParam is a number, a text, a buffer or a colour.
    template <typename LParam = long>
    long send(unsigned int msg, long wParam = 0, LParam lParam = 0) const
    {
        return SendScintilla(msg, static_cast<unsigned long>(wParam), lParam);
    }

    // The text's bytes in one piece (their length is SCI_GETLENGTH). The
    // engine makes them so by moving the gap it inserts into to one end of
    // the text, and the next keystroke moves it back: to the nearer end,
    // which costs the least both times.
    const char *contiguousText() const;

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

    // Takes this key (a key with its modifiers) out of the engine's command
    // table and leaves it to the window's shortcuts.
    void releaseKey(int key);
    // After a completion, the keys that repeat it type over it (TypeOver).
    void startTypeOver(long from, long to) { m_typeOver.start(from, to); }
    void endTypeOver() { m_typeOver.end(); }

    // HTML colouring on or off. While on, a page with a line of
    // colouredLineLimit bytes or more is shown plain, in the long-line
    // styling: the lexer's long runs of one style would be measured again
    // on every keystroke.
    void setColouringWanted(bool on);
    bool colouringWanted() const { return m_colouringWanted; }
    HtmlColouring &colouring() { return m_colouring; }
    const HtmlColouring &colouring() const { return m_colouring; }
    // For a page about to be loaded whose longest line has this many bytes.
    void chooseColouring(qsizetype longestLine);
    static constexpr long colouredLineLimit = 20000;

    // After the font or a colour of the plain style changed: every style
    // takes them again.
    void refreshStyles();
    void keepPageLayouts();
    void makeRoomForLongLines();
    void copyStyle(int from, int to);
    void copyStyleToUnitStyles();
    void clearLineStates();
    // Styles the lines a first display shows, so that moving the caret or
    // scrolling before the first paint measures them in their final styles.
    void styleFirstLines();
    // Off before word wrap is turned on, on after it is turned off.
    void setUnitStyling(bool on);

    // QsciScintilla resets the scroll-bar policies and the layout cache
    // whenever wrapping changes.
    void setWrapMode(WrapMode mode) override
    {
        QsciScintilla::setWrapMode(mode);
        keepPageLayouts();
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(mode == WrapNone ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;

private:
    // A key as the engine takes it, after the completion list.
    void typeKey(QKeyEvent *e);
    void noteModification(int type, long position, long length);
    void flush();
    void giveUpColouringForLongLines();
    // Long-line styling (LongLineStyling.cpp).
    void styleNeeded(long target);
    void keepUnitStylesOfJoinedLines(long position, long length);
    void dropUnitStyles(long line);
    void styleUnits(long lineStart, long lineEnd, long from, long settledFrom);
    bool lineIsAscii(long line, long lineStart, long lineIndex) const;
    bool dragFilterAccepts(const QDropEvent *e) const;
    // Tells the owner when the count of display lines has moved.
    void noteDisplayLines();

    Editor *m_owner;
    HtmlColouring m_colouring{*this};
    QSet<int> m_releasedKeys;
    TypeOver m_typeOver{*this};
    int m_displayLinesTold = -1;
    int m_batchDepth = 0;
    bool m_changedInBatch = false;
    bool m_flushQueued = false;
    // The end of the text changed since the last styling, or -1.
    long m_changedTo = -1;
    // What the current batch changed, or -1.
    long m_batchFrom = -1;
    long m_batchTo = -1;
    bool m_colouringWanted = false;
    int m_zoomWheelRest = 0;  // a part of a wheel step with Ctrl held, not zoomed yet
};
