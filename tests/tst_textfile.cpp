// Documents as files: reading bytes into lines, writing lines back as bytes,
// and what a save does to links, permissions and folders that fail.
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
    void roundTrip_data();
    void roundTrip();
    void decodedText_data();
    void decodedText();
    void singleLineOfFiveMegabytes();
    void unencodableCharacterFallsBackToUtf8();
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

// Bytes read and written again give the same bytes, line breaks apart.
void TestTextFile::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<Encoding>("encoding");

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << 2 << Encoding::Utf8;
    QTest::newRow("LF only") << QByteArray("a\nb\n\nc\n") << QByteArray("a\r\nb\r\n\r\nc\r\n") << 4 << Encoding::Utf8;
    QTest::newRow("CR only") << QByteArray("a\rb\r\rc\r") << QByteArray("a\r\nb\r\n\r\nc\r\n") << 4 << Encoding::Utf8;
    // "\n\r" is two breaks (LF, then a lone CR), never one.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\n\re") << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\ne\r\n") << 6
                           << Encoding::Utf8;
    QTest::newRow("no final break") << QByteArray("a\r\nlast") << QByteArray("a\r\nlast\r\n") << 2 << Encoding::Utf8;
    QTest::newRow("empty file") << QByteArray() << QByteArray() << 0 << Encoding::Utf8;
    QTest::newRow("one break only") << QByteArray("\n") << QByteArray("\r\n") << 1 << Encoding::Utf8;
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80\r\n")
                           << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80\r\n") << 1
                           << Encoding::Utf8;
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFhi\n") << QByteArray("\xEF\xBB\xBFhi\r\n")
                                                << 1 << Encoding::Utf8;
    QTest::newRow("NUL bytes") << QByteArrayLiteral("a\0b\r\n\0\r\n") << QByteArrayLiteral("a\0b\r\n\0\r\n") << 2
                               << Encoding::Utf8;
    QTest::newRow("Windows-1252 letters") << QByteArray("caf\xE9 \x80 \x93quoted\x94\n")
                                          << QByteArray("caf\xE9 \x80 \x93quoted\x94\r\n") << 1
                                          << Encoding::Windows1252;
    QTest::newRow("Windows-1252 unassigned bytes") << QByteArray("\x81\x8D\x8F\x90\x9D\r\n")
                                                   << QByteArray("\x81\x8D\x8F\x90\x9D\r\n") << 1
                                                   << Encoding::Windows1252;
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            everyByte += char(b);
    }
    QTest::newRow("every byte but breaks") << everyByte << everyByte + "\r\n" << 1 << Encoding::Windows1252;
    QTest::newRow("truncated UTF-8 sequence") << QByteArray("ok \xE2\x82") << QByteArray("ok \xE2\x82\r\n") << 1
                                              << Encoding::Windows1252;
    QTest::newRow("overlong UTF-8") << QByteArray("\xC0\xAF\n") << QByteArray("\xC0\xAF\r\n") << 1
                                    << Encoding::Windows1252;
    QTest::newRow("UTF-8 surrogate") << QByteArray("\xED\xA0\x80\n") << QByteArray("\xED\xA0\x80\r\n") << 1
                                     << Encoding::Windows1252;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80\n") << QByteArray("\xF4\x90\x80\x80\r\n") << 1
                                   << Encoding::Windows1252;
    QTest::newRow("valid UTF-8 and one stray byte") << QByteArray("caf\xC3\xA9 \xFF\r\n")
                                                    << QByteArray("caf\xC3\xA9 \xFF\r\n") << 1
                                                    << Encoding::Windows1252;
}

void TestTextFile::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    QFETCH(int, lineCount);
    QFETCH(Encoding, encoding);

    const TextCodec::Document document = TextCodec::decode(bytes);
    QCOMPARE(document.lines.size(), lineCount);
    QCOMPARE(document.encoding, encoding);
    QCOMPARE(TextCodec::encode(document.lines, document.encoding), saved);
}

// The characters a reader sees, so the page shows what the file holds.
void TestTextFile::decodedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("Windows-1252 e acute and euro") << QByteArray("\xE9\x80") << QStringList{QStringLiteral("\u00E9\u20AC")};
    QTest::newRow("Windows-1252 quotes and trade mark")
        << QByteArray("\x93\x99\x9F") << QStringList{QStringLiteral("\u201C\u2122\u0178")};
    QTest::newRow("unassigned bytes as C1 controls")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringList{QStringLiteral("\u0081\u008D\u008F\u0090\u009D")};
    QTest::newRow("UTF-8 e acute") << QByteArray("\xC3\xA9") << QStringList{QStringLiteral("\u00E9")};
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBFx") << QStringList{QStringLiteral("\uFEFFx")};
    QTest::newRow("NUL inside a line") << QByteArrayLiteral("a\0b") << QStringList{QString(QStringLiteral("a%1b")).arg(QChar(0))};
    QTest::newRow("blank lines kept") << QByteArray("\r\n\r\nx") << QStringList{QString(), QString(), QStringLiteral("x")};
}

void TestTextFile::decodedText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(TextCodec::decode(bytes).lines, lines);
}

void TestTextFile::singleLineOfFiveMegabytes()
{
    const QByteArray bytes = QByteArray(5 * 1024 * 1024, 'x') + "\xE9";
    const TextCodec::Document document = TextCodec::decode(bytes);
    QCOMPARE(document.lines.size(), 1);
    QCOMPARE(document.lines.first().size(), bytes.size());
    QCOMPARE(TextCodec::encode(document.lines, document.encoding), bytes + "\r\n");
}

// A page read as Windows-1252 in which the user typed a character the code
// page lacks is saved as UTF-8, so it reads back as exactly the same text.
void TestTextFile::unencodableCharacterFallsBackToUtf8()
{
    TextCodec::Document document = TextCodec::decode(QByteArray("caf\xE9\r\n\x81\r\n"));
    QCOMPARE(document.encoding, Encoding::Windows1252);
    document.lines.append(QStringLiteral("\u4E2D"));

    QCOMPARE(TextCodec::encodingFor(document.lines, Encoding::Windows1252), Encoding::Utf8);
    const QByteArray saved = TextCodec::encode(document.lines, document.encoding);
    QCOMPARE(saved, QByteArray("caf\xC3\xA9\r\n\xC2\x81\r\n\xE4\xB8\xAD\r\n"));
    QCOMPARE(TextCodec::decode(saved).lines, document.lines);

    // Without that character the page keeps its code page.
    document.lines.removeLast();
    QCOMPARE(TextCodec::encodingFor(document.lines, Encoding::Windows1252), Encoding::Windows1252);
    QCOMPARE(TextCodec::encode(document.lines, document.encoding), QByteArray("caf\xE9\r\n\x81\r\n"));
}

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
