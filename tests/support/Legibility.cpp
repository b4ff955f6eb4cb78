/*
 * Derives contrast from the luminance of linearised sRGB channels, and picks black or white text
 * by the background's luminance alone.
 */
#include "Legibility.h"

#include <algorithm>
#include <cmath>

namespace Legibility {

double luminance(const QColor &color)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Ordering the two makes the arguments interchangeable; black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColourOn(const QColor &background)
{
    // Black and white contrast equally where (L + 0.05) squared is 1.05 * 0.05, at L of about
    // 0.179.
    return luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace Legibility
