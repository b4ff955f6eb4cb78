// What a key does in the page beyond typing its character: chords with Ctrl
// or Alt that no command takes type nothing, Enter keeps the indentation of
// the line it splits, Tab and Shift+Tab indent and unindent selected lines.
// The keys carry their text here as a real keyboard gives it; the same keys
// from a real X server are in e2e/typing.sh.
#include <editor/Editor.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A key pressed and released in the editor with the text it types.
void press(Editor &editor, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers, text);
        QApplication::sendEvent(editor.focusProxy(), &event);
    }
}

} // namespace

class TestTyping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chords_data();
    void chords();
    void indentation_data();
    void indentation();
    void indentationUndoneWithTheLineBreak();
    void programTextKeepsItsBytes();
    void tabIndentsSelectedLines_data();
    void tabIndentsSelectedLines();
};

void TestTyping::chords_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const int ctrl = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    const int shift = Qt::ShiftModifier;
    const int pad = Qt::KeypadModifier;
    // X gives a chord with Alt the key's character, and Ctrl+Shift with a
    // number-pad key the pad's character: the engine typed them.
    QTest::newRow("alt+k") << int(Qt::Key_K) << alt << u"k"_s << u"ab"_s;
    QTest::newRow("alt+n") << int(Qt::Key_N) << alt << u"n"_s << u"ab"_s;
    QTest::newRow("alt+shift+k") << int(Qt::Key_K) << (alt | shift) << u"K"_s << u"ab"_s;
    QTest::newRow("alt+1") << int(Qt::Key_1) << alt << u"1"_s << u"ab"_s;
    QTest::newRow("ctrl+shift+pad +") << int(Qt::Key_Plus) << (ctrl | shift | pad) << u"+"_s << u"ab"_s;
    QTest::newRow("ctrl+shift+pad -") << int(Qt::Key_Minus) << (ctrl | shift | pad) << u"-"_s << u"ab"_s;
    QTest::newRow("ctrl+shift+pad *") << int(Qt::Key_Asterisk) << (ctrl | shift | pad) << u"*"_s << u"ab"_s;
    QTest::newRow("ctrl+pad 5") << int(Qt::Key_5) << (ctrl | pad) << u"5"_s << u"ab"_s;
    QTest::newRow("ctrl+5") << int(Qt::Key_5) << ctrl << u"5"_s << u"ab"_s;
    QTest::newRow("ctrl+alt+e") << int(Qt::Key_E) << (ctrl | alt) << u"\u20AC"_s << u"ab"_s;
    // The commands the engine binds to chords still run.
    QTest::newRow("ctrl+d duplicates the line") << int(Qt::Key_D) << ctrl << u"d"_s << u"ab\r\nab"_s;
    QTest::newRow("ctrl+delete deletes a word") << int(Qt::Key_Delete) << ctrl << QString() << u"a"_s;
    // Plain and shifted keys type; so does AltGr, which X reports as no
    // modifier, or as the group switch where Mode_switch is its key.
    QTest::newRow("plain") << int(Qt::Key_K) << 0 << u"k"_s << u"akb"_s;
    QTest::newRow("shift") << int(Qt::Key_K) << shift << u"K"_s << u"aKb"_s;
    QTest::newRow("pad +") << int(Qt::Key_Plus) << pad << u"+"_s << u"a+b"_s;
    QTest::newRow("shift+pad 5") << int(Qt::Key_5) << (shift | pad) << u"5"_s << u"a5b"_s;
    QTest::newRow("altgr+e, no modifier") << int(Qt::Key_E) << 0 << u"\u20AC"_s << u"a\u20ACb"_s;
    QTest::newRow("altgr+q as the group switch") << int(Qt::Key_Q) << int(Qt::GroupSwitchModifier) << u"@"_s << u"a@b"_s;
    QTest::newRow("altgr+shift+e") << int(Qt::Key_E) << (shift | int(Qt::GroupSwitchModifier)) << u"\u00A2"_s << u"a\u00A2b"_s;
}

void TestTyping::chords()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    Editor editor;
    editor.setText(u"ab"_s);
    editor.setSelStart(1);
    editor.setModified(false);
    QSignalSpy changes(&editor, &Editor::changed);
    press(editor, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(editor.text(), expected);
    QCOMPARE(changes.size(), expected == u"ab"_s ? 0 : 1);
    QCOMPARE(editor.isModified(), expected != u"ab"_s);
}

