#include <dialogs/Unit5.h>

#include <ui/WindowSetup.h>

TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent)
{
    WindowSetup::removeCaptionButtons(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    const QPoint place(353, 199);
    WindowSetup::design(this, QStringLiteral("FrmAbout"), QStringLiteral("About ..."), {209, 268},
                        WindowSetup::Border::Fixed, &place);
}
