#include <core/RecoveryFile.h>

#include <QUrl>

namespace RecoveryFile {

namespace {

constexpr QByteArrayView kMagic = "Pennix recovery file";
constexpr QByteArrayView kPageField = "Page: ";
constexpr QByteArrayView kEncodingField = "Encoding: ";

// The header line that starts at `from`, without its LF; moves `from` past it.
std::optional<QByteArrayView> headerLine(QByteArrayView bytes, qsizetype &from)
{
    const qsizetype lf = bytes.indexOf('\n', from);
    if (lf < 0)
        return std::nullopt;
    const QByteArrayView line = bytes.sliced(from, lf - from);
    from = lf + 1;
    return line;
}

std::optional<QByteArrayView> field(QByteArrayView bytes, qsizetype &from, QByteArrayView name)
{
    const std::optional<QByteArrayView> line = headerLine(bytes, from);
    if (!line || !line->startsWith(name))
        return std::nullopt;
    return line->sliced(name.size());
}

std::optional<TextCodec::Encoding> encodingNamed(QByteArrayView name)
{
    for (const TextCodec::Encoding encoding : TextCodec::allEncodings()) {
        if (TextCodec::name(encoding).toUtf8() == name)
            return encoding;
    }
    return std::nullopt;
}

} // namespace

QByteArray header(const QString &page, TextCodec::Encoding encoding)
{
    // The name is percent-encoded so that no character of it, a line break
    // included, can end the header line.
    QByteArray bytes = kMagic.toByteArray() + '\n';
    bytes += kPageField.toByteArray() + QUrl::toPercentEncoding(page, "/ ") + '\n';
    bytes += kEncodingField.toByteArray() + TextCodec::name(encoding).toUtf8() + '\n';
    bytes += '\n';
    return bytes;
}

QByteArray encode(const Content &content)
{
    return header(content.page, content.encoding) + TextCodec::crLfUtf8(content.lines);
}

std::optional<Content> decode(QByteArrayView bytes)
{
    qsizetype from = 0;
    const std::optional<QByteArrayView> magic = headerLine(bytes, from);
    if (!magic || *magic != kMagic)
        return std::nullopt;
    const std::optional<QByteArrayView> page = field(bytes, from, kPageField);
    if (!page)
        return std::nullopt;
    const std::optional<QByteArrayView> encodingName = field(bytes, from, kEncodingField);
    const std::optional<TextCodec::Encoding> encoding = encodingName ? encodingNamed(*encodingName) : std::nullopt;
    const std::optional<QByteArrayView> blank = headerLine(bytes, from);
    if (!encoding || !blank || !blank->isEmpty())
        return std::nullopt;
    return Content{QString::fromUtf8(QByteArray::fromPercentEncoding(page->toByteArray())), *encoding,
                   TextCodec::split(QString::fromUtf8(bytes.sliced(from)))};
}

} // namespace RecoveryFile
