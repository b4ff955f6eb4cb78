// The find bar under the page and Go to Line, driven as a user does: the
// Search menu, the bar's fields, options, buttons and keys; on large pages
// and with costly patterns, the page stays editable while the bar searches.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <editor/BackgroundSearch.h>
#include <editor/Editor.h>
#include <editor/FindBar.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A shown main window holding a page, with the find bar open on a text.
struct FindWindow {
    // The helpers below look up their controls through this fixture on each call; the struct
    // stores nothing else, so they see the window as it is at that moment.
    MainWindowFixture f;

    // The caret goes to 0 before the bar opens, so a first Next can take a match at 0. The result
    // is false when the window never becomes active or the field lacks the focus at the end, so
    // callers wrap it in QVERIFY. The item decides about the replace row: Replace1 shows it, Find1
    // leaves it out.
    bool open(const QString &page, const QString &find, const QString &item = u"Find1"_s)
    {
        f.window->show();
        // Only widgets of an active window get the focus, and hasFocus() is asked both below and
        // in several tests.
        if (!QTest::qWaitForWindowActive(f.window.get()))
            return false;
        editor()->setText(page);
        // With nothing selected, opening the bar takes no find text from the page;
        // takesSelectedTextWhenOpened covers the other case.
        editor()->setSelStart(0);
        f.trigger(item);
        field()->setText(find);
        return field()->hasFocus();
    }

    Editor *editor() const { return f.window->RichEdit1; }
    QLineEdit *field() const { return f.control<QLineEdit>(u"FindText"_s); }
    QLineEdit *replacement() const { return f.control<QLineEdit>(u"ReplaceText"_s); }
    QCheckBox *option(const QString &name) const { return f.control<QCheckBox>(name); }
    // QTest clicks at the centre of the button, as a mouse would, so the replace buttons need a
    // bar opened with Replace1.
    void click(const QString &button) const { QTest::mouseClick(f.control<QPushButton>(button), Qt::LeftButton); }
    // The note tells how a step or a Replace All went, the label behind count() how many matches
    // the page has. The two change independently, so a test often has to check both.
    QString note() const { return f.control<QLabel>(u"FindNote"_s)->text(); }
    QString count() const { return f.control<QLabel>(u"MatchCount"_s)->text(); }
    // The selection as "start+length".
    QString selection() const { return u"%1+%2"_s.arg(editor()->selStart()).arg(editor()->selLength()); }
    FindBar *bar() const { return f.control<FindBar>(u"FindBar1"_s); }
    // Its isRunning() and its stoppedByChange signal let a test see that an edit broke off a
    // count, which the label alone would not show.
    BackgroundSearch *counter() const { return f.control<BackgroundSearch>(u"MatchCounter"_s); }
    // A key typed into the page, delivered by the event loop.
    void postKey(char16_t c) const
    {
        // Qt's key codes for letters are the upper-case characters: a z is sent with the code
        // 0x5A, while its text stays a small z.
        const int key = QChar(c).toUpper().unicode();
        // The events are queued, so postKey returns before the page has seen the key and callers
        // wait for its effect with QTRY. The queue deletes each event after delivery, so nothing
        // here may delete or reuse one. They go to the focus proxy, the widget that takes input
        // for the editor.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(editor()->focusProxy(), new QKeyEvent(type, key, Qt::NoModifier, QString(QChar(c))));
    }
};

// A page that takes a while to search: the pattern below tries each line's
// run of a's in every way before it gives up on it (about a millisecond a
// line), and finds the line's x.
const QString slowPattern = u"(a|aa)+$|x"_s;
// Each line is 22 a's, a blank, an x and CR LF, together 26 characters, so the second line starts
// at 26. The a's can be split into ones and twos in 28,657 ways, none of which matches because a
// blank follows the run. That leaves one match a line, the x.
QString slowPage(int lines)
{
    QString page;
    for (int i = 0; i < lines; ++i)
        page += QString(22, u'a') + u" x\r\n"_s;
    return page;
}

const QString tooCostly = u"The pattern is too costly on this page"_s;

} // namespace

