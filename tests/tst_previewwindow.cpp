// The live preview in the main window: the View items and their keys, a
// start that does not load the engine, the pane's state across a restart,
// and the page handed to the desktop's browser.
#include "DesktopRecorder.h"
#include "MainWindowFixture.h"
#include "ScriptedDesktop.h"
#include "ScriptedModalUi.h"
#include "TestEnvironment.h"

#include <app/Unit1.h>
#include <core/TextCodec.h>
#include <editor/Editor.h>
#include <preview/PreviewPanel.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stands in for the desktop's browser.
struct DesktopBrowser : DesktopRecorder {
    // The scheme list names only "file", since each page these tests hand over is a local file.
    // The base is built before the desktop member and destroyed after it, so the recorder is there
    // for as long as the scripted desktop is.
    DesktopBrowser() : DesktopRecorder({QStringLiteral("file")}) {}
    // A desktop that names no program for web pages, so that its opener decides.
    ScriptedDesktop desktop;
};

// Asks the process itself, not the pane: a shared library shows up in the process's own memory map
// once anything has loaded it. Where the map cannot be opened, the answer is false.
bool engineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Returns bare file names, without the folder. A name must begin with a dot and hold ".pennix-"
// further on, so "page.htm" is left out. Names with a leading dot count as hidden on Unix, and
// without QDir::Hidden the list would be empty.
QStringList hiddenCopies(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.pennix-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// Qt Test runs these slots in the order they are declared, in one process, so what one test loads
// is still loaded for the next. A restart is played by putting a new TForm1 into the fixture's
// window while the fixture's environment, with its settings file, stays.
class TestPreviewWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First: the engine is loaded only once a pane has been shown.
    void startWithThePaneHiddenLoadsNoEngine();
    void viewItemsAndKeys();
    void paneStateKeptAcrossRestart();
    void keysFromTheEditor();
    void followCaretKeptAcrossRestart();
    void elementChosenInThePreviewIsSelected();
    void previewInBrowser_data();
    void previewInBrowser();
    void unwritableFolderReportsTheCopy();
    void previewInBrowserGoesToTheWebBrowser();
};

void TestPreviewWindow::startWithThePaneHiddenLoadsNoEngine()
{
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->RichEdit1->replaceSelection(QStringLiteral("<H1>Typed</H1>"));
    // Twice the pause gives a refresh set off by the typing time to come due, so the checks below
    // do not pass merely by being early.
    QTest::qWait(2 * PreviewPanel::kPauseMs);
    QVERIFY(f.control<PreviewPanel>(QStringLiteral("Preview1"))->isHidden());
    QVERIFY(!f.control(QStringLiteral("LivePreview1"))->isChecked());
    // The pane's own answer is checked first, then the process: the pane could truthfully say it
    // has no engine while something else had loaded the library.
    QVERIFY(!f.control<PreviewPanel>(QStringLiteral("Preview1"))->hasEngine());
    QVERIFY(!engineLoaded());
    QVERIFY(!QOpenGLContext::globalShareContext());
    QVERIFY(f.ui.errors.isEmpty());
}

