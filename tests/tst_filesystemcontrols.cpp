// The explorer's controls on their own: their path rules, the file list's
// listing and selected path, the directory list and the drive selector, and
// how the three follow one another.
#include "ScriptedModalUi.h"
#include "TestEnvironment.h"

#include <controls/DirectoryListBox.h>
#include <controls/DriveComboBox.h>
#include <controls/FileListBox.h>
#include <controls/FileSystemPaths.h>
#include <core/Failure.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Drives the path rules, file list, directory list and drive selector on temporary folders and
// made-up lists of drives. A chosen drive goes to the directory list, which moves the process's
// working directory and the attached file list; a folder set in the directory list also moves the
// drive shown. That working directory is shared by the whole process, and relative names in the
// tests depend on it. Rows read from disk come in through the event loop, so tests wait for them
// with QTRY_COMPARE, while directories and drives are compared straight after the call.
const QString kWebFiles = QStringLiteral("*.htm;*.html;*.shtml;*.js;*.css");

// Opening for writing creates the file, or empties one already there, and the destructor closes
// it. A failed check returns from touch only, so the calling test goes on with the failure
// recorded.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

QStringList rowTexts(const DirectoryListBox &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

// A double-click as the window system delivers it: press, release, double-click, release.
void doubleClick(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// What a user's choice of a drive does: the entry is shown, then acted on.
void choose(DriveComboBox &drives, int entry)
{
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is emitted by hand. Both steps are needed: the first alone would change
    // the text shown and nothing else.
    drives.setCurrentIndex(entry);
    Q_EMIT drives.activated(entry);
}

int rowOf(const DirectoryListBox &list, const QString &text)
{
    const QStringList texts = rowTexts(list);
    // A folder may bear the same name as one of the levels above it, and subdirectories come after
    // the levels, so the last match is the deepest. The result is -1 while no such row is there,
    // which a caller can wait out.
    return int(texts.lastIndexOf(text));
}

QStringList driveTexts(const DriveComboBox &drives)
{
    QStringList texts;
    for (int index = 0; index < drives.count(); ++index)
        texts << drives.itemText(index);
    return texts;
}

} // namespace

// Tests with a DirectoryListBox build their TestEnvironment first, because the list starts in the
// working directory and moves it. The object itself keeps nothing between tests.
class TestFileSystemControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void levels_data();
    void levels();
    void volumeOf_data();
    void volumeOf();
    void pseudoFileSystems_data();
    void pseudoFileSystems();

    void listsMatchingOrdinaryFiles();
    void listingDoesNotWaitForTheFolder();
    void unlistableFilesReported();
    void fileAddedLaterIsListed();
    void folderMadeWhileParentIsRead();
    void selectedPath();
    void dragStartsAfterDragDistance_data();
    void dragStartsAfterDragDistance();

    void directoryRows();
    void directoryChangeMovesWorkingDirectoryAndFileList();
    void rowOpensOnDoubleClickAndEnter_data();
    void rowOpensOnDoubleClickAndEnter();
    void missingDirectoryChangesNothing();

    void drivesByMountPoint();
    void drivesReadAgainWhenListOpened();
    void driveFollowsDirectoryList();
    void choosingDriveReturnsToLastFolder();
    void driveThatCannotBeEnteredIsReported();
};

void TestFileSystemControls::levels_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QStringList>("levels");
    // The root is one level, its own path, and not an empty list.
    QTest::newRow("root") << "/" << QStringList{"/"};
    QTest::newRow("two down") << "/web/site" << QStringList{"/", "/web", "/web/site"};
    // The closing separator must not add an empty fourth level.
    QTest::newRow("trailing slash") << "/web/site/" << QStringList{"/", "/web", "/web/site"};
}

void TestFileSystemControls::levels()
{
    QFETCH(QString, directory);
    QFETCH(QStringList, levels);
    QCOMPARE(FileSystemPaths::levels(directory), levels);
}

void TestFileSystemControls::volumeOf_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("volume");
    QTest::newRow("the root") << "/" << "/";
    QTest::newRow("on the root") << "/usr/share" << "/";
    QTest::newRow("a mount point") << "/media/usb" << "/media/usb";
    // Both / and /home contain this folder, and the longer mount point wins.
    QTest::newRow("below a mount point") << "/home/anna/site" << "/home";
    // The text /home is followed here by a letter and not by a separator, so comparing prefixes
    // alone would give the wrong volume.
    QTest::newRow("a name that only starts like one") << "/homework" << "/";
}

