// The settings file: reading and writing keys in the sectioned text format,
// yes/no values, and what survives a write.
#include "Failures.h"
#include "FullDisk.h"
#include "OpenCounter.h"
#include "TestEnvironment.h"

#include <core/Failure.h>
#include <settings/FirstRunMarker.h>
#include <settings/SettingsFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The section that most tests read and write. Tests that need a second section spell its name out
// in their rows.
const QString kDesktop = QStringLiteral("Desktop");

// Gives an empty array both for an empty file and for one that cannot be opened, so a lost file
// shows up as a mismatch against the bytes a test expects.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content, since opening with WriteOnly alone truncates. The bytes reach the
// disk when the local QFile closes at the end, before the caller goes on to read them. A failed
// check here returns from this helper only: the test is marked as failed but still runs its next
// lines.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Qt Test calls a slot named with _data first and then runs the slot of the same name once for
// each row it added. The tests that touch a file make their own folder or disk each time they run,
// so no row sees what another one wrote.
class TestSettingsFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseInteger_data();
    void parseInteger();
    void readBool_data();
    void readBool();
    void readString_data();
    void readString();
    void readMissingFile_data();
    void readMissingFile();
    void longValueIsTruncated_data();
    void longValueIsTruncated();
    void writeString_data();
    void writeString();
    void writeBool_data();
    void writeBool();
    void writeCreatesFileAndFolders();
    void junkFileReadsAsDefaultsAndIsKept();
    void writeThroughRegularFileFails();
    void writeToReadOnlyFileFails();
    void writeOnFullDiskKeepsFile();
    void objectsOnOneFileAgree();
    void unchangedValueIsNotWrittenAgain();
    void firstRunMarkerReadsFileOnlyWhenChanged();
    void firstRunMarkerFailureRepeats();
    void firstRunMarkerReadAtStart_data();
    void firstRunMarkerReadAtStart();
    void largeFileReadAsFarAsNeeded_data();
    void largeFileReadAsFarAsNeeded();
};

// Rows for the number reader that yes/no values rest on. Where isInteger is false the value column
// is only a filler, because parseInteger() compares it for accepted texts alone.
void TestSettingsFile::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isInteger");
    QTest::addColumn<qint64>("value");

    QTest::newRow("zero") << QStringLiteral("0") << true << qint64(0);
    QTest::newRow("decimal") << QStringLiteral("42") << true << qint64(42);
    QTest::newRow("negative") << QStringLiteral("-5") << true << qint64(-5);
    QTest::newRow("plus sign") << QStringLiteral("+7") << true << qint64(7);
    // Digits are judged by the number they make and not by how many there are; a limit on the
    // length of the text would refuse this 10.
    QTest::newRow("leading zeros") << QStringLiteral("0000000000000000000010") << true << qint64(10);
    // A dollar sign marks hexadecimal just as 0x does: $1F is 1 * 16 + 15 = 31.
    QTest::newRow("dollar hex") << QStringLiteral("$1F") << true << qint64(31);
    QTest::newRow("dollar hex lower case") << QStringLiteral("$ff") << true << qint64(255);
    QTest::newRow("0x hex") << QStringLiteral("0x10") << true << qint64(16);
    QTest::newRow("0X hex") << QStringLiteral("0X1f") << true << qint64(31);
    // The shortest text that counts as 0x hexadecimal, a prefix and one digit. Its value is 0,
    // which must be told apart from a text that is no number.
    QTest::newRow("0x zero") << QStringLiteral("0x0") << true << qint64(0);
    // The range accepted runs from -2147483648, the lowest signed 32-bit number, to 4294967295,
    // the highest unsigned one. No 32-bit type holds both ends, which is why the result is a
    // qint64.
    QTest::newRow("largest hex") << QStringLiteral("$FFFFFFFF") << true << qint64(0xFFFFFFFF);
    QTest::newRow("largest decimal") << QStringLiteral("4294967295") << true << qint64(0xFFFFFFFF);
    QTest::newRow("smallest decimal") << QStringLiteral("-2147483648") << true << qint64(-2147483648LL);
    // "0x" is only two characters, so it is read as a decimal and fails.
    QTest::newRow("0x alone") << QStringLiteral("0x") << false << qint64(0);
    QTest::newRow("dollar alone") << QStringLiteral("$") << false << qint64(0);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("word") << QStringLiteral("yes") << false << qint64(0);
    // Without a prefix the text is decimal and has to be a number to its last character; reading
    // as far as the digits go would give 1 here.
    QTest::newRow("hex digits without prefix") << QStringLiteral("1F") << false << qint64(0);
    QTest::newRow("trailing junk") << QStringLiteral("12abc") << false << qint64(0);
    QTest::newRow("fraction") << QStringLiteral("1.0") << false << qint64(0);
    // Spaces are not dropped at this level. The value " 0" in readBool_data() is read as a number
    // only because the file reader trims it first.
    QTest::newRow("space before") << QStringLiteral(" 1") << false << qint64(0);
    QTest::newRow("sign alone") << QStringLiteral("-") << false << qint64(0);
    QTest::newRow("two signs") << QStringLiteral("+-1") << false << qint64(0);
    // A sign belongs to decimal numbers only. A conversion that takes a sign in any base would
    // read the -1 left after the prefix, so the prefix cannot simply be cut off and the rest
    // converted.
    QTest::newRow("signed hex") << QStringLiteral("0x-1") << false << qint64(0);
    // $100000000 is 4294967296, one more than the largest value allowed. Cut down to 32 bits it
    // would turn into 0, and a yes/no value would then read as no.
    QTest::newRow("hex past 32 bits") << QStringLiteral("$100000000") << false << qint64(0);
    QTest::newRow("decimal past 32 bits") << QStringLiteral("4294967296") << false << qint64(0);
    QTest::newRow("negative past 32 bits") << QStringLiteral("-2147483649") << false << qint64(0);
    // Too large for 64 bits as well, so the overflow has to be noticed during the conversion; a
    // range check on the finished number would come too late.
    QTest::newRow("huge decimal") << QStringLiteral("99999999999999999999999") << false << qint64(0);
    // U+0661 is the Arabic-Indic digit one. A test for digits by their Unicode class would let it
    // through, so only 0 to 9 may count.
    QTest::newRow("non-ASCII digit") << QStringLiteral("\u0661") << false << qint64(0);
}

