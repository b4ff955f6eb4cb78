#pragma once

#include <QColor>

#include <utility>

// What the tests of the colours measure them by: the sixteen backgrounds the
// preferences offer, and the contrast of a colour on one.
namespace Legibility {

inline constexpr std::pair<const char *, QRgb> dropDownColours[] = {
    {"Black", 0x000000}, {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080}, {"Purple", 0x800080}, {"Teal", 0x008080}, {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000}, {"Lime", 0x00FF00}, {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF}, {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

// WCAG 2 relative luminance and contrast ratio.
double luminance(const QColor &color);
double contrast(const QColor &a, const QColor &b);

// The text colour that reads on a background: black or white.
QColor textColourOn(const QColor &background);

} // namespace Legibility
