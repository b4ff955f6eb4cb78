// Start-up and the main window: windows, menus, tool bar, status bar.
#include "MainWindowFixture.h"
#include "ScriptedModalUi.h"
#include "TestEnvironment.h"

#include <app/Application.h>
#include <app/Unit1.h>
#include <controls/ElidingLabel.h>
#include <dialogs/Unit3.h>
#include <dialogs/Unit5.h>
#include <editor/Editor.h>
#include <wizards/Unit2.h>
#include <wizards/Unit7.h>
#include <wizards/Unit8.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Checks the main window as a user meets it: what it shows at the start, what its menus and bars
// offer, and how it behaves when resized or given a long name. Most tests take a ready window from
// MainWindowFixture and reach its parts by object name. Those that need the secondary windows call
// Application::createWindows() instead, which fills the global form pointers, and end with
// destroyWindows(). Whatever depends on layout or focus is waited for, because it is settled in
// the event loop and not in the call that causes it.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpState();
    void menus_data();
    void menus();
    void menuItemsNamedOnce();
    void toolBar();
    void statusPanels();
    void lineCountPanelFitsItsText();
    void rightClickOffersEditMenu();
    void secondaryWindowsCreatedHidden();
    void showingAgainBringsToFront_data();
    void showingAgainBringsToFront();
    void resizeGivesSpaceToEditor();
    void longNameNeverWidensWindow();
};

// The state that the other tests take for granted: no file, nothing to save, all bars on and the
// default colors.
void TestMainWindow::startUpState()
{
    MainWindowFixture f;
    TForm1 &window = *f.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Pennix 1.0 - "));
    QVERIFY(!controlNamed(&window, QStringLiteral("Save1"))->isEnabled());
    QVERIFY(!controlNamed<QToolButton>(&window, QStringLiteral("SpeedButton3"))->isEnabled());
    QVERIFY(controlNamed(&window, QStringLiteral("ToolBar2"))->isChecked());
    QVERIFY(controlNamed(&window, QStringLiteral("StatusBar2"))->isChecked());
    QVERIFY(controlNamed(&window, QStringLiteral("Wizards2"))->isChecked());
    QCOMPARE(window.CurrentFile, QString());
    // The body colors are kept as color names in text, not as QColor values.
    QCOMPARE(window.bodyColors.BodyBgColor, QStringLiteral("White"));
    QCOMPARE(window.bodyColors.BodyTextColor, QStringLiteral("Black"));
    QCOMPARE(window.bodyColors.BodyLinkColor, QStringLiteral("Navy"));
    QCOMPARE(window.bodyColors.BodyVLinkColor, QStringLiteral("Purple"));
    QCOMPARE(window.bodyColors.BodyALinkColor, QStringLiteral("Red"));
    QVERIFY(!window.RichEdit1->isModified());
    QCOMPARE(window.RichEdit1->backgroundColor(), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(!window.windowIcon().isNull());
    // The fixture's start must be a quiet one, or tests that count errors would begin with a wrong
    // number.
    QVERIFY(f.ui.errors.isEmpty());
}

void TestMainWindow::menus_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");  // "-" for a separator
    QTest::newRow("File") << "&File"
                          << QStringList{"&New", "New &from Template", "&Open", "Open Recen&t", "&Save",
                                         "Save &As ...", "&Reopen with Encoding", "Save &with Encoding", "-",
                                         "&Print", "E&xport as PDF\u2026", "-", "Preferen&ces", "-", "&Exit"};
    QTest::newRow("Edit") << "&Edit" << QStringList{"&Undo", "&Redo", "-", "Cut", "Copy", "Paste", "-", "Select All"};
    QTest::newRow("Search") << "&Search"
                            << QStringList{"&Find ...", "Find &Next", "Find &Previous", "&Replace ...", "-",
                                           "&Go to Line ..."};
    QTest::newRow("View") << "&View"
                          << QStringList{"&ToolBar", "&StatusBar", "-", "&Wizards", "-", "&Line Numbers",
                                         "&Complete as You Type", "-", "Live &Preview", "Preview in &Browser",
                                         "&Follow Caret in Preview", "-",
                                         "Zoom &In", "Zoom &Out", "&Normal Size"};
    QTest::newRow("Tags") << "&Tags"
                          << QStringList{"H1", "H2", "H3", "-", "Break", "Center", "Comment", "Horizontal Rule",
                                         "Non-breaking Space", "Paragraph", "-", "Font Size +1", "Font Size -1"};
    QTest::newRow("Insert") << "&Insert"
                            << QStringList{"&Link", "-", "&Bulleted List", "&Numbered List", "List &Item", "-",
                                           "&Table\u2026", "-", "&Strong", "&Emphasis", "&Div", "S&pan", "P&aragraph",
                                           "-", "&Wrap Selection in Tag\u2026"};
    QTest::newRow("Wizards") << "&Wizards" << QStringList{"&Body", "&Font", "&Image"};
    QTest::newRow("Help") << "&Help" << QStringList{"&About"};
}

