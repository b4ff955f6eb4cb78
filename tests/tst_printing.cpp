/*
 * Prints and exports text through DocumentPrinter into PDF files in a temporary folder, then reads
 * them back with the poppler command line tools and compares text, word positions, fonts, colour
 * and titles. Most printing tests go through printToPdf, while the export tests call exportPdf
 * themselves; run() starts the tools for both. Positions are measured in points, so results at
 * different printer resolutions can be compared directly. The tests share the folder and a file
 * counter, and initTestCase has to find the tools first, or the whole run is skipped.
 */
#include <core/Failure.h>
#include <html/PageTemplates.h>
#include <printing/DocumentPrinter.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A word as pdftotext reports it. The box is in points from the top left corner of the word's own
// page, with y growing downwards; which page that was is not kept.
struct Word {
    QString text;
    QRectF box;
};

// The count is what DocumentPrinter::print returned, not what the file holds, so tests can check
// it against pdfinfo.
struct PrintedPdf {
    QString path;
    int pages = 0;
};

// Waits without a time limit and returns what the program wrote to standard output. The exit code
// and the error output are not looked at: a program that fails to start yields an empty string,
// which then fails the caller's comparison.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &path)
{
    // The last argument "-" sends the text to standard output, where run() picks it up, and not to
    // a file beside the PDF.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
}

// One value of pdfinfo's output, e.g. "Pages" or "Title".
QString pdfInfo(const QString &path, const QString &key)
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The colon is part of the comparison, so that asking for "Page" would not pick up the
        // line "Pages:". The padding after the colon is trimmed away, and a key that is not there
        // gives a null string.
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// The words of the PDF with their boxes in points, in reading order.
QList<Word> pdfWords(const QString &path, QSizeF *pageSize = nullptr)
{
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Takes the size of the first page only. Without a match the captures are empty and the size
    // becomes 0 by 0, which is why callers check that it is above zero before comparing boxes with
    // it.
    if (pageSize) {
        static const QRegularExpression pageExpression(QStringLiteral("<page width=\"([-0-9.]+)\" height=\"([-0-9.]+)\""));
        const QRegularExpressionMatch match = pageExpression.match(html);
        *pageSize = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    static const QRegularExpression wordExpression(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    // The words of all pages follow one another in one list, so the y values start again from the
    // top where a new page begins.
    QList<Word> words;
    for (const QRegularExpressionMatch &match : wordExpression.globalMatch(html)) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        QString text = match.captured(5);
        // The ampersand is decoded last. Done first, a printed "&lt;", which arrives as
        // "&amp;lt;", would turn into "&lt;" and then wrongly into "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

// For comparing wrapped text, where the printed page has line breaks that the source text has not.
QString withoutWhitespace(QString text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return text.remove(whitespace);
}

QString numberedLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Line %1 of the page\r\n").arg(i, 4, 10, QLatin1Char('0'));
    return text;
}

// The yardstick for the measuring tests: at one size, each character of this font is equally wide.
QFont editorFont()
{
    return QFont(QStringLiteral("DejaVu Sans Mono"), 12);
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other slots, and a skip in here skips all of them. A slot
    // whose name ends in _data fills the table for the slot of the same name without the ending,
    // which then runs once for each row.
    void initTestCase();
    void jobName_data();
    void jobName();
    void printsText_data();
    void printsText();
    void longTextRunsOverPagesInOrder();
    void longLineWraps_data();
    void longLineWraps();
    void textStartsAtTopLeftOfPrintableArea();
    void tabsExpand_data();
    void tabsExpand();
    void fontSizeDoesNotDependOnResolution();
    void pixelSizedFontPrintsAtScreenSize();
    void printsInEditorFont_data();
    void printsInEditorFont();
    void printsInTextColour();
    void documentTitleIsJobName();
    void printerThatCannotStartFails();
    void noDefaultPrinterFails();
    void exportReadsBackAsThePage_data();
    void exportReadsBackAsThePage();
    void exportLaidOutAsPrinted();
    void exportReplacesTheFile();
    void exportToAFolderThatIsNotThere();

private:
    PrintedPdf printToPdf(const QString &text, const QFont &font = editorFont(), const QColor &color = Qt::black,
                          const QString &title = QStringLiteral("page.htm"),
                          QPrinter::PrinterMode mode = QPrinter::HighResolution);

    QTemporaryDir m_dir;
    // Numbers the files, so that one test can print several times without overwriting a PDF it has
    // yet to read.
    int m_files = 0;
};

// Prints at the given resolution mode on A4, set explicitly so that the layout does not hang on
// the machine's default paper. A Failure thrown while printing passes through to the test.
PrintedPdf TestPrinting::printToPdf(const QString &text, const QFont &font, const QColor &color, const QString &title,
                                    QPrinter::PrinterMode mode)
{
    QPrinter printer(mode);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PrintedPdf pdf;
    pdf.path = m_dir.filePath(QStringLiteral("printed%1.pdf").arg(++m_files));
    printer.setOutputFileName(pdf.path);
    pdf.pages = DocumentPrinter::print(printer, text, font, color, title);
    return pdf;
}

void TestPrinting::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the printed pages");
}

void TestPrinting::jobName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short") << QStringLiteral("/home/a/page.htm") << QStringLiteral("/home/a/page.htm");
    // This path is exactly 31 characters long and stays whole. The next one has 40 and is cut to
    // its first 31, ending with the slash after "products": the beginning is kept, not the file
    // name.
    QTest::newRow("31 characters") << QStringLiteral("/home/user/sites/shop/index.htm")
                                   << QStringLiteral("/home/user/sites/shop/index.htm");
    QTest::newRow("longer") << QStringLiteral("/home/user/sites/shop/products/list.html")
                            << QStringLiteral("/home/user/sites/shop/products/");
}

