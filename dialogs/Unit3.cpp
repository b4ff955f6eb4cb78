#include <dialogs/Unit3.h>

#include <ui/WindowSetup.h>

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    WindowSetup::removeCaptionButtons(this);
    const QPoint place(318, 181);
    WindowSetup::design(this, QStringLiteral("Form3"), QStringLiteral("Pennix Settings"), {268, 199},
                        WindowSetup::Border::Sizeable, &place);
}
