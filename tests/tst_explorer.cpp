// The explorer panel of the main window: its layout and the centred drive
// selector, the files it lists, opening a file by double-click or by
// dragging it onto the editor, the working directory it moves, and the
// keyboard focus at start.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <controls/DirectoryListBox.h>
#include <controls/DriveComboBox.h>
#include <controls/FileListBox.h>
#include <controls/Panel.h>
#include <editor/Editor.h>
#include <ui/DesignScale.h>

#include <QAbstractScrollArea>
#include <QFrame>
#include <QPalette>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSplitter>
#include <QStorageInfo>
#include <QTest>
#include <QUrl>

namespace {

// Drives the main window through MainWindowFixture, whose ui object holds queued answers for the
// prompts and records the questions and errors raised. Each test builds its own fixture and
// reaches the explorer's controls through an Explorer. The opening tests write a file into the
// working folder, wait until the list has a row for it, queue the answers, take a DocumentState
// and then act, in that order. Afterwards they check either the newly loaded page or that the
// state is the same as before. Tests that need focus, real mouse events or immediate resizing
// first call showActive.
const QByteArray kFilePage = QByteArrayLiteral("<P>from the file</P>\r\n");

// What the open steps may change, to compare before and after.
struct DocumentState {
    // Copies of the values, not references into the window, so a snapshot taken before a step
    // keeps the old values while the window moves on.
    QString text;
    QString currentFile;
    QString caption;
    QString modifiedPanel;
    QString namePanel;
    bool modified = false;

    // Reads the window as it is now. Take the first snapshot after the page has been modified and
    // right before the step under test, or the preparation itself counts as a change.
    explicit DocumentState(const MainWindowFixture &f)
        : text(f.window->RichEdit1->text()), currentFile(f.window->CurrentFile), caption(f.window->windowTitle()),
          modifiedPanel(f.statusText(1)), namePanel(f.statusText(2)), modified(f.window->RichEdit1->isModified())
    {
    }
    // Compares the members one by one, so a field added to the struct takes part in the comparison
    // by itself; toString has to be extended by hand.
    bool operator==(const DocumentState &) const = default;
};

// QCOMPARE finds this overload through the argument's type and prints both states with it when
// they differ. The returned buffer comes from QTest::toString, and QCOMPARE frees it.
char *toString(const DocumentState &state)
{
    return QTest::toString(QStringList{state.text, state.currentFile, state.caption, state.modifiedPanel, state.namePanel,
                                       state.modified ? QStringLiteral("modified") : QStringLiteral("clean")}
                               .join(QStringLiteral(" | ")));
}

// Turns a file name into the model index of its row, relying on names() having the order of the
// model's rows. A name not listed gives indexOf -1 and so an invalid index, which the tests poll
// with isValid() to learn that the list has picked up a new file.
QModelIndex rowOf(const FileListBox &list, const QString &name)
{
    const int row = int(list.names().indexOf(name));
    return row < 0 ? QModelIndex() : list.model()->index(row, 0, list.rootIndex());
}

// Wait for the row first: with a name not yet listed this passes an invalid index, and no file
// becomes current.
void select(FileListBox &list, const QString &name)
{
    list.setCurrentIndex(rowOf(list, name));
}

// The explorer's controls, reached by their names.
struct Explorer {
    // Looks the controls up once and keeps plain pointers that the window owns. Where a test
    // replaces f.window, the Explorer must be made after that, or its pointers lead into the
    // destroyed window.
    explicit Explorer(const MainWindowFixture &f)
        : panel(f.control<QFrame>(QStringLiteral("Panel1"))), panel2(f.control<Panel>(QStringLiteral("Panel2"))),
          drives(f.control<DriveComboBox>(QStringLiteral("DriveComboBox1"))),
          directories(f.control<DirectoryListBox>(QStringLiteral("DirectoryListBox1"))),
          splitter(f.control<QSplitter>(QStringLiteral("Splitter2"))), files(f.control<FileListBox>(QStringLiteral("FileListBox1")))
    {
    }
    QFrame *panel;
    Panel *panel2;
    DriveComboBox *drives;
    DirectoryListBox *directories;
    QSplitter *splitter;
    FileListBox *files;