void TestPrinting::jobName()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(DocumentPrinter::jobName(title), expected);
}

void TestPrinting::printsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("short page") << QStringLiteral("<P>Hello printed world</P>")
                                << QStringList{QStringLiteral("<P>Hello printed world</P>")};
    // The text is printed as it stands, never read as rich text.
    QTest::newRow("tags print literally")
        << QStringLiteral("<HTML>\r\n<B>bold</B> &amp; <I>x</I>\r\n</HTML>")
        << QStringList{QStringLiteral("<HTML>"), QStringLiteral("<B>bold</B> &amp; <I>x</I>"), QStringLiteral("</HTML>")};
    // A pair of CR and LF, a lone CR and a lone LF each end a line, so three breaks give four
    // lines.
    QTest::newRow("every kind of line break")
        << QStringLiteral("one\r\ntwo\rthree\nfour")
        << QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")};
    // Reading this back requires the PDF to say which characters its glyphs stand for, and not
    // just to draw them.
    QTest::newRow("not Latin") << QStringLiteral("Grüße, Καλημέρα") << QStringList{QStringLiteral("Grüße, Καλημέρα")};
}

void TestPrinting::printsText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const PrintedPdf pdf = printToPdf(text);
    QCOMPARE(pdf.pages, 1);
    QCOMPARE(pdfInfo(pdf.path, QStringLiteral("Pages")), QStringLiteral("1"));
    QStringList printed = pdfText(pdf.path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdftotext closes the page with a form feed. Trimming turns that piece into an empty string,
    // and the removals below take it out, leaving the printed lines alone.
    for (QString &line : printed)
        line = line.trimmed();
    printed.removeAll(QStringLiteral("\f"));
    printed.removeAll(QString());
    QCOMPARE(printed, lines);
}

