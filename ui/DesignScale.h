#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

// Windows are laid out in design pixels: a screen of 120 pixels per inch
// whose window font has a "0" 16 pixels high. Sizes scale by the ratio of the
// real font's height to that.
class DesignScale {
public:
    explicit DesignScale(const QFont &font);

    // The window font: the desktop's sans-serif at 8 points.
    static QFont windowFont();

    int operator()(int designPixels) const;
    QSize operator()(QSize design) const { return {(*this)(design.width()), (*this)(design.height())}; }
    QRect operator()(QRect design) const;

private:
    double m_factor = 1.0;
};
