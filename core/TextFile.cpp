#include <core/TextFile.h>

#include <core/Failure.h>
#include <core/MemoryBudget.h>

#include "FileWriting.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {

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
    // open passes the same guard. Past that size a small read says whether
    // it grew, so that a file that did not has a buffer of just its size.
    QByteArray bytes(status.st_size, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        char probe[4096];
        const bool full = filled == bytes.size();
        char *to = full ? probe : bytes.data() + filled;
        const ssize_t got = ::read(fd, to, full ? sizeof probe : static_cast<size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return unreadable;
        if (got == 0)
            break;
        if (full) {
            if (std::optional<QString> tooLarge = MemoryBudget::refusal(filled + got, available))
                return {QByteArray(), std::move(tooLarge)};
            bytes.resize(filled + qMax<qsizetype>(got, filled / 2));
            std::memcpy(bytes.data() + filled, probe, static_cast<size_t>(got));
        }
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

// The stamp of a file written, or the failure the user is told of.
FileStamp stampOrThrow(const QString &path, const FileWriting::Outcome &outcome)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (outcome.status) {
    case FileWriting::Status::Written:
        return outcome.stamp;
    case FileWriting::Status::Failed:
        break;
    case FileWriting::Status::NotRegularFile:
        throw Failure(QStringLiteral("Cannot save to ") + shown
                      + QStringLiteral(": it is a named pipe or a device, not a regular file"));
    case FileWriting::Status::BackupKept:
        throw Failure(QStringLiteral("Cannot create file ") + shown + QStringLiteral("; its old text is kept in ")
                      + QDir::toNativeSeparators(outcome.backup));
    }
    throw Failure(QStringLiteral("Cannot create file ") + shown);
}

} // namespace

bool replaceAtomically(const QString &path, const QByteArray &bytes)
{
    return FileWriting::writeBytes(path, bytes).status == FileWriting::Status::Written;
}

bool replaceAtomically(const QString &path, const QList<QByteArrayView> &pieces)
{
    return FileWriting::writeBytes(path, pieces).status == FileWriting::Status::Written;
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

FileStamp write(const QString &path, const QStringList &lines, TextCodec::Encoding encoding)
{
    return stampOrThrow(path, FileWriting::writeBytes(path, TextCodec::encode(lines, encoding)));
}

FileStamp write(const QString &path, QByteArrayView utf8, TextCodec::Encoding encoding)
{
    if (const std::optional<TextCodec::Pieces> bytes = TextCodec::encodeUtf8(utf8, encoding))
        return stampOrThrow(path, FileWriting::writeBytes(path, bytes->pieces));
    return write(path, TextCodec::linesOf(utf8), encoding);
}

} // namespace TextFile