void TestPrinting::longTextRunsOverPagesInOrder()
{
    const PrintedPdf pdf = printToPdf(numberedLines(500));
    QVERIFY2(pdf.pages > 1, qPrintable(QString::number(pdf.pages)));
    QCOMPARE(pdfInfo(pdf.path, QStringLiteral("Pages")), QString::number(pdf.pages));

    // Comparing the whole list of numbers catches a line that is lost, printed twice or out of
    // order where one page ends and the next begins.
    static const QRegularExpression numbered(QStringLiteral("Line (\\d{4}) of the page"));
    QList<int> numbers;
    for (const QRegularExpressionMatch &match : numbered.globalMatch(pdfText(pdf.path)))
        numbers.append(match.captured(1).toInt());
    QList<int> expected;
    for (int i = 1; i <= 500; ++i)
        expected.append(i);
    QCOMPARE(numbers, expected);

    // No line is cut off at the foot of a page.
    QSizeF page;
    // Each box is measured on its own page, so the height of the first page serves as the limit
    // for words on all of them; the printer uses one paper size throughout.
    const QList<Word> words = pdfWords(pdf.path, &page);
    QVERIFY(page.height() > 0);
    for (const Word &word : words)
        QVERIFY2(word.box.bottom() <= page.height(), qPrintable(word.text));
}

