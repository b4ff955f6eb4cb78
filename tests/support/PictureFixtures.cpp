/*
 * Builds small picture files in memory. The GIF and the flat JPEG are put together byte by byte,
 * so their dimensions can be huge without an image of that size ever being held; encoded() does
 * hold one and leaves the format to Qt. GIF stores its numbers low byte first and JPEG high byte
 * first, hence the two 16-bit helpers.
 */
#include "PictureFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace {

// Keeps the low 16 bits only, so a GIF dimension above 65535 would wrap; the same holds for the
// JPEG helper below.
void littleEndian16(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8 & 0xFF));
}

void bigEndian16(QByteArray &out, int value)
{
    out.append(char(value >> 8 & 0xFF));
    out.append(char(value & 0xFF));
}

// LZW data with 2-bit colour indexes and 3-bit codes: a clear code before
// every second pixel keeps the code size from growing.
QByteArray lzwFilled(qint64 pixels, int index)
{
    constexpr int clear = 4;
    constexpr int end = 5;
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs codes from the low bit up and hands out each full byte. One pixel of index 0 gives the
    // codes 4, 0, 5, or 0x144 in nine bits: byte 0x44 goes out at once and 0x01 after the loop.
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 3;
        for (; count >= 8; count -= 8, bits >>= 8)
            data.append(char(bits & 0xFF));
    };
    for (qint64 i = 0; i < pixels; i += 2) {
        put(clear);
        put(index);
        // An odd pixel count leaves the last clear code with a single pixel after it.
        if (i + 1 < pixels)
            put(index);
    }
    put(end);
    if (count > 0)
        data.append(char(bits & 0xFF));
    return data;
}

} // namespace

QByteArray PictureFixtures::gif(QSize screen, const QList<QRect> &frames)
{
    QByteArray out("GIF89a");
    littleEndian16(out, screen.width());
    littleEndian16(out, screen.height());
    out.append(char(0x81));  // a global colour table of four entries
    out.append(char(0));
    out.append(char(0));
    // The table size announced in the header is fixed, so exactly four colours must follow.
    for (int i = 0; i < 4; ++i) {
        const QColor colour = kGifFrameColours.at(i);
        out.append(char(colour.red()));
        out.append(char(colour.green()));
        out.append(char(colour.blue()));
    }
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QRect frame = frames.at(i);
        // The explicit length keeps the zero bytes, at which a plain C string would end.
        out.append(QByteArray("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8));  // a delay between frames
        out.append(char(0x2C));
        littleEndian16(out, frame.x());
        littleEndian16(out, frame.y());
        littleEndian16(out, frame.width());
        littleEndian16(out, frame.height());
        out.append(char(0));
        out.append(char(2));  // LZW code size
        // The product is taken in 64 bits, as a large frame overflows int. The fifth frame starts
        // again at the first colour.
        const QByteArray data = lzwFilled(qint64(frame.width()) * frame.height(), int(i % 4));
        // A block's length is a single byte, so 300 bytes of data go out as 255 and 45; the zero
        // after the loop ends the frame's data.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

QByteArray PictureFixtures::gif(QSize size)
{
    return gif(size, {QRect(QPoint(0, 0), size)});
}

QByteArray PictureFixtures::encoded(QSize size, const char *format, QColor colour, bool progressive)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is therefore complete once the writer is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray PictureFixtures::flatJpeg(QSize size)
{
    QByteArray out("\xFF\xD8", 2);
    out.append("\xFF\xDB", 2);  // a quantisation table of ones
    // Segment lengths count their own two bytes: 2 + 1 for the table's number + 64 values = 67.
    bigEndian16(out, 67);
    out.append(char(0));
    out.append(QByteArray(64, char(1)));
    out.append("\xFF\xC0", 2);  // one grey component, no subsampling
    bigEndian16(out, 11);
    out.append(char(8));
    // JPEG states the height before the width.
    bigEndian16(out, size.height());
    bigEndian16(out, size.width());
    out.append(QByteArray("\x01\x01\x11\x00", 4));
    for (const char tableClass : {'\x00', '\x10'}) {
        // DC and AC tables with one code each, "0": no change, end of block.
        out.append("\xFF\xC4", 2);
        // 2 for the length, 1 for the class, 16 counts of codes by length and 1 symbol make 20.
        bigEndian16(out, 20);
        out.append(tableClass);
        out.append(char(1));
        out.append(QByteArray(15, '\0'));
        out.append(char(0));
    }
    out.append("\xFF\xDA", 2);
    bigEndian16(out, 8);
    out.append(QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
    // Partial blocks at the right and bottom edges count as whole ones: 9 x 8 pixels need 2
    // blocks, so 4 bits. That is no full byte, only the padded one, 0xFF >> 4 = 0x0F. No data byte
    // is ever 0xFF, which would need a stuffed zero after it.
    const qint64 blocks = qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
    const qint64 bits = blocks * 2;
    out.append(QByteArray(bits / 8, '\0'));
    if (bits % 8)
        out.append(char(0xFF >> (bits % 8)));  // padded with one-bits
    out.append("\xFF\xD9", 2);
    return out;
}

QByteArray PictureFixtures::svg(QSize size)
{
    const QByteArray width = QByteArray::number(size.width());
    const QByteArray height = QByteArray::number(size.height());
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height + "\">"
        + "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"red\"/></svg>";
}
