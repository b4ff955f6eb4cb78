#pragma once

#include <ui/OkCancelDialog.h>

class ColorComboBox;
class Editor;
class QFrame;
class QGroupBox;
class QLabel;
namespace Html {
struct BodyColors;
}

// The body tag wizard: the five page colours of a BODY element, with a
// preview. Each pick is stored in the main window's body colours at once; OK
// rewrites the page's body tag from them.
class TForm2 : public OkCancelDialog {
    Q_OBJECT

public:
    // The main window's editor and body colours.
    TForm2(Editor *editor, Html::BodyColors *bodyColors, QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    ColorComboBox *CB1 = nullptr, *CB2 = nullptr, *CB3 = nullptr, *CB4 = nullptr, *CB5 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;

    void CB1Change();
    void CB2Change();
    void CB3Change();
    void CB4Change();
    void CB5Change();
    void BitBtn1Click() override;

private:
    void buildControls();
    void wire();

    Editor *m_editor;
    Html::BodyColors *m_bodyColors;
};
