/*
 * Writes and reads the bytes of a recovery file. header() puts the fields in a fixed order and
 * readHeader() takes them back in the same order, so a change to one has to be made in the other.
 * encode() adds the page's text after the header; decode() reads the header first, then converts
 * the text from where the header ends. What is wrong with a header is given as a Problem value,
 * which reason() turns into words for the user.
 */
#include <core/RecoveryFile.h>

#include <core/Utf8.h>

#include <QDir>
#include <QUrl>

namespace RecoveryFile {

namespace {

constexpr QByteArrayView kMagic = "Pennix recovery file";
constexpr QByteArrayView kPageField = "Page: ";
constexpr QByteArrayView kEncodingField = "Encoding: ";
constexpr QByteArrayView kStampField = "Stamp: ";
// The stamp of a page whose file was not there.
constexpr QByteArrayView kNoFile = "none";

// The header line that starts at `from`, without its LF; moves `from` past it.
std::optional<QByteArrayView> headerLine(QByteArrayView bytes, qsizetype &from)
{
    // Only LF ends a header line. A CR before it would stay in the line, so a header with CR LF
    // breaks does not match kMagic and counts as damaged.
    const qsizetype lf = bytes.indexOf('\n', from);
    if (lf < 0)
        return std::nullopt;
    const QByteArrayView line = bytes.sliced(from, lf - from);
    from = lf + 1;
    return line;
}

std::optional<QByteArrayView> field(QByteArrayView line, QByteArrayView name)
{
    if (!line.startsWith(name))
        return std::nullopt;
    return line.sliced(name.size());
}

std::optional<TextCodec::Encoding> encodingNamed(QByteArrayView name)
{
    // The name has to match, byte for byte, what header() writes from TextCodec::name.
    for (const TextCodec::Encoding encoding : TextCodec::allEncodings()) {
        if (TextCodec::name(encoding).toUtf8() == name)
            return encoding;
    }
    return std::nullopt;
}

// "device inode size modified changed", the times in nanoseconds.
QByteArray stampText(const FileStamp &stamp)
{
    if (!stamp.exists)
        return kNoFile.toByteArray();
    return QByteArray::number(stamp.device) + ' ' + QByteArray::number(stamp.inode) + ' '
        + QByteArray::number(stamp.size) + ' ' + QByteArray::number(stamp.modifiedNs) + ' '
        + QByteArray::number(stamp.changedNs);
}

std::optional<FileStamp> stampFrom(QByteArrayView text)
{
    if (text == kNoFile)
        return FileStamp{};
    // split() keeps empty parts, so a doubled space, as in "1 2 3  4 5", gives six parts and the
    // stamp is refused.
    const QList<QByteArray> parts = text.toByteArray().split(' ');
    if (parts.size() != 5)
        return std::nullopt;
    bool ok[5] = {};
    const FileStamp stamp{.exists = true,
                          .device = parts[0].toULongLong(&ok[0]),
                          .inode = parts[1].toULongLong(&ok[1]),
                          .size = parts[2].toLongLong(&ok[2]),
                          .modifiedNs = parts[3].toLongLong(&ok[3]),
                          .changedNs = parts[4].toLongLong(&ok[4])};
    // A part that is no number converts to 0, which could pass for a real value; only the flags
    // tell the two apart.
    if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4]))
        return std::nullopt;
    return stamp;
}

// A page that names no file, or one whose full path names it.
bool namesFileForSure(const QString &page)
{
    return page.isEmpty() || page == QStringLiteral("Untitled") || QDir::isAbsolutePath(page);
}

} // namespace

QByteArray header(const QString &page, TextCodec::Encoding encoding, const FileStamp &stamp)
{
    // The name is percent-encoded so that no character of it, a line break
    // included, can end the header line.
    QByteArray bytes = kMagic.toByteArray() + '\n';
    // Slashes and spaces stay readable, while a percent sign becomes %25, so that decoding gives
    // the same name back: "/tmp/a 5%" is written as "/tmp/a 5%25".
    bytes += kPageField.toByteArray() + QUrl::toPercentEncoding(page, "/ ") + '\n';
    bytes += kEncodingField.toByteArray() + TextCodec::name(encoding).toUtf8() + '\n';
    bytes += kStampField.toByteArray() + stampText(stamp) + '\n';
    bytes += '\n';
    return bytes;
}

