// Colour identifier text: the names and numbers colours are stored as, and
// the colours they stand for on this desktop.
#include "Failures.h"

#include <core/Failure.h>
#include <settings/ColorText.h>

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

using ColorText::ColorValue;

namespace {

// The order is part of the test: a name's position added to 0x80000000 is its value, so clWindow
// at position 5 is 0x80000005 and the last of the 25, clInfoBk, is 0x80000018. The roles in
// systemColorsFollowPalette_data() are listed in the same order, so an entry added or moved here
// must be added or moved there too.
const char *const kSystemNames[] = {
    "clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption", "clMenu",
    "clWindow", "clWindowFrame", "clMenuText", "clWindowText", "clCaptionText",
    "clActiveBorder", "clInactiveBorder", "clAppWorkSpace", "clHighlight", "clHighlightText",
    "clBtnFace", "clBtnShadow", "clGrayText", "clBtnText", "clInactiveCaptionText",
    "clBtnHighlight", "cl3DDkShadow", "cl3DLight", "clInfoText", "clInfoBk",
};

// Every letter's case flipped: "clSilver" becomes "CLsILVER".
QString flippedCase(const QString &text)
{
    QString flipped = text;
    // A digit has no case and passes through toUpper() unchanged: "cl3DLight" becomes "CL3dlIGHT".
    for (QChar &c : flipped)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return flipped;
}

// Runs the conversion inside failureMessage(), so that invalidText() can compare the whole message
// and not just the fact of a failure.
QString conversionFailure(const QString &text)
{
    return failureMessage([&text] { ColorText::fromText(text); });
}

} // namespace

// Follows colours through their three forms: text, the 32-bit ColorValue and QColor. Text and
// value are checked in both directions, value and QColor likewise, with rows for names, numbers
// and rejected text. Values from 0x80000000 on are looked up in the application's palette, so one
// test replaces that palette for a moment and must put it back.
class TestColorText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void fromNumber_data();
    void fromNumber();
    void invalidText_data();
    void invalidText();
    void toTextOfUnnamedValue_data();
    void toTextOfUnnamedValue();
    void toColor_data();
    void toColor();
    void systemColorsFollowPalette_data();
    void systemColorsFollowPalette();
    void fromColor_data();
    void fromColor();
};

void TestColorText::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ColorValue>("value");

    // Red is in the lowest byte and blue in the third, the reverse of HTML's order: clMaroon is
    // 0x00000080 and clNavy 0x00800000. clNone lies outside the 24 bits of a colour.
    const std::pair<const char *, ColorValue> plain[] = {
        {"clBlack", 0x00000000},  {"clMaroon", 0x00000080}, {"clGreen", 0x00008000},   {"clOlive", 0x00008080},
        {"clNavy", 0x00800000},   {"clPurple", 0x00800080}, {"clTeal", 0x00808000},    {"clGray", 0x00808080},
        {"clSilver", 0x00C0C0C0}, {"clRed", 0x000000FF},    {"clLime", 0x0000FF00},    {"clYellow", 0x0000FFFF},
        {"clBlue", 0x00FF0000},   {"clFuchsia", 0x00FF00FF}, {"clAqua", 0x00FFFF00},   {"clWhite", 0x00FFFFFF},
        {"clNone", 0x1FFFFFFF},
    };
    for (const auto &[name, value] : plain)
        QTest::newRow(name) << QString::fromLatin1(name) << value;
    // Counts up in step with kSystemNames, from 0x80000000 for clScrollBar.
    ColorValue number = 0x80000000;
    for (const char *name : kSystemNames)
        QTest::newRow(name) << QString::fromLatin1(name) << number++;
}

// Every name reads in any letter case and is what its value is written as.
void TestColorText::names()
{
    QFETCH(QString, name);
    QFETCH(ColorValue, value);

    // Writing gives the one exact spelling of the list, while the readings below accept other
    // cases.
    QCOMPARE(ColorText::toText(value), name);
    QCOMPARE(ColorText::fromText(name), value);
    QCOMPARE(ColorText::fromText(name.toLower()), value);
    QCOMPARE(ColorText::fromText(name.toUpper()), value);
    QCOMPARE(ColorText::fromText(flippedCase(name)), value);
}