void TestPrinting::longLineWraps_data()
{
    QTest::addColumn<QString>("text");
    QString words;
    for (int i = 1; i <= 2000; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    QTest::newRow("one line of many words") << words;
    // A word longer than a line is broken anywhere rather than cut off.
    QString word;
    // Runs through the alphabet over and over, so letter 26 is "a" again. With no blank among the
    // 3000 letters there is no ordinary place to break, while a lost or swapped piece would still
    // show.
    for (int i = 0; i < 3000; ++i)
        word += QChar(u'a' + i % 26);
    QTest::newRow("one word longer than a line") << word;
}

void TestPrinting::longLineWraps()
{
    QFETCH(QString, text);
    const PrintedPdf pdf = printToPdf(text);
    // White space is left out of both sides because wrapping adds line breaks. What remains must
    // be the same characters in the same order.
    QCOMPARE(withoutWhitespace(pdfText(pdf.path)), withoutWhitespace(text));
    QSizeF page;
    const QList<Word> words = pdfWords(pdf.path, &page);
    // More than one box shows that the text was broken: even the single long word comes back as
    // one piece per printed line.
    QVERIFY(words.size() > 1);
    QVERIFY(page.width() > 0);
    for (const Word &word : words)
        QVERIFY2(word.box.right() <= page.width(), qPrintable(word.text));
}

void TestPrinting::textStartsAtTopLeftOfPrintableArea()
{
    // One word alone, so that its box shows where the text begins.
    const PrintedPdf pdf = printToPdf(QStringLiteral("Corner"));
    const QList<Word> words = pdfWords(pdf.path);
    QCOMPARE(words.size(), 1);
    // A PDF has no unprintable border, so no margin at all is left.
    QVERIFY2(words.first().box.left() < 2, qPrintable(QString::number(words.first().box.left())));
    QVERIFY2(words.first().box.top() < 4, qPrintable(QString::number(words.first().box.top())));
}

void TestPrinting::tabsExpand_data()
{
    QTest::addColumn<QString>("text");
    // Both rows put the "x" in column 8: from the line start the tab spans eight columns, after
    // "ab" it spans the remaining six.
    QTest::newRow("tab at line start") << QStringLiteral("\tx");
    QTest::newRow("tab after text") << QStringLiteral("ab\tx");
}

void TestPrinting::tabsExpand()
{
    QFETCH(QString, text);
    // Eight blanks before the "x" give the place to expect, measured on paper, so no character
    // width has to be written into the test.
    const QList<Word> spaced = pdfWords(printToPdf(QStringLiteral("        x")).path);
    const QList<Word> tabbed = pdfWords(printToPdf(text).path);
    QVERIFY(!spaced.isEmpty());
    QVERIFY(!tabbed.isEmpty());
    // The last word is taken because the row with "ab" has a word before the tab.
    QCOMPARE(tabbed.last().text, QStringLiteral("x"));
    // A tab reaches the next stop of eight character widths.
    QVERIFY2(qAbs(tabbed.last().box.left() - spaced.last().box.left()) < 1,
             qPrintable(QStringLiteral("%1 %2").arg(tabbed.last().box.left()).arg(spaced.last().box.left())));
}

void TestPrinting::fontSizeDoesNotDependOnResolution()
{
    const QString text = numberedLines(2);
    const QList<Word> high = pdfWords(printToPdf(text, editorFont(), Qt::black, QString(), QPrinter::HighResolution).path);
    const QList<Word> screen = pdfWords(printToPdf(text, editorFont(), Qt::black, QString(), QPrinter::ScreenResolution).path);
    // Two lines of five words make ten, so word 0 begins the first line and word 5 the second. The
    // distance between their tops is the line pitch.
    QCOMPARE(high.size(), 10);
    QCOMPARE(screen.size(), 10);
    // 12 points on paper whatever the resolution: "Line" about 29 points wide,
    // lines about 14 points apart (a coarse resolution rounds them a little).
    const qreal highPitch = high.at(5).box.top() - high.at(0).box.top();
    const qreal screenPitch = screen.at(5).box.top() - screen.at(0).box.top();
    const QString figures = QStringLiteral("widths %1 %2, pitches %3 %4")
                                .arg(high.first().box.width()).arg(screen.first().box.width()).arg(highPitch).arg(screenPitch);
    // Agreement between the two resolutions is not enough, since both could be wrong in the same
    // way. Width and pitch are therefore also held to fixed bounds.
    QVERIFY2(qAbs(high.first().box.width() - screen.first().box.width()) < 1, qPrintable(figures));
    QVERIFY2(high.first().box.width() > 24 && high.first().box.width() < 34, qPrintable(figures));
    QVERIFY2(qAbs(highPitch - screenPitch) < 0.5, qPrintable(figures));
    QVERIFY2(highPitch > 12 && highPitch < 17, qPrintable(figures));
}

void TestPrinting::pixelSizedFontPrintsAtScreenSize()
{
    QFont pixelFont = editorFont();
    // Setting a pixel size replaces the point size, so the font no longer carries a size in points
    // that a printer could use directly.
    pixelFont.setPixelSize(16);
    // Here pixelWords holds the yardstick, the word in the plain 12 point font, and printed holds
    // the same word in the font sized in pixels. Taken as printer dots, 16 at 1200 to the inch
    // would come to less than one point.
    const QList<Word> pixelWords = pdfWords(printToPdf(QStringLiteral("Size")).path);
    const QList<Word> printed = pdfWords(printToPdf(QStringLiteral("Size"), pixelFont).path);
    QCOMPARE(printed.size(), 1);
    QCOMPARE(pixelWords.size(), 1);
    // 16 pixels on a 96 dpi screen are 12 points, not 16 dots of a 1200 dpi printer.
    QVERIFY2(qAbs(printed.first().box.width() - pixelWords.first().box.width()) < 1.5,
             qPrintable(QStringLiteral("%1 %2").arg(printed.first().box.width()).arg(pixelWords.first().box.width())));
}

void TestPrinting::printsInEditorFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("fontName");
    // Font names inside a PDF are written without blanks, and an embedded subset has a prefix
    // before its name, so the test looks for the name anywhere in the output.
    QTest::newRow("monospace") << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("DejaVuSansMono");
    QTest::newRow("serif") << QStringLiteral("DejaVu Serif") << QStringLiteral("DejaVuSerif");
}

void TestPrinting::printsInEditorFont()
{
    QFETCH(QString, family);
    QFETCH(QString, fontName);
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        QSKIP("pdffonts is needed to read the fonts of the printed page");
    // For a family that is missing Qt silently picks another, and the name in the PDF would then
    // say nothing about the printing.
    if (!QFontInfo(QFont(family)).exactMatch())
        QSKIP("the font is not installed");
    const PrintedPdf pdf = printToPdf(QStringLiteral("Font check"), QFont(family, 12));
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf.path});
    QVERIFY2(fonts.contains(fontName), qPrintable(fonts));
}

