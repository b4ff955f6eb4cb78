// The preferences dialog: its fields read from the settings file each time it
// becomes the program's active window, OK writing them and applying them to
// the editor at once, Cancel writing nothing, and its failures.
#include "MainWindowFixture.h"
#include "ProgramWindows.h"

#include <app/Application.h>
#include <app/Unit1.h>
#include <controls/ColorComboBox.h>
#include <dialogs/Unit3.h>
#include <editor/Editor.h>
#include <settings/SettingsFile.h>
#include <settings/SettingsLocation.h>
#include <ui/DesignScale.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

// New=No says that the first-run text has been shown. Without it the loader goes looking for that
// text in pennix.txt, so settings built with desktop() start with this line.
const QByteArray kShown = QByteArrayLiteral("[Desktop]\r\nNew=No\r\n");

QByteArray desktop(const QByteArray &lines)
{
    return kShown + lines;
}

// fromRgb ignores the alpha byte and gives an opaque colour, so 0xC0C0C0 can be written without
// one.
QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// What the three fields show: word wrap, background, text colour.
QStringList fields()
{
    return {Form3->ComboBox1->currentText(), Form3->ColorComboBoxEx1->text(), Form3->ColorComboBoxEx2->text()};
}

// Reads the settings file anew, so it shows what reached the disk and not what a window holds. The
// fallback tells a key that is absent from one that is empty.
QString stored(const ProgramWindows &program, const QString &key)
{
    return SettingsFile(program.environment.settingsFile()).readString(QStringLiteral("Desktop"), key, QStringLiteral("(missing)"));
}

// The old text is deleted as a step of its own, because typing an empty text would otherwise leave
// it in place.
void typeWordWrap(const QString &text)
{
    QLineEdit *edit = Form3->ComboBox1->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Waits until the window is the one the program's keyboard input goes to.
// (isActiveWindow() is no proof: a dialog shares its activation with its parent.)
bool becomesActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// activateWindow() is a request that the window system answers later, so the result is waited for.
bool activate(QWidget *window)
{
    window->activateWindow();
    return becomesActive(window);
}

// File > Preferences, from the main window as a user reaches it.
bool openPreferences()
{
    Form1->show();
    // The main window has to be active first: the dialog reads its fields when it becomes active
    // after another window of the program, and the tests count on that reading.
    if (!activate(Form1))
        return false;
    controlNamed(Form1, QStringLiteral("Preferences1"))->trigger();
    return becomesActive(Form3);
}

} // namespace

// Each test builds its own ProgramWindows before it touches Form1 or Form3, the program's global
// windows, and finds the messages shown in program.ui.errors. Settings on disk, fields of the
// dialog and colours of the editor are checked apart, since a step may change one and leave the
// others.
class TestPreferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout();
    void designedPlaces_data();
    void designedPlaces();
    void firstOpeningWithoutSettingsFile();
    void okAppliesColorsAtOnce_data();
    void okAppliesColorsAtOnce();
    void wordWrapOnlyForYes_data();
    void wordWrapOnlyForYes();
    void storedValuesShown_data();
    void storedValuesShown();
    void unlistedColorKeepsDropDown();
    void changeDiscardedWhenComingBackFromMainWindow();
    void changeKeptWhenComingBackFromAnotherApplication();
    void cancelWritesNothing();
    void keys_data();
    void keys();
    void badStoredColorStopsActivation_data();
    void badStoredColorStopsActivation();
    void refusedWriteKeepsDialogOpen();
    void loaderRunsInFull();
    void loaderFailureKeepsDialogOpen();
};