void TestSettingsFile::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, isInteger);
    QFETCH(qint64, value);

    const std::optional<qint64> parsed = SettingsFile::parseInteger(text);
    QCOMPARE(parsed.has_value(), isInteger);
    // A mismatch in the line above returns from the test, so the optional holds a value whenever
    // this branch is taken.
    if (isInteger)
        QCOMPARE(*parsed, value);
}

// Yes/no values as the file holds them, after "Toolbar=".
void TestSettingsFile::readBool_data()
{
    // In rows with a readable number the default is the opposite of the expected answer, so a
    // reader that wrongly fell back to the default would fail them.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("0 is no") << QByteArray("0") << true << false;
    QTest::newRow("1 is yes") << QByteArray("1") << false << true;
    QTest::newRow("any non-zero is yes") << QByteArray("-3") << false << true;
    // Words are not understood as yes or no. Each of the two words says the opposite of its
    // default, so that reading "no" as false or "yes" as true would be noticed.
    QTest::newRow("word gives default yes") << QByteArray("no") << true << true;
    QTest::newRow("word gives default no") << QByteArray("yes") << false << false;
    QTest::newRow("empty gives default") << QByteArray() << true << true;
    QTest::newRow("0x0 is no") << QByteArray("0x0") << true << false;
    QTest::newRow("0x10 is yes") << QByteArray("0x10") << false << true;
    QTest::newRow("$1F is yes") << QByteArray("$1F") << false << true;
    QTest::newRow("$0 is no") << QByteArray("$0") << true << false;
    QTest::newRow("0x gives default") << QByteArray("0x") << true << true;
    // Spaces around the value are dropped before it is read.
    QTest::newRow("space before 0") << QByteArray(" 0") << true << false;
    QTest::newRow("tab and spaces around 0") << QByteArray("\t0  ") << true << false;
    // The default is no here because a reader that stopped at the space would take the 1 and
    // answer yes.
    QTest::newRow("space inside") << QByteArray("1 0") << false << false;
}

void TestSettingsFile::readBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    TestEnvironment env;
    // The value goes in as raw bytes, so tabs and spaces around it reach the reader as the row
    // gives them.
    writeBytes(env.settingsFile(), "[Desktop]\r\nToolbar=" + value + "\r\n");
    QCOMPARE(SettingsFile(env.settingsFile()).readBool(kDesktop, QStringLiteral("Toolbar"), defaultValue), expected);
}

