// The open document: New, Open, Save, Save As, Exit, the close check and the
// status bar that follows them.
#include "FullDisk.h"
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <controls/FileListBox.h>
#include <core/Failure.h>
#include <core/FileWatch.h>
#include <core/RecoveryFile.h>
#include <editor/Editor.h>
#include <settings/RecentPages.h>
#include <ui/Guard.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

// What New puts in the editor, compared byte for byte through toUtf8(). It has ten CR LF breaks
// and ends with one, and the status bar counts it as 10 lines: the empty rest after the last break
// is not counted.
const QByteArray kSkeleton = QByteArrayLiteral(
    "<HTML>\r\n<HEAD>\r\n       <TITLE>  </TITLE>\r\n</HEAD>\r\n\r\n"
    "<BODY BGCOLOR=\"White\" TEXT=\"Black\" LINK=\"Blue\" VLINK=\"Purple\" ALINK=\"Red\">\r\n"
    "\r\n\r\n</BODY>\r\n</HTML>\r\n");

// Goes through replaceSelection, so it takes the place of a selection and otherwise inserts at the
// caret. A page just opened has its caret at 0, which is why "new " typed into "old" gives "new
// old"; tests that mean to replace the page call selectAll() first. An empty text deletes the
// selection.
void typeInto(TForm1 &window, const QString &text)
{
    window.RichEdit1->replaceSelection(text);
}

// Permission bits do not hold root back, so the tests that wait for a refused read or write have
// to be skipped for it.
bool isRunningAsRoot()
{
    return geteuid() == 0;
}

// Another program puts these bytes in the file.
void writeAsOtherProgram(const QString &path, const QByteArray &bytes)
{
    // Truncating rewrites the existing file in place instead of putting a new one under its name.
    // A failed check here returns from this helper alone: the test is marked as failed but runs
    // on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a page typed over the whole of an opened file shows and is.
void verifyUnsavedPage(const MainWindowFixture &f, const QString &text)
{
    // The text, the editor's flag and the status panel are compared separately, since a failed
    // save could leave one of them out of step with the others.
    QCOMPARE(f.window->RichEdit1->text(), text);
    QVERIFY(f.window->RichEdit1->isModified());
    QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
}

// The explorer's file list with the file selected, its folder read again.
FileListBox *listedIn(MainWindowFixture &f, const QString &path)
{
    auto *files = f.control<FileListBox>(QStringLiteral("FileListBox1"));
    files->setDirectory(QFileInfo(path).absolutePath());
    const QString name = QFileInfo(path).fileName();
    // The list need not be filled when setDirectory() returns, so the event loop runs until the
    // name shows up. On a timeout the list is returned without the file selected, and the caller's
    // own checks then fail.
    if (!QTest::qWaitFor([&] { return files->names().contains(name); }))
        return files;
    // The position in names() is used as the row below rootIndex(), so this depends on names()
    // giving the files in the order of the model's rows.
    files->setCurrentIndex(files->model()->index(int(files->names().indexOf(name)), 0, files->rootIndex()));
    return files;
}

} // namespace

using LoadStep = std::function<void(MainWindowFixture &, const QString &path)>;
// Makes the function type known to Qt's meta-type system under this name, so that a test data row
// can carry a lambda and QFETCH can take it out again.
Q_DECLARE_METATYPE(LoadStep)

class TestDocuments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order of declaration. One whose name ends in _data is not a
    // test itself: it fills the table for the test it is named after, which then runs once for
    // each row.
    void newOnCleanPage();
    void undoAfterNewKeepsSkeleton();
    void newOnModifiedPage_data();
    void newOnModifiedPage();
    void openThenCancel();
    void pageDialogsStartBesideThePage_data();
    void pageDialogsStartBesideThePage();
    void openReplacesText();
    void htmlHelpForPagesOnly_data();
    void htmlHelpForPagesOnly();
    void openedPageCountsDisplayLinesWithWrap();
    void everyLoadCountsWrappedLines_data();
    void everyLoadCountsWrappedLines();
    void openMissingFileChangesNothing();
    void lineBreaksNormalisedOnSave_data();
    void lineBreaksNormalisedOnSave();
    void saveRightAfterStartUpAsksForName();
    void saveOfOpenedFileWritesAtOnce();
    void saveAsFailureKeepsState_data();
    void saveAsFailureKeepsState();
    void saveRefusesReadOnlyFile();
    void saveThroughSymlinkKeepsLink();
    void exitWithNoAsksTwice();
    void closeWithYesAndCancelledSaveKeepsWindow();
    void closeWithYesAndFailedSaveKeepsWindow();
    void closeWithYesAndSavedPageCloses();
    void yesRunsSaveAsAndStops_data();
    void yesRunsSaveAsAndStops();
    void closeWithNoDiscards();
    void saveOnFullDiskKeepsPage_data();
    void saveOnFullDiskKeepsPage();
    void closeWithYesOnFullDiskKeepsWindow();
    void saveInReadOnlyFolderKeepsPage();
    void saveAfterFolderRemovedKeepsPage();
    void saveAfterChangeByOthersAsks_data();
    void saveAfterChangeByOthersAsks();
    void unmodifiedPageOffersReload_data();
    void unmodifiedPageOffersReload();
    void modifiedPageIsNotReloaded();
    void reloadWaitsForOpenDialog();
    void newFileMadeByOthersBeforeSaveAsks();
    void changeHandlerFollowsEveryChange();
    void typedNameGetsFilterExtension_data();
    void typedNameGetsFilterExtension();
    void dialogsRememberNameAndFilter();
    void windows1252PageSavedByteForByte();
    void pageGainingForeignCharactersSavedAsUtf8();
    void fileNamedOnCommandLine();
    void newFileNamedOnCommandLine_data();
    void newFileNamedOnCommandLine();
    void folderNamedOnCommandLine();
    void unreadableFileNamedOnCommandLine();
    void latin1NameRefused_data();
    void latin1NameRefused();
    void saveAsBesideLatin1NameRefused();
    void printWithoutPrinterReportsIt();
    void exportAsPdf();
    void exportAsPdfCancelled();
};

// An unmodified page is replaced without a question. The checks cover what New has to set
// together: text, caption, file name, status panels, Save item and button, caret and the stored
// body colours.
void TestDocuments::newOnCleanPage()
{
    MainWindowFixture f;
    f.trigger(QStringLiteral("New1"));

    QCOMPARE(f.ui.saveChangesAsked, 0);
    QCOMPARE(f.window->RichEdit1->text().toUtf8(), kSkeleton);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - Untitled"));
    QCOMPARE(f.window->CurrentFile, QStringLiteral("Untitled"));
    QCOMPARE(f.statusText(1), QString());
    QCOMPARE(f.statusText(2), QStringLiteral("Untitled"));
    // The ten counted lines of kSkeleton. What follows the colon is left open here, as the caret
    // is checked on its own further down.
    QVERIFY(f.statusText(0).startsWith(QStringLiteral("10:")));
    QVERIFY(f.control(QStringLiteral("Save1"))->isEnabled());
    QVERIFY(f.control<QToolButton>(QStringLiteral("SpeedButton3"))->isEnabled());
    QVERIFY(!f.window->RichEdit1->isModified());
    // Between the two spaces of "<TITLE>  </TITLE>" on line 3.
    const int titleLine = int(QByteArray("<HTML>\r\n<HEAD>\r\n       ").size());
    // Offsets count CR LF as two characters: 8 + 8 + 7 = 23 stand before "<TITLE>", and the 7 of
    // the tag and one space make 8 more, so the caret belongs at 31.
    QCOMPARE(f.window->RichEdit1->selStart(), titleLine + 8);
    QCOMPARE(f.window->RichEdit1->selLength(), 0);
    QCOMPARE(f.window->bodyColors.BodyLinkColor, QStringLiteral("Blue"));
}

// Undo must not reach back past New: neither the older page nor an empty editor may come back, so
// the skeleton has to be outside the undo history.
void TestDocuments::undoAfterNewKeepsSkeleton()
{
    MainWindowFixture f;
    typeInto(*f.window, QStringLiteral("an older page"));
    // Answers are queued before the command that needs them, because the question is put and
    // answered while the command runs. False stands for No.
    f.ui.saveChangesAnswers.push_back(false);
    f.trigger(QStringLiteral("New1"));

    f.window->RichEdit1->undo();

    QCOMPARE(f.window->RichEdit1->text().toUtf8(), kSkeleton);
}

