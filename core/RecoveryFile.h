#pragma once

#include <core/TextCodec.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// What a recovery file holds: a modified page's name, the encoding it is
// saved in and its text. The file is plain text a user can read: three
// header lines, a blank line, then the page as UTF-8 with CR LF breaks.
namespace RecoveryFile {

struct Content {
    QString page;  // as the caption names it: a full path, "Untitled", or empty
    TextCodec::Encoding encoding = TextCodec::Encoding::Utf8;
    QStringList lines;

    friend bool operator==(const Content &, const Content &) = default;
};

QByteArray encode(const Content &content);
// The header lines and the blank line after them: the page's text follows.
QByteArray header(const QString &page, TextCodec::Encoding encoding);
// Nothing for bytes that are not a recovery file (another file, a damaged header).
std::optional<Content> decode(QByteArrayView bytes);

} // namespace RecoveryFile