void TestSettingsFile::readString_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString desktop = kDesktop;
    const QString key = QStringLiteral("Background");
    // Has to stay the same text as the default that readString() passes: a row expecting it says
    // that the key was not found.
    const QString fallback = QStringLiteral("default");

    QTest::newRow("present") << QByteArray("[Desktop]\r\nBackground=clRed\r\n") << desktop << key
                             << QStringLiteral("clRed");
    // The file says FontColor and the caller asks for Fontcolor, so key names match whatever their
    // letter case.
    QTest::newRow("key in another letter case")
        << QByteArray("[Desktop]\r\nFontColor=clRed\r\n") << desktop << QStringLiteral("Fontcolor")
        << QStringLiteral("clRed");
    QTest::newRow("section in another letter case") << QByteArray("[DESKTOP]\r\nBackground=clRed\r\n") << desktop
                                                    << key << QStringLiteral("clRed");
    QTest::newRow("spaces around names and value")
        << QByteArray("  [ Desktop ]  \r\n  Background  =  clRed  \r\n") << desktop << key << QStringLiteral("clRed");
    QTest::newRow("spaces inside value kept") << QByteArray("[Desktop]\r\nBackground=a  b\r\n") << desktop << key
                                              << QStringLiteral("a  b");
    // The line is split at its first equals sign only; the later ones belong to the value.
    QTest::newRow("equals sign inside value") << QByteArray("[Desktop]\r\nBackground=a=b\r\n") << desktop << key
                                              << QStringLiteral("a=b");
    QTest::newRow("quotes kept") << QByteArray("[Desktop]\r\nBackground=\"x\"\r\n") << desktop << key
                                 << QStringLiteral("\"x\"");
    QTest::newRow("LF breaks") << QByteArray("[Desktop]\nA=1\nBackground=clRed\nB=2\n") << desktop << key
                               << QStringLiteral("clRed");
    QTest::newRow("last line without break") << QByteArray("[Desktop]\r\nBackground=clRed") << desktop << key
                                             << QStringLiteral("clRed");
    // The section name ends at the closing bracket, and what follows on that line is ignored.
    QTest::newRow("text after section name") << QByteArray("[Desktop] ; main\r\nBackground=clRed\r\n") << desktop
                                             << key << QStringLiteral("clRed");
    // A key that is there with nothing after the equals sign gives an empty text, not the default.
    // The null QString expected here compares equal to an empty one.
    QTest::newRow("empty value is not the default") << QByteArray("[Desktop]\r\nBackground=\r\n") << desktop << key
                                                    << QString();
    QTest::newRow("UTF-8 value") << QByteArray("[Desktop]\r\nBackground=caf\xC3\xA9\r\n") << desktop << key
                                 << QStringLiteral("caf\u00E9");
    // The lone byte E9 before the line break is not valid UTF-8, so the value is taken as
    // Windows-1252 and gives the same letter as the two bytes C3 A9 in the row above.
    QTest::newRow("Windows-1252 value") << QByteArray("[Desktop]\r\nBackground=caf\xE9\r\n") << desktop << key
                                        << QStringLiteral("caf\u00E9");
    QTest::newRow("first of two keys") << QByteArray("[Desktop]\r\nBackground=one\r\nbackground=two\r\n") << desktop
                                       << key << QStringLiteral("one");
    // The search ends with the first section of the name, even when the key is missing there and
    // stands in a later section of the same name.
    QTest::newRow("first of two sections") << QByteArray("[Desktop]\r\nA=1\r\n[Desktop]\r\nBackground=two\r\n")
                                           << desktop << key << fallback;
    QTest::newRow("missing key") << QByteArray("[Desktop]\r\nToolbar=1\r\n") << desktop << key << fallback;
    QTest::newRow("key of another section")
        << QByteArray("[Other]\r\nBackground=clRed\r\n[Desktop]\r\nA=1\r\n") << desktop << key << fallback;
    QTest::newRow("key before any section") << QByteArray("Background=clRed\r\n[Desktop]\r\n") << desktop << key
                                            << fallback;
    QTest::newRow("commented key") << QByteArray("[Desktop]\r\n;Background=clRed\r\n") << desktop << key
                                   << fallback;
    QTest::newRow("line without equals sign") << QByteArray("[Desktop]\r\nBackground\r\n") << desktop << key
                                              << fallback;
    // Without its closing bracket the line opens no section, so the key below it belongs to none
    // and is not found.
    QTest::newRow("unclosed section line") << QByteArray("[Desktop\r\nBackground=clRed\r\n") << desktop << key
                                           << fallback;
    // Names are compared in full: neither the section Desktops nor, in the next row, the key
    // BackgroundColor may match by its beginning.
    QTest::newRow("section name is a prefix") << QByteArray("[Desktops]\r\nBackground=clRed\r\n") << desktop << key
                                              << fallback;
    QTest::newRow("key name is a prefix") << QByteArray("[Desktop]\r\nBackgroundColor=clRed\r\n") << desktop << key
                                          << fallback;
}

void TestSettingsFile::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    TestEnvironment env;
    writeBytes(env.settingsFile(), file);
    QCOMPARE(SettingsFile(env.settingsFile()).readString(section, key, QStringLiteral("default")), expected);
}

// Four paths from which nothing can be read, relative to the work folder. A read that cannot reach
// its file gives the default, whereas a write that cannot is reported as a failure.
void TestSettingsFile::readMissingFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("pennix.ini");
    QTest::newRow("missing folder") << QStringLiteral("no/such/pennix.ini");
    QTest::newRow("folder instead of file") << QStringLiteral("folder");
    QTest::newRow("through a regular file") << QStringLiteral("plain.txt/pennix.ini");
}

void TestSettingsFile::readMissingFile()
{
    QFETCH(QString, name);
    TestEnvironment env;
    QDir(env.workFolder()).mkdir(QStringLiteral("folder"));
    // This file holds the very key the test asks for. A reader that took it in place of the path
    // that runs through it would answer No instead of the default.
    env.writeFile(QStringLiteral("plain.txt"), "[Desktop]\r\nNew=No\r\n");
    const SettingsFile file(QDir(env.workFolder()).filePath(name));
    QCOMPARE(file.readString(kDesktop, QStringLiteral("New"), QStringLiteral("default")), QStringLiteral("default"));
    // Asked with both defaults, since a reader that always gave the same answer would pass with
    // one of them.
    QCOMPARE(file.readBool(kDesktop, QStringLiteral("New"), true), true);
    QCOMPARE(file.readBool(kDesktop, QStringLiteral("New"), false), false);
}

