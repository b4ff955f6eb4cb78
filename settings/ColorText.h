#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// Colour identifier text: how a colour is written in the settings file.
// A colour value is 32 bits: $00BBGGRR for a plain colour, $80000000 + n for
// the desktop's display colour number n, $1FFFFFFF for no colour.
namespace ColorText {

using ColorValue = quint32;

inline constexpr ColorValue kNoColor = 0x1FFFFFFF;
inline constexpr ColorValue kSystemColorBase = 0x80000000;

// "clSilver" for a named colour, otherwise "$" and eight upper-case hex digits.
QString toText(ColorValue value);
// A name (any letter case), a decimal integer or "$" and hex digits.
// Throws Failure("'<text>' is not a valid integer value").
ColorValue fromText(const QString &text);

// The colour a value stands for on this desktop (system colours from the
// running palette); invalid for "no colour".
QColor toColor(ColorValue value);
// The plain colour value of an RGB colour.
ColorValue fromColor(const QColor &color);

} // namespace ColorText
