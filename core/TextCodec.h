#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Documents as bytes: bytes in, lines out, and back.
// Valid UTF-8 is read as UTF-8; anything else as Windows-1252 with its five
// unassigned bytes kept one to one, so every byte survives. CR LF, a lone CR
// and a lone LF each end a line; lines are written with CR LF.
namespace TextCodec {

enum class Encoding { Utf8, Windows1252 };

struct Document {
    QStringList lines;
    Encoding encoding = Encoding::Utf8;
};

// Decoding and encoding of whole files' bytes.
Document decode(const QByteArray &bytes);
QByteArray encode(const QStringList &lines, Encoding encoding);
// The encoding encode() really uses: Windows-1252 lines holding a character
// that code page lacks are written as UTF-8 instead, whole file, so nothing
// typed is lost (the file reads back as the same text).
Encoding encodingFor(const QStringList &lines, Encoding wanted);
// Windows-1252, the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D as U+0081 etc.
QString fromWindows1252(QByteArrayView bytes);
// Valid UTF-8 as UTF-8, anything else as Windows-1252.
QString decodeText(QByteArrayView bytes);
// Text with CR LF breaks between lines and after the last one.
QString join(const QStringList &lines);
// A text split at CR LF, CR or LF; a break at the end gives no extra line.
QStringList split(const QString &text);

} // namespace TextCodec