void TestFileSystemControls::volumeOf()
{
    QFETCH(QString, directory);
    QFETCH(QString, volume);
    // The root stands between the others and the list is not sorted, so neither taking the first
    // match nor taking the last gives the right answer for all rows.
    const QStringList mounts{QStringLiteral("/home"), QStringLiteral("/"), QStringLiteral("/media/usb")};
    QCOMPARE(FileSystemPaths::volumeOf(mounts, directory), volume);
}

void TestFileSystemControls::pseudoFileSystems_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("pseudo");
    // The type is wrapped in a QByteArray to match the column: Qt Test stores a bare C string as a
    // QString.
    for (const char *type : {"proc", "sysfs", "cgroup", "cgroup2", "devpts", "tracefs"})
        QTest::newRow(type) << QByteArray(type) << true;
    // tmpfs counts as ordinary although it lives in memory, and a type with a dot, such as
    // fuse.sshfs, is given whole.
    for (const char *type : {"ext4", "btrfs", "vfat", "tmpfs", "nfs4", "fuse.sshfs"})
        QTest::newRow(type) << QByteArray(type) << false;
}

void TestFileSystemControls::pseudoFileSystems()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, pseudo);
    QCOMPARE(FileSystemPaths::isPseudoFileSystem(type), pseudo);
}

void TestFileSystemControls::listsMatchingOrdinaryFiles()
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // Three of these must stay out: notes.txt matches no pattern, .x.htm matches but is hidden,
    // and page.htm.bak has a matching part but not a matching end. Capitals make no difference, so
    // PAGE.HTM and style.CSS are in.
    for (const char *name : {"PAGE.HTM", "style.CSS", "notes.txt", ".x.htm", "a.js", "index.html", "menu.shtml", "page.htm.bak"})
        touch(dir.filePath(QString::fromLatin1(name)));
    // A folder is left out even when its name fits the mask.
    QVERIFY(dir.mkdir(QStringLiteral("folder.htm")));
    // Making a link does not need its target, so this one points at nothing and must not be
    // listed.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("broken.htm"))));

    FileListBox list;
    list.setMask(kWebFiles);
    list.setDirectory(folder.path());

    // The order ignores case: by character code PAGE.HTM would come first, here it follows
    // menu.shtml.
    const QStringList expected{"a.js", "index.html", "menu.shtml", "PAGE.HTM", "style.CSS"};
    QTRY_COMPARE(list.names(), expected);
    QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
}

// A folder is read by the model's own thread: the call that shows it returns
// at once and the rows come in later through the event loop, so a large or
// slow folder never holds up the window.
void TestFileSystemControls::listingDoesNotWaitForTheFolder()
{
    QTemporaryDir folder;
    for (int i = 0; i < 500; ++i)
        touch(QDir(folder.path()).filePath(QStringLiteral("page%1.htm").arg(i)));

    FileListBox list;
    list.setMask(kWebFiles);
    list.setDirectory(folder.path());
    // This has to be a plain comparison right after setDirectory. No event has been handled since,
    // so no row can have come in; a waiting check would let the rows arrive and lose the point.
    QCOMPARE(list.names().size(), 0);
    QTRY_COMPARE(list.names().size(), 500);
}