void TestColorText::fromNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ColorValue>("value");

    QTest::newRow("dollar hex") << QStringLiteral("$00FF8000") << ColorValue(0x00FF8000);
    QTest::newRow("dollar hex lower case") << QStringLiteral("$00ff0000") << ColorValue(0x00FF0000);
    QTest::newRow("short dollar hex") << QStringLiteral("$FF") << ColorValue(0x000000FF);
    QTest::newRow("0x hex") << QStringLiteral("0x00FF0000") << ColorValue(0x00FF0000);
    // 16711680 is 255 × 65536, that is 0x00FF0000.
    QTest::newRow("decimal pure blue") << QStringLiteral("16711680") << ColorValue(0x00FF0000);
    QTest::newRow("decimal zero") << QStringLiteral("0") << ColorValue(0);
    // Negative numbers are taken as 32-bit two's complement, so -1 has all bits set.
    QTest::newRow("negative decimal") << QStringLiteral("-1") << ColorValue(0xFFFFFFFF);
    // -2147483643 is -2147483648 + 5, which as 32 bits is 0x80000005, the value of clWindow.
    QTest::newRow("negative system colour") << QStringLiteral("-2147483643") << ColorValue(0x80000005);
    QTest::newRow("system colour in hex") << QStringLiteral("$80000005") << ColorValue(0x80000005);
    QTest::newRow("no colour in hex") << QStringLiteral("$1FFFFFFF") << ColorText::kNoColor;
}

void TestColorText::fromNumber()
{
    QFETCH(QString, text);
    QFETCH(ColorValue, value);
    QCOMPARE(ColorText::fromText(text), value);
}

void TestColorText::invalidText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("name without cl") << QStringLiteral("silver");
    // Empty text is a failure, not zero.
    QTest::newRow("empty") << QString();
    QTest::newRow("name with a letter more") << QStringLiteral("clSilvery");
    QTest::newRow("space inside a name") << QStringLiteral("cl Silver");
    QTest::newRow("space before a name") << QStringLiteral(" clSilver");
    QTest::newRow("HTML colour") << QStringLiteral("#C0C0C0");
    QTest::newRow("dollar alone") << QStringLiteral("$");
    QTest::newRow("0x alone") << QStringLiteral("0x");
    QTest::newRow("digits and letters") << QStringLiteral("12abc");
    // 0x100000000 is one more than 32 bits hold; it must fail and not wrap to 0.
    QTest::newRow("more than 32 bits") << QStringLiteral("$100000000");
}

void TestColorText::invalidText()
{
    QFETCH(QString, text);
    // The message quotes the text exactly as given, with a leading space or with nothing between
    // the quotes.
    QCOMPARE(conversionFailure(text), QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
}

void TestColorText::toTextOfUnnamedValue_data()
{
    QTest::addColumn<ColorValue>("value");
    QTest::addColumn<QString>("text");
    // A value without a name is written as a dollar sign and eight upper-case hex digits.
    QTest::newRow("red 0 green 128 blue 255") << ColorValue(0x00FF8000) << QStringLiteral("$00FF8000");
    QTest::newRow("leading zeros kept") << ColorValue(0x00000001) << QStringLiteral("$00000001");
    QTest::newRow("upper-case digits") << ColorValue(0x00ABCDEF) << QStringLiteral("$00ABCDEF");
    // The names end at 0x80000018, so this value, one further, is written as a number.
    QTest::newRow("past the last system colour") << ColorValue(0x80000019) << QStringLiteral("$80000019");
    QTest::newRow("beside no colour") << ColorValue(0x1FFFFFFE) << QStringLiteral("$1FFFFFFE");
    QTest::newRow("all bits") << ColorValue(0xFFFFFFFF) << QStringLiteral("$FFFFFFFF");
}

void TestColorText::toTextOfUnnamedValue()
{
    QFETCH(ColorValue, value);
    QFETCH(QString, text);
    QCOMPARE(ColorText::toText(value), text);
    // What was written must read back as the same value, or a saved colour would change when
    // loaded.
    QCOMPARE(ColorText::fromText(text), value);
}

void TestColorText::toColor_data()
{
    QTest::addColumn<ColorValue>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("pure blue") << ColorValue(0x00FF0000) << QColor(0, 0, 255);
    QTest::newRow("pure red") << ColorValue(0x000000FF) << QColor(255, 0, 0);
    // Taken apart from the low end: 0x00 is red, 0x80 green (128) and 0xFF blue (255).
    QTest::newRow("red 0 green 128 blue 255") << ColorValue(0x00FF8000) << QColor(0, 128, 255);
    QTest::newRow("silver") << ColorValue(0x00C0C0C0) << QColor(192, 192, 192);
    QTest::newRow("other top byte: low 24 bits") << ColorValue(0x02FF8000) << QColor(0, 128, 255);
    // Without a case of its own, 0x1FFFFFFF would come out as white from its low 24 bits.
    QTest::newRow("no colour") << ColorText::kNoColor << QColor();
}

void TestColorText::toColor()
{
    QFETCH(ColorValue, value);
    QFETCH(QColor, color);
    QCOMPARE(ColorText::toColor(value), color);
}

void TestColorText::systemColorsFollowPalette_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("role");

    // One pair for each of kSystemNames, in its order. Several names share a role: clScrollBar,
    // clActiveBorder and clBtnFace are all the active Button colour.
    const std::pair<QPalette::ColorGroup, QPalette::ColorRole> roles[] = {
        {QPalette::Active, QPalette::Button},            {QPalette::Active, QPalette::Dark},
        {QPalette::Active, QPalette::Highlight},         {QPalette::Inactive, QPalette::Highlight},
        {QPalette::Active, QPalette::Window},            {QPalette::Active, QPalette::Base},
        {QPalette::Active, QPalette::Shadow},            {QPalette::Active, QPalette::WindowText},
        {QPalette::Active, QPalette::Text},              {QPalette::Active, QPalette::HighlightedText},
        {QPalette::Active, QPalette::Button},            {QPalette::Inactive, QPalette::Button},
        {QPalette::Active, QPalette::Mid},               {QPalette::Active, QPalette::Highlight},
        {QPalette::Active, QPalette::HighlightedText},   {QPalette::Active, QPalette::Button},
        {QPalette::Active, QPalette::Dark},              {QPalette::Disabled, QPalette::Text},
        {QPalette::Active, QPalette::ButtonText},        {QPalette::Inactive, QPalette::HighlightedText},
        {QPalette::Active, QPalette::Light},             {QPalette::Active, QPalette::Shadow},
        {QPalette::Active, QPalette::Midlight},          {QPalette::Active, QPalette::ToolTipText},
        {QPalette::Active, QPalette::ToolTipBase},
    };
    int number = 0;
    for (const auto &[group, role] : roles) {
        QTest::newRow(kSystemNames[number]) << number << int(group) << int(role);
        ++number;
    }
}

