// The settings loader at start-up, the View toggles and the first-run text.
#include "MainWindowFixture.h"
#include "OpenCounter.h"

#include <app/Unit1.h>
#include <editor/Editor.h>
#include <settings/FirstRunText.h>
#include <settings/SettingsLocation.h>

#include <QAction>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives a settings file whose one section is `[Desktop]`, so that the lines passed in fall under
// it. Each of them must bring its own "\r\n". The non-empty `New` marker keeps the loader away
// from the first-run text, so tests built on this need no pennix.txt.
QByteArray desktop(const QByteArray &lines)
{
    return QByteArrayLiteral("[Desktop]\r\nNew=No\r\n") + lines;
}

} // namespace

// Every test builds its own window, because the loader runs inside the TForm1 constructor:
// settings and pennix.txt have to be on disk before that line. Tests about the start itself set up
// TestEnvironment and ScriptedModalUi by hand, the others let MainWindowFixture do it. Qt Test
// runs a slot once for each row of the slot that has its name plus `_data`.
class TestLoader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartWithFirstRunText();
    void firstStartWithoutFirstRunText();
    void emptyFirstRunTextChangesNothing();
    void firstRunTextLookup_data();
    void firstRunTextLookup();
    void markerSkipsFirstRunText_data();
    void markerSkipsFirstRunText();
    void barsFromSettings_data();
    void barsFromSettings();
    void colorsFromSettings_data();
    void colorsFromSettings();
    void badBackgroundStopsLoader();
    void wordWrapFromSettings();
    void toggleToolBarTwice();
    void toggleWizardsThroughMenu();
    void hiddenToolBarKeepsWizardsSetting();
    void unwritableSettingsReportedOnChange();
    void settingsWriteSucceedingAgainResets();
    void readOnlySettingsReportedOnce();
    void typingReadsNoSettings_data();
    void typingReadsNoSettings();
    void settingsFileNotRegular_data();
    void settingsFileNotRegular();
    void unwritableSettingsStopToggle();
    void loaderAgainKeepsShownBars();
};

