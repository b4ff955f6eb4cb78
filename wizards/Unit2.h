#pragma once

#include <QDialog>

class ColorComboBox;
class Editor;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
namespace Html {
struct BodyColors;
}

// The body tag wizard: the five page colours of a BODY element, with a
// preview. Each pick is stored in the main window's body colours at once; OK
// rewrites the page's body tag from them.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    // The main window's editor and body colours.
    TForm2(Editor *editor, Html::BodyColors *bodyColors, QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    ColorComboBox *CB1 = nullptr, *CB2 = nullptr, *CB3 = nullptr, *CB4 = nullptr, *CB5 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    void CB1Change();
    void CB2Change();
    void CB3Change();
    void CB4Change();
    void CB5Change();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void reject() override;  // Esc and the window manager's close press Cancel

private:
    void buildControls();
    void wire();

    Editor *m_editor;
    Html::BodyColors *m_bodyColors;
};
