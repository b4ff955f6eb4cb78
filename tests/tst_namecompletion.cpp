// Completing names as they are typed in a page: the list at the caret, how
// it narrows, what taking an entry writes, and that nothing typed is ever
// changed unless an entry is taken.
#include <editor/Editor.h>

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// The list is found by its object name, so renaming it in the editor makes this return null and
// the helpers below report an empty list rather than fail.
QTreeWidget *listOf(Editor &editor)
{
    return editor.findChild<QTreeWidget *>(u"CompletionList"_s);
}

// The names listed, or nothing while the list is closed.
QStringList listed(Editor &editor)
{
    QTreeWidget *list = listOf(editor);
    QStringList names;
    if (!list || !list->isVisible())
        return names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names.append(list->topLevelItem(i)->text(0));
    return names;
}

QString highlighted(Editor &editor)
{
    // Closed, absent and without a current entry all give a null string, which compares equal to
    // an empty one, so callers can expect QString() for a closed list.
    QTreeWidget *list = listOf(editor);
    return list && list->isVisible() && list->currentItem() ? list->currentItem()->text(0) : QString();
}

// A shown editor helping with HTML on page, the caret at its end.
void prepare(Editor &editor, const QString &page = QString())
{
    // The editor has to be shown first: a child widget's isVisible() is false while its parent is
    // hidden, and listed() would then be empty whatever was typed.
    editor.resize(500, 300);
    editor.show();
    editor.setHtmlAssistance(true);
    editor.setText(page);
    // The caret is placed after the text is set, because its position is taken from the length of
    // the new text.
    editor.setSelStart(editor.length());
    editor.setFocus();
}

QWidget *keysTo(Editor &editor)
{
    // QTest delivers key events straight to the widget it is given, so they have to go to the
    // child that really handles the keyboard, not to the editor around it.
    return editor.focusProxy();
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and "_data". Each test
// builds its own Editor, so no page, caret or open list carries over from one to the next.
class TestNameCompletion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void taken_data();
    void taken();
    void narrowsAsTyped();
    void closedWithoutChange_data();
    void closedWithoutChange();
    void notWhereNothingIsCompleted_data();
    void notWhereNothingIsCompleted();
    void tagTypedInFull();
    void byHand();
    void settingOff();
    void takenInOneUndoStep();
    void quoteTypedOver();
    void takenWithTheMouse();
    void closedByAChangeOfTheProgram();
    void largePage();
};

void TestNameCompletion::taken_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("typed");
    // Keys are plain ints so that one value can hold a key together with its modifiers; taken()
    // splits them again.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    const QList<int> enter{Qt::Key_Return};
    QTest::newRow("element, Enter") << QString() << u"<ta"_s << enter << u"<table>"_s << 7;
    QTest::newRow("element, Tab") << QString() << u"<ta"_s << QList<int>{Qt::Key_Tab} << u"<table>"_s << 7;
    QTest::newRow("element, Enter of the pad") << QString() << u"<ta"_s << QList<int>{Qt::Key_Enter} << u"<table>"_s
                                               << 7;
    QTest::newRow("in capitals") << QString() << u"<TA"_s << enter << u"<TABLE>"_s << 7;
    // An attribute is written with an empty value and the caret between the quotes: the text is 11
    // characters long and the caret stands at 10. An element instead gets its ">" and the caret
    // after it.
    QTest::newRow("attribute of img") << QString() << u"<img al"_s << enter << u"<img alt=\"\""_s << 10;
    // The caret counts the line break as two characters: 10 for the first line with its CR and LF,
    // then 10 up to the opening quote, makes 20.
    QTest::newRow("global attribute") << u"<p>x</p>\r\n"_s << u"<p cl"_s << QList<int>{Qt::Key_Tab}
                                      << u"<p>x</p>\r\n<p class=\"\""_s << 20;
    QTest::newRow("attribute after a value") << QString() << u"<img src=\"a.png\" w"_s << enter
                                             << u"<img src=\"a.png\" width=\"\""_s << 24;
    QTest::newRow("character reference") << u"<p>"_s << u"&eur"_s << enter << u"<p>&euro;"_s << 9;
    QTest::newRow("the third, by Down") << QString() << u"<h"_s
                                        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << u"<h3>"_s << 4;
    // The highlight does not wrap round: Up on the first entry leaves it at h1.
    QTest::newRow("Up from the first") << QString() << u"<h"_s << QList<int>{Qt::Key_Up, Qt::Key_Return} << u"<h1>"_s
                                       << 4;
    QTest::newRow("a page down") << QString() << u"<h"_s << QList<int>{Qt::Key_PageDown, Qt::Key_Return}
                                 << u"<html>"_s << 6;
    // The ">" already there is used, not doubled. Left puts the caret at 3, Ctrl+Space opens the
    // list because no letter was typed to open it, and the caret ends at 6, before the ">".
    QTest::newRow("before a >") << u"<ta>"_s << QString()
                                << QList<int>{Qt::Key_Left, int(Qt::ControlModifier) | Qt::Key_Space, Qt::Key_Return}
                                << u"<table>"_s << 6;
}

