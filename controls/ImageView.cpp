/*
 * Holds one image and paints it at the size fittedSize computes from the view's present size, so a
 * resize needs no stored state updated.
 */
#include "ImageView.h"

#include <QPainter>

namespace {
constexpr QColor kBackground(0xC0, 0xC0, 0xC0);

int scaledSide(int side, int to, int from)
{
    // The product is formed in 64 bits so that large sides do not overflow; the division rounds
    // down.
    return int(qint64(side) * to / from);
}
} // namespace

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
}

QSize ImageView::fittedSize(QSize picture, QSize view)
{
    if (picture.isEmpty())
        return picture;
    QSize fitted = picture;
    if (fitted.width() > view.width())
        fitted = {view.width(), scaledSide(picture.height(), view.width(), picture.width())};
    // Scales from the original size again, not from the rounded one: 400x300 in a 200x100 view
    // becomes 200x150, then 133x100.
    if (fitted.height() > view.height())
        fitted = {scaledSide(picture.width(), view.height(), picture.height()), view.height()};
    return fitted;
}

void ImageView::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void ImageView::clear()
{
    setPicture(QImage());
}

QRect ImageView::pictureRect() const
{
    if (!hasPicture())
        return {};
    return {QPoint(0, 0), fittedSize(m_picture.size(), size())};
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (!hasPicture())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_picture);
}