// Qt Test runs the private slots in the order declared. A slot with a partner of the same name
// ending in _data runs once for each row the partner adds. Each test makes its own FindWindow, so
// it starts with a fresh window and page.
class TestFindBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findWithOptions_data();
    void findWithOptions();
    void wrapsAroundWithNote_data();
    void wrapsAroundWithNote();
    void enterAndShiftEnter();
    void escapeLeavesMatchSelectedInPage();
    void findNextKeyFromThePage();
    void takesSelectedTextWhenOpened();
    void invalidRegularExpressionShownInBar();
    void countFollowsThePage();
    void replaceSelectedMatch();
    void replaceAllIsOneUndo_data();
    void replaceAllIsOneUndo();
    void replaceRowOnlyWhenReplacing();
    void runawayPatternEndsWithNoteWhileTyping();
    void changeStopsCountAndAFreshOneFollows();
    void escapeStopsLongSearch_data();
    void escapeStopsLongSearch();
    void replaceAllReportStays();
    void replaceAllOnLargePage();
    void findPreviousAmongManyMatches_data();
    void findPreviousAmongManyMatches();
    void goToLine_data();
    void goToLine();
    void goToLineCancelled();
};

void TestFindBar::findWithOptions_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("selections");  // after each Next, from the start
    QTest::addColumn<QString>("count");

    QTest::newRow("ignoring case") << u"Cat cat CAT"_s << u"cat"_s << QStringList() << QStringList{"0+3", "4+3", "8+3"}
                                   << u"3 matches"_s;
    // CAT is found only at 8, so the second Next passes the end and comes back to the same place.
    QTest::newRow("match case") << u"Cat cat CAT"_s << u"CAT"_s << QStringList{"MatchCase"} << QStringList{"8+3", "8+3"}
                                << u"1 match"_s;
    // The cat at 3 ends concat and the one at 11 begins cats, so both touch other letters; only
    // the one at 7 stands alone.
    QTest::newRow("whole word") << u"concat cat cats"_s << u"cat"_s << QStringList{"WholeWord"}
                                << QStringList{"7+3", "7+3"} << u"1 match"_s;
    // The matches differ in length: the closing tag at 5 is one longer for its slash, so the next
    // one starts at 10.
    QTest::newRow("regular expression") << u"<H1>x</H1><H2>"_s << u"</?H\\d>"_s << QStringList{"RegularExpression"}
                                        << QStringList{"0+4", "5+5", "10+4"} << u"3 matches"_s;
    // Matching case rules out the small p at 0. The expression takes the rest of a tag's name, so
    // the match at 8 is 4 long, and the third Next wraps to 4.
    QTest::newRow("all three") << u"<p> <P> <Pre>"_s << u"<P\\w*"_s
                               << QStringList{"MatchCase", "WholeWord", "RegularExpression"}
                               << QStringList{"4+2", "8+4", "4+2"} << u"2 matches"_s;
    // Positions count UTF-16 units: a, CR, LF and NUL take 0 to 3 and the emoji 4 and 5, so the
    // first b is at 6 and the one after CR LF at 9. The literal carries its length, so the NUL
    // does not cut it short.
    QTest::newRow("past CR LF, NUL and emoji") << u"a\r\n\0😀b\r\nb"_s << u"b"_s << QStringList()
                                               << QStringList{"6+1", "9+1"} << u"2 matches"_s;
}

void TestFindBar::findWithOptions()
{
    QFETCH(QString, page);
    QFETCH(QString, find);
    QFETCH(QStringList, options);
    QFETCH(QStringList, selections);
    QFETCH(QString, count);

    FindWindow w;
    if (page.contains(u'\0'))
        page.replace(u'\0', QChar(0));
    QVERIFY(w.open(page, find));
    for (const QString &name : options)
        w.option(name)->setChecked(true);
    // The find text was there before the options, so each checkbox has to renew the count. It is
    // compared without waiting: on a page this small it must be there as soon as the option is
    // set.
    QCOMPARE(w.count(), count);
    for (const QString &expected : selections) {
        w.click(u"FindNextButton"_s);
        QCOMPARE(w.selection(), expected);
    }
    QCOMPARE(w.editor()->text(), page);
}