void TestNameCompletion::taken()
{
    QFETCH(QString, page);
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    Editor editor;
    prepare(editor, page);
    QTest::keyClicks(keysTo(editor), typed);
    // The mask divides each int into its key and its modifiers, so Ctrl+Space arrives as Key_Space
    // with ControlModifier and a bare key with no modifier.
    for (const int key : keys)
        QTest::keyClick(keysTo(editor), Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    QCOMPARE(editor.text(), expected);
    QCOMPARE(editor.selStart(), caret);
    // Taking an entry must also close the list, or the next Enter would take a second one.
    QCOMPARE(listed(editor), QStringList());
}

void TestNameCompletion::narrowsAsTyped()
{
    Editor editor;
    prepare(editor);
    QTest::keyClicks(keysTo(editor), u"<t"_s);
    // The whole list is compared, so this fixes both the alphabetical order and the set of
    // elements beginning with "t"; adding such an element to the editor means adding it here.
    const QStringList all{u"table"_s, u"tbody"_s, u"td"_s, u"template"_s, u"textarea"_s, u"tfoot"_s,
                          u"th"_s, u"thead"_s, u"time"_s, u"title"_s, u"tr"_s, u"track"_s};
    QCOMPARE(listed(editor), all);
    QCOMPARE(highlighted(editor), u"table"_s);
    QTest::keyClick(keysTo(editor), Qt::Key_H);
    QCOMPARE(listed(editor), (QStringList{u"th"_s, u"thead"_s}));
    QTest::keyClick(keysTo(editor), Qt::Key_E);
    QCOMPARE(listed(editor), QStringList{u"thead"_s});
    // Taken back, the name lists again what it went on to.
    QTest::keyClick(keysTo(editor), Qt::Key_Backspace);
    // Two Backspaces undo "h" and "e", from "<the" through "<th" to "<t", and all twelve names
    // return.
    QTest::keyClick(keysTo(editor), Qt::Key_Backspace);
    QCOMPARE(listed(editor), all);
    // Case follows what is typed.
    QTest::keyClick(keysTo(editor), Qt::Key_Backspace);
    // The third Backspace leaves a bare "<", and without a letter the list closes.
    QCOMPARE(listed(editor), QStringList());
    QTest::keyClicks(keysTo(editor), u"T"_s);
    QCOMPARE(listed(editor).first(), u"TABLE"_s);
    QTest::keyClicks(keysTo(editor), u"H"_s);
    QCOMPARE(listed(editor), (QStringList{u"TH"_s, u"THEAD"_s}));
    // Narrowing only filters: the page holds just the three characters typed, though entries were
    // highlighted all along.
    QCOMPARE(editor.text(), u"<TH"_s);
}

void TestNameCompletion::closedWithoutChange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("then");
    // A key of 0 means that the text in "then" is typed instead. The last column holds the
    // highlighted entry expected afterwards, not the whole list; empty stands for a closed list.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("listedAfter");
    QTest::newRow("Esc") << u"<ta"_s << QString() << int(Qt::Key_Escape) << u"<ta"_s << QString();
    // The space starts the tag's attributes: their list follows.
    QTest::newRow("space") << u"<ta"_s << u" "_s << 0 << u"<ta "_s << u"accesskey"_s;
    QTest::newRow(">") << u"<ta"_s << u">"_s << 0 << u"<ta>"_s << QString();
    QTest::newRow("/") << u"<b"_s << u"/"_s << 0 << u"<b/"_s << QString();
    // Typing "=" does not take the highlighted "alt": the unfinished "al" stays, and no quotes are
    // added.
    QTest::newRow("= after an attribute") << u"<img al"_s << u"="_s << 0 << u"<img al="_s << QString();
    QTest::newRow("; after a reference") << u"&am"_s << u";"_s << 0 << u"&am;"_s << QString();
    QTest::newRow("a letter that fits none") << u"<ta"_s << u"x"_s << 0 << u"<tax"_s << QString();
    // The text is unchanged, but the caret now stands between "t" and "a", and moving it is enough
    // to close the list.
    QTest::newRow("caret moved") << u"<ta"_s << QString() << int(Qt::Key_Left) << u"<ta"_s << QString();
    QTest::newRow("Backspace over the name") << u"<t"_s << QString() << int(Qt::Key_Backspace) << u"<"_s
                                             << QString();
}

