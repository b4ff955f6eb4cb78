/*
 * Builds the preferences dialog and moves its values between the controls and the settings file.
 * Activation of the window runs FormActivate(), which fills the controls from the file. OK runs
 * BitBtn1Click(), which writes them back, calls the settings loader and hides the dialog. The
 * dialog keeps no copy of the settings: between those two steps the controls alone hold them.
 */
#include <dialogs/Unit3.h>

#include <controls/ColorComboBox.h>
#include <settings/ColorText.h>
#include <settings/SettingsFile.h>
#include <settings/SettingsKeys.h>
#include <settings/SettingsLocation.h>
#include <ui/ActiveWindowWatch.h>
#include <ui/DesignScale.h>
#include <ui/Guard.h>
#include <ui/WindowSetup.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace {
// These words are both the items of the drop-down and what OK compares the typed text with, so the
// two uses must stay the same.
constexpr QLatin1StringView kYes{"Yes"};
constexpr QLatin1StringView kNo{"No"};
constexpr ColorText::ColorValue kLargestPlainColor = 0x00FFFFFF;

// Shows a stored colour in a drop-down. The drop-downs list plain colours
// only: a desktop colour ("clWindow") or "no colour" is none of them, whatever
// it looks like on this desktop, and leaves the drop-down as it was.
void showStoredColor(ColorComboBox *dropDown, const QString &text)
{
    // A plain colour fits in the low 24 bits; a value above 0x00FFFFFF is left alone.
    const ColorText::ColorValue value = ColorText::fromText(text);
    if (value > kLargestPlainColor)
        return;
    // Filling in a stored value is no choice by the user, so the drop-down sends no signals for
    // it.
    const QSignalBlocker blocker(dropDown);
    dropDown->setColor(ColorText::toColor(value));
}

QString storedColor(const ColorComboBox *dropDown)
{
    return ColorText::toText(ColorText::fromColor(dropDown->color()));
}
} // namespace

using namespace SettingsKeys;

TForm3::TForm3(std::function<void()> settingsLoader, QWidget *parent)
    : OkCancelDialog(parent), m_settingsLoader(std::move(settingsLoader))
{
    WindowSetup::removeCaptionButtons(this);
    const QPoint place(318, 181);
    WindowSetup::design(this, QStringLiteral("Form3"), QStringLiteral("Pennix Settings"), {268, 199},
                        WindowSetup::Border::Sizeable, &place);
    // wire() comes after this, so that the controls exist before anything is connected.
    buildControls();
    wire();
}

void TForm3::buildControls()
{
    const DesignScale scale(font());
    const int fieldWidth = scale(145);

    GroupBox1 = new QGroupBox(QStringLiteral("Pennix Preferences"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(scale(QRect(4, 4, 253, 117)));

    // The labels are children of the group box, so their places count from its corner and not from
    // the dialog's.
    auto addLabel = [&](const QString &name, const QString &text, QPoint designPlace) {
        auto *label = new QLabel(text, GroupBox1);
        label->setObjectName(name);
        label->move(scale(designPlace.x()), scale(designPlace.y()));
        label->adjustSize();
        return label;
    };
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Word Wrap"), {8, 24});
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Background"), {8, 52});
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("Font Color"), {8, 80});

    // The width comes from the design, but the height is the control's own hint, so that the text
    // fits whatever the style and font. The name is for lookup and has no effect on the layout.
    auto placeField = [&](QComboBox *field, const QString &name, QPoint designPlace) {
        field->setObjectName(name);
        field->setGeometry(scale(designPlace.x()), scale(designPlace.y()), fieldWidth, field->sizeHint().height());
    };
    // Any text can be typed; only "Yes" exactly turns wrap on, so nothing
    // may complete or correct what is typed.
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setEditable(true);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({kNo, kYes});
    placeField(ComboBox1, QStringLiteral("ComboBox1"), {94, 18});
    ColorComboBoxEx1 = new ColorComboBox(QColor(0xC0, 0xC0, 0xC0), GroupBox1);
    placeField(ColorComboBoxEx1, QStringLiteral("ColorComboBoxEx1"), {94, 49});
    ColorComboBoxEx2 = new ColorComboBox(Qt::black, GroupBox1);
    placeField(ColorComboBoxEx2, QStringLiteral("ColorComboBoxEx2"), {94, 79});

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(scale(QRect(88, 128, 81, 33)));
    // Enter presses OK unless another button takes it.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(scale(QRect(176, 128, 81, 33)));

    // Each call puts the second control right after the first, so the calls have to run in this
    // order to form one chain.
    setTabOrder(ComboBox1, ColorComboBoxEx1);
    setTabOrder(ColorComboBoxEx1, ColorComboBoxEx2);
    setTabOrder(ColorComboBoxEx2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

void TForm3::wire()
{
    // The watch is a child of the dialog and is deleted with it. Each activation loads the file
    // again, so choices not yet confirmed with OK give way to the stored ones.
    connect(new ActiveWindowWatch(this), &ActiveWindowWatch::activated, this, guarded(this, [this] { FormActivate(); }));
    connectButtons();
}

void TForm3::FormActivate()
{
    const SettingsFile settings(SettingsLocation::filePath());
    const bool wrap = settings.readBool(Desktop::section, Desktop::wordWrap, false);
    {
        const QSignalBlocker blocker(ComboBox1);
        // Index 1 is "Yes" because buildControls() adds "No" first; a change to that order has to
        // be made here too.
        ComboBox1->setCurrentIndex(wrap ? 1 : 0);
        ComboBox1->setEditText(wrap ? kYes : kNo);
    }
    showStoredColor(ColorComboBoxEx1, settings.readString(Desktop::section, Desktop::background, Desktop::defaultBackground));
    showStoredColor(ColorComboBoxEx2, settings.readString(Desktop::section, Desktop::fontColor, Desktop::defaultFontColor));
}

void TForm3::BitBtn1Click()
{
    const SettingsFile settings(SettingsLocation::filePath());
    // The comparison is case-sensitive and trims nothing: "yes" or "Yes " is stored as false.
    settings.writeBool(Desktop::section, Desktop::wordWrap, ComboBox1->currentText() == kYes);
    // Both colours are written from what the drop-downs hold, whether or not the user changed
    // them.
    settings.writeString(Desktop::section, Desktop::background, storedColor(ColorComboBoxEx1));
    settings.writeString(Desktop::section, Desktop::fontColor, storedColor(ColorComboBoxEx2));
    // The loader runs after the writes, so that it finds the new values in the file. It must not
    // be empty: calling an empty std::function throws, and the dialog would then stay open.
    m_settingsLoader();
    // Hiding keeps the dialog and its controls for the next time it is shown.
    hide();
}