void TestSettingsFile::longValueIsTruncated_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // 1023 characters is the most a read returns: this value comes back whole, and the one of 1024
    // in the next row loses its last character.
    QTest::newRow("1023 characters") << QString(1023, u'x') << QString(1023, u'x');
    QTest::newRow("1024 characters") << QString(1024, u'y') << QString(1023, u'y');
    // Far over the limit, to show that the cut stays at 1023 however long the line is. The surplus
    // must be skipped too, which readString() of the key After checks in the test.
    QTest::newRow("100000 characters") << QString(100000, u'z') << QString(1023, u'z');
    // Characters, not bytes: two-byte letters count once.
    QTest::newRow("2000 accented letters") << QString(2000, u'\u00E9') << QString(1023, u'\u00E9');
    // A character outside the basic plane is never cut in half.
    QTest::newRow("cut at a surrogate pair") << QString(1022, u'a') + QStringLiteral("\U0001F600")
                                             << QString(1022, u'a');
}

void TestSettingsFile::longValueIsTruncated()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    TestEnvironment env;
    writeBytes(env.settingsFile(), "[Desktop]\r\nNew=" + value.toUtf8() + "\r\nAfter=1\r\n");
    const SettingsFile file(env.settingsFile());
    QCOMPARE(file.readString(kDesktop, QStringLiteral("New"), QString()), expected);
    // The rest of the long line must not spill over into the lines after it: the key below is
    // still found with its own value.
    QCOMPARE(file.readString(kDesktop, QStringLiteral("After"), QString()), QStringLiteral("1"));
}

void TestSettingsFile::writeString_data()
{
    // Each row gives the whole file before and after one write, so any byte changed outside the
    // line concerned makes it fail.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QString desktop = kDesktop;
    const QString newKey = QStringLiteral("New");
    const QString no = QStringLiteral("No");
    // Much longer than the 1023 characters a read returns. A write has to carry such a line over
    // in full and may not put back the shortened value.
    const QByteArray longLine = QByteArray(200000, 'j');

    QTest::newRow("replace in place, order and unknown lines kept")
        << QByteArray("; settings\r\n[Desktop]\r\nA=1\r\nunknown line\r\nToolbar=1\r\nB=2\r\n[Other]\r\nToolbar=1\r\n")
        << desktop << QStringLiteral("Toolbar") << QStringLiteral("0")
        << QByteArray("; settings\r\n[Desktop]\r\nA=1\r\nunknown line\r\nToolbar=0\r\nB=2\r\n[Other]\r\nToolbar=1\r\n");
    // Everything up to and including the equals sign stays as the file spells it, and all that
    // follows up to the break is replaced. So "Fontcolor = clRed" becomes "Fontcolor =clBlue",
    // without the space after the sign, and the line keeps its LF.
    QTest::newRow("replace keeps the file's spelling and break")
        << QByteArray("[desktop]\nFontcolor = clRed\n") << desktop << QStringLiteral("FontColor")
        << QStringLiteral("clBlue") << QByteArray("[desktop]\nFontcolor =clBlue\n");
    QTest::newRow("replace a longer value by a shorter one")
        << QByteArray("[Desktop]\r\nNew=a long old value\r\nB=2\r\n") << desktop << newKey << no
        << QByteArray("[Desktop]\r\nNew=No\r\nB=2\r\n");
    // Replacing a value adds no break that the line did not have. Appending is different: a new
    // line gets its own break, as the rows further down show.
    QTest::newRow("replace the last line without break") << QByteArray("[Desktop]\r\nNew=") << desktop << newKey
                                                         << no << QByteArray("[Desktop]\r\nNew=No");
    // A read takes the first of two equal keys, so that is the one to change; changing the second
    // would leave the old value in force.
    QTest::newRow("replace only the first of two keys")
        << QByteArray("[Desktop]\r\nNew=1\r\nnew=2\r\n") << desktop << newKey << no
        << QByteArray("[Desktop]\r\nNew=No\r\nnew=2\r\n");
    // The bytes hold a zero in the middle. QByteArrayLiteral takes its length from the literal,
    // while a QByteArray made from a plain char pointer would stop at the zero and lose the rest
    // of the row.
    QTest::newRow("foreign bytes and LF breaks kept")
        << QByteArrayLiteral("[Desktop]\n\xE9t\xE9=1\r\nToolbar=1\n\xFF\xFE\0junk\n") << desktop
        << QStringLiteral("Toolbar") << QStringLiteral("0")
        << QByteArrayLiteral("[Desktop]\n\xE9t\xE9=1\r\nToolbar=0\n\xFF\xFE\0junk\n");
    // Only an LF ends a line: a key put after a lone CR would run on in the
    // section's line and never be read.
    QTest::newRow("append after a last line ending in a lone CR")
        << QByteArray("[Desktop]junk\r") << desktop << newKey << no << QByteArray("[Desktop]junk\r\nNew=No\r\n");
    // The last line already has its CR, so an LF alone completes the break before the new section
    // header; a full CR LF would leave CR CR LF behind.
    QTest::newRow("new section after a last line ending in a lone CR")
        << QByteArray("[Other]\r\nA=1\r") << desktop << newKey << no
        << QByteArray("[Other]\r\nA=1\r\n[Desktop]\r\nNew=No\r\n");
    // A new key goes to the end of its own section and not of the file, where it would fall under
    // [Other].
    QTest::newRow("append before the next section")
        << QByteArray("[Desktop]\r\nA=1\r\n[Other]\r\nB=2\r\n") << desktop << newKey << no
        << QByteArray("[Desktop]\r\nA=1\r\nNew=No\r\n[Other]\r\nB=2\r\n");
    // Lines that are empty or hold only spaces stay between the sections, and the key goes in
    // above them.
    QTest::newRow("append before blank lines at the section end")
        << QByteArray("[Desktop]\r\nA=1\r\n\r\n  \r\n[Other]\r\n") << desktop << newKey << no
        << QByteArray("[Desktop]\r\nA=1\r\nNew=No\r\n\r\n  \r\n[Other]\r\n");
    // The commented ;New=Yes is not the key: it is left alone, and the real line is added after
    // the last line with text.
    QTest::newRow("append after a comment and junk in the section")
        << QByteArray("[Desktop]\r\nA=1\r\n;New=Yes\r\njunk\r\n") << desktop << newKey << no
        << QByteArray("[Desktop]\r\nA=1\r\n;New=Yes\r\njunk\r\nNew=No\r\n");
    QTest::newRow("append to an empty section") << QByteArray("[Desktop]\r\n[Other]\r\n") << desktop << newKey << no
                                                << QByteArray("[Desktop]\r\nNew=No\r\n[Other]\r\n");
    // The unfinished last line is given its break first, or the result would be the single line
    // A=1New=No.
    QTest::newRow("append to a section ending the file without break")
        << QByteArray("[Desktop]\r\nA=1") << desktop << newKey << no << QByteArray("[Desktop]\r\nA=1\r\nNew=No\r\n");
    QTest::newRow("append to a section in another letter case")
        << QByteArray("[DESKTOP]\r\nA=1\r\n") << desktop << newKey << no
        << QByteArray("[DESKTOP]\r\nA=1\r\nNew=No\r\n");
    QTest::newRow("append to the section, not to another one with the key")
        << QByteArray("[Other]\r\nNew=x\r\n[Desktop]\r\nA=1\r\n") << desktop << newKey << no
        << QByteArray("[Other]\r\nNew=x\r\n[Desktop]\r\nA=1\r\nNew=No\r\n");
    QTest::newRow("append after a very long line")
        << QByteArray("[Desktop]\r\nA=" + longLine + "\r\n") << desktop << newKey << no
        << QByteArray("[Desktop]\r\nA=" + longLine + "\r\nNew=No\r\n");
    QTest::newRow("new section at the end") << QByteArray("[Other]\r\nB=2\r\n") << desktop << newKey << no
                                            << QByteArray("[Other]\r\nB=2\r\n[Desktop]\r\nNew=No\r\n");
    QTest::newRow("new section after a last line without break")
        << QByteArray("[Other]\r\nB=2") << desktop << newKey << no
        << QByteArray("[Other]\r\nB=2\r\n[Desktop]\r\nNew=No\r\n");
    QTest::newRow("new section in an empty file") << QByteArray() << desktop << newKey << no
                                                  << QByteArray("[Desktop]\r\nNew=No\r\n");
    // Values are written as UTF-8, although a read accepts Windows-1252 as well.
    QTest::newRow("value in UTF-8") << QByteArray() << desktop << newKey << QStringLiteral("caf\u00E9")
                                    << QByteArray("[Desktop]\r\nNew=caf\xC3\xA9\r\n");
    // A line break would make the rest of the value a line of its own.
    QTest::newRow("value ends at a line break") << QByteArray() << desktop << newKey << QStringLiteral("a\r\nb=c")
                                                << QByteArray("[Desktop]\r\nNew=a\r\n");
}