void TestDocuments::newOnModifiedPage_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("yes saves and makes no new page") << true;
    QTest::newRow("no discards the changes") << false;
}

// Yes saves the page and ends the command, so the old text stays in the editor under its new name;
// No goes on to the skeleton and writes nothing.
void TestDocuments::newOnModifiedPage()
{
    QFETCH(bool, answerYes);
    MainWindowFixture f;
    typeInto(*f.window, QStringLiteral("my page"));
    const QString target = QDir(f.environment.workFolder()).filePath(QStringLiteral("saved.html"));
    f.ui.saveChangesAnswers.push_back(answerYes);
    // The page has no file yet, so Yes leads to the Save As dialog, which needs an answer of its
    // own. With No there is no dialog, and so none is prepared.
    if (answerYes)
        f.ui.answerFile(target);

    f.trigger(QStringLiteral("New1"));

    QCOMPARE(f.ui.saveChangesAsked, 1);
    QVERIFY(f.ui.unexpected.isEmpty());
    if (answerYes) {
        // The saved file ends with a line break that the editor's text does not have: "my page" is
        // 7 characters on screen and 9 bytes on disk.
        QCOMPARE(f.environment.readFile(target), QByteArrayLiteral("my page\r\n"));
        QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("my page"));
        QCOMPARE(f.window->CurrentFile, target);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - ") + target);
        QVERIFY(!f.window->RichEdit1->isModified());
    } else {
        QVERIFY(!QFile::exists(target));
        QCOMPARE(f.window->RichEdit1->text().toUtf8(), kSkeleton);
    }
}

// Cancelling the second dialog must leave the page and its name as the first Open made them. No
// answer about changes is queued, since a page just opened is unmodified.
void TestDocuments::openThenCancel()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("a.htm"), "first\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("first\r\n"));

    f.ui.cancelFile();
    f.trigger(QStringLiteral("Open1"));
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("first\r\n"));
    QCOMPARE(f.window->CurrentFile, path);
    QCOMPARE(f.ui.fileRequests.size(), 2);
    // The dialog opens again with the name confirmed last.
    QCOMPARE(f.ui.fileRequests.at(1).initialName, path);
}

// A page dialog with no name confirmed yet starts in the page's folder (the
// working folder for a page with no file), never where another dialog, the
// picture wizard's, was left; one with a name confirmed opens with it.
void TestDocuments::pageDialogsStartBesideThePage_data()
{
    // The item is either of the two commands with a page dialog; each is tried with and without a
    // page that already has a folder.
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("titled");  // the page opened from a subfolder first
    QTest::newRow("save as, untitled") << "SaveAs1" << false;
    QTest::newRow("save as, a page in a subfolder") << "SaveAs1" << true;
    QTest::newRow("open, untitled") << "Open1" << false;
    QTest::newRow("open, a page in a subfolder") << "Open1" << true;
}

void TestDocuments::pageDialogsStartBesideThePage()
{
    QFETCH(QString, item);
    QFETCH(bool, titled);
    MainWindowFixture f;
    const QString work = QDir::currentPath();
    // The page below is written to a path inside this subfolder, so the folder has to be there
    // first.
    QDir(work).mkpath(QStringLiteral("pages"));
    const QString page = f.environment.writeFile(QStringLiteral("pages/index.htm"), "<P>x</P>\r\n");
    // Opening by way of the command line gives the page a folder without confirming a name in a
    // dialog. Going through Open would have set a name, and the first request could not show the
    // case wanted here.
    if (titled)
        f.window->openFromCommandLine(page);
    const QString expected = titled ? QFileInfo(page).absolutePath() : work;

    f.ui.cancelFile();
    f.trigger(item);
    QCOMPARE(f.ui.fileRequests.size(), 1);
    // The name is empty even for a page that has a file: just its folder is handed to the dialog.
    QCOMPARE(f.ui.fileRequests.at(0).initialName, QString());
    QCOMPARE(QFileInfo(f.ui.fileRequests.at(0).initialFolder).absoluteFilePath(), expected);

    // Once a name is confirmed in it, the dialog opens with that name.
    const QString other = QDir(work).filePath(QStringLiteral("other.htm"));
    // In the Open rows nothing has created other.htm. It is the name confirmed in the dialog that
    // is remembered, whether or not a page could be loaded from it.
    f.ui.answerFile(other);
    f.trigger(item);
    f.ui.cancelFile();
    f.trigger(item);
    // One cancelled request, one confirmed and one cancelled again; the last, at index 2, is the
    // one that shows the remembered name.
    QCOMPARE(f.ui.fileRequests.size(), 3);
    QCOMPARE(f.ui.fileRequests.at(2).initialName, other);
    QVERIFY(f.ui.unexpected.isEmpty());
}

// Opening over a modified page asks about the changes first and shows the file dialog after that,
// so an answer is queued for each.
void TestDocuments::openReplacesText()
{
    MainWindowFixture f;
    typeInto(*f.window, QStringLiteral("old"));
    const QString path = f.environment.writeFile(QStringLiteral("b.html"), "line one\nline two\n");
    f.ui.saveChangesAnswers.push_back(false);
    f.ui.answerFile(path);

    f.trigger(QStringLiteral("Open1"));

    // The file has bare LF breaks, which become CR LF on loading: its 18 bytes are 20 characters
    // in the editor. This does not count as a change, so the page stays unmodified.
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("line one\r\nline two\r\n"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - ") + path);
    QCOMPARE(f.statusText(1), QString());
    QCOMPARE(f.statusText(2), path);
    QCOMPARE(f.window->RichEdit1->selStart(), 0);
    QCOMPARE(f.window->RichEdit1->selLength(), 0);
    QVERIFY(!f.window->RichEdit1->isModified());
    QCOMPARE(f.ui.fileRequests.at(0).title, QStringLiteral("Open ..."));
}

// The extensions are in mixed case, as a.HTM and a.CSS must be recognised like their lower-case
// forms. The language is held as an int, so each row converts it and the test converts the
// editor's value likewise.
void TestDocuments::htmlHelpForPagesOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("language");
    QTest::newRow("html") << QStringLiteral("a.html") << int(Editor::Language::Html);
    QTest::newRow("htm") << QStringLiteral("a.HTM") << int(Editor::Language::Html);
    QTest::newRow("shtml") << QStringLiteral("a.shtml") << int(Editor::Language::Html);
    QTest::newRow("script") << QStringLiteral("a.js") << int(Editor::Language::Script);
    QTest::newRow("style sheet") << QStringLiteral("a.CSS") << int(Editor::Language::StyleSheet);
}

// A script or a style sheet opened on its own is coloured by its own lexer
// and gets none of the help with HTML (its strings' tags are not marked); a
// new page is an HTML page again.
void TestDocuments::htmlHelpForPagesOnly()
{
    QFETCH(QString, name);
    QFETCH(int, language);

    MainWindowFixture f;
    QVERIFY(f.window->RichEdit1->htmlAssistance());
    const QString path = f.environment.writeFile(name, "var tag = '<div>';\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    // The same text goes into each kind of file, so the language can come from the name alone and
    // not from the content.
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("var tag = '<div>';\r\n"));
    QCOMPARE(int(f.window->RichEdit1->language()), language);
    QVERIFY(f.window->RichEdit1->isColoured());

    // The opened page is unmodified, so New goes ahead without a question.
    f.trigger(QStringLiteral("New1"));
    QVERIFY(f.window->RichEdit1->htmlAssistance());
    QCOMPARE(f.window->RichEdit1->language(), Editor::Language::Html);
}

