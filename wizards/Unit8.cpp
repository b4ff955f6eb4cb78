/*
 * Builds a dialog that puts an IMG element in place of the page editor's selection. Choosing a
 * file fills the source, width and height fields and the preview, and a change of the alternative
 * text then enables OK. OK assembles the element from the fields as they stand, hides the dialog
 * and empties it for the next picture. The fields are the only store of the values, so they must
 * be read before they are cleared.
 */
#include <wizards/Unit8.h>

#include <controls/ImageView.h>
#include <controls/PictureFile.h>
#include <controls/UpDown.h>
#include <core/PathSyntax.h>
#include <editor/Editor.h>
#include <ui/DesignScale.h>
#include <ui/Guard.h>
#include <ui/WindowSetup.h>

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// Upper end of the range given to the border arrows, which starts at 0.
constexpr int kMaximumBorder = 10;

QList<FileDialog::Filter> pictureFilters()
{
    // Each entry pairs the shown text with its patterns, separated by semicolons. The JPEG entry
    // also matches *.jpeg, which its text does not mention.
    return {{QStringLiteral("Graphics Interchange Format (*.gif)"), QStringLiteral("*.gif")},
            {QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("*.jpg;*.jpeg")},
            {QStringLiteral("Portable Network Graphics (*.png)"), QStringLiteral("*.png")},
            {QStringLiteral("WebP Image File (*.webp)"), QStringLiteral("*.webp")},
            {QStringLiteral("Scalable Vector Graphics (*.svg)"), QStringLiteral("*.svg")}};
}

// Returns the pointer with its own type, so a control can be created, named and stored in a single
// expression.
template <typename Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

TFrmImg::TFrmImg(Editor *page, QWidget *parent)
    : OkCancelDialog(parent),
      OpenDialog1(FileDialogRequest::Mode::Open, QStringLiteral("<IMG> Open File ..."), pictureFilters(), QString()),
      m_page(page)
{
    WindowSetup::removeCaptionButtons(this);
    WindowSetup::design(this, QStringLiteral("FrmImg"), QStringLiteral("<IMG SRC> Settings"), {580, 263},
                        WindowSetup::Border::Fixed);
    OpenDialog1.setFileMustExist(true);
    // The control pointers are null until buildControls has run, and wire connects to them, so
    // this order must stay.
    buildControls();
    wire();
}

void TFrmImg::buildControls()
{
    const DesignScale scale(font());
    GroupBox1 = named(new QGroupBox(QStringLiteral("<IMG> SETTINGS"), this), "GroupBox1");
    GroupBox1->setGeometry(scale(QRect(4, 4, 349, 181)));

    const auto label = [this, &scale](const char *name, const QString &text, QPoint place) {
        QLabel *control = named(new QLabel(text, GroupBox1), name);
        control->move(scale(place.x()), scale(place.y()));
        control->adjustSize();
        return control;
    };
    const auto edit = [this, &scale](const char *name, QRect place) {
        QLineEdit *control = named(new QLineEdit(GroupBox1), name);
        control->setGeometry(scale(place));
        return control;
    };
    Label1 = label("Label1", QStringLiteral("Source"), {6, 34});
    Editpic = edit("Editpic", {74, 30, 231, 24});
    SpeedButton1 = named(new QToolButton(GroupBox1), "SpeedButton1");
    SpeedButton1->setGeometry(scale(QRect(314, 30, 25, 25)));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The button takes no focus from the field being edited, and it is left out of the tab order
    // below.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Label2 = label("Label2", QStringLiteral("Alt. Text"), {6, 66});
    EditAlt = edit("EditAlt", {74, 63, 231, 24});
    Label3 = label("Label3", QStringLiteral("Width"), {6, 98});
    EditWidth = edit("EditWidth", {74, 95, 55, 24});
    Label4 = label("Label4", QStringLiteral("Height"), {190, 98});
    EditHeight = edit("EditHeight", {250, 95, 55, 24});
    Label5 = label("Label5", QStringLiteral("Border"), {6, 130});
    EditBorder = edit("EditBorder", {74, 128, 31, 24});
    EditBorder->setText(QStringLiteral("0"));
    UpDown1 = named(new UpDown(EditBorder, 0, kMaximumBorder, GroupBox1), "UpDown1");
    UpDown1->setGeometry(scale(QRect(105, 128, 19, 24)));

    AdvImage1 = named(new ImageView(this), "AdvImage1");
    AdvImage1->setGeometry(scale(QRect(360, 16, 201, 169)));

    BitBtn1 = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
    BitBtn1->setGeometry(scale(QRect(370, 192, 88, 33)));
    BitBtn1->setDefault(true);
    // OK stays disabled until the alternative text changes; see EditAltChange.
    BitBtn1->setEnabled(false);
    BitBtn2 = named(new QPushButton(QStringLiteral("&Cancel"), this), "BitBtn2");
    BitBtn2->setGeometry(scale(QRect(476, 191, 85, 34)));

    QWidget *order[] = {Editpic, EditAlt, EditWidth, EditHeight, EditBorder, UpDown1, BitBtn1, BitBtn2};
    // Links each control to the one before it, so the loop starts at 1: eight controls make seven
    // links. A new control goes into the array at its place in the order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFrmImg::wire()
{
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(this, [this] { SpeedButton1Click(); }));
    connect(EditAlt, &QLineEdit::textChanged, this, guarded(this, [this] { EditAltChange(); }));
    connectButtons();
}

