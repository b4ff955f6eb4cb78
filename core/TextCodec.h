#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Documents as bytes: file bytes in, the editor's UTF-8 out, and back.
// A UTF-16 byte-order mark reads the file as UTF-16; valid UTF-8 (with or
// without its mark) as UTF-8; anything else as Windows-1252 with its five
// unassigned bytes kept one to one, so every byte survives. CR LF, a lone CR
// and a lone LF each end a line; lines are written with CR LF, in the
// encoding the file was read in, its byte-order mark included.
namespace TextCodec {

enum class Encoding { Utf8, Utf8WithMark, Windows1252, Iso8859_15, Utf16LE, Utf16BE };

// Every encoding, in the order the menus offer them.
QList<Encoding> allEncodings();
// "UTF-8", "UTF-8 with BOM", "Windows-1252", "ISO-8859-15", "UTF-16 LE", "UTF-16 BE".
QString name(Encoding encoding);
// False for the code pages that cannot hold some characters.
bool holdsEveryCharacter(Encoding encoding);

// A page's text as the editor holds it: UTF-8, every line ended by CR LF.
// The lines of such a text, or of any UTF-8 whose lines end in CR LF, CR or
// LF; a U+FEFF at the start is a character of the first line.
QStringList linesOf(QByteArrayView utf8);
// The lines as the editor holds them: UTF-8, each line followed by CR LF, a
// lone CR or LF inside one made CR LF too.
QByteArray crLfUtf8(const QStringList &lines);

struct Document {
    // The page as the editor holds it (see linesOf): what the file's lines
    // give, its byte-order mark not included.
    QByteArray text;
    Encoding encoding = Encoding::Utf8;
    // Read as Windows-1252, though it is UTF-8 but for a few stray bytes: a
    // page the user most likely wants reopened as UTF-8.
    bool nearlyUtf8 = false;

    QStringList lines() const { return linesOf(text); }
};

// Decoding and encoding of whole files' bytes. A valid UTF-8 file goes to
// the text as it stands but for its line breaks, without lines between.
Document decode(QByteArray bytes);
// The bytes read in the encoding the user chose instead. A byte-order mark of
// that encoding is no part of the text; UTF-8 marks a stray byte with U+FFFD,
// and UTF-16 a lone last byte.
Document decodeAs(QByteArray bytes, Encoding encoding);
QByteArray encode(const QStringList &lines, Encoding encoding);
// True when every character of the lines has a place in the encoding.
bool canEncode(const QStringList &lines, Encoding encoding);
// The encoding encode() really uses: lines in a code page holding a
// character that code page lacks are written as UTF-8 instead, whole file,
// so nothing typed is lost (the file reads back as the same text).
Encoding encodingFor(const QStringList &lines, Encoding wanted);

// A file's bytes in pieces to be written one after the other. The pieces
// may point into the text they were made from: valid while it is.
struct Pieces {
    QList<QByteArrayView> pieces;
    QByteArray copy;  // the text with its breaks made CR LF, where it needed that

    QByteArray joined() const;
};
// The bytes encode(linesOf(utf8), encoding) gives for UTF-8 or UTF-8 with
// BOM, made without the lines: the text itself where its breaks are CR LF
// already. Nothing for another encoding or for bytes that are not valid
// UTF-8 (the lines would hold U+FFFD for them).
std::optional<Pieces> encodeUtf8(QByteArrayView utf8, Encoding encoding);

// Windows-1252, the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D as U+0081 etc.
QString fromWindows1252(QByteArrayView bytes);
// Valid UTF-8 as UTF-8, anything else as Windows-1252.
QString decodeText(QByteArrayView bytes);
// Text with CR LF breaks between lines and after the last one.
QString join(const QStringList &lines);
// A text split at CR LF, CR or LF; a break at the end gives no extra line.
QStringList split(const QString &text);

} // namespace TextCodec
