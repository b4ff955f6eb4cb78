// What can be opened: only regular files are read, never waited on, and a
// file too large for the memory there is is refused before it is read.
#include "Failures.h"
#include "TestEnvironment.h"

#include <core/MemoryBudget.h>
#include <core/TextFile.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using TextCodec::Encoding;

namespace {

// Runs TextFile and MemoryBudget against real files, devices and made-up sizes, to pin down what
// is opened, what is refused and in which words. Tests place their file in a TestEnvironment's
// work folder or name a device directly, then check a refusal in two forms: read fails with a
// message that is compared whole, while readBytes gives an empty optional. The expected messages
// start with what cannotOpen builds, so a change of wording there reaches most of the refusal
// tests. The encoding tests go the whole way round, from bytes on disk through decoded lines to
// the bytes written back.
constexpr qint64 kGigabyte = qint64(1) << 30;

// The common start of the messages; a refusal with a reason adds its text straight after the path,
// beginning with a colon.
QString cannotOpen(const QString &path)
{
    return QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path);
}

// A special file of the given kind in the folder; its path.
QString makeSpecialFile(const QString &kind, const QString &folder)
{
    // The kind doubles as the file name, so a kind can be made only once in a folder: a second
    // call finds the name taken and ends in qFatal.
    const QString path = QDir(folder).filePath(kind);
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) {
        if (::mkfifo(native.constData(), 0600) != 0)
            qFatal("mkfifo failed");
    } else if (kind == QLatin1String("socket")) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a short fixed array, so the folder's path has to leave room for the name and
        // its closing zero.
        qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
        // It is bind that creates the node in the folder; the name stays after the descriptor is
        // closed, a socket with nobody listening.
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            qFatal("bind failed");
        ::close(fd);
    } else {
        // A link to a device.
        if (!QFile::link(kind == QLatin1String("zero link") ? QStringLiteral("/dev/zero") : QStringLiteral("/dev/urandom"),
                         path))
            qFatal("link failed");
    }
    return path;
}

} // namespace

class TestFileOpening : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds a data function by its _data suffix and runs the test of the same name once
    // for each row, so the two names must be changed together.
    void specialFilesRefused_data();
    void specialFilesRefused();
    void fifoWithWriterRefused();
    void characterDevicesRefused_data();
    void characterDevicesRefused();
    void sparseFileLargerThanTheGuard();
    void regularFileReadWhole();
    void refusal_data();
    void refusal();
    void availableMemoryIsKnown();
    void sizeText_data();
    void sizeText();
    void encodingsThroughFiles_data();
    void encodingsThroughFiles();
    void readAsChosenEncoding();
};

// A FIFO with no writer would block the open forever; a socket cannot be
// opened at all. Both fail at once, as pages and as settings.
void TestFileOpening::specialFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo");
    QTest::newRow("socket") << QStringLiteral("socket");
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero link");
    QTest::newRow("link to /dev/urandom") << QStringLiteral("urandom link");
}

void TestFileOpening::specialFilesRefused()
{
    QFETCH(QString, kind);
    TestEnvironment env;
    const QString path = makeSpecialFile(kind, env.workFolder());
    QCOMPARE(failureMessage([&] { TextFile::read(path); }), cannotOpen(path));
    // An empty array would not pass here: absent means refused, and an empty file is something
    // else.
    QCOMPARE(TextFile::readBytes(path), std::nullopt);
}

// With a writer the open would succeed and the reads wait for more; the file
// is refused before a byte is read.
void TestFileOpening::fifoWithWriterRefused()
{
    TestEnvironment env;
    const QString path = makeSpecialFile(QStringLiteral("fifo"), env.workFolder());
    // On Linux, opening a FIFO for both reading and writing succeeds at once. Write-only with
    // O_NONBLOCK would fail with ENXIO, as nobody reads yet.
    const int writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(writer >= 0);
    // Seven bytes fit in the pipe's buffer, so this cannot block, and a reader would find data
    // waiting.
    QCOMPARE(::write(writer, "<HTML>\n", 7), 7);
    QCOMPARE(failureMessage([&] { TextFile::read(path); }), cannotOpen(path));
    QCOMPARE(TextFile::readBytes(path), std::nullopt);
    ::close(writer);
}