void TestMainWindow::menus()
{
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    MainWindowFixture f;
    QMenu *menu = nullptr;
    for (QAction *action : f.window->menuBar()->actions()) {
        // Top-level actions are matched by caption, and `!menu` keeps the first hit.
        if (action->text() == title && action->menu() && !menu)
            menu = action->menu();
    }
    // Leaves the test with the title as message before the null pointer would be used below.
    QVERIFY2(menu, qPrintable(title));
    // "&Wizards" names a menu and a View item; the menu bar order settles which.
    QStringList captions;
    // A separator has no caption to compare, so a dash stands in for it and its place in the menu
    // is checked too.
    for (QAction *action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(captions, items);
}

// Tests, shortcuts and the other windows reach a menu item by its object
// name: every item has one, and no two share it.
void TestMainWindow::menuItemsNamedOnce()
{
    MainWindowFixture f;
    // One list for all menus, so that a name used in two different menus is caught as well.
    QStringList names;
    for (QAction *menu : f.window->menuBar()->actions()) {
        // Each entry of the menu bar has to open a menu; a plain command there would fail here.
        QVERIFY(menu->menu());
        QVERIFY(!menu->menu()->objectName().isEmpty());
        // These are the direct items only. What a submenu holds is not looked into.
        for (QAction *item : menu->menu()->actions()) {
            if (item->isSeparator())
                continue;
            QVERIFY2(!item->objectName().isEmpty(), qPrintable(item->text()));
            QVERIFY2(!names.contains(item->objectName()), qPrintable(item->objectName()));
            names << item->objectName();
        }
    }
    // With an empty menu bar the loops would check nothing and pass, so at least one item must
    // have been seen.
    QVERIFY(!names.isEmpty());
}

void TestMainWindow::toolBar()
{
    MainWindowFixture f;
    QStringList hints;
    // Goes through the actions of the bar, since their order is the order on screen. A separator
    // has no QToolButton, so the cast gives null and it is passed over.
    for (QAction *place : f.control<QToolBar>(QStringLiteral("ToolBar1"))->actions()) {
        if (auto *button = qobject_cast<QToolButton *>(f.control<QToolBar>(QStringLiteral("ToolBar1"))->widgetForAction(place)))
            hints << button->objectName() + QLatin1Char('=') + button->toolTip();
    }
    QCOMPARE(hints, (QStringList{"SpeedButton1=New", "SpeedButton2=Open", "SpeedButton3=Save", "SpeedButton7=Print",
                                 "SpeedButton5=Cut", "SpeedButton4=Copy", "SpeedButton6=Paste",
                                 "SpeedButtonBody=Body settings", "SpeedButtonFont=Font settings",
                                 "SpeedButtonImg=Image settings"}));
    // The tag buttons are recognized by their text, angle brackets included, where the buttons
    // listed further down need an icon.
    QCOMPARE(f.control<QToolButton>(QStringLiteral("SpeedButtonBody"))->text(), QStringLiteral("<BODY>"));
    QCOMPARE(f.control<QToolButton>(QStringLiteral("SpeedButtonFont"))->text(), QStringLiteral("<FONT>"));
    QCOMPARE(f.control<QToolButton>(QStringLiteral("SpeedButtonImg"))->text(), QStringLiteral("<IMG>"));
    for (QToolButton *button : {f.control<QToolButton>(QStringLiteral("SpeedButton1")), f.control<QToolButton>(QStringLiteral("SpeedButton2")), f.control<QToolButton>(QStringLiteral("SpeedButton7")),
                                f.control<QToolButton>(QStringLiteral("SpeedButton5")), f.control<QToolButton>(QStringLiteral("SpeedButton4")), f.control<QToolButton>(QStringLiteral("SpeedButton6"))})
        QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
}

void TestMainWindow::statusPanels()
{
    MainWindowFixture f;
    f.window->show();
    // The three panels, and beside them the page's encoding, the caret's
    // place and a notice that shows only while there is something to say.
    QStringList labels;
    for (const QLabel *label : f.control<QStatusBar>(QStringLiteral("StatusBar1"))->findChildren<QLabel *>())
        labels << label->objectName();
    // The order in which the labels were created is of no interest, so the names are sorted before
    // they are compared.
    labels.sort();
    QCOMPARE(labels, (QStringList{QStringLiteral("StatusEncoding"), QStringLiteral("StatusNotice"), QStringLiteral("StatusPanel0"),
                                  QStringLiteral("StatusPanel1"), QStringLiteral("StatusPanel2"), QStringLiteral("StatusPlace")}));
    QVERIFY(f.control<QLabel>(QStringLiteral("StatusNotice"))->isHidden());
    // The three panels stay blank until something happens to the page, while the caret's place has
    // a text from the start.
    QCOMPARE(f.statusText(0), QString());
    QCOMPARE(f.statusText(1), QString());
    QCOMPARE(f.statusText(2), QString());
    QCOMPARE(f.control<QLabel>(QStringLiteral("StatusPlace"))->text(), QStringLiteral("Ln 1, Col 1"));
}

// The line count and offset are never cut off, and the panel is never
// narrower than designed.
void TestMainWindow::lineCountPanelFitsItsText()
{
    MainWindowFixture f;
    f.window->show();
    // The designed width is the one after the first layout, so it can be read only once the window
    // is really up.
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto *panel = f.control<QLabel>(QStringLiteral("StatusPanel0"));
    QVERIFY(panel);
    const int designed = panel->width();
    QVERIFY(designed > 0);

    f.window->RichEdit1->setText(QStringLiteral("x\r\n").repeated(123456));
    f.window->RichEdit1->setSelStart(f.window->RichEdit1->length());
    f.window->RichEdit1->replaceSelection(QStringLiteral("y"));
    QCOMPARE(f.statusText(0), QStringLiteral("123457:370369"));
    // contentsRect() leaves out the frame and margins, so this is the room the text really has.
    // The panel grows at the next layout, hence the waiting.
    QTRY_VERIFY(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text()));

    // An empty page needs less room again, and the panel must go back to its designed width and
    // not below it.
    f.window->RichEdit1->setText(QString());
    QTRY_COMPARE(panel->width(), designed);
}

