#pragma once

#include <QByteArrayView>

#include <optional>

// How a long line is cut into units for the engine's measuring cache (the
// reason is told in LongLineStyling.cpp): pure rules over the line's UTF-8
// bytes, which the engine glue only applies.
namespace LongLineUnits {

// The styles units take, all looking exactly like style 0.
inline constexpr int firstStyle = 1;
inline constexpr int styleCount = 3;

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

// The style of a unit: chosen by its text, and never `previous`, the style of
// the unit before, so that a change restyles only the units up to the first
// that keeps its style.
char unitStyle(QByteArrayView unit, char previous);

} // namespace LongLineUnits
