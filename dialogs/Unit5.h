#pragma once

#include <QDialog>

// The About box: the program's name, version and home page.
class TFrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TFrmAbout(QWidget *parent = nullptr);
};