// A file whose name is not UTF-8 is left out by the model without a word:
// the list names it, once its folder is read, and only for the folder shown.
void TestFileSystemControls::unlistableFilesReported()
{
    TestEnvironment env;
    const QString odd = QDir(env.workFolder()).filePath(QStringLiteral("odd"));
    const QString plain = QDir(env.workFolder()).filePath(QStringLiteral("plain"));
    QVERIFY(QDir().mkpath(odd) && QDir().mkpath(plain));
    touch(QDir(odd).filePath(QStringLiteral("page.htm")));
    touch(QDir(plain).filePath(QStringLiteral("page.htm")));
    for (const char *name : {"caf\xE9.html", "notes\xE9.txt"}) {
        // The names go to the system as raw bytes, since QFile would encode a QString as UTF-8 and
        // could not produce a lone E9.
        const int fd = ::open((QFile::encodeName(odd) + '/' + name).constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    FileListBox list;
    list.setMask(kWebFiles);
    // The spy is attached before the folder is set, so that no report can be missed.
    QSignalSpy unlisted(&list, &FileListBox::unlistedFilesFound);
    list.setDirectory(odd);
    QTRY_COMPARE(unlisted.count(), 1);
    // Only the .html file is reported: the .txt name is just as unreadable, but the mask would
    // leave it out anyway. The byte that cannot be decoded is spelled out as a backslash, x and
    // two hex digits.
    QCOMPARE(unlisted.constFirst().constFirst().toStringList(), QStringList{QStringLiteral("caf\\xE9.html")});
    QTRY_COMPARE(list.names(), QStringList{QStringLiteral("page.htm")});

    // Another folder shown before the first one's search ends: nothing of it is said.
    unlisted.clear();
    list.setDirectory(odd);
    // No event is handled between the two calls, so anything found in the first folder can be
    // delivered only when the second is already shown.
    list.setDirectory(plain);
    QTRY_COMPARE(list.names(), QStringList{QStringLiteral("page.htm")});
    // That something does not happen cannot be waited for with a QTRY check, so a late report is
    // given a fixed time to turn up.
    QTest::qWait(200);
    QCOMPARE(unlisted.count(), 0);
}

void TestFileSystemControls::fileAddedLaterIsListed()
{
    QTemporaryDir folder;
    touch(QDir(folder.path()).filePath(QStringLiteral("a.htm")));
    FileListBox list;
    list.setMask(kWebFiles);
    list.setDirectory(folder.path());
    QTRY_COMPARE(list.names(), QStringList{"a.htm"});

    // The list is not told of the new file; the row has to come from the model watching the
    // folder.
    touch(QDir(folder.path()).filePath(QStringLiteral("b.htm")));
    // The extra parentheses keep the macro from taking the comma inside the braces as one between
    // its arguments.
    QTRY_COMPARE(list.names(), (QStringList{"a.htm", "b.htm"}));
}

// The parent's listing, still under way, does not name the new folder; the
// model drops the folder's node when it comes in.
void TestFileSystemControls::folderMadeWhileParentIsRead()
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    FileListBox list;
    list.setMask(kWebFiles);
    list.setDirectory(folder.path());
    // The folder is made before any event is handled, so the rows of the parent's listing are
    // still to come.
    QVERIFY(dir.mkdir(QStringLiteral("site")));
    touch(dir.filePath(QStringLiteral("site/about.htm")));

    // The list now points at a node the model is about to drop, and the file must appear all the
    // same.
    list.setDirectory(dir.filePath(QStringLiteral("site")));

    QTRY_COMPARE(list.names(), QStringList{"about.htm"});
}

void TestFileSystemControls::selectedPath()
{
    QTemporaryDir folder;
    touch(QDir(folder.path()).filePath(QStringLiteral("index.htm")));
    FileListBox list;
    list.setMask(kWebFiles);
    list.setDirectory(folder.path());
    QTRY_COMPARE(list.names(), QStringList{"index.htm"});
    // With rows but no current one, the path is empty: neither the folder nor the first file is
    // given.
    QCOMPARE(list.fileName(), QString());

    // The model is a tree of folders and the list shows the children of one node, so a row's index
    // needs that node as its parent.
    list.setCurrentIndex(list.model()->index(0, 0, list.rootIndex()));
    QCOMPARE(list.fileName(), QDir(folder.path()).filePath(QStringLiteral("index.htm")));

    // A folder given with a trailing separator still gives one separator.
    list.setDirectory(folder.path() + QLatin1Char('/'));
    QTRY_COMPARE(list.names(), QStringList{"index.htm"});
    // Setting the directory again clears the current row, even though it is the same folder.
    QCOMPARE(list.fileName(), QString());
    list.setCurrentIndex(list.model()->index(0, 0, list.rootIndex()));
    QCOMPARE(list.fileName(), QDir(folder.path()).filePath(QStringLiteral("index.htm")));
}

void TestFileSystemControls::dragStartsAfterDragDistance_data()
{
    QTest::addColumn<int>("distance");  // beyond the platform's drag distance
    QTest::addColumn<bool>("held");     // the button still held while moving
    QTest::addColumn<bool>("drags");
    // The number is added to the platform's drag distance, so -1 is the longest move that must not
    // start a drag and 0 the shortest that must.
    QTest::newRow("short of the distance") << -1 << true << false;
    QTest::newRow("the distance") << 0 << true << true;
    QTest::newRow("further") << 20 << true << true;
    QTest::newRow("button released first") << 20 << false << false;
}

void TestFileSystemControls::dragStartsAfterDragDistance()
{
    QFETCH(int, distance);
    QFETCH(bool, held);
    QFETCH(bool, drags);
    QTemporaryDir folder;
    touch(QDir(folder.path()).filePath(QStringLiteral("a.htm")));
    touch(QDir(folder.path()).filePath(QStringLiteral("b.htm")));
    FileListBox list;
    list.setMask(kWebFiles);
    list.setDirectory(folder.path());
    list.show();
    // The rows need a layout before a point on one of them can be worked out, so the list has to
    // be on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_COMPARE(list.names().size(), 2);

    // This is the second row, b.htm, so the press has to select it and a list that kept to its
    // first row would fail.
    const QPoint from = list.visualRect(list.model()->index(1, 0, list.rootIndex())).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, from);
    if (!held)
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, from);
    // The move is split over both axes and the parts add up to step, odd or even. With a drag
    // distance of 10, the row with -1 gives 9, moved as 4 and 5; the row with 0 gives 5 and 5,
    // which starts a drag although the straight line is only about 7. The distance counted is thus
    // the sum of both axes.
    const int step = QApplication::startDragDistance() + distance;
    QTest::mouseMove(list.viewport(), from + QPoint(step / 2, step - step / 2));

    // The press selected the row under it; a drag carries the list itself.
    QCOMPARE(list.fileName(), QDir(folder.path()).filePath(QStringLiteral("b.htm")));
    // A QDrag is a child of the widget it starts from, so finding one in the list shows that a
    // drag began.
    const QDrag *drag = list.findChild<QDrag *>();
    QCOMPARE(drag != nullptr, drags);
    if (drag) {
        QCOMPARE(drag->source(), &list);
        // The path travels as UTF-8 under the list's own format, and is the same full path that
        // fileName gives.
        QCOMPARE(QString::fromUtf8(drag->mimeData()->data(FileListBox::dragFormat())), list.fileName());
    }
}