// A right click in the page runs the Edit menu's commands, enabled as they
// are there: Cut and Copy too when nothing is selected.
void TestMainWindow::rightClickOffersEditMenu()
{
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.window->RichEdit1->setText(QStringLiteral("abc"));
    // The editor hands its focus to an inner scroll view, and it is that view's viewport that gets
    // mouse events.
    auto *view = qobject_cast<QAbstractScrollArea *>(f.window->RichEdit1->focusProxy());
    QVERIFY(view);

    QStringList offered;
    // Set up before the event is sent, as opening a menu may block until it is closed again. The
    // timer then fires inside the menu's own event loop, where the items can be read.
    QTimer::singleShot(0, [&offered] {
        QMenu *menu = nullptr;
        // A timeout here leaves only the lambda. `offered` then stays empty, and the checks at the
        // end fail.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        for (QAction *action : menu->actions()) {
            // The suffix makes a disabled item differ from its bare name, so the checks below ask
            // for presence and for being enabled at once.
            if (!action->isSeparator())
                offered << action->objectName() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        }
        // Lets the call that opened the menu return, if it was waiting for that.
        menu->close();
    });
    const QPoint at(20, 20);
    // The event carries the same point twice, in the viewport's coordinates and in those of the
    // screen, where the menu opens.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);

    QVERIFY2(offered.contains(QStringLiteral("Cut1")) && offered.contains(QStringLiteral("Copy1"))
                 && offered.contains(QStringLiteral("Paste1")) && offered.contains(QStringLiteral("SelectAll1")),
             qPrintable(offered.join(u", ")));
    // Undo and Redo lead the menu, as in the menu bar.
    QCOMPARE(offered.mid(0, 2), (QStringList{"Undo1", "Redo1"}));
}

// All six windows exist after createWindows(), but the five secondary ones wait hidden until a
// command asks for them.
void TestMainWindow::secondaryWindowsCreatedHidden()
{
    TestEnvironment environment;
    ScriptedModalUi ui;
    Application::createWindows();
    QVERIFY(Form1 && Form2 && Form3 && FrmAbout && FrmFont && FrmImg);
    QCOMPARE(Form2->windowTitle(), QStringLiteral("<BODY> Settings"));
    QCOMPARE(Form3->windowTitle(), QStringLiteral("Pennix Settings"));
    QCOMPARE(FrmAbout->windowTitle(), QStringLiteral("About ..."));
    QCOMPARE(FrmFont->windowTitle(), QStringLiteral("<FONT> Settings"));
    QCOMPARE(FrmImg->windowTitle(), QStringLiteral("<IMG SRC> Settings"));
    for (QWidget *window : std::initializer_list<QWidget *>{Form2, Form3, FrmAbout, FrmFont, FrmImg})
        QVERIFY2(window->isHidden(), qPrintable(window->objectName()));
    // The flags are part of the design too: the About box stays above other windows, and the body
    // wizard offers no close button.
    QVERIFY(FrmAbout->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!Form2->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Takes the windows down while the environment and the scripted boxes are still alive.
    Application::destroyWindows();
}

// Pairs the object name of a menu item with the object name of the window it opens.
void TestMainWindow::showingAgainBringsToFront_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("body wizard") << "Body1" << "Form2";
    QTest::newRow("font wizard") << "Font3" << "FrmFont";
    QTest::newRow("image wizard") << "Image1" << "FrmImg";
    QTest::newRow("preferences") << "Preferences1" << "Form3";
    QTest::newRow("about") << "About1" << "FrmAbout";
}