    // A double-click on the file's row, as the list reports it.
    void doubleClick(const QString &name) const
    {
        // The row is made current before the signal goes out, since the signal carries
        // currentIndex(). No mouse event is involved, so the window need not be shown.
        select(*files, name);
        Q_EMIT files->doubleClicked(files->currentIndex());
    }
};

// The editor hands its focus to an inner scroll area. Drag and drop events for a scroll area
// arrive at its viewport, so that is the widget to send them to.
QWidget *editorViewport(const TForm1 &window)
{
    return qobject_cast<QAbstractScrollArea *>(window.RichEdit1->focusProxy())->viewport();
}

void showActive(TForm1 &window)
{
    // A fixed size gives the layout tests a known start. Waiting for activation matters for the
    // focus tests, because a widget has keyboard focus only while its window is active.
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

// QTest runs the private slots in the order declared here. A slot ending in _data supplies the
// rows for the test of the same name, which then runs once for each row.
class TestExplorer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void panelLayout();
    void centring_data();
    void centring();
    void centredWhenNarrowed();
    void listsWebFilesOfWorkingDirectory();
    void unlistableFilesNamed_data();
    void unlistableFilesNamed();
    void openSteps_data();
    void openSteps();
    void doubleClickOpensAndFocusStays();
    void drop_data();
    void drop();
    void dropWithNothingSelectedReportsEmptyPath();
    void fileFromAnotherProgramOpensNothing();
    void openedFileIsWatchedForChanges();
    void workingDirectoryFollowsDirectoryList();
    void focusInEditorAtStart();
};

void TestExplorer::panelLayout()
{
    MainWindowFixture f;
    const Explorer e(f);
    showActive(*f.window);
    // The expected sizes are design units turned into pixels by the window's own font, so the test
    // holds at other font sizes too.
    const DesignScale scale(f.window->font());

    QCOMPARE(e.panel2->parentWidget(), e.panel);
    QCOMPARE(e.drives->parentWidget(), e.panel2);
    QCOMPARE(e.directories->parentWidget(), e.splitter);
    QCOMPARE(e.files->parentWidget(), e.splitter);
    QCOMPARE(e.panel2->height(), scale(32));
    // The strip fills the width inside the panel's frame, hence contentsRect() and not the full
    // width.
    QCOMPARE(e.panel2->width(), e.panel->contentsRect().width());
    QCOMPARE(e.drives->width(), scale(145));
    QCOMPARE(e.directories->height(), scale(181));
    QCOMPARE(e.splitter->handleWidth(), scale(3));
    QCOMPARE(e.files->mask(), QStringLiteral("*.htm;*.html;*.shtml;*.js;*.css"));
    QCOMPARE(e.files->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(e.files->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(e.directories->palette().color(QPalette::Base), QColor(Qt::white));
    // The window grows: the file list takes the height, the directory list keeps its own.
    f.window->resize(800, 800);
    // The new height reaches the splitter's children through the layout, so this one is polled.
    // Once the file list ends at the splitter's bottom, the directory list can be checked at once.
    QTRY_COMPARE(e.files->y() + e.files->height(), e.splitter->height());
    QCOMPARE(e.directories->height(), scale(181));
}

void TestExplorer::centring_data()
{
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QSize>("selector");
    QTest::addColumn<QPoint>("place");
    // Half the strip minus half the selector, each half truncated: 183/2 - 145/2 = 91 - 72 = 19
    // across, 32/2 - 22/2 = 16 - 11 = 5 down.
    QTest::newRow("designed sizes") << QSize(183, 32) << QSize(145, 22) << QPoint(19, 5);
    // Tells the two ways of rounding apart: 184/2 - 145/2 = 92 - 72 = 20, while halving the
    // difference would give (184 - 145)/2 = 19.
    QTest::newRow("odd sizes truncate") << QSize(184, 33) << QSize(145, 23) << QPoint(20, 5);
    QTest::newRow("wide panel") << QSize(400, 32) << QSize(145, 22) << QPoint(128, 5);
    // A selector wider than the strip stays centred and starts left of it: 100/2 - 145/2 = 50 - 72
    // = -22. The place is not held at 0.
    QTest::newRow("strip narrower than the selector") << QSize(100, 32) << QSize(145, 22) << QPoint(-22, 5);
}

// Each change of the strip's size places the selector again.
void TestExplorer::centring()
{
    QFETCH(QSize, panel);
    QFETCH(QSize, selector);
    QFETCH(QPoint, place);
    MainWindowFixture f;
    const Explorer e(f);
    // A visible widget gets its resize event at once, a hidden one only when it is shown. The
    // position is compared without waiting, so the window must be up.
    showActive(*f.window);
    // The selector gets its size first: it is the strip's resize that places it, using the size
    // the selector has at that moment.
    e.drives->setFixedSize(selector);

    e.panel2->setFixedSize(panel);

    QCOMPARE(e.drives->pos(), place);
}

void TestExplorer::centredWhenNarrowed()
{
    MainWindowFixture f;
    const Explorer e(f);
    showActive(*f.window);
    // Reads the sizes anew on each call, so the same lambda gives the expected place after each
    // move of the splitter. It halves before subtracting, as the rows of centring_data do.
    auto centred = [&e] {
        return QPoint(e.panel2->width() / 2 - e.drives->width() / 2, e.panel2->height() / 2 - e.drives->height() / 2);
    };
    QCOMPARE(e.drives->pos(), centred());

    auto *splitter = f.control<QSplitter>(QStringLiteral("Splitter1"));
    // Both widths are worked out before the loop starts, so the 20 pixels come off the original
    // width. The second is half the selector: a 145 wide selector gives 72, and a strip that wide
    // puts it at 36 - 72 = -36.
    for (int narrower : {e.panel->width() - 20, e.drives->width() / 2}) {
        splitter->setSizes({narrower, splitter->width() - narrower});
        QTRY_COMPARE(e.panel->width(), narrower);
        QCOMPARE(e.drives->pos(), centred());
    }
    QVERIFY(e.drives->x() < 0);  // cut off on both sides
}

void TestExplorer::listsWebFilesOfWorkingDirectory()
{
    MainWindowFixture f;
    // Only the first two should be listed. PAGE.HTM shows that the mask ignores case, notes.txt
    // does not match it, and .x.htm matches but is a hidden file.
    for (const char *name : {"PAGE.HTM", "style.CSS", "notes.txt", ".x.htm"})
        f.environment.writeFile(QString::fromLatin1(name), "x");
    // A folder whose name fits the mask, to show that the list takes files only.
    QVERIFY(QDir(f.environment.workFolder()).mkdir(QStringLiteral("folder.htm")));
    // A window made after the files exist reads them at start.
    f.window = std::make_unique<TForm1>();
    // Made after the window was replaced, so that it finds the new window's controls.
    const Explorer e(f);

    // The file list reports its directory with native separators, the directory list with Qt's
    // forward slashes; the expected values differ accordingly.
    QCOMPARE(e.files->directory(), QDir::toNativeSeparators(QDir::currentPath()));
    QCOMPARE(e.directories->directory(), QDir::currentPath());
    QTRY_COMPARE(e.files->names(), (QStringList{"PAGE.HTM", "style.CSS"}));
}

void TestExplorer::unlistableFilesNamed_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("note");
    // The text file has a bad name too but does not fit the mask, so the note is in the singular
    // and leaves it out.
    QTest::newRow("one") << QList<QByteArray>{"caf\xE9.html", "notes\xE9.txt"}
                         << QStringLiteral("caf\\xE9.html is not listed: its name is not valid UTF-8, which Pennix"
                                           " cannot keep; rename it to open it");
    // From two files on, the note gives their number first and the names in brackets, with each
    // undecodable byte written as \xNN.
    QTest::newRow("two") << QList<QByteArray>{"a\xE9.htm", "b\xFF.css"}
                         << QStringLiteral("2 files are not listed: their names are not valid UTF-8, which Pennix"
                                           " cannot keep; rename them to open them (a\\xE9.htm, b\\xFF.css)");
}

// A web file whose name is not UTF-8 is left out of the list (Qt lists no
// such name): the status bar names it, so that it is not simply missing.
void TestExplorer::unlistableFilesNamed()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, note);
    MainWindowFixture f;
    f.environment.writeFile(QStringLiteral("plain.html"), "x");
    for (const QByteArray &name : names)
        f.environment.writeFileNamed(name, "x");
    // The files are there before this window is made, so its first reading of the folder has to
    // find them.
    f.window = std::make_unique<TForm1>();
    const Explorer e(f);

