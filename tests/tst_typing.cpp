// What a key does in the page beyond typing its character: chords with Ctrl
// or Alt that no command takes type nothing.
// The keys carry their text here as a real keyboard gives it; the same keys
// from a real X server are in e2e/typing.sh.
#include <editor/Editor.h>

#include <QApplication>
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

QTEST_MAIN(TestTyping)
#include "tst_typing.moc"