void TestNameCompletion::closedWithoutChange()
{
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QFETCH(QString, listedAfter);

    Editor editor;
    prepare(editor);
    QTest::keyClicks(keysTo(editor), typed);
    // Without this check a list that never opened would pass as one that closed.
    QVERIFY(!listed(editor).isEmpty());
    if (key)
        QTest::keyClick(keysTo(editor), Qt::Key(key));
    else
        QTest::keyClicks(keysTo(editor), then);
    QCOMPARE(editor.text(), expected);
    QCOMPARE(highlighted(editor), listedAfter);
}

void TestNameCompletion::notWhereNothingIsCompleted_data()
{
    // The page is set in one go with the caret at its end, and only "typed" arrives as keystrokes.
    // Each page leaves its script, comment, value or text open, so the caret is still inside it.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("typed");
    QTest::newRow("in a script") << u"<script>if (a"_s << u"<b"_s;
    QTest::newRow("in a style sheet") << u"<style>p { content: \""_s << u"<b"_s;
    QTest::newRow("in a comment") << u"<!-- "_s << u"<b"_s;
    QTest::newRow("in a value") << u"<a title=\""_s << u"<b"_s;
    // The counterpart of the space after "<ta" above: there it opens the attribute list, here it
    // is only a character of the value.
    QTest::newRow("space in a value") << u"<a title=\"x"_s << u" "_s;
    QTest::newRow("space in text") << u"<p>x"_s << u" "_s;
    QTest::newRow("letter after a space in text") << u"<p>x "_s << u"y"_s;
    // Only the list is checked here; what "</" writes into the page is covered by
    // tagTypedInFull().
    QTest::newRow("closing tag") << u"<b>x"_s << u"</"_s;
    QTest::newRow("no such element") << QString() << u"<zz"_s;
    QTest::newRow("& and a space") << QString() << u"& "_s;
}

void TestNameCompletion::notWhereNothingIsCompleted()
{
    QFETCH(QString, page);
    QFETCH(QString, typed);
    Editor editor;
    prepare(editor, page);
    QTest::keyClicks(keysTo(editor), typed);
    QCOMPARE(listed(editor), QStringList());
}

// Typed by habit, a whole table gives exactly what was typed: the lists that
// open on the way take nothing, and the closing tags that "</" completes are
// typed over.
void TestNameCompletion::tagTypedInFull()
{
    Editor editor;
    prepare(editor, u"<body>\r\n"_s);
    const QString typed = u"<table class=\"x\"><tr><td>a &amp; b</td></tr></table>"_s;
    // No Enter or Tab is among these keys, so no list has a reason to write anything. A closing
    // tag that was completed but not typed over would appear twice in the comparison below.
    QTest::keyClicks(keysTo(editor), typed);
    QCOMPARE(editor.text(), u"<body>\r\n"_s + typed);
    QCOMPARE(listed(editor), QStringList());
}