QByteArray encode(const Content &content)
{
    return header(content.page, content.encoding, content.stamp) + TextCodec::crLfUtf8(content.lines);
}

Header readHeader(QByteArrayView bytes)
{
    Header result;
    // Every early return below leaves this problem set and size at 0.
    result.problem = Problem::Damaged;
    qsizetype from = 0;
    const std::optional<QByteArrayView> magic = headerLine(bytes, from);
    if (!magic || *magic != kMagic)
        return result;
    const std::optional<QByteArrayView> pageLine = headerLine(bytes, from);
    const std::optional<QByteArrayView> page = pageLine ? field(*pageLine, kPageField) : std::nullopt;
    const std::optional<QByteArrayView> encodingLine = headerLine(bytes, from);
    const std::optional<QByteArrayView> encodingName = encodingLine ? field(*encodingLine, kEncodingField) : std::nullopt;
    if (!page || !encodingName)
        return result;
    // Files written before the stamp was kept have none: the page's file is
    // then taken for another program's.
    std::optional<QByteArrayView> line = headerLine(bytes, from);
    // Without a stamp, this line should already be the blank one and no further line is read; a
    // stamp that does not parse makes the whole header damaged.
    if (const std::optional<QByteArrayView> stampField = line ? field(*line, kStampField) : std::nullopt) {
        const std::optional<FileStamp> stamp = stampFrom(*stampField);
        if (!stamp)
            return result;
        result.stamp = *stamp;
        line = headerLine(bytes, from);
    }
    if (!line || !line->isEmpty())
        return result;
    result.size = from;

    const QByteArray pageBytes = QByteArray::fromPercentEncoding(page->toByteArray());
    const std::optional<TextCodec::Encoding> encoding = encodingNamed(*encodingName);
    result.page = QString::fromUtf8(pageBytes);
    result.encodingName = QString::fromUtf8(*encodingName);
    // The bytes are checked, not the string, because fromUtf8() replaces invalid bytes and would
    // hide them. The first problem found wins, so a bad page name is reported before an unknown
    // encoding.
    if (!pageBytes.isValidUtf8())
        result.problem = Problem::UnreadablePage;
    else if (!namesFileForSure(result.page))
        result.problem = Problem::RelativePage;
    else if (!encoding)
        result.problem = Problem::UnknownEncoding;
    else
        result.problem = Problem::None;
    // UTF-8 only fills the field when the encoding is unknown; problem and encodingName tell of
    // it.
    result.encoding = encoding.value_or(TextCodec::Encoding::Utf8);
    return result;
}

std::optional<Content> decode(QByteArrayView bytes)
{
    const Header head = readHeader(bytes);
    // The size is 0 for a damaged header, so the slice stays within the bytes however few they
    // are.
    const QByteArrayView text = bytes.sliced(head.size);
    if (head.problem != Problem::None || !text.isValidUtf8())
        return std::nullopt;
    return Content{head.page, head.encoding, TextCodec::split(Utf8::toText(text)), head.stamp};
}

QString reason(Problem problem, const QString &detail)
{
    // The detail appears only for an unknown encoding and for a file too large, where it is
    // appended as it stands and so has to bring its own punctuation.
    switch (problem) {
    case Problem::None:
        break;
    case Problem::Damaged:
        return QStringLiteral("it is damaged");
    case Problem::UnknownEncoding:
        return QStringLiteral("its encoding, %1, is not one Pennix knows").arg(detail);
    case Problem::RelativePage:
        return QStringLiteral("its page name is not a full path");
    case Problem::UnreadablePage:
        return QStringLiteral("its page name is not valid UTF-8");
    case Problem::TooLarge:
        return QStringLiteral("it is too large") + detail;
    case Problem::Unreadable:
        return QStringLiteral("it cannot be read");
    }
    return QString();
}

} // namespace RecoveryFile
