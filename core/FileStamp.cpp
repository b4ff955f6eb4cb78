/*
 * Builds stamps from a path or an open descriptor. Both go through fromStat(), so a stamp taken
 * one way can be compared with one taken the other way; if the system call fails, the default
 * stamp with `exists` false comes back.
 */
#include <core/FileStamp.h>

#include <QFile>

#include <sys/stat.h>

namespace {

qint64 nanoseconds(const struct timespec &time)
{
    // Widened before multiplying: 2 s and 5 ns give 2000000005.
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp fromStat(const struct stat &status)
{
    return FileStamp{.exists = true,
                     .device = quint64(status.st_dev),
                     .inode = quint64(status.st_ino),
                     .size = qint64(status.st_size),
                     .modifiedNs = nanoseconds(status.st_mtim),
                     .changedNs = nanoseconds(status.st_ctim)};
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return FileStamp{};
    return fromStat(status);
}

FileStamp FileStamp::ofDescriptor(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return FileStamp{};
    return fromStat(status);
}
