// Documents as files: reading whole files, and what a save does to links,
// owners, modes, attributes, special files and folders that fail.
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

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

using TextCodec::Encoding;

namespace {

// Expected messages pass their paths through here so that their separators match those in the
// Failure text; on Linux the path comes back unchanged.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Describes the name itself and not what a link points to, since lstat does not follow links. A
// failed call is not reported: the struct starts zeroed, so a missing path shows up as mode 0 and
// inode 0 in the comparison that follows.
struct stat statusOf(const QString &path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Every name in a folder, hidden ones included: a save leaves no temporary
// file or backup behind.
QStringList namesIn(const QString &folder)
{
    // Pipes, device nodes and broken links are listed only with QDir::System, which the
    // special-file test depends on. Sorting by name lets callers compare against a list in a fixed
    // order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The Failure message of an action run under a file-size limit of 50 bytes,
// with SIGXFSZ ignored as the program does. A size limit fails every write
// as root too.
QString failureUnderSizeLimit(const std::function<void()> &action)
{
    // By default SIGXFSZ ends the process, which would stop the whole test run; when it is
    // ignored, the write returns an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // The copy keeps the hard limit and only the soft one is lowered, so an ordinary user can
    // raise it again afterwards.
    rlimit limited = previous;
    limited.rlim_cur = 50;
    // The text returned here matches no expected message, so a test fails instead of passing
    // without a limit in force.
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
        return QStringLiteral("no file-size limit could be set");
    // The message is held until limit and handler are back. The limit covers the whole process, so
    // callers must do their file preparation before this function and their comparisons after it.
    const QString message = failureMessage(action);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    return message;
}

// The user nobody is, for files owned by someone else.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;


} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is run first and fills the
// table for the slot of the same name, which then runs once per row. Except for the one reading
// /proc, the tests build their own TestEnvironment, so none relies on files left by another.
class TestTextFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readThroughFile();
    void readFailure_data();
    void readFailure();
    void readPastSizeAtOpen();
    void openAsRead_data();
    void openAsRead();
    void openChangedBetweenPasses();
    void openFailure_data();
    void openFailure();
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
    void writeKeepsMode_data();
    void writeKeepsMode();
    void writeKeepsOwnerAndGroup();
    void writeKeepsExtendedAttribute();
    void writeKeepsAcl();
    void writeKeepsHardLinksInStep();
    void failedWriteKeepsHardLinkedFile();
    void writeOthersFileInPlace();
    void writeRefusesSpecialFile_data();
    void writeRefusesSpecialFile();
    void writeLongName();
    void writeEditorText_data();
    void writeEditorText();
    void writeEditorTextInPlace();
    void writeEditorTextFailureKeepsOldFile();
};

void TestTextFile::readThroughFile()
{
    TestEnvironment env;
    // The byte E9 followed by "<" is not valid UTF-8, so the page is taken as Windows-1252, where
    // E9 is U+00E9. The text after the last break counts as a line of its own, which makes two
    // lines here.
    const QString path = env.writeFile(QStringLiteral("page.htm"), QByteArray("<B>\xE9</B>\n<I>"));
    const TextCodec::Document document = TextFile::read(path);
    QCOMPARE(document.lines(), (QStringList{QStringLiteral("<B>\u00E9</B>"), QStringLiteral("<I>")}));
    QCOMPARE(document.encoding, Encoding::Windows1252);
}

void TestTextFile::readFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.htm");
    QTest::newRow("folder") << QStringLiteral("folder");
    // The path uses a regular file as if it were a folder, so the system refuses it for another
    // reason than a missing name.
    QTest::newRow("through a regular file") << QStringLiteral("plain.txt/page.htm");
}

void TestTextFile::readFailure()
{
    QFETCH(QString, name);
    TestEnvironment env;
    // Both the folder and plain.txt are made for every row, so the rows differ only in the name
    // they ask for. On Linux a folder can be opened for reading and fails only at the read, yet it
    // must give the same message as a missing file.
    QDir(env.workFolder()).mkdir(QStringLiteral("folder"));
    env.writeFile(QStringLiteral("plain.txt"), "text");
    const QString path = QDir(env.workFolder()).filePath(name);
    QCOMPARE(failureMessage([&] { TextFile::read(path); }), QStringLiteral("Cannot open file ") + native(path));
}