void TestPreferences::layout()
{
    ProgramWindows program;
    QCOMPARE(Form3->windowTitle(), QStringLiteral("Pennix Settings"));
    QCOMPARE(Form3->GroupBox1->title(), QStringLiteral("Pennix Preferences"));
    QCOMPARE(Form3->Label1->text(), QStringLiteral("Word Wrap"));
    QCOMPARE(Form3->Label2->text(), QStringLiteral("Background"));
    QCOMPARE(Form3->Label3->text(), QStringLiteral("Font Color"));
    QCOMPARE(Form3->BitBtn1->text(), QStringLiteral("OK"));
    QCOMPARE(Form3->BitBtn2->text(), QStringLiteral("Cancel"));
    // Enter in one of the fields presses this button; keys() and wordWrapOnlyForYes() rely on it.
    QVERIFY(Form3->BitBtn1->isDefault());
    QVERIFY(!Form3->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(Form3->ComboBox1->isEditable());
    QCOMPARE(Form3->ComboBox1->count(), 2);
    QCOMPARE(Form3->ComboBox1->itemText(0), QStringLiteral("No"));
    QCOMPARE(Form3->ComboBox1->itemText(1), QStringLiteral("Yes"));
    for (const ColorComboBox *dropDown : {Form3->ColorComboBoxEx1, Form3->ColorComboBoxEx2}) {
        QCOMPARE(dropDown->count(), 16);
        QCOMPARE(dropDown->width(), Form3->ComboBox1->width());
    }
    // The designed colours, there before the dialog is opened. A first opening leaves them
    // standing when the settings name no listed colour.
    QCOMPARE(Form3->ColorComboBoxEx1->text(), QStringLiteral("Silver"));
    QCOMPARE(Form3->ColorComboBoxEx2->text(), QStringLiteral("Black"));

    QVERIFY(openPreferences());
    QCOMPARE(QApplication::focusWidget(), Form3->ComboBox1);
    QCOMPARE(tabOrderAfter(Form3->ComboBox1),
             (QStringList{"ColorComboBoxEx1", "ColorComboBoxEx2", "BitBtn1", "BitBtn2", "ComboBox1"}));
}

void TestPreferences::designedPlaces_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("design");  // no size: the place alone
    QTest::newRow("group") << "GroupBox1" << QRect(4, 4, 253, 117);
    QTest::newRow("word wrap label") << "Label1" << QRect(8, 24, 0, 0);
    QTest::newRow("background label") << "Label2" << QRect(8, 52, 0, 0);
    QTest::newRow("text colour label") << "Label3" << QRect(8, 80, 0, 0);
    QTest::newRow("word wrap") << "ComboBox1" << QRect(94, 18, 0, 0);
    QTest::newRow("background") << "ColorComboBoxEx1" << QRect(94, 49, 0, 0);
    QTest::newRow("text colour") << "ColorComboBoxEx2" << QRect(94, 79, 0, 0);
    QTest::newRow("OK") << "BitBtn1" << QRect(88, 128, 81, 33);
    QTest::newRow("Cancel") << "BitBtn2" << QRect(176, 128, 81, 33);
}

void TestPreferences::designedPlaces()
{
    QFETCH(QString, control);
    QFETCH(QRect, design);
    ProgramWindows program;
    auto *widget = controlNamed<QWidget>(Form3, control);
    compareDesignGeometry(widget, design);
    if (auto *field = qobject_cast<QComboBox *>(widget)) {
        // DesignScale is made from the form's font and turns design units into pixels, so the
        // fields are 145 units wide whatever font the platform gives.
        QCOMPARE(field->width(), DesignScale(Form3->font())(145));
        // Its list is as wide as the field.
        field->showPopup();
        // The list is a window of its own, so its width is compared once that window has been
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(field->view()->window()));
        QCOMPARE(field->view()->window()->width(), field->width());
        field->hidePopup();
    }
}

void TestPreferences::firstOpeningWithoutSettingsFile()
{
    // An empty first-run text changes nothing, so no settings file is written at start-up.
    ProgramWindows program(QByteArray{}, QByteArray{});
    QVERIFY(!QFile::exists(program.environment.settingsFile()));

    QVERIFY(openPreferences());
    QCOMPARE(fields(), (QStringList{"No", "Silver", "Black"}));
    Form3->BitBtn1->click();

    QVERIFY(Form3->isHidden());
    // The whole file is compared: the three keys in the order in which OK writes them, and no New,
    // as the empty first-run text left nothing to note.
    QCOMPARE(program.environment.readFile(program.environment.settingsFile()),
             QByteArrayLiteral("[Desktop]\r\nWordWrap=0\r\nBackground=clSilver\r\nFontColor=clBlack\r\n"));
    QCOMPARE(Form1->RichEdit1->backgroundColor(), rgb(0xC0C0C0));
    QCOMPARE(Form1->RichEdit1->textColor(), rgb(0x000000));
    QVERIFY(!Form1->RichEdit1->wordWrap());
    QVERIFY(program.ui.errors.isEmpty());
}

