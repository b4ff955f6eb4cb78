#include "Unit7.h"

#include "WindowSetup.h"

TFrmFont::TFrmFont(QWidget *parent) : QDialog(parent)
{
    WindowSetup::removeCaptionButtons(this);
    WindowSetup::design(this, QStringLiteral("FrmFont"), QStringLiteral("<FONT> Settings"), {427, 215},
                        WindowSetup::Border::Fixed);
}