// With neither settings nor marker the loader puts pennix.txt into the editor. That counts as a
// change, so the page is modified, Save is on and the marker gets written, all before the user
// types.
void TestLoader::firstStartWithFirstRunText()
{
    // Declared before the window so that they are destroyed after it: locals go in reverse order,
    // and the window may still need its folders and the scripted boxes.
    TestEnvironment environment;
    ScriptedModalUi ui;
    environment.writeFile(QStringLiteral("pennix.txt"), "Welcome\nto Pennix\n");

    TForm1 window;

    QVERIFY(ui.errors.isEmpty());
    // Both lone "\n" of the file have become "\r\n" in the editor.
    QCOMPARE(window.RichEdit1->text(), QStringLiteral("Welcome\r\nto Pennix\r\n"));
    QVERIFY(window.RichEdit1->isModified());
    QVERIFY(controlNamed(&window, QStringLiteral("Save1"))->isEnabled());
    QCOMPARE(statusPanelText(&window, 1), QStringLiteral("Modified"));
    // The caption stops after the dash: the first-run text fills the page but does not become the
    // current file.
    QCOMPARE(window.windowTitle(), QStringLiteral("Pennix 1.0 - "));
    QVERIFY(!window.RichEdit1->wordWrap());
    QVERIFY(controlNamed(&window, QStringLiteral("ToolBar2"))->isChecked() && controlNamed(&window, QStringLiteral("StatusBar2"))->isChecked() && controlNamed(&window, QStringLiteral("Wizards2"))->isChecked());
    QVERIFY(!controlNamed<QToolBar>(&window, QStringLiteral("ToolBar1"))->isHidden());
    QVERIFY(!controlNamed<QStatusBar>(&window, QStringLiteral("StatusBar1"))->isHidden());
    QCOMPARE(window.RichEdit1->backgroundColor(), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(window.RichEdit1->textColor(), QColor(0, 0, 0));
    // The whole file is compared, so the defaults that were applied for bars and colors must not
    // have been written along with the marker.
    QCOMPARE(environment.readFile(environment.settingsFile()), QByteArrayLiteral("[Desktop]\r\nNew=No\r\n"));
}

// Without pennix.txt the start reports one error and goes on with an empty, unmodified page. As
// nothing changed, no marker is stored, so a later start finds none and looks for the text again.
void TestLoader::firstStartWithoutFirstRunText()
{
    TestEnvironment environment;
    ScriptedModalUi ui;

    TForm1 window;

    QCOMPARE(ui.errors, QStringList{QStringLiteral("Cannot open file pennix.txt.")});
    QCOMPARE(window.windowTitle(), QStringLiteral("Pennix 1.0 - "));
    QVERIFY(!controlNamed(&window, QStringLiteral("Save1"))->isEnabled());
    QVERIFY(!controlNamed<QToolButton>(&window, QStringLiteral("SpeedButton3"))->isEnabled());
    QVERIFY(controlNamed(&window, QStringLiteral("ToolBar2"))->isChecked() && controlNamed(&window, QStringLiteral("StatusBar2"))->isChecked() && controlNamed(&window, QStringLiteral("Wizards2"))->isChecked());
    // Not even an empty settings file may be left behind.
    QVERIFY(!QFile::exists(environment.settingsFile()));
}

// A text of no bytes opens without an error but changes nothing in the editor, and it is the
// change that stores the marker. So the page stays unmodified and no settings file appears.
void TestLoader::emptyFirstRunTextChangesNothing()
{
    TestEnvironment environment;
    ScriptedModalUi ui;
    environment.writeFile(QStringLiteral("pennix.txt"), QByteArray());

    TForm1 window;

    QVERIFY(ui.errors.isEmpty());
    QVERIFY(!window.RichEdit1->isModified());
    QVERIFY(!controlNamed(&window, QStringLiteral("Save1"))->isEnabled());
    QVERIFY(!QFile::exists(environment.settingsFile()));
}

// Covers the four combinations of a copy in the working directory and an installed one. `found`
// says which of the two paths is expected, and the working directory wins when both are there.
void TestLoader::firstRunTextLookup_data()
{
    QTest::addColumn<bool>("inWorkingDirectory");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("found");
    QTest::newRow("working directory only") << true << false << "working";
    QTest::newRow("working directory before installed copy") << true << true << "working";
    QTest::newRow("installed copy only") << false << true << "installed";
    // The bare name again, so that reading it reports "pennix.txt" missing.
    QTest::newRow("neither") << false << false << "working";
}

// Calls the lookup alone, with no window. It is given the folder of the program and has to work
// out the data folder beside it.
void TestLoader::firstRunTextLookup()
{
    QFETCH(bool, inWorkingDirectory);
    QFETCH(bool, installed);
    QFETCH(QString, found);
    TestEnvironment environment;
    if (inWorkingDirectory)
        environment.writeFile(QStringLiteral("pennix.txt"), "here\n");
    // An installation somewhere else: prefix/bin/pennix and prefix/share/pennix/pennix.txt.
    QTemporaryDir prefix;
    // Both folders are made in every row, so in the rows without an installed copy it is the file
    // that is missing and not its folder.
    const QString program = prefix.filePath(QStringLiteral("bin"));
    const QString data = prefix.filePath(QStringLiteral("share/pennix"));
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(data));
    // The block ends the life of `copy`, which closes the file and flushes it before the lookup
    // runs.
    if (installed) {
        QFile copy(data + QStringLiteral("/pennix.txt"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write("installed\n");
    }

    const QString path = FirstRunText::pathFor(program);

    // A hit in the working directory comes back as the bare relative name, an installed copy as
    // its full path.
    QCOMPARE(path, found == QLatin1String("working") ? QStringLiteral("pennix.txt") : data + QStringLiteral("/pennix.txt"));
}

// What matters is whether `New` has a value, not which one: "later" skips the text just as "No"
// does, while an empty value counts as missing. The second row also shows that section and key are
// matched in any case.
void TestLoader::markerSkipsFirstRunText_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("No") << QByteArray("[Desktop]\r\nNew=No\r\n") << false;
    QTest::newRow("any text") << QByteArray("[desktop]\r\nnew=later\r\n") << false;
    QTest::newRow("empty value") << QByteArray("[Desktop]\r\nNew=\r\n") << true;
    QTest::newRow("missing") << QByteArray("[Desktop]\r\nToolbar=1\r\n") << true;
}

// pennix.txt is there in every row, so an empty editor can only mean that the marker kept the
// loader from reading it.
void TestLoader::markerSkipsFirstRunText()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, loaded);
    TestEnvironment environment;
    ScriptedModalUi ui;
    environment.writeFile(QStringLiteral("pennix.txt"), "hello\r\n");
    environment.writeSettings(settings);

    TForm1 window;

    QCOMPARE(window.RichEdit1->text(), loaded ? QStringLiteral("hello\r\n") : QString());
}

