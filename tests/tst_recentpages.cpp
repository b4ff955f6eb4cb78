// File > Open Recent: the list in its own section of pennix.ini, and the
// menu that opens its pages as Open does.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <controls/FileListBox.h>
#include <editor/Editor.h>
#include <settings/SettingsFile.h>
#include <settings/RecentPages.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The captions of Open Recent's items, as the File menu shows them.
QStringList recentCaptions(MainWindowFixture &f)
{
    // Emitting aboutToShow stands in for opening the File menu without a popup on screen. Tests
    // that add pages straight to the settings file call this helper before they trigger an item,
    // even where they drop the captions.
    Q_EMIT f.control<QMenu>(u"File1"_s)->aboutToShow();
    QStringList captions;
    for (QAction *item : f.control<QMenu>(u"OpenRecent1"_s)->actions())
        captions << item->text();
    return captions;
}

// The page's only paragraph holds its own name, so the editor's text tells which page was loaded:
// first.html reads back as "<P>first.html".
QString page(const TestEnvironment &environment, const QString &name)
{
    return QDir::toNativeSeparators(environment.writeFile(name, "<P>" + name.toUtf8() + "\r\n"));
}

} // namespace

// Each test builds its own environment or window fixture, so no list carries over from one to the
// next. The first three drive RecentPages directly, the others go through the main window.
class TestRecentPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listKeptInItsOwnSection();
    void tenAtMostNewestFirst();
    void removedPageLeavesNoGap();
    void openedAndSavedPagesListed();
    void explorerPagesListed();
    void choosingOneOpensIt();
    void modifiedPromptFirst_data();
    void modifiedPromptFirst();
    void missingPageDroppedWithNote();
    void listKeptAcrossRestart();
};

void TestRecentPages::listKeptInItsOwnSection()
{
    TestEnvironment environment;
    // Another section is there beforehand, so the test can see that adding pages leaves its bytes
    // and CRLF line ends as they were.
    environment.writeSettings("[Desktop]\r\nNew=No\r\nToolbar=0\r\n");
    const RecentPages recent(environment.settingsFile());
    recent.add(u"/site/a.html"_s);
    recent.add(u"/site/b.html"_s);
    QCOMPARE(recent.paths(), (QStringList{u"/site/b.html"_s, u"/site/a.html"_s}));
    const QByteArray file = environment.readFile(environment.settingsFile());
    QVERIFY(file.startsWith("[Desktop]\r\nNew=No\r\nToolbar=0\r\n"));
    QVERIFY(file.contains("[Recent]\r\nFile1=/site/b.html\r\nFile2=/site/a.html\r\n"));
}

void TestRecentPages::tenAtMostNewestFirst()
{
    TestEnvironment environment;
    const RecentPages recent(environment.settingsFile());
    for (int i = 1; i <= 12; ++i)
        recent.add(u"/p%1.html"_s.arg(i));
    recent.add(u"/p5.html"_s);  // again: to the front, not twice
    QStringList expected{u"/p5.html"_s};
    // Twelve adds leave p12 down to p3, as p1 and p2 fall off the end. Adding p5 again only moves
    // it, giving p5, p12 to p6, p4, p3: still ten.
    for (int i = 12; i >= 3; --i) {
        if (i != 5)
            expected << u"/p%1.html"_s.arg(i);
    }
    QCOMPARE(recent.paths(), expected);
    QCOMPARE(recent.paths().size(), RecentPages::kMaximum);
}

void TestRecentPages::removedPageLeavesNoGap()
{
    TestEnvironment environment;
    const RecentPages recent(environment.settingsFile());
    for (const QString &path : {u"/a"_s, u"/b"_s, u"/c"_s})
        recent.add(path);
    // The middle one of three goes, so /a has to move up from File3 to File2.
    recent.remove(u"/b"_s);
    QCOMPARE(recent.paths(), (QStringList{u"/c"_s, u"/a"_s}));
    const SettingsFile file(environment.settingsFile());
    QCOMPARE(file.readString(u"Recent"_s, u"File2"_s, u"missing"_s), u"/a"_s);
    // The expected value is an empty string, not the fallback, so getting "missing" back would
    // fail here.
    QCOMPARE(file.readString(u"Recent"_s, u"File3"_s, u"missing"_s), QString());
}

void TestRecentPages::openedAndSavedPagesListed()
{
    MainWindowFixture f;
    QCOMPARE(recentCaptions(f), QStringList());
    QVERIFY(!f.control(u"OpenRecent1"_s)->isEnabled());
    // The ampersand is deliberate: in a menu caption a single one marks the shortcut letter, so
    // the path must appear with it doubled.
    const QString opened = page(f.environment, u"a&b.html"_s);
    f.ui.answerFile(opened);
    f.trigger(u"Open1"_s);
    const QString saved = QDir::toNativeSeparators(f.environment.workFolder() + u"/saved.html"_s);
    f.ui.answerFile(saved);
    f.trigger(u"SaveAs1"_s);

    QVERIFY(f.control(u"OpenRecent1"_s)->isEnabled());
    // The page saved last comes first. The path is copied before replace, which changes the string
    // in place.
    QCOMPARE(recentCaptions(f), (QStringList{u"&1 "_s + saved, u"&2 "_s + QString(opened).replace(u"&"_s, u"&&"_s)}));
    QVERIFY(f.ui.errors.isEmpty());
}

