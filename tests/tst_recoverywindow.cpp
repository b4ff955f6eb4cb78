// The main window's recovery file: written a moment after typing pauses,
// gone when the page is saved or given up, and offered back at start when a
// program ended without saving.
#include "MainWindowFixture.h"

#include <app/RecoverySchedule.h>
#include <app/Unit1.h>
#include <core/FileWatch.h>
#include <core/RecoveryFile.h>
#include <core/RecoveryStore.h>
#include <editor/Editor.h>
#include <ui/RecoveryDialog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>

using TextCodec::Encoding;
using namespace std::chrono_literals;

namespace {

// A recovery file due a tenth of a second after typing pauses, a quarter of
// a second after the first change at the latest.
constexpr RecoveryTimings kTimings{100ms, 250ms};
// Long enough for the pause after typing and the write, on a busy machine.
constexpr int kWriteWait = 6000;
// Long enough for any write still due to have come.
constexpr int kAnyWriteDue = 3 * int(kTimings.longestWait.count());

// A main window whose recovery file is due soon.
struct QuickWindow : MainWindowFixture {
    QuickWindow() : MainWindowFixture(firstRunShownSettings(), kTimings) {}
};

QString recoveryFolder(const MainWindowFixture &f)
{
    return f.environment.stateFolder() + QStringLiteral("/pennix");
}

QStringList recoveryFiles(const MainWindowFixture &f)
{
    return QDir(recoveryFolder(f)).entryList({QStringLiteral("*.recovery")}, QDir::Files);
}

std::optional<RecoveryFile::Content> readRecoveryFile(const MainWindowFixture &f)
{
    const QStringList files = recoveryFiles(f);
    if (files.size() != 1)
        return std::nullopt;
    QFile file(recoveryFolder(f) + QLatin1Char('/') + files.first());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RecoveryFile::decode(file.readAll());
}

// A recovery file as a program that was killed left it: its session holds no lock.
QString leaveOrphan(const MainWindowFixture &f, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(recoveryFolder(f));
    const QString path = recoveryFolder(f) + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QString leaveOrphan(const MainWindowFixture &f, const QString &name, const RecoveryFile::Content &content)
{
    return leaveOrphan(f, name, RecoveryFile::encode(content));
}

// Another program writes the file, a clock tick after it was last read.
void writeAsOtherProgram(const QString &path, const QByteArray &bytes)
{
    QThread::msleep(30);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

const RecoveryFile::Content kLeftPage{QStringLiteral("/site/left.htm"), Encoding::Windows1252,
                                      {QStringLiteral("<P>left"), QStringLiteral("caf\u00E9")}};

} // namespace

class TestRecoveryWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writtenAfterTypingPauses();
    void writtenWhileTypingGoesOn();
    void pageLeftRemovesFile_data();
    void pageLeftRemovesFile();
    void offeredAtStart_data();
    void offeredAtStart();
    void recoverAsksAboutModifiedPage();
    void discardThenRecoverAnother();
    void nothingLeftNothingAsked();
    void writeFailureNotedInStatusBar();
    void recoveryFileKeepsFileStamp();
    void recoveredPageAndItsFile_data();
    void recoveredPageAndItsFile();
    void recoveredPageIsWatched();
    void unrecoverableFilesListed();
    void pageTakenByAnotherWindow();
    void dialogLetsOnlyDiscardUnrecoverable();
};

void TestRecoveryWindow::writtenAfterTypingPauses()
{
    QuickWindow f;
    f.window->RichEdit1->replaceSelection(QStringLiteral("<P>typed\r\nsecond"));
    QVERIFY(recoveryFiles(f).isEmpty());  // never on the typing path
    QTRY_VERIFY_WITH_TIMEOUT(!recoveryFiles(f).isEmpty(), kWriteWait);
    const std::optional<RecoveryFile::Content> content = readRecoveryFile(f);
    QVERIFY(content);
    QCOMPARE(content->page, QString());
    QCOMPARE(content->lines, f.window->RichEdit1->lines());
    QVERIFY(!f.window->findChild<QLabel *>(QStringLiteral("RecoveryNote")));
}

void TestRecoveryWindow::writtenWhileTypingGoesOn()
{
    QuickWindow f;
    // A change every 40 ms, never the pause the file waits for: it is written all the same.
    bool written = false;
    for (int i = 0; i < 50 && !written; ++i) {
        f.window->RichEdit1->replaceSelection(QStringLiteral("x"));
        QTest::qWait(40);
        written = !recoveryFiles(f).isEmpty();
    }
    QVERIFY(written);
    const std::optional<RecoveryFile::Content> content = readRecoveryFile(f);
    QVERIFY(content);
    QVERIFY(content->lines.value(0).startsWith(QStringLiteral("xxx")));
}

enum class Leave { Save, NewWithNo, OpenWithNo, CloseWithNo };

void TestRecoveryWindow::pageLeftRemovesFile_data()
{
    QTest::addColumn<Leave>("leave");
    QTest::newRow("saved") << Leave::Save;
    QTest::newRow("New, No") << Leave::NewWithNo;
    QTest::newRow("Open, No") << Leave::OpenWithNo;
    QTest::newRow("closed, No") << Leave::CloseWithNo;
}

void TestRecoveryWindow::pageLeftRemovesFile()
{
    QFETCH(Leave, leave);
    QuickWindow f;
    f.window->show();
    f.window->RichEdit1->replaceSelection(QStringLiteral("<P>typed"));
    QTRY_VERIFY_WITH_TIMEOUT(!recoveryFiles(f).isEmpty(), kWriteWait);

    const QString other = f.environment.writeFile(QStringLiteral("other.htm"), "other");
    switch (leave) {
    case Leave::Save:
        f.ui.answerFile(f.environment.workFolder() + QStringLiteral("/saved.htm"));
        f.trigger(QStringLiteral("Save1"));
        break;
    case Leave::NewWithNo:
        f.ui.saveChangesAnswers.push_back(false);
        f.trigger(QStringLiteral("New1"));
        break;
    case Leave::OpenWithNo:
        f.ui.saveChangesAnswers.push_back(false);
        f.ui.answerFile(other);
        f.trigger(QStringLiteral("Open1"));
        break;
    case Leave::CloseWithNo:
        f.ui.saveChangesAnswers.push_back(false);
        QVERIFY(f.window->close());
        break;
    }
    if (leave != Leave::CloseWithNo)
        QVERIFY(!f.window->RichEdit1->isModified());
    QCOMPARE(recoveryFiles(f), QStringList());
    // Nor does a write still due bring it back.
    QTest::qWait(kAnyWriteDue);
    QCOMPARE(recoveryFiles(f), QStringList());
}

void TestRecoveryWindow::offeredAtStart_data()
{
    QTest::addColumn<RecoveryAnswer::Action>("action");
    QTest::newRow("Recover") << RecoveryAnswer::Action::Recover;
    QTest::newRow("Discard") << RecoveryAnswer::Action::Discard;
    QTest::newRow("Later") << RecoveryAnswer::Action::Later;
}

void TestRecoveryWindow::offeredAtStart()
{
    QFETCH(RecoveryAnswer::Action, action);
    MainWindowFixture f;
    const QString orphan = leaveOrphan(f, QStringLiteral("left.htm.1-gone.recovery"), kLeftPage);
    const QString before = f.window->RichEdit1->text();
    const qint64 size = QFileInfo(orphan).size();
    f.ui.recoveryAnswers.push_back({action, 0});
    f.window->offerRecovery();

    QCOMPARE(f.ui.recoveryOffers.size(), 1);
    const QList<RecoveryOffer> offers = f.ui.recoveryOffers.first();
    QCOMPARE(offers.size(), 1);
    QCOMPARE(offers.first().page, kLeftPage.page);
    QCOMPARE(offers.first().size, size);
    QVERIFY(offers.first().written.isValid());

    switch (action) {
    case RecoveryAnswer::Action::Recover: {
        QCOMPARE(f.window->RichEdit1->lines(), kLeftPage.lines);
        QCOMPARE(f.window->CurrentFile, kLeftPage.page);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - /site/left.htm"));
        QVERIFY(f.window->RichEdit1->isModified());
        QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
        QCOMPARE(f.statusText(2), kLeftPage.page);
        QVERIFY(f.control(QStringLiteral("Save1"))->isEnabled());
        // The file is now this window's own: not offered to anyone, gone once saved.
        QVERIFY(!QFileInfo::exists(orphan));
        QCOMPARE(recoveryFiles(f).size(), 1);
        QCOMPARE(readRecoveryFile(f), std::optional<RecoveryFile::Content>(kLeftPage));
        const QString saved = f.environment.workFolder() + QStringLiteral("/left.htm");
        f.ui.answerFile(saved);
        f.trigger(QStringLiteral("SaveAs1"));
        QCOMPARE(f.environment.readFile(saved), QByteArray("<P>left\r\ncaf\xE9\r\n"));  // in its own encoding
        QCOMPARE(recoveryFiles(f), QStringList());
        break;
    }
    case RecoveryAnswer::Action::Discard:
        QVERIFY(!QFileInfo::exists(orphan));
        QCOMPARE(f.window->RichEdit1->text(), before);
        break;
    case RecoveryAnswer::Action::Later:
        QVERIFY(QFileInfo::exists(orphan));
        QCOMPARE(f.window->RichEdit1->text(), before);
        QVERIFY(!f.window->RichEdit1->isModified());
        break;
    }
}

void TestRecoveryWindow::recoverAsksAboutModifiedPage()
{
    MainWindowFixture f;
    leaveOrphan(f, QStringLiteral("left.htm.1-gone.recovery"), kLeftPage);
    f.window->RichEdit1->replaceSelection(QStringLiteral("typed here"));
    f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Recover, 0});
    f.ui.saveChangesAnswers.push_back(false);
    f.window->offerRecovery();
    QCOMPARE(f.ui.saveChangesAsked, 1);
    QCOMPARE(f.window->RichEdit1->lines(), kLeftPage.lines);
}

