#pragma once

#include <ui/OkCancelDialog.h>

#include <functional>

class ColorComboBox;
class QComboBox;
class QGroupBox;
class QLabel;

// The preferences dialog: word wrap and the editor's two colours, read from
// the settings file each time the dialog becomes the program's active window
// and written back by OK, which then has the main window apply them.
class TForm3 : public OkCancelDialog {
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

    void FormActivate();
    void BitBtn1Click() override;

private:
    void buildControls();
    void wire();

    std::function<void()> m_settingsLoader;
};
