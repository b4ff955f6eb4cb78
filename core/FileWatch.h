#pragma once

#include <core/FileStamp.h>

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// Keeps an eye on the file a page was last read from or written to, and
// tells when another program changes it (or puts something else in its
// place); the program's own saves pass unnoticed, since they renew the stamp.
class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);

    // The page's file and its stamp as the program read or wrote it.
    void follow(const QString &path, const FileStamp &stamp);
    // A page with no file of its own.
    void stop();

    const QString &path() const { return m_path; }
    // The file as the program last read or wrote it: what a recovery file
    // keeps, for the page to be followed again when it is recovered.
    const FileStamp &stamp() const { return m_stamp; }
    // The file is there and is no longer the one read or written.
    bool changedByOthers() const;
    // Announces the file's state again if it differs from the stamp, for a
    // change that could not be dealt with when it was first announced.
    void announceAgain();

Q_SIGNALS:
    // Once for each new state of the file that differs from the stamp.
    void changed();

private:
    void recheck();
    void watchPaths();

    QFileSystemWatcher m_watcher;
    QString m_path;
    FileStamp m_stamp;
    FileStamp m_reported;  // the last state announced by changed()
};