// Only a value that reads as the number zero hides a bar. "0x0" is zero in hexadecimal and hides
// it, "0x10" is 16 and shows it, and text that is no number, or no text, falls back to shown.
void TestLoader::barsFromSettings_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("shown");
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("a word") << QByteArray("hidden") << true;
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("0x0") << QByteArray("0x0") << false;
    QTest::newRow("0x10") << QByteArray("0x10") << true;
}

void TestLoader::barsFromSettings()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, shown);
    // One value goes to all three keys, so each row tests the tool bar, the status bar and the
    // wizard buttons by the same rule.
    MainWindowFixture f(desktop("Toolbar=" + value + "\r\nStatusbar=" + value + "\r\nWizards=" + value + "\r\n"));
    TForm1 &window = *f.window;
    // isVisible() is true only when all parents are shown too, so the window has to be up before
    // the checks.
    window.show();

    QCOMPARE(controlNamed<QToolBar>(&window, QStringLiteral("ToolBar1"))->isVisible(), shown);
    QCOMPARE(controlNamed(&window, QStringLiteral("ToolBar2"))->isChecked(), shown);
    QCOMPARE(controlNamed<QStatusBar>(&window, QStringLiteral("StatusBar1"))->isVisible(), shown);
    QCOMPARE(controlNamed(&window, QStringLiteral("StatusBar2"))->isChecked(), shown);
    QCOMPARE(controlNamed(&window, QStringLiteral("Wizards2"))->isChecked(), shown);
    // A hidden tool bar hides its buttons whatever their own state. It is shown by hand here so
    // that the next checks see the effect of `Wizards` alone.
    controlNamed<QToolBar>(&window, QStringLiteral("ToolBar1"))->show();
    QCOMPARE(controlNamed<QToolButton>(&window, QStringLiteral("SpeedButtonBody"))->isVisible(), shown);
    QCOMPARE(controlNamed<QToolButton>(&window, QStringLiteral("SpeedButtonFont"))->isVisible(), shown);
    QCOMPARE(controlNamed<QToolButton>(&window, QStringLiteral("SpeedButtonImg"))->isVisible(), shown);
    // An ordinary button stays in sight in every row: `Wizards` governs the three tag buttons
    // only.
    QVERIFY(controlNamed<QToolButton>(&window, QStringLiteral("SpeedButton1"))->isVisible());
}

