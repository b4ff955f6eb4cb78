/*
 * Answers questions about paths and file system types by comparing strings, without reading the
 * disk. Both path functions clean their input first, so doubled or trailing slashes do not affect
 * the result.
 */
#include <controls/FileSystemPaths.h>

#include <QDir>

#include <algorithm>
#include <array>

namespace FileSystemPaths {

QStringList levels(const QString &directory)
{
    const QString path = QDir::cleanPath(directory);
    if (!path.startsWith(QLatin1Char('/')))
        return {path};
    QStringList result{QStringLiteral("/")};
    // The search starts past the leading slash: "/a/b" finds the one at 2 and adds "/a"; the whole
    // path follows after the loop, unless it is the root already added.
    for (qsizetype slash = path.indexOf(QLatin1Char('/'), 1); slash != -1; slash = path.indexOf(QLatin1Char('/'), slash + 1))
        result << path.left(slash);
    if (path != QLatin1String("/"))
        result << path;
    return result;
}

QString volumeOf(const QStringList &mountPoints, const QString &directory)
{
    const QString path = QDir::cleanPath(directory);
    QString best;
    qsizetype bestLength = -1;
    for (const QString &mount : mountPoints) {
        const QString root = QDir::cleanPath(mount);
        // The slash required after the prefix keeps "/home" from claiming "/homework". The root
        // needs its own case, as its slash is already part of the prefix.
        const bool contains = path == root || (root == QLatin1String("/") && path.startsWith(root))
            || (path.startsWith(root) && path.at(root.size()) == QLatin1Char('/'));
        if (contains && root.size() > bestLength) {
            best = mount;
            bestLength = root.size();
        }
    }
    return best;
}

bool isPseudoFileSystem(QByteArrayView type)
{
    static constexpr std::array<QByteArrayView, 22> pseudo = {
        "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs", "devpts",
        "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs", "proc", "pstore",
        "rpc_pipefs", "securityfs", "selinuxfs", "sysfs", "tracefs", "rootfs"};
    return std::find(pseudo.begin(), pseudo.end(), type) != pseudo.end();
}

} // namespace FileSystemPaths
