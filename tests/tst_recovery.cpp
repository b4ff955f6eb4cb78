// Recovery files: their format, and which program owns which file. A second
// program is this test run again as a helper process that writes a recovery
// file and waits, so ownership is tested across real processes.
#include "TestEnvironment.h"

#include <core/Failure.h>
#include <core/RecoveryFile.h>
#include <core/RecoveryStore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <sys/file.h>
#include <unistd.h>

using RecoveryFile::Content;
using namespace Qt::Literals::StringLiterals;
using TextCodec::Encoding;

namespace {

constexpr char kHelperOption[] = "--hold-recovery-file";
constexpr char kAdoptOption[] = "--adopt-recovery-file";
constexpr char kTakenMessage[] = "This page is being recovered by another Pennix window";

// The helper: writes a recovery file for the page into the folder, says so,
// and runs until its input closes or it is killed.
int holdRecoveryFile(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RecoveryStore store(QString::fromLocal8Bit(argv[2]));
    if (!store.write({QString::fromLocal8Bit(argv[3]), Encoding::Utf8, {QStringLiteral("typed by the helper")}}))
        return 1;
    std::cout << "written" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

// The helper of the race: lists the orphans of the folder, says so, and on
// "go" recovers the first one; then says what it got and waits for its input
// to close, holding the page as a running program does.
int adoptRecoveryFile(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RecoveryStore store(QString::fromLocal8Bit(argv[2]));
    const QList<RecoveryStore::Entry> orphans = store.orphans();
    std::cout << "listed " << orphans.size() << std::endl;
    std::string line;
    std::getline(std::cin, line);
    try {
        const Content content = store.adopt(orphans.value(0));
        std::cout << "got " << content.lines.join(u'|').toStdString() << std::endl;
    } catch (const Failure &failure) {
        std::cout << "told " << failure.message().toStdString() << std::endl;
    }
    std::getline(std::cin, line);
    return 0;
}

// A recovery file left in the folder under this name by a program long gone.
QString leaveOrphan(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QString adoptionFailure(RecoveryStore &store, const RecoveryStore::Entry &entry)
{
    try {
        store.adopt(entry);
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QString();
}

const FileStamp kSomeStamp{.exists = true, .device = 2049, .inode = 1234567, .size = 512,
                           .modifiedNs = 1700000000123456789, .changedNs = 1700000000987654321};

QStringList recoveryFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files);
}

QStringList pages(const QList<RecoveryStore::Entry> &entries)
{
    QStringList names;
    for (const RecoveryStore::Entry &entry : entries)
        names << entry.page;
    return names;
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private:
    // Starts the helper on a page; it has written its file when this returns.
    void startHelper(QProcess &helper, const QString &folder, const QString &page);

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void notARecoveryFile_data();
    void notARecoveryFile();
    void fileWithoutStampNamesNoFile();
    void headerProblems_data();
    void headerProblems();
    void folderFollowsStateHome();
    void fileNamedAfterPageAndProcess();
    void textWrittenAsItStands_data();
    void textWrittenAsItStands();
    void renamedPageReplacesFile();
    void removeAndNormalEnd();
    void unwritableFolderFails();
    void otherRunningProgramKeepsItsFile();
    void killedProgramLeavesOrphan();
    void adoptTakesOrphanOver();
    void discardRemovesOrphan();
    void orphansNewestFirst();
    void stampKeptThroughOrphan();
    void unrecoverableFilesReported_data();
    void unrecoverableFilesReported();
    void secondAdopterIsTold();
    void twoProgramsRecoverAtOnce();
    void orphanSeenWhileAnotherProgramChecksIt();
};

void TestRecovery::startHelper(QProcess &helper, const QString &folder, const QString &page)
{
    helper.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHelperOption), folder, page});
    QVERIFY(helper.waitForStarted());
    QVERIFY(helper.waitForReadyRead(10000));
    QCOMPARE(helper.readLine().trimmed(), QByteArray("written"));
}

