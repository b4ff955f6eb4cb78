#include <core/TextCodec.h>

#include <core/LineBreaks.h>

#include <QStringDecoder>

#include <array>
#include <optional>

namespace TextCodec {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes the code page leaves
// unassigned map to the C1 control of the same number, so they survive.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<char> toWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

bool fitsWindows1252(const QStringList &lines)
{
    for (const QString &line : lines) {
        for (const QChar c : line) {
            if (c.unicode() >= 0x80 && !toWindows1252(c.unicode()))
                return false;
        }
    }
    return true;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int follow = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead == 0xE0) {
            follow = 2;
            low = 0xA0; // overlong below U+0800
        } else if (lead == 0xED) {
            follow = 2;
            high = 0x9F; // surrogates U+D800..U+DFFF
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            follow = 2;
        } else if (lead == 0xF0) {
            follow = 3;
            low = 0x90; // overlong below U+10000
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            follow = 3;
        } else if (lead == 0xF4) {
            follow = 3;
            high = 0x8F; // past U+10FFFF
        } else {
            return false;
        }
        if (end - p <= follow)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= follow; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += follow + 1;
    }
    return true;
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

namespace {

// A leading byte-order mark stays in the text as U+FEFF, so it is written
// back as it was read (QString::fromUtf8 would drop it).
QString fromUtf8KeepingMark(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

QString decodeText(QByteArrayView bytes)
{
    return isValidUtf8(bytes) ? fromUtf8KeepingMark(bytes) : fromWindows1252(bytes);
}

Document decode(const QByteArray &bytes)
{
    Document document;
    if (isValidUtf8(bytes)) {
        document.encoding = Encoding::Utf8;
        document.lines = split(fromUtf8KeepingMark(bytes));
    } else {
        document.encoding = Encoding::Windows1252;
        document.lines = split(fromWindows1252(bytes));
    }
    return document;
}

Encoding encodingFor(const QStringList &lines, Encoding wanted)
{
    if (wanted == Encoding::Windows1252 && !fitsWindows1252(lines))
        return Encoding::Utf8;
    return wanted;
}

QByteArray encode(const QStringList &lines, Encoding encoding)
{
    if (encodingFor(lines, encoding) == Encoding::Utf8)
        return join(lines).toUtf8();

    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char *out = bytes.data();
    for (const QString &line : lines) {
        for (const QChar c : line)
            *out++ = *toWindows1252(c.unicode());
        *out++ = '\r';
        *out++ = '\n';
    }
    return bytes;
}

QString join(const QStringList &lines)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &line : lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

QStringList split(const QString &text)
{
    QStringList lines;
    const QStringView view(text);
    for (qsizetype from = 0; from < view.size();) {
        const LineBreaks::Line line = LineBreaks::lineAt(view, from);
        lines.append(view.sliced(from, line.end - from).toString());
        from = line.next;
    }
    return lines;
}

} // namespace TextCodec