// A file that holds more than its size said at the open (as one that grows
// while it is read) is read whole: /proc's files all say 0 bytes.
void TestTextFile::readPastSizeAtOpen()
{
    const QString path = QStringLiteral("/proc/self/status");
    // Guards the premise: if the reported size were not 0, the checks below would prove nothing
    // about reading past it.
    QCOMPARE(QFileInfo(path).size(), 0);
    const std::optional<QByteArray> bytes = TextFile::readBytes(path);
    QVERIFY(bytes);
    QVERIFY(bytes->startsWith("Name:"));
    // This line stands well after the first one, so finding it shows that reading went on; the
    // final line break checked next shows that the text was not cut off inside a line.
    QVERIFY(bytes->contains("\nVmRSS:"));
    QVERIFY(bytes->endsWith('\n'));
}

namespace {

// The page of a file opened for the editor, its pieces joined.
TextCodec::Document pageOpened(TextFile::Opened &opened)
{
    // A null reader means that the file was already read whole, and its page is then moved out of
    // opened, so a caller can take it only once.
    PieceReader *pieces = opened.pieces();
    if (!pieces)
        return std::move(opened.document);
    TextCodec::Document page{QByteArray(), opened.piecesEncoding()};
    QByteArray piece;
    while (pieces->next(piece))
        page.text += piece;
    // next() returns false both at the end and on a failure, so failed() has to be asked after the
    // loop. On a failure the pieces joined so far are dropped and the file is read again from the
    // start.
    return pieces->failed() ? opened.readWhole() : page;
}

} // namespace

// Large UTF-8 files are read in pieces, every other file whole: the page is
// the same either way.
void TestTextFile::openAsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("inPieces");
    // The repeated line is 18 bytes long: 13 up to the end of the four-byte character, 4 for the
    // closing tag and 1 for the break. Repeated kPiecesFrom / 16 times, it comes to about 18/16 of
    // the size at which pieces begin, so it is large enough with some room to spare.
    const QByteArray lines = QByteArray("<p>caf\xC3\xA9 \xF0\x9F\x98\x80</p>\n").repeated(TextFile::kPiecesFrom / 16);
    QTest::newRow("small") << QByteArray("<p>\n</p>") << false;
    QTest::newRow("UTF-8") << lines << true;
    // replace() changes the array it is called on, so it works on a copy and leaves lines intact
    // for the rows below.
    QTest::newRow("UTF-8, lone CRs, no final break") << QByteArray(lines).replace('\n', '\r') + "end" << true;
    QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + lines << true;
    // The two-byte text repeated kPiecesFrom times is twice the size needed and is then cut to the
    // exact length. This row and the next pin the boundary: kPiecesFrom - 1 bytes are read whole,
    // kPiecesFrom bytes in pieces.
    QTest::newRow("just under the size") << QByteArray("a\n").repeated(TextFile::kPiecesFrom).left(TextFile::kPiecesFrom - 1)
                                    << false;
    QTest::newRow("just the size") << QByteArray("a\n").repeated(TextFile::kPiecesFrom).left(TextFile::kPiecesFrom)
                                   << true;
    // Large enough for pieces, but the very last byte breaks the UTF-8. The row holds only if
    // open() has checked the file to its end before it offers a reader.
    QTest::newRow("Windows-1252") << lines + "\xE9" << false;
    // Here the stray byte comes first and everything after it is valid UTF-8, so nearlyUtf8 must
    // come out the same by both ways of reading.
    QTest::newRow("nearly UTF-8") << "\xE9" + lines << false;
}

void TestTextFile::openAsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, inPieces);
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("page.htm"), bytes);
    TextFile::Opened opened = TextFile::open(path);
    // Has to be checked before pageOpened(), which uses up the reader or moves the document away.
    QCOMPARE(opened.pieces() != nullptr, inPieces);
    const TextCodec::Document page = pageOpened(opened);
    const TextCodec::Document read = TextFile::read(path);
    QCOMPARE(page.encoding, read.encoding);
    QCOMPARE(page.nearlyUtf8, read.nearlyUtf8);
    QVERIFY(page.text == read.text);
}