// Colors come as names or as numbers, and a key that is missing leaves its default. The rows also
// spell the font key both "FontColor" and "Fontcolor".
void TestLoader::colorsFromSettings_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("defaults") << QByteArray() << QColor(0xC0, 0xC0, 0xC0) << QColor(0, 0, 0);
    QTest::newRow("names in any case") << QByteArray("Background=CLSILVER\r\nFontColor=clred\r\n")
                                       << QColor(0xC0, 0xC0, 0xC0) << QColor(0xFF, 0, 0);
    // The lowest byte of the number is red and the third one blue, the reverse of the usual RRGGBB
    // order, so $00FF0000 is pure blue.
    QTest::newRow("hexadecimal") << QByteArray("Background=$00FF0000\r\n") << QColor(0, 0, 0xFF) << QColor(0, 0, 0);
    // 16711680 is 0xFF0000, the same blue as in the row above. Green sits in the middle byte, so
    // $0000FF00 reads the same in either order.
    QTest::newRow("decimal") << QByteArray("Background=16711680\r\nFontcolor=$0000FF00\r\n") << QColor(0, 0, 0xFF)
                             << QColor(0, 0xFF, 0);
    QTest::newRow("navy and white") << QByteArray("Background=clNavy\r\nFontColor=clWhite\r\n") << QColor(0, 0, 0x80)
                                    << QColor(0xFF, 0xFF, 0xFF);
}

void TestLoader::colorsFromSettings()
{
    QFETCH(QByteArray, lines);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    MainWindowFixture f(desktop(lines));
    // Needed beside the color checks: silver is also the default background, so a rejected
    // "CLSILVER" could otherwise pass unnoticed.
    QVERIFY(f.ui.errors.isEmpty());
    QCOMPARE(f.window->RichEdit1->backgroundColor(), background);
    QCOMPARE(f.window->RichEdit1->textColor(), text);
}

// Pins down the order of the loader: tool bar, background, font color, first-run text. An error at
// the background leaves the earlier step in force and drops the later ones.
void TestLoader::badBackgroundStopsLoader()
{
    TestEnvironment environment;
    ScriptedModalUi ui;
    environment.writeFile(QStringLiteral("pennix.txt"), "first run\r\n");
    // There is no `New` key, so pennix.txt would be loaded if the loader got that far.
    environment.writeSettings("[Desktop]\r\nToolbar=0\r\nBackground=silver\r\nFontColor=clRed\r\n");

    TForm1 window;

    // The accepted names start with "cl". A bare "silver" is none of them, so it is taken for a
    // number and fails as one.
    QCOMPARE(ui.errors, QStringList{QStringLiteral("'silver' is not a valid integer value.")});
    QVERIFY(!controlNamed(&window, QStringLiteral("ToolBar2"))->isChecked());                          // done before the bad value
    QVERIFY(window.RichEdit1->textColor() != QColor(0xFF, 0, 0));     // not reached
    QCOMPARE(window.RichEdit1->text(), QString());                   // not reached
    QCOMPARE(window.windowTitle(), QStringLiteral("Pennix 1.0 - "));
}

// Word wrap is off when the setting is missing, as the first test shows, so only the key can have
// turned it on here.
void TestLoader::wordWrapFromSettings()
{
    MainWindowFixture f(desktop("WordWrap=1\r\n"));
    QVERIFY(f.window->RichEdit1->wordWrap());
}

// Each trigger changes the bar, the check mark and the stored setting together, and the setting is
// on disk as soon as trigger() returns.
void TestLoader::toggleToolBarTwice()
{
    MainWindowFixture f;
    f.window->show();

    f.control(QStringLiteral("ToolBar2"))->trigger();
    QVERIFY(!f.control<QToolBar>(QStringLiteral("ToolBar1"))->isVisible());
    QVERIFY(!f.control(QStringLiteral("ToolBar2"))->isChecked());
    QVERIFY(f.environment.readFile(f.environment.settingsFile()).contains("Toolbar=0"));

    f.control(QStringLiteral("ToolBar2"))->trigger();
    QVERIFY(f.control<QToolBar>(QStringLiteral("ToolBar1"))->isVisible());
    QVERIFY(f.control(QStringLiteral("ToolBar2"))->isChecked());
    // Comparing the whole file shows that the second write replaced the "Toolbar" line and added
    // no second one, and that the marker was left alone.
    QCOMPARE(f.environment.readFile(f.environment.settingsFile()), QByteArrayLiteral("[Desktop]\r\nNew=No\r\nToolbar=1\r\n"));
}

