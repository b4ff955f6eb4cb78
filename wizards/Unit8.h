#pragma once

#include <QDialog>

// The image tag wizard: an IMG element for a GIF or JPEG picture.
class TFrmImg : public QDialog {
    Q_OBJECT

public:
    explicit TFrmImg(QWidget *parent = nullptr);
};