void TestRecoveryWindow::discardThenRecoverAnother()
{
    MainWindowFixture f;
    const QString first = leaveOrphan(f, QStringLiteral("a.htm.1-gone.recovery"),
                                      {QStringLiteral("/a.htm"), Encoding::Utf8, {QStringLiteral("a")}});
    const QString second = leaveOrphan(f, QStringLiteral("b.htm.2-gone.recovery"),
                                       {QStringLiteral("/b.htm"), Encoding::Utf8, {QStringLiteral("b")}});
    QFile older(first);
    QVERIFY(older.open(QIODevice::ReadWrite));
    QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    older.close();
    f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Discard, 0});
    f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Recover, 0});
    f.window->offerRecovery();
    QCOMPARE(f.ui.recoveryOffers.size(), 2);
    QCOMPARE(f.ui.recoveryOffers.at(0).size(), 2);
    QCOMPARE(f.ui.recoveryOffers.at(1).size(), 1);
    // Newest first: b went, a came back.
    QVERIFY(!QFileInfo::exists(second));
    QCOMPARE(f.window->CurrentFile, QStringLiteral("/a.htm"));
    QCOMPARE(f.window->RichEdit1->lines(), QStringList{QStringLiteral("a")});
}

void TestRecoveryWindow::nothingLeftNothingAsked()
{
    MainWindowFixture f;
    f.window->offerRecovery();
    QVERIFY(f.ui.recoveryOffers.isEmpty());
}

