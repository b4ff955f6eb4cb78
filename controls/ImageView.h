#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

// A still picture previewed from the view's top-left corner: at its natural
// size when it fits, otherwise scaled down to fit, keeping its proportions.
// The rest of the view is silver; without a picture the view draws nothing.
class ImageView : public QWidget {
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);

    // The size a picture is drawn at in a view of the given size: whole
    // pixels, the width fitted first and then, if it is still too tall, the
    // height.
    static QSize fittedSize(QSize picture, QSize view);

    void setPicture(const QImage &picture);
    void clear();
    const QImage &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // Where the picture is drawn; empty without one.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
