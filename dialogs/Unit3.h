#pragma once

#include <QDialog>

#include <functional>

class ColorComboBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The preferences dialog: word wrap and the editor's two colours, read from
// the settings file each time the dialog becomes the program's active window
// and written back by OK, which then has the main window apply them.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    // The settings loader is the main window's: OK runs it after writing.
    explicit TForm3(std::function<void()> settingsLoader, QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    ColorComboBox *ColorComboBoxEx1 = nullptr;
    ColorComboBox *ColorComboBoxEx2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();

public Q_SLOTS:
    // Esc, and closing the window by other means, press Cancel.
    void reject() override;

private:
    void buildControls();
    void wire();

    std::function<void()> m_settingsLoader;
};
