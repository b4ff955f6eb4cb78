// File names that are not UTF-8: what Qt makes of them, how they are shown,
// and the check that keeps such a file from being taken for another. The
// files are real ones, named with the byte 0xE9 (é in Latin-1).
#include "TestEnvironment.h"

#include <core/Failure.h>
#include <core/FileNames.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file or a folder under a name given as bytes, beside the working folder's others.
QByteArray makeEntry(const TestEnvironment &env, const QByteArray &name, bool folder = false)
{
    const QByteArray path = QFile::encodeName(env.workFolder()) + '/' + name;
    if (folder) {
        ::mkdir(path.constData(), 0700);
    } else {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            (void)::write(fd, "<P>old text\r\n", 13);
            ::close(fd);
        }
    }
    return path;
}

QString failureOf(const QString &path, FileNames::Use use)
{
    try {
        FileNames::refuseUndecoded(path, use);
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QString();
}

} // namespace

class TestFileNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtCannotKeepSuchNames();
    void decoded_data();
    void decoded();
    void shown_data();
    void shown();
    void traced_data();
    void traced();
    void refusedWithTheFileNamed();
    void undecodableFilesListed();
};

// Why such a file is refused rather than opened: Qt 6 turns names into text
// and back as UTF-8 whatever the locale, so the text of caf\xE9.html names
// another file, and its folder listings leave the real one out. Should a
// later Qt keep such names, this fails, and the files can be opened instead.
void TestFileNames::qtCannotKeepSuchNames()
{
    TestEnvironment env;
    const QByteArray raw = makeEntry(env, "caf\xE9.html");
    const QString text = QFile::decodeName(raw);
    QVERIFY(QFile::encodeName(text) != raw);
    QVERIFY(!QFileInfo::exists(text));
    QCOMPARE(QDir(env.workFolder()).entryList(QDir::Files), QStringList());
}

void TestFileNames::decoded_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("kept");
    QTest::newRow("ASCII") << QByteArray("/site/index.html") << true;
    QTest::newRow("UTF-8") << QByteArray("/site/caf\xC3\xA9.html") << true;
    QTest::newRow("U+FFFD itself") << QByteArray("/site/caf\xEF\xBF\xBD.html") << true;
    QTest::newRow("Latin-1") << QByteArray("/site/caf\xE9.html") << false;
    QTest::newRow("cut character") << QByteArray("/site/a\xE2\x82") << false;
    QTest::newRow("overlong slash") << QByteArray("/site/\xC0\xAF") << false;
}

void TestFileNames::decoded()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, kept);
    const std::optional<QString> text = FileNames::decoded(name);
    QCOMPARE(text.has_value(), kept);
    if (kept)
        QCOMPARE(QFile::encodeName(*text), name);
}

void TestFileNames::shown_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8 as it is") << QByteArray("/a/caf\xC3\xA9.html") << QStringLiteral("/a/caf\u00E9.html");
    QTest::newRow("Latin-1 byte") << QByteArray("/a/caf\xE9.html") << QStringLiteral("/a/caf\\xE9.html");
    QTest::newRow("two bytes, UTF-8 between") << QByteArray("\xFF\xC3\xA9\x80") << QStringLiteral("\\xFF\u00E9\\x80");
    QTest::newRow("cut at the end") << QByteArray("ab\xE2\x82") << QStringLiteral("ab\\xE2\\x82");
}

void TestFileNames::shown()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    QCOMPARE(FileNames::shown(name), text);
}

void TestFileNames::traced_data()
{
    QTest::addColumn<QByteArray>("entry");   // made in the working folder; a folder when it ends in "/"
    QTest::addColumn<QString>("asked");      // the path asked for, below the working folder
    QTest::addColumn<QByteArray>("traced");  // the original path's end, or empty for none
    QTest::newRow("Latin-1 file") << QByteArray("caf\xE9.html") << QStringLiteral("caf\uFFFD.html")
                                  << QByteArray("caf\xE9.html");
    QTest::newRow("in a Latin-1 folder") << QByteArray("caf\xE9/") << QStringLiteral("caf\uFFFD/new.html")
                                         << QByteArray("caf\xE9/new.html");
    QTest::newRow("no such file") << QByteArray("other.html") << QStringLiteral("caf\uFFFD.html") << QByteArray();
    QTest::newRow("a real U+FFFD name") << QByteArray("caf\xEF\xBF\xBD.html") << QStringLiteral("caf\uFFFD.html")
                                        << QByteArray();
    QTest::newRow("plain missing name") << QByteArray("caf\xE9.html") << QStringLiteral("cafe.html") << QByteArray();
}

void TestFileNames::traced()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, asked);
    QFETCH(QByteArray, traced);
    TestEnvironment env;
    makeEntry(env, entry.endsWith('/') ? entry.chopped(1) : entry, entry.endsWith('/'));

    const std::optional<QByteArray> original = FileNames::undecodedOriginal(QDir(env.workFolder()).filePath(asked));

    QCOMPARE(original.has_value(), !traced.isEmpty());
    if (original)
        QCOMPARE(*original, QFile::encodeName(QDir(env.workFolder()).absolutePath()) + '/' + traced);
}

void TestFileNames::refusedWithTheFileNamed()
{
    TestEnvironment env;
    const QByteArray raw = makeEntry(env, "caf\xE9.html");
    const QString asked = QFile::decodeName(raw);
    const QString shown = QDir(env.workFolder()).absolutePath() + QStringLiteral("/caf\\xE9.html");

    QCOMPARE(failureOf(asked, FileNames::Use::Open),
             QStringLiteral("Cannot open file ") + shown
                 + QStringLiteral(": its name is not valid UTF-8, which Pennix cannot keep; rename the file to open it"));
    QCOMPARE(failureOf(asked, FileNames::Use::Save),
             QStringLiteral("Cannot create file ") + shown
                 + QStringLiteral(": its name is not valid UTF-8, which Pennix cannot keep; rename the file to save over it"));
    QCOMPARE(failureOf(QDir(env.workFolder()).filePath(QStringLiteral("other.html")), FileNames::Use::Open), QString());
    // Relative to the working folder, as a command line gives it.
    QCOMPARE(failureOf(QStringLiteral("caf\uFFFD.html"), FileNames::Use::Open).isEmpty(), false);
}

// What Qt's listing of a folder leaves out, as the explorer reports it.
void TestFileNames::undecodableFilesListed()
{
    TestEnvironment env;
    makeEntry(env, "caf\xE9.html");
    makeEntry(env, "\xFF.css");
    makeEntry(env, "plain.html");
    makeEntry(env, "caf\xC3\xA9.html");
    makeEntry(env, ".hidden\xE9.html");
    makeEntry(env, "folder\xE9.html", true);
    QCOMPARE(FileNames::undecodableFiles(env.workFolder()), (QList<QByteArray>{"caf\xE9.html", "\xFF.css"}));
    QCOMPARE(FileNames::undecodableFiles(env.workFolder() + QStringLiteral("/missing")), QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
