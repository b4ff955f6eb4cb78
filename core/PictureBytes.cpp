#include "PictureBytes.h"

namespace {

// Reads bytes front to back; a read past the end marks the reader as
// overrun, which is what a cut-off file comes to.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    bool overrun() const { return m_pos > m_bytes.size(); }
    qsizetype position() const { return m_pos; }

    int byte()
    {
        if (atEnd()) {
            m_pos = m_bytes.size() + 1;
            return -1;
        }
        return static_cast<unsigned char>(m_bytes.at(m_pos++));
    }
    int peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_bytes.size() ? static_cast<unsigned char>(m_bytes.at(m_pos + ahead)) : -1;
    }
    int bigEndian16()
    {
        const int high = byte();
        const int low = byte();
        return overrun() ? -1 : high << 8 | low;
    }
    void skip(qsizetype count) { m_pos = qMin(m_pos + count, m_bytes.size() + 1); }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

constexpr int kGifHeaderSize = 13;
constexpr int kGifExtension = 0x21;
constexpr int kGifImage = 0x2C;
constexpr int kGifTrailer = 0x3B;
constexpr int kGifColourTableFlag = 0x80;

bool isGif(QByteArrayView bytes)
{
    return bytes.size() >= kGifHeaderSize
        && (bytes.startsWith(QByteArrayView("GIF87a")) || bytes.startsWith(QByteArrayView("GIF89a")));
}

int gifLittleEndian16(QByteArrayView bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1)) << 8;
}

// The colour table that follows a block whose flags byte says it has one.
void skipGifColourTable(ByteReader &reader, int flags)
{
    if (flags & kGifColourTableFlag)
        reader.skip(3 << ((flags & 0x07) + 1));
}

// Data sub-blocks: a length byte and that many bytes, until a length of 0.
void skipGifSubBlocks(ByteReader &reader)
{
    for (int length = reader.byte(); length > 0; length = reader.byte())
        reader.skip(length);
}

constexpr int kJpegMarker = 0xFF;
constexpr int kJpegStartOfImage = 0xD8;
constexpr int kJpegEndOfImage = 0xD9;
constexpr int kJpegStartOfScan = 0xDA;

// Markers that stand alone, without a length: the restart markers and TEM.
bool jpegMarkerStandsAlone(int marker)
{
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// Entropy-coded data runs until a marker other than a stuffed 0xFF 0x00 or a
// restart marker; leaves the reader on that marker's 0xFF.
void skipJpegScanData(ByteReader &reader)
{
    while (!reader.atEnd()) {
        if (reader.peek() == kJpegMarker) {
            const int next = reader.peek(1);
            if (next != 0x00 && !jpegMarkerStandsAlone(next))
                return;
            reader.skip(2);
        } else {
            reader.skip(1);
        }
    }
}

} // namespace

QSize PictureBytes::gifScreenSize(QByteArrayView bytes)
{
    if (!isGif(bytes))
        return {};
    return {gifLittleEndian16(bytes, 6), gifLittleEndian16(bytes, 8)};
}

bool PictureBytes::gifIsWhole(QByteArrayView bytes)
{
    if (!isGif(bytes))
        return false;
    ByteReader reader(bytes);
    reader.skip(kGifHeaderSize);
    skipGifColourTable(reader, static_cast<unsigned char>(bytes.at(10)));
    while (!reader.overrun()) {
        switch (reader.byte()) {
        case kGifTrailer:
            return true;
        case kGifExtension:
            reader.skip(1);  // the extension's label
            skipGifSubBlocks(reader);
            break;
        case kGifImage: {
            reader.skip(8);  // left, top, width, height
            skipGifColourTable(reader, reader.byte());
            reader.skip(1);  // the LZW code size
            skipGifSubBlocks(reader);
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

bool PictureBytes::jpegIsWhole(QByteArrayView bytes)
{
    ByteReader reader(bytes);
    if (reader.byte() != kJpegMarker || reader.byte() != kJpegStartOfImage)
        return false;
    while (!reader.atEnd()) {
        // Bytes between segments are skipped, as the decoder does.
        while (!reader.atEnd() && reader.peek() != kJpegMarker)
            reader.skip(1);
        while (reader.peek() == kJpegMarker)
            reader.skip(1);
        const int marker = reader.byte();
        if (marker == kJpegEndOfImage)
            return true;
        if (marker < 0)
            return false;
        if (jpegMarkerStandsAlone(marker))
            continue;
        const int length = reader.bigEndian16();
        if (length < 2)
            return false;
        reader.skip(length - 2);
        if (reader.overrun())
            return false;
        if (marker == kJpegStartOfScan)
            skipJpegScanData(reader);
    }
    return false;
}
