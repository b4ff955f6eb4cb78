// The Tags and Edit menus, their tool-bar buttons and the fifteen shortcuts.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <editor/Editor.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

// The same tags are reached in three ways: by triggering the menu item, by a key click that goes
// through Qt's shortcut matching, and by handing a key event straight to the window's
// ShortcutFallback filter. Each test works on its own window; the tests that read the clipboard
// fill it first.
class TestTags : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insertIntoEmptyPage_data();
    void insertIntoEmptyPage();
    void insertReplacesSelection_data();
    void insertReplacesSelection();
    void insertionMarksPageModified();
    void insertionUndoesInOneStep();
    void cutWithNothingSelectedKeepsText();
    void clipboardButtons();
    void shortcutsAreAssigned_data();
    void shortcutsAreAssigned();
    void shortcutKeys_data();
    void shortcutKeys();
    void keysAsOtherLayoutsDeliverThem_data();
    void keysAsOtherLayoutsDeliverThem();
    void numberPadIsNotTheMainKeyboard_data();
    void numberPadIsNotTheMainKeyboard();
    void plainKeysAreTyped();
};

// The caret column counts characters from the start of the inserted text. For a pair of tags it
// lies between them: "<H1>" has 4 characters, so 4. Center and Comment have two spaces inside and
// the caret goes between those: 8 + 1 = 9 and 4 + 1 = 5. A single tag or entity leaves it at the
// end, as with "&nbsp;" and 6.
void TestTags::insertIntoEmptyPage_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("H1") << "H11" << "<H1></H1>" << 4;
    QTest::newRow("H2") << "H21" << "<H2></H2>" << 4;
    QTest::newRow("H3") << "H31" << "<H3></H3>" << 4;
    QTest::newRow("Break") << "BR1" << "<BR>" << 4;
    QTest::newRow("Center") << "CENTER1" << "<CENTER>  </CENTER>" << 9;
    QTest::newRow("Comment") << "Comment1" << "<!--  -->" << 5;
    QTest::newRow("Horizontal Rule") << "HR1" << "<HR>" << 4;
    QTest::newRow("Non-breaking Space") << "NB1" << "&nbsp;" << 6;
    QTest::newRow("Paragraph") << "P1" << "<P>" << 3;
    QTest::newRow("Font Size +1") << "Font1" << "<FONT SIZE=\"+1\"></FONT>" << 16;
    QTest::newRow("Font Size -1") << "Font2" << "<FONT SIZE=\"-1\"></FONT>" << 16;
}

void TestTags::insertIntoEmptyPage()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(int, caret);
    MainWindowFixture f;
    QAction *action = f.control(item);
    // Checked before use, so a misnamed item fails its own row instead of crashing the whole run.
    QVERIFY(action);

    action->trigger();

    QCOMPARE(f.window->RichEdit1->text(), text);
    QCOMPARE(f.window->RichEdit1->selStart(), caret);
    QCOMPARE(f.window->RichEdit1->selLength(), 0);
}

void TestTags::insertReplacesSelection_data()
{
    // The same rows serve both tests, as the caret offsets are relative to where the tag goes in
    // and not to the start of the page.
    insertIntoEmptyPage_data();
}

void TestTags::insertReplacesSelection()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(int, caret);
    MainWindowFixture f;
    // The line break counts as two characters here: "x" is 0, "\r\n" is 1 and 2, so "abc" starts
    // at 3.
    f.window->RichEdit1->setText(QStringLiteral("x\r\nabc y"));
    f.window->RichEdit1->setSelection(3, 3);  // "abc"

    f.control(item)->trigger();

    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("x\r\n") + text + QStringLiteral(" y"));
    // For Break the page becomes "x\r\n<BR> y" with the caret at 3 + 4 = 7. Nothing stays
    // selected, so typing goes on from there.
    QCOMPARE(f.window->RichEdit1->selStart(), 3 + caret);
    QCOMPARE(f.window->RichEdit1->selLength(), 0);
}

void TestTags::insertionMarksPageModified()
{
    MainWindowFixture f;
    // New1 gives an unmodified page, which the next line confirms; without that start the later
    // check would prove nothing.
    f.trigger(QStringLiteral("New1"));
    QVERIFY(!f.window->RichEdit1->isModified());

    f.control(QStringLiteral("HR1"))->trigger();

    QVERIFY(f.window->RichEdit1->isModified());
    QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
}

void TestTags::insertionUndoesInOneStep()
{
    MainWindowFixture f;
    f.window->RichEdit1->setText(QStringLiteral("abc"));
    // With a selection the insertion both removes and adds text. If these were two undo steps, one
    // undo would leave the page without "abc".
    f.window->RichEdit1->setSelection(0, 3);
    f.control(QStringLiteral("CENTER1"))->trigger();

    f.window->RichEdit1->undo();

    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("abc"));
}