void TestRecovery::roundTrip_data()
{
    QTest::addColumn<Content>("content");
    QTest::newRow("page") << Content{QStringLiteral("/site/index.html"), Encoding::Utf8,
                                     {QStringLiteral("<HTML>"), QString(), QStringLiteral("</HTML>")}};
    QTest::newRow("no name, empty") << Content{QString(), Encoding::Utf8, {}};
    QTest::newRow("one empty line") << Content{QStringLiteral("Untitled"), Encoding::Utf8, {QString()}};
    QTest::newRow("code page kept") << Content{QStringLiteral("/a.htm"), Encoding::Windows1252, {QStringLiteral("caf\u00E9")}};
    QTest::newRow("UTF-16 kept") << Content{QStringLiteral("/a.htm"), Encoding::Utf16BE, {QStringLiteral("\u4E2D")}};
    // A name with a line break or a percent sign must not end or bend the header.
    QTest::newRow("odd name") << Content{QStringLiteral("/x/a\nb%41 \u00E9.htm"), Encoding::Utf8WithMark, {QStringLiteral("t")}};
    QTest::newRow("header-like text") << Content{QStringLiteral("/a"), Encoding::Iso8859_15,
                                                 {QStringLiteral("Pennix recovery file"), QStringLiteral("Page: /b")}};
    QTest::newRow("file's stamp kept") << Content{QStringLiteral("/a.htm"), Encoding::Utf8, {QStringLiteral("x")}, kSomeStamp};
    // A page that starts with U+FEFF keeps it as a character.
    QTest::newRow("U+FEFF at the start") << Content{QStringLiteral("/a.htm"), Encoding::Utf8, {QStringLiteral("\uFEFFx")}};
}

void TestRecovery::roundTrip()
{
    QFETCH(Content, content);
    const QByteArray bytes = RecoveryFile::encode(content);
    const std::optional<Content> decoded = RecoveryFile::decode(bytes);
    QVERIFY(decoded);
    QCOMPARE(decoded->page, content.page);
    QCOMPARE(decoded->encoding, content.encoding);
    QCOMPARE(decoded->lines, content.lines);
    QCOMPARE(decoded->stamp, content.stamp);
}

void TestRecovery::notARecoveryFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a page") << QByteArray("<HTML>\r\n</HTML>\r\n");
    QTest::newRow("magic only") << QByteArray("Pennix recovery file\n");
    QTest::newRow("no encoding") << QByteArray("Pennix recovery file\nPage: /a\n\ntext");
    QTest::newRow("unknown encoding") << QByteArray("Pennix recovery file\nPage: /a\nEncoding: KOI8-R\n\ntext");
    QTest::newRow("no blank line") << QByteArray("Pennix recovery file\nPage: /a\nEncoding: UTF-8\ntext");
    QTest::newRow("stamp cut short") << QByteArray("Pennix recovery file\nPage: /a\nEncoding: UTF-8\nStamp: 1 2 3\n\ntext");
    QTest::newRow("text not UTF-8") << QByteArray("Pennix recovery file\nPage: /a\nEncoding: UTF-8\nStamp: none\n\ncaf\xE9");
}

void TestRecovery::notARecoveryFile()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!RecoveryFile::decode(bytes));
}

// A file written before the stamp was kept is recovered as a page whose file
// may have changed since: any file under its name counts as another program's.
void TestRecovery::fileWithoutStampNamesNoFile()
{
    const std::optional<Content> content
        = RecoveryFile::decode("Pennix recovery file\nPage: /a.htm\nEncoding: UTF-8\n\n<P>text\r\n");
    QVERIFY(content);
    QCOMPARE(content->lines, QStringList{QStringLiteral("<P>text")});
    QVERIFY(!content->stamp.exists);
}

