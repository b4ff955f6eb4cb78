#pragma once

#include <ui/FileDialog.h>
#include <ui/OkCancelDialog.h>

class Editor;
class ImageView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class UpDown;

// The image tag wizard: an IMG element for a picture file, with its path
// relative to the working directory and its size in pixels, put into the page.
class TFrmImg : public OkCancelDialog {
    Q_OBJECT

public:
    // The element goes into the given page editor.
    explicit TFrmImg(Editor *page, QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *Editpic = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EditAlt = nullptr;
    QLineEdit *EditWidth = nullptr;
    QLineEdit *EditHeight = nullptr;
    QLineEdit *EditBorder = nullptr;
    UpDown *UpDown1 = nullptr;
    ImageView *AdvImage1 = nullptr;
    FileDialog OpenDialog1;

    void SpeedButton1Click();
    void EditAltChange();
    void BitBtn1Click() override;

private:
    void buildControls();
    void wire();
    // The element built from the five fields as they stand.
    QString element() const;

    Editor *m_page;
};