void TestSettingsFile::writeString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    TestEnvironment env;
    writeBytes(env.settingsFile(), before);
    const SettingsFile file(env.settingsFile());
    // The result is compared as bytes in the file and not through readString(), which would hide
    // changed spacing, breaks and order.
    file.writeString(section, key, value);
    QCOMPARE(readBytes(env.settingsFile()), after);
}

void TestSettingsFile::writeBool_data()
{
    QTest::addColumn<bool>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("yes") << true << QByteArray("Wizards=1\r\n");
    QTest::newRow("no") << false << QByteArray("Wizards=0\r\n");
}

void TestSettingsFile::writeBool()
{
    QFETCH(bool, value);
    QFETCH(QByteArray, line);
    TestEnvironment env;
    const SettingsFile file(env.settingsFile());
    // Writing the opposite first creates the file and its section, so the next call has an
    // existing line with another value to replace. The read at the end likewise has the opposite
    // default, so a missing key could not pass for the right answer.
    file.writeBool(kDesktop, QStringLiteral("Wizards"), !value);
    file.writeBool(kDesktop, QStringLiteral("Wizards"), value);
    QCOMPARE(readBytes(env.settingsFile()), "[Desktop]\r\n" + line);
    QCOMPARE(file.readBool(kDesktop, QStringLiteral("Wizards"), !value), value);
}

