#pragma once

#include <QDialog>

class QPushButton;

// A window closed by its OK button, BitBtn1, or its Cancel button, BitBtn2:
// each runs its handler through the error rule, and Esc and closing the
// window by other means press Cancel, which hides the window.
class OkCancelDialog : public QDialog {
    Q_OBJECT

public:
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    virtual void BitBtn1Click() = 0;
    virtual void BitBtn2Click();

public Q_SLOTS:
    void reject() override;

protected:
    using QDialog::QDialog;
    // Once the window has made both buttons.
    void connectButtons();
};