void TFrmImg::SpeedButton1Click()
{
    // A cancelled dialog leaves the fields and the preview as they were.
    if (!OpenDialog1.execute(this))
        return;
    const QString workingDirectory = QDir::currentPath();
    // Takes effect at the next opening, as this one is already over. The same folder is the base
    // for the relative path below.
    OpenDialog1.setInitialFolder(workingDirectory);

    const QString file = OpenDialog1.fileName();
    // Read in device pixels, so that the preview stays sharp on a dense screen.
    const Picture picture = PictureFile::read(file, AdvImage1->size() * AdvImage1->devicePixelRatioF());
    AdvImage1->setPicture(picture.preview);
    // Both paths are brought to native separators before they are compared. The result is then
    // turned to forward slashes for the page, so images\logo.png becomes images/logo.png.
    const QString source = PathNames::relativePath(QDir::toNativeSeparators(file),
                                                   QDir::toNativeSeparators(workingDirectory), PathSyntax::native());
    Editpic->setText(QString(source).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // The fields take the picture's own size, not that of the preview, which is read to suit the
    // view.
    EditHeight->setText(QString::number(picture.size.height()));
    EditWidth->setText(QString::number(picture.size.width()));
    EditAlt->setFocus();
}

void TFrmImg::EditAltChange()
{
    // Runs on every change of the text, including one made by code. Deleting the text again leaves
    // OK enabled; only BitBtn1Click disables it.
    BitBtn1->setEnabled(true);
}

QString TFrmImg::element() const
{
    // All five attributes are written even when a field is empty. For example, the fields can give
    // SRC="images/logo.png" ALT="Logo" WIDTH="120" HEIGHT="40" BORDER="0".
    return QStringLiteral("<IMG SRC=\"") + Editpic->text() + QStringLiteral("\" ALT=\"") + EditAlt->text()
        + QStringLiteral("\" WIDTH=\"") + EditWidth->text() + QStringLiteral("\" HEIGHT=\"") + EditHeight->text()
        + QStringLiteral("\" BORDER=\"") + EditBorder->text() + QStringLiteral("\">");
}

void TFrmImg::BitBtn1Click()
{
    m_page->replaceSelection(element());
    hide();
    // Ready for the next picture; the border is left empty and the arrows
    // keep their position.
    for (QLineEdit *field : {Editpic, EditAlt, EditWidth, EditHeight})
        field->clear();
    AdvImage1->clear();
    // Must follow the loop above: clearing a filled EditAlt emits textChanged, and EditAltChange
    // would enable the button again.
    BitBtn1->setEnabled(false);
    EditBorder->clear();
}
