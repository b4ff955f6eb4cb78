/*
 * Reads from /proc/meminfo how much memory is available, and words the refusal of a file too large
 * for the fixed limit or for that memory.
 */
#include <core/MemoryBudget.h>

#include <QFile>
#include <QLocale>

namespace MemoryBudget {

std::optional<qint64> availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "MemAvailable:   12345678 kB"
    const QByteArray key = "MemAvailable:";
    for (const QByteArray &line : meminfo.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const qint64 kilobytes = line.mid(key.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        // A figure that does not parse is passed over, so the caller gets nothing rather than
        // zero, which would refuse every non-empty file.
        if (ok)
            return kilobytes * 1024;
    }
    return std::nullopt;
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" bytes");
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

std::optional<QString> refusal(qint64 fileSize, std::optional<qint64> available)
{
    if (fileSize > kLargestFile) {
        return QStringLiteral(": ") + sizeText(fileSize) + QStringLiteral(" is more than Pennix can edit, at most ")
            + sizeText(kLargestFile);
    }
    // Unknown memory refuses nothing here. With 1000 bytes available the limit is 1000 / 50 = 20,
    // so a file of 20 bytes passes and one of 21 is refused.
    if (available && fileSize > *available / kBytesPerFileByte) {
        return QStringLiteral(": ") + sizeText(fileSize) + QStringLiteral(" needs about ")
            + sizeText(fileSize * kBytesPerFileByte) + QStringLiteral(" of memory to edit, and ")
            + sizeText(*available) + QStringLiteral(" is free");
    }
    return std::nullopt;
}

} // namespace MemoryBudget
