#pragma once

#include <QString>
#include <QtGlobal>

// Which file a path leads to and when it was last written: enough to tell a
// change made by another program (or a link planted in the file's place)
// from the file as the program last read or wrote it. The change time counts
// too: a program can put a file's modification time back (touch -r), never
// its change time.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;  // last write, in nanoseconds since the epoch
    qint64 changedNs = 0;   // last change of the bytes or the file's attributes, likewise

    // What the path leads to now, through symlinks; not existing when
    // nothing is there or it cannot be examined.
    static FileStamp of(const QString &path);
    // The file open on that descriptor.
    static FileStamp ofDescriptor(int descriptor);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