void TestSettingsFile::writeCreatesFileAndFolders()
{
    TestEnvironment env;
    const QString path = QDir(env.configFolder()).filePath(QStringLiteral("one/two/pennix.ini"));
    const SettingsFile file(path);
    // The write has to make the missing folders on the way as well as the file.
    file.writeString(kDesktop, QStringLiteral("New"), QStringLiteral("No"));
    QCOMPARE(readBytes(path), QByteArray("[Desktop]\r\nNew=No\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QFileInfo(path).dir().entryList(QDir::Files), QStringList{QStringLiteral("pennix.ini")});
}

void TestSettingsFile::junkFileReadsAsDefaultsAndIsKept()
{
    QByteArray junk;
    // 37 is odd and so shares no factor with 256: the steps pass through all 256 byte values, 16
    // times each in 4096 rounds. Line breaks, brackets, equals signs and zero bytes are thus among
    // them.
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 37 + 11) % 256);
    junk += QByteArray(300000, '\0');
    // Looks like a key with a value, but no valid section header comes before it.
    junk += "no section here=1\r\n";
    junk += QByteArray(500000, 'L');
    junk += "\n\r\r\x1A"; // ends without a line break

    TestEnvironment env;
    writeBytes(env.settingsFile(), junk);
    const SettingsFile file(env.settingsFile());
    QCOMPARE(file.readBool(kDesktop, QStringLiteral("Toolbar"), true), true);
    QCOMPARE(file.readBool(kDesktop, QStringLiteral("WordWrap"), false), false);
    QCOMPARE(file.readString(kDesktop, QStringLiteral("Background"), QStringLiteral("clSilver")),
             QStringLiteral("clSilver"));

    file.writeString(kDesktop, QStringLiteral("New"), QStringLiteral("No"));

    const QByteArray written = readBytes(env.settingsFile());
    QCOMPARE(written.first(junk.size()), junk);
    // The junk ends in the byte 1A and not in a break, so a CR LF is put in before the new
    // section; without it the header would be part of the junk line.
    QCOMPARE(written.sliced(junk.size()), QByteArray("\r\n[Desktop]\r\nNew=No\r\n"));
    QCOMPARE(file.readString(kDesktop, QStringLiteral("New"), QString()), QStringLiteral("No"));
}

// No one can create a file below a regular file, so this fails as root too.
void TestSettingsFile::writeThroughRegularFileFails()
{
    TestEnvironment env;
    const QString plain = env.writeFile(QStringLiteral("file.txt"), "keep\n");
    const QString path = QDir(env.workFolder()).filePath(QStringLiteral("file.txt/pennix.ini"));
    const SettingsFile file(path);

    // The message names the file alone and not its folder. Both ways of writing must report the
    // failure alike.
    QCOMPARE(failureMessage([&] { file.writeString(kDesktop, QStringLiteral("New"), QStringLiteral("No")); }),
             QStringLiteral("Unable to write to pennix.ini"));
    QCOMPARE(failureMessage([&] { file.writeBool(kDesktop, QStringLiteral("Toolbar"), false); }),
             QStringLiteral("Unable to write to pennix.ini"));
    // The regular file in the middle of the path must come through untouched.
    QCOMPARE(readBytes(plain), QByteArray("keep\n"));
}

void TestSettingsFile::writeToReadOnlyFileFails()
{
    if (geteuid() == 0)
        QSKIP("As root every file can be written");
    TestEnvironment env;
    const QByteArray before("[Desktop]\r\nToolbar=1\r\n");
    writeBytes(env.settingsFile(), before);
    // Only the file loses its write permission, the folder keeps its own. Putting a new file in
    // its place by renaming would still be allowed, so the file's own permission has to be
    // respected by the write itself.
    QVERIFY(QFile::setPermissions(env.settingsFile(), QFileDevice::ReadOwner | QFileDevice::ReadUser));
    const SettingsFile file(env.settingsFile());

    QCOMPARE(failureMessage([&] { file.writeBool(kDesktop, QStringLiteral("Toolbar"), false); }),
             QStringLiteral("Unable to write to pennix.ini"));
    QCOMPARE(readBytes(env.settingsFile()), before);
}

// A View toggle on a full disk used to empty the file without a word.
void TestSettingsFile::writeOnFullDiskKeepsFile()
{
    FullDisk disk;
    const QString path = disk.filePath(QStringLiteral("pennix.ini"));
    const QByteArray before("[Desktop]\r\nNew=No\r\nWordWrap=0\r\nBackground=clSilver\r\nFontColor=clBlack\r\n");
    // The old content has to be on the disk before fill() takes up the space that is left.
    writeBytes(path, before);
    const SettingsFile file(path);

    disk.fill();
    // The message is kept for later and not compared here: a mismatch returns from the test at
    // once and would skip the release() below.
    const QString message = failureMessage([&] { file.writeBool(kDesktop, QStringLiteral("Toolbar"), false); });
    disk.release();

    QCOMPARE(message, QStringLiteral("Unable to write to pennix.ini"));
    QCOMPARE(readBytes(path), before);
    // The failed attempt may not leave a partly written file beside the old one.
    QCOMPARE(QDir(disk.folder()).entryList(QDir::Files), QStringList{QStringLiteral("pennix.ini")});
}