void TestRecoveryWindow::writeFailureNotedInStatusBar()
{
    QuickWindow f;
    // A regular file where the folder should be: no one can write there, root included.
    QDir().mkpath(f.environment.stateFolder());
    QFile blocker(recoveryFolder(f));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const auto note = [&f] { return f.window->findChild<QLabel *>(QStringLiteral("RecoveryNote")); };
    const auto noteShown = [&note] { return note() && !note()->isHidden(); };
    const QString text = QStringLiteral("No recovery file: cannot write to ") + recoveryFolder(f);
    f.window->RichEdit1->replaceSelection(QStringLiteral("a"));
    QTRY_VERIFY_WITH_TIMEOUT(noteShown(), kWriteWait);
    QCOMPARE(note()->text(), text);
    // Beside the panels, which keep their texts.
    QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
    // Said once: the next failing write says nothing.
    note()->hide();
    QSignalSpy due(f.window->findChild<RecoverySchedule *>(), &RecoverySchedule::due);
    f.window->RichEdit1->replaceSelection(QStringLiteral("b"));
    QTRY_VERIFY_WITH_TIMEOUT(!due.isEmpty(), kWriteWait);
    QVERIFY(!noteShown());
    QCOMPARE(f.ui.errors, QStringList());  // never a box

    // Written again, then failing again: said again.
    QVERIFY(blocker.remove());
    f.window->RichEdit1->replaceSelection(QStringLiteral("c"));
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(f).size(), 1, kWriteWait);
    QVERIFY(QDir(recoveryFolder(f)).removeRecursively());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.window->RichEdit1->replaceSelection(QStringLiteral("d"));
    QTRY_VERIFY_WITH_TIMEOUT(noteShown(), kWriteWait);
}