void TestPreferences::okAppliesColorsAtOnce_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("backgroundRgb");
    QTest::addColumn<QRgb>("textRgb");
    QTest::newRow("white on navy") << "Navy" << "White" << QRgb(0x000080) << QRgb(0xFFFFFF);
    QTest::newRow("fuchsia on olive") << "Olive" << "Fuchsia" << QRgb(0x808000) << QRgb(0xFF00FF);
}

void TestPreferences::okAppliesColorsAtOnce()
{
    QFETCH(QString, background);
    QFETCH(QString, text);
    QFETCH(QRgb, backgroundRgb);
    QFETCH(QRgb, textRgb);
    ProgramWindows program;
    QVERIFY(openPreferences());

    QVERIFY(pickFromList(Form3->ColorComboBoxEx1, background));
    QVERIFY(pickFromList(Form3->ColorComboBoxEx2, text));
    Form3->BitBtn1->click();

    QCOMPARE(Form1->RichEdit1->backgroundColor(), rgb(backgroundRgb));
    QCOMPARE(Form1->RichEdit1->textColor(), rgb(textRgb));
    QCOMPARE(stored(program, "Background"), "cl" + background);
    QCOMPARE(stored(program, "FontColor"), "cl" + text);
    QVERIFY(Form3->isHidden());
}

// The text must be Yes to the letter: another case or a space at the end turns word wrap off, and
// the dialog still closes.
void TestPreferences::wordWrapOnlyForYes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("Yes") << "Yes" << true;
    QTest::newRow("yes in lower case") << "yes" << false;
    QTest::newRow("YES") << "YES" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("No") << "No" << false;
    QTest::newRow("Yes and a space") << "Yes " << false;
}

void TestPreferences::wordWrapOnlyForYes()
{
    QFETCH(QString, typed);
    QFETCH(bool, wrap);
    // Word wrap starts switched on, so a 0 afterwards was written by OK and is not left over.
    ProgramWindows program(desktop("WordWrap=1\r\n"));
    QVERIFY(openPreferences());

    // Typed and confirmed with Enter, as a user does.
    typeWordWrap(typed);
    // Guards against the field completing what is typed: yes turned into Yes would pass for the
    // list entry.
    QCOMPARE(Form3->ComboBox1->currentText(), typed);
    QTest::keyClick(Form3->ComboBox1->lineEdit(), Qt::Key_Return);

    QVERIFY(Form3->isHidden());
    QCOMPARE(stored(program, "WordWrap"), wrap ? "1" : "0");
    QCOMPARE(Form1->RichEdit1->wordWrap(), wrap);
    QCOMPARE(Form3->ComboBox1->count(), 2);  // nothing typed joins the list
}

