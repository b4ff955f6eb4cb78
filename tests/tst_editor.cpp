/*
 * Drives the Editor widget through Qt Test and checks its text, offsets, change signals, word
 * wrap, zoom, long-line layout and line number margin. Most checks are table-driven: a data slot
 * fills rows, and its partner builds a fresh editor per row, acts on it, then compares the outcome
 * with the expected text, caret and signal count. Tests that need focus, shortcuts or real
 * painting put the editor in a shown window and send keys to its focus proxy. StylingProbe
 * supplies positions, styles and margin sizes that the tests do not read from Editor itself. The
 * clipboard is shared by the whole process, so a test that depends on it sets it first.
 */
#include <editor/Editor.h>
#include <editor/StylingProbe.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

using namespace Qt::Literals::StringLiterals;

// One step done to an editor, for the rows of a table.
using EditorStep = std::function<void(Editor &)>;
// Lets the function type be stored in a QVariant, which is how QTest keeps table cells. The macro
// specialises a Qt template and so has to stand at global scope, outside the anonymous namespace
// below.
Q_DECLARE_METATYPE(EditorStep)

// A range of a page replaced by a text, for the rows of a table.
struct TextEdit {
    // Counted in UTF-16 units of the page as the edits before this one left it. A start past the
    // end is cut to the end by the test that uses it, so 1 << 30 serves as "append".
    int start;
    // How many UTF-16 units are taken out; 0 makes the edit a plain insertion.
    int length;
    // What goes in at start; an empty string makes the edit a plain deletion.
    QString text;
};
using TextEdits = QList<TextEdit>;
Q_DECLARE_METATYPE(TextEdits)

namespace {

// An editor beside a line edit in a shown, active window, so that focus can
// be checked and shortcuts can fire.
struct Window {
    // Owns everything else here through Qt's parent chain, so the two raw pointers below are valid
    // as long as this struct lives and must not be deleted by a test.
    QMainWindow main;
    Editor *editor = nullptr;
    QLineEdit *other = nullptr;

    // Builds the widgets without showing them, so that a test can set word wrap, released keys or
    // menus first and call showActive() afterwards.
    Window()
    {
        auto *central = new QWidget(&main);
        auto *layout = new QVBoxLayout(central);
        editor = new Editor(central);
        other = new QLineEdit(central);
        layout->addWidget(editor);
        layout->addWidget(other);
        main.setCentralWidget(central);
        main.resize(600, 400);
    }

    // Returns false when the window does not become active in time. Callers wrap it in QVERIFY,
    // because key focus and window shortcuts depend on an active window and later checks would
    // fail for the wrong reason.
    bool showActive()
    {
        main.show();
        main.activateWindow();
        return QTest::qWaitForWindowActive(&main);
    }

    // The widget that really takes the focus and the keys: events sent to the Editor itself would
    // not go the way a user's do. Tests also cast it to QAbstractScrollArea to reach the scroll
    // bars and viewport.
    QWidget *view() const { return editor->focusProxy(); }
};

// A long line of long runs without spaces, with some two- and three-byte
// characters.
QString longRun(int length, quint32 seed)
{
    // Holds 67 characters: 62 letters and digits, the plus and the slash, one character of two
    // UTF-8 bytes, one of three, and a space last. The modulus below has to match this count, or
    // the terminating NUL could be picked or some characters left out.
    static const char16_t digits[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/é中 ";
    QString text;
    while (text.size() < length) {
        // A linear congruential step that wraps at 32 bits, as unsigned arithmetic does. The low
        // bits of such a sequence repeat quickly, so the index is taken from the top byte.
        seed = seed * 1664525u + 1013904223u;
        // The top byte runs from 0 to 255, and the space at index 66 is hit by 66, 133 and 200
        // alone. That is 3 values in 256, which is what keeps the runs between spaces long.
        text.append(QChar(digits[(seed >> 24) % 67]));
    }
    return text;
}

} // namespace

// Qt Test calls the private slots by name through the meta-object and pairs each test with the
// slot of the same name ending in _data. A new test therefore has to be declared here, while the
// place of a data slot in the list does not matter.
class TestEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offsets_data();
    void offsets();
    void loadPieces_data();
    void loadPieces();
    void insertedLineBreaks_data();
    void insertedLineBreaks();
    void selection_data();
    void selection();
    void replaceSelection_data();
    void replaceSelection();
    void findNext_data();
    void findNext();
    void findNextAcrossChunks_data();
    void findNextAcrossChunks();
    void lineCount_data();
    void lineCount();
    void lineCountWithWrap();
    void wrappedRowsMatchTheLayout_data();
    void wrappedRowsMatchTheLayout();
    void displayLinesSettleAfterLoad();
    void displayLinesSettleOnAPageThatFits();
    void displayLinesFollowEdits_data();
    void displayLinesFollowEdits();
    void appendLineNotifiesPerLine();
    void linesRoundTrip_data();
    void loadedPageTypedAtStart_data();
    void loadedPageTypedAtStart();
    void linesRoundTrip();
    void programChanges_data();
    void programChanges();
    void typing_data();
    void typing();
    void engineKeys_data();
    void engineKeys();
    void rightClickShowsOwnersMenu();
    void releasedKeyReachesMenu_data();
    void releasedKeyReachesMenu();
    void releasedKeyIgnoredByEngine();
    void undoKeyStillWorks();
    void dragFilter_data();
    void dragFilter();
    void plainAccessible();
    void dropHandlerLoadsCleanPage();
    void scrollBarsAlwaysShown();
    void piecesHoldTheText_data();
    void piecesHoldTheText();
    void loadingShowsTheStart_data();
    void loadingShowsTheStart();
    void layoutsOfTheScreenKept();
    void tabStop();
    void nulCharactersKept_data();
    void nulCharactersKept();
    void longRunEdits();
    void longLineLayoutFollowsEdits_data();
    void longLineLayoutFollowsEdits();
    void replaceRangeIsOneUndo_data();
    void replaceRangeIsOneUndo();
    void goToLine_data();
    void goToLine();
    void zoom_data();
    void zoom();
    void ctrlWheelAsksToZoom();
    void zoomKeysLeftToTheProgram_data();
    void zoomKeysLeftToTheProgram();
    void selStartPlace_data();
    void selStartPlace();
    void placeOnALongLineFollowsEdits();
    void selectionMovedFollowsTheCaret();
    void lineNumbersOffUntilTurnedOn();
    void lineNumberMarginGrows();
    void lineNumbersInThePageColours();
};

// The expected length counts UTF-16 units of the normalised text. In the mixed row, five breaks of
// one or two units each become CR LF: 3 letters and 5 times 2 give 13.
void TestEditor::offsets_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");

    QTest::newRow("crlf counts two") << u"ab\r\ncd"_s << u"ab\r\ncd"_s << 6;
    QTest::newRow("lf becomes crlf") << u"ab\ncd"_s << u"ab\r\ncd"_s << 6;
    QTest::newRow("cr becomes crlf") << u"ab\rcd"_s << u"ab\r\ncd"_s << 6;
    QTest::newRow("mixed breaks") << u"a\n\nb\r\r\nc\r"_s << u"a\r\n\r\nb\r\n\r\nc\r\n"_s << 13;
    QTest::newRow("accented") << u"é\r\nx"_s << u"é\r\nx"_s << 4;
    QTest::newRow("cjk") << u"中文\r\n中"_s << u"中文\r\n中"_s << 5;
    QTest::newRow("emoji is two") << u"a😀b"_s << u"a😀b"_s << 4;
    QTest::newRow("long ascii runs around wide characters")
        << u"<p>seventeen bytes中and more ascii after it😀<p>\nascii only, and long enough\n"_s
        << u"<p>seventeen bytes中and more ascii after it😀<p>\r\nascii only, and long enough\r\n"_s << 78;
    QTest::newRow("empty") << QString() << QString() << 0;
}

// Checks that text(), length() and the selection calls share one way of counting, whatever the
// engine's bytes are. For "a😀b" that is 4, though the text takes 6 bytes in UTF-8.
void TestEditor::offsets()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(int, length);

    Editor editor;
    editor.setText(input);
    QCOMPARE(editor.text(), text);
    QCOMPARE(editor.length(), length);
    // The end of the text is the offset where a slip between bytes and UTF-16 units would add up
    // to the most, so the caret is put there and read back.
    editor.setSelStart(length);
    QCOMPARE(editor.selStart(), length);
    editor.selectAll();
    QCOMPARE(editor.selStart(), 0);
    QCOMPARE(editor.selLength(), length);
}

// The small piece sizes cut in awkward places. With one byte a piece, each CR is parted from its
// LF and the emoji arrives in four calls, so the loader has to carry state from one piece to the
// next.
void TestEditor::loadPieces_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("pieceSize");
    const QByteArray lines = "<p>one</p>\r\n<p>t\xC3\xA9o</p>\r\n\xF0\x9F\x98\x80\r\n";
    QTest::newRow("empty") << QByteArray() << 4;
    QTest::newRow("one line") << QByteArray("abc\r\n") << 2;
    QTest::newRow("lines, whole") << lines << 4096;
    QTest::newRow("lines, a byte a piece") << lines << 1;
    QTest::newRow("lines, three bytes a piece") << lines << 3;
    QTest::newRow("empty first line") << QByteArray("\r\nabc\r\n") << 2;
    // The length is passed by hand because the bytes hold a NUL, at which a QByteArray built from
    // a plain C string would stop. Pieces of 3 make the NUL the second byte of the first piece.
    QTest::newRow("nul in the first line") << QByteArray("a\0b\r\nc\r\n", 8) << 3;
    // Longer than the editor keeps aside: it goes in in its place.
    QTest::newRow("first line of 2 MB") << QByteArray(2 << 20, 'x') + "\r\n" + lines << (1 << 20);
}