// The recovery file of an opened page keeps its file's stamp as it was read.
void TestRecoveryWindow::recoveryFileKeepsFileStamp()
{
    QuickWindow f;
    const QString path = f.environment.writeFile(QStringLiteral("f.html"), "<P>on disk\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    f.window->RichEdit1->replaceSelection(QStringLiteral("typed "));
    QTRY_VERIFY_WITH_TIMEOUT(!recoveryFiles(f).isEmpty(), kWriteWait);
    const std::optional<RecoveryFile::Content> content = readRecoveryFile(f);
    QVERIFY(content);
    QCOMPARE(content->page, path);
    QVERIFY(content->stamp.exists);
    QCOMPARE(content->stamp, FileStamp::of(path));
}

void TestRecoveryWindow::recoveredPageAndItsFile_data()
{
    QTest::addColumn<QString>("since");  // what became of the file after the page was last read
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");
    QTest::newRow("changed, Yes") << QStringLiteral("changed") << true << true;
    QTest::newRow("changed, No") << QStringLiteral("changed") << true << false;
    QTest::newRow("time put back, No") << QStringLiteral("time put back") << true << false;
    QTest::newRow("as it was") << QStringLiteral("as it was") << false << true;
    QTest::newRow("gone") << QStringLiteral("gone") << false << true;
    QTest::newRow("no stamp kept, No") << QStringLiteral("no stamp kept") << true << false;
}

// A recovered page used to overwrite a newer file without a word: it now
// carries the stamp of its file as the page last read it, and Save asks as
// it does for an opened page that another program changed.
void TestRecoveryWindow::recoveredPageAndItsFile()
{
    QFETCH(QString, since);
    QFETCH(bool, asked);
    QFETCH(bool, answer);
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("f.html"), "<P>mine as read\r\n");
    struct stat read {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &read), 0);
    const FileStamp stamp = since == QLatin1String("no stamp kept") ? FileStamp{} : FileStamp::of(path);
    leaveOrphan(f, QStringLiteral("f.html.1-gone.recovery"),
                {path, Encoding::Utf8, {QStringLiteral("<P>mine, typed before the crash")}, stamp});
    QByteArray onDisk = "<P>mine as read\r\n";
    if (since == QLatin1String("changed")) {
        onDisk = "<P>theirs, written after the crash\r\n";
        writeAsOtherProgram(path, onDisk);
    } else if (since == QLatin1String("time put back")) {
        onDisk = "<P>their own, same size\r\n";
        writeAsOtherProgram(path, onDisk);
        const struct timespec times[2] = {read.st_atim, read.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    } else if (since == QLatin1String("gone")) {
        QVERIFY(QFile::remove(path));
    }
    f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Recover, 0});
    f.window->offerRecovery();
    QCOMPARE(f.window->CurrentFile, path);
    if (asked)
        f.ui.changedFileAnswers.push_back(answer);

    f.trigger(QStringLiteral("Save1"));

    QCOMPARE(f.ui.changedFileQuestions,
             asked ? QStringList{path + QStringLiteral(" has been changed by another program. Overwrite it?")} : QStringList());
    QVERIFY(f.ui.errors.isEmpty());
    if (answer) {
        QCOMPARE(f.environment.readFile(path), QByteArray("<P>mine, typed before the crash\r\n"));
        QVERIFY(!f.window->RichEdit1->isModified());
        QCOMPARE(recoveryFiles(f), QStringList());
    } else {
        QCOMPARE(f.environment.readFile(path), onDisk);
        QVERIFY(f.window->RichEdit1->isModified());
        QCOMPARE(f.window->RichEdit1->lines(), QStringList{QStringLiteral("<P>mine, typed before the crash")});
    }
}

// The file of a recovered page is watched as that of an opened one.
void TestRecoveryWindow::recoveredPageIsWatched()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("f.html"), "<P>as read\r\n");
    leaveOrphan(f, QStringLiteral("f.html.1-gone.recovery"),
                {path, Encoding::Utf8, {QStringLiteral("<P>typed")}, FileStamp::of(path)});
    f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Recover, 0});
    f.window->offerRecovery();
    auto *watch = f.window->findChild<FileWatch *>(QStringLiteral("FileWatch"));
    QVERIFY(watch);
    QCOMPARE(watch->path(), path);
    QSignalSpy changed(watch, &FileWatch::changed);

    writeAsOtherProgram(path, "<P>theirs\r\n");

    QTRY_COMPARE(changed.count(), 1);
    // Modified, the page keeps what was typed; Save will ask.
    QVERIFY(f.ui.changedFileQuestions.isEmpty());
    QCOMPARE(f.window->RichEdit1->lines(), QStringList{QStringLiteral("<P>typed")});
}