// A file written over between the passes is read whole, as it is then.
void TestTextFile::openChangedBetweenPasses()
{
    TestEnvironment env;
    // Twelve bytes a line, repeated kPiecesFrom / 10 times, give about 12/10 of the size needed
    // for pieces.
    const QByteArray lines = QByteArray("<p>line</p>\n").repeated(TextFile::kPiecesFrom / 10);
    const QString path = env.writeFile(QStringLiteral("page.htm"), lines);
    TextFile::Opened opened = TextFile::open(path);
    // By now the first pass has accepted the file as UTF-8; the change below comes after that
    // decision and before any piece is read.
    QVERIFY(opened.pieces());
    QFile file(path);
    // ReadWrite keeps the old content, where WriteOnly alone would empty the file. One byte in the
    // middle is overwritten, so the size stays the same and cannot give the change away.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(lines.size() / 2));
    QCOMPARE(file.write("\xE9"), 1);
    // Closing flushes QFile's buffer; without it the new byte might not be in the file when the
    // pieces are read.
    file.close();
    QByteArray piece;
    // Pieces from before the changed byte may still be handed out as good, so only the state after
    // the loop tells whether the page can be used.
    while (opened.pieces()->next(piece)) {
    }
    QVERIFY(opened.pieces()->failed());
    const TextCodec::Document whole = opened.readWhole();
    // The lone E9 now in the file is not valid UTF-8, so the encoding differs from the one the
    // first pass had found.
    QCOMPARE(whole.encoding, Encoding::Windows1252);
    QVERIFY(whole.text == TextFile::read(path).text);
}

void TestTextFile::openFailure_data()
{
    // Opening must refuse the same paths as reading, so the table is shared; a row added to
    // readFailure_data() is tested in both places and needs its files set up in both.
    readFailure_data();
}

void TestTextFile::openFailure()
{
    QFETCH(QString, name);
    TestEnvironment env;
    QDir(env.workFolder()).mkdir(QStringLiteral("folder"));
    env.writeFile(QStringLiteral("plain.txt"), "text");
    const QString path = QDir(env.workFolder()).filePath(name);
    QCOMPARE(failureMessage([&] { TextFile::open(path); }), QStringLiteral("Cannot open file ") + native(path));
}

void TestTextFile::writeCreatesFile()
{
    TestEnvironment env;
    const QString path = QDir(env.workFolder()).filePath(QStringLiteral("new.htm"));
    // Every line gets a CR LF, the last one too, so three lines with an empty one in the middle
    // give three breaks. The last line's U+00E9 becomes the two bytes C3 A9.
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

    // A rename onto the link's own name would put a regular file in its place and leave the target
    // with the old text; the link must remain and the target must change.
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
    // A relative target counts from the folder that holds the link, not from the process's current
    // folder, so following the chain has to resolve each step against the right folder.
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
    // This is mode 0740. The User flags stand for the user running the test, who owns the file
    // here, and Qt reports them beside the Owner flags; without them the comparison at the end
    // would not match.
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
    // Root passes the permission check, so the refusal expected below would not come.
    if (geteuid() == 0)
        QSKIP("As root every file can be written");
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("locked.htm"), "old\r\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    // The folder itself is writable, so renaming a new file over this one would be allowed by the
    // system. Only looking at the file's own permission can bring about the refusal.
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
    // A failed save must neither replace the folder standing at the path nor create a missing
    // parent folder on the way.
    QVERIFY(QFileInfo(QDir(env.workFolder()).filePath(QStringLiteral("folder"))).isDir());
    QVERIFY(!QFileInfo::exists(QDir(env.workFolder()).filePath(QStringLiteral("nowhere"))));
}