void TestTyping::indentation_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caretAfter");

    QTest::newRow("spaces") << u"    <li>one"_s << 11 << u"    <li>one\r\n    "_s << 17;
    QTest::newRow("tabs") << u"\t\t<td>"_s << 6 << u"\t\t<td>\r\n\t\t"_s << 10;
    QTest::newRow("spaces and tabs as they are") << u" \t  x"_s << 5 << u" \t  x\r\n \t  "_s << 11;
    QTest::newRow("split in the middle") << u"  ab"_s << 3 << u"  a\r\n  b"_s << 7;
    QTest::newRow("split in the indentation") << u"    x"_s << 2 << u"  \r\n    x"_s << 6;
    QTest::newRow("at the line's start") << u"  x"_s << 0 << u"\r\n  x"_s << 2;
    QTest::newRow("no indentation") << u"ab"_s << 1 << u"a\r\nb"_s << 3;
    QTest::newRow("an empty line after an indented one") << u"  a\r\n"_s << 5 << u"  a\r\n\r\n"_s << 7;
    QTest::newRow("a line of spaces only") << u"a\r\n   "_s << 6 << u"a\r\n   \r\n   "_s << 11;
    QTest::newRow("the line it splits, not the first") << u"\tx\r\n  y"_s << 7 << u"\tx\r\n  y\r\n  "_s << 11;
    QTest::newRow("after wide characters") << u"  \u4E2D\U0001F600"_s << 5 << u"  \u4E2D\U0001F600\r\n  "_s << 9;
}

void TestTyping::indentation()
{
    QFETCH(QString, page);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, caretAfter);

    Editor editor;
    editor.setText(page);
    editor.setSelStart(caret);
    QSignalSpy changes(&editor, &Editor::changed);
    QTest::keyClick(editor.focusProxy(), Qt::Key_Return);
    QCOMPARE(editor.text(), expected);
    QCOMPARE(editor.selStart(), caretAfter);
    QCOMPARE(changes.size(), 1);
}

// The indentation is part of the typed line break: one undo takes both.
void TestTyping::indentationUndoneWithTheLineBreak()
{
    Editor editor;
    editor.setText(u"  <ul>"_s);
    editor.setSelStart(6);
    QTest::keyClick(editor.focusProxy(), Qt::Key_Return);
    QCOMPARE(editor.text(), u"  <ul>\r\n  "_s);
    editor.undo();
    QCOMPARE(editor.text(), u"  <ul>"_s);
    QCOMPARE(editor.selStart(), 6);
    editor.redo();
    QCOMPARE(editor.text(), u"  <ul>\r\n  "_s);
}

// Line breaks the program puts in (New, Open, the wizards, the fragments,
// Paste) come with no indentation of their own.
void TestTyping::programTextKeepsItsBytes()
{
    Editor editor;
    editor.setText(u"    <p>"_s);
    editor.setSelStart(7);
    editor.replaceSelection(u"\r\n<b>\r\n"_s);
    QCOMPARE(editor.text(), u"    <p>\r\n<b>\r\n"_s);
    QApplication::clipboard()->setText(u"x\r\ny"_s);
    editor.setText(u"  a"_s);
    editor.setSelStart(3);
    editor.paste();
    QCOMPARE(editor.text(), u"  ax\r\ny"_s);
    editor.replaceRange(0, 0, u"\r\n"_s);
    QCOMPARE(editor.text(), u"\r\n  ax\r\ny"_s);
}

void TestTyping::tabIndentsSelectedLines_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tab, from inside the first line") << int(Qt::Key_Tab) << 1 << 6 << u"\t  a\r\n\t\tb\r\nc"_s;
    QTest::newRow("tab, whole lines") << int(Qt::Key_Tab) << 0 << 8 << u"\t  a\r\n\t\tb\r\nc"_s;
    QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << 1 << 6 << u"a\r\nb\r\nc"_s;
}

void TestTyping::tabIndentsSelectedLines()
{
    QFETCH(int, key);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);

    Editor editor;
    editor.setText(u"  a\r\n\tb\r\nc"_s);
    editor.setSelection(start, length);
    QSignalSpy changes(&editor, &Editor::changed);
    QTest::keyClick(editor.focusProxy(), Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(editor.text(), expected);
    QCOMPARE(changes.size(), 1);
    // One undo takes the whole step back.
    editor.undo();
    QCOMPARE(editor.text(), u"  a\r\n\tb\r\nc"_s);
}

QTEST_MAIN(TestTyping)
#include "tst_typing.moc"