void TestPreferences::storedValuesShown_data()
{
    // The column "written" leaves out the lines of kShown, which the comparison puts in front.
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("written");
    // A key already in the file keeps its spelling, Fontcolor, while a missing one is added as
    // FontColor.
    QTest::newRow("names in any case") << desktop("WordWrap=1\r\nBackground=clnavy\r\nFontcolor=CLWHITE\r\n")
                                       << QStringList{"Yes", "Navy", "White"}
                                       << QByteArray("WordWrap=1\r\nBackground=clNavy\r\nFontcolor=clWhite\r\n");
    // Numbers hold blue in the high byte and red in the low one: $00FF0000 is blue, and 65280 is
    // $0000FF00, full green, which the list calls Lime. WordWrap was absent and is added after the
    // keys that were there.
    QTest::newRow("numbers naming listed colours") << desktop("Background=$00FF0000\r\nFontcolor=65280\r\n")
                                                   << QStringList{"No", "Blue", "Lime"}
                                                   << QByteArray("Background=clBlue\r\nFontcolor=clLime\r\nWordWrap=0\r\n");
    // Desktop colours are not among the sixteen: the designed colours stay.
    QTest::newRow("desktop colours") << desktop("Background=clWindow\r\nFontcolor=clWindowText\r\n")
                                     << QStringList{"No", "Silver", "Black"}
                                     << QByteArray("Background=clSilver\r\nFontcolor=clBlack\r\nWordWrap=0\r\n");
    QTest::newRow("desktop colour as a number") << desktop("Background=$80000005\r\n")
                                                << QStringList{"No", "Silver", "Black"}
                                                << QByteArray("Background=clSilver\r\nWordWrap=0\r\nFontColor=clBlack\r\n");
    QTest::newRow("unlisted colour and no colour") << desktop("Background=$00123456\r\nFontcolor=clNone\r\n")
                                                   << QStringList{"No", "Silver", "Black"}
                                                   << QByteArray("Background=clSilver\r\nFontcolor=clBlack\r\nWordWrap=0\r\n");
    // Word wrap falls back to No without a message, whereas a colour that cannot be read stops the
    // reading; see badStoredColorStopsActivation.
    QTest::newRow("word wrap not a number") << desktop("WordWrap=maybe\r\n")
                                            << QStringList{"No", "Silver", "Black"}
                                            << QByteArray("WordWrap=0\r\nBackground=clSilver\r\nFontColor=clBlack\r\n");
}

void TestPreferences::storedValuesShown()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, written);
    ProgramWindows program(settings);

    QVERIFY(openPreferences());
    QCOMPARE(fields(), shown);
    Form3->BitBtn1->click();

    // OK writes back what was shown; the keys stay where they were.
    QVERIFY(program.ui.errors.isEmpty());
    QCOMPARE(program.environment.readFile(program.environment.settingsFile()), kShown + written);
}

// A stored colour that is not in the list leaves the drop-down on what it showed last, which need
// not be the designed colour. OK then stores that colour: here clTeal replaces clBtnFace, although
// the user picked nothing.
void TestPreferences::unlistedColorKeepsDropDown()
{
    ProgramWindows program(desktop("Background=clTeal\r\n"));
    QVERIFY(openPreferences());
    QCOMPARE(Form3->ColorComboBoxEx1->text(), QStringLiteral("Teal"));
    Form3->BitBtn2->click();

    program.environment.writeSettings(desktop("Background=clBtnFace\r\n"));
    QVERIFY(openPreferences());

    QCOMPARE(Form3->ColorComboBoxEx1->text(), QStringLiteral("Teal"));
    Form3->BitBtn1->click();
    QCOMPARE(stored(program, "Background"), QStringLiteral("clTeal"));
}

// The fields are read when the dialog becomes active, not just when it is opened. Going to the
// main window and back therefore brings a new reading, and what was picked but not confirmed is
// lost.
void TestPreferences::changeDiscardedWhenComingBackFromMainWindow()
{
    ProgramWindows program(desktop("Background=clNavy\r\n"));
    QVERIFY(openPreferences());
    typeWordWrap(QStringLiteral("Yes"));
    QVERIFY(pickFromList(Form3->ColorComboBoxEx1, QStringLiteral("Red")));
    QVERIFY(pickFromList(Form3->ColorComboBoxEx2, QStringLiteral("Yellow")));

    QVERIFY(activate(Form1));
    QVERIFY(Form3->isVisible());
    QCOMPARE(fields(), (QStringList{"Yes", "Red", "Yellow"}));  // nothing read yet
    QVERIFY(activate(Form3));

    // With no text colour in the file the field goes back to Black, whereas an unlisted colour
    // would have left Yellow standing.
    QCOMPARE(fields(), (QStringList{"No", "Navy", "Black"}));
}