void TestTextFile::writeToSymlinkLoopFails()
{
    TestEnvironment env;
    QDir work(env.workFolder());
    const QString first = work.filePath(QStringLiteral("first.htm"));
    const QString second = work.filePath(QStringLiteral("second.htm"));
    // Each link points to the other, so following them never reaches a file. The link is made
    // before its target exists, which symbolic links allow.
    QVERIFY(QFile::link(second, first));
    QVERIFY(QFile::link(first, second));

    // The message names the path the caller gave, not a link met while resolving it.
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
    // Each x is one byte in UTF-8 and the line gets a CR LF, so even the smallest row needs 102
    // bytes, over the limit of 50.
    const QString page(size, u'x');

    const QString message = failureUnderSizeLimit([&] { TextFile::write(path, {page}, Encoding::Utf8); });

    QCOMPARE(message, QStringLiteral("Cannot create file ") + native(path));
    QCOMPARE(env.readFile(path), QByteArray("old\r\n"));
    QCOMPARE(QDir(env.workFolder()).entryList(QDir::Files), QStringList{QStringLiteral("page.htm")});
}

void TestTextFile::writeKeepsMode_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("rootOnly");  // others may not write such a file at all
    QTest::newRow("444 read-only") << 0444u << true;
    QTest::newRow("000") << 0000u << true;
    QTest::newRow("640") << 0640u << false;
    // The owner may write this file but not read it, so for an ordinary user the save has to work
    // without reading the old bytes.
    QTest::newRow("200 write-only") << 0200u << false;
    // Linux can clear the set-user and set-group bits when a file changes owner or is written to,
    // so a mode applied too early in a save would come back without them.
    QTest::newRow("2755 set-group") << 02755u << false;
    QTest::newRow("4755 set-user") << 04755u << false;
    QTest::newRow("1644 sticky") << 01644u << false;
}

// Every mode bit survives, the special ones too (they used to be dropped).
void TestTextFile::writeKeepsMode()
{
    QFETCH(uint, mode);
    QFETCH(bool, rootOnly);
    if (rootOnly && geteuid() != 0)
        QSKIP("only root may write a file without a write bit");
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("page.htm"), "old\r\n");
    // Qt's permission flags have no set-user, set-group or sticky bit, so the mode is set with the
    // system call.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);

    TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8);

    // The mask removes the file type and keeps the twelve mode bits: 0100640 becomes 0640. The
    // mode must be read before the chmod below changes it.
    QCOMPARE(uint(statusOf(path).st_mode & 07777), mode);
    QCOMPARE(namesIn(env.workFolder()), QStringList{QStringLiteral("page.htm")});
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);  // to read it back
    QCOMPARE(env.readFile(path), QByteArray("new\r\n"));
}

void TestTextFile::writeKeepsOwnerAndGroup()
{
    if (geteuid() != 0)
        QSKIP("only root may give a file to another user");
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("theirs.htm"), "old\r\n");
    QCOMPARE(::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherGroup), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8);

    QCOMPARE(env.readFile(path), QByteArray("new\r\n"));
    const struct stat status = statusOf(path);
    // A file newly made by root belongs to root, so a save that only swapped in a new file would
    // show 0 here.
    QCOMPARE(status.st_uid, kOtherUser);
    QCOMPARE(status.st_gid, kOtherGroup);
    QCOMPARE(status.st_mode & 07777, 0640u);
}

void TestTextFile::writeKeepsExtendedAttribute()
{
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("page.htm"), "old\r\n");
    const QByteArray file = QFile::encodeName(path);
    // The value is stored as 4 bytes without a closing NUL. File systems differ in their support
    // for user attributes, so a refusal skips the test.
    if (::setxattr(file.constData(), "user.pennix.origin", "kept", 4, 0) != 0)
        QSKIP("this file system keeps no user attributes");

    TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8);

    QCOMPARE(env.readFile(path), QByteArray("new\r\n"));
    // Zeroed and larger than the value, so the 4 bytes read back are followed by a NUL and can be
    // turned into a QByteArray as a string.
    char value[16] = {};
    QCOMPARE(::getxattr(file.constData(), "user.pennix.origin", value, sizeof value), ssize_t(4));
    QCOMPARE(QByteArray(value), QByteArray("kept"));
}

