#pragma once

#include <core/FileStamp.h>
#include <core/TextCodec.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// What a recovery file holds: a modified page's name, the encoding it is
// saved in, the stamp its file had when the page was last read from it or
// written to it, and its text. The file is plain text a user can read: four
// header lines, a blank line, then the page as UTF-8 with CR LF breaks.
namespace RecoveryFile {

struct Content {
    Content() = default;
    Content(QString page, TextCodec::Encoding encoding, QStringList lines, FileStamp stamp = FileStamp{})
        : page(std::move(page)), encoding(encoding), lines(std::move(lines)), stamp(stamp)
    {
    }

    QString page;  // as the caption names it: a full path, "Untitled", or empty
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf8;
    QStringList lines;
    // Not existing for a page without a file, one whose file was not there
    // yet, and a recovery file that does not say.
    FileStamp stamp;

    friend bool operator==(const Content &, const Content &) = default;
};

// Why a recovery file cannot be recovered as it stands.
enum class Problem {
    None,
    Damaged,          // no header of a recovery file, or text that is not UTF-8
    UnknownEncoding,  // an encoding this program does not know
    RelativePage,     // a page name that is not a full path: it names no file for sure
    UnreadablePage,   // a page name that is not UTF-8
    TooLarge,         // more than the memory there is lets the editor hold
    Unreadable,       // the file cannot be read at all
};

// A recovery file's header as read, and what stands in the way of its page.
struct Header {
    QString page;
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf8;
    FileStamp stamp;
    qsizetype size = 0;  // the header's bytes, blank line included: the text follows
    Problem problem = Problem::None;
    QString encodingName;  // as the file names it, for an encoding not known
};

QByteArray encode(const Content &content);
// The header lines and the blank line after them: the page's text follows.
QByteArray header(const QString &page, TextCodec::Encoding encoding, const FileStamp &stamp);
// The header at the start of a file: the first bytes of the file, at least
// all of its header. Damaged for bytes that are not a recovery file.
Header readHeader(QByteArrayView bytes);
// The whole file's content; nothing unless the header has no problem and the
// text is UTF-8.
std::optional<Content> decode(QByteArrayView bytes);
// What the user reads about a problem, after the file's name: "its encoding,
// KOI8-R, is not one Pennix knows". The detail is the encoding's name, or the
// end of the memory guard's message for a file too large.
QString reason(Problem problem, const QString &detail = QString());

} // namespace RecoveryFile
