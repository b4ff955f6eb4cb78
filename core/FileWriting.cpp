#include "FileWriting.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace FileWriting {

namespace {

// Closes its descriptor when it goes, for the paths that give up.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // A close that fails can lose written bytes (network file systems report
    // late errors here), so it counts.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A file created for this write that is removed again unless kept.
class TemporaryFile {
public:
    // A short name, whatever the file's own name, so that any name that can
    // be saved can be saved this way.
    TemporaryFile(const QByteArray &folder, mode_t mode, int access)
    {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100 && !m_descriptor.isOpen(); ++attempt) {
            QByteArray name = folder + "/.pnx";
            for (int i = 0; i < 6; ++i)
                name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
            const int fd = ::open(name.constData(), access | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                m_descriptor = Descriptor(fd);
                m_name = name;
            } else if (errno != EEXIST) {
                return;
            }
        }
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    bool isOpen() const { return m_descriptor.isOpen(); }
    int fd() const { return m_descriptor.get(); }
    bool close() { return m_descriptor.close(); }
    const QByteArray &name() const { return m_name; }
    // The file now belongs where it was renamed to, or must survive.
    void keep() { m_name.clear(); }

private:
    Descriptor m_descriptor;
    QByteArray m_name;
};

using Pieces = QList<QByteArrayView>;

bool writeAll(int fd, const char *data, qint64 size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(std::min<qint64>(size, 1 << 30)), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

// The pieces one after the other from the start of the file.
bool writeAll(int fd, const Pieces &pieces)
{
    off_t offset = 0;
    for (const QByteArrayView piece : pieces) {
        if (!writeAll(fd, piece.data(), piece.size(), offset))
            return false;
        offset += piece.size();
    }
    return true;
}

qint64 totalSize(const Pieces &pieces)
{
    qint64 size = 0;
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    return size;
}

// The whole of one file copied to the start of another.
bool copyContents(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return ::ftruncate(to, offset) == 0;
        if (!writeAll(to, buffer.data(), got, offset))
            return false;
        offset += got;
    }
}

bool syncFolder(const QByteArray &folder)
{
    const Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen())
        return false;
    // Some file systems cannot sync a folder; their renames are as durable
    // as they get.
    return ::fsync(fd.get()) == 0 || errno == EINVAL || errno == ENOTSUP;
}

// The access ACL beyond the mode bits. True when there is nothing to copy.
bool copyAcl(const char *from, int to)
{
    const int extended = ::acl_extended_file(from);
    if (extended <= 0)
        return extended == 0 || errno == ENOTSUP;
    const acl_t acl = ::acl_get_file(from, ACL_TYPE_ACCESS);
    if (!acl)
        return false;
    const bool copied = ::acl_set_fd(to, acl) == 0;
    ::acl_free(acl);
    return copied;
}

// Every extended attribute the program can see, except the ACL's own (which
// copyAcl carries).
bool copyAttributes(const char *from, int to)
{
    ssize_t length = ::listxattr(from, nullptr, 0);
    if (length < 0)
        return errno == ENOTSUP;
    std::vector<char> names(size_t(length) + 1);
    length = ::listxattr(from, names.data(), names.size());
    if (length < 0)
        return false;
    for (const char *name = names.data(); name < names.data() + length; name += qstrlen(name) + 1) {
        if (qstrcmp(name, "system.posix_acl_access") == 0 || qstrcmp(name, "system.posix_acl_default") == 0)
            continue;
        const ssize_t size = ::getxattr(from, name, nullptr, 0);
        if (size < 0)
            return false;
        std::vector<char> value(size_t(size) + 1);
        const ssize_t got = ::getxattr(from, name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(to, name, value.data(), size_t(got), 0) != 0)
            return false;
    }
    return true;
}

enum class Replacement { Done, Failed, CannotKeepFile };