void TestTextFile::writeKeepsAcl()
{
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("page.htm"), "old\r\n");
    const QByteArray file = QFile::encodeName(path);
    // The entry for a named user makes the mask entry necessary. With a mask, the mode's group
    // bits show the mask and not the group's own rights: the file reads as 0660 although its group
    // has only r. Copying the mode alone would therefore lose the named user and widen the group's
    // rights.
    const acl_t wanted = ::acl_from_text("u::rw-,u:65534:rw-,g::r--,m::rw-,o::---");
    QVERIFY(wanted);
    const int set = ::acl_set_file(file.constData(), ACL_TYPE_ACCESS, wanted);
    ::acl_free(wanted);
    // Decided only after the ACL has been freed, so that the skip leaves nothing allocated.
    if (set != 0)
        QSKIP("this file system keeps no ACLs");
    const auto aclText = [&file] {
        const acl_t acl = ::acl_get_file(file.constData(), ACL_TYPE_ACCESS);
        // Numeric ids keep the text independent of the system's user names, so user 65534 is
        // printed as that number. If the ACL cannot be read, the result is empty.
        char *text = acl ? ::acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS) : nullptr;
        const QByteArray result(text);
        ::acl_free(text);
        ::acl_free(acl);
        return result;
    };
    const QByteArray before = aclText();
    // Without this check, two failed readings would give two empty texts and the final comparison
    // would pass.
    QVERIFY(before.contains("user:65534:rw-"));

    TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8);

    QCOMPARE(env.readFile(path), QByteArray("new\r\n"));
    QCOMPARE(aclText(), before);
}

// Both names of a hard-linked file show the saved text: the file is written
// in place, not replaced by a new one under one of its names.
void TestTextFile::writeKeepsHardLinksInStep()
{
    TestEnvironment env;
    const QString first = env.writeFile(QStringLiteral("first.htm"), "old\r\n");
    const QString second = QDir(env.workFolder()).filePath(QStringLiteral("second.htm"));
    QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    QCOMPARE(::chmod(QFile::encodeName(first).constData(), 0604), 0);
    // The inode number identifies the file behind both names; if it is unchanged after the save,
    // the file was written in place.
    const ino_t inode = statusOf(first).st_ino;

    TextFile::write(first, {QStringLiteral("new"), QStringLiteral("and longer")}, Encoding::Utf8);

    QCOMPARE(env.readFile(first), QByteArray("new\r\nand longer\r\n"));
    QCOMPARE(env.readFile(second), QByteArray("new\r\nand longer\r\n"));
    QCOMPARE(statusOf(second).st_ino, inode);
    QCOMPARE(statusOf(second).st_nlink, nlink_t(2));
    // The mode was set to 0604 before the save, and writing in place must leave it alone.
    QCOMPARE(statusOf(second).st_mode & 07777, 0604u);
    QCOMPARE(namesIn(env.workFolder()), (QStringList{QStringLiteral("first.htm"), QStringLiteral("second.htm")}));

    // A shorter text leaves nothing of the longer one behind.
    TextFile::write(second, {QStringLiteral("x")}, Encoding::Utf8);
    // The file shrinks from 17 bytes to 3, so it has to be cut to its new length. Writing through
    // one name and reading through the other shows that they still share one file.
    QCOMPARE(env.readFile(first), QByteArray("x\r\n"));
}

// A write in place that runs out of room puts the old bytes back from the
// backup copy, and the backup goes.
void TestTextFile::failedWriteKeepsHardLinkedFile()
{
    TestEnvironment env;
    const QString first = env.writeFile(QStringLiteral("first.htm"), "old\r\n");
    const QString second = QDir(env.workFolder()).filePath(QStringLiteral("second.htm"));
    QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);

    // The new text needs 102 bytes and fails at the limit of 50, while the old 5 bytes fit under
    // it, so both the backup and putting them back can succeed.
    const QString message
        = failureUnderSizeLimit([&] { TextFile::write(first, {QString(100, u'x')}, Encoding::Utf8); });

    QCOMPARE(message, QStringLiteral("Cannot create file ") + native(first));
    QCOMPARE(env.readFile(first), QByteArray("old\r\n"));
    QCOMPARE(env.readFile(second), QByteArray("old\r\n"));
    QCOMPARE(namesIn(env.workFolder()), (QStringList{QStringLiteral("first.htm"), QStringLiteral("second.htm")}));
}

