#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// How a long line is cut into units for the engine's measuring cache (the
// reason is told in LongLineStyling.cpp): pure rules over the line's UTF-8
// bytes, which the engine glue only applies.
namespace LongLineUnits {

// The styles units take, all looking exactly like style 0: each unit's in
// one family of two styles, never the family of the unit before it.
inline constexpr int firstStyle = 1;
inline constexpr int familyCount = 3;
inline constexpr int styleCount = 2 * familyCount;

// The family of a unit style, or -1 for any other style.
constexpr int familyOf(char style)
{
    return style >= firstStyle && style < firstStyle + styleCount ? (style - firstStyle) % familyCount : -1;
}

// Cuts inside a run without spaces: never before minUnit bytes, always by
// maxUnit bytes (plus at most three of a UTF-8 sequence), below the 30 bytes
// the engine's cache keeps.
inline constexpr qsizetype minUnit = 16;
inline constexpr qsizetype maxUnit = 26;
// A run after a space is cut only when it is at least this long: a shorter
// one stays one unit, as in text with spaces.
inline constexpr qsizetype longRun = 30;

constexpr bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// The length of the unit the bytes start with: a word with the spaces after
// it, or the piece of a run without spaces up to its cut. A cut never splits
// a UTF-8 sequence, and it depends on the bytes from the unit's start only.
// afterSpace: the unit follows a space or starts the line (a short run then
// stays whole). endsLine: the bytes run to the end of the line; when they do
// not, nothing means the unit may go on past them.
std::optional<qsizetype> unitLength(QByteArrayView bytes, bool afterSpace, bool endsLine);

// The style of a unit: the first style of a family chosen by its text, and
// never the family of `previous`, the style the unit before ends in, so that
// a change restyles only the units up to the first that keeps its style.
char unitStyle(QByteArrayView unit, char previous);

// The styles of a unit's bytes, given its style (any other style than a
// unit style, such as the line end's, goes to the whole unit). A word with
// the spaces after it is one piece in that style. A number, or a piece of a
// run without spaces (an inlined picture, say), is unlike any other, and
// every piece the engine has not measured before goes through Qt's text
// layout: such a unit is measured in pieces of two ASCII characters, or one
// other character, which repeat on any page, in the two styles of its family
// by turns.
void appendUnitStyles(QByteArrayView unit, char style, QByteArray &styles);

} // namespace LongLineUnits
