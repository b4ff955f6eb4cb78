/*
 * Builds a dialog for choosing five page colours, shows them in a small preview, and writes a body
 * tag with them into the editor. The constructor creates the controls first and connects them
 * afterwards. From then on each pick recolours one part of the preview and at once stores the
 * box's text in the BodyColors object the caller passed in. That object and the editor are held as
 * plain pointers, so both must outlive their use here. BitBtn1Click turns the stored colours into
 * a tag, which replaces the one found in the text or goes in at the caret.
 */
#include <wizards/Unit2.h>

#include <controls/ColorComboBox.h>
#include <editor/Editor.h>
#include <html/BodyTag.h>
#include <ui/DesignScale.h>
#include <ui/Guard.h>
#include <ui/WindowSetup.h>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace {

// Edits a copy of the palette and sets it back, so every other role keeps its colour. WindowText
// is the role a QLabel draws its text with.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The Window role is painted by a child widget only if it fills its own background, which is why
// Panel1 turns on autoFillBackground.
void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace

TForm2::TForm2(Editor *editor, Html::BodyColors *bodyColors, QWidget *parent)
    : OkCancelDialog(parent), m_editor(editor), m_bodyColors(bodyColors)
{
    WindowSetup::removeCaptionButtons(this);
    WindowSetup::design(this, QStringLiteral("Form2"), QStringLiteral("<BODY> Settings"), {516, 296},
                        WindowSetup::Border::Fixed);
    // Must precede wire(), which connects through the CB1 to CB5 pointers assigned here.
    buildControls();
    wire();
}