// A user who may write a file of someone else's cannot give a new file that
// owner, so the file is written in place and stays the owner's.
void TestTextFile::writeOthersFileInPlace()
{
    // Only root can switch to another user and back within one process, which the steps below rely
    // on.
    if (geteuid() != 0)
        QSKIP("needs root, to act as a second user and to own the file");
    TestEnvironment env;
    const QString folder = env.workFolder();
    // The second user must be able to pass through the parent folder to reach the file; this gives
    // others read and search rights there, mode 0705.
    QVERIFY(QFile::setPermissions(QFileInfo(folder).absolutePath(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                      | QFile::ExeOther));
    // Anyone may create files in this folder, so the second user could put a new file in place of
    // the old one. Keeping the owner is then up to the save and not forced by the folder's rights.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString path = env.writeFile(QStringLiteral("shared.htm"), "old\r\n");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    const ino_t inode = statusOf(path).st_ino;

    // The group goes first, because once the effective user is no longer root, changing to this
    // group would be refused. The real user stays root, which is what allows the way back.
    QCOMPARE(::setegid(kOtherGroup), 0);
    QCOMPARE(::seteuid(kOtherUser), 0);
    // The message is only stored here. A failed QCOMPARE returns from the test at once, so
    // comparing before the ids are restored would leave later tests running as the second user.
    const QString message = failureMessage([&] { TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8); });
    QCOMPARE(::seteuid(0), 0);
    QCOMPARE(::setegid(0), 0);

    // An empty message means that the save raised no failure.
    QCOMPARE(message, QString());
    QCOMPARE(env.readFile(path), QByteArray("new\r\n"));
    const struct stat status = statusOf(path);
    QCOMPARE(status.st_uid, uid_t(0));
    QCOMPARE(status.st_gid, gid_t(0));
    // The same inode, still owned by root, shows that the second user's save did not put a file of
    // their own in its place.
    QCOMPARE(status.st_ino, inode);
    QCOMPARE(status.st_mode & 07777, 0666u);
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("shared.htm")});
}

void TestTextFile::writeRefusesSpecialFile_data()
{
    QTest::addColumn<bool>("device");
    QTest::newRow("named pipe") << false;
    QTest::newRow("device node") << true;
}

// A pipe or a device is refused, not replaced by a regular file; nothing
// is written to it either (a save must not hang on a pipe nobody reads).
void TestTextFile::writeRefusesSpecialFile()
{
    QFETCH(bool, device);
    TestEnvironment env;
    const QString path = QDir(env.workFolder()).filePath(QStringLiteral("special.htm"));
    const QByteArray file = QFile::encodeName(path);
    if (device) {
        // Making a device node takes privilege, so a refusal skips the row; a named pipe needs
        // none, so a failure there counts as a test failure.
        if (::mknod(file.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
    } else {
        QCOMPARE(::mkfifo(file.constData(), 0644), 0);
    }

    QCOMPARE(failureMessage([&] { TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8); }),
             QStringLiteral("Cannot save to ") + native(path)
                 + QStringLiteral(": it is a named pipe or a device, not a regular file"));
    const struct stat status = statusOf(path);
    // The node must keep its type: a regular file under this name would mean that the save had
    // replaced it.
    QVERIFY(device ? S_ISCHR(status.st_mode) : S_ISFIFO(status.st_mode));
    QCOMPARE(namesIn(env.workFolder()), QStringList{QStringLiteral("special.htm")});
}

// The temporary file's name is short whatever the page's: a name at the
// system's limit saves (it used to fail on every save).
void TestTextFile::writeLongName()
{
    TestEnvironment env;
    // 251 letters and the 4 characters of ".htm" make 255, the usual longest file name on Linux.
    // The limit counts bytes, and these are all ASCII, so characters and bytes agree. A temporary
    // name made by adding to this one would be too long.
    const QString name = QString(251, u'a') + QStringLiteral(".htm");
    QCOMPARE(name.size(), 255);
    const QString path = env.writeFile(name, "old\r\n");
    QVERIFY(QFileInfo::exists(path));

    TextFile::write(path, {QStringLiteral("new")}, Encoding::Utf8);

    QCOMPARE(env.readFile(path), QByteArray("new\r\n"));
    QCOMPARE(namesIn(env.workFolder()), QStringList{name});
}

// The editor's bytes written straight, in every encoding: the file holds
// exactly what writing the editor's lines gives.
void TestTextFile::writeEditorText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Encoding>("encoding");

    // The text with NUL bytes is built as a literal of known length, since a plain C string would
    // end at its first NUL. The last text holds a stray E9 and ends inside a two-byte sequence, so
    // both ways of writing must treat broken input alike.
    const QList<std::pair<const char *, QByteArray>> texts = {
        {"empty", QByteArray()},
        {"CR LF", "<P>caf\xC3\xA9</P>\r\n<I>\r\n"},
        {"no final break", "a\r\nlast"},
        {"lone CR and LF", "a\rb\nc\r"},
        {"NUL bytes", QByteArrayLiteral("\0a\r\n\0")},
        {"U+FEFF as text", "\xEF\xBB\xBF" "x\r\n"},
        {"beyond the BMP", "\xF0\x9F\x98\x80\r\n"},
        {"not valid UTF-8", "caf\xE9\r\n\xC3"},
    };
    // Each text is paired with each encoding, and the row name carries both, so a failure tells
    // which pair broke.
    for (const auto &[name, text] : texts) {
        for (const Encoding encoding : TextCodec::allEncodings())
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), TextCodec::name(encoding))))
                << text << encoding;
    }
}

