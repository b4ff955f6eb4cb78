#pragma once

#include <QDialog>

// The font tag wizard: a FONT element with face, colour and size.
class TFrmFont : public QDialog {
    Q_OBJECT

public:
    explicit TFrmFont(QWidget *parent = nullptr);
};