void TestPreferences::changeKeptWhenComingBackFromAnotherApplication()
{
    ProgramWindows program(desktop("Background=clNavy\r\n"));
    QVERIFY(openPreferences());
    QVERIFY(pickFromList(Form3->ColorComboBoxEx1, QStringLiteral("Red")));
    // Three colours tell the outcomes apart: Navy was read first, Red is picked by hand, and Green
    // can show up only after another reading.
    program.environment.writeSettings(desktop("Background=clGreen\r\n"));

    // Another application takes the focus, and gives it back: no window of
    // the program was active in between.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!Form3->isActiveWindow());
    QApplication::setActiveWindow(Form3);
    QVERIFY(Form3->isActiveWindow());
    QCOMPARE(Form3->ColorComboBoxEx1->text(), QStringLiteral("Red"));

    // Another window of the program in between does count.
    QVERIFY(activate(Form1));
    // The main window was active in between, so this return reads the file and Red gives way to
    // Green.
    QVERIFY(activate(Form3));
    QCOMPARE(Form3->ColorComboBoxEx1->text(), QStringLiteral("Green"));
}

void TestPreferences::cancelWritesNothing()
{
    const QByteArray settings = desktop("WordWrap=0\r\nBackground=clMaroon\r\n");
    ProgramWindows program(settings);
    QVERIFY(openPreferences());
    typeWordWrap(QStringLiteral("Yes"));
    QVERIFY(pickFromList(Form3->ColorComboBoxEx1, QStringLiteral("Aqua")));
    QVERIFY(pickFromList(Form3->ColorComboBoxEx2, QStringLiteral("Purple")));

    Form3->BitBtn2->click();

    QVERIFY(Form3->isHidden());
    QCOMPARE(program.environment.readFile(program.environment.settingsFile()), settings);
    // The colour the program took from the file at start-up; neither the picks nor Cancel has
    // touched it.
    QCOMPARE(Form1->RichEdit1->backgroundColor(), rgb(0x800000));
    // The fields keep their contents while hidden; the next opening reads again.
    QCOMPARE(fields(), (QStringList{"Yes", "Aqua", "Purple"}));
    QVERIFY(openPreferences());
    QCOMPARE(fields(), (QStringList{"No", "Maroon", "Black"}));
}

void TestPreferences::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("written");
    QTest::newRow("Enter in word wrap") << "ComboBox1" << int(Qt::Key_Return) << true;
    QTest::newRow("Enter in background") << "ColorComboBoxEx1" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in text colour") << "ColorComboBoxEx2" << int(Qt::Key_Enter) << true;
    QTest::newRow("Esc in word wrap") << "ComboBox1" << int(Qt::Key_Escape) << false;
    QTest::newRow("Esc in background") << "ColorComboBoxEx1" << int(Qt::Key_Escape) << false;
    QTest::newRow("Esc on OK") << "BitBtn1" << int(Qt::Key_Escape) << false;
    // A focused button takes Enter for itself, so here it cancels even though OK is the default.
    QTest::newRow("Enter on Cancel") << "BitBtn2" << int(Qt::Key_Return) << false;
}

void TestPreferences::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, written);
    ProgramWindows program;
    QVERIFY(openPreferences());
    QVERIFY(pickFromList(Form3->ColorComboBoxEx1, QStringLiteral("Navy")));
    auto *target = Form3->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();

    // Goes to the widget that holds the focus, as a real key would, and not straight to the
    // target.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QVERIFY(Form3->isHidden());
    // The starting settings have no Background, so a missing key and the designed silver show that
    // nothing was written or applied.
    QCOMPARE(stored(program, "Background"), written ? "clNavy" : "(missing)");
    QCOMPARE(Form1->RichEdit1->backgroundColor(), written ? rgb(0x000080) : rgb(0xC0C0C0));
}

void TestPreferences::badStoredColorStopsActivation_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("shown");
    // Word wrap is read first, then the background, then the text colour, and the first bad value
    // ends the reading. Here Yes has arrived, Navy and White are left from the opening before, and
    // the valid clRed is not reached.
    QTest::newRow("background") << desktop("WordWrap=1\r\nBackground=silver\r\nFontcolor=clRed\r\n")
                                << "'silver' is not a valid integer value."
                                << QStringList{"Yes", "Navy", "White"};
    QTest::newRow("text colour") << desktop("WordWrap=1\r\nBackground=clGreen\r\nFontcolor=#FF0000\r\n")
                                 << "'#FF0000' is not a valid integer value."
                                 << QStringList{"Yes", "Green", "White"};
}

