#include <wizards/Unit8.h>

#include <ui/WindowSetup.h>

TFrmImg::TFrmImg(QWidget *parent) : QDialog(parent)
{
    WindowSetup::removeCaptionButtons(this);
    WindowSetup::design(this, QStringLiteral("FrmImg"), QStringLiteral("<IMG SRC> Settings"), {580, 263},
                        WindowSetup::Border::Fixed);
}