void TestPrinting::printsInTextColour()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm is needed to look at the printed page");
    QFont big = editorFont();
    // Large letters have strokes thick enough to fill whole pixels at the low resolution used
    // below, and not just tint them.
    big.setPointSize(48);
    const PrintedPdf pdf = printToPdf(QStringLiteral("MMMM"), big, QColor(0, 0, 255));
    const QString prefix = m_dir.filePath(QStringLiteral("colour"));
    // At 36 dots to the inch an A4 page is only about 298 by 421 pixels, quick to walk through.
    // With -singlefile no page number is added to the name, so the picture is the prefix followed
    // by ".png".
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf.path, prefix});
    const QImage image(prefix + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == Qt::white)
                continue;
            // Edges are smoothed towards white, so every inked pixel is some tint of blue.
            QVERIFY2(pixel.blue() == 255 && pixel.red() == pixel.green(), qPrintable(pixel.name()));
            // A half covered pixel is about (128, 128, 255). Only those close to full blue are
            // counted.
            if (pixel.red() < 40)
                ++inked;
        }
    }
    // An empty page would pass the loop without a complaint; this count makes sure that letters
    // were drawn.
    QVERIFY(inked > 20);
}

void TestPrinting::documentTitleIsJobName()
{
    // At 40 characters the title is over the limit of the job name, so the shortened form is what
    // the PDF must carry.
    const QString title = QStringLiteral("/home/user/sites/shop/products/list.html");
    const PrintedPdf pdf = printToPdf(QStringLiteral("x"), editorFont(), Qt::black, title);
    QCOMPARE(pdfInfo(pdf.path, QStringLiteral("Title")), DocumentPrinter::jobName(title));
}

void TestPrinting::printerThatCannotStartFails()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder is not there, so the printer cannot open its output. A print that returns
    // normally runs into QFAIL.
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("no such folder/page.pdf")));
    try {
        DocumentPrinter::print(printer, QStringLiteral("text"), editorFont(), Qt::black, QStringLiteral("page.htm"));
        QFAIL("printing did not fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(), QStringLiteral("Cannot print: the printer could not be started"));
    }
}

void TestPrinting::noDefaultPrinterFails()
{
    // Where a default printer exists, the call below would send it a real page.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer");
    try {
        DocumentPrinter::printOnDefaultPrinter(QStringLiteral("text"), editorFont(), Qt::black, QStringLiteral("page.htm"));
        QFAIL("printing without a printer did not fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(),
                 QStringLiteral("There is no default printer. Install a printer and make it the default."));
    }
}