// Endless devices once filled memory at 400 MB a second.
void TestFileOpening::characterDevicesRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero");
    QTest::newRow("/dev/urandom") << QStringLiteral("/dev/urandom");
    // This one ends at once and would read as an empty file, so it shows that the refusal goes by
    // the kind of file and not by how much it yields.
    QTest::newRow("/dev/null") << QStringLiteral("/dev/null");
}

void TestFileOpening::characterDevicesRefused()
{
    QFETCH(QString, path);
    QCOMPARE(failureMessage([&] { TextFile::read(path); }), cannotOpen(path));
    QCOMPARE(TextFile::readBytes(path), std::nullopt);
}

// A sparse file costs no disk, and would once have cost 16 GB of memory and
// an abort in the engine: it is refused by its size, with its size named.
void TestFileOpening::sparseFileLargerThanTheGuard()
{
    TestEnvironment env;
    const QString path = QDir(env.workFolder()).filePath(QStringLiteral("huge.htm"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Growing the empty file writes no data. The product is 2147483648 bytes, one more than an int
    // holds, which is why kGigabyte is a qint64.
    QVERIFY(file.resize(2 * kGigabyte));
    file.close();

    // The size is over the fixed limit, so the reason names that limit and does not vary with the
    // memory free on the machine.
    QCOMPARE(failureMessage([&] { TextFile::read(path); }),
             cannotOpen(path) + QStringLiteral(": 2.0 GB is more than Pennix can edit, at most 1.0 GB"));
    QCOMPARE(TextFile::readBytes(path), std::nullopt);
}

// A regular file reads whole, NUL bytes and all.
void TestFileOpening::regularFileReadWhole()
{
    TestEnvironment env;
    // 102407 letters and 3 NULs make 102410 bytes, not a whole number of kilobytes. The NULs stand
    // last, where handling the data as a C string would drop them.
    const QByteArray bytes = QByteArray(100 * 1024 + 7, 'x') + QByteArray(3, '\0');
    const QString path = env.writeFile(QStringLiteral("page.htm"), bytes);
    QCOMPARE(TextFile::readBytes(path), std::optional<QByteArray>(bytes));
}

void TestFileOpening::refusal_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("available");  // -1: the system does not say
    QTest::addColumn<QString>("reason");

    // The factor comes from MemoryBudget, but the texts below are fixed and hold for a factor of
    // 50: 3 MB needs 150 MB, and 100 MB needs 5000 MB, shown as 4.9 GB. Changing the constant
    // means changing them too.
    const qint64 perByte = MemoryBudget::kBytesPerFileByte;
    QTest::newRow("small page") << qint64(20 << 20) << qint64(4) * kGigabyte << QString();
    // Need and memory are exactly equal here, and that still passes.
    QTest::newRow("just fits") << qint64(100 << 20) << qint64(100 << 20) * perByte << QString();
    // One byte more needs perByte bytes more than there are. Both amounts round to 4.9 GB, so the
    // message shows the same figure twice.
    QTest::newRow("one byte too many") << qint64(100 << 20) + 1 << qint64(100 << 20) * perByte
                                       << QStringLiteral(": 100.0 MB needs about 4.9 GB of memory to edit, and 4.9 GB is free");
    QTest::newRow("little memory") << qint64(3 << 20) << qint64(100 << 20)
                                   << QStringLiteral(": 3.0 MB needs about 150.0 MB of memory to edit, and 100.0 MB is free");
    // With the memory unknown, only the fixed limit can refuse a file.
    QTest::newRow("unknown memory") << qint64(500 << 20) << qint64(-1) << QString();
    QTest::newRow("at the engine's limit") << kGigabyte << qint64(-1) << QString();
    // The memory would be ample, so it is the limit that refuses. The extra byte is lost in
    // rounding, hence 1.0 GB on both sides.
    QTest::newRow("past the engine's limit") << kGigabyte + 1 << qint64(1000) * kGigabyte
                                             << QStringLiteral(": 1.0 GB is more than Pennix can edit, at most 1.0 GB");
}

void TestFileOpening::refusal()
{
    QFETCH(qint64, size);
    QFETCH(qint64, available);
    QFETCH(QString, reason);

    // The column holds plain numbers, so a negative one is turned into the absent value that
    // refusal takes for unknown memory.
    const std::optional<QString> refused =
        MemoryBudget::refusal(size, available < 0 ? std::nullopt : std::optional<qint64>(available));
    QCOMPARE(refused.value_or(QString()), reason);
    // The comparison above cannot tell no refusal from a refusal with an empty text; this one can.
    QCOMPARE(refused.has_value(), !reason.isEmpty());
}

void TestFileOpening::availableMemoryIsKnown()
{
    const std::optional<qint64> available = MemoryBudget::availableMemory();
    // The amount differs from one machine and moment to the next, so only its presence and sign
    // can be checked.
    QVERIFY(available.has_value());
    QVERIFY(*available > 0);
}

void TestFileOpening::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << qint64(512) << QStringLiteral("512 bytes");
    QTest::newRow("kilobytes") << qint64(1536) << QStringLiteral("1.5 kB");
    // Units are powers of 1024, and this is just under 3.4 times 1048576: it has to be rounded, as
    // cutting off would give 3.3.
    QTest::newRow("megabytes") << qint64(3565158) << QStringLiteral("3.4 MB");
    QTest::newRow("gigabytes") << 2 * kGigabyte << QStringLiteral("2.0 GB");
}

