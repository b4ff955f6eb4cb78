/*
 * Turns design pixels into real ones by one factor, fixed at construction from the font's height.
 */
#include <ui/DesignScale.h>

#include <QApplication>
#include <QFontMetrics>

#include <cmath>

DesignScale::DesignScale(const QFont &font)
{
    constexpr double designZeroHeight = 16.0;
    m_factor = QFontMetrics(font).height() / designZeroHeight;
}

QFont DesignScale::windowFont()
{
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

int DesignScale::operator()(int designPixels) const
{
    // Rounds halves away from zero: height 20 gives factor 1.25, so 10 becomes 12.5, then 13.
    return int(std::lround(designPixels * m_factor));
}

QRect DesignScale::operator()(QRect design) const
{
    return {(*this)(design.x()), (*this)(design.y()), (*this)(design.width()), (*this)(design.height())};
}
