// View > Zoom: the page larger or smaller on the screen, kept in the
// settings. Printing uses the text font and is never zoomed.
#include <app/Unit1.h>

#include <editor/Editor.h>
#include <settings/SettingsFile.h>
#include <settings/SettingsKeys.h>

using namespace SettingsKeys;

void TForm1::ZoomIn1Click()
{
    zoomTo(RichEdit1->zoom() + 1);
}

void TForm1::ZoomOut1Click()
{
    zoomTo(RichEdit1->zoom() - 1);
}

void TForm1::NormalSize1Click()
{
    zoomTo(0);
}

void TForm1::zoomTo(int steps)
{
    RichEdit1->setZoom(steps);
    IniFile->writeString(Zoom::section, Zoom::steps, QString::number(RichEdit1->zoom()));
}

void TForm1::restoreZoom()
{
    const QString stored = IniFile->readString(Zoom::section, Zoom::steps, QString());
    const std::optional<qint64> steps = SettingsFile::parseInteger(stored);
    if (steps)
        RichEdit1->setZoom(static_cast<int>(std::clamp<qint64>(*steps, Editor::minZoom, Editor::maxZoom)));
}