void TestTextFile::writeEditorText()
{
    QFETCH(QByteArray, text);
    QFETCH(Encoding, encoding);

    TestEnvironment env;
    const QString fromText = QDir(env.workFolder()).filePath(QStringLiteral("text.htm"));
    const QString fromLines = QDir(env.workFolder()).filePath(QStringLiteral("lines.htm"));
    // Only text.htm exists beforehand, so one save replaces a file and the other creates one; the
    // outcome must not depend on that.
    env.writeFile(QStringLiteral("text.htm"), "old text that is longer than the new\r\n");
    // The QByteArrayView picks the overload that takes the editor's bytes, while the call below
    // takes a list of lines.
    TextFile::write(fromText, QByteArrayView(text), encoding);
    TextFile::write(fromLines, TextCodec::linesOf(text), encoding);
    QCOMPARE(env.readFile(fromText), env.readFile(fromLines));
    // The encoder's own result is a third witness: an error made by both ways of writing would
    // pass the comparison above but not this one.
    QCOMPARE(env.readFile(fromText), TextCodec::encode(TextCodec::linesOf(text), encoding));
}

// Written in place (the file has a second name), a page in pieces, mark
// and last break included, leaves nothing of the longer old text.
void TestTextFile::writeEditorTextInPlace()
{
    TestEnvironment env;
    const QString first = env.writeFile(QStringLiteral("first.htm"), "an old text, longer than the new one\r\n");
    const QString second = QDir(env.workFolder()).filePath(QStringLiteral("second.htm"));
    QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    const ino_t inode = statusOf(first).st_ino;

    // The old text is 38 bytes and the new one 14: 3 for the mark, 5 for "new" with its break and
    // 6 for "last" with the break that is added. Leftovers would show as extra bytes at the end.
    TextFile::write(first, QByteArrayView("new\r\nlast"), Encoding::Utf8WithMark);

    QCOMPARE(env.readFile(second), QByteArray("\xEF\xBB\xBFnew\r\nlast\r\n"));
    QCOMPARE(statusOf(first).st_ino, inode);
    QCOMPARE(namesIn(env.workFolder()), (QStringList{QStringLiteral("first.htm"), QStringLiteral("second.htm")}));
}

void TestTextFile::writeEditorTextFailureKeepsOldFile()
{
    TestEnvironment env;
    const QString path = env.writeFile(QStringLiteral("page.htm"), "old\r\n");
    // 100 bytes again exceed the limit of 50, this time through the overload for the editor's
    // bytes, which must keep the same promise as the one for lines.
    const QByteArray page(100, 'x');
    const QString message = failureUnderSizeLimit([&] { TextFile::write(path, QByteArrayView(page), Encoding::Utf8); });
    QCOMPARE(message, QStringLiteral("Cannot create file ") + native(path));
    QCOMPARE(env.readFile(path), QByteArray("old\r\n"));
    QCOMPARE(namesIn(env.workFolder()), QStringList{QStringLiteral("page.htm")});
}

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the moc output, which has to be compiled here because the Q_OBJECT class is declared in this
// source file.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
