// The settings loader, the View toggles, the line numbers and the zoom of the
// page on the screen, kept in the settings. Printing uses the text font and is never zoomed.
#include <app/Unit1.h>

#include "MainStatusBar.h"

#include <core/TextFile.h>
#include <editor/Editor.h>
#include <settings/ColorText.h>
#include <settings/FirstRunText.h>
#include <settings/FirstRunMarker.h>
#include <settings/SettingsFile.h>
#include <settings/SettingsKeys.h>

#include <QAction>
#include <QToolBar>
#include <QToolButton>

using namespace SettingsKeys;

namespace {
// Brings the window to its stored settings and stores them again when the user changes one.
// Preferences and the restore functions read each key with a default; they use menu items that
// buildMenus creates, so the menus come first. The toggles write to IniFile before they change the
// check mark and the view, so a write that throws leaves both as they were. Zoom goes the other
// way round, because the value to store is the one the editor has taken.
QColor colorFromSetting(const SettingsFile &file, const QString &key, const QString &defaultText)
{
    return ColorText::toColor(ColorText::fromText(file.readString(Desktop::section, key, defaultText)));
}
} // namespace

void TForm1::Preferences()
{
    RichEdit1->setWordWrap(IniFile->readBool(Desktop::section, Desktop::wordWrap, false));
    // The bar and its mark start out on, so only a stored false needs any work. Clearing the mark
    // from code does not trigger the item, so nothing is written back.
    if (!IniFile->readBool(Desktop::section, Desktop::toolbar, true)) {
        ToolBar1->hide();
        ToolBar2->setChecked(false);
    }
    if (!IniFile->readBool(Desktop::section, Desktop::statusbar, true)) {
        StatusBar1->hide();
        StatusBar2->setChecked(false);
    }
    if (!IniFile->readBool(Desktop::section, Desktop::wizards, true)) {
        for (QAction *button : m_wizardButtons)
            button->setVisible(false);
        Wizards2->setChecked(false);
    }
    // A stored text that gives no valid colour is passed over, and the editor keeps the colour it
    // has.
    if (const QColor background = colorFromSetting(*IniFile, Desktop::background, Desktop::defaultBackground);
        background.isValid())
        RichEdit1->setBackgroundColor(background);
    if (const QColor text = colorFromSetting(*IniFile, Desktop::fontColor, Desktop::defaultFontColor); text.isValid())
        RichEdit1->setTextColor(text);

    // The first-run text is loaded only while the marker reads as empty, and an empty text leaves
    // page and encoding untouched.
    if (m_firstRunMarker->read(*IniFile).isEmpty()) {
        TextCodec::Document firstRun = TextFile::read(FirstRunText::path());
        if (!firstRun.text.isEmpty()) {
            setEncoding(firstRun.encoding, firstRun.nearlyUtf8);
            RichEdit1->loadUtf8(std::move(firstRun.text));
        }
    }
}

// Relies on the check mark still showing the state before the click, which buildMenus sees to for
// rows with checkMark. A checked item gives visible = false: false is stored, the mark goes, and
// show(false) hides the part.
void TForm1::applyViewSetting(QAction *item, const QString &key, const std::function<void(bool)> &show)
{
    const bool visible = !item->isChecked();
    IniFile->writeBool(Desktop::section, key, visible);
    item->setChecked(visible);
    show(visible);
}

void TForm1::ToolBar2Click()
{
    applyViewSetting(ToolBar2, Desktop::toolbar, [this](bool visible) { ToolBar1->setVisible(visible); });
}

void TForm1::StatusBar2Click()
{
    applyViewSetting(StatusBar2, Desktop::statusbar, [this](bool visible) { StatusBar1->setVisible(visible); });
}

void TForm1::Wizards2Click()
{
    applyViewSetting(Wizards2, Desktop::wizards, [this](bool visible) {
        // Hidden from the right, shown from the left.
        if (visible) {
            for (QAction *button : m_wizardButtons)
                button->setVisible(true);
        } else {
            for (auto it = m_wizardButtons.crbegin(); it != m_wizardButtons.crend(); ++it)
                (*it)->setVisible(false);
        }
    });
}

void TForm1::restoreLineNumbers()
{
    // The table row has no checkMark, so the item is made checkable here; buildMenus would have
    // started it checked, while the default is off.
    LineNumbers1->setCheckable(true);
    const bool on = IniFile->readBool(View::section, View::lineNumbers, false);
    LineNumbers1->setChecked(on);
    RichEdit1->setLineNumbers(on);
}

// As the other View toggles: the key written first, then the check mark, then the margin.
void TForm1::LineNumbers1Click()
{
    // The editor is asked and not the mark, which Qt has already flipped by now.
    const bool on = !RichEdit1->lineNumbers();
    LineNumbers1->setChecked(!on);  // as it was, until the setting is written
    IniFile->writeBool(View::section, View::lineNumbers, on);
    LineNumbers1->setChecked(on);
    RichEdit1->setLineNumbers(on);
}

void TForm1::restoreCompletion()
{
    CompleteAsYouType1->setCheckable(true);
    const bool on = IniFile->readBool(View::section, View::completeAsYouType, true);
    CompleteAsYouType1->setChecked(on);
    RichEdit1->setCompletesAsTyped(on);
}

// Works as LineNumbers1Click does, with the editor's own state deciding.
void TForm1::CompleteAsYouType1Click()
{
    const bool on = !RichEdit1->completesAsTyped();
    CompleteAsYouType1->setChecked(!on);  // as it was, until the setting is written
    IniFile->writeBool(View::section, View::completeAsYouType, on);
    CompleteAsYouType1->setChecked(on);
    RichEdit1->setCompletesAsTyped(on);
}

void TForm1::zoomTo(int steps)
{
    RichEdit1->setZoom(steps);
    // The zoom is read back, so if the editor holds a request at its limit, that limit is stored
    // and not the number asked for.
    IniFile->writeString(Zoom::section, Zoom::steps, QString::number(RichEdit1->zoom()));
}

void TForm1::restoreZoom()
{
    const QString stored = IniFile->readString(Zoom::section, Zoom::steps, QString());
    const std::optional<qint64> steps = SettingsFile::parseInteger(stored);
    // Clamped while still 64 bits wide: a stored 5000000000 becomes maxZoom, where a cast to int
    // first could turn it into some other number. Text that is no integer leaves the zoom alone.
    if (steps)
        RichEdit1->setZoom(static_cast<int>(std::clamp<qint64>(*steps, Editor::minZoom, Editor::maxZoom)));
}
