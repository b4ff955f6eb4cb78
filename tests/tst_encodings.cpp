// The page's encoding in the main window: shown beside the status panels,
// kept on save, chosen from the File menu, never changed without a word; and
// the files the window refuses to open.
#include "Failures.h"
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <core/TextFile.h>
#include <editor/Editor.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

QString encodingShown(const MainWindowFixture &f)
{
    return f.control<QLabel>(QStringLiteral("StatusEncoding"))->text();
}

// The page opened through File > Open.
void openPage(MainWindowFixture &f, const QString &path)
{
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
}

QString cannotOpen(const QString &path)
{
    return QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path) + QLatin1Char('.');
}

// The access keys of a menu's items, lower case.
QStringList accessKeys(const QMenu &menu)
{
    QStringList keys;
    for (const QAction *item : menu.actions()) {
        const qsizetype amp = item->text().indexOf(QLatin1Char('&'));
        if (!item->isSeparator() && amp >= 0)
            keys << item->text().mid(amp + 1, 1).toLower();
    }
    return keys;
}

const QString kNearlyUtf8 = QStringLiteral("Windows-1252 (nearly UTF-8: File > Reopen with Encoding > UTF-8)");

} // namespace

class TestEncodings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openAndSaveUnchanged_data();
    void openAndSaveUnchanged();
    void newPageIsUtf8();
    void nearlyUtf8ReopenedAsUtf8();
    void reopenAsksBeforeDroppingChanges();
    void reopenNeedsAFile();
    void reloadKeepsChosenEncoding();
    void codePageGainsForeignCharacterNo();
    void codePageGainsForeignCharacterSaveAsNo();
    void saveWithEncoding_data();
    void saveWithEncoding();
    void accessKeysUnique();
    void specialFilesRefused_data();
    void specialFilesRefused();
};

// Each encoding Pennix reads is written back as it was read: the mark kept,
// UTF-16 still UTF-16, only the line breaks made CR LF.
void TestEncodings::openAndSaveUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("shown");

    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9\r\n") << QByteArray("caf\xC3\xA9\r\n") << QStringLiteral("UTF-8");
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF<P>caf\xC3\xA9\n") << QByteArray("\xEF\xBB\xBF<P>caf\xC3\xA9\r\n")
                                       << QStringLiteral("UTF-8 with BOM");
    // A second U+FEFF is a character of the page, and stays.
    QTest::newRow("UTF-8 mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n")
                                      << QStringLiteral("UTF-8 with BOM");
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9\r\n") << QByteArray("caf\xE9\r\n") << QStringLiteral("Windows-1252");
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEh\0i\0\n\0\xE9\0", 10) << QByteArray("\xFF\xFEh\0i\0\r\0\n\0\xE9\0\r\0\n\0", 16)
                               << QStringLiteral("UTF-16 LE");
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0h\0\r\0\n", 8) << QByteArray("\xFE\xFF\0h\0\r\0\n", 8)
                               << QStringLiteral("UTF-16 BE");
    // A UTF-8 page goes from the file to the editor and back as bytes: the
    // line breaks are all that may change.
    QTest::newRow("UTF-8 empty") << QByteArray() << QByteArray() << QStringLiteral("UTF-8");
    QTest::newRow("UTF-8 mark only") << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBF")
                                     << QStringLiteral("UTF-8 with BOM");
    QTest::newRow("UTF-8 no final break") << QByteArray("a\r\nlast") << QByteArray("a\r\nlast\r\n") << QStringLiteral("UTF-8");
    QTest::newRow("UTF-8 lone CR and LF") << QByteArray("a\rb\nc\n\rd\r") << QByteArray("a\r\nb\r\nc\r\n\r\nd\r\n")
                                          << QStringLiteral("UTF-8");
    QTest::newRow("UTF-8 NUL bytes") << QByteArrayLiteral("\0a\0\n\0") << QByteArrayLiteral("\0a\0\r\n\0\r\n")
                                     << QStringLiteral("UTF-8");
    QTest::newRow("UTF-8 beyond the BMP") << QByteArray("\xF0\x9F\x98\x80\n\xF4\x8F\xBF\xBF")
                                          << QByteArray("\xF0\x9F\x98\x80\r\n\xF4\x8F\xBF\xBF\r\n") << QStringLiteral("UTF-8");
    QTest::newRow("UTF-8 mark, no final break") << QByteArray("\xEF\xBB\xBFx\ny") << QByteArray("\xEF\xBB\xBFx\r\ny\r\n")
                                                << QStringLiteral("UTF-8 with BOM");
    QTest::newRow("invalid UTF-8 as Windows-1252") << QByteArray("caf\xE9\x80\xC3\n\x81") << QByteArray("caf\xE9\x80\xC3\r\n\x81\r\n")
                                                   << QStringLiteral("Windows-1252");
    // Large UTF-8 files are read in pieces, the others whole.
    const QByteArray large = QByteArray("<p>caf\xC3\xA9</p>\n").repeated(TextFile::kPiecesFrom / 12);
    const QByteArray largeCrLf = QByteArray(large).replace("\n", "\r\n");
    QTest::newRow("large UTF-8") << large << largeCrLf << QStringLiteral("UTF-8");
    QTest::newRow("large UTF-8 with a mark, no final break") << "\xEF\xBB\xBF" + large + "\xEF\xBB\xBF"
                                                             << "\xEF\xBB\xBF" + largeCrLf + "\xEF\xBB\xBF\r\n"
                                                             << QStringLiteral("UTF-8 with BOM");
    const QByteArray largeAscii = QByteArray("<p>cafe</p>\n").repeated(TextFile::kPiecesFrom / 12);
    QTest::newRow("large Windows-1252") << largeAscii + "\xE9" << QByteArray(largeAscii).replace("\n", "\r\n") + "\xE9\r\n"
                                        << QStringLiteral("Windows-1252");
}