void TestNameCompletion::byHand()
{
    Editor editor;
    prepare(editor, u"<p>"_s);
    // After "<" with no letter yet: every element.
    QTest::keyClicks(keysTo(editor), u"<"_s);
    QCOMPARE(listed(editor), QStringList());
    QTest::keyClick(keysTo(editor), Qt::Key_Space, Qt::ControlModifier);
    // This is the number of all elements the editor offers, so it has to change whenever that set
    // does.
    QCOMPARE(listed(editor).size(), 114);
    QCOMPARE(editor.text(), u"<p><"_s);
    // A list opened by hand narrows with further typing just like one opened by a letter.
    QTest::keyClicks(keysTo(editor), u"sp"_s);
    QCOMPARE(listed(editor), QStringList{u"span"_s});
    QTest::keyClick(keysTo(editor), Qt::Key_Return);
    QCOMPARE(editor.text(), u"<p><span>"_s);
    // Where nothing is completed, nothing happens and nothing is typed.
    QTest::keyClick(keysTo(editor), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(listed(editor), QStringList());
    QCOMPARE(editor.text(), u"<p><span>"_s);
}

void TestNameCompletion::settingOff()
{
    Editor editor;
    prepare(editor);
    // Switching the setting off stops only the lists that open by themselves; Ctrl+Space still
    // opens one, as the "&eur" below shows.
    editor.setCompletesAsTyped(false);
    QVERIFY(!editor.completesAsTyped());
    QTest::keyClicks(keysTo(editor), u"<p"_s);
    QCOMPARE(listed(editor), QStringList());
    QTest::keyClicks(keysTo(editor), u"> &eur"_s);
    QCOMPARE(listed(editor), QStringList());
    QTest::keyClick(keysTo(editor), Qt::Key_Space, Qt::ControlModifier);
    // The entry includes its semicolon, so taking it writes the complete reference.
    QCOMPARE(listed(editor), QStringList{u"euro;"_s});
    QTest::keyClick(keysTo(editor), Qt::Key_Tab);
    QCOMPARE(editor.text(), u"<p> &euro;"_s);
    // With no list, Enter and Tab are what they always are.
    QTest::keyClick(keysTo(editor), Qt::Key_Return);
    QTest::keyClick(keysTo(editor), Qt::Key_Tab);
    QCOMPARE(editor.text(), u"<p> &euro;\r\n\t"_s);
}

void TestNameCompletion::takenInOneUndoStep()
{
    Editor editor;
    prepare(editor, u"<p>"_s);
    QTest::keyClicks(keysTo(editor), u"<img al"_s);
    QTest::keyClick(keysTo(editor), Qt::Key_Return);
    QCOMPARE(editor.text(), u"<p><img alt=\"\""_s);
    editor.undo();
    QCOMPARE(editor.text(), u"<p><img al"_s);
    // One undo takes back the name's ending, the "=" and both quotes together, but not the typed
    // "al". The caret returns to 10: 3 for "<p>" and 7 for "<img al".
    QCOMPARE(editor.selStart(), 10);
    editor.redo();
    QCOMPARE(editor.text(), u"<p><img alt=\"\""_s);
}

// The closing quote written with an attribute is typed over by the '"'
// that ends its value, as long as the caret stays in the value.
void TestNameCompletion::quoteTypedOver()
{
    Editor editor;
    prepare(editor);
    QTest::keyClicks(keysTo(editor), u"<img al"_s);
    QTest::keyClick(keysTo(editor), Qt::Key_Return);
    // Completion wrote two quotes and five more are typed. Six remain in the page, so exactly one
    // of the typed ones went over the closing quote and the others were inserted.
    QTest::keyClicks(keysTo(editor), u"A \"quoted\" logo\" src=\"x\">"_s);
    QCOMPARE(editor.text(), u"<img alt=\"A \"quoted\" logo\" src=\"x\">"_s);

    Editor moved;
    prepare(moved);
    QTest::keyClicks(keysTo(moved), u"<a hre"_s);
    QTest::keyClick(keysTo(moved), Qt::Key_Return);
    // Left takes the caret out before the opening quote. Coming back with Right does not restore
    // the typing over, so the '"' is inserted and three quotes stand in a row.
    QTest::keyClick(keysTo(moved), Qt::Key_Left);
    QTest::keyClick(keysTo(moved), Qt::Key_Right);
    QTest::keyClicks(keysTo(moved), u"\""_s);
    QCOMPARE(moved.text(), u"<a href=\"\"\""_s);
}

void TestNameCompletion::takenWithTheMouse()
{
    Editor editor;
    prepare(editor);
    QTest::keyClicks(keysTo(editor), u"<th"_s);
    QTreeWidget *list = listOf(editor);
    QVERIFY(list && list->isVisible());
    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport too.
    // Entry 1 is "thead", after "th".
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(editor.text(), u"<thead>"_s);
    QVERIFY(!list->isVisible());
}

void TestNameCompletion::closedByAChangeOfTheProgram()
{
    Editor editor;
    prepare(editor);
    QTest::keyClicks(keysTo(editor), u"<ta"_s);
    QVERIFY(!listed(editor).isEmpty());
    // Nothing is selected, so this inserts "x" at the caret without a key event. The list must
    // close, or the Enter below would take "table" instead of starting a new line.
    editor.replaceSelection(u"x"_s);
    QCOMPARE(listed(editor), QStringList());
    QTest::keyClick(keysTo(editor), Qt::Key_Return);
    QCOMPARE(editor.text(), u"<tax\r\n"_s);
}

// A key on a large page reads a few kilobytes of it: once the page has been
// read in idle time after it was loaded, the list opens at its end, and
// after a change in its middle too.
void TestNameCompletion::largePage()
{
    Editor editor;
    const QString line = u"<p class=\"x\">Paragraph <b>of</b> the page &amp; more</p>\r\n"_s;
    // Each line has 58 characters, which makes a page of 5,800,000.
    prepare(editor, line.repeated(100000));
    QTest::qWait(1500);
    QTest::keyClicks(keysTo(editor), u"<ta"_s);
    QCOMPARE(listed(editor), QStringList{u"table"_s});
    QTest::keyClick(keysTo(editor), Qt::Key_Escape);
    // The length is now 5,800,003, and half of it, rounded down, is 2,900,001: just after the "<"
    // that begins a line. The script tag is inserted there and has no closing tag after it.
    editor.setSelStart(editor.length() / 2);
    editor.replaceSelection(u"<script>"_s);
    editor.setSelStart(editor.length());
    QTest::qWait(1500);
    QTest::keyClicks(keysTo(editor), u"<ta"_s);
    // In the script that now runs to the end.
    QCOMPARE(listed(editor), QStringList());
}

// QTEST_MAIN creates a QApplication here, which the editor and its list need as widgets.
QTEST_MAIN(TestNameCompletion)
#include "tst_namecompletion.moc"
