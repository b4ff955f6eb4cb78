// Recovery files: their format, and which program owns which file. A second
// program is this test run again as a helper process that writes a recovery
// file and waits, so ownership is tested across real processes.
#include "TestEnvironment.h"

#include <core/RecoveryFile.h>
#include <core/RecoveryStore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

using RecoveryFile::Content;
using namespace Qt::Literals::StringLiterals;
using TextCodec::Encoding;

namespace {

constexpr char kHelperOption[] = "--hold-recovery-file";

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
}

void TestRecovery::notARecoveryFile()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!RecoveryFile::decode(bytes));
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
    QVERIFY(store.write(page, Encoding::Utf8WithMark, {pieces.begin(), pieces.end()}));
    QFile written(store.currentFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(bytes, RecoveryFile::header(page, Encoding::Utf8WithMark) + pieces.join());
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
    QVERIFY(content);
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
    QCOMPARE(pages(store.orphans()), (QStringList{QStringLiteral("/new.htm"), QStringLiteral("/old.htm")}));
}

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], kHelperOption) == 0)
        return holdRecoveryFile(argc, argv);
    QCoreApplication app(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