void TestSettingsFile::objectsOnOneFileAgree()
{
    TestEnvironment env;
    const SettingsFile first(env.settingsFile());
    const SettingsFile second(env.settingsFile());

    // This read comes before the other object writes on purpose: had second kept what it read now,
    // the same question two lines down would still be answered with false.
    QCOMPARE(second.readBool(kDesktop, QStringLiteral("WordWrap"), false), false);
    first.writeBool(kDesktop, QStringLiteral("WordWrap"), true);
    QCOMPARE(second.readBool(kDesktop, QStringLiteral("WordWrap"), false), true);

    second.writeString(kDesktop, QStringLiteral("FontColor"), QStringLiteral("clRed"));
    QCOMPARE(first.readString(kDesktop, QStringLiteral("Fontcolor"), QString()), QStringLiteral("clRed"));

    // A change made to the file by anyone else is seen at the next read.
    writeBytes(env.settingsFile(), "[Desktop]\r\nFontcolor=clLime\r\n");
    QCOMPARE(first.readString(kDesktop, QStringLiteral("Fontcolor"), QString()), QStringLiteral("clLime"));
    // The new content has no WordWrap, so the true stored earlier must be forgotten and the
    // default returned.
    QCOMPARE(first.readBool(kDesktop, QStringLiteral("WordWrap"), false), false);
}


void TestSettingsFile::unchangedValueIsNotWrittenAgain()
{
    TestEnvironment env;
    writeBytes(env.settingsFile(), "[Desktop]\r\nNew=No\r\n");
    const SettingsFile file(env.settingsFile());
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(env.settingsFile()).constData(), &before), 0);

    // Every keystroke writes this marker; the file is replaced only when it changes.
    file.writeString(kDesktop, QStringLiteral("New"), QStringLiteral("No"));

    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(env.settingsFile()).constData(), &after), 0);
    // A file put in place of the old one has an inode of its own, so the same number shows that
    // nothing was replaced. Comparing contents could not tell, as the bytes would be equal either
    // way.
    QCOMPARE(after.st_ino, before.st_ino);

    // A different value does get written, so the write above was skipped because the value was
    // equal and not because the key was there.
    file.writeString(kDesktop, QStringLiteral("New"), QStringLiteral("Yes"));
    QCOMPARE(readBytes(env.settingsFile()), QByteArray("[Desktop]\r\nNew=Yes\r\n"));
}

// The change handler stores the marker with every key: once it is there,
// a key must not read the file again (a 100 MB file cost 206 ms a key), until
// another writer changes the file, whose lines are then kept.
void TestSettingsFile::firstRunMarkerReadsFileOnlyWhenChanged()
{
    TestEnvironment env;
    env.writeSettings("; mine\r\n[Desktop]\r\nToolbar=0\r\n");
    const SettingsFile file(env.settingsFile());
    FirstRunMarker marker;
    OpenCounter counter(env.configFolder(), "pennix.ini");

    marker.store(file);
    QCOMPARE(readBytes(env.settingsFile()), QByteArray("; mine\r\n[Desktop]\r\nToolbar=0\r\nNew=No\r\n"));
    // Asking for the count also starts it again from zero. That has to happen before the loop,
    // because the store and the readBytes() above have both opened the file.
    QVERIFY(counter.opens() > 0);
    for (int key = 0; key < 100; ++key)
        marker.store(file);
    QCOMPARE(counter.opens(), 0);

    // Another writer: its file is read again, and the marker put back.
    QThread::msleep(30);  // a change time of its own
    writeBytes(env.settingsFile(), "[Desktop]\r\nToolbar=1\r\n");
    marker.store(file);
    QCOMPARE(readBytes(env.settingsFile()), QByteArray("[Desktop]\r\nToolbar=1\r\nNew=No\r\n"));
    // One that kept the marker: read, not written.
    QThread::msleep(30);
    writeBytes(env.settingsFile(), "[Desktop]\r\nNew=No\r\nWordWrap=1\r\n");
    // Called only to clear the count: the stores and the test's own reads and writes since the
    // last call have opened the file too.
    counter.opens();
    marker.store(file);
    // One open is the read that finds the marker in place; writing it back would take more.
    QCOMPARE(counter.opens(), 1);
    QCOMPARE(readBytes(env.settingsFile()), QByteArray("[Desktop]\r\nNew=No\r\nWordWrap=1\r\n"));

    // What the marker remembers holds only as long as the file does: once it is removed, the next
    // store has to create it anew.
    QVERIFY(QFile::remove(env.settingsFile()));
    marker.store(file);
    QCOMPARE(readBytes(env.settingsFile()), QByteArray("[Desktop]\r\nNew=No\r\n"));
}

// A write the system refuses is reported with every change, as before.
void TestSettingsFile::firstRunMarkerFailureRepeats()
{
    TestEnvironment env;
    QVERIFY(QDir().mkpath(env.settingsFile()));  // a folder where the file belongs
    const SettingsFile file(env.settingsFile());
    FirstRunMarker marker;
    // Twice with the same marker: if a failed store were remembered as done, the second call would
    // say nothing.
    for (int key = 0; key < 2; ++key)
        QCOMPARE(failureMessage([&] { marker.store(file); }), QStringLiteral("Unable to write to pennix.ini"));
    // With the folder out of the way the same two objects succeed, so the earlier failures have
    // left nothing behind that blocks a write.
    QVERIFY(QDir().rmdir(env.settingsFile()));
    marker.store(file);
    QCOMPARE(readBytes(env.settingsFile()), QByteArray("[Desktop]\r\nNew=No\r\n"));
}

