/*
 * Reports when the followed file departs from its recorded stamp. The watcher's signals are only a
 * prompt: recheck() takes a fresh stamp and compares it with m_stamp and m_reported before it
 * emits.
 */
#include <core/FileWatch.h>

#include <QFileInfo>

FileWatch::FileWatch(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::recheck);
    // A file replaced by a rename is a new file the watch on the old one
    // never sees: the folder's change tells of it.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::recheck);
}

void FileWatch::follow(const QString &path, const FileStamp &stamp)
{
    stop();
    m_path = QFileInfo(path).absoluteFilePath();
    m_stamp = stamp;
    m_reported = stamp;
    watchPaths();
}

void FileWatch::stop()
{
    if (const QStringList watched = m_watcher.files() + m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_path.clear();
    m_stamp = m_reported = FileStamp{};
}

bool FileWatch::changedByOthers() const
{
    if (m_path.isEmpty())
        return false;
    const FileStamp now = FileStamp::of(m_path);
    return now.exists && now != m_stamp;
}

void FileWatch::announceAgain()
{
    // Forgets the last announcement, so that recheck() does not hold back a state already
    // reported.
    m_reported = m_stamp;
    recheck();
}

void FileWatch::recheck()
{
    if (m_path.isEmpty())
        return;
    // The watcher drops a file that was removed or replaced, so the watch is renewed, and before
    // the stamp is taken, to leave no gap between them.
    watchPaths();
    const FileStamp now = FileStamp::of(m_path);
    if (!now.exists || now == m_stamp || now == m_reported)
        return;
    // Recorded before the signal, so a slot that leads back here does not announce the same state
    // twice.
    m_reported = now;
    Q_EMIT changed();
}

void FileWatch::watchPaths()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}
