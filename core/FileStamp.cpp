#include <core/FileStamp.h>

#include <QFile>

#include <sys/stat.h>

namespace {

FileStamp fromStat(const struct stat &status)
{
    return FileStamp{.exists = true,
                     .device = quint64(status.st_dev),
                     .inode = quint64(status.st_ino),
                     .size = qint64(status.st_size),
                     .modifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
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