void TestRecovery::headerProblems_data()
{
    using RecoveryFile::Problem;
    QTest::addColumn<QByteArray>("page");  // percent-encoded as the file holds it
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<Problem>("problem");
    QTest::newRow("full path") << QByteArray("/site/a.htm") << QByteArray("UTF-8") << Problem::None;
    QTest::newRow("untitled") << QByteArray("Untitled") << QByteArray("Windows-1252") << Problem::None;
    QTest::newRow("no name") << QByteArray() << QByteArray("UTF-16 BE") << Problem::None;
    QTest::newRow("unknown encoding") << QByteArray("/a.htm") << QByteArray("KOI8-R") << Problem::UnknownEncoding;
    // Resolved against the working folder, it would name whatever file happens to be there.
    QTest::newRow("relative, up and out") << QByteArray("../../x.html") << QByteArray("UTF-8") << Problem::RelativePage;
    QTest::newRow("relative, bare name") << QByteArray("x.html") << QByteArray("UTF-8") << Problem::RelativePage;
    QTest::newRow("name not UTF-8") << QByteArray("/caf%E9.htm") << QByteArray("UTF-8") << Problem::UnreadablePage;
}

void TestRecovery::headerProblems()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, encoding);
    QFETCH(RecoveryFile::Problem, problem);
    const QByteArray bytes = "Pennix recovery file\nPage: " + page + "\nEncoding: " + encoding + "\nStamp: none\n\nx\r\n";
    const RecoveryFile::Header header = RecoveryFile::readHeader(bytes);
    QCOMPARE(header.problem, problem);
    QCOMPARE(RecoveryFile::decode(bytes).has_value(), problem == RecoveryFile::Problem::None);
    if (problem == RecoveryFile::Problem::None)
        QCOMPARE(QByteArrayView(bytes).sliced(header.size), QByteArrayView("x\r\n"));
}

void TestRecovery::folderFollowsStateHome()
{
    TestEnvironment env;
    QCOMPARE(RecoveryStore::defaultFolder(), env.stateFolder() + QStringLiteral("/pennix"));
    qputenv("XDG_STATE_HOME", "relative/is/ignored");
    QCOMPARE(RecoveryStore::defaultFolder(), QDir::homePath() + QStringLiteral("/.local/state/pennix"));
}

