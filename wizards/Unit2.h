#pragma once

#include <QDialog>

// The body tag wizard: the five page colours of a BODY element.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
};
