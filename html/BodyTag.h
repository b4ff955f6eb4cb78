#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace Html {

// The five colours of a page's body tag: colour names ("White"), written
// into the tag's attributes as they stand.
struct BodyColors {
    QString BodyBgColor;
    QString BodyTextColor;
    QString BodyLinkColor;
    QString BodyVLinkColor;
    QString BodyALinkColor;
};

// "<BODY BGCOLOR="White" TEXT="Black" LINK="Navy" VLINK="Purple" ALINK="Red">"
QString bodyTag(const BodyColors &colors);

// Where a page's body tag stands, in QString positions.
struct BodyTagPlace {
    int start = 0;
    int length = 0;
    friend bool operator==(const BodyTagPlace &, const BodyTagPlace &) = default;
};

// The tag that begins at the page's first "<BODY" (in any letter case,
// wherever it stands, a comment included) and ends at the first '>' after
// it that is not inside a quoted attribute value. None when the page has no
// "<BODY" or the tag never ends.
std::optional<BodyTagPlace> findBodyTag(QStringView page);

} // namespace Html
