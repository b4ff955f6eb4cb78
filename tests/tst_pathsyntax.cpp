// Paths relative to the working directory and a folder joined with a name,
// in Windows and POSIX syntax.
#include <core/PathSyntax.h>

#include <QTest>

// Lets a PathSyntax be stored as a column value in the data tables below and fetched again by
// type.
Q_DECLARE_METATYPE(PathSyntax)

class TestPathSyntax : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drivePart_data();
    void drivePart();
    void relativePath_data();
    void relativePath();
    void joined_data();
    void joined();
    void nativeSyntax();
};

void TestPathSyntax::drivePart_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    // The rows pass plain string literals: QTestData's << turns a const char * into a QString, so
    // they match these columns.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("drive");
    const PathSyntax windows = PathSyntax::windows();
    QTest::newRow("drive letter") << windows << "C:\\web\\site" << "C:";
    // The drive part leaves out the separator after it, so "C:\" and "C:\web\site" both give "C:".
    QTest::newRow("drive root") << windows << "C:\\" << "C:";
    // For a network path the server and the share together play the part of the drive letter.
    QTest::newRow("network share") << windows << "\\\\server\\share\\web\\a.gif" << "\\\\server\\share";
    QTest::newRow("share alone") << windows << "\\\\server\\share" << "\\\\server\\share";
    QTest::newRow("no drive") << windows << "\\web\\a.gif" << "";
    QTest::newRow("posix has none") << PathSyntax::posix() << "/home/ann/site" << "";
    // The leading "//" means nothing special in POSIX syntax, so no share is recognised.
    QTest::newRow("posix double slash") << PathSyntax::posix() << "//server/share/a.gif" << "";
}

void TestPathSyntax::drivePart()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, path);
    QFETCH(QString, drive);
    QCOMPARE(PathNames::drivePart(path, syntax), drive);
}

void TestPathSyntax::relativePath_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("relative");
    const PathSyntax windows = PathSyntax::windows();
    QTest::newRow("sub-folder") << windows << "C:\\web\\site" << "C:\\web\\site\\img\\logo.gif" << "img\\logo.gif";
    // The shared beginning is dropped, and each folder left over becomes one "..": after "C:\web"
    // only "site" remains, which gives "..\pics\a.gif".
    QTest::newRow("sibling folder") << windows << "C:\\web\\site" << "C:\\web\\pics\\a.gif" << "..\\pics\\a.gif";
    // No ".." can lead to another drive, so the file's full path is returned unchanged.
    QTest::newRow("other drive") << windows << "C:\\web\\site" << "D:\\pics\\a.gif" << "D:\\pics\\a.gif";
    QTest::newRow("same folder") << windows << "C:\\web\\site" << "C:\\web\\site\\a.gif" << "a.gif";
    QTest::newRow("parent folder") << windows << "C:\\web\\site" << "C:\\web\\a.gif" << "..\\a.gif";
    // The trailing separator must not count as one more folder, which would give "..\..\a.gif".
    QTest::newRow("folder with trailing separator") << windows << "C:\\web\\site\\" << "C:\\web\\a.gif" << "..\\a.gif";
    QTest::newRow("drive root, sub-folder") << windows << "C:\\" << "C:\\img\\a.gif" << "img\\a.gif";
    QTest::newRow("drive root, file in it") << windows << "C:\\" << "C:\\a.gif" << "a.gif";
    QTest::newRow("network share from a drive")
        << windows << "C:\\web\\site" << "\\\\server\\share\\pics\\a.gif" << "\\\\server\\share\\pics\\a.gif";
    // Server and share names are compared without regard to case, like the folders after them.
    QTest::newRow("within one network share")
        << windows << "\\\\server\\share\\web" << "\\\\SERVER\\Share\\web\\img\\a.gif" << "img\\a.gif";
    // The share belongs to the drive part, so another share on the same server is treated like
    // another drive.
    QTest::newRow("another share of the server")
        << windows << "\\\\server\\share\\web" << "\\\\server\\other\\web\\a.gif" << "\\\\server\\other\\web\\a.gif";
    // Case is ignored only for comparing; the result keeps the file's own spelling.
    QTest::newRow("folder names in another case")
        << windows << "C:\\Web\\SITE" << "c:\\web\\site\\IMG\\Logo.GIF" << "IMG\\Logo.GIF";
    // Whole names are compared, not characters: "sites" begins with "site" but is a different
    // folder.
    QTest::newRow("name that only begins like the folder")
        << windows << "C:\\web\\site" << "C:\\web\\sites\\a.gif" << "..\\sites\\a.gif";

    const PathSyntax posix = PathSyntax::posix();
    QTest::newRow("posix sub-folder") << posix << "/home/ann/site" << "/home/ann/site/img/logo.gif" << "img/logo.gif";
    QTest::newRow("posix same folder") << posix << "/home/ann/site" << "/home/ann/site/a.gif" << "a.gif";
    QTest::newRow("posix sibling folder") << posix << "/home/ann/site" << "/home/ann/pics/a.gif" << "../pics/a.gif";
    QTest::newRow("posix two parent steps") << posix << "/home/ann/site/blog" << "/home/ann/a.gif" << "../../a.gif";
    // With no drives there is always a way through the root: home, ann and site give three steps
    // up.
    QTest::newRow("posix other mount")
        << posix << "/home/ann/site" << "/media/usb/pics/a.gif" << "../../../media/usb/pics/a.gif";
    QTest::newRow("posix root folder") << posix << "/" << "/srv/www/a.gif" << "srv/www/a.gif";
    // "Site" and "site" are two folders here, so the path goes up and down again where Windows
    // syntax would give just "a.gif".
    QTest::newRow("posix names differ in case")
        << posix << "/home/ann/Site" << "/home/ann/site/a.gif" << "../site/a.gif";
    QTest::newRow("posix backslash is part of a name")
        << posix << "/home/ann/site" << "/home/ann/site/a\\b.gif" << "a\\b.gif";
}