    QTRY_VERIFY(f.window->findChild<QLabel *>(QStringLiteral("UnlistedNote")));
    auto *shown = f.window->findChild<QLabel *>(QStringLiteral("UnlistedNote"));
    QCOMPARE(shown->text(), note);
    // The window is not shown here, so isVisible() would be false in any case; isHidden() tells
    // whether the label itself was hidden.
    QVERIFY(!shown->isHidden());
    QTRY_COMPARE(e.files->names(), QStringList{QStringLiteral("plain.html")});
    // The note is the whole report: no error message comes up for such a file.
    QVERIFY(f.ui.errors.isEmpty());
}

void TestExplorer::openSteps_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");        // to the modified prompt: 1 Yes, 0 No, -1 not asked
    QTest::addColumn<QString>("saveAs");    // name confirmed in Save As; empty: cancelled
    QTest::addColumn<bool>("removed");      // the file was removed after it was listed
    QTest::addColumn<bool>("loads");

    QTest::newRow("clean page") << false << -1 << "" << false << true;
    QTest::newRow("modified, No") << true << 0 << "" << false << true;
    // Answering Yes only saves the old page. The clicked file is not loaded afterwards, hence
    // false in the last column.
    QTest::newRow("modified, Yes, saved") << true << 1 << "saved.html" << false << false;
    QTest::newRow("modified, Yes, cancelled") << true << 1 << "" << false << false;
    QTest::newRow("removed since listed") << false << -1 << "" << true << false;
    // The prompt comes before the attempt to read, so No is answered and the load still fails. The
    // typed text and its modified mark must survive that.
    QTest::newRow("removed since listed, after No") << true << 0 << "" << true << false;
}