void TestTags::cutWithNothingSelectedKeepsText()
{
    MainWindowFixture f;
    f.window->RichEdit1->setText(QStringLiteral("keep me"));
    // Sets a caret inside the text with nothing selected, which is the case that must not delete
    // anything.
    f.window->RichEdit1->setSelStart(2);

    f.control(QStringLiteral("Cut1"))->trigger();

    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("keep me"));
    // Cut stays enabled without a selection, in the menu and on the tool bar; enabling it by
    // selection would break this test.
    QVERIFY(f.control(QStringLiteral("Cut1"))->isEnabled());
    QVERIFY(f.control<QToolButton>(QStringLiteral("SpeedButton5"))->isEnabled());
}

void TestTags::clipboardButtons()
{
    MainWindowFixture f;
    f.window->RichEdit1->setText(QStringLiteral("one two"));
    // Four characters, so the space goes along with the word and the page is left as "two".
    f.window->RichEdit1->setSelection(0, 4);

    f.control<QToolButton>(QStringLiteral("SpeedButton5"))->click();  // cut "one "
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("two"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one "));

    // The caret goes to the end of "two", so the paste gives "twoone ".
    f.window->RichEdit1->setSelStart(3);
    f.control<QToolButton>(QStringLiteral("SpeedButton6"))->click();  // paste
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("twoone "));

    f.window->RichEdit1->setSelection(0, 3);
    f.control<QToolButton>(QStringLiteral("SpeedButton4"))->click();  // copy "two"
    // The clipboard held "one " until now, so "two" shows that the copy replaced it.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("two"));

    f.control(QStringLiteral("SelectAll1"))->trigger();
    QCOMPARE(f.window->RichEdit1->selStart(), 0);
    // Seven characters: three of "two" and four of "one ".
    QCOMPARE(f.window->RichEdit1->selLength(), 7);
}

// Each key belongs to the item's first shortcut, as the test reads shortcut() and not the whole
// list.
void TestTags::shortcutsAreAssigned_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Cut") << "Cut1" << QKeySequence(QStringLiteral("Ctrl+X"));
    QTest::newRow("Copy") << "Copy1" << QKeySequence(QStringLiteral("Ctrl+C"));
    QTest::newRow("Paste") << "Paste1" << QKeySequence(QStringLiteral("Ctrl+V"));
    QTest::newRow("Select All") << "SelectAll1" << QKeySequence(QStringLiteral("Ctrl+A"));
    QTest::newRow("H1") << "H11" << QKeySequence(QStringLiteral("Ctrl+Shift+1"));
    QTest::newRow("H2") << "H21" << QKeySequence(QStringLiteral("Ctrl+Shift+2"));
    QTest::newRow("H3") << "H31" << QKeySequence(QStringLiteral("Ctrl+Shift+3"));
    QTest::newRow("Break") << "BR1" << QKeySequence(QStringLiteral("Ctrl+Shift+B"));
    QTest::newRow("Center") << "CENTER1" << QKeySequence(QStringLiteral("Ctrl+Shift+C"));
    QTest::newRow("Comment") << "Comment1" << QKeySequence(QStringLiteral("Ctrl+Shift+M"));
    QTest::newRow("Horizontal Rule") << "HR1" << QKeySequence(QStringLiteral("Ctrl+Shift+H"));
    QTest::newRow("Non-breaking Space") << "NB1" << QKeySequence(QStringLiteral("Ctrl+Shift+Space"));
    QTest::newRow("Paragraph") << "P1" << QKeySequence(QStringLiteral("Ctrl+Shift+P"));
    QTest::newRow("Font Size +1") << "Font1" << QKeySequence(QStringLiteral("Ctrl+Shift+="));
    QTest::newRow("Font Size -1") << "Font2" << QKeySequence(QStringLiteral("Ctrl+Shift+-"));
}

void TestTags::shortcutsAreAssigned()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    MainWindowFixture f;
    QCOMPARE(f.control(item)->shortcut(), key);
    // No other item shares it.
    int holders = 0;
    // The count includes the item itself, so 1 means that no other action in the window has the
    // key as its first shortcut.
    for (QAction *action : f.window->findChildren<QAction *>())
        holders += action->shortcut() == key ? 1 : 0;
    QCOMPARE(holders, 1);
}