void TestFileSystemControls::directoryRows()
{
    TestEnvironment environment;
    const QDir work(environment.workFolder());
    for (const char *name : {"beta", "Alpha", "gamma", ".hidden"})
        QVERIFY(work.mkdir(QString::fromLatin1(name)));
    touch(work.filePath(QStringLiteral("index.htm")));

    DirectoryListBox list;
    // A new list shows the working directory without being told to.
    QCOMPARE(list.directory(), QDir::currentPath());

    QStringList expected{QStringLiteral("/")};
    // The path starts with a separator, which would give an empty first part; it is skipped, as
    // the root already has its row.
    const QStringList path = QDir::currentPath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Levels show only their last name, followed by the subdirectories in an order that ignores
    // case. The hidden folder and the file have no row.
    expected << path << QStringList{"Alpha", "beta", "gamma"};
    QTRY_COMPARE(rowTexts(list), expected);
    // Row 0 is the root, so a path of two parts has its own folder at row 2 and its first
    // subdirectory at row 3. The row text is just a name; the full path is kept under PathRole.
    QCOMPARE(list.item(int(path.size()))->data(DirectoryListBox::PathRole).toString(), QDir::currentPath());
    QCOMPARE(list.item(int(path.size()) + 1)->data(DirectoryListBox::PathRole).toString(), work.filePath(QStringLiteral("Alpha")));
}

void TestFileSystemControls::directoryChangeMovesWorkingDirectoryAndFileList()
{
    TestEnvironment environment;
    const QDir work(environment.workFolder());
    QVERIFY(work.mkpath(QStringLiteral("site/pages")));
    touch(work.filePath(QStringLiteral("site/pages/about.htm")));

    DirectoryListBox directories;
    FileListBox files;
    files.setMask(kWebFiles);
    // Attaching the file list brings it to the directory list's folder at once, before any change
    // of directory.
    directories.setFileList(&files);
    QCOMPARE(files.directory(), QDir::currentPath());
    QSignalSpy changes(&directories, &DirectoryListBox::directoryChanged);

    const QString pages = work.filePath(QStringLiteral("site/pages"));
    directories.setDirectory(pages);

    QCOMPARE(directories.directory(), pages);
    QCOMPARE(QDir::currentPath(), pages);
    QCOMPARE(files.directory(), pages);
    QTRY_COMPARE(files.names(), QStringList{"about.htm"});
    // Going down two levels in one call is one change, with one signal that carries the new path.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), pages);
    // A relative name in the program now resolves there.
    QVERIFY(QFile::exists(QStringLiteral("about.htm")));
}

void TestFileSystemControls::rowOpensOnDoubleClickAndEnter_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("opened");  // relative to the working folder
    QTest::newRow("subdirectory, double-click") << "pages" << false << "site/pages";
    QTest::newRow("subdirectory, Enter") << "pages" << true << "site/pages";
    // This row is the work folder itself, the level directly above site, where the list starts.
    QTest::newRow("level above, double-click") << "work" << false << ".";
    QTest::newRow("level above, Enter") << "work" << true << ".";
}