// With word wrap on, the count of an opened page is of display lines once the
// engine has wrapped it (in idle time after the load), not of its lines.
void TestDocuments::openedPageCountsDisplayLinesWithWrap()
{
    // The window has to be on screen before the load: the width at which lines wrap is that of the
    // laid-out editor.
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->RichEdit1->setWordWrap(true);
    // The long line has 600 × 5 = 3000 characters, and "end" makes a second one. The page
    // therefore has two lines of its own, and a count above 2 can come from wrapping alone.
    const QString path = f.environment.writeFile(QStringLiteral("long.html"), QByteArray("word ").repeated(600) + "\r\nend\r\n");
    f.ui.answerFile(path);

    f.trigger(QStringLiteral("Open1"));

    QTRY_VERIFY(f.window->RichEdit1->lineCount() > 2);
    // Both sides are worked out again on each try, because the count may still grow while the
    // engine wraps. The 0 is the caret, which a load leaves at the start.
    QTRY_COMPARE(f.statusText(0), QString::number(f.window->RichEdit1->lineCount()) + QStringLiteral(":0"));
    QVERIFY(!f.window->RichEdit1->isModified());
}

// Each row is one way of bringing a page into the editor, kept as a function that the test calls
// once its window is shown and the file is written. The steps are handed the path and leave the
// checks on the count to the test.
void TestDocuments::everyLoadCountsWrappedLines_data()
{
    QTest::addColumn<LoadStep>("load");
    QTest::newRow("Open") << LoadStep([](MainWindowFixture &f, const QString &path) {
        f.ui.answerFile(path);
        f.trigger(QStringLiteral("Open1"));
    });
    QTest::newRow("command line") << LoadStep([](MainWindowFixture &f, const QString &path) {
        f.window->openFromCommandLine(path);
    });
    // The signals of the list are emitted by hand, with the file made current first, so the
    // window's handlers run without any mouse events.
    QTest::newRow("explorer double-click") << LoadStep([](MainWindowFixture &f, const QString &path) {
        FileListBox *files = listedIn(f, path);
        Q_EMIT files->doubleClicked(files->currentIndex());
    });
    QTest::newRow("explorer drag") << LoadStep([](MainWindowFixture &f, const QString &path) {
        FileListBox *files = listedIn(f, path);
        // The drop carries the list it came from, so the page to load has to be the one selected
        // in that list.
        Q_EMIT f.window->RichEdit1->dropped(files);
    });
    // Opening the page puts it in the recent list and New leaves it again, so that choosing it
    // from the menu is a real load. The submenu is filled when the File menu is about to show,
    // hence the signal before its actions are read.
    QTest::newRow("Open Recent") << LoadStep([](MainWindowFixture &f, const QString &path) {
        f.window->openFromCommandLine(path);
        f.trigger(QStringLiteral("New1"));
        Q_EMIT f.control<QMenu>(QStringLiteral("File1"))->aboutToShow();
        const QList<QAction *> pages = f.control<QMenu>(QStringLiteral("OpenRecent1"))->actions();
        // A failed check here leaves this lambda, not the test. The test's comparison of
        // CurrentFile or of the line count then fails as well.
        QVERIFY(!pages.isEmpty());
        pages.constFirst()->trigger();
        QCOMPARE(f.window->CurrentFile, path);
    });
    // The page is already open when the command comes, so what is counted is the second load, of
    // the same file read as Windows-1252.
    QTest::newRow("Reopen with Encoding") << LoadStep([](MainWindowFixture &f, const QString &path) {
        f.window->openFromCommandLine(path);
        f.window->RichEdit1->setWordWrap(false);
        f.window->RichEdit1->setWordWrap(true);
        f.trigger(QStringLiteral("ReopenWindows1252"));
    });
    // The text comes from a recovery file and not from the page's own: "left " 120 times is one
    // line of 600 characters, as long as the file on disk.
    QTest::newRow("Recover") << LoadStep([](MainWindowFixture &f, const QString &path) {
        const QString folder = QDir(f.environment.stateFolder()).filePath(QStringLiteral("pennix"));
        QDir().mkpath(folder);
        QFile left(QDir(folder).filePath(QStringLiteral("one line.html.1-gone.recovery")));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(RecoveryFile::encode({path, TextCodec::Encoding::Utf8, {QStringLiteral("left ").repeated(120)}}));
        // Closed before the offer is made, since bytes still in the QFile's buffer would be
        // missing for whoever reads the file.
        left.close();
        // The answer names the action and the entry it applies to; 0 is the first, and this row
        // has left just one file.
        f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Recover, 0});
        f.window->offerRecovery();
    });
    QTest::newRow("reload after another program's change") << LoadStep([](MainWindowFixture &f, const QString &path) {
        f.window->openFromCommandLine(path);
        f.trigger(QStringLiteral("New1"));
        f.window->openFromCommandLine(path);
        // Queued before the file is written, as the question arrives from the event loop while
        // QTRY_COMPARE waits for it. Yes makes the window load the new text, again one line of 600
        // characters.
        f.ui.changedFileAnswers.push_back(true);
        writeAsOtherProgram(path, QByteArray("again ").repeated(100));
        QTRY_COMPARE(f.ui.changedFileQuestions.size(), 1);
    });
}

// Whichever way a page comes in with word wrap on, the count shown is that
// of its display lines once the engine has wrapped it: here a page of one
// line that wraps to several and still fits on the screen, so that no
// scroll bar moves as it is wrapped.
void TestDocuments::everyLoadCountsWrappedLines()
{
    QFETCH(LoadStep, load);
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->RichEdit1->setWordWrap(true);
    // 120 × 5 = 600 characters without a line break: unwrapped, the page counts as one line, so a
    // count above 2 shows that the wrapped lines were taken.
    const QString path = f.environment.writeFile(QStringLiteral("one line.html"), QByteArray("word ").repeated(120));

    load(f, path);

    // Compared as absolute paths, because the ways of loading need not hand over the name in the
    // same form.
    QCOMPARE(QFileInfo(f.window->CurrentFile).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    QTRY_VERIFY(f.window->RichEdit1->lineCount() > 2);
    QTRY_COMPARE(f.statusText(0), QString::number(f.window->RichEdit1->lineCount()) + QStringLiteral(":0"));
    QVERIFY(f.ui.errors.isEmpty());
    // The editor's focus proxy is the widget that scrolls. The cast gives null for any other kind,
    // which the next check catches before the scroll bar is used.
    auto *area = qobject_cast<QAbstractScrollArea *>(f.window->RichEdit1->focusProxy());
    QVERIFY(area);
    // A maximum of 0 means that the whole page fits. If the page grew past the window this test
    // would lose its point, since a moving scroll bar could then be what updates the count.
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
}

// Answering No allows the page to be dropped but does not drop it yet. The file has to be read
// first, and when that fails the typed text, the name and the modified state must still be there.
void TestDocuments::openMissingFileChangesNothing()
{
    MainWindowFixture f;
    f.trigger(QStringLiteral("New1"));
    typeInto(*f.window, QStringLiteral("kept"));
    // Taken after typing, so it is the skeleton with "kept" in its title.
    const QString before = f.window->RichEdit1->text();
    const QString missing = QDir(f.environment.workFolder()).filePath(QStringLiteral("gone.htm"));
    f.ui.saveChangesAnswers.push_back(false);
    f.ui.answerFile(missing);

    QAction *open = f.control(QStringLiteral("Open1"));
    open->trigger();

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot open file ") + missing + QLatin1Char('.')});
    QCOMPARE(f.window->RichEdit1->text(), before);
    QCOMPARE(f.window->CurrentFile, QStringLiteral("Untitled"));
    QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
    QVERIFY(f.window->RichEdit1->isModified());
}

void TestDocuments::lineBreaksNormalisedOnSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("lines");
    // Three breaks make three lines: the empty rest after the last break does not count as a
    // fourth.
    QTest::newRow("LF only") << QByteArray("a\nb\nc\n") << QByteArray("a\r\nb\r\nc\r\n") << 3;
    // The last line has no break of its own; it still counts as a line, and saving adds the break.
    QTest::newRow("CR only") << QByteArray("a\rb\rc") << QByteArray("a\r\nb\r\nc\r\n") << 3;
    // Four breaks of three kinds are not involved here, just one of each: CR LF, LF and CR, with
    // "d" left open at the end. Each is taken as one break, so CR LF must not be read as two.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QByteArray("a\r\nb\r\nc\r\nd\r\n") << 4;
    // The lengths are given because the literals contain NUL bytes, at which a plain conversion
    // would stop. The 12 bytes gain a CR before the LF and a CR LF at the end, which makes 15.
    QTest::newRow("binary with NUL bytes") << QByteArray("\x89PNG\0\0\x01\nrest", 12)
                                          << QByteArray("\x89PNG\0\0\x01\r\nrest\r\n", 15) << 2;
}

void TestDocuments::lineBreaksNormalisedOnSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    QFETCH(int, lines);
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.htm"), bytes);
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    QCOMPARE(f.window->RichEdit1->lines().size(), lines);

    // The page was not touched after Open, and Save still writes it. That is how the normalised
    // breaks reach the file.
    f.trigger(QStringLiteral("Save1"));

    QCOMPARE(f.environment.readFile(path), saved);
    QCOMPARE(f.ui.fileRequests.size(), 1);  // Save of a file page asks nothing
}

// A page that never had a file sends Save to the Save As dialog, known here by its title.
void TestDocuments::saveRightAfterStartUpAsksForName()
{
    MainWindowFixture f;
    // Save is disabled until the page changes, and triggering a disabled action does nothing, so
    // something has to be typed first.
    typeInto(*f.window, QStringLiteral("x"));
    const QString target = QDir(f.environment.workFolder()).filePath(QStringLiteral("first.html"));
    f.ui.answerFile(target);

    f.control(QStringLiteral("Save1"))->trigger();

    QCOMPARE(f.ui.fileRequests.size(), 1);
    QCOMPARE(f.ui.fileRequests.at(0).title, QStringLiteral("Save As ..."));
    QCOMPARE(f.environment.readFile(target), QByteArrayLiteral("x\r\n"));
    QCOMPARE(f.statusText(2), target);
}

void TestDocuments::saveOfOpenedFileWritesAtOnce()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("c.htm"), "one\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    // Opening leaves the caret at 0. It is moved behind the last break so that "two" becomes a
    // second line instead of running into "one".
    f.window->RichEdit1->setSelStart(f.window->RichEdit1->length());
    typeInto(*f.window, QStringLiteral("two"));
    const QString caption = f.window->windowTitle();

    f.control<QToolButton>(QStringLiteral("SpeedButton3"))->click();

    QCOMPARE(f.environment.readFile(path), QByteArrayLiteral("one\r\ntwo\r\n"));
    // The single request is that of Open; the save itself showed no dialog.
    QCOMPARE(f.ui.fileRequests.size(), 1);
    QCOMPARE(f.window->windowTitle(), caption);
    QCOMPARE(f.statusText(1), QString());
    QVERIFY(!f.window->RichEdit1->isModified());
}

// In one row the parent folder is missing, in the other a regular file stands where the folder
// should be. Neither is made good by creating folders: both end in the same message.
void TestDocuments::saveAsFailureKeepsState_data()
{
    QTest::addColumn<QString>("relativeTarget");
    QTest::newRow("folder that does not exist") << QStringLiteral("no/such/folder/page.html");
    QTest::newRow("path through a regular file") << QStringLiteral("plain.txt/page.html");
}

// The page keeps its old name when Save As fails. Had it taken the new one before writing, the
// next Save would go to a path that cannot be written.
void TestDocuments::saveAsFailureKeepsState()
{
    QFETCH(QString, relativeTarget);
    MainWindowFixture f;
    f.environment.writeFile(QStringLiteral("plain.txt"), "not a folder");
    const QString old = f.environment.writeFile(QStringLiteral("old.html"), "old bytes\r\n");
    f.ui.answerFile(old);
    f.trigger(QStringLiteral("Open1"));
    typeInto(*f.window, QStringLiteral("new "));
    const QString target = QDir(f.environment.workFolder()).filePath(relativeTarget);
    f.ui.answerFile(target);

    f.control(QStringLiteral("SaveAs1"))->trigger();

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot create file ") + target + QLatin1Char('.')});
    QCOMPARE(f.window->CurrentFile, old);
    QVERIFY(f.window->RichEdit1->isModified());
    QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
    // The old file must not be written either: the typed "new " is in the editor alone.
    QCOMPARE(f.environment.readFile(old), QByteArrayLiteral("old bytes\r\n"));
}

void TestDocuments::saveRefusesReadOnlyFile()
{
    if (isRunningAsRoot())
        QSKIP("root may write any file");
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("ro.html"), "original\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    // Taken away after the file is opened, so that loading and typing work and the save is the
    // step that meets the refusal.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    typeInto(*f.window, QStringLiteral("changed "));

    f.trigger(QStringLiteral("Save1"));

    // The permission of the file itself decides, even though the folder is writable and a new file
    // could be put in its place.
    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot create file ") + path + QLatin1Char('.')});
    QCOMPARE(f.environment.readFile(path), QByteArrayLiteral("original\r\n"));
    QVERIFY(f.window->RichEdit1->isModified());
}

// A save that replaced the name by a new file would turn the link into a copy and leave the real
// file with the old text. Both are checked: the link is still a link, and its target has the new
// bytes.
void TestDocuments::saveThroughSymlinkKeepsLink()
{
    MainWindowFixture f;
    const QString target = f.environment.writeFile(QStringLiteral("real.html"), "before\r\n");
    const QString link = QDir(f.environment.workFolder()).filePath(QStringLiteral("link.html"));
    QVERIFY(QFile::link(target, link));
    f.ui.answerFile(link);
    f.trigger(QStringLiteral("Open1"));
    f.window->RichEdit1->selectAll();
    typeInto(*f.window, QStringLiteral("after"));

    f.trigger(QStringLiteral("Save1"));

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(f.environment.readFile(target), QByteArrayLiteral("after\r\n"));
}

void TestDocuments::exitWithNoAsksTwice()
{
    MainWindowFixture f;
    f.window->show();
    typeInto(*f.window, QStringLiteral("unsaved"));
    // Closing the window asks once, as closeWithNoDiscards shows; Exit puts the question a second
    // time on top of that. Both need a No, or the window would stay open.
    f.ui.saveChangesAnswers = {false, false};

    f.control(QStringLiteral("Exit1"))->trigger();

    QCOMPARE(f.ui.saveChangesAsked, 2);
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.ui.fileRequests.isEmpty());
}

void TestDocuments::closeWithYesAndCancelledSaveKeepsWindow()
{
    MainWindowFixture f;
    f.window->show();
    typeInto(*f.window, QStringLiteral("precious"));
    f.ui.saveChangesAnswers.push_back(true);
    f.ui.cancelFile();

    // close() returns false when the window turns the close down. Cancelling the save dialog
    // counts as not saved, and closing now would lose the text.
    QVERIFY(!f.window->close());

    QVERIFY(f.window->isVisible());
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("precious"));
    QVERIFY(f.window->RichEdit1->isModified());
    QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
}

// As with a cancelled dialog, a save that fails has to stop the close. Here the target lies in a
// folder that does not exist, so the error is shown and the text stays in the window.
void TestDocuments::closeWithYesAndFailedSaveKeepsWindow()
{
    MainWindowFixture f;
    f.window->show();
    typeInto(*f.window, QStringLiteral("precious"));
    const QString target = QDir(f.environment.workFolder()).filePath(QStringLiteral("missing/page.html"));
    f.ui.saveChangesAnswers.push_back(true);
    f.ui.answerFile(target);

    QVERIFY(!f.window->close());

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot create file ") + target + QLatin1Char('.')});
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("precious"));
    QVERIFY(f.window->RichEdit1->isModified());
}

void TestDocuments::yesRunsSaveAsAndStops_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Open") << "Open1";
    QTest::newRow("Exit") << "Exit1";
}

// Had Open gone on after saving, there would be a second file request; had Exit gone on, the
// window would be hidden. The two checks at the end tell these cases from the command having
// stopped.
void TestDocuments::yesRunsSaveAsAndStops()
{
    QFETCH(QString, command);
    MainWindowFixture f;
    f.window->show();
    typeInto(*f.window, QStringLiteral("draft"));
    const QString target = QDir(f.environment.workFolder()).filePath(QStringLiteral("draft.html"));
    f.ui.saveChangesAnswers.push_back(true);
    f.ui.answerFile(target);

    f.control(command)->trigger();

    // Only the save dialog was shown; the command itself has to be given again.
    QCOMPARE(f.ui.fileRequests.size(), 1);
    QCOMPARE(f.ui.fileRequests.at(0).title, QStringLiteral("Save As ..."));
    QCOMPARE(f.environment.readFile(target), QByteArrayLiteral("draft\r\n"));
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.window->CurrentFile, target);
}