// The expected text carries its own caret mark. Rows without "^", Ctrl+C and Ctrl+A, keep a
// selection, so no caret is checked for them.
void TestTags::shortcutKeys_data()
{
    QTest::addColumn<QString>("focus");  // the control that has the keyboard focus
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("text");  // the page afterwards; "^" marks the caret
    // The page starts as "ab|cd" with "cd" selected, and "XY" on the clipboard.
    const struct {
        const char *name;
        const char *key;
        const char *text;
    } rows[] = {
        {"Ctrl+X", "Ctrl+X", "ab^"},
        {"Ctrl+C", "Ctrl+C", "abcd"},
        {"Ctrl+V", "Ctrl+V", "abXY^"},
        {"Ctrl+A", "Ctrl+A", "abcd"},
        {"H1", "Ctrl+Shift+1", "ab<H1>^</H1>"},
        {"H2", "Ctrl+Shift+2", "ab<H2>^</H2>"},
        {"H3", "Ctrl+Shift+3", "ab<H3>^</H3>"},
        {"Break", "Ctrl+Shift+B", "ab<BR>^"},
        {"Center", "Ctrl+Shift+C", "ab<CENTER> ^ </CENTER>"},
        {"Comment", "Ctrl+Shift+M", "ab<!-- ^ -->"},
        {"Horizontal Rule", "Ctrl+Shift+H", "ab<HR>^"},
        {"Non-breaking Space", "Ctrl+Shift+Space", "ab&nbsp;^"},
        {"Paragraph", "Ctrl+Shift+P", "ab<P>^"},
        {"Font Size +1", "Ctrl+Shift+=", "ab<FONT SIZE=\"+1\">^</FONT>"},
        {"Font Size -1", "Ctrl+Shift+-", "ab<FONT SIZE=\"-1\">^</FONT>"},
    };
    // The 15 keys run from three places, 45 rows in all. The expected page is the same wherever
    // the focus is, since these keys act on the page even from the explorer's lists.
    for (const char *focus : {"RichEdit1", "DirectoryListBox1", "FileListBox1"}) {
        for (const auto &row : rows) {
            QTest::addRow("%s in %s", row.name, focus)
                << QString::fromLatin1(focus) << QKeySequence(QString::fromLatin1(row.key)) << QString::fromLatin1(row.text);
        }
    }
}

void TestTags::shortcutKeys()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, key);
    QFETCH(QString, text);
    MainWindowFixture f;
    // Files in the explorer's list, as the lists hold them in use.
    f.environment.writeFile(QStringLiteral("index.htm"), "x");
    f.environment.writeFile(QStringLiteral("style.css"), "x");
    // A second window is made after the files are written, so that its lists are filled with them
    // present. The assignment destroys the fixture's first window, so the reference below may be
    // taken only afterwards.
    f.window = std::make_unique<TForm1>();
    TForm1 &window = *f.window;

    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.RichEdit1->setText(QStringLiteral("abcd"));
    // Selects "cd", so the tag keys and paste replace it and the expected texts start with "ab".
    window.RichEdit1->setSelection(2, 2);
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    // The editor's focus proxy is the widget that gets the keyboard; the two lists take the focus
    // themselves.
    QWidget *target = focus == QLatin1String("RichEdit1") ? window.RichEdit1->focusProxy() : controlNamed<QWidget>(&window, focus);
    target->setFocus();
    // The focus arrives through the event loop, and the click below goes to whichever widget has
    // it by then.
    QTRY_VERIFY(target->hasFocus());

    const QKeyCombination combination = key[0];
    QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());

    // For Center, "ab<CENTER> ^ </CENTER>" gives 2 + 8 + 1 = 11. With the mark removed, the rest
    // is the expected page; this works because no expected page contains a "^" of its own. Without
    // a mark the result is -1 and the caret checks are skipped.
    const int caret = int(text.indexOf(QLatin1Char('^')));
    QCOMPARE(window.RichEdit1->text(), QString(text).remove(QLatin1Char('^')));
    if (caret >= 0) {
        QCOMPARE(window.RichEdit1->selStart(), caret);
        QCOMPARE(window.RichEdit1->selLength(), 0);
    }
    // The page looks the same whether or not the copy ran; only the clipboard, which held "XY",
    // shows it.
    if (key == QKeySequence(QStringLiteral("Ctrl+C")))
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("cd"));
    if (key == QKeySequence(QStringLiteral("Ctrl+A")))
        QCOMPARE(window.RichEdit1->selLength(), 4);
}