void TestEncodings::openAndSaveUnchanged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    QFETCH(QString, shown);

    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.htm"), bytes);
    openPage(f, path);
    QCOMPARE(encodingShown(f), shown);
    // The mark is no character of the page.
    QCOMPARE(f.window->RichEdit1->text().count(QChar(0xFEFF)), int(bytes.count("\xEF\xBB\xBF")) - (bytes.startsWith("\xEF\xBB\xBF") ? 1 : 0));

    f.trigger(QStringLiteral("Save1"));
    QCOMPARE(f.environment.readFile(path), saved);
    QCOMPARE(encodingShown(f), shown);
}

void TestEncodings::newPageIsUtf8()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.htm"), "caf\xE9");
    openPage(f, path);
    QCOMPARE(encodingShown(f), QStringLiteral("Windows-1252"));
    f.trigger(QStringLiteral("New1"));
    QCOMPARE(encodingShown(f), QStringLiteral("UTF-8"));
}

// A UTF-8 page with one stray byte reads as Windows-1252 and says how to
// read it as UTF-8; reopened so, a character typed and saved, only that
// character is new in the file.
void TestEncodings::nearlyUtf8ReopenedAsUtf8()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.htm"), "caf\xC3\xA9 na\xC3\xAFve \xFF\r\n");
    openPage(f, path);
    QCOMPARE(encodingShown(f), kNearlyUtf8);
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("caf\u00C3\u00A9 na\u00C3\u00AFve \u00FF\r\n"));

    f.trigger(QStringLiteral("ReopenUtf8"));
    QCOMPARE(encodingShown(f), QStringLiteral("UTF-8"));
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("caf\u00E9 na\u00EFve \uFFFD\r\n"));
    QVERIFY(!f.window->RichEdit1->isModified());
    QCOMPARE(f.window->CurrentFile, QDir::toNativeSeparators(path));

    f.window->RichEdit1->setSelStart(0);
    f.window->RichEdit1->replaceSelection(QStringLiteral("\u4E2D"));
    f.trigger(QStringLiteral("Save1"));
    QCOMPARE(f.environment.readFile(path), QByteArray("\xE4\xB8\xAD" "caf\xC3\xA9 na\xC3\xAFve \xEF\xBF\xBD\r\n"));
    QVERIFY(f.ui.questions.isEmpty());
}

void TestEncodings::reopenAsksBeforeDroppingChanges()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.htm"), "\xC3\xA9");
    openPage(f, path);
    f.window->RichEdit1->replaceSelection(QStringLiteral("typed "));

    f.ui.saveChangesAnswers.push_back(false);
    f.trigger(QStringLiteral("ReopenWindows1252"));
    QCOMPARE(f.ui.saveChangesAsked, 1);
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("\u00C3\u00A9\r\n"));
    QCOMPARE(encodingShown(f), QStringLiteral("Windows-1252"));
}

