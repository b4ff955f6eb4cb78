// View > Zoom: the page larger or smaller on the screen, kept in the
// settings. Printing uses the text font and is never zoomed.
#include <app/Unit1.h>

#include <editor/Editor.h>
#include <settings/IniFile.h>
#include <settings/SettingsLocation.h>

namespace {
// The zoom's own section, beside the Desktop keys.
const QString kZoomSection = QStringLiteral("Zoom");
const QString kStepsKey = QStringLiteral("Steps");
} // namespace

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
    ::IniFile(SettingsLocation::filePath()).writeString(kZoomSection, kStepsKey, QString::number(RichEdit1->zoom()));
}

void TForm1::restoreZoom()
{
    const QString stored = ::IniFile(SettingsLocation::filePath()).readString(kZoomSection, kStepsKey, QString());
    const std::optional<qint64> steps = ::IniFile::parseInteger(stored);
    if (steps)
        RichEdit1->setZoom(static_cast<int>(std::clamp<qint64>(*steps, Editor::minZoom, Editor::maxZoom)));
}
