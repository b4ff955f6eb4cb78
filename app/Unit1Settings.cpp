// The settings loader and the View toggles.
#include <app/Unit1.h>

#include <core/TextFile.h>
#include <editor/Editor.h>
#include <settings/ColorText.h>
#include <settings/FirstRunText.h>
#include <settings/IniFile.h>
#include <settings/SettingsLocation.h>

#include <QAction>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {
const QString kDesktop = QStringLiteral("Desktop");

QColor colorFromSetting(const ::IniFile &file, const QString &key, const QString &defaultText)
{
    return ColorText::toColor(ColorText::fromText(file.readString(kDesktop, key, defaultText)));
}
} // namespace

void TForm1::Preferences()
{
    IniFile = std::make_unique<::IniFile>(SettingsLocation::filePath());

    RichEdit1->setWordWrap(IniFile->readBool(kDesktop, QStringLiteral("WordWrap"), false));
    if (!IniFile->readBool(kDesktop, QStringLiteral("Toolbar"), true)) {
        ToolBar1->hide();
        ToolBar2->setChecked(false);
    }
    if (!IniFile->readBool(kDesktop, QStringLiteral("Statusbar"), true)) {
        StatusBar1->hide();
        StatusBar2->setChecked(false);
    }
    if (!IniFile->readBool(kDesktop, QStringLiteral("Wizards"), true)) {
        for (QAction *button : m_wizardButtons)
            button->setVisible(false);
        Wizards2->setChecked(false);
    }
    if (const QColor background = colorFromSetting(*IniFile, QStringLiteral("Background"), QStringLiteral("clSilver"));
        background.isValid())
        RichEdit1->setBackgroundColor(background);
    if (const QColor text = colorFromSetting(*IniFile, QStringLiteral("Fontcolor"), QStringLiteral("clBlack")); text.isValid())
        RichEdit1->setTextColor(text);

    if (IniFile->readString(kDesktop, QStringLiteral("New"), QString()).isEmpty()) {
        TextCodec::Document firstRun = TextFile::read(FirstRunText::path());
        if (!firstRun.text.isEmpty()) {
            setEncoding(firstRun.encoding, firstRun.nearlyUtf8);
            RichEdit1->loadUtf8(std::move(firstRun.text));
        }
    }
}

void TForm1::applyViewSetting(QAction *item, const QString &key, const std::function<void(bool)> &show)
{
    const bool visible = !item->isChecked();
    IniFile->writeBool(kDesktop, key, visible);
    item->setChecked(visible);
    show(visible);
}

void TForm1::ToolBar2Click()
{
    applyViewSetting(ToolBar2, QStringLiteral("Toolbar"), [this](bool visible) { ToolBar1->setVisible(visible); });
}

void TForm1::StatusBar2Click()
{
    applyViewSetting(StatusBar2, QStringLiteral("Statusbar"), [this](bool visible) { StatusBar1->setVisible(visible); });
}

void TForm1::Wizards2Click()
{
    applyViewSetting(Wizards2, QStringLiteral("Wizards"), [this](bool visible) {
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