// A page loaded in pieces is the page loaded whole: one change, a new undo
// history, the caret at the start, and typed at as such.
void TestEditor::loadPieces()
{
    QFETCH(QByteArray, page);
    QFETCH(int, pieceSize);
    Window window;
    QVERIFY(window.showActive());
    // An old page with the caret inside it gives the load something to replace: a caret left at 5
    // or an undo step leading back to this text would show below.
    window.editor->setText(u"old page\r\nof two lines"_s);
    window.editor->setSelStart(5);
    qsizetype from = 0;
    // Hands out the page from front to back and moves from by what was really given, since the
    // last piece may be short. Past the end mid() gives an empty array, and false then tells the
    // loader to stop; an empty page does so on the first call.
    const Editor::NextPiece next = [&](QByteArray &piece) {
        piece = page.mid(from, pieceSize);
        from += piece.size();
        return !piece.isEmpty();
    };
    // Set up after the old page was put in, so the one change counted is the load's own, however
    // many pieces it took.
    QSignalSpy changes(window.editor, &Editor::changed);
    window.editor->loadUtf8Pieces(page.size(), 0, next);
    QCOMPARE(changes.size(), 1);
    QVERIFY(window.editor->utf8() == page);
    QCOMPARE(window.editor->selStart(), 0);
    QCOMPARE(window.editor->selLength(), 0);
    // An undo straight after loading must find nothing to take back, neither the old page nor a
    // part of the load.
    window.editor->undo();
    QVERIFY(window.editor->utf8() == page);

    window.editor->setFocus();
    QTest::keyClick(window.view(), Qt::Key_X);
    QVERIFY(window.editor->utf8() == "x" + page);
    // One undo takes back the typed letter alone. If the load were still in the history or had
    // been joined with the typing, more than the x would go.
    window.editor->undo();
    QVERIFY(window.editor->utf8() == page);
}

// The raw text has one break of each kind, LF, CR and CR LF, so a path that handles just one of
// them fails. The two line-based calls add a break of their own after the text, which is why their
// results end in two.
void TestEditor::insertedLineBreaks_data()
{
    QTest::addColumn<EditorStep>("operation");
    QTest::addColumn<QString>("expected");

    // Each way of putting text in must give CR LF, which the engine leaves
    // to the caller for everything but paste.
    const QString raw = u"x\ny\rz\r\n"_s;
    QTest::newRow("setText") << EditorStep([raw](Editor &e) { e.setText(raw); }) << u"x\r\ny\r\nz\r\n"_s;
    QTest::newRow("replaceSelection") << EditorStep([raw](Editor &e) { e.replaceSelection(raw); })
                                      << u"x\r\ny\r\nz\r\n"_s;
    QTest::newRow("appendLine") << EditorStep([raw](Editor &e) { e.appendLine(raw); }) << u"x\r\ny\r\nz\r\n\r\n"_s;
    QTest::newRow("loadLines") << EditorStep([raw](Editor &e) { e.loadLines({raw}); }) << u"x\r\ny\r\nz\r\n\r\n"_s;
    QTest::newRow("loadUtf8") << EditorStep([raw](Editor &e) { e.loadUtf8(raw.toUtf8()); }) << u"x\r\ny\r\nz\r\n"_s;
}

void TestEditor::insertedLineBreaks()
{
    QFETCH(EditorStep, operation);
    QFETCH(QString, expected);

    Editor editor;
    operation(editor);
    QCOMPARE(editor.text(), expected);
    // The length is compared as well as the text, since a stray unit in one count would shift
    // later offsets. For setText() it is 3 letters and 3 breaks of 2, so 9.
    QCOMPARE(editor.length(), expected.size());
}

void TestEditor::selection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    // By offset: a is 0, é 1, 中 2, the emoji 3 and 4, b 5, CR 6, LF 7 and z 8. The row that starts
    // at 5 with length 4 therefore selects b, the break and z.
    const QString mixed = u"aé中😀b\r\nz"_s;
    QTest::newRow("accented") << mixed << 1 << 1;
    QTest::newRow("cjk") << mixed << 2 << 1;
    QTest::newRow("emoji") << mixed << 3 << 2;
    QTest::newRow("after emoji across break") << mixed << 5 << 4;
    QTest::newRow("caret after emoji") << mixed << 5 << 0;
    QTest::newRow("second line after non-ascii") << u"x\r\né😀yz"_s << 6 << 2;
    QTest::newRow("ascii line after non-ascii line") << u"é\r\nabc"_s << 4 << 2;
}

// Sets the same range in two ways, first in one call and then as a caret followed by a length, and
// expects both to give the same offsets and text.
void TestEditor::selection()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);

    Editor editor;
    editor.setText(text);
    editor.setSelection(start, length);
    QCOMPARE(editor.selStart(), start);
    QCOMPARE(editor.selLength(), length);
    // Offsets are QString positions in text().
    QCOMPARE(editor.selectedText(), text.mid(start, length));
    QCOMPARE(editor.hasSelection(), length > 0);

    // Setting the start drops the selection made above and leaves a bare caret; setSelLength()
    // then grows a selection from there. The order matters, as a start set afterwards would
    // collapse it again.
    editor.setSelStart(start);
    QCOMPARE(editor.selStart(), start);
    QCOMPARE(editor.selLength(), 0);
    QVERIFY(!editor.hasSelection());
    editor.setSelLength(length);
    QCOMPARE(editor.selStart(), start);
    QCOMPARE(editor.selectedText(), text.mid(start, length));
}

// The caret expected is the start plus the length of the inserted text after its breaks are
// normalised. In the last row "x\ny" becomes 4 units, so a start of 1 gives 5.
void TestEditor::replaceSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("insert at caret") << u"abc"_s << 1 << 0 << u"XY"_s << u"aXYbc"_s << 3;
    QTest::newRow("replace selection") << u"abcdef"_s << 1 << 3 << u"Z"_s << u"aZef"_s << 2;
    QTest::newRow("replace with nothing") << u"abc"_s << 0 << 2 << QString() << u"c"_s << 0;
    QTest::newRow("after non-ascii") << u"é😀abc"_s << 3 << 1 << u"中"_s << u"é😀中bc"_s << 4;
    QTest::newRow("emoji inserted") << u"ab"_s << 2 << 0 << u"😀"_s << u"ab😀"_s << 4;
    QTest::newRow("replace emoji") << u"a😀b"_s << 1 << 2 << u"é"_s << u"aéb"_s << 2;
    QTest::newRow("line break normalised") << u"ab"_s << 1 << 0 << u"x\ny"_s << u"ax\r\nyb"_s << 5;
}

void TestEditor::replaceSelection()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, insert);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    Editor editor;
    editor.setText(text);
    editor.setSelection(start, length);
    // The flag is cleared after the text is set, so that a true value further down can come from
    // the replacement alone.
    editor.setModified(false);
    QSignalSpy changes(&editor, &Editor::changed);

    editor.replaceSelection(insert);
    QCOMPARE(editor.text(), expected);
    // Taking the selection out and putting the text in must be told as one change, not two.
    QCOMPARE(changes.count(), 1);
    QVERIFY(editor.isModified());
    QCOMPARE(editor.selStart(), caret);
    QCOMPARE(editor.selLength(), 0);
    QVERIFY(!editor.hasSelection());

    // A single undo has to bring back both the removed and the inserted part. It is reported as a
    // change too, which makes the count 2.
    editor.undo();
    QCOMPARE(editor.text(), text);
    QCOMPARE(changes.count(), 2);
}

// The search looks past a match that begins at the caret, except at offset 0, and it does not go
// round to the top. In "abcabc" a caret at 0 finds 0, a caret at 1 finds 3, and a caret at 3 finds
// nothing although a match stands at 0.
void TestEditor::findNext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("found");   // -1: no match

    QTest::newRow("caret at 0 searches from 0") << u"abcabc"_s << 0 << 0 << u"abc"_s << 0;
    QTest::newRow("caret at k skips match at k") << u"abcabc"_s << 3 << 0 << u"abc"_s << -1;
    QTest::newRow("caret at 1 finds next") << u"abcabc"_s << 1 << 0 << u"abc"_s << 3;
    QTest::newRow("selected match not found again") << u"abcabc"_s << 0 << 3 << u"abc"_s << 3;
    QTest::newRow("last match selected") << u"xabc"_s << 1 << 3 << u"abc"_s << -1;
    QTest::newRow("upper in text") << u"xxHELLO"_s << 0 << 0 << u"hello"_s << 2;
    QTest::newRow("lower in text") << u"xxhello"_s << 0 << 0 << u"HELLO"_s << 2;
    QTest::newRow("accented upper in text") << u"xÉcole"_s << 0 << 0 << u"école"_s << 1;
    QTest::newRow("accented lower in text") << u"xécole"_s << 0 << 0 << u"ÉCOLE"_s << 1;
    QTest::newRow("after emoji") << u"😀ab😀ab"_s << 2 << 0 << u"AB"_s << 6;
    QTest::newRow("across line break") << u"ab\ncd"_s << 0 << 0 << u"b\r\nc"_s << 1;
    // Offsets run é 0, break 1 and 2, 中 3, break 4 and 5, x 6, y 7. The match lies after
    // characters of two and three bytes, so a byte position returned unconverted would not be 7.
    QTest::newRow("on a later line") << u"é\r\n中\r\nxyz"_s << 1 << 0 << u"Y"_s << 7;
    // A U+FEFF at the start is a character of the page, not a byte-order mark.
    QTest::newRow("after a leading U+FEFF") << u"\uFEFFabab"_s << 1 << 0 << u"ab"_s << 3;
    QTest::newRow("no match") << u"abc"_s << 1 << 1 << u"zz"_s << -1;
    QTest::newRow("empty search text") << u"abc"_s << 1 << 1 << QString() << -1;
}

void TestEditor::findNext()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, what);
    QFETCH(int, found);

    Window window;
    QVERIFY(window.showActive());
    window.editor->setText(text);
    window.editor->setSelection(start, length);
    // The focus starts in the line edit, so the test can tell a successful search, which moves it
    // to the editor, from a failed one, which must leave it alone.
    window.other->setFocus();
    QVERIFY(window.other->hasFocus());

    const bool result = window.editor->findNext(what);
    QCOMPARE(result, found >= 0);
    if (found >= 0) {
        QCOMPARE(window.editor->selStart(), found);
        QCOMPARE(window.editor->selLength(), what.size());
        QCOMPARE(window.editor->selectedText().compare(what, Qt::CaseInsensitive), 0);
        QVERIFY(window.view()->hasFocus());
    } else {
        // A failed search must not disturb anything: the selection stays as it was and the user
        // goes on typing in the field that had the focus.
        QCOMPARE(window.editor->selStart(), start);
        QCOMPARE(window.editor->selLength(), length);
        QVERIFY(window.other->hasFocus());
    }
}

void TestEditor::findNextAcrossChunks_data()
{
    QTest::addColumn<QString>("filler");
    QTest::addColumn<int>("count");

    // The search decodes the text in pieces; these put the match across the
    // first piece's end (64 KiB of UTF-8) with characters of 1, 2 and 4 bytes.
    QTest::newRow("ascii") << u"a"_s << 65533;
    QTest::newRow("two-byte") << u"é"_s << 32767;
    QTest::newRow("four-byte") << u"😀"_s << 16383;
    QTest::newRow("far beyond") << u"b"_s << 1000000;
}

