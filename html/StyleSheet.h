#pragma once

#include <html/Range.h>

#include <QByteArrayView>
#include <QList>
#include <QStringView>

namespace Html {

// A stretch of a style sheet and what it is, for colouring.
struct StyleSheetPart {
    enum Kind { Selector, Property, Value, Comment, AtRule };
    Range range;
    Kind kind;
    friend bool operator==(const StyleSheetPart &, const StyleSheetPart &) = default;
};

// The parts of the style sheet between start and end of text (a style
// element's content), in order, in one pass: selectors, property names,
// values (strings included), comments and at-rules ("@media"). Blocks nest
// as in "@media" and in nested rules. The same of UTF-8 text, in bytes.
QList<StyleSheetPart> styleSheetParts(QStringView text, int start, int end);
QList<StyleSheetPart> styleSheetParts(QByteArrayView utf8, int start, int end);

} // namespace Html
