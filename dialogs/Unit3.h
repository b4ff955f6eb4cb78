#pragma once

#include <QDialog>

// The preferences dialog: word wrap and the editor's colours.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);
};
