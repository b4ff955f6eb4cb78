#include <core/TextFile.h>

#include <core/Failure.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace TextFile {

namespace {

// Links followed in a row before a chain counts as a loop: Linux's own limit
// for one path.
constexpr int kMaxLinkHops = 40;

// The file a write must replace: a symlink is followed (through chains of
// links) to its target so the link itself stays. Empty for a link loop.
QString resolvedTarget(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return QString();
}

} // namespace

bool replaceAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile::commit() reports success when its last buffered write fails
    // (a full disk, a file-size limit): flush by hand and check first.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> readBytes(const QString &path)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

TextCodec::Document read(const QString &path)
{
    const auto failure = [&path] {
        return Failure(QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path));
    };
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        throw failure();
    return TextCodec::decode(*bytes);
}

void write(const QString &path, const QStringList &lines, TextCodec::Encoding encoding)
{
    const auto failure = [&path] {
        return Failure(QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(path));
    };
    const QString target = resolvedTarget(path);
    if (target.isEmpty())
        throw failure();

    const QFileInfo existing(target);
    std::optional<QFileDevice::Permissions> permissions;
    if (existing.exists()) {
        if (existing.isDir() || !existing.isWritable())
            throw failure();
        permissions = existing.permissions();
    }

    if (!replaceAtomically(target, TextCodec::encode(lines, encoding)))
        throw failure();
    // QSaveFile gives the new file the old one's permissions; make sure of it
    // where the temporary file's creation mask got in the way.
    if (permissions && QFile::permissions(target) != *permissions)
        QFile::setPermissions(target, *permissions);
}

} // namespace TextFile
