// The stamp that tells another program's change from the file as the program
// last read or wrote it, and the watch that follows it.
#include "TestEnvironment.h"

#include <core/FileStamp.h>
#include <core/FileWatch.h>
#include <core/TextFile.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using TextCodec::Encoding;

namespace {

constexpr uid_t kOtherUser = 65534;

// The system's clock for file times moves in ticks of a few milliseconds: a
// change after this pause has a change time of its own.
void waitForNextClockTick()
{
    QThread::msleep(30);
}

// Another program writes the same number of bytes over the file and puts its
// modification time back, as `touch -r` would.
void writeKeepingSizeAndTime(const QString &path, const QByteArray &bytes)
{
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    QCOMPARE(before.st_size, off_t(bytes.size()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

class TestFileStamp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changeWithTimePutBackNoticed();
    void ownSaveIsTheFileAsSaved_data();
    void ownSaveIsTheFileAsSaved();
};

// A change that keeps the file's size and puts its modification time back
// used to pass for no change at all, and Save wrote over it.
void TestFileStamp::changeWithTimePutBackNoticed()
{
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("page.html"), "mine\r\n");
    const FileStamp read = FileStamp::of(path);
    FileWatch watch;
    watch.follow(path, read);
    QSignalSpy changed(&watch, &FileWatch::changed);
    waitForNextClockTick();

    writeKeepingSizeAndTime(path, "them\r\n");

    const FileStamp now = FileStamp::of(path);
    QCOMPARE(now.size, read.size);
    QCOMPARE(now.modifiedNs, read.modifiedNs);
    QVERIFY(now != read);
    QVERIFY(watch.changedByOthers());
    QTRY_VERIFY(changed.count() >= 1);
}

void TestFileStamp::ownSaveIsTheFileAsSaved_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("new file") << QStringLiteral("new");
    QTest::newRow("replaced by a rename") << QStringLiteral("plain");
    QTest::newRow("with an attribute taken over") << QStringLiteral("attribute");
    QTest::newRow("hard link, written in place") << QStringLiteral("hard link");
    QTest::newRow("through a symlink") << QStringLiteral("symlink");
    QTest::newRow("another user's file") << QStringLiteral("other user");
}

// The stamp a save gives is the file as it stands once the save is done,
// renamed into place and given its old attributes: taken before the rename,
// which gives the file a new change time, the program's own save would pass
// for another program's.
void TestFileStamp::ownSaveIsTheFileAsSaved()
{
    QFETCH(QString, kind);
    TestEnvironment env;
    const QString path = QDir(env.workFolder()).filePath(QStringLiteral("page.html"));
    const QByteArray encoded = QFile::encodeName(path);
    if (kind != QLatin1String("new"))
        env.writeFile(QStringLiteral("page.html"), "old\r\n");
    QString written = path;
    if (kind == QLatin1String("attribute")) {
        if (::setxattr(encoded.constData(), "user.origin", "archive", 7, 0) != 0)
            QSKIP("the file system keeps no extended attributes");
    } else if (kind == QLatin1String("hard link")) {
        QCOMPARE(::link(encoded.constData(), QFile::encodeName(path + QStringLiteral(".link")).constData()), 0);
    } else if (kind == QLatin1String("symlink")) {
        written = QDir(env.workFolder()).filePath(QStringLiteral("link.html"));
        QVERIFY(QFile::link(path, written));
    } else if (kind == QLatin1String("other user")) {
        if (geteuid() != 0)
            QSKIP("needs root, to give the file to another user");
        QCOMPARE(::chown(encoded.constData(), kOtherUser, kOtherUser), 0);
    }
    waitForNextClockTick();

    const FileStamp saved = TextFile::write(written, QByteArrayView("new\r\n"), Encoding::Utf8);

    QVERIFY(saved.exists);
    QCOMPARE(saved, FileStamp::of(written));
    FileWatch watch;
    watch.follow(written, saved);
    QVERIFY(!watch.changedByOthers());
}

QTEST_GUILESS_MAIN(TestFileStamp)
#include "tst_filestamp.moc"
