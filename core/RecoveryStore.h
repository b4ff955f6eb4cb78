#pragma once

#include <core/RecoveryFile.h>

#include <QDateTime>
#include <QList>
#include <QString>

// The recovery files of the user's state folder. Each running program keeps
// its modified page in one file named after the page and the process
// ("index.html.4711-1a2b3c4d.recovery") and holds a lock on a file of its
// own while it runs, so a recovery file whose lock nobody holds belongs to a
// program that ended without saving: a crash, a kill, a lost session.
class RecoveryStore {
public:
    // A recovery file left by a program that no longer runs.
    struct Entry {
        QString path;
        QString page;  // as the file names it; for a damaged file, nothing
        QDateTime written;
        qint64 size = 0;
        RecoveryFile::Problem problem = RecoveryFile::Problem::None;
        QString reason;  // what stands in the way of recovering it, for the user
    };

    explicit RecoveryStore(QString folder = defaultFolder());
    // Ending normally, the page was saved or its changes given up: its
    // recovery file goes, and the lock with it.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    // $XDG_STATE_HOME/pennix, or ~/.local/state/pennix.
    static QString defaultFolder();
    const QString &folder() const { return m_folder; }
    // This program's recovery file; empty while it has none.
    const QString &currentFile() const { return m_current; }

    // Writes the page atomically as this program's recovery file, in place of
    // the one written before (which goes, if the page's name changed). False
    // when the folder, the lock or the file cannot be written.
    bool write(const RecoveryFile::Content &content);
    // The same for a page's text as the editor holds it (UTF-8, CR LF
    // breaks), in pieces, written as they stand.
    bool write(const QString &page, TextCodec::Encoding encoding, const QList<QByteArrayView> &text,
               const FileStamp &stamp);
    // Removes this program's recovery file.
    void remove();

    // Recovery files that no running program owns, newest first: those that
    // can be recovered, and those that cannot with their problem.
    QList<Entry> orphans() const;
    // An orphan's content, its file now this program's own recovery file.
    // The file is taken over before it is read, so that of two programs
    // recovering it at once only one gets it. Throws Failure, the file left
    // as it was, when it cannot be taken over or read ("This page is being
    // recovered by another Pennix window" when another program took it).
    RecoveryFile::Content adopt(const Entry &entry);
    void discard(const Entry &entry);

private:
    bool holdLock();
    QString fileFor(const QString &page) const;
    QString lockFile(const QString &session) const;
    bool isOwned(const QString &session) const;

    QString m_folder;
    QString m_session;  // the process id and a random tag: never the same twice
    int m_lock = -1;
    QString m_current;
};