void TestExplorer::openSteps()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, removed);
    QFETCH(bool, loads);
    MainWindowFixture f;
    const Explorer e(f);
    TForm1 &window = *f.window;
    const QString path = f.environment.writeFile(QStringLiteral("index.htm"), kFilePage);
    // The list notices a new file some time after it is written. Without this wait the
    // double-click could have no row to act on.
    QTRY_VERIFY(rowOf(*e.files, QStringLiteral("index.htm")).isValid());
    // Nothing from here to the double-click waits on the event loop, so the list still has its row
    // for the file that is gone.
    if (removed)
        QVERIFY(QFile::remove(path));
    if (modified)
        window.RichEdit1->replaceSelection(QStringLiteral("typed"));
    // An answer is queued only where the prompt is expected; the count of questions checked below
    // shows whether it came up.
    if (answer >= 0)
        f.ui.saveChangesAnswers.push_back(answer == 1);
    // With an empty saveAs this is just the folder's path; it is used only in the branches where a
    // name was given.
    const QString savedPath = QDir(f.environment.workFolder()).filePath(saveAs);
    if (answer == 1) {
        if (saveAs.isEmpty())
            f.ui.cancelFile();
        else
            f.ui.answerFile(savedPath);
    }
    const DocumentState before(f);

    e.doubleClick(QStringLiteral("index.htm"));

    QCOMPARE(f.ui.saveChangesAsked, answer >= 0 ? 1 : 0);
    QCOMPARE(f.ui.fileRequests.size(), answer == 1 ? 1 : 0);
    if (loads) {
        QVERIFY(f.ui.errors.isEmpty());
        // The page keeps its line ends: the text has the same \r\n as the bytes written to the
        // file.
        QCOMPARE(window.RichEdit1->text(), QString::fromLatin1(kFilePage));
        QCOMPARE(window.CurrentFile, path);
        QCOMPARE(window.windowTitle(), QStringLiteral("Pennix 1.0 - ") + path);
        // The status panel that shows the modified mark is empty for a page just loaded.
        QCOMPARE(f.statusText(1), QString());
        QCOMPARE(f.statusText(2), path);
        QVERIFY(!window.RichEdit1->isModified());
        QVERIFY(f.control(QStringLiteral("Save1"))->isEnabled());
    } else if (answer == 1 && !saveAs.isEmpty()) {
        // Save As ran; the clicked file waits for another double-click.
        QVERIFY(f.ui.errors.isEmpty());
        // Saving ends the last line: the editor holds "typed", the file gets "typed\r\n", and the
        // editor's text stays as it was.
        QCOMPARE(f.environment.readFile(savedPath), QByteArrayLiteral("typed\r\n"));
        QCOMPARE(window.RichEdit1->text(), QStringLiteral("typed"));
        QCOMPARE(window.CurrentFile, savedPath);
        QVERIFY(!window.RichEdit1->isModified());
    } else {
        // Reached by the cancelled Save As and the two removed files. Cancelling is silent, while
        // a removed file gives one message with its path and a full stop; in these cases the
        // document must be as before.
        const QStringList errors = answer == 1 ? QStringList() : QStringList{QStringLiteral("Cannot open file ") + path + QLatin1Char('.')};
        QCOMPARE(f.ui.errors, errors);
        QCOMPARE(DocumentState(f), before);
    }
}