// Turning the wizards off takes away three tool buttons, not the commands behind them. The status
// bar is then switched on the same window to show that it is stored under a key of its own.
void TestLoader::toggleWizardsThroughMenu()
{
    MainWindowFixture f;
    f.window->show();

    f.control(QStringLiteral("Wizards2"))->trigger();

    // The tool bar lays its buttons out again on the next pass of the event loop.
    QTRY_VERIFY(!f.control<QToolButton>(QStringLiteral("SpeedButtonBody"))->isVisible());
    // No waiting is needed from here on, since the layout pass that hid the first button has been
    // through.
    QVERIFY(!f.control<QToolButton>(QStringLiteral("SpeedButtonFont"))->isVisible());
    QVERIFY(!f.control<QToolButton>(QStringLiteral("SpeedButtonImg"))->isVisible());
    QVERIFY(f.control<QToolButton>(QStringLiteral("SpeedButton7"))->isVisible());
    QVERIFY(f.control(QStringLiteral("Body1"))->isEnabled() && f.control(QStringLiteral("Body1"))->isVisible());  // the menu stays
    QVERIFY(f.environment.readFile(f.environment.settingsFile()).contains("Wizards=0"));

    f.control(QStringLiteral("StatusBar2"))->trigger();
    QVERIFY(!f.control<QStatusBar>(QStringLiteral("StatusBar1"))->isVisible());
    QVERIFY(f.environment.readFile(f.environment.settingsFile()).contains("Statusbar=0"));
}

// Showing the tool bar again must not bring back buttons that `Wizards` has hidden. The order
// matters: the wizards go off first, then the bar is hidden and shown.
void TestLoader::hiddenToolBarKeepsWizardsSetting()
{
    MainWindowFixture f;
    f.window->show();
    f.trigger(QStringLiteral("Wizards2"));
    f.trigger(QStringLiteral("ToolBar2"));
    f.trigger(QStringLiteral("ToolBar2"));

    QVERIFY(f.control<QToolBar>(QStringLiteral("ToolBar1"))->isVisible());
    QTRY_VERIFY(!f.control<QToolButton>(QStringLiteral("SpeedButtonBody"))->isVisible());
    // The ordinary buttons do return with the bar, so the check before this one is not met by an
    // empty bar.
    QVERIFY(f.control<QToolButton>(QStringLiteral("SpeedButton1"))->isVisible());
}

void TestLoader::unwritableSettingsReportedOnChange()
{
    MainWindowFixture f;
    const QString blocked = f.environment.writeFile(QStringLiteral("blocker"), "a file, not a folder");
    // The settings folder is now the path of a plain file, so nothing can be created below it.
    // Unlike a permission bit, this stops root as well.
    SettingsLocation::setFolderForTesting(blocked);
    // A new window is needed to start under the blocked folder, as the fixture has already built
    // one under its own.
    f.window = std::make_unique<TForm1>();
    // Drops whatever the start reported, so that the counts below begin with the first edit.
    f.ui.errors.clear();

    // No marker can be found under the blocked path, so this first change tries to store one and
    // fails.
    f.window->RichEdit1->replaceSelection(QStringLiteral("typed"));

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Unable to write to pennix.ini.")});
    // The failed write does not hold up the rest of the change handling: the page still becomes
    // modified and Save is enabled.
    QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
    QVERIFY(f.control(QStringLiteral("Save1"))->isEnabled());
    QVERIFY(f.window->RichEdit1->isModified());

    // While the same write keeps failing, the status bar says so instead of
    // a box per key, which would swallow the keys typed while it is up.
    f.window->RichEdit1->replaceSelection(QStringLiteral(" more"));
    f.window->RichEdit1->replaceSelection(QStringLiteral(" and more"));
    QCOMPARE(f.ui.errors.size(), 1);
    auto *notice = f.control<QLabel>(QStringLiteral("StatusNotice"));
    QCOMPARE(notice->text(), QStringLiteral("Unable to write to pennix.ini."));
    QVERIFY(!notice->isHidden());
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("typed more and more"));
    QCOMPARE(f.statusText(0), QStringLiteral("1:19"));
}