// Recovery files that cannot be recovered as they are used to stay in the
// folder for good, never shown: they are listed with their reason and can
// be discarded; Recover on one says why it cannot be and asks again.
void TestRecoveryWindow::unrecoverableFilesListed()
{
    MainWindowFixture f;
    leaveOrphan(f, QStringLiteral("a.htm.1-gone.recovery"),
                QByteArray("Pennix recovery file\nPage: /site/a.htm\nEncoding: KOI8-R\n\ntext\r\n"));
    leaveOrphan(f, QStringLiteral("x.html.2-gone.recovery"),
                QByteArray("Pennix recovery file\nPage: ../../x.html\nEncoding: UTF-8\n\ntext\r\n"));
    f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Recover, 0});
    f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Discard, 0});
    f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Discard, 0});

    f.window->offerRecovery();

    QCOMPARE(f.ui.recoveryOffers.size(), 3);
    QStringList problems;
    for (const RecoveryOffer &offer : f.ui.recoveryOffers.constFirst())
        problems << offer.problem;
    problems.sort();
    QCOMPARE(problems, (QStringList{QStringLiteral("its encoding, KOI8-R, is not one Pennix knows"),
                                    QStringLiteral("its page name is not a full path")}));
    const RecoveryOffer first = f.ui.recoveryOffers.constFirst().constFirst();
    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("Cannot recover ") + first.file + QStringLiteral(": ")
                                      + first.problem + QLatin1Char('.')});
    // Nothing was recovered, and both files went, one after the other.
    QCOMPARE(f.ui.recoveryOffers.at(1).size(), 2);
    QCOMPARE(f.ui.recoveryOffers.at(2).size(), 1);
    QCOMPARE(recoveryFiles(f), QStringList());
    QCOMPARE(f.window->CurrentFile, QString());
    QVERIFY(!f.window->RichEdit1->isModified());
}

// Two windows press Recover on the same page: the one that comes second is
// told, keeps its start-up page, and is offered what is left.
void TestRecoveryWindow::pageTakenByAnotherWindow()
{
    MainWindowFixture f;
    leaveOrphan(f, QStringLiteral("f.html.1-gone.recovery"), kLeftPage);
    RecoveryStore other;
    f.ui.whileRecoveryAsked = [&other] { other.adopt(other.orphans().value(0)); };
    f.ui.recoveryAnswers.push_back({RecoveryAnswer::Action::Recover, 0});

    f.window->offerRecovery();

    QCOMPARE(f.ui.errors, QStringList{QStringLiteral("This page is being recovered by another Pennix window.")});
    QCOMPARE(f.ui.recoveryOffers.size(), 1);
    QCOMPARE(f.window->CurrentFile, QString());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Pennix 1.0 - "));
    QVERIFY(!f.window->RichEdit1->isModified());
    QVERIFY(QFileInfo::exists(other.currentFile()));
}

// The dialog itself: a file that cannot be recovered shows why, and can be
// discarded but not recovered.
void TestRecoveryWindow::dialogLetsOnlyDiscardUnrecoverable()
{
    const QDateTime now = QDateTime::currentDateTime();
    RecoveryDialog dialog({{QStringLiteral("/site/a.htm"), now, 10, QString(), QStringLiteral("/s/a.htm.1-x.recovery")},
                           {QString(), now, 3, QStringLiteral("it is damaged"), QStringLiteral("/s/junk.2-y.recovery")}});
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("RecoveryList"));
    auto *recover = dialog.findChild<QPushButton *>(QStringLiteral("RecoverButton"));
    QVERIFY(list && recover);
    QVERIFY(!list->isColumnHidden(3));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("junk.2-y.recovery"));
    QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("It is damaged"));
    QVERIFY(recover->isEnabled());
    list->setCurrentItem(list->topLevelItem(1));
    QVERIFY(!recover->isEnabled());
    recover->click();
    QCOMPARE(dialog.answer().action, RecoveryAnswer::Action::Later);
    dialog.findChild<QPushButton *>(QStringLiteral("DiscardButton"))->click();
    QCOMPARE(dialog.answer().action, RecoveryAnswer::Action::Discard);
    QCOMPARE(dialog.answer().index, 1);

    // With every file recoverable, no column for problems.
    RecoveryDialog plain({{QStringLiteral("/site/a.htm"), now, 10, QString(), QStringLiteral("/s/a.htm.1-x.recovery")}});
    QVERIFY(plain.findChild<QTreeWidget *>(QStringLiteral("RecoveryList"))->isColumnHidden(3));
}

QTEST_MAIN(TestRecoveryWindow)

#include "tst_recoverywindow.moc"
