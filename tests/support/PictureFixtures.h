#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>

// Picture files made in the test, small unless asked otherwise.
namespace PictureFixtures {

// The colours of a GIF's frames, in order: the first frame red, the next green.
inline const QList<QColor> kGifFrameColours = {Qt::red, Qt::green, Qt::blue, Qt::white};

// A GIF with a logical screen of the given size and one frame for each
// rectangle, each frame filled with its colour from kGifFrameColours.
QByteArray gif(QSize screen, const QList<QRect> &frames);
// A GIF whose single frame covers the whole screen.
QByteArray gif(QSize size);

// A picture of one colour written by Qt's own writer ("jpeg", "png", "webp").
QByteArray encoded(QSize size, const char *format, QColor colour = Qt::red, bool progressive = false);

// A grey baseline JPEG of any size, written block by block: every 8 x 8 block
// is flat, two bits each, so 30,000 x 30,000 pixels take 3.5 MB.
QByteArray flatJpeg(QSize size);

// An SVG drawing that states the given size.
QByteArray svg(QSize size);

} // namespace PictureFixtures
