#pragma once

#include <core/FileStamp.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Puts bytes in a file so that it is either whole or untouched, and stays the
// file it was: owner, group, every mode bit, extended attributes and ACLs,
// and its other names (hard links).
namespace FileWriting {

enum class Status {
    Written,
    Failed,          // nothing changed on disk
    NotRegularFile,  // a pipe, a socket or a device: refused, not replaced
    BackupKept,      // an in-place write failed and could not be undone;
                     // the old bytes are in the backup
};

struct Outcome {
    Status status = Status::Failed;
    FileStamp stamp;  // of the file as written
    QString backup;   // with BackupKept: where the old bytes are
};

// A symlink is followed (through chains of links) to its target, so the link
// stays. The bytes normally go to a temporary file in the same folder that is
// then renamed over the file and the folder synced. Where a new file could
// not be the same file (a hard link, an owner or an attribute the program may
// not set), the file is written in place after a backup copy beside it,
// which goes once the write is complete.
Outcome writeBytes(const QString &path, const QByteArray &bytes);
// The same for bytes in pieces, written one after the other, so that bytes
// held in several places need not be joined first.
Outcome writeBytes(const QString &path, const QList<QByteArrayView> &pieces);

} // namespace FileWriting