void TestEditor::findNextAcrossChunks()
{
    QFETCH(QString, filler);
    QFETCH(int, count);

    const QString text = filler.repeated(count) + u"NeedleX"_s;
    Editor editor;
    editor.setText(text);
    QVERIFY(editor.findNext(u"needle"_s));
    // The filler's size is in UTF-16 units, so the emoji row expects 16383 times 2, or 32766,
    // although the match begins at byte 65532.
    QCOMPARE(editor.selStart(), count * filler.size());
    // The found text is "Needle" as the page spells it, without the X that follows: the match
    // ignores case and takes as many units as the word searched for.
    QCOMPARE(editor.selectedText(), u"Needle"_s);
}

// A break ends a line and does not start another, so "a" and "a\r\n" both count 1 and an empty
// page counts 0. That differs from selStartPlace(), where a caret after the last break stands on a
// further line.
void TestEditor::lineCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one line") << u"a"_s << 1;
    QTest::newRow("one line with break") << u"a\r\n"_s << 1;
    QTest::newRow("two lines") << u"a\r\nb"_s << 2;
    QTest::newRow("two lines with break") << u"a\r\nb\r\n"_s << 2;
    QTest::newRow("one empty line") << u"\r\n"_s << 1;
    QTest::newRow("empty lines") << u"\r\n\r\n\r\n"_s << 3;
}

void TestEditor::lineCount()
{
    QFETCH(QString, text);
    QFETCH(int, lines);

    Editor editor;
    editor.setText(text);
    QCOMPARE(editor.lineCount(), lines);
    // Short lines wrap to themselves.
    editor.setWordWrap(true);
    QCOMPARE(editor.lineCount(), lines);
}

void TestEditor::lineCountWithWrap()
{
    Window window;
    QVERIFY(window.showActive());
    // 2000 characters cannot fit into one row of a window 600 pixels wide, so the first line must
    // take several rows while the page still has just two lines.
    window.editor->setText(u"word "_s.repeated(400) + u"\r\nlast\r\n"_s);
    QCOMPARE(window.editor->lineCount(), 2);
    window.editor->setWordWrap(true);
    QVERIFY(window.editor->wordWrap());
    // The engine wraps what is on screen when it paints.
    window.view()->repaint();
    const int wrapped = window.editor->lineCount();
    // The bound is 3 and not an exact number, because the rows depend on the font in use.
    QVERIFY2(wrapped > 3, qPrintable(QString::number(wrapped)));
    window.editor->setWordWrap(false);
    QCOMPARE(window.editor->lineCount(), 2);
}

// The engine counts the rows of a line that cannot be wider than the view
// without laying it out; every line must still take the rows its layout
// wraps it into, no fewer.
void TestEditor::wrappedRowsMatchTheLayout_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("html");

    QStringList plain;
    for (int n = 20; n < 160; n += 3) {
        plain.append(u"W"_s.repeated(n));
        plain.append(u"i"_s.repeated(n * 2));
        // Enough copies are made to reach n characters, then cut to exactly n, so the line may end
        // in the middle of a word.
        plain.append(u"Wide words, and narrow ones: il1. "_s.repeated(n / 30 + 1).left(n));
        plain.append(u"a\t"_s.repeated(n / 6));
        plain.append(u"\t\t<td>"_s + u"m"_s.repeated(n / 2));
        plain.append(u"é"_s.repeated(n));
        plain.append(QString());
    }
    QStringList script{u"<script>"_s};
    for (int n = 5; n < 40; ++n)
        script.append(u"function return typeof "_s.repeated(n / 3 + 1).left(n * 4));
    script.append(u"</script>"_s);
    QTest::newRow("plain") << plain << false;
    // The keywords stand between script tags so that HTML colouring treats them as script; the
    // third field turns that colouring on.
    QTest::newRow("coloured, keywords in bold") << script << true;
}

void TestEditor::wrappedRowsMatchTheLayout()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, html);

    Window window;
    window.editor->setHtmlAssistance(html);
    window.editor->setWordWrap(true);
    QVERIFY(window.showActive());
    window.editor->loadLines(lines);
    // Confirms that the row really runs in the mode its name tells, as a page left uncoloured
    // would make the bold case the same as the plain one.
    QCOMPARE(window.editor->isColoured(), html);
    // Wrapped in idle time: done once the count of rows stands still.
    int rows = -1;
    for (int still = 0; still < 5; QTest::qWait(50))
        still = std::exchange(rows, window.editor->lineCount()) == rows ? still + 1 : 0;
    QVERIFY(rows > lines.size());

    // The height of one row is the distance from the first line's top to the second's, which holds
    // as long as the first line takes a single row. Both tables start with a short one. The 2
    // added steps over the CR LF.
    const int rowHeight = StylingProbe::pointAt(*window.editor, int(lines[0].size()) + 2).y()
                          - StylingProbe::pointAt(*window.editor, 0).y();
    QVERIFY(rowHeight > 0);
    int start = 0;
    for (const QString &line : lines) {
        const int top = StylingProbe::pointAt(*window.editor, start).y();
        const int end = StylingProbe::pointAt(*window.editor, start + int(line.size())).y();
        const int next = StylingProbe::pointAt(*window.editor, start + int(line.size()) + 2).y();
        // Compares the layout with the count. A line laid out in 3 rows has its end 2 row heights
        // below its top, so the next line has to begin 3 below; a count that is too low would
        // start it higher, over the wrapped text.
        QVERIFY2(next - top == end - top + rowHeight,
                 qPrintable(u"line of %1 characters: %2 rows laid out, %3 counted"_s.arg(line.size())
                                .arg((end - top) / rowHeight + 1).arg((next - top) / rowHeight)));
        // Moves past the line and its CR LF. After the last line this is still a valid offset,
        // because loadLines() puts a break after each line, the last one included.
        start += int(line.size()) + 2;
    }
}

// A page loaded with word wrap on is wrapped in idle time; the editor says
// when the count of display lines moves, without a change of the text.
void TestEditor::displayLinesSettleAfterLoad()
{
    Window window;
    window.editor->setWordWrap(true);
    QVERIFY(window.showActive());
    QSignalSpy changes(window.editor, &Editor::changed);
    QSignalSpy displayLines(window.editor, &Editor::displayLinesChanged);
    window.editor->loadLines({u"word "_s.repeated(600), u"last"_s});
    // Checked at once, before any idle work can run: the load itself gives one text change.
    QCOMPARE(changes.count(), 1);
    QTRY_VERIFY(window.editor->lineCount() > 3);
    // Wrapping later moved the display lines, so that signal must have come, while the count of
    // text changes below stays at 1.
    QVERIFY(displayLines.count() > 0);
    QCOMPARE(changes.count(), 1);
}

// A wrapped page short enough to fit on the screen moves no scroll bar when
// it is wrapped; the count of display lines is still told once it settles.
void TestEditor::displayLinesSettleOnAPageThatFits()
{
    Window window;
    window.editor->setWordWrap(true);
    QVERIFY(window.showActive());
    // Starts at a value no line count can have, so the comparison below cannot pass before the
    // signal has come.
    int told = -1;
    connect(window.editor, &Editor::displayLinesChanged, window.editor, [&] { told = window.editor->lineCount(); });
    window.editor->loadLines({u"word "_s.repeated(150)});
    QTRY_VERIFY(window.editor->lineCount() > 2);
    // The handler reads the count while the signal is being sent, so this also checks that the new
    // count is in place by then and that the last signal carries the final one.
    QTRY_COMPARE(told, window.editor->lineCount());
    auto *area = qobject_cast<QAbstractScrollArea *>(window.view());
    QVERIFY(area);
    // Confirms the premise: with a maximum of 0 there is nothing to scroll, so a scroll bar cannot
    // have prompted the signal.
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
}

// Each step acts on the page built in the test, where the first line and its break take 7 units.
// The long line of words therefore starts at offset 7, which the steps use as a base.
void TestEditor::displayLinesFollowEdits_data()
{
    QTest::addColumn<EditorStep>("step");

    const QString words = u"word "_s.repeated(120);
    QTest::newRow("words typed into a short line") << EditorStep([words](Editor &e) {
        e.setSelStart(0);
        e.replaceSelection(words);
    });
    QTest::newRow("wrapped line taken away") << EditorStep([](Editor &e) {
        // The first "\r\nshort" in the page is the one after the long line, since the opening
        // "short" has no break before it. Taking 7 off turns its offset into the long line's
        // length; the line's breaks stay, and an empty line is left.
        e.setSelection(7, e.text().indexOf(u"\r\nshort"_s) - 7);
        e.replaceSelection(QString());
    });
    QTest::newRow("wrapped line broken in two") << EditorStep([](Editor &e) {
        // 300 is a multiple of the 5 units of "word ", so the break falls between two words.
        e.setSelStart(7 + 300);
        e.replaceSelection(u"\r\n"_s);
    });
    QTest::newRow("wrapped lines joined") << EditorStep([](Editor &e) {
        e.setSelection(e.text().indexOf(u"\r\nshort"_s), 7);
        e.replaceSelection(QString());
    });
    QTest::newRow("typed keys") << EditorStep([](Editor &e) {
        e.setSelStart(7 + 200);
        // The keys go to the focus proxy one at a time, so the rows are kept up to date over many
        // small edits in place of one large one.
        e.setFocus();
        QTest::keyClicks(e.focusProxy(), u"many more words typed here"_s.repeated(4));
    });
    QTest::newRow("undone") << EditorStep([words](Editor &e) {
        e.setSelStart(0);
        e.replaceSelection(words);
        e.undo();
    });
    QTest::newRow("narrower window") << EditorStep([](Editor &e) { e.window()->resize(300, 400); });
    QTest::newRow("wider window") << EditorStep([](Editor &e) { e.window()->resize(1000, 400); });
    QTest::newRow("wrap off and on again") << EditorStep([](Editor &e) {
        e.setWordWrap(false);
        e.setWordWrap(true);
    });
}

// The count of display lines the engine keeps as the page changes is the
// count of the same page wrapped from scratch at the same width.
void TestEditor::displayLinesFollowEdits()
{
    QFETCH(EditorStep, step);

    const QString page = u"short\r\n"_s + u"word "_s.repeated(150) + u"\r\nshort\r\n"_s
        + u"longer words "_s.repeated(60) + u"\r\nend"_s;
    Window window;
    window.editor->setWordWrap(true);
    QVERIFY(window.showActive());
    window.editor->setText(page);
    // The page has five lines of text, so a count above 8 shows that wrapping has run. Without
    // this wait the step could act on a page not yet wrapped, and the upkeep of existing rows
    // would go untested.
    QTRY_VERIFY(window.editor->lineCount() > 8);
    step(*window.editor);
    QTest::qWait(100);

    Window fresh;
    // The size is taken after the step, as two of the steps resize the window, and a different
    // width would wrap the same text into a different number of rows.
    fresh.main.resize(window.main.size());
    fresh.editor->setWordWrap(true);
    QVERIFY(fresh.showActive());
    fresh.editor->setText(window.editor->text());
    QTest::qWait(100);
    QVERIFY(fresh.editor->lineCount() > 5);
    // Both counts are read again until they agree or the time runs out, because either editor may
    // still be wrapping in idle time.
    QTRY_COMPARE(window.editor->lineCount(), fresh.editor->lineCount());
}