void TestFileSystemControls::rowOpensOnDoubleClickAndEnter()
{
    QFETCH(QString, row);
    QFETCH(bool, enter);
    QFETCH(QString, opened);
    TestEnvironment environment;
    const QDir work(environment.workFolder());
    QVERIFY(work.mkpath(QStringLiteral("site/pages")));
    DirectoryListBox list;
    // The relative name resolves against the working directory, which is the work folder at this
    // point.
    list.setDirectory(QStringLiteral("site"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_VERIFY(rowOf(list, row) >= 0);
    QListWidgetItem *item = list.item(rowOf(list, row));

    if (enter) {
        list.setCurrentItem(item);
        // Keys go to the list itself, mouse events to its viewport, because that is where an item
        // view receives them.
        QTest::keyClick(&list, Qt::Key_Return);
    } else {
        doubleClick(list.viewport(), list.visualItemRect(item).center());
    }

    // For a row with "." the joined path ends in a separator and a dot, which cleaning removes;
    // the list reports a clean path.
    const QString expected = QDir::cleanPath(work.filePath(opened));
    QCOMPARE(list.directory(), expected);
    QCOMPARE(QDir::currentPath(), expected);
}

void TestFileSystemControls::missingDirectoryChangesNothing()
{
    TestEnvironment environment;
    DirectoryListBox list;
    FileListBox files;
    list.setFileList(&files);
    const QString before = list.directory();
    const QString missing = QDir(environment.workFolder()).filePath(QStringLiteral("gone"));

    QString message;
    // The failure is caught here so that the state left behind can be checked. If nothing were
    // thrown, the message would stay empty and the first comparison fail.
    try {
        list.setDirectory(missing);
    } catch (const Failure &failure) {
        message = failure.message();
    }

    QCOMPARE(message, QStringLiteral("Cannot open directory ") + QDir::toNativeSeparators(missing));
    // The directory shown, the process's working directory and the attached file list must all be
    // as before, so setDirectory may change none of them until the new folder is known to open.
    QCOMPARE(list.directory(), before);
    QCOMPARE(QDir::currentPath(), before);
    QCOMPARE(files.directory(), QDir::toNativeSeparators(before));
}

void TestFileSystemControls::drivesByMountPoint()
{
    QTemporaryDir root;
    const QString a = root.filePath(QStringLiteral("a")), b = root.filePath(QStringLiteral("b"));
    // The volumes come from a function given to the constructor, so the test does not depend on
    // what the machine has mounted. Neither a nor b is created: listing a drive does not need its
    // folder.
    DriveComboBox drives(nullptr, [&] {
        return QList<Volume>{{b, "ext4"}, {QStringLiteral("/proc"), "proc"}, {a, "vfat"}, {QStringLiteral("/"), "ext4"},
                             {QStringLiteral("/sys/fs/cgroup"), "cgroup2"}, {QStringLiteral("/sys"), "sysfs"}};
    });
    // The drives are sorted by mount point, whatever order they are reported in, and the three
    // pseudo file systems are dropped.
    QCOMPARE(driveTexts(drives), (QStringList{"/", a, b}));
    QCOMPARE(drives.drive(), QStringLiteral("/"));  // where the working directory lies
}

// A drive mounted while the program runs is there the next time the list opens.
void TestFileSystemControls::drivesReadAgainWhenListOpened()
{
    QTemporaryDir root;
    const QString usb = root.filePath(QStringLiteral("usb"));
    QList<Volume> mounted{{QStringLiteral("/"), "ext4"}};
    // The capture is by reference, so a volume added to the list below is seen by the next call.
    DriveComboBox drives(nullptr, [&] { return mounted; });
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    QCOMPARE(driveTexts(drives), QStringList{"/"});

    mounted.append({usb, "vfat"});
    // Opening the list is what reads the volumes again; until then the new drive is not shown.
    drives.showPopup();
    drives.hidePopup();

    QCOMPARE(driveTexts(drives), (QStringList{"/", usb}));
    // The entries have been read anew, yet the drive chosen before is still the current one.
    QCOMPARE(drives.drive(), QStringLiteral("/"));
}

void TestFileSystemControls::driveFollowsDirectoryList()
{
    TestEnvironment environment;
    const QDir work(environment.workFolder());
    QVERIFY(work.mkpath(QStringLiteral("usb/site")));
    const QString usb = work.filePath(QStringLiteral("usb"));
    // The second volume is an ordinary folder that is only reported as mounted, so the drive must
    // be found by comparing paths.
    DriveComboBox drives(nullptr, [&] { return QList<Volume>{{QStringLiteral("/"), "ext4"}, {usb, "vfat"}}; });
    DirectoryListBox directories;
    drives.setDirList(&directories);
    QCOMPARE(drives.drive(), QStringLiteral("/"));

    // This folder lies below both mount points; the longer one, usb, is its drive.
    directories.setDirectory(work.filePath(QStringLiteral("usb/site")));
    QCOMPARE(drives.drive(), usb);
    directories.setDirectory(environment.workFolder());
    QCOMPARE(drives.drive(), QStringLiteral("/"));
}

void TestFileSystemControls::choosingDriveReturnsToLastFolder()
{
    TestEnvironment environment;
    const QDir work(environment.workFolder());
    QVERIFY(work.mkpath(QStringLiteral("usb/site/pages")));
    QVERIFY(work.mkpath(QStringLiteral("other")));
    const QString usb = work.filePath(QStringLiteral("usb"));
    DriveComboBox drives(nullptr, [&] { return QList<Volume>{{QStringLiteral("/"), "ext4"}, {usb, "vfat"}}; });
    DirectoryListBox directories;
    FileListBox files;
    // The file list is tied only to the directory list, so a chosen drive can reach it only that
    // way.
    directories.setFileList(&files);
    drives.setDirList(&directories);
    // The entries are looked up by their data, the mount point. The numbers stay good throughout,
    // as the popup that reads the drives again is not opened here.
    const int usbEntry = drives.findData(usb), rootEntry = drives.findData(QStringLiteral("/"));

    // Never shown before: the drive's root.
    choose(drives, usbEntry);
    QCOMPARE(directories.directory(), usb);
    QCOMPARE(QDir::currentPath(), usb);
    QCOMPARE(files.directory(), usb);

    // The choice above moved the working directory to usb, so this name resolves there. The folder
    // is remembered for the drive although it was set through the directory list.
    directories.setDirectory(QStringLiteral("site/pages"));
    // Leaving for another drive must not overwrite what is remembered for usb.
    directories.setDirectory(work.filePath(QStringLiteral("other")));
    QCOMPARE(drives.drive(), QStringLiteral("/"));

    // Back on the drive: the folder last shown on it.
    choose(drives, usbEntry);
    QCOMPARE(directories.directory(), work.filePath(QStringLiteral("usb/site/pages")));
    choose(drives, rootEntry);
    // Each of the two drives has a last folder of its own: the root's is other, set before going
    // back to usb.
    QCOMPARE(directories.directory(), work.filePath(QStringLiteral("other")));

    // A last folder that has gone since: the drive's root.
    QVERIFY(QDir(work.filePath(QStringLiteral("usb/site"))).removeRecursively());
    // The remembered site/pages no longer exists, so the choice falls back to the mount point
    // instead of failing. The working directory is other at this moment, so the removal does not
    // take it away.
    choose(drives, usbEntry);
    QCOMPARE(directories.directory(), usb);
}

void TestFileSystemControls::driveThatCannotBeEnteredIsReported()
{
    TestEnvironment environment;
    // Made before the drive is chosen, so that the error the selector reports ends up in its list.
    ScriptedModalUi ui;
    const QString gone = QDir(environment.workFolder()).filePath(QStringLiteral("unplugged"));
    DriveComboBox drives(nullptr, [&] { return QList<Volume>{{QStringLiteral("/"), "ext4"}, {gone, "vfat"}}; });
    DirectoryListBox directories;
    drives.setDirList(&directories);
    const QString before = directories.directory();

    choose(drives, drives.findData(gone));

    // The message ends in a full stop here, while the Failure that setDirectory throws for a
    // missing folder carries none.
    QCOMPARE(ui.errors, QStringList{QStringLiteral("Cannot open directory %1.").arg(gone)});
    QCOMPARE(directories.directory(), before);
    QCOMPARE(QDir::currentPath(), before);
    // choose has already made the missing drive the current entry, so the selector must go back by
    // itself to the drive of the folder still shown.
    QCOMPARE(drives.drive(), QStringLiteral("/"));
}

// Widgets need a full QApplication, so the main without a GUI would not do here.
QTEST_MAIN(TestFileSystemControls)
#include "tst_filesystemcontrols.moc"
