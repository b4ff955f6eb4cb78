#include <printing/DocumentPrinter.h>

#include <core/Failure.h>
#include <core/LineBreaks.h>
#include <core/TextFile.h>

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMarginsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStringView>
#include <QTextLayout>
#include <QTextOption>

namespace DocumentPrinter {

namespace {

constexpr int tabWidthInSpaces = 8;
// Dots per inch of a PDF, as a high-resolution printer has them.
constexpr int highResolution = 1200;

qreal screenDpi()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96;
}

// A pixel-sized font means screen pixels; on a 1200 dpi printer the same pixel
// count would be unreadably small, so the size is carried over in points.
QFont pointSizedFont(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return font;
    QFont result = font;
    result.setPointSizeF(font.pixelSize() > 0 ? font.pixelSize() * 72.0 / screenDpi() : 10);
    return result;
}

// Lays the text out one paragraph at a time, so that a large page costs time
// in proportion to its size, and draws each line where the page has room.
class PageWriter {
public:
    PageWriter(QPagedPaintDevice &printer, QPainter &painter, const QFont &font)
        : m_printer(printer), m_painter(painter), m_font(font, &printer),
          m_pageWidth(printer.width()), m_pageHeight(printer.height())
    {
        m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // QTextLayout takes the tab distance in screen pixels and scales it to the device itself.
        const qreal spaceWidth = QFontMetricsF(m_font, &printer).horizontalAdvance(QLatin1Char(' '));
        m_option.setTabStopDistance(tabWidthInSpaces * spaceWidth * screenDpi() / printer.logicalDpiY());
        m_painter.setFont(m_font);
    }

    void writeParagraph(const QString &paragraph)
    {
        QTextLayout layout(paragraph, m_font, &m_printer);
        layout.setTextOption(m_option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_pageWidth);
            line.setPosition(QPointF(0, 0));
            // A line taller than a whole page is drawn anyway, clipped, rather than never.
            if (m_y > 0 && m_y + line.height() > m_pageHeight) {
                m_printer.newPage();
                ++m_pages;
                m_y = 0;
            }
            line.draw(&m_painter, QPointF(0, m_y));
            m_y += line.height();
        }
        layout.endLayout();
    }

    int pages() const { return m_pages; }

private:
    QPagedPaintDevice &m_printer;
    QPainter &m_painter;
    QFont m_font;
    QTextOption m_option;
    qreal m_pageWidth;
    qreal m_pageHeight;
    qreal m_y = 0;
    int m_pages = 1;
};

// The text in the font and colour given, on a device with its pages set up
// and the painter begun; gives the number of pages.
int writePages(QPagedPaintDevice &device, QPainter &painter, const QString &text, const QFont &font,
               const QColor &color)
{
    painter.setPen(color);
    PageWriter writer(device, painter, pointSizedFont(font));
    // An empty text is one empty line; a final line break ends the last
    // line, it does not start an empty one.
    const QStringView view(text);
    qsizetype from = 0;
    do {
        const LineBreaks::Line line = LineBreaks::lineAt(view, from);
        writer.writeParagraph(view.sliced(from, line.end - from).toString());
        from = line.next;
    } while (from < view.size());
    return writer.pages();
}

// The paper of the default printer, or the usual paper where there is none.
QPageSize paperSize()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull() && printer.defaultPageSize().isValid())
        return printer.defaultPageSize();
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

} // namespace

QString jobName(const QString &title)
{
    QString name = title.left(31);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    return name;
}

int print(QPrinter &printer, const QString &text, const QFont &font, const QColor &color, const QString &title)
{
    printer.setDocName(jobName(title));
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(QStringLiteral("Cannot print: the printer could not be started"));
    const int pages = writePages(printer, painter, text, font, color);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Failure(QStringLiteral("Cannot print: the print job failed"));
    return pages;
}

void exportPdf(const QString &path, const QString &text, const QFont &font, const QColor &color,
               const QString &title)
{
    // Made in memory and written whole, as a page is saved: a failed write
    // leaves the old file as it was.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(highResolution);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Pennix"));
        writer.setPageSize(paperSize());
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter painter;
        if (!painter.begin(&writer))
            throw Failure(QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(path));
        writePages(writer, painter, text, font, color);
        painter.end();
    }
    if (!TextFile::replaceAtomically(path, pdf.data()))
        throw Failure(QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(path));
}

void printOnDefaultPrinter(const QString &text, const QFont &font, const QColor &color, const QString &title)
{
    // Without a printer QPrinter quietly becomes a PDF printer with no file and
    // reports success, so the user would never learn that nothing was printed.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Failure(QStringLiteral("There is no default printer. Install a printer and make it the default."));
    QPrinter printer(info, QPrinter::HighResolution);
    print(printer, text, font, color, title);
}

} // namespace DocumentPrinter