void TestRecovery::fileNamedAfterPageAndProcess()
{
    TestEnvironment env;
    RecoveryStore store;
    const Content content{QStringLiteral("/site/index.html"), Encoding::Utf8, {QStringLiteral("<P>typed")}};
    QVERIFY(store.write(content));
    const QFileInfo file(store.currentFile());
    QCOMPARE(file.absolutePath(), RecoveryStore::defaultFolder());
    QVERIFY2(file.fileName().startsWith(QStringLiteral("index.html.%1-").arg(QCoreApplication::applicationPid())),
             qPrintable(file.fileName()));
    QVERIFY(file.fileName().endsWith(QStringLiteral(".recovery")));
    QFile written(file.filePath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(RecoveryFile::decode(written.readAll()), std::optional<Content>(content));
    // The folder holds the user's pages: nobody else may look in.
    QCOMPARE(QFileInfo(RecoveryStore::defaultFolder()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
}

void TestRecovery::textWrittenAsItStands_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("lines");
    const QByteArray accents = "caf\xC3\xA9";
    QTest::newRow("one piece") << QList<QByteArray>{"<P>a\r\nb\r\n"} << QStringList{u"<P>a"_s, u"b"_s};
    QTest::newRow("split inside a line") << QList<QByteArray>{"<P>a\r\n<B", ">b\r\n"}
                                         << QStringList{u"<P>a"_s, u"<B>b"_s};
    QTest::newRow("split inside a break") << QList<QByteArray>{"a\r", "\nb\r\n"} << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("split inside a character") << QList<QByteArray>{accents.first(4), accents.sliced(4) + "\r\n"}
                                              << QStringList{u"caf\u00e9"_s};
    QTest::newRow("no break at the end") << QList<QByteArray>{"a\r\n", "b"} << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("empty") << QList<QByteArray>{} << QStringList{};
}

// The editor's bytes, in the pieces the engine keeps them in, go to the file
// after the header as they stand.
void TestRecovery::textWrittenAsItStands()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, lines);
    TestEnvironment env;
    RecoveryStore store;
    const QString page = QStringLiteral("/site/index.html");
    QVERIFY(store.write(page, Encoding::Utf8WithMark, {pieces.begin(), pieces.end()}, FileStamp{}));
    QFile written(store.currentFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(bytes, RecoveryFile::header(page, Encoding::Utf8WithMark, FileStamp{}) + pieces.join());
    QCOMPARE(RecoveryFile::decode(bytes), std::optional<Content>(Content{page, Encoding::Utf8WithMark, lines}));
}

void TestRecovery::renamedPageReplacesFile()
{
    TestEnvironment env;
    RecoveryStore store;
    QVERIFY(store.write({QString(), Encoding::Utf8, {QStringLiteral("a")}}));
    QVERIFY(store.currentFile().contains(QStringLiteral("/Untitled.")));
    QVERIFY(store.write({QStringLiteral("/site/b.htm"), Encoding::Utf8, {QStringLiteral("ab")}}));
    QCOMPARE(recoveryFiles(store.folder()), QStringList{QFileInfo(store.currentFile()).fileName()});
}

void TestRecovery::removeAndNormalEnd()
{
    TestEnvironment env;
    const QString folder = RecoveryStore::defaultFolder();
    {
        RecoveryStore store;
        QVERIFY(store.write({QStringLiteral("/a.htm"), Encoding::Utf8, {QStringLiteral("a")}}));
        store.remove();
        QVERIFY(recoveryFiles(folder).isEmpty());
        QVERIFY(store.currentFile().isEmpty());
        QVERIFY(store.write({QStringLiteral("/a.htm"), Encoding::Utf8, {QStringLiteral("a")}}));
    }
    // Ended normally: no recovery file and no lock stays behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

void TestRecovery::unwritableFolderFails()
{
    TestEnvironment env;
    // A path through a regular file cannot be made by anyone, root included.
    const QString blocker = env.writeFile(QStringLiteral("file"), "x");
    RecoveryStore store(blocker + QStringLiteral("/pennix"));
    QVERIFY(!store.write({QStringLiteral("/a.htm"), Encoding::Utf8, {QStringLiteral("a")}}));
    QVERIFY(store.currentFile().isEmpty());
}

void TestRecovery::otherRunningProgramKeepsItsFile()
{
    TestEnvironment env;
    const QString folder = RecoveryStore::defaultFolder();
    QProcess helper;
    startHelper(helper, folder, QStringLiteral("/site/other.htm"));
    RecoveryStore store;
    QVERIFY(store.write({QStringLiteral("/site/mine.htm"), Encoding::Utf8, {QStringLiteral("mine")}}));
    QCOMPARE(recoveryFiles(folder).size(), 2);
    // Neither program is offered the other's file.
    QVERIFY(store.orphans().isEmpty());
    helper.closeWriteChannel();
    QVERIFY(helper.waitForFinished(10000));
    // The helper ended normally: its file went with it, and mine stays mine.
    QCOMPARE(recoveryFiles(folder), QStringList{QFileInfo(store.currentFile()).fileName()});
    QVERIFY(store.orphans().isEmpty());
}

void TestRecovery::killedProgramLeavesOrphan()
{
    TestEnvironment env;
    const QString folder = RecoveryStore::defaultFolder();
    QProcess helper;
    startHelper(helper, folder, QStringLiteral("/site/killed.htm"));
    helper.kill();
    QVERIFY(helper.waitForFinished(10000));
    RecoveryStore store;
    const QList<RecoveryStore::Entry> orphans = store.orphans();
    QCOMPARE(pages(orphans), QStringList{QStringLiteral("/site/killed.htm")});
    QCOMPARE(orphans.first().size, QFileInfo(orphans.first().path).size());
    QVERIFY(orphans.first().written.isValid());
    // The dead program's lock is cleared away; its file stays until recovered or discarded.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.lock")}, QDir::Files), QStringList());
    QCOMPARE(pages(store.orphans()), QStringList{QStringLiteral("/site/killed.htm")});
}

void TestRecovery::adoptTakesOrphanOver()
{
    TestEnvironment env;
    const QString folder = RecoveryStore::defaultFolder();
    QProcess helper;
    startHelper(helper, folder, QStringLiteral("/site/killed.htm"));
    helper.kill();
    QVERIFY(helper.waitForFinished(10000));

    RecoveryStore store;
    const RecoveryStore::Entry orphan = store.orphans().value(0);
    const std::optional<Content> content = store.adopt(orphan);
    QCOMPARE(content->page, QStringLiteral("/site/killed.htm"));
    QCOMPARE(content->lines, QStringList{QStringLiteral("typed by the helper")});
    QVERIFY(!QFileInfo::exists(orphan.path));
    QVERIFY(QFileInfo::exists(store.currentFile()));
    QVERIFY(store.orphans().isEmpty());
    // Another program starting now does not see it either.
    RecoveryStore other;
    QVERIFY(other.orphans().isEmpty());
}

void TestRecovery::discardRemovesOrphan()
{
    TestEnvironment env;
    const QString folder = RecoveryStore::defaultFolder();
    QProcess helper;
    startHelper(helper, folder, QStringLiteral("/site/killed.htm"));
    helper.kill();
    QVERIFY(helper.waitForFinished(10000));
    RecoveryStore store;
    store.discard(store.orphans().value(0));
    QVERIFY(recoveryFiles(folder).isEmpty());
    QVERIFY(store.orphans().isEmpty());
}

void TestRecovery::orphansNewestFirst()
{
    TestEnvironment env;
    const QString folder = RecoveryStore::defaultFolder();
    QDir().mkpath(folder);
    // Files of sessions that hold no lock: programs long gone. A file that is
    // no recovery file is passed over.
    const auto leave = [&folder](const QString &name, const QString &page, int age) {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(RecoveryFile::encode({page, Encoding::Utf8, {QStringLiteral("x")}}));
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
    };
    leave(QStringLiteral("old.htm.1-a.recovery"), QStringLiteral("/old.htm"), 3600);
    leave(QStringLiteral("new.htm.2-b.recovery"), QStringLiteral("/new.htm"), 60);
    QFile junk(folder + QStringLiteral("/junk.3-c.recovery"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a recovery file");
    junk.close();
    RecoveryStore store;
    QList<RecoveryStore::Entry> orphans = store.orphans();
    // The file that is no recovery file is reported, not passed over.
    const auto damaged = std::find_if(orphans.cbegin(), orphans.cend(), [](const RecoveryStore::Entry &entry) {
        return entry.problem != RecoveryFile::Problem::None;
    });
    QVERIFY(damaged != orphans.cend());
    QCOMPARE(damaged->problem, RecoveryFile::Problem::Damaged);
    QCOMPARE(QFileInfo(damaged->path).fileName(), QStringLiteral("junk.3-c.recovery"));
    orphans.erase(damaged);
    QCOMPARE(pages(orphans), (QStringList{QStringLiteral("/new.htm"), QStringLiteral("/old.htm")}));
}

// The page's file as it was when the page was last opened or saved comes
// back with the page, for Save to tell whether another program changed it.
void TestRecovery::stampKeptThroughOrphan()
{
    TestEnvironment env;
    const QString folder = RecoveryStore::defaultFolder();
    {
        RecoveryStore killed;
        const QByteArray text = "<P>typed\r\n";
        QVERIFY(killed.write(QStringLiteral("/site/a.htm"), Encoding::Windows1252, {text}, kSomeStamp));
        // Its program is gone without ending normally: the file stays.
        const QString kept = killed.currentFile() + QStringLiteral(".kept");
        QVERIFY(QFile::copy(killed.currentFile(), kept));
        killed.remove();
        QVERIFY(QFile::rename(kept, folder + QStringLiteral("/a.htm.1-gone.recovery")));
    }
    RecoveryStore store;
    const Content content = store.adopt(store.orphans().value(0));
    QCOMPARE(content.stamp, kSomeStamp);
    QCOMPARE(content.encoding, Encoding::Windows1252);
    QCOMPARE(content.lines, QStringList{QStringLiteral("<P>typed")});
}

void TestRecovery::unrecoverableFilesReported_data()
{
    using RecoveryFile::Problem;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("sparseSize");  // the file made this large without writing it, or 0
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<QString>("reason");
    const QByteArray good = "Pennix recovery file\nPage: /site/a.htm\nEncoding: UTF-8\nStamp: none\n\n";
    QTest::newRow("unknown encoding") << QByteArray("Pennix recovery file\nPage: /a.htm\nEncoding: KOI8-R\n\nx") << qint64(0)
                                      << Problem::UnknownEncoding
                                      << QStringLiteral("its encoding, KOI8-R, is not one Pennix knows");
    QTest::newRow("relative page") << QByteArray("Pennix recovery file\nPage: ../../x.html\nEncoding: UTF-8\n\nx")
                                   << qint64(0) << Problem::RelativePage
                                   << QStringLiteral("its page name is not a full path");
    QTest::newRow("page name not UTF-8") << QByteArray("Pennix recovery file\nPage: /caf%E9.htm\nEncoding: UTF-8\n\nx")
                                         << qint64(0) << Problem::UnreadablePage
                                         << QStringLiteral("its page name is not valid UTF-8");
    QTest::newRow("damaged header") << QByteArray("Pennix recovery file\nPage: /a.htm\n") << qint64(0)
                                    << Problem::Damaged << QStringLiteral("it is damaged");
    QTest::newRow("empty") << QByteArray() << qint64(0) << Problem::Damaged << QStringLiteral("it is damaged");
    // Read through in pieces: a stray byte far past the first one counts too.
    QTest::newRow("stray byte past the first piece") << good + QByteArray(3 << 20, 'a') + "\xFF" << qint64(0)
                                                     << Problem::Damaged << QStringLiteral("it is damaged");
    QTest::newRow("character cut at the end") << good + "caf\xC3" << qint64(0) << Problem::Damaged
                                              << QStringLiteral("it is damaged");
    QTest::newRow("3 GB") << good << (qint64(3) << 30) << Problem::TooLarge
                          << QStringLiteral("it is too large: 3.0 GB is more than Pennix can edit, at most 1.0 GB");
}

// Every recovery file is offered or reported: one that cannot be recovered
// as it is used to stay in the folder for good, never shown.
void TestRecovery::unrecoverableFilesReported()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, sparseSize);
    QFETCH(RecoveryFile::Problem, problem);
    QFETCH(QString, reason);
    TestEnvironment env;
    const QString path = leaveOrphan(RecoveryStore::defaultFolder(), QStringLiteral("a.htm.1-gone.recovery"), bytes);
    if (sparseSize > 0)
        QCOMPARE(::truncate(QFile::encodeName(path).constData(), sparseSize), 0);

    RecoveryStore store;
    const QList<RecoveryStore::Entry> orphans = store.orphans();

    QCOMPARE(orphans.size(), 1);
    const RecoveryStore::Entry &entry = orphans.constFirst();
    QCOMPARE(entry.path, path);
    QCOMPARE(entry.problem, problem);
    QCOMPARE(entry.reason, reason);
    QCOMPARE(adoptionFailure(store, entry), QStringLiteral("Cannot recover ") + path + QStringLiteral(": ") + reason);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(store.currentFile().isEmpty());
    store.discard(entry);
    QVERIFY(store.orphans().isEmpty());
    QCOMPARE(recoveryFiles(store.folder()), QStringList());
}

// The second of two programs that recover one page is told so, and the
// first keeps it.
void TestRecovery::secondAdopterIsTold()
{
    TestEnvironment env;
    leaveOrphan(RecoveryStore::defaultFolder(), QStringLiteral("a.htm.1-gone.recovery"),
                RecoveryFile::encode({QStringLiteral("/a.htm"), Encoding::Utf8, {QStringLiteral("typed")}}));
    RecoveryStore first;
    RecoveryStore second;
    const RecoveryStore::Entry entry = first.orphans().value(0);
    QCOMPARE(second.orphans().value(0).path, entry.path);

    QCOMPARE(first.adopt(entry).lines, QStringList{QStringLiteral("typed")});

    QCOMPARE(adoptionFailure(second, entry), QString::fromLatin1(kTakenMessage));
    QVERIFY(second.currentFile().isEmpty());
    QVERIFY(QFileInfo::exists(first.currentFile()));
    QVERIFY(second.orphans().isEmpty());
}

// Two programs, both shown the page, press Recover at the same moment: one
// gets it, the other is told, and the text is in exactly one file.
void TestRecovery::twoProgramsRecoverAtOnce()
{
    TestEnvironment env;
    const QString folder = RecoveryStore::defaultFolder();
    leaveOrphan(folder, QStringLiteral("a.htm.1-gone.recovery"),
                RecoveryFile::encode({QStringLiteral("/a.htm"), Encoding::Utf8, {QStringLiteral("typed")}}));
    QProcess helpers[2];
    for (QProcess &helper : helpers) {
        helper.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kAdoptOption), folder});
        QVERIFY(helper.waitForStarted());
        QVERIFY(helper.waitForReadyRead(10000));
        QCOMPARE(helper.readLine().trimmed(), QByteArray("listed 1"));
    }
    for (QProcess &helper : helpers)
        helper.write("go\n");
    QStringList answers;
    for (QProcess &helper : helpers) {
        QVERIFY(helper.canReadLine() || helper.waitForReadyRead(10000));
        answers << QString::fromUtf8(helper.readLine().trimmed());
    }
    answers.sort();
    QCOMPARE(answers, (QStringList{QStringLiteral("got typed"), QStringLiteral("told ") + QString::fromLatin1(kTakenMessage)}));
    QCOMPARE(recoveryFiles(folder).size(), 1);
    for (QProcess &helper : helpers) {
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(10000));
    }
}

