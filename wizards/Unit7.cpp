/*
 * Builds a dialog that puts a FONT element in place of the editor's selection. Each change of a
 * control rebuilds one stored attribute string, and face and colour changes also restyle the
 * sample label. OK joins the three strings, so a control that was never touched adds nothing to
 * the tag. The controls must exist before their signals are connected.
 */
#include <wizards/Unit7.h>

#include <controls/ColorComboBox.h>
#include <controls/FontComboBox.h>
#include <editor/Editor.h>
#include <ui/DesignScale.h>
#include <ui/Guard.h>
#include <ui/WindowSetup.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// " NAME="value" ", or nothing for an empty value.
QString attribute(const QString &name, const QString &value)
{
    // An empty value drops the whole attribute, so clearing a control takes it out of the tag.
    // Otherwise SIZE and 3 give SIZE="3" with a space on either side, which keeps joined
    // attributes apart.
    if (value.isEmpty())
        return {};
    return u" "_s + name + u"=\""_s + value + u"\" "_s;
}

} // namespace

TFrmFont::TFrmFont(Editor *editor, QWidget *parent) : OkCancelDialog(parent), m_editor(editor)
{
    WindowSetup::removeCaptionButtons(this);
    WindowSetup::design(this, QStringLiteral("FrmFont"), QStringLiteral("<FONT> Settings"), {427, 215},
                        WindowSetup::Border::Fixed);
    buildControls();
    wire();
}

void TFrmFont::buildControls()
{
    const DesignScale scale(font());

    GroupBox1 = new QGroupBox(QStringLiteral("<FONT> SETTINGS"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(scale(QRect(5, 7, 412, 122)));

    Label1 = WindowSetup::addLabel(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Face"), {6, 29});
    FontComboBoxEx1 = new FontComboBox(GroupBox1);
    FontComboBoxEx1->setObjectName(QStringLiteral("FontComboBoxEx1"));
    FontComboBoxEx1->setGeometry(scale(QRect(54, 26, 145, 23)));

    Label2 = WindowSetup::addLabel(GroupBox1, QStringLiteral("Label2"), QStringLiteral("Color"), {6, 61});
    ColorComboBoxEx1 = new ColorComboBox(Qt::black, GroupBox1);
    ColorComboBoxEx1->setObjectName(QStringLiteral("ColorComboBoxEx1"));
    ColorComboBoxEx1->setGeometry(scale(QRect(54, 58, 145, 22)));

    Label3 = WindowSetup::addLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("Size"), {6, 93});
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);  // the list only ever offers 1 to 6
    ComboBox1->setCompleter(nullptr);                  // the text is exactly what was typed
    ComboBox1->addItems({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s});
    // Adding items to an empty combo box selects the first one, so the index is reset to leave the
    // size blank. That agrees with SizeAttr, which is empty until the user picks or types
    // something.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setGeometry(scale(QRect(54, 89, 145, 24)));

    Panel1 = new QLabel(QStringLiteral("Sample Text"), GroupBox1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setGeometry(scale(QRect(224, 24, 179, 49)));

    using WindowSetup::ButtonKind;
    BitBtn1 = WindowSetup::addButton(this, QStringLiteral("BitBtn1"), ButtonKind::Ok, QStringLiteral("&OK"),
                                     {228, 143, 85, 34});
    BitBtn1->setDefault(true);
    BitBtn2 = WindowSetup::addButton(this, QStringLiteral("BitBtn2"), ButtonKind::Cancel, QStringLiteral("&Cancel"),
                                     {332, 143, 85, 34});

    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, FontComboBoxEx1);
    setTabOrder(FontComboBoxEx1, ColorComboBoxEx1);
    setTabOrder(ColorComboBoxEx1, ComboBox1);
    BitBtn1->setFocus();  // the first stop of the tab order has the focus at the first showing
}

// Connected only now that the controls hold their first values, so that the
// attributes follow the user's choices alone.
void TFrmFont::wire()
{
    connect(FontComboBoxEx1, &FontComboBox::changed, this, guarded(this, [this] { FontComboBoxEx1Change(); }));
    connect(ColorComboBoxEx1, &ColorComboBox::changed, this, guarded(this, [this] { ColorComboBoxEx1Change(); }));
    connect(ComboBox1, &QComboBox::editTextChanged, this, guarded(this, [this] { ComboBox1Change(); }));
    connectButtons();
}

void TFrmFont::FontComboBoxEx1Change()
{
    // Changes a copy of the label's own font, so the sample keeps its size and style and only the
    // family differs.
    QFont sample = Panel1->font();
    sample.setFamily(FontComboBoxEx1->text());
    Panel1->setFont(sample);
    FaceAttr = attribute(u"FACE"_s, FontComboBoxEx1->text());
}

void TFrmFont::ColorComboBoxEx1Change()
{
    QPalette palette = Panel1->palette();
    // WindowText is the palette role a label draws its text in. The preview takes the combo box's
    // colour, while the attribute takes its text.
    palette.setColor(QPalette::WindowText, ColorComboBoxEx1->color());
    Panel1->setPalette(palette);
    ColorAttr = attribute(u"COLOR"_s, ColorComboBoxEx1->text());
}

void TFrmFont::ComboBox1Change()
{
    // Runs for typed text as well as for picks from the list, so typing +1 gives SIZE="+1". The
    // sample does not show the size.
    SizeAttr = attribute(u"SIZE"_s, ComboBox1->currentText());
}

void TFrmFont::BitBtn1Click()
{
    // The ending is two spaces and a closing tag of seven characters, so stepping back 7 + 1 = 8
    // lands between the spaces. A different ending needs a different step, which counts from the
    // end of the inserted text.
    m_editor->replaceSelection(u"<FONT"_s + FaceAttr + ColorAttr + SizeAttr + u">  </FONT>"_s);
    // Back over " </FONT>", so the caret stands between the two spaces.
    m_editor->setSelStart(m_editor->selStart() - 8);
    m_editor->setFocus();
    hide();
}
