#pragma once

#include <core/TextCodec.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Documents as files: whole files read, and written so that a failure never
// leaves half a file.
namespace TextFile {

// Puts bytes in a file through a temporary file in the same folder and a
// rename, so a crash or a full disk never leaves half a file. False when any
// step fails; the old file is then as it was.
bool replaceAtomically(const QString &path, const QByteArray &bytes);

// The whole file's bytes; nothing for a folder or a file that cannot be read.
std::optional<QByteArray> readBytes(const QString &path);

// Reads a file. Throws Failure("Cannot open file <path>").
TextCodec::Document read(const QString &path);
// Writes a file atomically (temporary file in the same folder, then rename),
// through a symlink to its target, keeping permission bits; a read-only file
// is refused. Throws Failure("Cannot create file <path>").
void write(const QString &path, const QStringList &lines, TextCodec::Encoding encoding);

} // namespace TextFile