void TForm2::buildControls()
{
    const DesignScale scale(font());

    GroupBox1 = new QGroupBox(QStringLiteral("<BODY> SETTINGS"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(scale(QRect(8, 16, 489, 201)));

    // Label and box are references to the member pointers, so each call fills in two members. The
    // label sits 4 units below the row's top to line up with the box's text: top 32 puts the label
    // at 36 and the box at 32 to 54.
    auto addColorRow = [this, &scale](const QString &labelName, const QString &labelText, const QString &boxName,
                                      int top, const QColor &initial, QLabel *&label, ColorComboBox *&box) {
        label = WindowSetup::addLabel(GroupBox1, labelName, labelText, {12, top + 4});
        box = new ColorComboBox(initial, GroupBox1);
        box->setObjectName(boxName);
        box->setGeometry(scale(QRect(136, top, 145, 22)));
    };
    addColorRow(QStringLiteral("Label1"), QStringLiteral("Background Color"), QStringLiteral("CB1"), 32, Qt::white,
                Label1, CB1);
    addColorRow(QStringLiteral("Label6"), QStringLiteral("Text Color"), QStringLiteral("CB2"), 64, Qt::black, Label6,
                CB2);
    addColorRow(QStringLiteral("Label7"), QStringLiteral("Link Color"), QStringLiteral("CB3"), 96, QColor(0, 0, 0x80),
                Label7, CB3);
    addColorRow(QStringLiteral("Label8"), QStringLiteral("Visited Link Color"), QStringLiteral("CB4"), 128,
                QColor(0x80, 0, 0x80), Label8, CB4);
    addColorRow(QStringLiteral("Label9"), QStringLiteral("Active Link Color"), QStringLiteral("CB5"), 160, Qt::red,
                Label9, CB5);

    // The preview: sample text and the three kinds of link on the page background.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    Panel1->setGeometry(scale(QRect(300, 44, 185, 157)));
    Panel1->setAutoFillBackground(true);
    setBackground(Panel1, CB1->color());
    // The labels are 32 units apart, like the rows of boxes. Label2 starts at 44 + 34 = 78 in the
    // dialog, close to CB2 at 16 + 64 = 80, so each sample stands beside its box.
    Label2 = WindowSetup::addLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("Text Color"), {4, 34});
    Label3 = WindowSetup::addLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("Link Color"), {4, 66});
    Label4 = WindowSetup::addLabel(Panel1, QStringLiteral("Label4"), QStringLiteral("Visited Link Color"), {4, 98});
    Label5 = WindowSetup::addLabel(Panel1, QStringLiteral("Label5"), QStringLiteral("Active Link Color"), {4, 130});
    for (auto [link, box] : {std::pair{Label3, CB3}, std::pair{Label4, CB4}, std::pair{Label5, CB5}}) {
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
        // Comes after the font change, so that the size is worked out for the underlined text.
        link->adjustSize();
        setTextColor(link, box->color());
    }

    using WindowSetup::ButtonKind;
    BitBtn1 = WindowSetup::addButton(this, QStringLiteral("BitBtn1"), ButtonKind::Ok, QStringLiteral("OK"),
                                     {298, 224, 88, 33});
    BitBtn1->setDefault(true);
    BitBtn2 = WindowSetup::addButton(this, QStringLiteral("BitBtn2"), ButtonKind::Cancel, QStringLiteral("&Cancel"),
                                     {404, 223, 85, 34});

    // Each call places its second widget right after its first, so the pairs have to be chained in
    // this order.
    setTabOrder(CB1, CB2);
    setTabOrder(CB2, CB3);
    setTabOrder(CB3, CB4);
    setTabOrder(CB4, CB5);
    setTabOrder(CB5, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    CB1->setFocus();  // the first stop of the tab order has the focus at the first showing
}

// Connected only now that the drop-downs hold their first colours, so that
// only the user's picks reach the main window.
void TForm2::wire()
{
    // The handler takes no arguments, so whatever the signal carries is dropped and CB1Change
    // reads the box itself. With this dialog as context, the connection ends when the dialog is
    // destroyed.
    connect(CB1, &ColorComboBox::changed, this, guarded(this, [this] { CB1Change(); }));
    connect(CB2, &ColorComboBox::changed, this, guarded(this, [this] { CB2Change(); }));
    connect(CB3, &ColorComboBox::changed, this, guarded(this, [this] { CB3Change(); }));
    connect(CB4, &ColorComboBox::changed, this, guarded(this, [this] { CB4Change(); }));
    connect(CB5, &ColorComboBox::changed, this, guarded(this, [this] { CB5Change(); }));
    connectButtons();
}

void TForm2::CB1Change()
{
    setBackground(Panel1, CB1->color());
    // The preview uses the box's colour, while the tag's data takes its text.
    m_bodyColors->BodyBgColor = CB1->text();
}

void TForm2::CB2Change()
{
    setTextColor(Label2, CB2->color());
    m_bodyColors->BodyTextColor = CB2->text();
}

void TForm2::CB3Change()
{
    setTextColor(Label3, CB3->color());
    m_bodyColors->BodyLinkColor = CB3->text();
}

void TForm2::CB4Change()
{
    setTextColor(Label4, CB4->color());
    m_bodyColors->BodyVLinkColor = CB4->text();
}

void TForm2::CB5Change()
{
    setTextColor(Label5, CB5->color());
    m_bodyColors->BodyALinkColor = CB5->text();
}

// Both branches only set the selection, so one replacement serves both cases: a tag at 20 with
// length 6 has characters 20 to 25 replaced. The position belongs to the text just read, so
// nothing may edit the text in between.
void TForm2::BitBtn1Click()
{
    // A page without a body tag keeps all its text: the new tag goes in at
    // the caret, in place of nothing.
    if (const std::optional<Html::BodyTagPlace> place = Html::findBodyTag(m_editor->text()))
        m_editor->setSelection(place->start, place->length);
    else
        m_editor->setSelStart(m_editor->selStart());
    m_editor->replaceSelection(Html::bodyTag(*m_bodyColors));
    m_editor->setFocus();
    // Reached only if the steps above raise nothing; otherwise the dialog stays open. Hiding does
    // not destroy the controls, so the boxes keep their picks.
    hide();
}
