/*
 * Builds a small About window that stays on top, with an icon, three labels and a link, and
 * decides how it may be closed. The Close button hides it directly, without a close event. Plain
 * Escape and close requests from outside the program are swallowed by the two event handlers, so
 * the window stays open on them.
 */
#include <dialogs/Unit5.h>

#include <controls/LinkLabel.h>
#include <resources/Resources.h>
#include <ui/DesignScale.h>
#include <ui/WindowSetup.h>

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

namespace {
constexpr QLatin1StringView kHomePage{PENNIX_HOME_PAGE};
constexpr QColor kNavy(0x00, 0x00, 0x80);
} // namespace

TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent)
{
    WindowSetup::removeCaptionButtons(this);
    // Changing a window flag hides a window that is already visible, so this belongs in the
    // constructor, before the first show.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    const QPoint place(353, 199);
    WindowSetup::design(this, QStringLiteral("FrmAbout"), QStringLiteral("About ..."), {209, 268},
                        WindowSetup::Border::Fixed, &place);
    buildControls();
    wire();
}

void TFrmAbout::buildControls()
{
    const DesignScale scale(font());
    // Sets the place but no size; the controls placed this way get their size from adjustSize()
    // afterwards.
    auto place = [&scale](QWidget *control, const QString &name, QPoint designPlace) {
        control->setObjectName(name);
        control->move(scale(designPlace.x()), scale(designPlace.y()));
    };

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(scale(QRect(62, 229, 86, 36)));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setGeometry(scale(QRect(8, 8, 193, 209)));

    // The 16-pixel icon, drawn at the desktop's large icon size from the corner.
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(scale(QRect(14, 9, 43, 48)));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    const QPixmap icon = Resources::windowIcon().pixmap(iconSize, iconSize);
    // QIcon::pixmap() may return less than the size asked for, as it does not enlarge. Scaling
    // fills the gap: with a large icon size of 32, 16 pixels are doubled, and the fast mode
    // repeats them without blurring.
    Image1->setPixmap(icon.scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::FastTransformation));

    auto addLabel = [&](const QString &name, const QString &text, QPoint designPlace) {
        auto *label = new QLabel(text, Panel1);
        place(label, name, designPlace);
        label->adjustSize();
        return label;
    };
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Pennix 1.0"), {74, 13});
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("1998"), {74, 29});
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("Visit the"), {70, 165});

    // Navy and underlined whether or not the pointer is over it.
    QFont linkFont = font();
    linkFont.setUnderline(true);
    URLLabel1 = new LinkLabel(QStringLiteral("Official Homepage"), Panel1);
    place(URLLabel1, QStringLiteral("URLLabel1"), {42, 181});
    URLLabel1->setFont(linkFont);
    URLLabel1->setTextColor(kNavy);
    // The hover look repeats the normal one, so a change to the font or colour has to be made in
    // both places.
    URLLabel1->setHoverFont(linkFont, kNavy);
    URLLabel1->setUrl(kHomePage);
    // This comes after the text and font are set, as the size is worked out from them.
    URLLabel1->adjustSize();
}

void TFrmAbout::wire()
{
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAbout::hide);
}

void TFrmAbout::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject and hide the dialog on Escape, so the key stops here. Other keys, Enter
    // included, go on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmAbout::closeEvent(QCloseEvent *event)
{
    // A request from outside the program (the window manager) is spontaneous;
    // hide() from the Close button sends none.
    if (event->spontaneous()) {
        // Ignoring the event is what keeps the window open. A close() called by the program itself
        // is not spontaneous and goes through below.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