void TestEditor::appendLineNotifiesPerLine()
{
    Editor editor;
    QSignalSpy changes(&editor, &Editor::changed);
    QStringList expected;
    for (int i = 0; i < 10; ++i) {
        editor.appendLine(u"line %1"_s.arg(i));
        expected.append(u"line %1"_s.arg(i));
        // Checked inside the loop, so each call has to report its change before it returns;
        // signals gathered up and sent later would fail on the first pass.
        QCOMPARE(changes.count(), i + 1);
    }
    QCOMPARE(editor.lineCount(), 10);
    // The page ends in a break, yet lines() gives ten entries and no empty eleventh.
    QCOMPARE(editor.lines(), expected);
    QVERIFY(editor.text().endsWith(u"line 9\r\n"_s));
}

// Every line gets a break after it, the last one too. An empty last line therefore shows as two
// breaks at the end, which keeps {"a", ""} apart from {"a"}.
void TestEditor::linesRoundTrip_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{u"a"_s} << u"a\r\n"_s;
    QTest::newRow("empty line inside") << QStringList{u"a"_s, QString(), u"b"_s} << u"a\r\n\r\nb\r\n"_s;
    QTest::newRow("empty last line") << QStringList{u"a"_s, QString()} << u"a\r\n\r\n"_s;
    QTest::newRow("non-ascii") << QStringList{u"é😀"_s, u"中"_s} << u"é😀\r\n中\r\n"_s;
}

void TestEditor::linesRoundTrip()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);

    Editor editor;
    editor.setText(u"old"_s);
    QSignalSpy changes(&editor, &Editor::changed);
    editor.loadLines(lines);
    // Holds for the row without lines as well: the old text goes away, and that is a change.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(editor.text(), text);
    QCOMPARE(editor.lines(), lines);
    QCOMPARE(editor.lineCount(), lines.size());
    QCOMPARE(editor.utf8(), text.toUtf8());

    // The same page from its bytes.
    editor.setText(u"old"_s);
    editor.loadUtf8(text.toUtf8());
    // The count goes on from above: the load of the lines was 1, putting "old" back is 2 and the
    // load from bytes is 3.
    QCOMPARE(changes.count(), 3);
    QCOMPARE(editor.text(), text);
    QCOMPARE(editor.lines(), lines);
    // Like loading a file, it starts a new undo history.
    editor.undo();
    QCOMPARE(editor.text(), text);
}

// The page goes into the engine in two parts (its first line last): what
// arrives is the page, whole, with the caret at its start and nothing to undo.
void TestEditor::loadedPageTypedAtStart_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("one line, no break") << u"abc"_s;
    QTest::newRow("one line") << u"abc\r\n"_s;
    QTest::newRow("empty first line") << u"\r\nabc\r\ndef"_s;
    QTest::newRow("several lines") << u"<p>one</p>\r\n<p>two</p>\r\n<p>three</p>\r\n"_s;
    QTest::newRow("non-ascii first line") << u"é😀\r\n中\r\n"_s;
    QTest::newRow("nul in the first line") << (u"a"_s + QChar(0) + u"b\r\nc"_s);
    QTest::newRow("lone line breaks") << u"a\rb\nc"_s;
}

void TestEditor::loadedPageTypedAtStart()
{
    QFETCH(QString, text);
    // The expected page is worked out here with plain string steps. CR LF is reduced to LF first,
    // because replacing lone CRs before that would turn each CR LF into two breaks. "a\rb\nc" ends
    // as "a\r\nb\r\nc".
    const QString page = QString(text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u"\n"_s, u"\r\n"_s);

    Window window;
    QVERIFY(window.showActive());
    window.editor->setText(u"old page\r\nof two lines"_s);
    window.editor->setSelStart(5);
    window.editor->setText(text);
    QCOMPARE(window.editor->text(), page);
    QCOMPARE(window.editor->length(), page.size());
    QCOMPARE(window.editor->selStart(), 0);
    QCOMPARE(window.editor->selLength(), 0);
    // The first line is put in last, so an undo that took back just that part would show here as a
    // page without its beginning.
    window.editor->undo();
    QCOMPARE(window.editor->text(), page);

    window.editor->setFocus();
    QTest::keyClick(window.view(), Qt::Key_X);
    QCOMPARE(window.editor->text(), u"x"_s + page);
    // The caret must stand after the typed letter and not be pushed elsewhere by the way the page
    // was put together.
    QCOMPARE(window.editor->selStart(), 1);
    window.editor->undo();
    QCOMPARE(window.editor->text(), page);
}

void TestEditor::programChanges_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<EditorStep>("before");  // run before "b" is selected
    QTest::addColumn<EditorStep>("operation");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("after");

    // initial text: "abc" with "b" selected, the clipboard holding "P".
    const QString abc = u"abc"_s;
    const EditorStep nothing = [](Editor &) {};
    const EditorStep typeXY = [](Editor &e) {
        e.setSelection(1, 1);
        e.replaceSelection(u"XY"_s);
    };
    const EditorStep typeXYAndUndo = [typeXY](Editor &e) {
        typeXY(e);
        e.undo();
    };
    // A table cell must have exactly the type its column was declared with, and each lambda has a
    // type of its own, so it is turned into an EditorStep before it is streamed in.
    const auto step = [](auto operation) { return EditorStep(operation); };
    QTest::newRow("setText") << abc << nothing << step([](Editor &e) { e.setText(u"xyz"_s); }) << 1 << u"xyz"_s;
    // An empty page set to empty text is no change, so neither the signal nor the modified flag
    // may move; the clear() and loadUtf8() rows check the same.
    QTest::newRow("setText empty on empty") << QString() << nothing << step([](Editor &e) { e.setText(QString()); })
                                            << 0 << QString();
    QTest::newRow("loadLines") << abc << nothing << step([](Editor &e) { e.loadLines({u"x"_s, u"y"_s}); }) << 1
                               << u"x\r\ny\r\n"_s;
    QTest::newRow("loadUtf8") << abc << nothing << step([](Editor &e) { e.loadUtf8("x\r\ny"); }) << 1
                              << u"x\r\ny"_s;
    QTest::newRow("loadUtf8 empty on empty") << QString() << nothing << step([](Editor &e) { e.loadUtf8({}); }) << 0
                                             << QString();
    QTest::newRow("clear") << abc << nothing << step([](Editor &e) { e.clear(); }) << 1 << QString();
    QTest::newRow("clear empty") << QString() << nothing << step([](Editor &e) { e.clear(); }) << 0 << QString();
    QTest::newRow("appendLine") << abc << nothing << step([](Editor &e) { e.appendLine(u"l"_s); }) << 1
                                << u"abcl\r\n"_s;
    QTest::newRow("replaceSelection") << abc << nothing << step([](Editor &e) { e.replaceSelection(u"XY"_s); }) << 1
                                      << u"aXYc"_s;
    QTest::newRow("cut") << abc << nothing << step([](Editor &e) { e.cut(); }) << 1 << u"ac"_s;
    // Pasting takes out the selected b and puts in P, yet one change is expected for both.
    QTest::newRow("paste over selection") << abc << nothing << step([](Editor &e) { e.paste(); }) << 1 << u"aPc"_s;
    QTest::newRow("undo") << abc << typeXY << step([](Editor &e) { e.undo(); }) << 1 << abc;
    // The step before has typed and undone, which leaves something to redo. Selecting text
    // afterwards does not empty the redo history, so the operation still finds it.
    QTest::newRow("redo") << abc << typeXYAndUndo << step([](Editor &e) { e.redo(); }) << 1 << u"aXYc"_s;
    QTest::newRow("copy") << abc << nothing << step([](Editor &e) { e.copy(); }) << 0 << abc;
    QTest::newRow("selectAll") << abc << nothing << step([](Editor &e) { e.selectAll(); }) << 0 << abc;
    QTest::newRow("caret move") << abc << nothing << step([](Editor &e) { e.setSelStart(2); }) << 0 << abc;
    QTest::newRow("findNext") << abc << nothing << step([](Editor &e) { e.findNext(u"c"_s); }) << 0 << abc;
    QTest::newRow("replaceRange") << abc << nothing << step([](Editor &e) { e.replaceRange(0, 2, u"xy"_s); }) << 1
                                  << u"xyc"_s;
    QTest::newRow("showSelection") << abc << nothing << step([](Editor &e) { e.showSelection(2, 1); }) << 0 << abc;
    QTest::newRow("goToLine") << abc << nothing << step([](Editor &e) { e.goToLine(1); }) << 0 << abc;
    QTest::newRow("setZoom") << abc << nothing << step([](Editor &e) { e.setZoom(3); }) << 0 << abc;
}

// The order of the set-up matters: the text, the earlier step, the selection and the clipboard
// come first, then the flag is cleared, and the spy is made last. What is counted after that
// belongs to the operation.
void TestEditor::programChanges()
{
    QFETCH(QString, initial);
    QFETCH(EditorStep, before);
    QFETCH(EditorStep, operation);
    QFETCH(int, changes);
    QFETCH(QString, after);

    Editor editor;
    editor.setText(initial);
    before(editor);
    editor.setSelection(1, initial.isEmpty() ? 0 : 1);
    QApplication::clipboard()->setText(u"P"_s);
    // The engine clears its own flag on undo to the save point; ours stays set.
    editor.setModified(false);
    QSignalSpy spy(&editor, &Editor::changed);

    operation(editor);

    QCOMPARE(editor.text(), after);
    QCOMPARE(spy.count(), changes);
    // The flag and the signal have to agree: an operation that reports no change must not mark the
    // page as modified.
    QCOMPARE(editor.isModified(), changes > 0);
    // A late notification (queued by the engine's own timing) would show here.
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), changes);
}