void TestEncodings::reopenNeedsAFile()
{
    MainWindowFixture f;
    QVERIFY(!f.control(QStringLiteral("ReopenWithEncoding1"))->isEnabled());
    f.trigger(QStringLiteral("New1"));
    QVERIFY(!f.control(QStringLiteral("ReopenWithEncoding1"))->isEnabled());
    openPage(f, f.environment.writeFile(QStringLiteral("page.htm"), "x"));
    QVERIFY(f.control(QStringLiteral("ReopenWithEncoding1"))->isEnabled());
}

// A file another program changed reloads in the encoding the user chose for
// it; a file opened afresh goes by its bytes again.
void TestEncodings::reloadKeepsChosenEncoding()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.htm"), "\xA4\r\n");
    openPage(f, path);
    f.trigger(QStringLiteral("ReopenIso8859_15"));
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("\u20AC\r\n"));

    f.ui.changedFileAnswers.push_back(true);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write("\xA4\xBD\r\n"), 4);
    }
    QTRY_COMPARE(f.window->RichEdit1->text(), QStringLiteral("\u20AC\u0153\r\n"));
    QCOMPARE(encodingShown(f), QStringLiteral("ISO-8859-15"));

    openPage(f, path);
    QCOMPARE(encodingShown(f), QStringLiteral("Windows-1252"));
}

// No silent re-encoding: a Windows-1252 page that gained a character the
// code page lacks is saved only after a question; No keeps the file as it
// was and the page modified.
void TestEncodings::codePageGainsForeignCharacterNo()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.htm"), "caf\xE9\r\n");
    openPage(f, path);
    f.window->RichEdit1->replaceSelection(QStringLiteral("\u4E2D"));

    f.ui.questionAnswers.push_back(false);
    f.trigger(QStringLiteral("Save1"));
    QCOMPARE(f.ui.questions, QStringList{QStringLiteral(
                                 "Windows-1252 cannot hold some characters of this page.\rSave the whole page as UTF-8 instead?")});
    QCOMPARE(f.environment.readFile(path), QByteArray("caf\xE9\r\n"));
    QVERIFY(f.window->RichEdit1->isModified());
    QCOMPARE(f.statusText(1), QStringLiteral("Modified"));
    QCOMPARE(encodingShown(f), QStringLiteral("Windows-1252"));

    f.ui.questionAnswers.push_back(true);
    f.trigger(QStringLiteral("Save1"));
    QCOMPARE(f.environment.readFile(path), QByteArray("\xE4\xB8\xAD" "caf\xC3\xA9\r\n"));
    QVERIFY(!f.window->RichEdit1->isModified());
    QCOMPARE(encodingShown(f), QStringLiteral("UTF-8"));
}

// Save As answered No writes nothing and keeps the page's name.
void TestEncodings::codePageGainsForeignCharacterSaveAsNo()
{
    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.htm"), "caf\xA4\r\n");
    f.ui.answerFile(path);
    f.trigger(QStringLiteral("Open1"));
    f.trigger(QStringLiteral("ReopenIso8859_15"));
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("caf\u20AC\r\n"));
    f.window->RichEdit1->replaceSelection(QStringLiteral("\u2122"));

    const QString other = QDir(f.environment.workFolder()).filePath(QStringLiteral("other.htm"));
    f.ui.answerFile(other);
    f.ui.questionAnswers.push_back(false);
    f.trigger(QStringLiteral("SaveAs1"));
    QVERIFY(f.ui.questions.constFirst().startsWith(QStringLiteral("ISO-8859-15 cannot hold")));
    QVERIFY(!QFile::exists(other));
    QCOMPARE(f.window->CurrentFile, QDir::toNativeSeparators(path));
    QVERIFY(f.window->RichEdit1->isModified());
}

void TestEncodings::saveWithEncoding_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("shown");

    QTest::newRow("UTF-8") << "SaveWithUtf8" << QByteArray("\xE2\x82\xAC\r\n") << "UTF-8";
    QTest::newRow("UTF-8 with BOM") << "SaveWithUtf8WithMark" << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\r\n") << "UTF-8 with BOM";
    QTest::newRow("Windows-1252") << "SaveWithWindows1252" << QByteArray("\x80\r\n") << "Windows-1252";
    QTest::newRow("ISO-8859-15") << "SaveWithIso8859_15" << QByteArray("\xA4\r\n") << "ISO-8859-15";
    QTest::newRow("UTF-16 LE") << "SaveWithUtf16LE" << QByteArray("\xFF\xFE\xAC\x20\r\0\n\0", 8) << "UTF-16 LE";
    QTest::newRow("UTF-16 BE") << "SaveWithUtf16BE" << QByteArray("\xFE\xFF\x20\xAC\0\r\0\n", 8) << "UTF-16 BE";
}