void TestPreviewWindow::viewItemsAndKeys()
{
    MainWindowFixture f;
    QCOMPARE(f.control(QStringLiteral("LivePreview1"))->text(), QStringLiteral("Live &Preview"));
    QCOMPARE(f.control(QStringLiteral("LivePreview1"))->shortcut(), QKeySequence(QStringLiteral("F12")));
    QVERIFY(f.control(QStringLiteral("LivePreview1"))->isCheckable());
    QCOMPARE(f.control(QStringLiteral("PreviewInBrowser1"))->text(), QStringLiteral("Preview in &Browser"));
    QCOMPARE(f.control(QStringLiteral("PreviewInBrowser1"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+F12")));
    QCOMPARE(f.control(QStringLiteral("FollowCaret1"))->text(), QStringLiteral("&Follow Caret in Preview"));
    QVERIFY(f.control(QStringLiteral("FollowCaret1"))->isCheckable());
    QVERIFY(f.control(QStringLiteral("FollowCaret1"))->isChecked());
    QVERIFY(f.control(QStringLiteral("FollowCaret1"))->shortcut().isEmpty());

    // The access keys of the View menu and every key of the window each name one item.
    auto *view = f.control<QMenu>(QStringLiteral("View1"));
    QStringList accessKeys;
    for (QAction *item : view->actions()) {
        // The character after the first ampersand is the access key, so "Live &Preview" gives P
        // and "Preview in &Browser" gives B. An item without an ampersand, such as a separator,
        // gives no match and is passed over.
        const QRegularExpressionMatch key = QRegularExpression(QStringLiteral("&(.)")).match(item->text());
        if (key.hasMatch())
            accessKeys << key.captured(1).toUpper();
    }
    // A duplicate makes the set smaller than the list. The fixed count keeps that comparison from
    // passing on an empty list, and it must change when an item with an access key is added to the
    // menu or taken out.
    QCOMPARE(accessKeys.size(), 11);
    QCOMPARE(QSet<QString>(accessKeys.cbegin(), accessKeys.cend()).size(), accessKeys.size());
    // A multi-hash keeps every action that claims a key. Exactly one owner is asked for below, so
    // a key that nobody has (0) fails just as a key that two actions share (2).
    QMultiHash<QKeySequence, QString> owners;
    for (QAction *action : f.window->findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts())
            owners.insert(key, action->objectName());
    }
    for (const QString &key : {QStringLiteral("F12"), QStringLiteral("Ctrl+F12"), QStringLiteral("F5")})
        QCOMPARE(owners.values(QKeySequence(key)).size(), 1);
}

void TestPreviewWindow::paneStateKeptAcrossRestart()
{
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.trigger(QStringLiteral("LivePreview1"));
    QVERIFY(f.ui.errors.isEmpty());
    QVERIFY(f.control<PreviewPanel>(QStringLiteral("Preview1"))->isVisible());
    QVERIFY(f.control(QStringLiteral("LivePreview1"))->isChecked());
    QTRY_VERIFY(f.control<PreviewPanel>(QStringLiteral("Preview1"))->hasEngine());
    // Made by the program before the engine's first object, on this Qt.
    QVERIFY(QOpenGLContext::globalShareContext());
    // The whole file is compared while the window is still open: the state is written at the
    // switch, not at closing, and no other key comes with it.
    QCOMPARE(f.environment.readFile(f.environment.settingsFile()),
             QByteArray("[Desktop]\r\nNew=No\r\n[Preview]\r\nVisible=1\r\n"));

    const int explorerWidth = f.control<QWidget>(QStringLiteral("Panel1"))->width();
    // The new window is built before the assignment destroys the old one, so it can rely only on
    // settings already on disk. Pointers to the old window's controls dangle from here on, which
    // is why each control is looked up again by name.
    f.window = std::make_unique<TForm1>();
    QVERIFY(f.control(QStringLiteral("LivePreview1"))->isChecked());
    // Asked before show(), when isVisible() would be false for any child of the window. isHidden()
    // tells whether the pane itself was hidden.
    QVERIFY(!f.control<PreviewPanel>(QStringLiteral("Preview1"))->isHidden());
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QTRY_VERIFY(f.control<PreviewPanel>(QStringLiteral("Preview1"))->hasEngine());
    // Shown from the start: the explorer keeps its width, the editor and the
    // preview share the rest.
    QCOMPARE(f.control<QWidget>(QStringLiteral("Panel1"))->width(), explorerWidth);
    // The two pixels of play allow for a width that does not divide evenly.
    QVERIFY(qAbs(f.window->RichEdit1->width() - f.control<PreviewPanel>(QStringLiteral("Preview1"))->width()) <= 2);

    f.trigger(QStringLiteral("LivePreview1"));
    QVERIFY(f.control<PreviewPanel>(QStringLiteral("Preview1"))->isHidden());
    QVERIFY(!f.control(QStringLiteral("LivePreview1"))->isChecked());
    // Hiding the pane writes a 0 and does not drop the key.
    QCOMPARE(f.environment.readFile(f.environment.settingsFile()),
             QByteArray("[Desktop]\r\nNew=No\r\n[Preview]\r\nVisible=0\r\n"));
    f.window = std::make_unique<TForm1>();
    QVERIFY(f.control<PreviewPanel>(QStringLiteral("Preview1"))->isHidden());
    QVERIFY(f.ui.errors.isEmpty());
}

void TestPreviewWindow::keysFromTheEditor()
{
    MainWindowFixture f;
    DesktopBrowser browser;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // Keys have to be sent to the widget that takes the focus on the editor's behalf, where there
    // is one, as they would arrive from a real keyboard.
    QWidget *editor = f.window->RichEdit1->focusProxy() ? f.window->RichEdit1->focusProxy() : f.window->RichEdit1;
    auto *panel = f.control<PreviewPanel>(QStringLiteral("Preview1"));

    QTest::keyClick(editor, Qt::Key_F12);
    QVERIFY(panel->isVisible());
    QTRY_VERIFY(panel->hasEngine());
    // The refresh action is looked up once the engine is there. The spy counts its triggers from
    // now on, so the later checks compare against one running total.
    QSignalSpy refreshed(panel->findChild<QAction *>(QStringLiteral("PreviewRefresh")), &QAction::triggered);
    QTest::keyClick(editor, Qt::Key_F5);
    QCOMPARE(refreshed.size(), 1);
    QTest::keyClick(editor, Qt::Key_F12, Qt::ControlModifier);
    QCOMPARE(browser.opened.size(), 1);
    QTest::keyClick(editor, Qt::Key_F12);
    QVERIFY(panel->isHidden());
    // F5 belongs to the shown preview only.
    QTest::keyClick(editor, Qt::Key_F5);
    QCOMPARE(refreshed.size(), 1);
    // None of the keys pressed above may leave a character in the text.
    QVERIFY(f.window->RichEdit1->text().isEmpty());
    QVERIFY(f.ui.errors.isEmpty());
}

void TestPreviewWindow::followCaretKeptAcrossRestart()
{
    MainWindowFixture f;
    // This pointer belongs to the first window and is good only until the window is replaced
    // below.
    auto *panel = f.control<PreviewPanel>(QStringLiteral("Preview1"));
    QVERIFY(panel->followsCaret());
    f.trigger(QStringLiteral("FollowCaret1"));
    QVERIFY(!f.control(QStringLiteral("FollowCaret1"))->isChecked());
    QVERIFY(!panel->followsCaret());
    // The pane was not switched here, so the section holds no Visible key: each item writes its
    // own setting.
    QCOMPARE(f.environment.readFile(f.environment.settingsFile()),
             QByteArray("[Desktop]\r\nNew=No\r\n[Preview]\r\nFollowCaret=0\r\n"));

    f.window = std::make_unique<TForm1>();
    QVERIFY(!f.control(QStringLiteral("FollowCaret1"))->isChecked());
    QVERIFY(!f.control<PreviewPanel>(QStringLiteral("Preview1"))->followsCaret());
    f.trigger(QStringLiteral("FollowCaret1"));
    QVERIFY(f.control<PreviewPanel>(QStringLiteral("Preview1"))->followsCaret());
    // Back at its starting value, the setting is still written out as 1.
    QCOMPARE(f.environment.readFile(f.environment.settingsFile()),
             QByteArray("[Desktop]\r\nNew=No\r\n[Preview]\r\nFollowCaret=1\r\n"));
    QVERIFY(f.ui.errors.isEmpty());
}

// The preview tells the name in an element's tag; the editor selects it
// and takes the focus.
void TestPreviewWindow::elementChosenInThePreviewIsSelected()
{
    MainWindowFixture f;
    f.window->show();
    // Active and not merely exposed, because a widget gets the keyboard focus only in the active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QString text;
    // The lines before the heading put it far from the caret and give its position a known size.
    // Both characters of a line break count: 10 lines of 15, 90 of 16 and 200 of 17 characters
    // make 4990.
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("<P>Line %1</P>\r\n").arg(i);
    f.window->RichEdit1->setText(text + QStringLiteral("<H2 ID=\"end\">End</H2>\r\n"));
    auto *panel = f.control<PreviewPanel>(QStringLiteral("Preview1"));
    // Another widget holds the focus first, so that the editor has to take it.
    auto *elsewhere = new QLineEdit(f.window.get());
    elsewhere->show();
    elsewhere->setFocus();
    // Emitted by hand in place of a click in the page, so no engine is needed. The arguments are a
    // position and a length: 4990 is the "<" of the heading, 4991 its "H", and 2 characters cover
    // "H2".
    Q_EMIT panel->elementChosen(static_cast<int>(text.size()) + 1, 2);
    QCOMPARE(f.window->RichEdit1->selectedText(), QStringLiteral("H2"));
    QCOMPARE(f.window->RichEdit1->selStart(), text.size() + 1);
    // The focus may settle on a widget inside the editor, and it may arrive only after events have
    // been handled.
    QTRY_VERIFY(f.window->RichEdit1->hasFocus() || f.window->RichEdit1->isAncestorOf(QApplication::focusWidget()));
}

void TestPreviewWindow::previewInBrowser_data()
{
    QTest::addColumn<QByteArray>("file");    // empty: an untitled page
    QTest::addColumn<QString>("typed");      // typed after opening
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QByteArray>("shown");   // the bytes the browser is given
    QTest::newRow("saved page") << QByteArray("<H1>Saved</H1>\r\n") << QString() << false
                                << QByteArray("<H1>Saved</H1>\r\n");
    // The typed text is expected in front of the saved text, as the caret stands at the start of a
    // page just opened.
    QTest::newRow("changed page") << QByteArray("<H1>Saved</H1>\r\n") << "<P>new</P>" << true
                                  << QByteArray("<P>new</P><H1>Saved</H1>\r\n");
    // The expected bytes end in a line break that was not typed.
    QTest::newRow("untitled page") << QByteArray() << "<H1>Untitled</H1>" << true << QByteArray("<H1>Untitled</H1>\r\n");
    // A copy in the page's own encoding, as its META tag declares it.
    QTest::newRow("Windows-1252 page") << QByteArray("<P>caf\xE9</P>\r\n") << "<P>\xC3\xA0</P>" << true
                                       << QByteArray("<P>\xE0</P><P>caf\xE9</P>\r\n");
}

void TestPreviewWindow::previewInBrowser()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(bool, copied);
    QFETCH(QByteArray, shown);
    DesktopBrowser browser;
    // These outlive the block below, whose end destroys the fixture and its window; the last check
    // needs the copy's path after that. The browser is declared out here too, so it still stands
    // while the window closes.
    QString copy;
    QString folder;
    {
        MainWindowFixture f;
        folder = f.environment.workFolder();
        QString path;
        if (file.isEmpty()) {
            f.trigger(QStringLiteral("New1"));
            // Clears whatever the new page started with, so that the expected bytes hold only what
            // the row types.
            f.window->RichEdit1->setText(QString());
        } else {
            path = f.environment.writeFile(QStringLiteral("page.htm"), file);
            f.window->openFromCommandLine(path);
        }
        if (!typed.isEmpty())
            f.window->RichEdit1->replaceSelection(typed);
        f.trigger(QStringLiteral("PreviewInBrowser1"));
        QVERIFY(f.ui.errors.isEmpty());
        QCOMPARE(browser.opened.size(), 1);
        const QString opened = browser.opened.constFirst().toLocalFile();
        QCOMPARE(f.environment.readFile(opened), shown);
        // An unchanged page is opened from its own file. Nothing was written for it, so the checks
        // on a copy do not apply.
        if (!copied) {
            QCOMPARE(opened, path);
            QVERIFY(hiddenCopies(folder).isEmpty());
            return;
        }
        // The copy lies in the page's own folder, where relative addresses of pictures and style
        // sheets still lead to the same files.
        QCOMPARE(QFileInfo(opened).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QCOMPARE(hiddenCopies(folder), QStringList{QFileInfo(opened).fileName()});
        copy = opened;

        // Asked again, the same copy is written again.
        f.window->RichEdit1->replaceSelection(QStringLiteral("<HR>"));
        f.trigger(QStringLiteral("PreviewInBrowser1"));
        QCOMPARE(browser.opened.size(), 2);
        QCOMPARE(browser.opened.constLast().toLocalFile(), copy);
        QVERIFY(f.environment.readFile(copy).contains("<HR>"));
        QCOMPARE(hiddenCopies(folder).size(), 1);
        QVERIFY(QFile::exists(copy));
    }
    // The program's end removes it.
    QVERIFY(!QFile::exists(copy));
}

void TestPreviewWindow::unwritableFolderReportsTheCopy()
{
    MainWindowFixture f;
    DesktopBrowser browser;
    // The folder "gone" is not created, so no copy can be written beside the page.
    const QString path = QDir(f.environment.workFolder()).filePath(QStringLiteral("gone/page.htm"));
    f.window->CurrentFile = path;  // a page whose folder went away since it was saved
    f.window->RichEdit1->replaceSelection(QStringLiteral("<H1>Kept</H1>"));
    f.trigger(QStringLiteral("PreviewInBrowser1"));
    QCOMPARE(f.ui.errors.size(), 1);
    // Only the beginning is compared: the message goes on after the folder with the name of the
    // copy, which the test does not know.
    QVERIFY2(f.ui.errors.constFirst().startsWith(
                 QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
             qPrintable(f.ui.errors.constFirst()));
    QVERIFY(browser.opened.isEmpty());
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("<H1>Kept</H1>"));
}

// Where Pennix is the desktop's program for HTML files, the page still goes
// to the handler of web addresses, never back into Pennix.
void TestPreviewWindow::previewInBrowserGoesToTheWebBrowser()
{
    MainWindowFixture f;
    DesktopBrowser opener;
    // In a desktop entry %f asks for a local path and %u for an address, so the argument recorded
    // below also shows which form the page was handed over in.
    opener.desktop.addRecordingEntry(QStringLiteral("pennix.desktop"), QStringLiteral("%f"));
    opener.desktop.addRecordingEntry(QStringLiteral("browser.desktop"), QStringLiteral("%u"));
    opener.desktop.writeFile(QStringLiteral("etc-xdg/mimeapps.list"),
                             {"[Default Applications]", "text/html=pennix.desktop",
                              "x-scheme-handler/https=browser.desktop"});
    const QString path = f.environment.writeFile(QStringLiteral("page one.htm"), "<H1>Saved</H1>\r\n");
    f.window->openFromCommandLine(path);

    f.trigger(QStringLiteral("PreviewInBrowser1"));

    QVERIFY(f.ui.errors.isEmpty());
    // The blank in the file name has to arrive encoded, as "page%20one.htm", and as one argument.
    QCOMPARE(opener.desktop.started(QStringLiteral("browser.desktop")),
             QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    QVERIFY(opener.desktop.started(QStringLiteral("pennix.desktop"), 300).isEmpty());
    // The web browser was started directly, so the desktop's general opener was not asked.
    QVERIFY(opener.opened.isEmpty());
}

// Supplies main() with a QApplication, which the windows need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
