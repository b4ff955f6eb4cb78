#include <core/TextCodec.h>

#include <core/LineBreaks.h>
#include <core/Utf8.h>

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace TextCodec {

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// Windows-1252 bytes 0x80..0x9F; the five bytes the code page leaves
// unassigned map to the C1 control of the same number, so they survive.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The eight bytes where ISO-8859-15 differs from Latin-1, and what they hold.
constexpr std::array<std::pair<unsigned char, char16_t>, 8> kIso8859_15Changes = {{
    {0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
    {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178},
}};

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

char16_t fromIso8859_15(unsigned char b)
{
    for (const auto &[byte, c] : kIso8859_15Changes) {
        if (byte == b)
            return c;
    }
    return b;
}

std::optional<char> toIso8859_15(char16_t c)
{
    for (const auto &[byte, changed] : kIso8859_15Changes) {
        if (changed == c)
            return static_cast<char>(byte);
        if (byte == c)
            return std::nullopt;  // a Latin-1 character this code page gave up
    }
    if (c <= 0xFF)
        return static_cast<char>(c);
    return std::nullopt;
}

std::optional<char> toCodePage(char16_t c, Encoding encoding)
{
    return encoding == Encoding::Iso8859_15 ? toIso8859_15(c) : toWindows1252(c);
}

bool isCodePage(Encoding encoding)
{
    return encoding == Encoding::Windows1252 || encoding == Encoding::Iso8859_15;
}

QByteArrayView utf16Mark(Encoding encoding)
{
    return encoding == Encoding::Utf16LE ? QByteArrayView("\xFF\xFE", 2) : QByteArrayView("\xFE\xFF", 2);
}

// The text of bytes that are valid UTF-8, decoded in one pass; nothing for
// bytes that are not (overlong forms, surrogates, values past U+10FFFF, a
// sequence cut short). A U+FEFF at the start is text, not a mark: the caller
// has taken the mark off already.
std::optional<QString> fromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Valid UTF-8, from `skip` bytes on, as the editor holds it: the bytes
// themselves, taken over, their lone breaks made CR LF where they stand.
QByteArray crLfText(QByteArray bytes, qsizetype skip)
{
    bytes.remove(0, skip);  // from the front, without moving the rest
    LineBreaks::makeCrLf(bytes);
    if (!bytes.isEmpty() && !LineBreaks::endsWithBreak(QByteArrayView(bytes)))
        bytes += "\r\n";
    return bytes;
}

// UTF-8 with every stray byte as U+FFFD, for a page the user asked to see so.
QString fromUtf8Replacing(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Code units as they stand, lone surrogates included, so any UTF-16 file
// reads back to the same bytes; an odd last byte becomes U+FFFD.
QString fromUtf16(QByteArrayView bytes, Encoding encoding)
{
    const bool little = encoding == Encoding::Utf16LE;
    QString text(bytes.size() / 2 + bytes.size() % 2, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        *out++ = QChar(little ? char16_t(first | second << 8) : char16_t(first << 8 | second));
    }
    if (bytes.size() % 2)
        *out = QChar(QChar::ReplacementCharacter);
    return text;
}

QString fromIso8859_15Text(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(fromIso8859_15(static_cast<unsigned char>(byte)));
    return text;
}

// How far bytes that are not valid UTF-8 are from being it: the characters
// of two bytes or more that are well formed, and the bytes that are not.
struct Utf8Tally {
    qsizetype multiByte = 0;
    qsizetype stray = 0;
};

Utf8Tally tallyUtf8(QByteArrayView bytes)
{
    Utf8Tally tally;
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = Utf8::sequenceLength(bytes, i);
        if (length == 0) {
            ++tally.stray;
            ++i;
            continue;
        }
        tally.multiByte += length > 1;
        i += length;
    }
    return tally;
}

// Code-page bytes that begin with FE FF or FF FE and are even in number read
// as UTF-16: a page written so would not come back as itself.
bool writesLikeUtf16(const QStringList &lines)
{
    const QStringView first = lines.isEmpty() ? QStringView() : QStringView(lines.first());
    if (!first.startsWith(u"\u00FE\u00FF") && !first.startsWith(u"\u00FF\u00FE"))
        return false;
    qsizetype bytes = 0;
    for (const QString &line : lines)
        bytes += line.size() + 2;
    return bytes % 2 == 0;
}

bool fits(const QStringList &lines, Encoding encoding)
{
    if (!isCodePage(encoding))
        return true;
    if (writesLikeUtf16(lines))
        return false;
    for (const QString &line : lines) {
        for (const QChar c : line) {
            if (c.unicode() >= 0x80 && !toCodePage(c.unicode(), encoding))
                return false;
        }
    }
    return true;
}

qsizetype joinedSize(const QStringList &lines)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    return size;
}

QByteArray toCodePageBytes(const QStringList &lines, Encoding encoding)
{
    QByteArray bytes(joinedSize(lines), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QString &line : lines) {
        for (const QChar c : line)
            *out++ = *toCodePage(c.unicode(), encoding);
        *out++ = '\r';
        *out++ = '\n';
    }
    return bytes;
}

// The lines as UTF-8 after the mark, each followed by CR LF, made without
// the joined page as UTF-16 between.
QByteArray toUtf8Bytes(const QStringList &lines, QByteArrayView mark)
{
    QByteArray bytes;
    bytes.reserve(mark.size() + joinedSize(lines));
    bytes += mark;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

QByteArray toUtf16Bytes(const QStringList &lines, Encoding encoding)
{
    const bool little = encoding == Encoding::Utf16LE;
    const QByteArrayView mark = utf16Mark(encoding);
    QByteArray bytes(mark.size() + 2 * joinedSize(lines), Qt::Uninitialized);
    char *out = std::copy(mark.begin(), mark.end(), bytes.data());
    const auto put = [&out, little](char16_t unit) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        *out++ = little ? low : high;
        *out++ = little ? high : low;
    };
    for (const QString &line : lines) {
        for (const QChar c : line)
            put(c.unicode());
        put(u'\r');
        put(u'\n');
    }
    return bytes;
}

} // namespace