void TestPreferences::badStoredColorStopsActivation()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, error);
    QFETCH(QStringList, shown);
    // A first opening with good values gives the fields something to keep; without it the designed
    // colours would hide whether a field was left alone.
    ProgramWindows program(desktop("Background=clNavy\r\nFontcolor=clWhite\r\n"));
    QVERIFY(openPreferences());
    Form3->BitBtn2->click();
    program.environment.writeSettings(settings);

    QVERIFY(openPreferences());

    // The fields after the bad one keep what they showed; reported once.
    QCOMPARE(program.ui.errors, QStringList{error});
    QCOMPARE(fields(), shown);
    QVERIFY(Form3->isVisible());
}

void TestPreferences::refusedWriteKeepsDialogOpen()
{
    ProgramWindows program;
    // A plain file stands where the settings folder should be, so a write below it must fail. The
    // folder is switched after the program has started, which leaves the start-up undisturbed.
    const QString blocked = program.environment.writeFile(QStringLiteral("blocker"), "a file, not a folder");
    SettingsLocation::setFolderForTesting(blocked);
    QVERIFY(openPreferences());
    QVERIFY(pickFromList(Form3->ColorComboBoxEx1, QStringLiteral("Navy")));

    Form3->BitBtn1->click();

    QCOMPARE(program.ui.errors, QStringList{QStringLiteral("Unable to write to pennix.ini.")});
    // The settings are written before the loader runs, and a refused write ends OK there: dialog
    // open, choice kept, editor unchanged.
    QVERIFY(Form3->isVisible());
    QCOMPARE(Form1->RichEdit1->backgroundColor(), rgb(0xC0C0C0));  // the loader did not run
    QCOMPARE(Form3->ColorComboBoxEx1->text(), QStringLiteral("Navy"));
}

void TestPreferences::loaderRunsInFull()
{
    // The first-run text not shown yet, and a bar switched off by hand.
    ProgramWindows program;
    program.environment.writeFile(QStringLiteral("pennix.txt"), "Welcome\n");
    // Written while the program is already running: without New the text counts as not shown, and
    // Toolbar=0 has not been acted on yet.
    program.environment.writeSettings(QByteArrayLiteral("[Desktop]\r\nToolbar=0\r\n"));
    QVERIFY(openPreferences());

    // The click brings more than colours: the loader also hides the bar, unchecks ToolBar2 and
    // loads the first-run text.
    Form3->BitBtn1->click();

    QVERIFY(controlNamed<QToolBar>(Form1, QStringLiteral("ToolBar1"))->isHidden());
    QVERIFY(!controlNamed(Form1, QStringLiteral("ToolBar2"))->isChecked());
    QCOMPARE(Form1->RichEdit1->text(), QStringLiteral("Welcome\r\n"));
    // Set once the text has been loaded, so that it is not loaded again the next time.
    QCOMPARE(stored(program, "New"), QStringLiteral("No"));
    QVERIFY(Form3->isHidden());
}

void TestPreferences::loaderFailureKeepsDialogOpen()
{
    // No first-run text to load while "New" is empty.
    ProgramWindows program;
    program.environment.writeSettings(QByteArrayLiteral("[Desktop]\r\n"));
    QVERIFY(openPreferences());
    QVERIFY(pickFromList(Form3->ColorComboBoxEx1, QStringLiteral("Navy")));

    // The order matters: the settings are written, the colours applied, and then the text fails to
    // load. The earlier steps are not undone, and the dialog stays open because hiding it comes
    // after the loader.
    Form3->BitBtn1->click();

    QCOMPARE(program.ui.errors, QStringList{QStringLiteral("Cannot open file pennix.txt.")});
    QVERIFY(Form3->isVisible());
    QCOMPARE(stored(program, "Background"), QStringLiteral("clNavy"));
    QCOMPARE(stored(program, "FontColor"), QStringLiteral("clBlack"));
    QCOMPARE(Form1->RichEdit1->backgroundColor(), rgb(0x000080));  // applied before the failing step
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
