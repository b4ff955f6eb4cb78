#include <wizards/Unit7.h>

#include <ui/WindowSetup.h>

TFrmFont::TFrmFont(QWidget *parent) : QDialog(parent)
{
    WindowSetup::removeCaptionButtons(this);
    WindowSetup::design(this, QStringLiteral("FrmFont"), QStringLiteral("<FONT> Settings"), {427, 215},
                        WindowSetup::Border::Fixed);
}