void TestFindBar::wrapsAroundWithNote_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("selection");
    // "ab ab ab" with the caret at 4: backward, the match before is at 0;
    // forward, the one after at 6; then each goes past its end.
    QTest::newRow("next") << u"FindNext1"_s << u"Passed the end of the page, went on from the start"_s << u"0+2"_s;
    QTest::newRow("previous") << u"FindPrevious1"_s << u"Passed the start of the page, went on from the end"_s
                              << u"6+2"_s;
}

void TestFindBar::wrapsAroundWithNote()
{
    QFETCH(QString, item);
    QFETCH(QString, note);
    QFETCH(QString, selection);

    FindWindow w;
    QVERIFY(w.open(u"ab ab ab"_s, u"ab"_s));
    w.editor()->setSelStart(4);
    w.f.trigger(item);
    QCOMPARE(w.note(), QString());
    // From 4, Next takes the match at 6. Previous takes the one at 3, which begins before the
    // caret though it ends after it.
    QCOMPARE(w.selection(), item == u"FindNext1" ? u"6+2"_s : u"3+2"_s);
    w.f.trigger(item);
    // Backward, the match at 0 is still ahead, so this row needs a third step to go round to 6;
    // forward, the second step already wraps to 0.
    if (item == u"FindPrevious1") {
        QCOMPARE(w.selection(), u"0+2"_s);
        w.f.trigger(item);
    }
    QCOMPARE(w.selection(), selection);
    QCOMPARE(w.note(), note);
    // The next step inside the page clears the note.
    w.f.trigger(item);
    // From 0 forward and from 6 backward alike, the next match is the one at 3, reached without
    // wrapping.
    QCOMPARE(w.note(), QString());

    w.field()->setText(u"zz"_s);
    w.f.trigger(item);
    // A step that goes all the way round without a match must say so, not that it passed an end of
    // the page.
    QCOMPARE(w.note(), u"Not found"_s);
    QCOMPARE(w.count(), u"0 matches"_s);
}