void TestRecentPages::explorerPagesListed()
{
    MainWindowFixture f;
    const QString path = page(f.environment, u"listed.html"_s);
    auto *files = f.control<FileListBox>(u"FileListBox1"_s);
    // The file is written after the window is built, so the check is retried while events run
    // until the list shows it.
    QTRY_VERIFY(files->names().contains(u"listed.html"_s));
    files->setCurrentIndex(files->model()->index(int(files->names().indexOf(u"listed.html"_s)), 0, files->rootIndex()));
    Q_EMIT files->doubleClicked(files->currentIndex());
    QCOMPARE(f.window->CurrentFile, path);
    QCOMPARE(recentCaptions(f), QStringList{u"&1 "_s + path});
}

void TestRecentPages::choosingOneOpensIt()
{
    MainWindowFixture f;
    const QString first = page(f.environment, u"first.html"_s);
    const QString second = page(f.environment, u"second.html"_s);
    // Added by separate objects while the window is open, so the list has to travel through the
    // settings file. The later add leads, which makes first.html item 2.
    RecentPages(f.environment.settingsFile()).add(first);
    RecentPages(f.environment.settingsFile()).add(second);
    recentCaptions(f);

    f.trigger(u"RecentPage2"_s);
    QCOMPARE(f.window->CurrentFile, first);
    QCOMPARE(f.window->RichEdit1->lines(), QStringList{u"<P>first.html"_s});
    QCOMPARE(f.window->windowTitle(), u"Pennix 1.0 - "_s + first);
    QVERIFY(!f.window->RichEdit1->isModified());
    // Opened again, it leads the list.
    QCOMPARE(recentCaptions(f).value(0), u"&1 "_s + first);
}

void TestRecentPages::modifiedPromptFirst_data()
{
    QTest::addColumn<bool>("saveChanges");
    QTest::newRow("No: the page opens") << false;
    QTest::newRow("Yes, Save As cancelled: nothing opens") << true;
}

void TestRecentPages::modifiedPromptFirst()
{
    QFETCH(bool, saveChanges);
    MainWindowFixture f;
    const QString path = page(f.environment, u"other.html"_s);
    RecentPages(f.environment.settingsFile()).add(path);
    recentCaptions(f);
    f.window->RichEdit1->setText(u"typed"_s);
    f.ui.saveChangesAnswers.push_back(saveChanges);
    // The typed page has no file name yet, so Yes leads on to Save As, which needs an answer of
    // its own. With No, no file dialog is expected.
    if (saveChanges)
        f.ui.cancelFile();

    f.trigger(u"RecentPage1"_s);
    QCOMPARE(f.ui.saveChangesAsked, 1);
    QCOMPARE(f.window->CurrentFile, saveChanges ? QString() : path);
    QCOMPARE(f.window->RichEdit1->text(), saveChanges ? u"typed"_s : u"<P>other.html\r\n"_s);
}

void TestRecentPages::missingPageDroppedWithNote()
{
    MainWindowFixture f;
    const QString kept = page(f.environment, u"kept.html"_s);
    const QString gone = page(f.environment, u"gone.html"_s);
    RecentPages(f.environment.settingsFile()).add(kept);
    RecentPages(f.environment.settingsFile()).add(gone);
    // The menu is filled while both files still exist, so item 1 stands for the page that is
    // deleted next.
    recentCaptions(f);
    QVERIFY(QFile::remove(gone));
    f.window->RichEdit1->setText(u"typed"_s);  // no question for a page that is gone

    f.trigger(u"RecentPage1"_s);
    QCOMPARE(f.ui.saveChangesAsked, 0);
    QVERIFY(f.ui.errors.isEmpty());
    auto *note = f.control<QLabel>(u"RecentNote"_s);
    QCOMPARE(note->text(), gone + u" no longer exists; it was taken off Open Recent"_s);
    // isHidden looks at the label's own state, whereas isVisible would also depend on its window
    // being shown.
    QVERIFY(!note->isHidden());
    // Beside the panels, which keep their texts.
    QCOMPARE(f.statusText(1), u"Modified"_s);
    QCOMPARE(f.window->RichEdit1->text(), u"typed"_s);
    QCOMPARE(f.window->CurrentFile, QString());
    QCOMPARE(recentCaptions(f), QStringList{u"&1 "_s + kept});
    QCOMPARE(RecentPages(f.environment.settingsFile()).paths(), QStringList{kept});
}

void TestRecentPages::listKeptAcrossRestart()
{
    MainWindowFixture f;
    const QString path = page(f.environment, u"kept.html"_s);
    f.ui.answerFile(path);
    f.trigger(u"Open1"_s);
    // The old window is destroyed before the new one is built; assignment alone would have both
    // alive for a moment. The environment stays, and with it the settings file.
    f.window.reset();
    f.window = std::make_unique<TForm1>();
    QCOMPARE(recentCaptions(f), QStringList{u"&1 "_s + path});
}

QTEST_MAIN(TestRecentPages)

#include "tst_recentpages.moc"