// Closing the window goes on after a successful save, unlike the Exit command in
// yesRunsSaveAsAndStops, which has to be given again.
void TestDocuments::closeWithYesAndSavedPageCloses()
{
    MainWindowFixture f;
    f.window->show();
    typeInto(*f.window, QStringLiteral("kept"));
    const QString target = QDir(f.environment.workFolder()).filePath(QStringLiteral("closing.html"));
    f.ui.saveChangesAnswers.push_back(true);
    f.ui.answerFile(target);

    QVERIFY(f.window->close());

    QCOMPARE(f.environment.readFile(target), QByteArrayLiteral("kept\r\n"));
}

// No closes at once: one question, and no save dialog after it.
void TestDocuments::closeWithNoDiscards()
{
    MainWindowFixture f;
    f.window->show();
    typeInto(*f.window, QStringLiteral("dropped"));
    f.ui.saveChangesAnswers.push_back(false);

    QVERIFY(f.window->close());
    QCOMPARE(f.ui.saveChangesAsked, 1);
    QVERIFY(f.ui.fileRequests.isEmpty());
}

void TestDocuments::saveOnFullDiskKeepsPage_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<FullDisk::Kind>("kind");
    // Three sizes with two kinds of full disk give six rows. The first pair is spelled out so that
    // the type of the list can be deduced; the others follow it.
    for (const auto &[name, size] : {std::pair{"100 B", 100}, {"10 KB", 10 * 1024}, {"100 KB", 100 * 1024}}) {
        QTest::addRow("full disk, %s", name) << size << FullDisk::Kind::FileSystemWherePossible;
        QTest::addRow("file-size limit, %s", name) << size << FullDisk::Kind::SizeLimit;
    }
}

// Small pages used to be reported as saved over an emptied file; a size
// limit used to kill the program.
void TestDocuments::saveOnFullDiskKeepsPage()
{
    QFETCH(int, size);
    QFETCH(FullDisk::Kind, kind);
    // Declared before the fixture and so destroyed after it: the window is gone before the disk
    // that holds its file.
    FullDisk disk(kind);
    const QString path = disk.filePath(QStringLiteral("page.html"));
    writeAsOtherProgram(path, "old bytes\r\n");
    MainWindowFixture f;
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    f.window->RichEdit1->selectAll();
    // The letter takes one byte in the file, so the size in the row is the size of the page on
    // disk, apart from the line break added at the end.
    const QString page(size, u'x');
    typeInto(*f.window, page);

    // The shortage lasts for the save alone. It is released before the checks, because a failed
    // check returns from the test at once and the file has to be read back under normal
    // conditions.
    disk.fill();
    f.trigger(QStringLiteral("Save1"));
    disk.release();

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot create file ") + path + QLatin1Char('.')});
    // The old content must survive whole, so the file cannot be emptied before the new bytes are
    // known to fit.
    QCOMPARE(f.environment.readFile(path), QByteArrayLiteral("old bytes\r\n"));
    verifyUnsavedPage(f, page);
    // Anything else in the folder would be a temporary file left behind by the failed save.
    QCOMPARE(QDir(disk.folder()).entryList(QDir::Files), QStringList{QStringLiteral("page.html")});
}

void TestDocuments::closeWithYesOnFullDiskKeepsWindow()
{
    FullDisk disk;
    MainWindowFixture f;
    f.window->show();
    const QString page(100, u'p');
    typeInto(*f.window, page);
    const QString target = disk.filePath(QStringLiteral("new.html"));
    f.ui.saveChangesAnswers.push_back(true);
    f.ui.answerFile(target);

    disk.fill();
    // The result is kept in a variable and checked after release(); a failing QVERIFY around
    // close() would return with the disk still full.
    const bool closed = f.window->close();
    disk.release();

    QVERIFY(!closed);
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot create file ") + target + QLatin1Char('.')});
    // The file did not exist before, so the failed save must not leave an empty or partial one.
    QVERIFY(!QFileInfo::exists(target));
    verifyUnsavedPage(f, page);
}

void TestDocuments::saveInReadOnlyFolderKeepsPage()
{
    if (isRunningAsRoot())
        QSKIP("root may write in any folder");
    MainWindowFixture f;
    QDir work(f.environment.workFolder());
    work.mkdir(QStringLiteral("locked"));
    const QString path = f.environment.writeFile(QStringLiteral("locked/page.html"), "old\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    typeInto(*f.window, QStringLiteral("new "));
    const QString folder = work.filePath(QStringLiteral("locked"));
    // The folder loses its write permission while the file keeps its own, so the file could be
    // opened for writing but nothing can be created beside it. The save is refused all the same,
    // and the old bytes stay.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));

    f.trigger(QStringLiteral("Save1"));
    // Given back before the checks, since a failing one would return and leave a folder whose
    // files cannot be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot create file ") + path + QLatin1Char('.')});
    QCOMPARE(f.environment.readFile(path), QByteArrayLiteral("old\r\n"));
    verifyUnsavedPage(f, QStringLiteral("new old\r\n"));
}

void TestDocuments::saveAfterFolderRemovedKeepsPage()
{
    MainWindowFixture f;
    QDir work(f.environment.workFolder());
    work.mkdir(QStringLiteral("gone"));
    const QString path = f.environment.writeFile(QStringLiteral("gone/page.html"), "old\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    typeInto(*f.window, QStringLiteral("new "));
    // The folder goes after the page was opened, so the window still holds a name whose parent no
    // longer exists.
    QVERIFY(QDir(work.filePath(QStringLiteral("gone"))).removeRecursively());

    f.trigger(QStringLiteral("Save1"));

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot create file ") + path + QLatin1Char('.')});
    // Save must not bring the folder back; the text stays in the editor as modified.
    QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("gone"))));
    verifyUnsavedPage(f, QStringLiteral("new old\r\n"));
}

void TestDocuments::saveAfterChangeByOthersAsks_data()
{
    QTest::addColumn<bool>("planted");  // a symlink put in the file's place, or new bytes
    QTest::addColumn<bool>("answer");
    QTest::newRow("changed, No") << false << false;
    QTest::newRow("changed, Yes") << false << true;
    QTest::newRow("symlink planted, No") << true << false;
    QTest::newRow("symlink planted, Yes") << true << true;
}

// Save used to write over another program's change, or through a link put
// in the file's place, without a word.
void TestDocuments::saveAfterChangeByOthersAsks()
{
    QFETCH(bool, planted);
    QFETCH(bool, answer);
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.html"), "mine\r\n");
    const QString elsewhere = f.environment.writeFile(QStringLiteral("elsewhere.html"), "elsewhere\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    f.window->RichEdit1->selectAll();
    typeInto(*f.window, QStringLiteral("edited"));
    if (planted) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(elsewhere, path));
    } else {
        writeAsOtherProgram(path, "theirs, longer\r\n");
    }
    // With a link in place, Save would write through it, so the bytes at stake are those of
    // elsewhere.html. Without one they are those of the page's own path.
    const QString changedFile = planted ? elsewhere : path;
    // Read before Save, so the No rows can show that nothing was written.
    const QByteArray theirs = f.environment.readFile(changedFile);
    f.ui.changedFileAnswers.push_back(answer);

    f.trigger(QStringLiteral("Save1"));

    // The question names the path of the page even when the bytes at risk lie behind the link.
    QCOMPARE(f.ui.changedFileQuestions,
             QStringList{path + QStringLiteral(" has been changed by another program. Overwrite it?")});
    QVERIFY(f.ui.errors.isEmpty());
    // Neither answer changes what stands at the path: a planted link stays a link, also when Yes
    // writes through it.
    QCOMPARE(QFileInfo(path).isSymLink(), planted);
    if (answer) {
        QCOMPARE(f.environment.readFile(changedFile), QByteArrayLiteral("edited\r\n"));
        QVERIFY(!f.window->RichEdit1->isModified());
        // The file as saved is the page's own again: the next Save asks nothing.
        typeInto(*f.window, QStringLiteral("more "));
        f.trigger(QStringLiteral("Save1"));
        QCOMPARE(f.ui.changedFileQuestions.size(), 1);
    } else {
        // No is not an error: nothing is reported, the other program's bytes stay, and so does the
        // edit.
        QCOMPARE(f.environment.readFile(changedFile), theirs);
        verifyUnsavedPage(f, QStringLiteral("edited"));
    }
    if (planted)
        QCOMPARE(f.environment.readFile(QDir(f.environment.workFolder()).filePath(QStringLiteral("page.html"))),
                 f.environment.readFile(elsewhere));
}