// Keys are stored as int to match the column's type and turned back into Qt::Key by the test. The
// caret is in UTF-16 units, so Return at offset 1 ends at 3 and Backspace after a break goes from
// 3 to 1, taking CR and LF together.
void TestEditor::typing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("letter at end") << u"ab"_s << 2 << 0 << int(Qt::Key_X) << u"abx"_s << 3;
    QTest::newRow("letter after emoji") << u"😀"_s << 2 << 0 << int(Qt::Key_X) << u"😀x"_s << 3;
    QTest::newRow("return gives crlf") << u"ab"_s << 1 << 0 << int(Qt::Key_Return) << u"a\r\nb"_s << 3;
    QTest::newRow("tab is typed") << u"ab"_s << 1 << 0 << int(Qt::Key_Tab) << u"a\tb"_s << 2;
    QTest::newRow("backspace") << u"ab"_s << 2 << 0 << int(Qt::Key_Backspace) << u"a"_s << 1;
    QTest::newRow("backspace over crlf") << u"a\r\nb"_s << 3 << 0 << int(Qt::Key_Backspace) << u"ab"_s << 1;
    QTest::newRow("typing over selection") << u"abcd"_s << 1 << 2 << int(Qt::Key_X) << u"axd"_s << 2;
    QTest::newRow("delete at end changes nothing") << u"ab"_s << 2 << 0 << int(Qt::Key_Delete) << u"ab"_s << 2;
}

void TestEditor::typing()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    Window window;
    QVERIFY(window.showActive());
    window.editor->setText(text);
    window.editor->setSelection(start, length);
    window.editor->setModified(false);
    window.editor->setFocus();
    QVERIFY(window.view()->hasFocus());
    QSignalSpy changes(window.editor, &Editor::changed);

    QTest::keyClick(window.view(), Qt::Key(key));
    QCOMPARE(window.editor->text(), expected);
    // The expected count follows from the row itself: if the text stays as it was, as with Delete
    // at the end, no signal may come.
    const int expectedChanges = expected == text ? 0 : 1;
    QCOMPARE(changes.count(), expectedChanges);
    QCOMPARE(window.editor->isModified(), expectedChanges == 1);
    QCOMPARE(window.editor->selStart(), caret);
    QVERIFY(!window.editor->hasSelection());
    // Runs what is still queued, so that a second notification sent after the key event would be
    // counted too.
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), expectedChanges);
}

void TestEditor::engineKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("clipboard");

    // The editing keys every Scintilla editor shares stay; the two that took
    // a line away without a sign are gone.
    QTest::newRow("ctrl+l cuts nothing") << int(Qt::Key_L) << int(Qt::ControlModifier)
                                         << u"one\r\ntwo"_s << u"kept"_s;
    QTest::newRow("ctrl+shift+l deletes nothing") << int(Qt::Key_L) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                  << u"one\r\ntwo"_s << u"kept"_s;
    // Duplicating a line must not go through the clipboard either, so the text put there
    // beforehand is expected back.
    QTest::newRow("ctrl+d duplicates the line") << int(Qt::Key_D) << int(Qt::ControlModifier)
                                                << u"one\r\none\r\ntwo"_s << u"kept"_s;
}

void TestEditor::engineKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    QFETCH(QString, clipboard);

    Window window;
    QVERIFY(window.showActive());
    window.editor->setText(u"one\r\ntwo"_s);
    window.editor->setSelStart(1);
    window.editor->setFocus();
    QApplication::clipboard()->setText(u"kept"_s);

    QTest::keyClick(window.view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.editor->text(), expected);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

void TestEditor::rightClickShowsOwnersMenu()
{
    Window window;
    QMenu edit(u"&Edit"_s, &window.main);
    QAction *cut = edit.addAction(u"Cu&t"_s);
    QVERIFY(window.showActive());
    window.editor->setContextMenu(&edit);

    // Nothing is selected, and the command is still offered, as in the menu bar.
    QMenu *shown = nullptr;
    bool cutEnabled = false;
    // Queued before the click, because the event sent below does not return while the menu is
    // open. The timer fires inside the menu's own event loop, where it waits for the popup, notes
    // its state and closes it; without the close the test would hang.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY((shown = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        cutEnabled = cut->isEnabled();
        shown->close();
    });
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window.view()->mapToGlobal(at));
    // Sent to the viewport, the child on which a real right click lands, and not to the scroll
    // area around it.
    QApplication::sendEvent(static_cast<QAbstractScrollArea *>(window.view())->viewport(), &event);
    // The owner's own menu object must have been shown, not a copy and not the engine's menu.
    QCOMPARE(shown, &edit);
    QVERIFY(cutEnabled);
}

void TestEditor::releasedKeyReachesMenu_data()
{
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    // Ctrl+A and Ctrl+X are the engine's own bindings; Ctrl+Shift+C is not.
    QTest::newRow("ctrl+a") << QKeySequence(u"Ctrl+A"_s) << int(Qt::Key_A) << int(Qt::ControlModifier);
    QTest::newRow("ctrl+x") << QKeySequence(u"Ctrl+X"_s) << int(Qt::Key_X) << int(Qt::ControlModifier);
    QTest::newRow("ctrl+shift+c") << QKeySequence(u"Ctrl+Shift+C"_s) << int(Qt::Key_C)
                                  << int(Qt::ControlModifier | Qt::ShiftModifier);
}