void TestSettingsFile::firstRunMarkerReadAtStart_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("written");  // by the first change after
    QTest::newRow("shown") << QByteArray("[Desktop]\r\nNew=No\r\n") << QStringLiteral("No") << false;
    // Any marker other than No is reported as it stands and then replaced by the first store.
    QTest::newRow("another value") << QByteArray("[Desktop]\r\nNew=Yes\r\n") << QStringLiteral("Yes") << true;
    QTest::newRow("missing") << QByteArray("[Desktop]\r\nToolbar=1\r\n") << QString() << true;
}

// The loader reads the marker at start: found as the change handler writes
// it, the first key of the run costs no read of the file either.
void TestSettingsFile::firstRunMarkerReadAtStart()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, marker);
    QFETCH(bool, written);
    TestEnvironment env;
    env.writeSettings(settings);
    const SettingsFile file(env.settingsFile());
    FirstRunMarker firstRun;
    QCOMPARE(firstRun.read(file), marker);
    // Set up after read(), so that the opens counted belong to the store below alone.
    OpenCounter counter(env.configFolder(), "pennix.ini");

    firstRun.store(file);

    // Has to come before the readString() below, which opens the file itself and would add to the
    // count.
    QCOMPARE(counter.opens() > 0, written);
    QCOMPARE(file.readString(QStringLiteral("Desktop"), QStringLiteral("New"), QString()), QStringLiteral("No"));
}

void TestSettingsFile::largeFileReadAsFarAsNeeded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("sparseSize");  // the file made this large after its bytes, or 0
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");  // of its key "Key", "default" when it reads as missing
    // Each line is 6 + 80 + 2 = 88 bytes. Whole lines are repeated 35746 times, which makes
    // 3145648 bytes, just under three megabytes and well beyond the first one.
    const QByteArray filler = "Other=" + QByteArray(80, 'x') + "\r\n";
    const QByteArray megabytes = filler.repeated((3 << 20) / filler.size());
    QTest::newRow("first section") << "[Desktop]\r\nKey=1\r\n[Other]\r\n" + megabytes << qint64(0)
                                   << QStringLiteral("Desktop") << QStringLiteral("1");
    QTest::newRow("section at the end") << "[Desktop]\r\nKey=1\r\n[Other]\r\n" + megabytes + "[Zoom]\r\nKey=2\r\n"
                                        << qint64(0) << QStringLiteral("Zoom") << QStringLiteral("2");
    // The section is still open where the first piece ends, so the reader may not call the key
    // missing there but has to go on to the line after the filler.
    QTest::newRow("first section past the first piece") << "[Desktop]\r\n" + megabytes + "Key=3\r\n[Zoom]\r\n"
                                                        << qint64(0) << QStringLiteral("Desktop") << QStringLiteral("3");
    // Here the first section ends early and holds the key, so the 4 at the far end has no effect.
    QTest::newRow("a second one of the name does not count")
        << "[Desktop]\r\nKey=1\r\n[Other]\r\n" + megabytes + "[Desktop]\r\nKey=4\r\n" << qint64(0)
        << QStringLiteral("Desktop") << QStringLiteral("1");
    QTest::newRow("missing") << "[Desktop]\r\nKey=1\r\n[Other]\r\n" + megabytes << qint64(0) << QStringLiteral("Zoom")
                             << QStringLiteral("default");
    // Too large for memory as a whole: its first section is read all the same.
    QTest::newRow("3 GB, first section") << QByteArray("[Desktop]\r\nKey=5\r\n[Rest]\r\n") << (qint64(3) << 30)
                                         << QStringLiteral("Desktop") << QStringLiteral("5");
    // No header follows [Rest], so the section runs on through the zero bytes to the end of the 3
    // GB. Its end cannot be reached in the first piece, and the read gives the default although
    // Key=6 stands near the start.
    QTest::newRow("3 GB, last section") << QByteArray("[Desktop]\r\nKey=5\r\n[Rest]\r\nKey=6\r\n") << (qint64(3) << 30)
                                        << QStringLiteral("Rest") << QStringLiteral("default");
}

// A read used to take the whole file, however large: the change handler's
// marker cost 206 ms a key with a 100 MB file. A section that ends in the
// file's first megabyte is read from there alone.
void TestSettingsFile::largeFileReadAsFarAsNeeded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, sparseSize);
    QFETCH(QString, section);
    QFETCH(QString, value);
    TestEnvironment env;
    env.writeSettings(bytes);
    // Making a file larger with truncate() adds zero bytes at its end, and a file system with
    // sparse files stores none of them. The 3 GB rows therefore need hardly any disk space.
    if (sparseSize > 0)
        QCOMPARE(::truncate(QFile::encodeName(env.settingsFile()).constData(), sparseSize), 0);
    QCOMPARE(SettingsFile(env.settingsFile()).readString(section, QStringLiteral("Key"), QStringLiteral("default")), value);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