// pdftotext's lines of a PDF, with the page breaks left out.
QStringList readBack(const QString &path)
{
    // With -layout the lines keep their place on the page, indentation included, so they can be
    // compared with the source line for line.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    QStringList lines = text.split(QLatin1Char('\n'));
    // Takes out the page breaks and trailing blanks. Empty lines between others stay, since they
    // belong to the page; those at the very end are dropped below.
    for (QString &line : lines) {
        line.remove(QLatin1Char('\f'));
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TestPrinting::exportReadsBackAsThePage_data()
{
    QTest::addColumn<QString>("page");
    // The inserted paragraph brings umlauts, Greek and a euro sign into the template page, whose
    // own empty and indented lines test the layout.
    QTest::newRow("HTML5 page") << Html::html5Page().replace(QStringLiteral("<body>\r\n\r\n"),
                                                             QStringLiteral("<body>\r\n<p>Grüße, Καλημέρα &amp; €</p>\r\n"));
    QTest::newRow("pages of lines") << numberedLines(200);
}

// File > Export as PDF: the page's text, line for line, on as many pages as
// it takes, with the page's name as the document's title.
void TestPrinting::exportReadsBackAsThePage()
{
    QFETCH(QString, page);
    const QString path = m_dir.filePath(QStringLiteral("exported%1.pdf").arg(++m_files));
    const QString title = QStringLiteral("/home/user/sites/shop/products/list.html");
    DocumentPrinter::exportPdf(path, page, editorFont(), Qt::black, title);
    // The text ends in a line break, so splitting leaves an empty piece at the end: 200 lines give
    // 201 pieces. That last one is not a line and is removed.
    QStringList lines = page.split(QStringLiteral("\r\n"));
    lines.removeLast();
    // pdftotext leaves no line empty between pages.
    QStringList read = readBack(path);
    // Only the row of numbered lines has more than 100 breaks. It has no empty line of its own, so
    // dropping them loses nothing there, while the short page keeps its empty lines in the
    // comparison.
    if (page.count(QStringLiteral("\r\n")) > 100)
        read.removeAll(QString());
    QCOMPARE(read, lines);
    // Unlike a print job, whose title is cut to 31 characters, an export carries the title in
    // full.
    QCOMPARE(pdfInfo(path, QStringLiteral("Title")), title);
}

// The same font, size, place on the paper and page breaks as Print gives.
void TestPrinting::exportLaidOutAsPrinted()
{
    const QString page = numberedLines(120);
    const QString path = m_dir.filePath(QStringLiteral("exported.pdf"));
    QFont serif(QStringLiteral("DejaVu Serif"), 14);
    DocumentPrinter::exportPdf(path, page, serif, Qt::black, QStringLiteral("page.htm"));
    QSizeF paper;
    const QList<Word> exported = pdfWords(path, &paper);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printer takes its paper from the exported file, so the comparison holds whichever size
    // the export chose.
    printer.setPageSize(QPageSize(paper, QPageSize::Point));
    const QString printedPath = m_dir.filePath(QStringLiteral("printed-beside.pdf"));
    printer.setOutputFileName(printedPath);
    const int pages = DocumentPrinter::print(printer, page, serif, Qt::black, QStringLiteral("page.htm"));
    QSizeF printedPaper;
    const QList<Word> printed = pdfWords(printedPath, &printedPaper);

    // With a single page there would be no page break to compare.
    QVERIFY(pages > 1);
    QCOMPARE(pdfInfo(path, QStringLiteral("Pages")), QString::number(pages));
    QVERIFY(qAbs(printedPaper.width() - paper.width()) < 1 && qAbs(printedPaper.height() - paper.height()) < 1);
    // The counts have to agree before the loop, which uses one index for both lists.
    QCOMPARE(exported.size(), printed.size());
    for (qsizetype i = 0; i < exported.size(); ++i) {
        QCOMPARE(exported[i].text, printed[i].text);
        // Tops are measured from each word's own page, so a line that falls on another page in one
        // of the files jumps by far more than half a point. That is how page breaks are compared
        // without knowing page numbers.
        QVERIFY2(qAbs(exported[i].box.left() - printed[i].box.left()) < 0.5
                     && qAbs(exported[i].box.top() - printed[i].box.top()) < 0.5
                     && qAbs(exported[i].box.width() - printed[i].box.width()) < 0.5,
                 qPrintable(exported[i].text));
    }
}

void TestPrinting::exportReplacesTheFile()
{
    const QString path = m_dir.filePath(QStringLiteral("again.pdf"));
    DocumentPrinter::exportPdf(path, QStringLiteral("First"), editorFont(), Qt::black, QString());
    DocumentPrinter::exportPdf(path, QStringLiteral("Second"), editorFont(), Qt::black, QString());
    // The list must hold the second text and nothing else, so no page or line of the first export
    // may be left.
    QCOMPARE(readBack(path), QStringList{QStringLiteral("Second")});
}

void TestPrinting::exportToAFolderThatIsNotThere()
{
    const QString path = m_dir.filePath(QStringLiteral("no such folder/page.pdf"));
    try {
        DocumentPrinter::exportPdf(path, QStringLiteral("text"), editorFont(), Qt::black, QString());
        QFAIL("the export did not fail");
    } catch (const Failure &failure) {
        // The message names the whole path of the PDF in the platform's own separators, so the
        // expected text is built the same way.
        QCOMPARE(failure.message(), QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(path));
    }
    QVERIFY(!QFileInfo::exists(path));
}

// Supplies main() with a QApplication, which fonts and printers need. The class with Q_OBJECT is
// defined in a source file, so its moc output is included right after.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
