// View > Line Numbers, kept in pennix.ini, and the caret's line and column in
// the status bar, following the caret however the user moves it.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <editor/Editor.h>
#include <editor/StylingProbe.h>
#include <settings/SettingsFile.h>
#include <settings/SettingsLocation.h>

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QString storedLineNumbers(const TestEnvironment &environment)
{
    return SettingsFile(environment.settingsFile()).readString(u"View"_s, u"LineNumbers"_s, u"none"_s);
}

void restart(MainWindowFixture &f)
{
    f.window.reset();
    f.window = std::make_unique<TForm1>();
}

// The margin as the item says: shown when checked, hidden when not.
bool marginAsChecked(const MainWindowFixture &f)
{
    const bool checked = f.control(u"LineNumbers1"_s)->isChecked();
    return f.window->RichEdit1->lineNumbers() == checked
        && (StylingProbe::lineNumberWidth(*f.window->RichEdit1) > 0) == checked;
}

} // namespace

class TestLineAndColumn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineNumbersOffAtFirst();
    void lineNumbersKeptAcrossRestart();
    void lineNumbersFromSettings_data();
    void lineNumbersFromSettings();
    void lineNumbersUnwritableSetting();
    void placePanelAfterTheEncoding();
    void placeFollowsTheCaret();
};

void TestLineAndColumn::lineNumbersOffAtFirst()
{
    MainWindowFixture f;
    QAction *item = f.control(u"LineNumbers1"_s);
    QCOMPARE(item->text(), u"&Line Numbers"_s);
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    QVERIFY(item->shortcut().isEmpty());
    QVERIFY(marginAsChecked(f));
    QCOMPARE(storedLineNumbers(f.environment), u"none"_s);
}

void TestLineAndColumn::lineNumbersKeptAcrossRestart()
{
    MainWindowFixture f;
    f.trigger(u"LineNumbers1"_s);
    QVERIFY(f.control(u"LineNumbers1"_s)->isChecked());
    QVERIFY(marginAsChecked(f));
    QCOMPARE(storedLineNumbers(f.environment), u"1"_s);
    // The Desktop keys stay as they were.
    QVERIFY(f.environment.readFile(f.environment.settingsFile()).startsWith("[Desktop]\r\nNew=No\r\n"));
    restart(f);
    QVERIFY(f.control(u"LineNumbers1"_s)->isChecked());
    QVERIFY(marginAsChecked(f));
    f.trigger(u"LineNumbers1"_s);
    QVERIFY(!f.control(u"LineNumbers1"_s)->isChecked());
    QVERIFY(marginAsChecked(f));
    QCOMPARE(storedLineNumbers(f.environment), u"0"_s);
    restart(f);
    QVERIFY(!f.control(u"LineNumbers1"_s)->isChecked());
    QVERIFY(marginAsChecked(f));
    QVERIFY(!f.window->RichEdit1->isModified());
    QVERIFY(f.ui.errors.isEmpty());
}

void TestLineAndColumn::lineNumbersFromSettings_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("junk: off") << QByteArray("yes") << false;
}

void TestLineAndColumn::lineNumbersFromSettings()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, on);
    MainWindowFixture f(firstRunShownSettings() + "[View]\r\nLineNumbers=" + value + "\r\n");
    QCOMPARE(f.control(u"LineNumbers1"_s)->isChecked(), on);
    QVERIFY(marginAsChecked(f));
    QVERIFY(f.ui.errors.isEmpty());
}

// A setting that cannot be written is reported, and the page stays as it was.
void TestLineAndColumn::lineNumbersUnwritableSetting()
{
    MainWindowFixture f;
    const QString blocked = f.environment.writeFile(u"blocker"_s, "a file, not a folder");
    SettingsLocation::setFolderForTesting(blocked);
    f.window = std::make_unique<TForm1>();
    f.ui.errors.clear();
    f.trigger(u"LineNumbers1"_s);
    QCOMPARE(f.ui.errors, QStringList{u"Unable to write to pennix.ini."_s});
    QVERIFY(!f.control(u"LineNumbers1"_s)->isChecked());
    QVERIFY(marginAsChecked(f));
}

// The three panels stay as they are; the place stands after the encoding.
void TestLineAndColumn::placePanelAfterTheEncoding()
{
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const auto *encoding = f.control<QLabel>(u"StatusEncoding"_s);
    const auto *place = f.control<QLabel>(u"StatusPlace"_s);
    QTRY_VERIFY(place->geometry().left() >= encoding->geometry().right());
    QCOMPARE(place->text(), u"Ln 1, Col 1"_s);
    for (int panel = 0; panel < 3; ++panel)
        QVERIFY(f.control<QLabel>(u"StatusPanel%1"_s.arg(panel))->geometry().right() <= encoding->geometry().left());
}

// Arrows, typing, a click, Go to Line and a find each show where the caret
// (or the selection's start) stands; a tab counts to the next multiple of 8.
void TestLineAndColumn::placeFollowsTheCaret()
{
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    Editor &editor = *f.window->RichEdit1;
    auto *view = static_cast<QAbstractScrollArea *>(editor.focusProxy());
    const auto *place = f.control<QLabel>(u"StatusPlace"_s);
    editor.setText(u"one\r\n\ttwo\r\nthree"_s);
    editor.setFocus();
    QTRY_COMPARE(place->text(), u"Ln 1, Col 1"_s);

    QTest::keyClick(view, Qt::Key_Down);
    QTRY_COMPARE(place->text(), u"Ln 2, Col 1"_s);
    QTest::keyClick(view, Qt::Key_End);
    QTRY_COMPARE(place->text(), u"Ln 2, Col 12"_s);
    QTest::keyClicks(view, u"s"_s);
    QTRY_COMPARE(place->text(), u"Ln 2, Col 13"_s);
    // Home goes to the end of the indentation first.
    QTest::keyClick(view, Qt::Key_Home);
    QTRY_COMPARE(place->text(), u"Ln 2, Col 9"_s);
    QTest::keyClick(view, Qt::Key_Left);
    QTRY_COMPARE(place->text(), u"Ln 2, Col 1"_s);

    // A click before the "h" of "three".
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), StylingProbe::pointAt(editor, 13));
    QTRY_COMPARE(place->text(), u"Ln 3, Col 2"_s);

    f.ui.lineAnswers.push_back(2);
    f.trigger(u"GoToLine1"_s);
    QTRY_COMPARE(place->text(), u"Ln 2, Col 1"_s);

    // A match found is selected: its start is shown.
    f.trigger(u"Find1"_s);
    auto *field = f.control<QLineEdit>(u"FindText"_s);
    field->setText(u"ree"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(editor.selLength(), 3);
    QTRY_COMPARE(place->text(), u"Ln 3, Col 3"_s);
    QVERIFY(f.ui.errors.isEmpty());
}

QTEST_MAIN(TestLineAndColumn)
#include "tst_lineandcolumn.moc"