void TestEncodings::saveWithEncoding()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, saved);
    QFETCH(QString, shown);

    MainWindowFixture f;
    const QString path = f.environment.writeFile(QStringLiteral("page.htm"), "\xE2\x82\xAC\r\n");
    openPage(f, path);
    f.trigger(item);
    QCOMPARE(f.environment.readFile(path), saved);
    QCOMPARE(encodingShown(f), shown);
    QVERIFY(f.ui.fileRequests.size() == 1);  // the Open only: a page with a file is saved there

    // Read again, the file gives the same page in the same encoding.
    f.trigger(QStringLiteral("Reopen") + item.mid(8).replace(QStringLiteral("WithMark"), QString()));
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("\u20AC\r\n"));
    QCOMPARE(encodingShown(f), shown);
}

// No two items of the File menu share an access key, nor two of a submenu.
void TestEncodings::accessKeysUnique()
{
    MainWindowFixture f;
    const QList<const QMenu *> menus = {f.control<QMenu>(QStringLiteral("File1")),
                                        f.control<QMenu>(QStringLiteral("ReopenWithEncoding1")),
                                        f.control<QMenu>(QStringLiteral("SaveWithEncoding1"))};
    for (const QMenu *menu : menus) {
        const QStringList keys = accessKeys(*menu);
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
        QVERIFY2(keys.size() == menu->actions().size() - int(std::count_if(menu->actions().cbegin(), menu->actions().cend(),
                                                                              [](const QAction *a) { return a->isSeparator(); })),
                 qPrintable(menu->objectName() + QStringLiteral(": an item without an access key")));
    }
}

// Open and a page named on the command line refuse what is no regular file
// at once, never waiting for it; the page stays as it was.
void TestEncodings::specialFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("FIFO in Open") << QStringLiteral("fifo") << false;
    QTest::newRow("FIFO on the command line") << QStringLiteral("fifo") << true;
    QTest::newRow("link to /dev/zero in Open") << QStringLiteral("/dev/zero") << false;
    QTest::newRow("/dev/urandom on the command line") << QStringLiteral("/dev/urandom") << true;
    QTest::newRow("sparse 2 GB file in Open") << QStringLiteral("sparse") << false;
}

void TestEncodings::specialFilesRefused()
{
    QFETCH(QString, kind);
    QFETCH(bool, commandLine);

    MainWindowFixture f;
    QString path = kind;
    QString message;
    if (kind == QLatin1String("fifo")) {
        path = QDir(f.environment.workFolder()).filePath(QStringLiteral("pipe.htm"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        message = cannotOpen(path);
    } else if (kind == QLatin1String("sparse")) {
        path = QDir(f.environment.workFolder()).filePath(QStringLiteral("huge.htm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(2) << 30));
        message = QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path)
            + QStringLiteral(": 2.0 GB is more than Pennix can edit, at most 1.0 GB.");
    } else if (!commandLine) {
        // The dialog gives a name without an extension one: a link named as a page.
        path = QDir(f.environment.workFolder()).filePath(QStringLiteral("device.htm"));
        QVERIFY(QFile::link(kind, path));
        message = cannotOpen(path);
    } else {
        message = cannotOpen(path);
    }
    f.window->RichEdit1->replaceSelection(QStringLiteral("kept"));
    f.ui.saveChangesAnswers.push_back(false);

    if (commandLine) {
        f.ui.saveChangesAnswers.clear();  // a page named at start asks nothing
        // The program entry shows this failure in the error box.
        QCOMPARE(failureMessage([&] { f.window->openFromCommandLine(path); }) + QLatin1Char('.'), message);
    } else {
        f.ui.answerFile(path);
        f.trigger(QStringLiteral("Open1"));
        QCOMPARE(f.ui.errors, QStringList{message});
    }
    QCOMPARE(f.window->RichEdit1->text(), QStringLiteral("kept"));
    QVERIFY(f.window->CurrentFile.isEmpty());
    QVERIFY(f.window->RichEdit1->isModified());
}

QTEST_MAIN(TestEncodings)
#include "tst_encodings.moc"