QList<Encoding> allEncodings()
{
    return {Encoding::Utf8, Encoding::Utf8WithMark, Encoding::Windows1252, Encoding::Iso8859_15,
            Encoding::Utf16LE, Encoding::Utf16BE};
}

QString name(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf8WithMark:
        return QStringLiteral("UTF-8 with BOM");
    case Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case Encoding::Iso8859_15:
        return QStringLiteral("ISO-8859-15");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    }
    return QString();
}

bool holdsEveryCharacter(Encoding encoding)
{
    return !isCodePage(encoding);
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

QString decodeText(QByteArrayView bytes)
{
    std::optional<QString> text = fromUtf8(bytes);
    return text ? *std::move(text) : fromWindows1252(bytes);
}

QStringList linesOf(QByteArrayView utf8)
{
    // A U+FEFF that starts the text is a character: a file's mark is no part of it.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QStringList lines;
    for (qsizetype from = 0; from < utf8.size();) {
        const LineBreaks::Line line = LineBreaks::lineAt(utf8, from);
        lines.append(decoder.decode(utf8.sliced(from, line.end - from)));
        from = line.next;
    }
    return lines;
}

QByteArray crLfUtf8(const QStringList &lines)
{
    qsizetype size = 0;
    for (const QString &line : lines) {
        size += 2;
        for (const QChar c : line) {
            const char16_t unit = c.unicode();
            // A surrogate pair takes four bytes, two for each half; a break
            // may gain a byte.
            size += unit < 0x80 ? 1 + LineBreaks::isBreak(c) : unit < 0x800 || c.isSurrogate() ? 2 : 3;
        }
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (const QString &line : lines) {
        const bool breaks = std::any_of(line.begin(), line.end(), [](QChar c) { return LineBreaks::isBreak(c); });
        bytes += (breaks ? LineBreaks::withCrLf(line) : line).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

Document decode(QByteArray bytes)
{
    // A UTF-16 file holds whole code units; with an odd byte it is none.
    for (const Encoding utf16 : {Encoding::Utf16LE, Encoding::Utf16BE}) {
        if (bytes.startsWith(utf16Mark(utf16)) && bytes.size() % 2 == 0)
            return {crLfUtf8(split(fromUtf16(QByteArrayView(bytes).sliced(2), utf16))), utf16};
    }
    const bool marked = bytes.startsWith(kUtf8Mark);
    if (QByteArrayView(bytes).sliced(marked ? 3 : 0).isValidUtf8())
        return {crLfText(std::move(bytes), marked ? 3 : 0), marked ? Encoding::Utf8WithMark : Encoding::Utf8};

    const Utf8Tally tally = tallyUtf8(bytes);
    return {crLfUtf8(split(fromWindows1252(bytes))), Encoding::Windows1252,
            tally.multiByte > 0 && tally.stray <= tally.multiByte};
}

Document decodeAs(QByteArray bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8WithMark: {
        const bool marked = bytes.startsWith(kUtf8Mark);
        const Encoding read = marked ? Encoding::Utf8WithMark : Encoding::Utf8;
        const QByteArrayView text = QByteArrayView(bytes).sliced(marked ? 3 : 0);
        if (text.isValidUtf8())
            return {crLfText(std::move(bytes), marked ? 3 : 0), read};
        return {crLfUtf8(split(fromUtf8Replacing(text))), read};
    }
    case Encoding::Windows1252:
        return {crLfUtf8(split(fromWindows1252(bytes))), encoding};
    case Encoding::Iso8859_15:
        return {crLfUtf8(split(fromIso8859_15Text(bytes))), encoding};
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool marked = bytes.startsWith(utf16Mark(encoding));
        return {crLfUtf8(split(fromUtf16(QByteArrayView(bytes).sliced(marked ? 2 : 0), encoding))), encoding};
    }
    }
    return {};
}

bool canEncode(const QStringList &lines, Encoding encoding)
{
    return fits(lines, encoding);
}

Encoding encodingFor(const QStringList &lines, Encoding wanted)
{
    return fits(lines, wanted) ? wanted : Encoding::Utf8;
}

QByteArray encode(const QStringList &lines, Encoding encoding)
{
    switch (encodingFor(lines, encoding)) {
    case Encoding::Utf8:
        return toUtf8Bytes(lines, {});
    case Encoding::Utf8WithMark:
        return toUtf8Bytes(lines, kUtf8Mark);
    case Encoding::Windows1252:
    case Encoding::Iso8859_15:
        return toCodePageBytes(lines, encoding);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return toUtf16Bytes(lines, encoding);
    }
    return {};
}

QByteArray Pieces::joined() const
{
    QByteArray bytes;
    for (const QByteArrayView piece : pieces)
        bytes += piece;
    return bytes;
}

std::optional<Pieces> encodeUtf8(QByteArrayView utf8, Encoding encoding)
{
    if ((encoding != Encoding::Utf8 && encoding != Encoding::Utf8WithMark) || !utf8.isValidUtf8())
        return std::nullopt;
    Pieces out;
    if (encoding == Encoding::Utf8WithMark)
        out.pieces.append(QByteArrayView(kUtf8Mark, 3));
    QByteArrayView text = utf8;
    if (LineBreaks::firstLoneBreak(utf8) >= 0) {
        out.copy = LineBreaks::crLfCopy(utf8);
        text = out.copy;
    }
    out.pieces.append(text);
    if (!text.isEmpty() && !LineBreaks::endsWithBreak(text))
        out.pieces.append(QByteArrayView("\r\n", 2));
    return out;
}

QString join(const QStringList &lines)
{
    QString text;
    text.reserve(joinedSize(lines));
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