// Two programs starting at once both try the lock of the program that was
// killed: while one of them holds it to try it, the other used to take the
// orphan for a running program's, and never offered it.
void TestRecovery::orphanSeenWhileAnotherProgramChecksIt()
{
    TestEnvironment env;
    const QString folder = RecoveryStore::defaultFolder();
    leaveOrphan(folder, QStringLiteral("a.htm.1-gone.recovery"),
                RecoveryFile::encode({QStringLiteral("/a.htm"), Encoding::Utf8, {QStringLiteral("typed")}}));
    const QString lock = leaveOrphan(folder, QStringLiteral("1-gone.lock"), QByteArray());
    QFile checking(lock);
    QVERIFY(checking.open(QIODevice::ReadWrite));
    QCOMPARE(::flock(checking.handle(), LOCK_SH | LOCK_NB), 0);

    RecoveryStore store;
    QCOMPARE(pages(store.orphans()), QStringList{QStringLiteral("/a.htm")});

    // Its own program, running, holds it exclusively: then it is not offered.
    checking.close();
    leaveOrphan(folder, QStringLiteral("1-gone.lock"), QByteArray());
    QFile running(lock);
    QVERIFY(running.open(QIODevice::ReadWrite));
    QCOMPARE(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);
    QVERIFY(RecoveryStore().orphans().isEmpty());
}

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], kHelperOption) == 0)
        return holdRecoveryFile(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kAdoptOption) == 0)
        return adoptRecoveryFile(argc, argv);
    QCoreApplication app(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
