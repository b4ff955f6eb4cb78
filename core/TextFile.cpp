#include <core/TextFile.h>

#include <core/Failure.h>
#include <core/MemoryBudget.h>

#include "FileWriting.h"

#include <QDir>
#include <QFile>

#include <memory>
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

// A file descriptor, closed with it.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Up to `size` bytes at `offset`, as pread() reads them, a signal's interruption taken back.
qint64 readAt(int fd, char *to, qint64 size, qint64 offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, to, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

// Only a regular file is read. The file is opened without waiting (a FIFO
// with no writer would block the open, one with a writer the reads) and what
// it is is asked of the open file itself, so it cannot change in between.
// Nothing, with `size` unset, for a file that cannot be read.
std::unique_ptr<Descriptor> openRegular(const QString &path, qint64 &size)
{
    auto descriptor = std::make_unique<Descriptor>(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (descriptor->fd() < 0 || ::fstat(descriptor->fd(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    size = status.st_size;
    return descriptor;
}

// The whole file from its start, of `size` bytes when it was opened.
FileBytes readOpen(int fd, qint64 size, std::optional<qint64> available)
{
    const FileBytes unreadable{QByteArray(), QString()};
    // The file may grow while it is read: what is read past its size at the
    // open passes the same guard. Past that size a small read says whether
    // it grew, so that a file that did not has a buffer of just its size.
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        char probe[4096];
        const bool full = filled == bytes.size();
        char *to = full ? probe : bytes.data() + filled;
        const qint64 got = readAt(fd, to, full ? qint64(sizeof probe) : bytes.size() - filled, filled);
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

FileBytes readFile(const QString &path)
{
    qint64 size = 0;
    const std::unique_ptr<Descriptor> descriptor = openRegular(path, size);
    if (!descriptor)
        return {QByteArray(), QString()};
    const std::optional<qint64> available = MemoryBudget::availableMemory();
    if (std::optional<QString> tooLarge = MemoryBudget::refusal(size, available))
        return {QByteArray(), std::move(tooLarge)};
    return readOpen(descriptor->fd(), size, available);
}

[[noreturn]] void throwCannotOpen(const QString &path, const QString &refusal)
{
    throw Failure(QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path) + refusal);
}

QByteArray bytesOrThrow(FileBytes file, const QString &path)
{
    if (file.refusal)
        throwCannotOpen(path, *file.refusal);
    return std::move(file.bytes);
}

QByteArray readOrThrow(const QString &path)
{
    return bytesOrThrow(readFile(path), path);
}

TextCodec::Document decodeWhole(int fd, qint64 size, std::optional<qint64> available, const QString &path)
{
    return TextCodec::decode(bytesOrThrow(readOpen(fd, size, available), path));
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

bool readPieces(const QString &path, const std::function<bool(QByteArrayView piece)> &take)
{
    qint64 size = 0;
    const std::unique_ptr<Descriptor> descriptor = openRegular(path, size);
    if (!descriptor)
        return false;
    QByteArray piece(PieceReader::kPieceSize, Qt::Uninitialized);
    for (qint64 offset = 0;;) {
        const qint64 got = readAt(descriptor->fd(), piece.data(), piece.size(), offset);
        if (got < 0)
            return false;
        if (got == 0 || !take(QByteArrayView(piece).first(got)))
            return true;
        offset += got;
    }
}

TextCodec::Document read(const QString &path)
{
    return TextCodec::decode(readOrThrow(path));
}

TextCodec::Document readAs(const QString &path, TextCodec::Encoding encoding)
{
    return TextCodec::decodeAs(readOrThrow(path), encoding);
}

struct Opened::File {
    QString path;
    std::unique_ptr<Descriptor> descriptor;
    qint64 size = 0;
    std::optional<qint64> available;
    PieceReader reader{[fd = descriptor->fd()](char *to, qint64 size, qint64 offset) {
        return readAt(fd, to, size, offset);
    }};
};

Opened::Opened(TextCodec::Document document)
    : document(std::move(document))
{
}

Opened::Opened(std::unique_ptr<File> file)
    : m_file(std::move(file))
{
}

Opened::Opened(Opened &&) noexcept = default;
Opened &Opened::operator=(Opened &&) noexcept = default;
Opened::~Opened() = default;

PieceReader *Opened::pieces() const
{
    return m_file ? &m_file->reader : nullptr;
}

TextCodec::Encoding Opened::piecesEncoding() const
{
    return m_file && m_file->reader.marked() ? TextCodec::Encoding::Utf8WithMark : TextCodec::Encoding::Utf8;
}

TextCodec::Document Opened::readWhole() const
{
    return decodeWhole(m_file->descriptor->fd(), m_file->size, m_file->available, m_file->path);
}

Opened open(const QString &path)
{
    qint64 size = 0;
    std::unique_ptr<Descriptor> descriptor = openRegular(path, size);
    if (!descriptor)
        throwCannotOpen(path, QString());
    const std::optional<qint64> available = MemoryBudget::availableMemory();
    if (std::optional<QString> tooLarge = MemoryBudget::refusal(size, available))
        throwCannotOpen(path, *tooLarge);
    auto file = std::make_unique<Opened::File>(Opened::File{path, std::move(descriptor), size, available});
    // A file that is no UTF-8, cannot be read to its end, or grew too large
    // while it was surveyed is read whole.
    if (size >= kPiecesFrom && file->reader.survey() && !MemoryBudget::refusal(file->reader.fileSize(), available))
        return Opened(std::move(file));
    return Opened(decodeWhole(file->descriptor->fd(), size, available, path));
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
