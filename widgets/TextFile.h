#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Documents as files: bytes in, lines out, and back.
// Valid UTF-8 is read as UTF-8; anything else as Windows-1252 with its five
// unassigned bytes kept one to one, so every byte survives. CR LF, a lone CR
// and a lone LF each end a line; lines are written with CR LF.
namespace TextFile {

enum class Encoding { Utf8, Windows1252 };

struct Document {
    QStringList lines;
    Encoding encoding = Encoding::Utf8;
};

// Decoding and encoding of whole files' bytes.
Document decode(const QByteArray &bytes);
QByteArray encode(const QStringList &lines, Encoding encoding);
// Text with CR LF breaks between lines and after the last one.
QString join(const QStringList &lines);
// A text split at CR LF, CR or LF; a break at the end gives no extra line.
QStringList split(const QString &text);

// Reads a file. Throws Failure("Cannot open file <path>").
Document read(const QString &path);
// Writes a file atomically (temporary file in the same folder, then rename),
// through a symlink to its target, keeping permission bits; a read-only file
// is refused. Throws Failure("Cannot create file <path>").
void write(const QString &path, const QStringList &lines, Encoding encoding);

} // namespace TextFile
