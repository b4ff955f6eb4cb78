// Documents as files: reading whole files, and what a save does to links,
// permissions and folders that fail.
#include "Failures.h"
#include "TestEnvironment.h"

#include <core/Failure.h>
#include <core/TextFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

using TextCodec::Encoding;

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readThroughFile();
    void readFailure_data();
    void readFailure();
    void writeCreatesFile();
    void writeThroughSymlink();
    void writeThroughSymlinkChain();
    void writeKeepsPermissions();
    void writeRefusesReadOnlyFile();
    void writeFailureKeepsOldFile_data();
    void writeFailureKeepsOldFile();
    void writeToSymlinkLoopFails();
    void writeOverFileSizeLimitKeepsOldFile_data();
    void writeOverFileSizeLimitKeepsOldFile();
};

void TestTextFile::readThroughFile()
{
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("page.htm"), QByteArray("<B>\xE9</B>\n<I>"));
    const TextCodec::Document document = TextFile::read(path);
    QCOMPARE(document.lines, (QStringList{QStringLiteral("<B>\u00E9</B>"), QStringLiteral("<I>")}));
    QCOMPARE(document.encoding, Encoding::Windows1252);
}

void TestTextFile::readFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.htm");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("through a regular file") << QStringLiteral("plain.txt/page.htm");
}

void TestTextFile::readFailure()
{
    QFETCH(QString, name);
    TestEnvironment env;
    QDir(env.workFolder()).mkdir(QStringLiteral("folder"));
    env.writeFile(QStringLiteral("plain.txt"), "text");
    const QString path = QDir(env.workFolder()).filePath(name);
    QCOMPARE(failureMessage([&] { TextFile::read(path); }), QStringLiteral("Cannot open file ") + native(path));
}

void TestTextFile::writeCreatesFile()
{
    TestEnvironment env;
    const QString path = QDir(env.workFolder()).filePath(QStringLiteral("new.htm"));
    TextFile::write(path, {QStringLiteral("<HTML>"), QString(), QStringLiteral("\u00E9")}, Encoding::Utf8);
    QCOMPARE(env.readFile(path), QByteArray("<HTML>\r\n\r\n\xC3\xA9\r\n"));
    // Nothing of the temporary file stays behind.
    QCOMPARE(QDir(env.workFolder()).entryList(QDir::Files), QStringList{QStringLiteral("new.htm")});
}

void TestTextFile::writeThroughSymlink()
{
    TestEnvironment env;
    const QString target = env.writeFile(QStringLiteral("target.htm"), "old\r\n");
    const QString link = QDir(env.workFolder()).filePath(QStringLiteral("link.htm"));
    QVERIFY(QFile::link(target, link));

    TextFile::write(link, {QStringLiteral("new")}, Encoding::Utf8);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(env.readFile(target), QByteArray("new\r\n"));
}

void TestTextFile::writeThroughSymlinkChain()
{
    TestEnvironment env;
    QDir work(env.workFolder());
    work.mkdir(QStringLiteral("real"));
    const QString target = work.filePath(QStringLiteral("real/target.htm"));
    const QString middle = work.filePath(QStringLiteral("middle.htm"));
    const QString link = work.filePath(QStringLiteral("link.htm"));
    QVERIFY(QFile::link(QStringLiteral("real/target.htm"), middle)); // relative link
    QVERIFY(QFile::link(middle, link));

    // The final target does not exist yet: it is created, both links stay.
    TextFile::write(link, {QStringLiteral("chained")}, Encoding::Utf8);

    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(middle).isSymLink());
    QCOMPARE(env.readFile(target), QByteArray("chained\r\n"));
}

void TestTextFile::writeKeepsPermissions()
{
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("script.htm"), "old\r\n");
    const QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ReadUser | QFileDevice::WriteUser
        | QFileDevice::ExeUser;
    QVERIFY(QFile::setPermissions(path, permissions));

    TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8);

    QCOMPARE(env.readFile(path), QByteArray("new\r\n"));
    QCOMPARE(QFile::permissions(path), permissions);
}

void TestTextFile::writeRefusesReadOnlyFile()
{
    if (geteuid() == 0)
        QSKIP("As root every file can be written");
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("locked.htm"), "old\r\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    QCOMPARE(failureMessage([&] { TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8); }),
             QStringLiteral("Cannot create file ") + native(path));
    QCOMPARE(env.readFile(path), QByteArray("old\r\n"));
}

void TestTextFile::writeFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing folder") << QStringLiteral("nowhere/page.htm");
    QTest::newRow("through a regular file") << QStringLiteral("plain.txt/page.htm");
    QTest::newRow("onto a folder") << QStringLiteral("folder");
}

// No one can write these paths, so the failure shows as root too; the file
// beside them is never touched.
void TestTextFile::writeFailureKeepsOldFile()
{
    QFETCH(QString, name);
    TestEnvironment env;
    const QString plain = env.writeFile(QStringLiteral("plain.txt"), "old\n");
    QDir(env.workFolder()).mkdir(QStringLiteral("folder"));
    const QString path = QDir(env.workFolder()).filePath(name);

    QCOMPARE(failureMessage([&] { TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8); }),
             QStringLiteral("Cannot create file ") + native(path));
    QCOMPARE(env.readFile(plain), QByteArray("old\n"));
    QVERIFY(QFileInfo(QDir(env.workFolder()).filePath(QStringLiteral("folder"))).isDir());
    QVERIFY(!QFileInfo::exists(QDir(env.workFolder()).filePath(QStringLiteral("nowhere"))));
}

void TestTextFile::writeToSymlinkLoopFails()
{
    TestEnvironment env;
    QDir work(env.workFolder());
    const QString first = work.filePath(QStringLiteral("first.htm"));
    const QString second = work.filePath(QStringLiteral("second.htm"));
    QVERIFY(QFile::link(second, first));
    QVERIFY(QFile::link(first, second));

    QCOMPARE(failureMessage([&] { TextFile::write(first, {QStringLiteral("x")}, Encoding::Utf8); }),
             QStringLiteral("Cannot create file ") + native(first));
    QVERIFY(QFileInfo(first).isSymLink());
    QVERIFY(QFileInfo(second).isSymLink());
}

void TestTextFile::writeOverFileSizeLimitKeepsOldFile_data()
{
    QTest::addColumn<int>("size");
    // Below, at and above the save buffer's size: the small ones used to be
    // reported as saved and leave an empty file.
    QTest::newRow("100 B") << 100;
    QTest::newRow("10 KB") << 10 * 1024;
    QTest::newRow("16 KB") << 16 * 1024;
    QTest::newRow("100 KB") << 100 * 1024;
}

// A write the file system refuses (full disk, file-size limit) is a failure:
// the old file stays byte for byte, whatever the page's size. A size limit
// fails every write as root too.
void TestTextFile::writeOverFileSizeLimitKeepsOldFile()
{
    QFETCH(int, size);
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("page.htm"), "old\r\n");
    const QString page(size, u'x');

    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = 50;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QString message = failureMessage([&] { TextFile::write(path, {page}, Encoding::Utf8); });
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(message, QStringLiteral("Cannot create file ") + native(path));
    QCOMPARE(env.readFile(path), QByteArray("old\r\n"));
    QCOMPARE(QDir(env.workFolder()).entryList(QDir::Files), QStringList{QStringLiteral("page.htm")});
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