// Releases a key from the engine and checks both halves of the result: the menu command fires
// exactly once, and the editor is left as it was.
void TestEditor::releasedKeyReachesMenu()
{
    QFETCH(QKeySequence, shortcut);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    Window window;
    auto *action = new QAction(u"Menu command"_s, &window.main);
    action->setShortcut(shortcut);
    window.main.addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    window.editor->releaseKeys({shortcut});
    QVERIFY(window.showActive());
    window.editor->setText(u"abcd"_s);
    // A selection in the middle makes either engine command visible: select-all would move the
    // start to 0, and a cut would leave "ad".
    window.editor->setSelection(1, 2);
    window.editor->setFocus();
    QSignalSpy changes(window.editor, &Editor::changed);

    QTest::keyClick(window.view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(triggered.count(), 1);
    // The engine did nothing with it: no select-all, no cut, nothing typed.
    QCOMPARE(window.editor->text(), u"abcd"_s);
    QCOMPARE(window.editor->selStart(), 1);
    QCOMPARE(window.editor->selLength(), 2);
    QCOMPARE(changes.count(), 0);
}

void TestEditor::releasedKeyIgnoredByEngine()
{
    // With the menu command disabled no shortcut takes the key; the engine
    // must still leave it alone.
    Window window;
    auto *action = new QAction(u"Select all"_s, &window.main);
    action->setShortcut(QKeySequence(u"Ctrl+A"_s));
    action->setEnabled(false);
    window.main.addAction(action);
    window.editor->releaseKeys({action->shortcut()});
    QVERIFY(window.showActive());
    window.editor->setText(u"abcd"_s);
    window.editor->setSelStart(1);
    window.editor->setFocus();

    QTest::keyClick(window.view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.editor->text(), u"abcd"_s);
    QCOMPARE(window.editor->selStart(), 1);
    // A select-all by the engine would give a start of 0 and a length of 4 in place of the bare
    // caret at 1.
    QCOMPARE(window.editor->selLength(), 0);
}

// Releasing some keys must leave the others bound: Ctrl+Z and Ctrl+Y are not in the list and still
// undo and redo.
void TestEditor::undoKeyStillWorks()
{
    Window window;
    window.editor->releaseKeys({QKeySequence(u"Ctrl+A"_s), QKeySequence(u"Ctrl+X"_s),
                                QKeySequence(u"Ctrl+C"_s), QKeySequence(u"Ctrl+V"_s)});
    QVERIFY(window.showActive());
    window.editor->setText(u"ab"_s);
    window.editor->setSelStart(2);
    window.editor->setFocus();
    QSignalSpy changes(window.editor, &Editor::changed);

    QTest::keyClick(window.view(), Qt::Key_X);
    QCOMPARE(window.editor->text(), u"abx"_s);
    QTest::keyClick(window.view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.editor->text(), u"ab"_s);
    QTest::keyClick(window.view(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window.editor->text(), u"abx"_s);
    // Typing, undoing and redoing are one change each.
    QCOMPARE(changes.count(), 3);
}

void TestEditor::dragFilter_data()
{
    QTest::addColumn<bool>("ownItem");

    QTest::newRow("accepted item goes to dropped()") << true;
    QTest::newRow("declined text is inserted") << false;
}

void TestEditor::dragFilter()
{
    QFETCH(bool, ownItem);

    const QString ownFormat = u"application/x-pennix-item"_s;
    Window window;
    QVERIFY(window.showActive());
    window.editor->setText(u"abc"_s);
    window.editor->setSelStart(3);
    // The filter alone decides: returning true claims the data for dropped(), and returning false
    // leaves it to the engine, which inserts any text it carries.
    window.editor->setDragFilter([&](const QMimeData *data, QObject *) { return data->hasFormat(ownFormat); });
    QSignalSpy drops(window.editor, &Editor::dropped);
    QSignalSpy changes(window.editor, &Editor::changed);

    QMimeData data;
    if (ownItem)
        data.setData(ownFormat, "item");
    // Both rows carry text. For the own item this shows that the filter's claim comes before the
    // engine's handling of text, as otherwise X would be inserted there too.
    data.setText(u"X"_s);
    // Drags go to the viewport: the child that covers the view's centre.
    QWidget *target = nullptr;
    for (QWidget *child : window.view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && child->geometry().contains(window.view()->rect().center()))
            target = child;
    }
    QVERIFY(target);
    // A point in the top left corner lies at the start of the text. A dropped text goes in there
    // and not at the caret, which was put at 3, hence "Xabc".
    const QPoint at(1, 1);
    // Entering, moving and dropping are sent in the order a real drag has, and each must be
    // accepted, since Qt delivers no drop to a widget that turned the drag away.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCoreApplication::processEvents();  // a drop is handed on once its event is over

    QCOMPARE(drops.count(), ownItem ? 1 : 0);
    QCOMPARE(window.editor->text(), ownItem ? u"abc"_s : u"Xabc"_s);
    // A drop is one change, reported when it is made, not later.
    QCOMPARE(changes.count(), ownItem ? 0 : 1);
}

void TestEditor::plainAccessible()
{
    // The engine's own accessible counts characters from the start of the
    // text on every edit and caret move; the editor's view must not get it.
    Editor editor;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(editor.focusProxy());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    // Screen readers are still told of an editable text, but no text interface is offered, so
    // nothing can ask this view for character offsets.
    QVERIFY(!iface->textInterface());
}


// What a drop opens (a file dragged from the explorer) replaces the page and
// clears the modified flag; no late notification may set it again.
void TestEditor::dropHandlerLoadsCleanPage()
{
    const QString ownFormat = u"application/x-pennix-item"_s;
    Window window;
    QVERIFY(window.showActive());
    window.editor->setDragFilter([&](const QMimeData *data, QObject *) { return data->hasFormat(ownFormat); });
    // Stands in for the program's handler: it replaces the page and then clears the flag, in that
    // order, because setText() counts as a change.
    connect(window.editor, &Editor::dropped, window.editor, [&window] {
        window.editor->setText(u"loaded"_s);
        window.editor->setModified(false);
    });
    QMimeData data;
    data.setData(ownFormat, "item");
    QWidget *target = qobject_cast<QAbstractScrollArea *>(window.view())->viewport();
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    // Waits with the event loop running, as dropped() comes after the drop event has been dealt
    // with.
    QTRY_COMPARE(window.editor->text(), u"loaded"_s);
    QCoreApplication::processEvents();
    QVERIFY(!window.editor->isModified());
}

// Both policies are read again after each switch of word wrap, since changing the wrap mode can
// reset them in the widget beneath. While wrapping is on, the vertical one alone is checked.
void TestEditor::scrollBarsAlwaysShown()
{
    Window window;
    QVERIFY(window.showActive());
    auto *area = qobject_cast<QAbstractScrollArea *>(window.view());
    QVERIFY(area);
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    window.editor->setWordWrap(true);
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    window.editor->setText(u"a\r\nb"_s);  // loading turns wrapping off and on again
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    window.editor->setWordWrap(false);
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// Scintilla keeps its text in a buffer with a movable gap at the place of the last edit. The rows
// put that gap at the start, in the middle and at the end, and one leaves no text at all.
void TestEditor::piecesHoldTheText_data()
{
    QTest::addColumn<EditorStep>("edit");
    QTest::newRow("loaded") << EditorStep([](Editor &) {});
    QTest::newRow("typed at the start") << EditorStep([](Editor &e) { e.setSelStart(0); e.replaceSelection(u"<B>"_s); });
    QTest::newRow("typed in the middle") << EditorStep([](Editor &e) {
        e.setSelStart(e.length() / 2);
        e.replaceSelection(u"caf\u00e9 \U0001F600"_s);
    });
    QTest::newRow("typed at the end") << EditorStep([](Editor &e) { e.setSelStart(e.length()); e.replaceSelection(u"x"_s); });
    QTest::newRow("deleted in the middle") << EditorStep([](Editor &e) {
        e.setSelection(100, 50);
        e.replaceSelection(QString());
    });
    QTest::newRow("emptied") << EditorStep([](Editor &e) { e.clear(); });
}

// The engine's pieces, read where it keeps them, make its whole text.
void TestEditor::piecesHoldTheText()
{
    QFETCH(EditorStep, edit);
    Editor editor;
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(u"<P>line %1</P>"_s.arg(i));
    editor.loadLines(lines);
    edit(editor);
    QByteArray joined;
    // These are views into the engine's own memory, not copies, so nothing may change the page
    // while they are in use.
    const QList<QByteArrayView> pieces = editor.utf8Pieces();
    // One gap can split the text into two parts at most. An empty part is left out, so an emptied
    // page gives no pieces and the loop below does not run.
    QVERIFY(pieces.size() <= 2);
    for (const QByteArrayView piece : pieces) {
        QVERIFY(!piece.isEmpty());
        joined += piece;
    }
    QCOMPARE(joined, editor.utf8().toByteArray());
    QCOMPARE(QString::fromUtf8(joined), editor.text());
}

void TestEditor::loadingShowsTheStart_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("no wrap") << false;
    QTest::newRow("wrap") << true;
}

// A page is loaded at its start whatever the page before showed.
void TestEditor::loadingShowsTheStart()
{
    QFETCH(bool, wrap);
    Window window;
    QVERIFY(window.showActive());
    window.editor->setWordWrap(wrap);
    QStringList lines;
    // 500 lines of 300 characters exceed the window both ways, so the page can be scrolled down
    // and, without wrapping, sideways.
    for (int i = 0; i < 500; ++i)
        lines.append(QString(300, QLatin1Char('a' + i % 26)));
    window.editor->loadLines(lines);
    window.editor->goToLine(400);
    // Ten units before the end lies inside the last line's break and text, far to the right. The
    // caret there pulls the view along, so both scroll bars leave 0.
    window.editor->setSelStart(window.editor->length() - 10);
    auto *area = qobject_cast<QAbstractScrollArea *>(window.view());
    QVERIFY(area);
    QTRY_VERIFY(area->verticalScrollBar()->value() > 0);
    // With wrapping on there is nothing to the side, so the horizontal bar is checked only without
    // it.
    QVERIFY(wrap || area->horizontalScrollBar()->value() > 0);

    // Loads a page that differs by one line, then checks without letting events run: the view has
    // to be back at the start when the call returns.
    window.editor->loadLines(lines.mid(1));
    QCOMPARE(window.editor->selStart(), 0);
    QCOMPARE(window.editor->selLength(), 0);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
}

// QsciScintilla sets the engine to keep the caret line's layout only, or
// every line's once wrapping is on, each time wrapping changes.
void TestEditor::layoutsOfTheScreenKept()
{
    Editor editor;
    QVERIFY(StylingProbe::keepsLayoutsOfTheScreen(editor));
    // The sequence changes the mode on each pass, and setText() is checked too, because loading a
    // page turns wrapping off and on again.
    for (const bool wrap : {true, false, true}) {
        editor.setWordWrap(wrap);
        QVERIFY(StylingProbe::keepsLayoutsOfTheScreen(editor));
        editor.setText(u"<p>a</p>"_s);
        QVERIFY(StylingProbe::keepsLayoutsOfTheScreen(editor));
    }
}

void TestEditor::tabStop()
{
    Window window;
    QVERIFY(window.showActive());
    window.editor->setTabStop(false);
    // StrongFocus is TabFocus and ClickFocus together, so the bits are tested one by one: Tab must
    // no longer reach the editor, while a click still does.
    QVERIFY(!(window.view()->focusPolicy() & Qt::TabFocus));
    QVERIFY(window.view()->focusPolicy() & Qt::ClickFocus);

    // In the editor the Tab key still types a tab.
    window.view()->setFocus();
    QTRY_VERIFY(window.view()->hasFocus());
    QTest::keyClick(window.view(), Qt::Key_Tab);
    QCOMPARE(window.editor->text(), u"\t"_s);
}

// A binary file opened by mistake must come back whole when it is saved.
void TestEditor::nulCharactersKept_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("setText") << u"setText"_s;
    QTest::newRow("loadLines") << u"loadLines"_s;
    QTest::newRow("loadUtf8") << u"loadUtf8"_s;
    QTest::newRow("replaceSelection") << u"replaceSelection"_s;
    QTest::newRow("appendLine") << u"appendLine"_s;
}

// The column holds the name of the call to use, and any name not matched goes to appendLine(), so
// a new row needs a branch of its own here.
void TestEditor::nulCharactersKept()
{
    QFETCH(QString, how);
    const QString withNul = u"ab"_s + QChar(0) + u"cd"_s;
    Editor editor;
    if (how == u"setText")
        editor.setText(withNul);
    else if (how == u"loadLines")
        editor.loadLines({withNul});
    else if (how == u"loadUtf8")
        editor.loadUtf8(withNul.toUtf8());
    else if (how == u"replaceSelection")
        editor.replaceSelection(withNul);
    else
        editor.appendLine(withNul);

    // The start is compared and not the whole, because two of the calls add a line break. A NUL
    // taken for the end of the text would leave just "ab".
    QVERIFY(editor.text().startsWith(withNul));
    QCOMPARE(editor.lines().value(0), withNul);
    QVERIFY(editor.utf8().startsWith(withNul.toUtf8()));
}

// Makes the same edits in a QString and in the editor and compares the two each time, then checks
// the styles of a long line against those of an editor given the whole text at once.
void TestEditor::longRunEdits()
{
    Editor editor;
    editor.resize(600, 400);
    QString text = longRun(20000, 1);
    editor.setText(text);
    // Reads the styles once before the first edit, so that the edits meet a line that has already
    // been styled.
    StylingProbe::byteStyles(editor);
    // Each entry gives a start, a length to take out, a length to put in and the seed of the new
    // text. A start of 1 << 30 is cut to the end: by then the text has 22697 units, from 20000 +
    // 1500 - 1200 - 3 + 1100 + 1300.
    const struct { int start, length, insert; quint32 seed; } edits[] = {
        {9000, 0, 1500, 2}, {100, 1200, 0, 0}, {5000, 3, 1100, 3}, {0, 0, 1300, 4},
        {1 << 30, 0, 1200, 5}, {7777, 2500, 0, 0}, {12000, 1, 1, 6},
    };
    for (const auto &edit : edits) {
        const int start = std::min(edit.start, int(text.size()));
        const QString insert = longRun(edit.insert, edit.seed);
        text.replace(start, edit.length, insert);
        editor.setSelection(start, edit.length);
        editor.replaceSelection(insert);
        QCOMPARE(editor.text(), text);
        const QByteArray styles = StylingProbe::byteStyles(editor);
        const QByteArray bytes = text.toUtf8();
        // There is one style per UTF-8 byte, not per character, so the index used below fits both
        // arrays.
        QCOMPARE(styles.size(), bytes.size());
        Editor fresh;
        fresh.resize(600, 400);
        fresh.setText(text);
        const QByteArray freshStyles = StylingProbe::byteStyles(fresh);
        int run = 0;
        for (int i = 0; i < freshStyles.size(); ++i) {
            if (i > 0 && freshStyles[i] != freshStyles[i - 1]) {
                // A byte of the form 10xxxxxx continues a character. A style may not change there,
                // as that would cut the character in two.
                QVERIFY((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80);
                run = 0;
            }
            // Counts the bytes since the last change of style, so a stretch without a space may be
            // 29 bytes at most. A space sets the count to -1000, which in effect lifts the limit
            // for the text after it.
            run = bytes[i] == ' ' ? -1000 : run + 1;
            QVERIFY2(run < 30, qPrintable(QString::number(i)));
        }
        QCOMPARE(freshStyles.back(), char(0));
        QVERIFY(freshStyles.count(char(0)) < freshStyles.size() / 2);
        // After a large insertion the styles must equal those of a fresh editor byte for byte. For
        // the deletions and the one-character edit just the text and the number of styles are
        // compared.
        if (edit.insert > 1000)
            QVERIFY2(styles == freshStyles, qPrintable(QString::number(start)));
    }
}

// A long line is laid out again after an edit only where it changed; every
// character must still be drawn where a layout of the whole line puts it.
void TestEditor::longLineLayoutFollowsEdits_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("html");
    QTest::addColumn<TextEdits>("edits");

    QString words;
    for (int i = 0; words.size() < 30000; ++i)
        words += u"<div class=\"c%1\"><p>Text of item %2 with spaces.</p></div>"_s.arg(i % 7).arg(i);
    const QString run = longRun(30000, 7);
    QString tabs = words;
    // Tabs stand beyond offset 20000 while the typing is at 15000. A tab's width depends on where
    // it starts, so the text after it does not simply shift by the width of the typed letter.
    for (int i = 20000; i < tabs.size(); i += 997)
        tabs[i] = u'\t';
    QString html;
    for (int i = 0; html.size() < 15000; ++i)
        html += u"<td class=\"n\">%1</td><td>cell <a href=\"#a\">link</a> &amp; more</td>"_s.arg(i);

    using Edits = TextEdits;
    // Each insertion follows the one before, as when someone types; the list below takes the same
    // place back from the right, like Backspace, and ends with an edit far away.
    const Edits typed = {{15000, 0, u"x"_s}, {15001, 0, u"y"_s}, {15002, 0, u" "_s}, {15003, 0, u"z"_s}};
    const Edits deleted = {{15003, 1, QString()}, {15002, 1, QString()}, {100, 1, QString()}};
    const Edits mixed = {{0, 0, u"start "_s}, {29990, 5, u"é中"_s}, {12000, 40, u"a longer piece of text"_s},
                         {12001, 0, longRun(2000, 9)}, {20000, 3000, QString()}};
    const Edits atEnds = {{0, 1, QString()}, {1 << 30, 0, u" the end"_s}, {0, 0, u"é"_s}};
    QTest::newRow("words, typed in the middle") << words << false << typed;
    QTest::newRow("words, keys deleting") << words << false << deleted;
    QTest::newRow("words, edits here and there") << words << false << mixed;
    QTest::newRow("words, at the start and the end") << words << false << atEnds;
    QTest::newRow("a run without spaces, typed in") << run << false << typed;
    QTest::newRow("a run without spaces, edits here and there") << run << false << mixed;
    QTest::newRow("tabs after the change") << tabs << false << typed;
    QTest::newRow("tabs, edits here and there") << tabs << false << mixed;
    QTest::newRow("coloured, typed in") << html << true << Edits{{7000, 0, u"<"_s}, {7001, 0, u"b"_s},
                                                                 {7002, 0, u">"_s}};
    // An opening quote can change how the rest of the line is coloured, so an edit of one
    // character may affect the layout far beyond it; the second edit takes it out again.
    QTest::newRow("coloured, a quote that changes the rest") << html << true << Edits{{500, 0, u"\""_s},
                                                                                     {500, 1, QString()}};
}