// Two routes are covered. With pastShortcuts set, the press goes straight to the fallback filter;
// otherwise it is an ordinary key click that the shortcuts themselves must catch.
void TestTags::keysAsOtherLayoutsDeliverThem_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("pastShortcuts");  // a key press that Qt's shortcut matching let through
    QTest::addColumn<QString>("text");
    // A French keyboard gives Ctrl+Shift+1 for its "1" key, a form Qt's
    // shortcut matching does not try there, so the key press reaches the window.
    QTest::newRow("digit row of a French keyboard") << int(Qt::Key_1) << true << "<H1></H1>";
    QTest::newRow("digit 3 of a French keyboard") << int(Qt::Key_3) << true << "<H3></H3>";
    QTest::newRow("Center") << int(Qt::Key_C) << true << "<CENTER>  </CENTER>";
    // A German keyboard has "+" on a key of its own.
    QTest::newRow("plus key of a German keyboard") << int(Qt::Key_Plus) << false << "<FONT SIZE=\"+1\"></FONT>";
}

void TestTags::keysAsOtherLayoutsDeliverThem()
{
    QFETCH(int, key);
    QFETCH(bool, pastShortcuts);
    QFETCH(QString, text);
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QWidget *view = f.window->RichEdit1->focusProxy();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

    if (pastShortcuts) {
        // What the window does with such a press: handed to its filter as the
        // application delivers it, before the editor sees it.
        QObject *fallback = f.window->findChild<QObject *>(QStringLiteral("ShortcutFallback"));
        QVERIFY(fallback);
        // For these digits and letters Qt's key code equals the character code, so Key_1 also
        // gives the text "1".
        QKeyEvent press(QEvent::KeyPress, key, ctrlShift, QString(QChar(key)));
        // True means that the filter used up the press, so the editor would not get it as well.
        QVERIFY(fallback->eventFilter(view, &press));
    } else {
        // Font1 is assigned Ctrl+Shift+=, yet Ctrl+Shift with the plus key must insert its tag
        // too.
        QTest::keyClick(view, Qt::Key(key), ctrlShift);
    }

    QCOMPARE(f.window->RichEdit1->text(), text);
}

void TestTags::numberPadIsNotTheMainKeyboard_data()
{
    // The four keys have a twin on the main keyboard that inserts a tag with Ctrl+Shift, so a
    // match that ignored the number-pad modifier would be noticed.
    QTest::addColumn<int>("key");
    QTest::newRow("pad +") << int(Qt::Key_Plus);
    QTest::newRow("pad -") << int(Qt::Key_Minus);
    QTest::newRow("pad 1") << int(Qt::Key_1);
    QTest::newRow("pad 2") << int(Qt::Key_2);
}

// Ctrl+Shift and a number-pad key insert no tag, with the focus in the editor.
void TestTags::numberPadIsNotTheMainKeyboard()
{
    QFETCH(int, key);
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QWidget *view = f.window->RichEdit1->focusProxy();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());

    // KeypadModifier is the only difference between this press and the main keyboard's: the key
    // codes are the same.
    QTest::keyClick(view, Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    // Looks for "<" because the tags these keys stand for, the headings and font sizes, all begin
    // with it.
    QVERIFY2(!f.window->RichEdit1->text().contains(QLatin1Char('<')), qPrintable(f.window->RichEdit1->text()));
    // The main keyboard's key still does.
    QTest::keyClick(view, Qt::Key(key == Qt::Key_Plus ? Qt::Key_Equal : key), Qt::ControlModifier | Qt::ShiftModifier);
    // Shows that the focus and the shortcuts were working, so the missing tag above was due to the
    // number pad. The pad's plus is paired with the "=" key, which is where Ctrl+Shift+= has it.
    QVERIFY(f.window->RichEdit1->text().contains(QLatin1Char('<')));
}

// Calls the filter directly, so the window need not be shown. False means that the press is passed
// on to the editor.
void TestTags::plainKeysAreTyped()
{
    MainWindowFixture f;
    QObject *fallback = f.window->findChild<QObject *>(QStringLiteral("ShortcutFallback"));
    QVERIFY(fallback);
    QWidget *view = f.window->RichEdit1->focusProxy();
    // Shifted keys and keys no item uses are left to the editor.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_C, Qt::ShiftModifier, QStringLiteral("C"));
    // Ctrl+Shift+C inserts the Center tag; with Shift alone the same key is just a capital letter.
    QVERIFY(!fallback->eventFilter(view, &shifted));
    QKeyEvent unused(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Q"));
    QVERIFY(!fallback->eventFilter(view, &unused));
    // The events were not passed on to the editor, so an empty page shows that the filter inserted
    // nothing itself while refusing them.
    QCOMPARE(f.window->RichEdit1->text(), QString());
}

// Creates the QApplication that widgets need and runs the slots. The .moc include is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestTags)
#include "tst_tags.moc"
