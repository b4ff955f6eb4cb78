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

// The text of bytes that are valid UTF-8, decoded in one pass; nothing for
// bytes that are not (overlong forms, surrogates, values past U+10FFFF, a
// sequence cut short). A leading byte-order mark stays in the text as U+FEFF,
// so it is written back as it was read.
std::optional<QString> fromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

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

QString decodeText(QByteArrayView bytes)
{
    std::optional<QString> text = fromUtf8(bytes);
    return text ? *std::move(text) : fromWindows1252(bytes);
}

Document decode(const QByteArray &bytes)
{
    if (const std::optional<QString> text = fromUtf8(bytes))
        return {split(*text), Encoding::Utf8};
    return {split(fromWindows1252(bytes)), Encoding::Windows1252};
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
