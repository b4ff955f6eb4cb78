#pragma once

#include <core/FileStamp.h>
#include <core/PieceReader.h>
#include <core/TextCodec.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Documents as files: whole files read, and written so that a failure never
// leaves half a file.
namespace TextFile {

// Puts bytes in a file so that a crash or a full disk never leaves half a
// file, keeping the file's owner, mode, attributes and other names (see
// FileWriting.h). False when any step fails; the old file is then as it was.
bool replaceAtomically(const QString &path, const QByteArray &bytes);
// The same for bytes in pieces, written one after the other.
bool replaceAtomically(const QString &path, const QList<QByteArrayView> &pieces);

// The whole file's bytes; nothing for anything but a regular file (a folder,
// a FIFO, a device, a socket: refused at once, never waited on), a file that
// cannot be read, or one too large for the memory there is.
std::optional<QByteArray> readBytes(const QString &path);
// The same file's bytes a piece at a time, from its start, each handed to
// `take` until it returns false or the file ends: a file of any size read
// through without holding it. False when the file cannot be read.
bool readPieces(const QString &path, const std::function<bool(QByteArrayView piece)> &take);

// Reads a file. Throws Failure("Cannot open file <path>"), followed by its
// size and the limit it passes for a file too large to edit.
TextCodec::Document read(const QString &path);
// Reads a file in the encoding the user chose. Throws as read() does.
TextCodec::Document readAs(const QString &path, TextCodec::Encoding encoding);

// UTF-8 files from this size on are read in pieces straight into the page.
inline constexpr qint64 kPiecesFrom = qint64(4) << 20;

// A file opened for the editor: a large UTF-8 file, surveyed, to be read in
// pieces (see PieceReader); any other already read whole, as read() reads it.
class Opened {
public:
    Opened(TextCodec::Document document);
    Opened(Opened &&) noexcept;
    Opened &operator=(Opened &&) noexcept;
    ~Opened();

    // The file's pieces; null when it was read whole into document.
    PieceReader *pieces() const;
    // UTF-8, with or without its mark, for a file read in pieces.
    TextCodec::Encoding piecesEncoding() const;
    // The file read whole again as it is now, as read() reads it: for when
    // its pieces changed since its first pass. Throws as read() does.
    TextCodec::Document readWhole() const;

    TextCodec::Document document;

private:
    friend Opened open(const QString &path);
    struct File;
    Opened(std::unique_ptr<File> file);
    std::unique_ptr<File> m_file;
};
// Opens a file for the editor. Throws as read() does.
Opened open(const QString &path);
// Writes a file whole or not at all, through a symlink to its target,
// keeping what makes it the same file; a read-only file is refused. Gives the
// stamp of the file as written. Throws Failure("Cannot create file <path>"),
// or a message of its own for a pipe or a device.
FileStamp write(const QString &path, const QStringList &lines, TextCodec::Encoding encoding);
// Writes a text as the editor holds it (UTF-8, CR LF breaks) as the same
// bytes write() gives for its lines. A UTF-8 page goes from the text itself,
// without lines between. Throws as write() does.
FileStamp write(const QString &path, QByteArrayView utf8, TextCodec::Encoding encoding);

} // namespace TextFile