void TestPathSyntax::relativePath()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, relative);
    // The function takes the file before the folder, the reverse of the table's columns. Both are
    // QStrings, so the compiler would not notice a swap.
    QCOMPARE(PathNames::relativePath(file, folder, syntax), relative);
}

void TestPathSyntax::joined_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    // A separator is added only if the folder does not already end with one, so a root does not
    // get it twice.
    QTest::newRow("drive root") << PathSyntax::windows() << "C:\\" << "C:\\index.htm";
    QTest::newRow("below a drive root") << PathSyntax::windows() << "C:\\web" << "C:\\web\\index.htm";
    QTest::newRow("posix root") << PathSyntax::posix() << "/" << "/index.htm";
    QTest::newRow("below the posix root") << PathSyntax::posix() << "/home/web" << "/home/web/index.htm";
    // This folder ends with a backslash that belongs to its name, so the "/" is still needed.
    QTest::newRow("posix backslash is part of a name") << PathSyntax::posix() << "/home/a\\" << "/home/a\\/index.htm";
}

void TestPathSyntax::joined()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(PathNames::joined(folder, QStringLiteral("index.htm"), syntax), path);
}

// Which checks run depends on the platform the test is built for; the tables above cover both
// syntaxes everywhere because they name theirs explicitly.
void TestPathSyntax::nativeSyntax()
{
#ifdef Q_OS_WIN
    QCOMPARE(PathSyntax::native().separator, QLatin1Char('\\'));
#else
    const PathSyntax native = PathSyntax::native();
    QCOMPARE(native.separator, QLatin1Char('/'));
    QVERIFY(!native.hasDriveParts);
    // The branch takes in every platform but Windows, so case matters there even where the file
    // system itself ignores it.
    QCOMPARE(native.nameCase, Qt::CaseSensitive);
#endif
}

// Paths need no window, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestPathSyntax)
#include "tst_pathsyntax.moc"