void TestFindBar::enterAndShiftEnter()
{
    FindWindow w;
    QVERIFY(w.open(u"x x x"_s, u"x"_s));
    // A match right at the caret counts for Next, so the first Enter selects the x at 0 and not
    // the one at 2.
    QTest::keyClick(w.field(), Qt::Key_Return);
    QCOMPARE(w.selection(), u"0+1"_s);
    // The keypad's Enter has its own key code and arrives with a modifier, which must not be taken
    // for Shift.
    QTest::keyClick(w.field(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.selection(), u"2+1"_s);
    QTest::keyClick(w.field(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(w.selection(), u"0+1"_s);
    // The matches are selected in the page while the focus stays in the field, so the user can go
    // on editing the text.
    QVERIFY(w.field()->hasFocus());
    QCOMPARE(w.field()->text(), u"x"_s);
}

void TestFindBar::escapeLeavesMatchSelectedInPage()
{
    FindWindow w;
    QVERIFY(w.open(u"one two"_s, u"two"_s));
    QTest::keyClick(w.field(), Qt::Key_Return);
    // Esc closes the bar only when no step is searching; during one it just stops the search, as
    // escapeStopsLongSearch shows.
    QTest::keyClick(w.field(), Qt::Key_Escape);
    QVERIFY(w.f.control<QWidget>(u"FindBar1"_s)->isHidden());
    // The editor hands its focus to its proxy, so the proxy is the widget to ask. The wait lets
    // the event loop finish the move.
    QTRY_VERIFY(w.editor()->focusProxy()->hasFocus());
    QCOMPARE(w.selection(), u"4+3"_s);
    QCOMPARE(w.editor()->selectedText(), u"two"_s);

    // From an option of the bar as well.
    w.f.trigger(u"Find1"_s);
    // A checkbox that is not held down makes no use of Esc, and Qt passes a key nobody accepted on
    // to the parent widgets, so the bar can still act on it.
    w.option(u"WholeWord"_s)->setFocus();
    QTRY_VERIFY(w.option(u"WholeWord"_s)->hasFocus());
    QTest::keyClick(w.option(u"WholeWord"_s), Qt::Key_Escape);
    QVERIFY(w.f.control<QWidget>(u"FindBar1"_s)->isHidden());
    QTRY_VERIFY(w.editor()->focusProxy()->hasFocus());
    QCOMPARE(w.selection(), u"4+3"_s);
}

// After Esc, F3 and Shift+F3 go on with the same text and leave the focus
// in the page; with no text yet, F3 opens the bar for one.
void TestFindBar::findNextKeyFromThePage()
{
    FindWindow w;
    QVERIFY(w.open(u"ab ab ab"_s, QString()));
    QTest::keyClick(w.field(), Qt::Key_Escape);
    w.f.trigger(u"FindNext1"_s);
    QVERIFY(w.field()->hasFocus());
    w.field()->setText(u"ab"_s);
    QTest::keyClick(w.field(), Qt::Key_Escape);
    QTRY_VERIFY(w.editor()->focusProxy()->hasFocus());
    // Now the bar is closed but has a text: from the caret at 0, the two steps go to the matches
    // at 0 and 3.
    w.f.trigger(u"FindNext1"_s);
    w.f.trigger(u"FindNext1"_s);
    QCOMPARE(w.selection(), u"3+2"_s);
    w.f.trigger(u"FindPrevious1"_s);
    QCOMPARE(w.selection(), u"0+2"_s);
    QVERIFY(w.editor()->focusProxy()->hasFocus());
    // The steps brought the closed bar back without giving it the focus.
    QVERIFY(w.f.control<QWidget>(u"FindBar1"_s)->isVisible());
}

void TestFindBar::takesSelectedTextWhenOpened()
{
    FindWindow w;
    QVERIFY(w.open(u"alpha\r\nbeta"_s, u"x"_s));
    QTest::keyClick(w.field(), Qt::Key_Escape);
    // The first line takes 0 to 4 and CR LF 5 and 6, so 7+4 is the whole of beta.
    w.editor()->setSelection(7, 4);
    w.f.trigger(u"Find1"_s);
    QCOMPARE(w.field()->text(), u"beta"_s);
    // The text taken over is selected in the field, so the first key typed replaces it.
    QCOMPARE(w.field()->selectedText(), u"beta"_s);
    // A selection over a line break is no find text.
    QTest::keyClick(w.field(), Qt::Key_Escape);
    // 3+5 runs from the h of the first line over CR LF to the b of the second; the field then
    // keeps the text it had.
    w.editor()->setSelection(3, 5);
    w.f.trigger(u"Find1"_s);
    QCOMPARE(w.field()->text(), u"beta"_s);
}

void TestFindBar::invalidRegularExpressionShownInBar()
{
    FindWindow w;
    QVERIFY(w.open(u"a(b"_s, u"a("_s));
    // As plain text the parenthesis is a character like others, and the page has this pair once.
    QCOMPARE(w.count(), u"1 match"_s);
    w.option(u"RegularExpression"_s)->setChecked(true);
    // The pattern is two characters long, so position 3, counted from 1, is just past its end.
    QCOMPARE(w.note(), u"Not a valid regular expression: missing closing parenthesis at position 3"_s);
    // The count is empty rather than zero, since an expression that cannot run says nothing about
    // the page.
    QCOMPARE(w.count(), QString());
    QSignalSpy changes(w.editor(), &Editor::changed);
    // Calling click() needs no visible button; a bar opened with Find1 hides ReplaceAllButton, so
    // a mouse click would not do for it.
    for (const QString &button : {u"FindNextButton"_s, u"FindPreviousButton"_s, u"ReplaceButton"_s, u"ReplaceAllButton"_s})
        QMetaObject::invokeMethod(w.f.control<QPushButton>(button), &QPushButton::click);
    // The buttons leave everything as it was: the note, the text, the selection at 0+0, and the
    // fixture's list of errors, which stays empty because the bar alone reports the mistake.
    QCOMPARE(w.note(), u"Not a valid regular expression: missing closing parenthesis at position 3"_s);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(w.selection(), u"0+0"_s);
    QVERIFY(w.f.ui.errors.isEmpty());
    // Mended, the note goes.
    w.field()->setText(u"a\\("_s);
    QCOMPARE(w.note(), QString());
    QCOMPARE(w.count(), u"1 match"_s);
}

void TestFindBar::countFollowsThePage()
{
    FindWindow w;
    QVERIFY(w.open(u"ab"_s, u"b"_s));
    QCOMPARE(w.count(), u"1 match"_s);
    w.editor()->setSelStart(2);
    w.editor()->replaceSelection(u"bb"_s);
    // The page is now abbb, with three matches. The count after an edit may come later, hence the
    // wait.
    QTRY_COMPARE(w.count(), u"3 matches"_s);
}

void TestFindBar::replaceSelectedMatch()
{
    FindWindow w;
    QVERIFY(w.open(u"<B>a</B> <B>"_s, u"<(/?)B>"_s, u"Replace1"_s));
    w.option(u"RegularExpression"_s)->setChecked(true);
    // The \1 puts back what the group caught: nothing for an opening tag, the slash for a closing
    // one.
    w.replacement()->setText(u"<\\1STRONG>"_s);
    // The first Replace only finds: nothing was selected.
    w.click(u"ReplaceButton"_s);
    QCOMPARE(w.editor()->text(), u"<B>a</B> <B>"_s);
    QCOMPARE(w.selection(), u"0+3"_s);
    // With a match selected, Replace changes it and selects the next. The new tag is 8 long
    // instead of 3, so the closing tag moves from 4 to 9.
    w.click(u"ReplaceButton"_s);
    QCOMPARE(w.editor()->text(), u"<STRONG>a</B> <B>"_s);
    QCOMPARE(w.selection(), u"9+4"_s);
    w.click(u"ReplaceButton"_s);
    QCOMPARE(w.editor()->text(), u"<STRONG>a</STRONG> <B>"_s);
    QVERIFY(w.editor()->isModified());
}

void TestFindBar::replaceAllIsOneUndo_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("note");

    const QString nul(QChar(0));
    // The NUL and the emoji, which is two UTF-16 units, stand before later matches, so a
    // replacement that miscounted or stopped at either would spoil the rest of the page.
    const QString page = u"<b>😀</b>\r\n"_s + nul + u"<B>x</b>\r\n"_s;
    // Case is ignored, so the capital B is replaced as well: two matches on each line, four in
    // all.
    QTest::newRow("plain") << page << u"b>"_s << false << u"em>"_s
                           << u"<em>😀</em>\r\n"_s + nul + u"<em>x</em>\r\n"_s << u"Replaced 4 matches"_s;
    QTest::newRow("line breaks by expression") << page << u"\\r\\n"_s << true << u" "_s
                                               << u"<b>😀</b> "_s + nul + u"<B>x</b> "_s << u"Replaced 2 matches"_s;
    // In the replacement, \0 is the whole match, so the emoji and the NUL each come back between
    // brackets.
    QTest::newRow("emoji and NUL") << page << u"😀|\\x00"_s << true << u"[\\0]"_s
                                   << u"<b>[😀]</b>\r\n["_s + nul + u"]<B>x</b>\r\n"_s << u"Replaced 2 matches"_s;
    QTest::newRow("one") << page << u"x"_s << false << u"y"_s
                         << u"<b>😀</b>\r\n"_s + nul + u"<B>y</b>\r\n"_s << u"Replaced 1 match"_s;
}

void TestFindBar::replaceAllIsOneUndo()
{
    QFETCH(QString, page);
    QFETCH(QString, find);
    QFETCH(bool, regularExpression);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(QString, note);

    FindWindow w;
    QVERIFY(w.open(page, find, u"Replace1"_s));
    w.option(u"RegularExpression"_s)->setChecked(regularExpression);
    w.replacement()->setText(replacement);
    // Cleared here, so the modified state checked below comes from the replacement and not from
    // the setup.
    w.editor()->setModified(false);
    QSignalSpy changes(w.editor(), &Editor::changed);

    w.click(u"ReplaceAllButton"_s);
    QCOMPARE(w.editor()->text(), expected);
    // However many matches a row has, four in the first, the editor reports a single change.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(w.note(), note);
    QVERIFY(w.editor()->isModified());
    QCOMPARE(w.f.statusText(1), u"Modified"_s);

    // One Undo has to bring back all the matches, and one Redo has to replace them all again.
    w.f.trigger(u"Undo1"_s);
    QCOMPARE(w.editor()->text(), page);
    w.f.trigger(u"Redo1"_s);
    QCOMPARE(w.editor()->text(), expected);
}

void TestFindBar::replaceRowOnlyWhenReplacing()
{
    FindWindow w;
    QVERIFY(w.open(u"a"_s, u"a"_s));
    QVERIFY(w.replacement()->isHidden());
    QVERIFY(w.f.control<QPushButton>(u"ReplaceAllButton"_s)->isHidden());
    w.f.trigger(u"Replace1"_s);
    QVERIFY(w.replacement()->isVisible());
    QVERIFY(w.field()->hasFocus());
    // Find1 on a bar that is already open takes the replace row away again.
    w.f.trigger(u"Find1"_s);
    QVERIFY(w.replacement()->isHidden());
}

// A pattern that backtracks without end, typed with the bar open: the page
// takes the keys typed meanwhile, and the count ends with the note.
void TestFindBar::runawayPatternEndsWithNoteWhileTyping()
{
    // These lines keep the count busy for some 300 milliseconds, so the key arrives while it is
    // still running.
    QString page = slowPage(300);
    for (int i = 0; i < 9000; ++i)
        page += u"<p>A line of words on the page.</p>\r\n"_s;
    // Forty a's can be split in 165,580,141 ways, and the exclamation mark keeps each of them from
    // matching. The count gets through the runs of 22 but gives up on this one.
    page += QString(40, u'a') + u"!"_s;
    FindWindow w;
    QVERIFY(w.open(page, slowPattern));
    w.editor()->setSelStart(0);
    w.option(u"RegularExpression"_s)->setChecked(true);
    // Setting the option starts the count and returns before it is done; otherwise the page would
    // stand still meanwhile.
    QVERIFY(w.counter()->isRunning());
    // The spy starts only now, so stops caused by setting the page and the option are not in its
    // number.
    QSignalSpy stopped(w.counter(), &BackgroundSearch::stoppedByChange);

    w.postKey(u'z');
    QTRY_VERIFY(w.editor()->text().startsWith(u'z'));
    QCOMPARE(stopped.count(), 1);
    // The count begun after the z goes through the slow lines again before it reaches the last
    // one, so this needs more than the usual wait.
    QTRY_COMPARE_WITH_TIMEOUT(w.note(), tooCostly, 20000);
    QCOMPARE(w.count(), QString());
    QCOMPARE(w.editor()->text(), u"z"_s + page);
    QVERIFY(w.f.ui.errors.isEmpty());
}

// Typing with the bar open: the key does not wait for the count, which it
// stops; the count of the page as it now is follows.
void TestFindBar::changeStopsCountAndAFreshOneFollows()
{
    // The empty first line gives the typed x a place of its own. It adds one match and touches no
    // run of a's, so 400 becomes 401.
    const QString page = u"\r\n"_s + slowPage(400);
    FindWindow w;
    QVERIFY(w.open(page, slowPattern));
    w.editor()->setSelStart(0);
    w.option(u"RegularExpression"_s)->setChecked(true);
    QSignalSpy stopped(w.counter(), &BackgroundSearch::stoppedByChange);
    // Waiting for the label makes sure that the key arrives during a count.
    QTRY_COMPARE(w.count(), u"Searching…"_s);

    w.postKey(u'x');
    QTRY_COMPARE(stopped.count(), 1);
    QVERIFY(w.editor()->text().startsWith(u'x'));
    QTRY_COMPARE_WITH_TIMEOUT(w.count(), u"401 matches"_s, 20000);
    // Still one: the fresh count ran to its end without being stopped.
    QCOMPARE(stopped.count(), 1);
}

void TestFindBar::escapeStopsLongSearch_data()
{
    QTest::addColumn<QString>("item");      // how the bar is opened
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("button");    // empty: F3 from the page
    QTest::addColumn<QString>("note");

    // Without a match, a step goes through the whole page and on from its other end.
    const QString none = u"(a|aa)+$"_s;
    QTest::newRow("Next") << u"Find1"_s << none << u"FindNextButton"_s << u"Search stopped"_s;
    QTest::newRow("Previous") << u"Find1"_s << none << u"FindPreviousButton"_s << u"Search stopped"_s;
    // This pattern does match, once on each line, so the search can have found matches before Esc
    // comes, and even then none may be replaced.
    QTest::newRow("Replace All") << u"Replace1"_s << slowPattern << u"ReplaceAllButton"_s
                                 << u"Replace All stopped, nothing was replaced"_s;
    QTest::newRow("F3 and Esc in the page") << u"Find1"_s << none << QString() << u"Search stopped"_s;
}

void TestFindBar::escapeStopsLongSearch()
{
    QFETCH(QString, item);
    QFETCH(QString, pattern);
    QFETCH(QString, button);
    QFETCH(QString, note);

    // At about a millisecond a line this is some three seconds of work, so Esc comes long before
    // the end.
    const QString page = slowPage(3000);
    FindWindow w;
    QVERIFY(w.open(page, pattern, item));
    w.option(u"RegularExpression"_s)->setChecked(true);
    w.replacement()->setText(u"y"_s);
    // The second line starts at 26, so this selects five of its a's. Being no match, the selection
    // shows whether a stopped search moved it.
    w.editor()->setSelection(27, 5);
    w.editor()->setModified(false);
    QSignalSpy changes(w.editor(), &Editor::changed);

    QWidget *escapeFrom = w.field();
    // In the F3 row the first Esc closes the bar, and FindNext1 brings it back with the focus left
    // in the page. The Esc that stops the search therefore has to go to the page, not to the
    // field.
    if (button.isEmpty()) {
        QTest::keyClick(w.field(), Qt::Key_Escape);
        QVERIFY(w.bar()->isHidden());
        w.f.trigger(u"FindNext1"_s);
        escapeFrom = w.editor()->focusProxy();
        QTRY_VERIFY(escapeFrom->hasFocus());
    } else {
        w.click(button);
    }
    // The click or F3 has returned with the search still going, which leaves the event loop free
    // to take the Esc.
    QVERIFY(w.bar()->isSearching());
    // Its progress, once it has taken more than a moment.
    QTRY_VERIFY(w.note().startsWith(u"Searching… "_s) && w.note().endsWith(u'%'));
    QTest::keyClick(escapeFrom, Qt::Key_Escape);

    // Checked without a wait: the search has to be over when the key press returns.
    QVERIFY(!w.bar()->isSearching());
    QCOMPARE(w.note(), note);
    QVERIFY(w.bar()->isVisible());
    QCOMPARE(w.selection(), u"27+5"_s);
    QCOMPARE(w.editor()->text(), page);
    QCOMPARE(changes.count(), 0);
    QVERIFY(!w.editor()->isModified());
    // With nothing searching, Esc closes the bar.
    if (!button.isEmpty()) {
        QTest::keyClick(w.field(), Qt::Key_Escape);
        QVERIFY(w.bar()->isHidden());
    }
}

// The report of Replace All outlasts the count of the page it changed, and
// the typing after it; it goes with the next edit of the text to find.
void TestFindBar::replaceAllReportStays()
{
    FindWindow w;
    QVERIFY(w.open(u"a a a"_s, u"a"_s, u"Replace1"_s));
    w.replacement()->setText(u"b"_s);
    QCOMPARE(w.count(), u"3 matches"_s);
    w.click(u"ReplaceAllButton"_s);
    QCOMPARE(w.note(), u"Replaced 3 matches"_s);
    // Waiting for the new count first makes the next line check the note after that count has
    // arrived.
    QTRY_COMPARE(w.count(), u"0 matches"_s);
    QCOMPARE(w.note(), u"Replaced 3 matches"_s);

    w.editor()->setSelStart(0);
    // The page becomes ab b b, which has one a again.
    w.editor()->replaceSelection(u"a"_s);
    QTRY_COMPARE(w.count(), u"1 match"_s);
    QCOMPARE(w.note(), u"Replaced 3 matches"_s);

    // Setting a new text clears the report at once and counts the three b's now in the page.
    w.field()->setText(u"b"_s);
    QCOMPARE(w.note(), QString());
    QCOMPARE(w.count(), u"3 matches"_s);
}

// A Replace All that takes a while shows how far it is, then replaces every
// match in one change.
void TestFindBar::replaceAllOnLargePage()
{
    const QString page = slowPage(800);
    FindWindow w;
    QVERIFY(w.open(page, slowPattern, u"Replace1"_s));
    w.option(u"RegularExpression"_s)->setChecked(true);
    w.replacement()->setText(u"y"_s);
    QSignalSpy changes(w.editor(), &Editor::changed);

    w.click(u"ReplaceAllButton"_s);
    QTRY_VERIFY(w.note().startsWith(u"Searching… "_s));
    // While the note shows progress the page is still untouched, as the replacing comes after the
    // search.
    QCOMPARE(changes.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(w.note(), u"Replaced 800 matches"_s, 30000);
    QCOMPARE(changes.count(), 1);
    QString expected = page;
    // The runs of a's match nothing, so a plain exchange of each line's x gives the text that the
    // expression must give.
    expected.replace(u'x', u'y');
    QCOMPARE(w.editor()->text(), expected);
    w.f.trigger(u"Undo1"_s);
    QCOMPARE(w.editor()->text(), page);
}

void TestFindBar::findPreviousAmongManyMatches_data()
{
    QTest::addColumn<bool>("regularExpression");
    QTest::newRow("plain") << false;
    QTest::newRow("regular expression") << true;
}

// Shift+Enter from the end of a page with 500,000 matches selects the last
// match, then the one before.
void TestFindBar::findPreviousAmongManyMatches()
{
    QFETCH(bool, regularExpression);
    QString page;
    // Each piece is 10 characters long and starts with its x, so the page has 5,000,000 characters
    // and its last match is at 4,999,990.
    page.reserve(5000000);
    for (int i = 0; i < 500000; ++i)
        page += u"x <p>a</p>"_s;
    FindWindow w;
    QVERIFY(w.open(page, u"x"_s));
    w.option(u"RegularExpression"_s)->setChecked(regularExpression);
    // From the end, all the matches lie before the caret, so neither step back wraps and the note
    // stays empty.
    w.editor()->setSelStart(static_cast<int>(page.size()));
    QTest::keyClick(w.field(), Qt::Key_Return, Qt::ShiftModifier);
    // A step on a page this large may finish only after the key press returns. The second key must
    // wait for it, since it goes on from this selection.
    QTRY_COMPARE(w.selection(), u"4999990+1"_s);
    QTest::keyClick(w.field(), Qt::Key_Return, Qt::ShiftModifier);
    QTRY_COMPARE(w.selection(), u"4999980+1"_s);
    QCOMPARE(w.note(), QString());
    QTRY_COMPARE(w.count(), u"500000 matches"_s);
}

void TestFindBar::goToLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("caret");
    QTest::newRow("second line") << 2 << 5;
    QTest::newRow("last line") << 3 << 10;
    QTest::newRow("past the end: the last line") << 1000 << 10;
}

void TestFindBar::goToLine()
{
    QFETCH(int, line);
    QFETCH(int, caret);
    FindWindow w;
    QVERIFY(w.open(u"one\r\n😀x\r\nthree"_s, QString()));
    w.editor()->setSelection(6, 1);  // on line 2
    w.editor()->setModified(false);
    // The fixture answers the question for a line from this list, so the answer must be there
    // before the menu item is triggered.
    w.f.ui.lineAnswers.push_back(line);

    w.f.trigger(u"GoToLine1"_s);
    // The question is asked once and offers the line of the selection, counted from 1.
    QCOMPARE(w.f.ui.lineQuestions, QList<int>{2});
    QCOMPARE(w.selection(), u"%1+0"_s.arg(caret));
    QTRY_VERIFY(w.editor()->focusProxy()->hasFocus());
    QVERIFY(!w.editor()->isModified());
}

void TestFindBar::goToLineCancelled()
{
    FindWindow w;
    QVERIFY(w.open(u"one\r\ntwo"_s, QString()));
    w.editor()->setSelection(6, 1);
    // An empty optional stands for a cancelled question; the selection must then stay, not shrink
    // to a caret.
    w.f.ui.lineAnswers.push_back(std::nullopt);
    w.f.trigger(u"GoToLine1"_s);
    QCOMPARE(w.selection(), u"6+1"_s);
}

QTEST_MAIN(TestFindBar)

#include "tst_findbar.moc"