// A write that succeeds again ends the quiet reports: the notice goes, and
// the next failure is a box again.
void TestLoader::settingsWriteSucceedingAgainResets()
{
    // "Yes" is a value, so the start skips the first-run text. It is not the "No" that the program
    // stores, so the first edit still has a marker to write.
    MainWindowFixture f(QByteArray("[Desktop]\r\nNew=Yes\r\n"));
    const QString settings = f.environment.settingsFile();
    // The file has to go first, as a folder cannot be made under a name that is taken.
    QFile::remove(settings);
    QVERIFY(QDir().mkdir(settings));  // a folder where the file belongs

    f.window->RichEdit1->replaceSelection(QStringLiteral("a"));
    f.window->RichEdit1->replaceSelection(QStringLiteral("b"));
    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Unable to write to pennix.ini.")});
    auto *notice = f.control<QLabel>(QStringLiteral("StatusNotice"));
    QVERIFY(!notice->isHidden());

    QVERIFY(QDir().rmdir(settings));
    f.window->RichEdit1->replaceSelection(QStringLiteral("c"));
    QVERIFY(notice->isHidden());
    // The third key found the way clear and made the file anew, with the marker as its only entry.
    QCOMPARE(f.environment.readFile(settings), QByteArray("[Desktop]\r\nNew=No\r\n"));

    // With the file gone the marker is gone too, so the next key has to store it again and runs
    // into the folder. That makes the second box.
    QVERIFY(QFile::remove(settings));
    QVERIFY(QDir().mkdir(settings));
    f.window->RichEdit1->replaceSelection(QStringLiteral("d"));
    QCOMPARE(f.ui.errors.size(), 2);
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("abcd"));
}

// A read-only settings file before the marker is stored.
void TestLoader::readOnlySettingsReportedOnce()
{
    if (geteuid() == 0)
        QSKIP("As root every file can be written");
    MainWindowFixture f(QByteArray("[Desktop]\r\nNew=Yes\r\n"));
    const QString settings = f.environment.settingsFile();
    // Set only after the window is up, so the start has read the file as usual and it is the write
    // that fails.
    QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner));

    // Three keys mean three failed attempts: the first opens the box, the other two only keep the
    // notice up.
    for (const QString &key : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        f.window->RichEdit1->replaceSelection(key);

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Unable to write to pennix.ini.")});
    QCOMPARE(f.control<QLabel>(QStringLiteral("StatusNotice"))->text(), QStringLiteral("Unable to write to pennix.ini."));
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("abc"));
}

// The second column tells whether the first key has to touch the settings file: not when the
// marker already reads "No", but once when it still has to be stored.
void TestLoader::typingReadsNoSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("firstKeyWrites");
    QTest::newRow("marker there") << QByteArray("[Desktop]\r\nNew=No\r\n") << false;
    QTest::newRow("marker to write") << QByteArray("[Desktop]\r\nNew=Yes\r\n") << true;
}

// The change handler used to read the whole settings file with every key
// (206 ms a key for a 100 MB file): once the marker is there, a key reads
// nothing, whatever the file's size.
void TestLoader::typingReadsNoSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, firstKeyWrites);
    // The filler is a single line of 1,048,576 semicolons in a section of its own, which leaves
    // `[Desktop]` short and at the top of a big file.
    MainWindowFixture f(settings + QByteArray("[Other]\r\n") + QByteArray(1 << 20, ';') + "\r\n");
    // Made after the fixture, so that what the start reads is not counted.
    OpenCounter counter(f.environment.configFolder(), "pennix.ini");

    f.window->RichEdit1->replaceSelection(QStringLiteral("a"));
    QCOMPARE(counter.opens() > 0, firstKeyWrites);
    for (int key = 0; key < 50; ++key)
        f.window->RichEdit1->replaceSelection(QStringLiteral("b"));
    // This relies on opens() starting over with every call: in the second row the earlier call
    // gave more than 0, yet 50 further keys must add none.
    QCOMPARE(counter.opens(), 0);
    // Only the start is compared, as the filler follows. In the second row it also proves that
    // "Yes" was replaced by "No".
    QVERIFY(f.environment.readFile(f.environment.settingsFile()).startsWith("[Desktop]\r\nNew=No\r\n"));
    QVERIFY(f.ui.errors.isEmpty());
}

