#include <wizards/Unit2.h>

#include <ui/WindowSetup.h>

TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    WindowSetup::removeCaptionButtons(this);
    WindowSetup::design(this, QStringLiteral("Form2"), QStringLiteral("<BODY> Settings"), {516, 296},
                        WindowSetup::Border::Fixed);
}