void TestEditor::longLineLayoutFollowsEdits()
{
    QFETCH(QString, line);
    QFETCH(bool, html);
    QFETCH(TextEdits, edits);

    // Gives x positions measured from the start of the line, so a sideways scroll between two
    // readings cancels out and the lists can be compared.
    const auto xs = [](Editor &editor, const QList<int> &offsets) {
        const int left = StylingProbe::pointAt(editor, 0).x();
        QList<int> found;
        for (const int offset : offsets)
            found.append(StylingProbe::pointAt(editor, offset).x() - left);
        return found;
    };
    Editor editor;
    editor.resize(600, 400);
    editor.setHtmlAssistance(html);
    editor.setText(line);
    QCOMPARE(editor.isColoured(), html);
    QString text = line;
    // The result is dropped: asking for a position in the middle has the line laid out before the
    // first edit, so there is a layout for the edits to follow.
    xs(editor, {int(text.size() / 2)});
    for (const auto &[start, length, insert] : edits) {
        // Cut to the text's present length, which the edits before have changed; 1 << 30 therefore
        // means an insertion at the end.
        const int from = std::min(start, int(text.size()));
        text.replace(from, length, insert);
        editor.replaceRange(from, length, insert);
        QList<int> offsets;
        // Every 37th offset samples the whole line at little cost, the loop below adds each offset
        // from 40 before the edit to 79 after its start, and the end of the text comes last.
        for (int offset = 0; offset < text.size(); offset += 37)
            offsets.append(offset);
        for (int offset = std::max(0, from - 40); offset < std::min(int(text.size()), from + 80); ++offset)
            offsets.append(offset);
        offsets.append(text.size());
        QCOMPARE(editor.text(), text);
        // Has to be read before the zoom below, as that replaces the layout under test with a
        // complete one.
        const QList<int> edited = xs(editor, offsets);
        // A zoom there and back lays the line out whole, in the same styles.
        editor.setZoom(1);
        editor.setZoom(0);
        const QList<int> whole = xs(editor, offsets);
        for (qsizetype i = 0; i < offsets.size(); ++i) {
            // Far along the line a position is a large float: a pixel either way.
            QVERIFY2(qAbs(edited[i] - whole[i]) <= 1,
                     qPrintable(u"offset %1 after an edit at %2: x %3, laid out whole %4"_s.arg(offsets[i])
                                    .arg(from).arg(edited[i]).arg(whole[i])));
        }
    }
}

void TestEditor::replaceRangeIsOneUndo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    const QString nul(QChar(0));
    QTest::newRow("across CR LF") << u"ab\r\ncd"_s << 1 << 4 << u"X"_s << u"aXd"_s;
    QTest::newRow("beside NUL") << u"a"_s + nul + u"b"_s + nul << 2 << 1 << u"ZZ"_s << u"a"_s + nul + u"ZZ"_s + nul;
    QTest::newRow("after an emoji") << u"😀a😀b"_s << 3 << 3 << u"🎉"_s << u"😀a🎉"_s;
    QTest::newRow("a lone LF becomes CR LF") << u"ab"_s << 1 << 0 << u"\n"_s << u"a\r\nb"_s;
}

// Checks that replacing a range is one change and one undo step, with the caret left after the new
// text.
void TestEditor::replaceRangeIsOneUndo()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);

    Editor editor;
    editor.setText(text);
    QSignalSpy changes(&editor, &Editor::changed);
    editor.replaceRange(start, length, replacement);
    QCOMPARE(editor.text(), expected);
    QCOMPARE(changes.count(), 1);
    // The text after the range is untouched, so the caret's place is counted from the end. In the
    // first row 6 - 1 - 4 leaves a tail of 1, and "aXd" has 3 units, so the caret is at 2. This
    // also allows for a lone LF that grew to CR LF.
    QCOMPARE(editor.selStart(), int(expected.size() - (text.size() - start - length)));
    QVERIFY(!editor.hasSelection());
    editor.undo();
    QCOMPARE(editor.text(), text);
}

void TestEditor::goToLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("caretLine");

    // "one\r\n😀two\r\nthree": lines start at 0, 5 and 12.
    QTest::newRow("first") << 1 << 0 << 1;
    QTest::newRow("after an emoji line") << 3 << 12 << 3;
    QTest::newRow("second") << 2 << 5 << 2;
    QTest::newRow("past the end goes to the last line") << 99 << 12 << 3;
    QTest::newRow("zero goes to the first") << 0 << 0 << 1;
}

void TestEditor::goToLine()
{
    QFETCH(int, line);
    QFETCH(int, caret);
    QFETCH(int, caretLine);

    Editor editor;
    editor.setText(u"one\r\n😀two\r\nthree"_s);
    // Starts with a selection on the second line, so the test sees that going to a line drops it.
    editor.setSelection(7, 2);
    editor.goToLine(line);
    QCOMPARE(editor.selStart(), caret);
    QVERIFY(!editor.hasSelection());
    QCOMPARE(editor.caretLine(), caretLine);
}

void TestEditor::zoom_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");
    QTest::newRow("in") << 3 << 3;
    QTest::newRow("out") << -2 << -2;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("kept to the largest") << 99 << int(Editor::maxZoom);
    QTest::newRow("kept to the smallest") << -99 << int(Editor::minZoom);
}

void TestEditor::zoom()
{
    QFETCH(int, steps);
    QFETCH(int, expected);
    Editor editor;
    const QFont font = editor.textFont();
    // Steps past either limit are cut, not refused: 99 ends at maxZoom and -99 at minZoom.
    editor.setZoom(steps);
    QCOMPARE(editor.zoom(), expected);
    // The text font is what printing uses: the zoom is the screen's only.
    QCOMPARE(editor.textFont(), font);
}

void TestEditor::ctrlWheelAsksToZoom()
{
    Window window;
    QVERIFY(window.showActive());
    window.editor->setText(u"a\r\nb"_s);
    QSignalSpy asked(window.editor, &Editor::zoomWheeled);
    auto *viewport = static_cast<QAbstractScrollArea *>(window.view())->viewport();
    const QPoint at = viewport->rect().center();
    // Qt gives the turn of a wheel in eighths of a degree, and 120 is one notch of a common mouse.
    // Finer devices send smaller amounts, which the editor has to add up.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    wheel(120, Qt::ControlModifier);
    wheel(-240, Qt::ControlModifier);
    wheel(60, Qt::ControlModifier);   // half a step: nothing yet
    wheel(120, Qt::NoModifier);       // scrolling, not zooming
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked.at(0).at(0).toInt(), 1);
    QCOMPARE(asked.at(1).at(0).toInt(), -2);
    // The 60 kept from before and this 60 make 120, one whole step. The plain scroll in between
    // must neither use up the remainder nor clear it.
    wheel(60, Qt::ControlModifier);
    QCOMPARE(asked.count(), 3);
    QCOMPARE(asked.at(2).at(0).toInt(), 1);
    // The editor just asks: the zoom itself stays at 0 until the program sets it.
    QCOMPARE(window.editor->zoom(), 0);
}

void TestEditor::zoomKeysLeftToTheProgram_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("ctrl+plus") << int(Qt::Key_Plus);
    QTest::newRow("ctrl+minus") << int(Qt::Key_Minus);
}

