#pragma once

#include <ui/OkCancelDialog.h>

#include <QString>

class ColorComboBox;
class Editor;
class FontComboBox;
class QComboBox;
class QGroupBox;
class QLabel;

// The font tag wizard: a FONT element with face, colour and size, put into
// the page with the caret between its tags. Choices are kept from one use to
// the next.
class TFrmFont : public OkCancelDialog {
    Q_OBJECT

public:
    // The main window's editor.
    explicit TFrmFont(Editor *editor, QWidget *parent = nullptr);

    // The element's attributes, each rebuilt when its control changes.
    QString FaceAttr;
    QString ColorAttr;
    QString SizeAttr;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    FontComboBox *FontComboBoxEx1 = nullptr;
    ColorComboBox *ColorComboBoxEx1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Panel1 = nullptr;

    void FontComboBoxEx1Change();
    void ColorComboBoxEx1Change();
    void ComboBox1Change();
    void BitBtn1Click() override;

private:
    void buildControls();
    void wire();

    Editor *m_editor;
};
