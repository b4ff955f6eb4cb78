#include <core/TextFile.h>

#include <core/Failure.h>
#include <core/MemoryBudget.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A file's bytes, or why they could not be had.
struct FileBytes {
    QByteArray bytes;
    // Set when the file was not read: the end of the message for a file too
    // large, empty for one that cannot be read at all.
    std::optional<QString> refusal;
};

// Only a regular file is read. The file is opened without waiting (a FIFO
// with no writer would block the open, one with a writer the reads) and what
// it is is asked of the open file itself, so it cannot change in between.
FileBytes readFile(const QString &path)
{
    const FileBytes unreadable{QByteArray(), QString()};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return unreadable;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return unreadable;
    const std::optional<qint64> available = MemoryBudget::availableMemory();
    if (std::optional<QString> tooLarge = MemoryBudget::refusal(status.st_size, available))
        return {QByteArray(), std::move(tooLarge)};

    // The file may grow while it is read: what is read past its size at the
    // open passes the same guard.
    QByteArray bytes(status.st_size, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (std::optional<QString> tooLarge = MemoryBudget::refusal(filled + 1, available))
                return {QByteArray(), std::move(tooLarge)};
            bytes.resize(filled + qMax<qsizetype>(4096, filled / 2));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return unreadable;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return {std::move(bytes), std::nullopt};
}

QByteArray readOrThrow(const QString &path)
{
    FileBytes file = readFile(path);
    if (file.refusal)
        throw Failure(QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path) + *file.refusal);
    return std::move(file.bytes);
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
    FileBytes file = readFile(path);
    if (file.refusal)
        return std::nullopt;
    return std::move(file.bytes);
}

TextCodec::Document read(const QString &path)
{
    return TextCodec::decode(readOrThrow(path));
}

TextCodec::Document readAs(const QString &path, TextCodec::Encoding encoding)
{
    return TextCodec::decodeAs(readOrThrow(path), encoding);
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