// Gives the new file everything of the old one that the rename would lose.
// False when any of it cannot be given.
bool takeOverMetadata(const char *from, const struct stat &old, int to)
{
    struct stat now {};
    if (::fstat(to, &now) != 0)
        return false;
    // Before the mode: a change of owner clears the set-user and set-group bits.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(to, old.st_uid, old.st_gid) != 0)
        return false;
    if (!copyAcl(from, to) || !copyAttributes(from, to))
        return false;
    if (::fchmod(to, old.st_mode & 07777) != 0 || ::fstat(to, &now) != 0)
        return false;
    // The system may drop a bit silently (set-group for a group not ours).
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

Replacement replaceByRename(const QByteArray &target, const struct stat *old, const Pieces &pieces,
                            FileStamp *stamp)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    // A new file gets the usual mode through the creation mask; a replacement
    // is private until it has the old file's owner and mode.
    TemporaryFile temporary(folder, old ? 0600 : 0666, O_WRONLY);
    if (!temporary.isOpen())
        return Replacement::Failed;

    if (!writeAll(temporary.fd(), pieces))
        return Replacement::Failed;
    // The metadata after the bytes: writing would clear the special mode bits.
    if (old && !takeOverMetadata(target.constData(), *old, temporary.fd()))
        return Replacement::CannotKeepFile;
    if (::fsync(temporary.fd()) != 0)
        return Replacement::Failed;
    // The rename gives the file a new change time: the stamp is taken after
    // it, from a second descriptor that outlives the checked close.
    const Descriptor witness(::fcntl(temporary.fd(), F_DUPFD_CLOEXEC, 0));
    if (!witness.isOpen() || !temporary.close())
        return Replacement::Failed;
    if (::rename(temporary.name().constData(), target.constData()) != 0)
        return Replacement::Failed;
    temporary.keep();
    *stamp = FileStamp::ofDescriptor(witness.get());
    return syncFolder(folder) ? Replacement::Done : Replacement::Failed;
}

// The file keeps its identity: the new bytes go over the old ones, after a
// backup copy that puts the old bytes back if the write fails.
Outcome writeInPlace(const QByteArray &target, const struct stat &old, const Pieces &pieces)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    TemporaryFile backup(folder, 0600, O_RDWR);
    if (!backup.isOpen())
        return {};
    Descriptor file(::open(target.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen() || !copyContents(file.get(), backup.fd()) || ::fsync(backup.fd()) != 0)
        return {};

    const auto restoreMode = [&] {
        struct stat now {};
        // Writing clears the special bits for an owner without the privilege
        // to keep them; only the owner may set them again.
        if (::fstat(file.get(), &now) == 0 && (now.st_mode & 07777) != (old.st_mode & 07777))
            ::fchmod(file.get(), old.st_mode & 07777);
    };
    if (writeAll(file.get(), pieces) && ::ftruncate(file.get(), totalSize(pieces)) == 0
        && ::fsync(file.get()) == 0) {
        restoreMode();
        const FileStamp stamp = FileStamp::ofDescriptor(file.get());
        if (file.close())
            return {Status::Written, stamp, QString()};
    } else if (copyContents(backup.fd(), file.get()) && ::fsync(file.get()) == 0) {
        restoreMode();
        return {};
    }
    const QString kept = QFile::decodeName(backup.name());
    backup.keep();
    return {Status::BackupKept, FileStamp{}, kept};
}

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

Outcome writeBytes(const QString &path, const QByteArray &bytes)
{
    return writeBytes(path, Pieces{QByteArrayView(bytes)});
}

Outcome writeBytes(const QString &path, const Pieces &pieces)
{
    const QString resolved = resolvedTarget(path);
    if (resolved.isEmpty())
        return {};
    const QByteArray target = QFile::encodeName(resolved);

    struct stat old {};
    if (::stat(target.constData(), &old) != 0) {
        if (errno != ENOENT)
            return {};
        FileStamp stamp;
        if (replaceByRename(target, nullptr, pieces, &stamp) != Replacement::Done)
            return {};
        return {Status::Written, stamp, QString()};
    }
    if (S_ISDIR(old.st_mode))
        return {};
    if (!S_ISREG(old.st_mode))
        return {Status::NotRegularFile, FileStamp{}, QString()};
    // A read-only file is refused, not replaced (the folder may be writable).
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return {};

    if (old.st_nlink == 1) {
        FileStamp stamp;
        switch (replaceByRename(target, &old, pieces, &stamp)) {
        case Replacement::Done:
            return {Status::Written, stamp, QString()};
        case Replacement::Failed:
            return {};
        case Replacement::CannotKeepFile:
            break;
        }
    }
    return writeInPlace(target, old, pieces);
}

} // namespace FileWriting