// The engine's own zoom keys would change the zoom behind the program's back.
void TestEditor::zoomKeysLeftToTheProgram()
{
    QFETCH(int, key);
    Window window;
    QVERIFY(window.showActive());
    window.editor->setFocus();
    QTest::keyClick(window.view(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(window.editor->zoom(), 0);
}

// Lines and columns count from 1, and tab stops stand 8 columns apart. After "ab" and a tab the
// caret is at column 9; after 8 letters and a tab it is at 17. An emoji is one column though it
// takes two units.
void TestEditor::selStartPlace_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    QTest::newRow("empty page") << QString() << 0 << 0 << 1 << 1;
    QTest::newRow("in the first line") << u"abc"_s << 2 << 0 << 1 << 3;
    QTest::newRow("at the end") << u"abc"_s << 3 << 0 << 1 << 4;
    QTest::newRow("second line") << u"a\r\nbc"_s << 4 << 0 << 2 << 2;
    QTest::newRow("start of the last, empty line") << u"a\r\n"_s << 3 << 0 << 2 << 1;
    QTest::newRow("after a tab") << u"\tx"_s << 1 << 0 << 1 << 9;
    QTest::newRow("after a tab and a character") << u"\tx"_s << 2 << 0 << 1 << 10;
    QTest::newRow("a tab to the next stop") << u"ab\tx"_s << 3 << 0 << 1 << 9;
    QTest::newRow("a tab at a stop") << u"abcdefgh\tx"_s << 9 << 0 << 1 << 17;
    QTest::newRow("characters, not code units") << u"\U0001F600\u4E2D\u00E9x"_s << 4 << 0 << 1 << 4;
    QTest::newRow("a selection: its start") << u"abc\r\ndef"_s << 6 << 3 << 2 << 2;
    QTest::newRow("a selection over lines") << u"abc\r\ndef"_s << 1 << 6 << 1 << 2;
}

void TestEditor::selStartPlace()
{
    QFETCH(QString, page);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, line);
    QFETCH(int, column);

    Editor editor;
    editor.setText(page);
    editor.setSelection(start, length);
    // The braces hold a comma, which the preprocessor would take for another macro argument, so
    // the value needs the parentheses around it.
    QCOMPARE(editor.selStartPlace(), (Editor::Place{line, column}));
}

// The columns of a long line are kept along it: after edits before the
// caret, after it and on other lines, and caret moves back and forth, each
// column is the one the line's characters give.
void TestEditor::placeOnALongLineFollowsEdits()
{
    // Works out the place the slow way, by walking from the start of the line. It needs an offset
    // above 0, because lastIndexOf() takes -1 to mean the last character. On the first line
    // nothing is found, and -1 + 1 gives a start of 0.
    const auto expectedPlace = [](const QString &text, int offset) {
        const qsizetype lineStart = text.lastIndexOf(u'\n', offset - 1) + 1;
        int column = 0;
        for (qsizetype i = lineStart; i < offset; ++i) {
            if (text[i] == u'\t')
                column = (column / 8 + 1) * 8;
            else if (!text[i].isLowSurrogate())
                ++column;
        }
        return Editor::Place{int(text.left(offset).count(u'\n')) + 1, column + 1};
    };
    QString line = longRun(200000, 7);
    for (qsizetype i = 50; i < line.size(); i += 997)
        line[i] = u'\t';
    line.insert(120000, u"\U0001F600"_s);
    Editor editor;
    editor.setText(u"first\r\n"_s + line + u"\r\nlast"_s);

    quint32 seed = 99;
    // Gives a repeatable number from 0 to below - 1, so below must be greater than 0. The low 8
    // bits are dropped as the least random ones; the 24 left still cover the whole line.
    const auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(below));
    };
    for (int step = 0; step < 60; ++step) {
        const QString text = editor.text();
        // "first" and its break take 7 units, so the places picked start from the beginning of the
        // long line as it was first set.
        int at = 7 + next(int(line.size()));
        // A caret between the two halves of a pair is not at a character, so it is moved behind
        // the pair.
        if (text[at].isLowSurrogate())
            ++at;
        switch (step % 4) {
        case 0:  // typed at the caret, which moves on
            editor.setSelStart(at);
            QCOMPARE(editor.selStartPlace(), expectedPlace(text, at));
            // The key is a tab when step is a multiple of 8 (0, 8, 16) and an x on the steps
            // between (4, 12, 20), so both kinds of column change are typed.
            QTest::keyClick(editor.focusProxy(), step % 8 ? Qt::Key_X : Qt::Key_Tab);
            break;
        case 1:  // a change before the caret
            editor.setSelStart(at);
            QCOMPARE(editor.selStartPlace(), expectedPlace(text, at));
            // next(at - 7) gives 0 to at - 8, so the changed character lies from 7 to at - 1,
            // before the caret. It becomes a tab, or two wide characters when step divides by 3,
            // as at 9.
            editor.replaceRange(at - next(at - 7) - 1, 1, step % 3 ? u"\t"_s : u"\u4E2D\u4E2D"_s);
            break;
        case 2:  // a change after it, and on the first line
            editor.setSelStart(at);
            QCOMPARE(editor.selStartPlace(), expectedPlace(text, at));
            // The caret's place was asked for just before, so these edits come while its column is
            // known: one behind it on the same line, then one that makes the first line a unit
            // longer and shifts the offsets of the long line.
            editor.replaceRange(at + 3, 2, QString());
            editor.replaceRange(2, 1, u"yy"_s);
            break;
        default:  // the caret moved back, then forward
            editor.setSelStart(at);
            QCOMPARE(editor.selStartPlace(), expectedPlace(text, at));
            editor.setSelStart(at - next(at - 7));
            break;
        }
        // Asks again at whatever offset the step left the caret, and compares it with a fresh walk
        // over the text as it is now.
        QCOMPARE(editor.selStartPlace(), expectedPlace(editor.text(), editor.selStart()));
    }
    editor.setSelStart(editor.length());
    // The caret is behind "last" on the third line, after 4 characters, so the column is 5. None
    // of the edits changed the number of lines.
    QCOMPARE(editor.selStartPlace(), (Editor::Place{3, 5}));
}

void TestEditor::selectionMovedFollowsTheCaret()
{
    Window window;
    QVERIFY(window.showActive());
    window.editor->setText(u"one\r\ntwo\r\nthree"_s);
    window.editor->setFocus();
    QSignalSpy moved(window.editor, &Editor::selectionMoved);
    QTest::keyClick(window.view(), Qt::Key_Down);
    // Waits for the signal in place of counting at once, as it may be sent after the caret has
    // moved. The spy is cleared before each further move, so an earlier signal cannot satisfy a
    // later check.
    QTRY_VERIFY(moved.size() > 0);
    QCOMPARE(window.editor->selStartPlace(), (Editor::Place{2, 1}));
    moved.clear();
    window.editor->goToLine(3);
    QTRY_VERIFY(moved.size() > 0);
    QCOMPARE(window.editor->selStartPlace(), (Editor::Place{3, 1}));
    moved.clear();
    QVERIFY(window.editor->findNext(u"ee"_s));
    QTRY_VERIFY(moved.size() > 0);
    // In "three" the match starts at the fourth character, and the place is that of the
    // selection's start, not its end.
    QCOMPARE(window.editor->selStartPlace(), (Editor::Place{3, 4}));
}

void TestEditor::lineNumbersOffUntilTurnedOn()
{
    Editor editor;
    editor.setText(u"a\r\nb"_s);
    QVERIFY(!editor.lineNumbers());
    QCOMPARE(StylingProbe::lineNumberWidth(editor), 0);
    editor.setLineNumbers(true);
    QVERIFY(editor.lineNumbers());
    const int width = StylingProbe::lineNumberWidth(editor);
    // Room for four digits in the text's font.
    QVERIFY2(width > QFontMetrics(editor.textFont()).horizontalAdvance(u"9999"_s), qPrintable(QString::number(width)));
    editor.setLineNumbers(false);
    QCOMPARE(StylingProbe::lineNumberWidth(editor), 0);
    editor.setLineNumbers(true);
    // Turning the margin off and on has to give the same width again, worked out from the page and
    // not from the 0 it had while hidden.
    QCOMPARE(StylingProbe::lineNumberWidth(editor), width);
}

// Wide enough for the number of the last line: four digits to 9,999 lines,
// then a digit more at 10,000 and at 100,000, whether the page is loaded or
// typed; narrower again when lines go, and wider with the text zoomed in.
void TestEditor::lineNumberMarginGrows()
{
    // One break fewer than lines, then a last x without a break, so the page has exactly count
    // lines.
    const auto lines = [](int count) { return QString(u"x\r\n"_s).repeated(count - 1) + u'x'; };
    Editor editor;
    editor.setLineNumbers(true);
    editor.setText(u"x"_s);
    const int four = StylingProbe::lineNumberWidth(editor);
    editor.setText(lines(9999));
    QCOMPARE(StylingProbe::lineNumberWidth(editor), four);
    editor.setSelStart(editor.length());
    QTest::keyClick(editor.focusProxy(), Qt::Key_Return);
    const int five = StylingProbe::lineNumberWidth(editor);
    QVERIFY2(five > four, qPrintable(u"%1 %2"_s.arg(four).arg(five)));
    QVERIFY(five > QFontMetrics(editor.textFont()).horizontalAdvance(u"99999"_s));
    QTest::keyClick(editor.focusProxy(), Qt::Key_Backspace);
    QCOMPARE(StylingProbe::lineNumberWidth(editor), four);
    editor.setText(lines(10000));
    QCOMPARE(StylingProbe::lineNumberWidth(editor), five);
    editor.setText(lines(99999));
    QCOMPARE(StylingProbe::lineNumberWidth(editor), five);
    editor.setText(lines(100000));
    const int six = StylingProbe::lineNumberWidth(editor);
    QVERIFY2(six > five, qPrintable(u"%1 %2"_s.arg(five).arg(six)));
    QVERIFY(six > QFontMetrics(editor.textFont()).horizontalAdvance(u"999999"_s));
    editor.setZoom(4);
    QVERIFY(StylingProbe::lineNumberWidth(editor) > six);
    editor.setZoom(0);
    QCOMPARE(StylingProbe::lineNumberWidth(editor), six);
}

void TestEditor::lineNumbersInThePageColours()
{
    Editor editor;
    editor.setBackgroundColor(QColor(0x00, 0x00, 0x80));
    editor.setTextColor(QColor(0xFF, 0xFF, 0xFF));
    editor.setLineNumbers(true);
    // The colours were set before the margin was turned on, so they must be applied when it
    // appears. The second pair is set while it is shown and must reach it at once.
    QCOMPARE(StylingProbe::lineNumberBackground(editor), QColor(0x00, 0x00, 0x80));
    QCOMPARE(StylingProbe::lineNumberForeground(editor), QColor(0xFF, 0xFF, 0xFF));
    editor.setBackgroundColor(QColor(0xC0, 0xC0, 0xC0));
    editor.setTextColor(QColor(0x80, 0x00, 0x00));
    QCOMPARE(StylingProbe::lineNumberBackground(editor), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(StylingProbe::lineNumberForeground(editor), QColor(0x80, 0x00, 0x00));
    editor.setHtmlAssistance(true);
    // The page's background has to reach the margin with HTML colouring on as well.
    editor.setBackgroundColor(QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(StylingProbe::lineNumberBackground(editor), QColor(0xFF, 0xFF, 0xFF));
}

// Defines main() with a QApplication, which widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestEditor)

#include "tst_editor.moc"
