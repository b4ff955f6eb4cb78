#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// File names as the system keeps them: bytes. The program speaks of files in
// text, which Qt turns into UTF-8 bytes and back (QFile::encodeName and
// decodeName, whatever the locale); a name that is not UTF-8, from an old
// archive or a Windows share, cannot make that trip: it comes back as another
// name, with U+FFFD for each stray byte, and Qt's folder listings leave it
// out. These checks keep the program from taking one file for another.
namespace FileNames {

// The text of a name's bytes, when turning it back gives the same bytes;
// nothing for a name that is not UTF-8.
std::optional<QString> decoded(QByteArrayView name);

// A name's bytes as the user is shown them: its UTF-8 as text, each byte
// that is not UTF-8 as \xE9.
QString shown(QByteArrayView name);

// For a path in text that leads to no file: the bytes of the path on disk it
// was decoded from, when a name on the way there is not UTF-8. Nothing for any
// other path, at the cost of one look at the disk for a path with U+FFFD.
std::optional<QByteArray> undecodedOriginal(const QString &path);

// The files of a folder (regular files, through links; not hidden ones)
// whose names are not UTF-8, sorted, as the system keeps them: Qt's listings
// leave them out. Nothing for a folder that cannot be read.
QList<QByteArray> undecodableFiles(const QString &folder);

// What the program was about to do with a file.
enum class Use { Open, Save };

// The failure for a path whose bytes are not UTF-8: "Cannot open file
// /site/caf\xE9.html: its name is not valid UTF-8, ...".
QString undecodableMessage(Use use, QByteArrayView path);

// Throws Failure(undecodableMessage()) for a path that undecodedOriginal()
// traces to a name that is not UTF-8, so that the file is neither taken for a
// missing one nor saved beside itself under another name.
void refuseUndecoded(const QString &path, Use use);

} // namespace FileNames