void TestExplorer::doubleClickOpensAndFocusStays()
{
    MainWindowFixture f;
    const Explorer e(f);
    const QString path = f.environment.writeFile(QStringLiteral("index.htm"), kFilePage);
    showActive(*f.window);
    QTRY_VERIFY(rowOf(*e.files, QStringLiteral("index.htm")).isValid());
    // Focus starts in the list, so the last check can tell whether opening a file moved it to the
    // editor.
    e.files->setFocus();
    QTRY_VERIFY(e.files->hasFocus());

    QWidget *rows = e.files->viewport();
    // visualRect() is in the viewport's coordinates, so the mouse events go to the viewport and
    // not to the list itself.
    const QPoint at = e.files->visualRect(rowOf(*e.files, QStringLiteral("index.htm"))).center();
    // Here the list must turn mouse events into its own doubleClicked signal, which the Explorer's
    // doubleClick emits directly.
    QTest::mouseClick(rows, Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows, Qt::LeftButton, {}, at);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, at);

    QCOMPARE(f.window->CurrentFile, path);
    QCOMPARE(f.window->RichEdit1->text(), QString::fromLatin1(kFilePage));
    QVERIFY(e.files->hasFocus());
}

void TestExplorer::drop_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("opens");
    QTest::newRow("from the file list") << "FileListBox1" << true;
    QTest::newRow("from the directory list") << "DirectoryListBox1" << false;
    QTest::newRow("from the drive selector") << "DriveComboBox1" << false;
    // The empty name stands for a null source.
    QTest::newRow("from nowhere in the program") << "" << false;
}

// A drop on the editor as the editor hands it on, after the drag was accepted.
void TestExplorer::drop()
{
    QFETCH(QString, source);
    QFETCH(bool, opens);
    MainWindowFixture f;
    const Explorer e(f);
    TForm1 &window = *f.window;
    const QString path = f.environment.writeFile(QStringLiteral("index.htm"), kFilePage);
    QTRY_VERIFY(rowOf(*e.files, QStringLiteral("index.htm")).isValid());
    select(*e.files, QStringLiteral("index.htm"));
    // The page is modified in each row, so an attempt to open would bring up the prompt. A count
    // of 0 below therefore shows that nothing was tried.
    window.RichEdit1->replaceSelection(QStringLiteral("typed"));
    if (opens)
        f.ui.saveChangesAnswers.push_back(false);
    const DocumentState before(f);

    Q_EMIT window.RichEdit1->dropped(source.isEmpty() ? nullptr : f.control<QWidget>(source));
    // Lets queued work run before the checks, so that an opening put off to the event loop would
    // be seen too.
    QCoreApplication::processEvents();

    QVERIFY(f.ui.errors.isEmpty());
    QCOMPARE(f.ui.saveChangesAsked, opens ? 1 : 0);
    if (opens) {
        QCOMPARE(window.CurrentFile, path);
        QCOMPARE(window.RichEdit1->text(), QString::fromLatin1(kFilePage));
        QVERIFY(!window.RichEdit1->isModified());
        QCOMPARE(f.statusText(1), QString());
    } else {
        QCOMPARE(DocumentState(f), before);
    }
    // The editor is the one drop target: the explorer's controls take no drop.
    for (QAbstractScrollArea *list : {static_cast<QAbstractScrollArea *>(e.directories), static_cast<QAbstractScrollArea *>(e.files)}) {
        QVERIFY(!list->acceptDrops());
        QVERIFY(!list->viewport()->acceptDrops());
    }
    QVERIFY(!e.drives->acceptDrops());
}

// A drag started where the list has no file tries the empty path.
void TestExplorer::dropWithNothingSelectedReportsEmptyPath()
{
    MainWindowFixture f;
    TForm1 &window = *f.window;
    window.RichEdit1->replaceSelection(QStringLiteral("typed"));
    f.ui.saveChangesAnswers.push_back(false);
    const DocumentState before(f);

    Q_EMIT window.RichEdit1->dropped(f.control<FileListBox>(QStringLiteral("FileListBox1")));

    // With no path to name, the message stops after the space, without the full stop that follows
    // a path in openSteps.
    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot open file ")});
    // The prompt is asked even though there is no file to open; No lets the attempt go on to its
    // error, and the page stays modified.
    QCOMPARE(f.ui.saveChangesAsked, 1);
    QCOMPARE(DocumentState(f), before);
}

