/*
 * Turns a picture file's path into its stated size and a preview image. The extension alone picks
 * the decoder. The whole file is loaded into memory, tested for a missing end where the decoder
 * would not report one, and decoded from that same buffer. Failures leave as a thrown Failure.
 */
#include "PictureFile.h"

#include "ImageView.h"

#include <core/Failure.h>
#include <core/PictureBytes.h>
#include <core/TextFile.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

// What Qt's readers say of data they cannot decode; a file cut off before
// its end gets the same words.
constexpr QLatin1StringView kDamagedData{"Unable to read image data"};

bool isWhole(const QByteArray &format, const QByteArray &bytes)
{
    if (format == "gif")
        return PictureBytes::gifIsWhole(bytes);
    if (format == "jpeg")
        return PictureBytes::jpegIsWhole(bytes);
    return true;  // the other readers fail on a cut-off file themselves
}

} // namespace

QByteArray PictureFile::formatFor(const QString &fileName)
{
    // Only the part after the last dot counts: "a.png.JPG" gives "jpg" and so "jpeg".
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return QByteArrayLiteral("jpeg");
    for (const char *format : {"gif", "png", "webp", "svg"})
        if (extension == QLatin1String(format))
            return QByteArray(format);
    return {};
}

Picture PictureFile::read(const QString &path, QSize previewBound)
{
    const QByteArray format = formatFor(path);
    if (format.isEmpty())
        throw Failure(QStringLiteral("Unknown picture file extension (.") + QFileInfo(path).suffix() + QLatin1Char(')'));

    std::optional<QByteArray> read = TextFile::readBytes(path);
    if (!read)
        throw Failure(QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path));
    QByteArray &bytes = *read;
    if (!isWhole(format, bytes))
        throw Failure(kDamagedData);
    // The buffer works on `bytes` itself, not on a copy, so `bytes` must stay alive and unchanged
    // until the reader is done.
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format);
    // Otherwise a file whose content belies its extension could be decoded in another format than
    // the one tested above.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    reader.setQuality(100);

    Picture picture;
    picture.size = format == "gif" ? PictureBytes::gifScreenSize(bytes) : reader.size();
    const QSize fitted = ImageView::fittedSize(picture.size, previewBound);
    // A long thin picture can fit to a side of 0; expandedTo() makes 200 x 0 into 200 x 1, so that
    // something is left to decode.
    if (picture.size.isValid() && fitted != picture.size)
        reader.setScaledSize(fitted.expandedTo(QSize(1, 1)));
    picture.preview = reader.read();
    if (picture.preview.isNull())
        throw Failure(reader.errorString());
    // A reader that cannot tell the size beforehand was given no scaled size either, so the
    // preview has the picture's full size.
    if (!picture.size.isValid())
        picture.size = picture.preview.size();
    return picture;
}
