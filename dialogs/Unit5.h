#pragma once

#include <QDialog>

class LinkLabel;
class QFrame;
class QLabel;
class QPushButton;

// The About box: the program's name, version and year, its icon, and a link
// to its home page.
class TFrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TFrmAbout(QWidget *parent = nullptr);

    QPushButton *BitBtn1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    LinkLabel *URLLabel1 = nullptr;

protected:
    // Esc leaves the box open: its Close button is not a cancel button.
    void keyPressEvent(QKeyEvent *event) override;
    // The window manager's close button leaves it open too: window managers
    // that draw one whatever the hints say get no way round the Close button.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void wire();
};