void TestDocuments::unmodifiedPageOffersReload_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// The program's own save passes unnoticed; another program's change to an
// unmodified page is offered for reload.
void TestDocuments::unmodifiedPageOffersReload()
{
    QFETCH(bool, answer);
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.html"), "first\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    typeInto(*f.window, QStringLiteral("my "));
    // The program's own write also changes the file on disk. The single question counted further
    // down shows that this save raised none.
    f.trigger(QStringLiteral("Save1"));
    QVERIFY(!f.window->RichEdit1->isModified());
    // The one answer belongs to the other program's change; it is queued after the save and before
    // the write.
    f.ui.changedFileAnswers.push_back(answer);

    writeAsOtherProgram(path, "second, from elsewhere\r\n");

    // Waits with the event loop running, as the change is noticed from there and not from a
    // command.
    QTRY_COMPARE(f.ui.changedFileQuestions.size(), 1);
    QCOMPARE(f.ui.changedFileQuestions.at(0), path + QStringLiteral(" has been changed by another program. Reload it?"));
    if (answer) {
        QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("second, from elsewhere\r\n"));
        QVERIFY(!f.window->RichEdit1->isModified());
        QCOMPARE(f.window->CurrentFile, path);
    } else {
        // The page keeps its text, and Save still asks before writing over
        // the other program's.
        QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("my first\r\n"));
        // A second answer for the question Save puts. Refusing the reload does not settle the
        // matter: the file still differs from what the page was loaded from or saved to.
        f.ui.changedFileAnswers.push_back(false);
        f.trigger(QStringLiteral("Save1"));
        QCOMPARE(f.ui.changedFileQuestions.size(), 2);
        QCOMPARE(f.environment.readFile(path), QByteArrayLiteral("second, from elsewhere\r\n"));
    }
}

// A modified page keeps what was typed; only Save asks about the change.
void TestDocuments::modifiedPageIsNotReloaded()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.html"), "first\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    typeInto(*f.window, QStringLiteral("typed "));
    // That no question comes proves nothing while the change may still be unnoticed. The spy on
    // the watch gives a moment to wait for, after which the missing question counts.
    auto *watch = f.window->findChild<FileWatch *>(QStringLiteral("FileWatch"));
    QVERIFY(watch);
    QSignalSpy noticed(watch, &FileWatch::changed);

    writeAsOtherProgram(path, "second\r\n");

    QTRY_COMPARE(noticed.count(), 1);
    QVERIFY(f.ui.changedFileQuestions.isEmpty());
    // The text was typed at the caret's place after Open, the start, so both the addition and the
    // first version must be there.
    verifyUnsavedPage(f, QStringLiteral("typed first\r\n"));
}

// A change seen while a dialog is open is offered once the dialog is gone,
// not over it, and only once however often the file changed meanwhile.
void TestDocuments::reloadWaitsForOpenDialog()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.html"), "first\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    auto *watch = f.window->findChild<FileWatch *>(QStringLiteral("FileWatch"));
    QVERIFY(watch);
    QSignalSpy noticed(watch, &FileWatch::changed);
    auto dialog = std::make_unique<QDialog>(f.window.get());
    dialog->setModal(true);
    dialog->show();
    // Makes sure that the dialog really blocks the window, since otherwise the question could come
    // at once and the test would be about something else.
    QCOMPARE(QApplication::activeModalWidget(), dialog.get());

    writeAsOtherProgram(path, "second\r\n");
    // The first change is awaited before the second write; two writes in quick succession could be
    // noticed as one, and the count would not reach 2.
    QTRY_COMPARE(noticed.count(), 1);
    writeAsOtherProgram(path, "third, longer\r\n");
    QTRY_COMPARE(noticed.count(), 2);
    QVERIFY(f.ui.changedFileQuestions.isEmpty());

    // Queued just before the dialog goes, as no question may be put until then.
    f.ui.changedFileAnswers.push_back(false);
    dialog.reset();

    QTRY_COMPARE(f.ui.changedFileQuestions.size(), 1);
    // Lets events that are still waiting run, so that a second question queued behind the first
    // would show in the count.
    QCoreApplication::processEvents();
    QCOMPARE(f.ui.changedFileQuestions.size(), 1);
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("first\r\n"));
}

// A page named on the command line that another program then creates is
// theirs: the first Save asks before writing over it.
void TestDocuments::newFileMadeByOthersBeforeSaveAsks()
{
    MainWindowFixture f;
    const QString path = QDir(f.environment.workFolder()).filePath(QStringLiteral("later.html"));
    // The file does not exist at this point. The page opens empty under that name, and this
    // absence is the state that Save has to compare with.
    f.window->openFromCommandLine(path);
    typeInto(*f.window, QStringLiteral("mine"));
    writeAsOtherProgram(path, "theirs\r\n");
    f.ui.changedFileAnswers.push_back(false);

    f.trigger(QStringLiteral("Save1"));

    QCOMPARE(f.ui.changedFileQuestions,
             QStringList{path + QStringLiteral(" has been changed by another program. Overwrite it?")});
    QCOMPARE(f.environment.readFile(path), QByteArrayLiteral("theirs\r\n"));
    verifyUnsavedPage(f, QStringLiteral("mine"));
}

void TestDocuments::changeHandlerFollowsEveryChange()
{
    MainWindowFixture f;
    // At the start there is nothing to save, so both the menu item and the button are disabled;
    // the first change enables them together.
    QVERIFY(!f.control(QStringLiteral("Save1"))->isEnabled());
    QVERIFY(!f.control<QToolButton>(QStringLiteral("SpeedButton3"))->isEnabled());

    typeInto(*f.window, QStringLiteral("ab\r\ncd"));

    QVERIFY(f.control(QStringLiteral("Save1"))->isEnabled());
    QVERIFY(f.control<QToolButton>(QStringLiteral("SpeedButton3"))->isEnabled());
    QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
    // Two lines, with the caret at offset 6: "ab" is 2, CR LF counts as 2 and "cd" is 2. It is the
    // offset in the whole text, not the column, which would be 2.
    QCOMPARE(f.statusText(0), QStringLiteral("2:6"));

    // A caret move alone does not update the panel.
    f.window->RichEdit1->setSelStart(0);
    QCOMPARE(f.statusText(0), QStringLiteral("2:6"));
}

void TestDocuments::typedNameGetsFilterExtension_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // The chosen filter supplies the extension: .html for 0, .js for 1 and .css for 2, while "all
    // files" at 3 falls back to .html.
    QTest::newRow("HTML") << 0 << QStringLiteral("page") << QStringLiteral("page.html");
    QTest::newRow("JavaScript") << 1 << QStringLiteral("script") << QStringLiteral("script.js");
    QTest::newRow("style sheet") << 2 << QStringLiteral("look") << QStringLiteral("look.css");
    QTest::newRow("all files") << 3 << QStringLiteral("other") << QStringLiteral("other.html");
    // An extension that was typed wins over the filter, so page.htm stays as it is under the
    // JavaScript filter.
    QTest::newRow("extension typed") << 1 << QStringLiteral("page.htm") << QStringLiteral("page.htm");
    QTest::newRow("trailing dot kept as typed") << 0 << QStringLiteral("page.") << QStringLiteral("page.");
}