// Triggers a command twice. The second time it must find the window it made before and raise it,
// without making another or moving it back.
void TestMainWindow::showingAgainBringsToFront()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    TestEnvironment environment;
    ScriptedModalUi ui;
    Application::createWindows();
    Form1->show();
    QAction *command = controlNamed(Form1, item);
    QVERIFY(command);

    // The first time, the command makes the window.
    command->trigger();
    auto *shown = Form1->findChild<QWidget *>(window);
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(shown));
    // An uneven distance, so that a window placed afresh would hardly land on the same spot.
    shown->move(shown->pos() + QPoint(37, 23));  // the user moved it
    // Read back instead of computed, since the window system may have put the window elsewhere
    // than asked.
    const QPoint place = shown->pos();
    // Puts the main window in front, without which the second trigger would have nothing to show.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));

    command->trigger();

    QVERIFY(QTest::qWaitForWindowActive(shown));
    // Counts the windows of that name below the main window: a second one would mean that the
    // command built it anew.
    QCOMPARE(Form1->findChildren<QWidget *>(window).size(), 1);
    QCOMPARE(shown->pos(), place);
    Application::destroyWindows();
}

void TestMainWindow::resizeGivesSpaceToEditor()
{
    MainWindowFixture f;
    f.window->resize(800, 600);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // Both widths are taken after the window is exposed, when the layout has given them their real
    // values.
    const int panelWidth = f.control<QFrame>(QStringLiteral("Panel1"))->width();
    const int editorWidth = f.window->RichEdit1->width();

    f.window->resize(1000, 600);
    // Going from 800 to 1000 leaves 200 pixels to share out, and the editor must get them all.
    QTRY_COMPARE(f.window->RichEdit1->width(), editorWidth + 200);
    QCOMPARE(f.control<QFrame>(QStringLiteral("Panel1"))->width(), panelWidth);
}

// A 250-character name used to make the window wider than the screen: the
// page's panel set its minimum width. The panel and the caption now elide
// it in the middle, keeping the file's own name in sight.
void TestMainWindow::longNameNeverWidensWindow()
{
    MainWindowFixture f;
    // 245 letters and the 5 of ".html" make the 250 characters.
    const QString name = QString(245, u'n') + QStringLiteral(".html");
    const QString path = QDir(f.environment.workFolder()).filePath(name);
    // The test never creates this file. The path still becomes the current file, which is all that
    // is needed here.
    f.window->openFromCommandLine(path);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const int screenWidth = f.window->screen()->availableGeometry().width();

    // The minimum is checked as well as the actual width, because a minimum above the screen's
    // width would force the window out at the next layout.
    QVERIFY2(f.window->minimumSizeHint().width() <= screenWidth, qPrintable(QString::number(f.window->minimumSizeHint().width())));
    QVERIFY(f.window->width() <= screenWidth);
    const auto *panel = f.control<ElidingLabel>(QStringLiteral("StatusPanel2"));
    // text() keeps the full path and shownText() is what fits, so eliding must not lose anything
    // of the stored value.
    QCOMPARE(panel->text(), path);
    QVERIFY(panel->shownText().contains(QChar(0x2026)));
    QVERIFY(panel->shownText().endsWith(QStringLiteral("nnn.html")));
    const QString caption = f.window->windowTitle();
    // Eliding takes out the middle, so the caption still shows the first characters of the folder
    // after the program's name.
    QVERIFY2(caption.startsWith(QStringLiteral("Pennix 1.0 - ") + f.environment.workFolder().first(4)), qPrintable(caption));
    QVERIFY(caption.contains(QChar(0x2026)));
    QVERIFY(caption.endsWith(QStringLiteral("nnn.html")));
    // Measured in the window's own font, as a caption with fewer characters could still be too
    // wide.
    QVERIFY(f.window->fontMetrics().horizontalAdvance(caption) <= screenWidth);
    // Eliding is for display only; saving depends on the full path.
    QCOMPARE(f.window->CurrentFile, path);

    // A name that fits is the caption as it stands.
    const QString shortPath = QDir(f.environment.workFolder()).filePath(QStringLiteral("short.html"));
    f.window->openFromCommandLine(shortPath);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - ") + shortPath);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