void TestFileOpening::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(MemoryBudget::sizeText(bytes), text);
}

// Every encoding read from a file and written back gives the same bytes but
// for line breaks.
void TestFileOpening::encodingsThroughFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("saved");

    // The length is given because a QByteArray made from a bare literal stops at the first NUL.
    // The 5 bytes become 8: the line feed turns into CR LF, and the last line gains a CR LF of its
    // own.
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9\n\0x", 5) << Encoding::Utf8 << QByteArray("\xC3\xA9\r\n\0x\r\n", 8);
    // A lone CR counts as a line break, and one at the end does not start another, empty line.
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF\xC3\xA9\r") << Encoding::Utf8WithMark
                                       << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n");
    // E9 80 followed by CR is not valid UTF-8, so the file is taken as Windows-1252. That code
    // page assigns no character to 81, yet the byte has to survive.
    QTest::newRow("Windows-1252") << QByteArray("\xE9\x80\r\n\x81") << Encoding::Windows1252
                                  << QByteArray("\xE9\x80\r\n\x81\r\n");
    // The second line is a single NUL character. Mark 2, letter 2, break 4, NUL 2 and break 4 make
    // the 14 bytes.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE\xE9\0\n\0\0\0", 8) << Encoding::Utf16LE
                               << QByteArray("\xFF\xFE\xE9\0\r\0\n\0\0\0\r\0\n\0", 14);
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0\xE9\0\r\0\n", 8) << Encoding::Utf16BE
                               << QByteArray("\xFE\xFF\0\xE9\0\r\0\n", 8);
}

void TestFileOpening::encodingsThroughFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, saved);

    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("page.htm"), bytes);
    const TextCodec::Document document = TextFile::read(path);
    QCOMPARE(document.encoding, encoding);
    // Lines go in without their breaks and write ends each with CR LF, so the original kind of
    // break is not kept; the encoding found by read is passed on.
    TextFile::write(path, document.lines(), document.encoding);
    QCOMPARE(env.readFile(path), saved);
}

void TestFileOpening::readAsChosenEncoding()
{
    TestEnvironment env;
    // FF occurs nowhere in valid UTF-8, so read takes the whole file as Windows-1252 although C3
    // A9 alone would pass as UTF-8.
    const QString path = env.writeFile(QStringLiteral("page.htm"), "caf\xC3\xA9 \xFF");
    QCOMPARE(TextFile::read(path).encoding, Encoding::Windows1252);
    const TextCodec::Document document = TextFile::readAs(path, Encoding::Utf8);
    // A chosen encoding is kept to even where the bytes do not fit: C3 A9 becomes one letter, and
    // FF the replacement character instead of a failure.
    QCOMPARE(document.lines(), QStringList{QStringLiteral("caf\u00E9 \uFFFD")});
    QCOMPARE(document.encoding, Encoding::Utf8);

    const QString fifo = makeSpecialFile(QStringLiteral("fifo"), env.workFolder());
    QCOMPARE(failureMessage([&] { TextFile::readAs(fifo, Encoding::Utf8); }), cannotOpen(fifo));
}

// No window is made, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestFileOpening)
#include "tst_fileopening.moc"