void TestDocuments::typedNameGetsFilterExtension()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    MainWindowFixture f;
    typeInto(*f.window, QStringLiteral("text"));
    const QDir work(f.environment.workFolder());
    f.ui.answerFile(work.filePath(typed), filter);

    f.trigger(QStringLiteral("SaveAs1"));

    QVERIFY(!f.window->RichEdit1->isModified());
    // The page must go by the completed name, not the typed one, or the next Save would write a
    // different file.
    QCOMPARE(f.window->CurrentFile, work.filePath(saved));
    QVERIFY(QFile::exists(work.filePath(saved)));
}

// The first Save As is confirmed with filter 2 and the second is cancelled; the second request has
// to open with the name and filter of the first.
void TestDocuments::dialogsRememberNameAndFilter()
{
    MainWindowFixture f;
    typeInto(*f.window, QStringLiteral("text"));
    const QString target = QDir(f.environment.workFolder()).filePath(QStringLiteral("s.css"));
    f.ui.answerFile(target, 2);
    f.trigger(QStringLiteral("SaveAs1"));
    QVERIFY(!f.window->RichEdit1->isModified());
    // Modifies the page again, so the check after the cancelled dialog can show that nothing was
    // saved.
    typeInto(*f.window, QStringLiteral("more"));
    f.ui.cancelFile();
    f.trigger(QStringLiteral("SaveAs1"));
    QVERIFY(f.window->RichEdit1->isModified());

    const FileDialogRequest first = f.ui.fileRequests.at(0);
    // Before anything is confirmed the first filter, HTML, is the one selected.
    QCOMPARE(first.filterIndex, 0);
    QCOMPARE(first.filters.size(), 4);
    QVERIFY(first.filters.at(0).startsWith(QStringLiteral("HTML (*.html, *.htm)")));
    QVERIFY(first.filters.at(3).startsWith(QStringLiteral("All Files (*.*)")));
    const FileDialogRequest second = f.ui.fileRequests.at(1);
    QCOMPARE(second.filterIndex, 2);
    QCOMPARE(second.initialName, target);
    QCOMPARE(second.mode, FileDialogRequest::Mode::Save);
}

void TestDocuments::windows1252PageSavedByteForByte()
{
    MainWindowFixture f;
    // 0xE9 followed by a space is not valid UTF-8, so the page is read as Windows-1252. The last
    // five bytes have no character assigned in that code page, and they too must come back
    // unchanged from a load and a save.
    const QByteArray bytes = QByteArrayLiteral("caf\xE9 \x80 \x81\x8D\x8F\x90\x9D\r\n");
    const QString path = f.environment.writeFile(QStringLiteral("w.htm"), bytes);
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    QCOMPARE(f.window->RichEdit1->text().left(4), QStringLiteral("caf\u00E9"));

    f.trigger(QStringLiteral("Save1"));

    QCOMPARE(f.environment.readFile(path), bytes);
}

void TestDocuments::pageGainingForeignCharactersSavedAsUtf8()
{
    MainWindowFixture f;
    // 0xE9 before a CR cannot be UTF-8 either, so this page also starts out as Windows-1252, where
    // é is a single byte.
    const QString path = f.environment.writeFile(QStringLiteral("w.htm"), QByteArrayLiteral("caf\xE9\r\n"));
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    f.window->RichEdit1->setSelStart(f.window->RichEdit1->length());
    // This character has no place in Windows-1252, so the page can no longer be written in the
    // encoding it was read in.
    typeInto(*f.window, QStringLiteral("\u4E2D"));

    // Converted only when the user says Yes.
    f.ui.questionAnswers.push_back(true);
    f.trigger(QStringLiteral("Save1"));
    QCOMPARE(f.ui.questions.size(), 1);
    // With the change to UTF-8 the é grows from one byte to two, C3 A9, and the added character
    // takes three, E4 B8 AD. The last CR LF is the one Save adds.
    QCOMPARE(f.environment.readFile(path), QByteArrayLiteral("caf\xC3\xA9\r\n\xE4\xB8\xAD\r\n"));

    // Saved again, it stays UTF-8 even once the foreign character is gone.
    f.window->RichEdit1->setSelection(f.window->RichEdit1->length() - 1, 1);
    // The empty text deletes the selected last character. What remains would fit Windows-1252
    // again, but é is still written as C3 A9; and as the text now ends with a break, Save adds no
    // other.
    typeInto(*f.window, QString());
    f.trigger(QStringLiteral("Save1"));
    QCOMPARE(f.environment.readFile(path), QByteArrayLiteral("caf\xC3\xA9\r\n"));
}

void TestDocuments::fileNamedOnCommandLine()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("given.html"), "<P>hello\n");
    // A file that exists is loaded as by Open, with its breaks turned into CR LF, but without any
    // dialog.
    f.window->openFromCommandLine(path);
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("<P>hello\r\n"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - ") + path);
    QVERIFY(!f.window->RichEdit1->isModified());
}

void TestDocuments::newFileNamedOnCommandLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("in an existing folder") << "new.html" << "";
    // Opens all the same; saving then says why it cannot.
    QTest::newRow("in a missing folder") << "missing/new.html" << "Cannot create file %1.";
}

void TestDocuments::newFileNamedOnCommandLine()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    MainWindowFixture f;
    // As the first-run text would be: the new page replaces it.
    typeInto(*f.window, QStringLiteral("Welcome"));
    const QString path = QDir(f.environment.workFolder()).filePath(name);
    f.window->openFromCommandLine(path);

    QVERIFY(f.ui.errors.isEmpty());
    // A page for a file yet to be made is empty; it does not get the skeleton that New puts in.
    QCOMPARE(f.window->RichEdit1->text(), QString());
    QCOMPARE(f.window->CurrentFile, path);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - ") + path);
    QCOMPARE(f.statusText(1), QString());
    QCOMPARE(f.statusText(2), path);
    QVERIFY(!f.window->RichEdit1->isModified());
    // Naming the file does not create it: it first comes into being with Save.
    QVERIFY(!QFileInfo::exists(path));

    // The first Save writes it under that name, without a dialog.
    typeInto(*f.window, QStringLiteral("<P>new"));
    f.control(QStringLiteral("Save1"))->trigger();
    QVERIFY(f.ui.fileRequests.isEmpty());
    if (error.isEmpty()) {
        QVERIFY(f.ui.errors.isEmpty());
        QCOMPARE(f.environment.readFile(path), QByteArrayLiteral("<P>new\r\n"));
        QVERIFY(!f.window->RichEdit1->isModified());
    } else {
        // The placeholder in the row is filled in here, since the work folder is not known when
        // the rows are built. The page stays modified, as nothing could be written.
        QCOMPARE(f.ui.errors, QStringList{error.arg(path)});
        QVERIFY(f.window->RichEdit1->isModified());
    }
}

void TestDocuments::folderNamedOnCommandLine()
{
    MainWindowFixture f;
    const QString folder = f.environment.workFolder();
    // Opening a folder fails, and runGuarded is what lets that failure end as a message in
    // f.ui.errors instead of leaving the test.
    runGuarded(f.window.get(), [&] { f.window->openFromCommandLine(folder); });

    QCOMPARE(f.ui.errors, QStringList{folder + QStringLiteral(" is a folder, not a page.")});
    QCOMPARE(f.window->RichEdit1->text(), QString());
    // Empty and not "Untitled": that name comes with New, and the window is still as it was at the
    // start.
    QCOMPARE(f.window->CurrentFile, QString());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - "));
    QVERIFY(!f.window->RichEdit1->isModified());
}

void TestDocuments::unreadableFileNamedOnCommandLine()
{
    if (isRunningAsRoot())
        QSKIP("root reads every file");
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("locked.html"), "secret\n");
    // Without any permission the file still exists, so this has to be reported as a file that
    // cannot be opened and not treated as the name of a new page.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions{}));
    runGuarded(f.window.get(), [&] { f.window->openFromCommandLine(path); });

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot open file ") + path + QStringLiteral(".")});
    QCOMPARE(f.window->CurrentFile, QString());
    // Restores access for the owner once the checks are done.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// The ways a file name can reach the window in latin1NameRefused; the switch there has one case
// for each.
enum class Way { CommandLine, OpenDialog, OpenRecent };