// The explorer's file list is the one source of files to open: a file
// dragged from another program neither opens nor lands in the text.
void TestExplorer::fileFromAnotherProgramOpensNothing()
{
    MainWindowFixture f;
    TForm1 &window = *f.window;
    const QString path = f.environment.writeFile(QStringLiteral("index.htm"), kFilePage);
    showActive(window);
    window.RichEdit1->replaceSelection(QStringLiteral("typed"));
    const DocumentState before(f);

    // The events keep only a pointer to the data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget *target = editorViewport(window);
    // A drop follows an enter event, as in a real drag. Both offer a file URL, which a text editor
    // might otherwise insert as text.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QCoreApplication::processEvents();

    // No answer was queued, and the modified page would have caused a question, so 0 means that no
    // opening was tried.
    QCOMPARE(f.ui.saveChangesAsked, 0);
    QCOMPARE(DocumentState(f), before);
}

// A file opened from the list is the page's file from then on: Save asks
// before writing over another program's change to it.
void TestExplorer::openedFileIsWatchedForChanges()
{
    MainWindowFixture f;
    const Explorer e(f);
    const QString path = f.environment.writeFile(QStringLiteral("index.htm"), kFilePage);
    QTRY_VERIFY(rowOf(*e.files, QStringLiteral("index.htm")).isValid());
    e.doubleClick(QStringLiteral("index.htm"));
    QCOMPARE(f.window->CurrentFile, path);
    f.window->RichEdit1->replaceSelection(QStringLiteral("typed "));
    const QByteArray theirs("changed elsewhere\r\n");
    // Rewritten after it was opened and before Save, which is the change that Save has to notice.
    f.environment.writeFile(QStringLiteral("index.htm"), theirs);
    // False declines to overwrite, so the other program's bytes must still be in the file at the
    // end.
    f.ui.changedFileAnswers.push_back(false);

    f.trigger(QStringLiteral("Save1"));

    QCOMPARE(f.ui.changedFileQuestions,
             QStringList{path + QStringLiteral(" has been changed by another program. Overwrite it?")});
    QCOMPARE(f.environment.readFile(path), theirs);
}

void TestExplorer::workingDirectoryFollowsDirectoryList()
{
    MainWindowFixture f;
    const Explorer e(f);
    const QDir work(f.environment.workFolder());
    QVERIFY(work.mkpath(QStringLiteral("site")));
    f.environment.writeFile(QStringLiteral("site/about.htm"), kFilePage);
    const QString site = work.filePath(QStringLiteral("site"));

    // One call has to move the process's working directory, the file list and the drive selector.
    // The directories are compared at once, the names are polled because the listing fills in
    // later.
    e.directories->setDirectory(site);

    QCOMPARE(QDir::currentPath(), site);
    QCOMPARE(e.files->directory(), QDir::toNativeSeparators(site));
    QTRY_COMPARE(e.files->names(), QStringList{"about.htm"});
    QCOMPARE(e.drives->drive(), QStorageInfo(site).rootPath());

    // Opened from the list, the file carries the directory's path.
    e.doubleClick(QStringLiteral("about.htm"));
    QCOMPARE(f.window->CurrentFile, QDir(site).filePath(QStringLiteral("about.htm")));
}

void TestExplorer::focusInEditorAtStart()
{
    MainWindowFixture f;
    const Explorer e(f);
    TForm1 &window = *f.window;
    showActive(window);
    // The editor passes focus to its inner widget, so that one is compared and not RichEdit1
    // itself.
    QTRY_COMPARE(QApplication::focusWidget(), window.RichEdit1->focusProxy());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hi"));
    QCOMPARE(window.RichEdit1->text(), QStringLiteral("Hi"));

    // Tab goes round the explorer's controls and passes the editor by.
    e.drives->setFocus();
    QTRY_VERIFY(e.drives->hasFocus());
    // The round starts at the drive selector and ends there, which shows that it is closed and
    // that the editor is not in it.
    const QList<QWidget *> order{e.directories, e.files, e.drives};
    for (QWidget *next : order) {
        // Each Tab goes to the widget that has focus now, so a wrong step makes the next
        // comparison fail as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

QTEST_MAIN(TestExplorer)
#include "tst_explorer.moc"