// The display colours come from the running palette, each from its own role.
void TestColorText::systemColorsFollowPalette()
{
    QFETCH(int, number);
    QFETCH(int, group);
    QFETCH(int, role);

    // A palette in which every group and role has a colour of its own.
    const QPalette previous = QGuiApplication::palette();
    QPalette palette;
    // Red tells the group and green the role, so a wrong one of either shows in the result. Active
    // is 0 and Base is 9 in QPalette, so clWindow must give (10, 65, 200).
    for (int g = 0; g < 3; ++g) {
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            palette.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r), QColor(10 + g, 20 + r * 5, 200));
    }
    QGuiApplication::setPalette(palette);

    const QColor shown = ColorText::toColor(ColorText::kSystemColorBase + ColorValue(number));
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the made-up palette to the rows that follow.
    QGuiApplication::setPalette(previous);
    QCOMPARE(shown, QColor(10 + group, 20 + role * 5, 200));
    // The same colour reached by name, this time against the palette the application really runs
    // with.
    QCOMPARE(ColorText::toColor(ColorText::fromText(QString::fromLatin1(kSystemNames[number]))),
             QGuiApplication::palette().color(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
}

void TestColorText::fromColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<ColorValue>("value");
    QTest::newRow("pure blue") << QColor(0, 0, 255) << ColorValue(0x00FF0000);
    // The bytes are turned round: red 255 goes lowest and green 128 above it, giving 0x000080FF.
    QTest::newRow("orange") << QColor(255, 128, 0) << ColorValue(0x000080FF);
    // Alpha 4 must not land in the top byte, where it would make a different value.
    QTest::newRow("transparency dropped") << QColor(1, 2, 3, 4) << ColorValue(0x00030201);
    // Hue 240 at full saturation is pure blue; the colour has to be converted to RGB before its
    // parts are read.
    QTest::newRow("HSV colour") << QColor::fromHsv(240, 255, 255) << ColorValue(0x00FF0000);
    // The counterpart of toColor(), which gives an invalid QColor for kNoColor.
    QTest::newRow("invalid is no colour") << QColor() << ColorText::kNoColor;
}

void TestColorText::fromColor()
{
    QFETCH(QColor, color);
    QFETCH(ColorValue, value);
    QCOMPARE(ColorText::fromColor(color), value);
}

QTEST_MAIN(TestColorText)
#include "tst_colortext.moc"