void TestDocuments::latin1NameRefused_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QByteArray>("name");  // below the working folder, as bytes
    QTest::newRow("command line") << Way::CommandLine << QByteArray("caf\xE9.html");
    QTest::newRow("Open") << Way::OpenDialog << QByteArray("caf\xE9.html");
    QTest::newRow("Open Recent") << Way::OpenRecent << QByteArray("caf\xE9.html");
    // Here the byte that is not UTF-8 stands in the folder's name and the file's own name is
    // plain, so the whole path has to be looked at.
    QTest::newRow("in a Latin-1 folder") << Way::CommandLine << QByteArray("sit\xE9/page.html");
}

// A file whose name is not UTF-8 used to open as an empty page under Qt's
// text of its name, and Save wrote a second file beside it: the name is now
// refused, the file named as it is, and nothing is written anywhere.
void TestDocuments::latin1NameRefused()
{
    QFETCH(Way, way);
    QFETCH(QByteArray, name);
    MainWindowFixture f;
    const QByteArray folder = QFile::encodeName(f.environment.workFolder());
    // The folder is made by the system call with the raw bytes, because a QString cannot carry a
    // lone 0xE9 through to the file system. Just the part before the slash is created.
    if (name.contains('/'))
        QCOMPARE(::mkdir((folder + '/' + name.first(name.indexOf('/'))).constData(), 0700), 0);
    const QByteArray raw = f.environment.writeFileNamed(name, "<P>old\r\n");
    // Decoding loses the odd byte, so encoding this text again gives a different name. This is the
    // form in which Qt would hand the file to the program.
    const QString asText = QFile::decodeName(raw);
    switch (way) {
    case Way::CommandLine:
        runGuarded(f.window.get(), [&] { f.window->openFromCommandLine(asText); });
        break;
    case Way::OpenDialog:
        f.ui.answerFile(asText);
        f.trigger(QStringLiteral("Open1"));
        break;
    case Way::OpenRecent:
        // Written to the settings file directly, because such a page cannot be opened and so would
        // not get into the list by itself. The signal then makes the menu take the entry up.
        RecentPages(f.environment.settingsFile()).add(asText);
        Q_EMIT f.control<QMenu>(QStringLiteral("File1"))->aboutToShow();
        f.trigger(QStringLiteral("RecentPage1"));
        break;
    }

    // Read as Latin-1, the byte 0xE9 becomes one character, which is replaced by the four
    // characters \xE9. The message therefore shows caf\xE9.html, with the byte spelled out,
    // instead of Qt's altered text.
    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot open file ") + f.environment.workFolder() + QLatin1Char('/')
                                      + QString::fromLatin1(name).replace(QChar(0xE9), QStringLiteral("\\xE9"))
                                      + QStringLiteral(": its name is not valid UTF-8, which Pennix cannot keep;"
                                                       " rename the file to open it.")});
    QCOMPARE(f.window->CurrentFile, QString());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - "));
    // The refused page stays in the recent list.
    if (way == Way::OpenRecent)
        QCOMPARE(RecentPages(f.environment.settingsFile()).paths(), QStringList{asText});
    // Typed and saved: the page has no name, so Save asks for one.
    typeInto(*f.window, QStringLiteral("<P>new"));
    f.ui.cancelFile();
    f.trigger(QStringLiteral("Save1"));
    // In the Open row the dialog for opening was the first request and the one for saving is the
    // second; the other rows have just the latter.
    QCOMPARE(f.ui.fileRequests.size(), way == Way::OpenDialog ? 2 : 1);
    // A file under Qt's text of the name would be the second one beside the original.
    QVERIFY(!QFileInfo::exists(asText));
    QFile original;
    // Opened by its raw bytes through the system call, as QFile could not name this file.
    // AutoCloseHandle then leaves it to the QFile to close the descriptor.
    const int fd = ::open(raw.constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QVERIFY(original.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(original.readAll(), QByteArray("<P>old\r\n"));
}

// Qt's text of such a name, chosen to save to, names a second file beside it.
void TestDocuments::saveAsBesideLatin1NameRefused()
{
    MainWindowFixture f;
    const QByteArray raw = f.environment.writeFileNamed("caf\xE9.html", "<P>old\r\n");
    typeInto(*f.window, QStringLiteral("<P>mine"));
    // The decoded text names no existing file, so to a plain check it would look like a new one.
    // The refusal has to come from noticing the Latin-1 file beside it.
    f.ui.answerFile(QFile::decodeName(raw));

    f.trigger(QStringLiteral("SaveAs1"));

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot create file ") + f.environment.workFolder()
                                      + QStringLiteral("/caf\\xE9.html: its name is not valid UTF-8, which Pennix"
                                                       " cannot keep; rename the file to save over it.")});
    QVERIFY(!QFileInfo::exists(QFile::decodeName(raw)));
    // The Latin-1 file is there but not listed, since Qt's directory listing leaves out names it
    // cannot decode. Any entry would thus be a file made by the refused save.
    QCOMPARE(QDir(f.environment.workFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(f.window->CurrentFile, QString());
    verifyUnsavedPage(f, QStringLiteral("<P>mine"));
}

void TestDocuments::printWithoutPrinterReportsIt()
{
    // With a default printer the command would go on to print, so this test runs just where there
    // is none.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer");
    MainWindowFixture f;
    typeInto(*f.window, QStringLiteral("to print"));

    f.control(QStringLiteral("Print1"))->trigger();

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("There is no default printer. Install a printer and make it the default.")});
    // Printing reads the page and must leave both its text and its modified state alone, also when
    // it fails.
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("to print"));
    QVERIFY(f.window->RichEdit1->isModified());
}

// File > Export as PDF, with no printer at all: the page's text read back
// from the file, line for line; the page itself untouched.
void TestDocuments::exportAsPdf()
{
    // Without the tool there is no way here to read the text back, so the test is skipped instead
    // of failing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the PDF");
    MainWindowFixture f;
    // Chosen for what could get lost: leading spaces, characters outside ASCII, and an entity.
    // "&amp;" has to come out as typed, because it is the source that is exported and not the page
    // as a browser would show it.
    const QString page = QStringLiteral("<html>\r\n<body>\r\n  <p>Grüße &amp; €</p>\r\n</body>\r\n</html>\r\n");
    f.window->RichEdit1->setText(page);
    // pdftotext tells spaces exactly in a font of one width.
    f.window->RichEdit1->setTextFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    const QString path = f.environment.workFolder() + QStringLiteral("/page.pdf");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("ExportAsPdf1"));
    QCOMPARE(f.ui.fileRequests.size(), 1);
    QCOMPARE(f.ui.fileRequests.first().title, QStringLiteral("Export as PDF"));
    QCOMPARE(f.ui.fileRequests.first().filters.size(), 1);
    QVERIFY(f.ui.fileRequests.first().filters.first().startsWith(QStringLiteral("PDF (*.pdf)")));
    QVERIFY(f.ui.errors.isEmpty());

    QProcess pdftotext;
    // The layout option keeps the spaces at the start of lines, and the last argument, a dash,
    // sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                  QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished());
    // A form feed marks the end of a page in the output and is no part of the text. Blank lines at
    // the end are dropped next, as they come from the tool's layout.
    QStringList read = QString::fromUtf8(pdftotext.readAllStandardOutput()).remove(QLatin1Char('\f')).split(QLatin1Char('\n'));
    while (!read.isEmpty() && read.last().trimmed().isEmpty())
        read.removeLast();
    QStringList lines = page.split(QStringLiteral("\r\n"));
    // The page ends with CR LF, so splitting gives six parts with an empty last one; removing it
    // leaves the five lines to compare.
    lines.removeLast();
    QCOMPARE(read, lines);
    QCOMPARE(f.window->RichEdit1->text(), page);
}

// Cancelling is not an error: no file is written and no message is shown.
void TestDocuments::exportAsPdfCancelled()
{
    MainWindowFixture f;
    f.window->RichEdit1->setText(QStringLiteral("x"));
    f.ui.cancelFile();
    f.trigger(QStringLiteral("ExportAsPdf1"));
    QCOMPARE(f.ui.fileRequests.size(), 1);
    QVERIFY(QDir(f.environment.workFolder()).entryList({QStringLiteral("*.pdf")}).isEmpty());
    QVERIFY(f.ui.errors.isEmpty());
}

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
