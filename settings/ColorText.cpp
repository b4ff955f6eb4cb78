#include <settings/ColorText.h>

#include <core/Failure.h>
#include <settings/SettingsFile.h>

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace ColorText {

namespace {

struct NamedColor {
    const char16_t *name;
    ColorValue value;
};

constexpr std::array<NamedColor, 42> kNamedColors = {{
    {u"clBlack", 0x00000000},
    {u"clMaroon", 0x00000080},
    {u"clGreen", 0x00008000},
    {u"clOlive", 0x00008080},
    {u"clNavy", 0x00800000},
    {u"clPurple", 0x00800080},
    {u"clTeal", 0x00808000},
    {u"clGray", 0x00808080},
    {u"clSilver", 0x00C0C0C0},
    {u"clRed", 0x000000FF},
    {u"clLime", 0x0000FF00},
    {u"clYellow", 0x0000FFFF},
    {u"clBlue", 0x00FF0000},
    {u"clFuchsia", 0x00FF00FF},
    {u"clAqua", 0x00FFFF00},
    {u"clWhite", 0x00FFFFFF},
    {u"clNone", kNoColor},
    {u"clScrollBar", kSystemColorBase + 0},
    {u"clBackground", kSystemColorBase + 1},
    {u"clActiveCaption", kSystemColorBase + 2},
    {u"clInactiveCaption", kSystemColorBase + 3},
    {u"clMenu", kSystemColorBase + 4},
    {u"clWindow", kSystemColorBase + 5},
    {u"clWindowFrame", kSystemColorBase + 6},
    {u"clMenuText", kSystemColorBase + 7},
    {u"clWindowText", kSystemColorBase + 8},
    {u"clCaptionText", kSystemColorBase + 9},
    {u"clActiveBorder", kSystemColorBase + 10},
    {u"clInactiveBorder", kSystemColorBase + 11},
    {u"clAppWorkSpace", kSystemColorBase + 12},
    {u"clHighlight", kSystemColorBase + 13},
    {u"clHighlightText", kSystemColorBase + 14},
    {u"clBtnFace", kSystemColorBase + 15},
    {u"clBtnShadow", kSystemColorBase + 16},
    {u"clGrayText", kSystemColorBase + 17},
    {u"clBtnText", kSystemColorBase + 18},
    {u"clInactiveCaptionText", kSystemColorBase + 19},
    {u"clBtnHighlight", kSystemColorBase + 20},
    {u"cl3DDkShadow", kSystemColorBase + 21},
    {u"cl3DLight", kSystemColorBase + 22},
    {u"clInfoText", kSystemColorBase + 23},
    {u"clInfoBk", kSystemColorBase + 24},
}};

struct PaletteColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop's display colours, by number, as this desktop's palette
// has them: each screen element is given the role that draws the like
// element in Qt's widgets.
constexpr std::array<PaletteColor, 25> kSystemColors = {{
    {QPalette::Active, QPalette::Button},            // scroll bar
    {QPalette::Active, QPalette::Dark},              // desktop
    {QPalette::Active, QPalette::Highlight},         // active caption
    {QPalette::Inactive, QPalette::Highlight},       // inactive caption
    {QPalette::Active, QPalette::Window},            // menu
    {QPalette::Active, QPalette::Base},              // window
    {QPalette::Active, QPalette::Shadow},            // window frame
    {QPalette::Active, QPalette::WindowText},        // menu text
    {QPalette::Active, QPalette::Text},              // window text
    {QPalette::Active, QPalette::HighlightedText},   // caption text
    {QPalette::Active, QPalette::Button},            // active border
    {QPalette::Inactive, QPalette::Button},          // inactive border
    {QPalette::Active, QPalette::Mid},               // application work space
    {QPalette::Active, QPalette::Highlight},         // highlight
    {QPalette::Active, QPalette::HighlightedText},   // highlight text
    {QPalette::Active, QPalette::Button},            // button face
    {QPalette::Active, QPalette::Dark},              // button shadow
    {QPalette::Disabled, QPalette::Text},            // grey text
    {QPalette::Active, QPalette::ButtonText},        // button text
    {QPalette::Inactive, QPalette::HighlightedText}, // inactive caption text
    {QPalette::Active, QPalette::Light},             // button highlight
    {QPalette::Active, QPalette::Shadow},            // 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},          // 3-D light
    {QPalette::Active, QPalette::ToolTipText},       // tool-tip text
    {QPalette::Active, QPalette::ToolTipBase},       // tool-tip background
}};

QColor fromRgbValue(ColorValue value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

QString toText(ColorValue value)
{
    for (const NamedColor &named : kNamedColors) {
        if (named.value == value)
            return QString::fromUtf16(named.name);
    }
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

ColorValue fromText(const QString &text)
{
    for (const NamedColor &named : kNamedColors) {
        if (QString::compare(text, QStringView(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    // The same integer forms as the yes/no values: decimal (a negative one
    // stands for its 32-bit two's complement), "$" hex or "0x" hex.
    if (const std::optional<qint64> number = SettingsFile::parseInteger(text))
        return static_cast<ColorValue>(*number);
    throw Failure(QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
}

// A value of another kind (top byte neither 0 nor a known display colour,
// and not "no colour") stands for the RGB colour of its low 24 bits, as the
// classic drawing services read such values.
QColor toColor(ColorValue value)
{
    if (value == kNoColor)
        return QColor();
    if (value >= kSystemColorBase && value - kSystemColorBase < kSystemColors.size()) {
        const PaletteColor &system = kSystemColors.at(value - kSystemColorBase);
        return QGuiApplication::palette().color(system.group, system.role);
    }
    return fromRgbValue(value);
}

// An invalid colour gives "no colour"; transparency is dropped.
ColorValue fromColor(const QColor &color)
{
    if (!color.isValid())
        return kNoColor;
    const QColor rgb = color.toRgb();
    return ColorValue(rgb.red()) | ColorValue(rgb.green()) << 8 | ColorValue(rgb.blue()) << 16;
}

} // namespace ColorText
