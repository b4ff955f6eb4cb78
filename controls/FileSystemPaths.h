#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The path rules the explorer's controls follow, as pure functions.
namespace FileSystemPaths {

// The directories on the way from the root to a directory, in Qt's "/" form,
// the directory itself last: "/a/b" gives "/", "/a", "/a/b".
QStringList levels(const QString &directory);

// Of the mount points, the one the directory lies on: the longest that is the
// directory itself or one of its ancestors. Empty when none is.
QString volumeOf(const QStringList &mountPoints, const QString &directory);

// File systems that hold no files of the user's (proc, sysfs, cgroup, ...).
bool isPseudoFileSystem(QByteArrayView type);

} // namespace FileSystemPaths