// A settings file that is a FIFO is never waited on, and one that is a link
// to an endless device never read: the window comes up with the defaults,
// the first-run text loads, and its write fails once, in a box.
void TestLoader::settingsFileNotRegular_data()
{
    // Holds the word "fifo" or else the target of the link itself, which the test passes on as it
    // stands.
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("link to /dev/zero") << QStringLiteral("/dev/zero");
}

void TestLoader::settingsFileNotRegular()
{
    QFETCH(QString, kind);
    TestEnvironment environment;
    ScriptedModalUi ui;
    environment.writeFile(QStringLiteral("pennix.txt"), "Welcome\n");
    // Neither mkfifo() nor link() makes missing parent folders, and no window has run yet that
    // could have made them.
    QVERIFY(QDir().mkpath(QFileInfo(environment.settingsFile()).absolutePath()));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(environment.settingsFile()).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(kind, environment.settingsFile()));

    // A loader that opened the file blindly would hang in this constructor, so reaching the next
    // line is already part of the test.
    TForm1 window;
    // The box comes from the start itself: loading the first-run text is a change, and that change
    // tries to store the marker.
    QCOMPARE(ui.errors, QStringList{QStringLiteral("Unable to write to pennix.ini.")});
    QCOMPARE(window.RichEdit1->text(), QStringLiteral("Welcome\r\n"));
    QVERIFY(controlNamed(&window, QStringLiteral("ToolBar2"))->isChecked());

    window.RichEdit1->replaceSelection(QStringLiteral("x"));
    QCOMPARE(ui.errors.size(), 1);
    QCOMPARE(controlNamed<QLabel>(&window, QStringLiteral("StatusNotice"))->text(),
             QStringLiteral("Unable to write to pennix.ini."));
}

// A toggle whose setting cannot be stored does not take place: one box, and both the bar and its
// check mark stay as they were, so the menu keeps agreeing with the screen.
void TestLoader::unwritableSettingsStopToggle()
{
    MainWindowFixture f;
    const QString blocked = f.environment.writeFile(QStringLiteral("blocker"), "a file, not a folder");
    SettingsLocation::setFolderForTesting(blocked);
    f.window = std::make_unique<TForm1>();
    f.window->show();
    f.ui.errors.clear();

    f.control(QStringLiteral("ToolBar2"))->trigger();

    QCOMPARE(f.ui.errors.size(), 1);
    // Only the beginning is compared, which leaves the name in the message open.
    QVERIFY(f.ui.errors.constFirst().startsWith(QStringLiteral("Unable to write to ")));
    QVERIFY(f.control(QStringLiteral("ToolBar2"))->isChecked());
    QVERIFY(f.control<QToolBar>(QStringLiteral("ToolBar1"))->isVisible());
}

// Running the loader on a window already in use must follow the settings as they are now, not as
// they were at the start, when "Statusbar" was 0.
void TestLoader::loaderAgainKeepsShownBars()
{
    MainWindowFixture f(desktop("Statusbar=0\r\n"));
    f.window->show();
    f.trigger(QStringLiteral("ToolBar2"));  // hidden, "Toolbar" written as 0
    f.trigger(QStringLiteral("ToolBar2"));  // shown, "Toolbar" written as 1
    f.trigger(QStringLiteral("StatusBar2"));  // shown, "Statusbar" written as 1

    // Both keys read 1 by this time, so neither bar may disappear.
    f.window->Preferences();

    QVERIFY(f.control<QToolBar>(QStringLiteral("ToolBar1"))->isVisible());
    QVERIFY(f.control<QStatusBar>(QStringLiteral("StatusBar1"))->isVisible());
}

// Makes a main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLoader)
#include "tst_loader.moc"
