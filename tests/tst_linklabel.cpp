// The link label: hover font, hand pointer, a click handing its address to
// the desktop, and a failed open that shows nothing.
#include "DesktopRecorder.h"

#include <controls/LinkLabel.h>

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

namespace {
// newLabel() sets no hover colour, so there navy is the label's own default; the other tests pass
// their colours in.
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

// Sends the event straight to the label, so the tests depend neither on the real pointer nor on a
// shown window. sendEvent returns after the label has handled it, so the new look can be checked
// at once.
void enter(LinkLabel &label)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), label.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&label, &event);
}

void leave(LinkLabel &label)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &event);
}

// Reads the colour from the palette under the role the label paints its text with, not from
// textColor(), which hoverShowsHoverFont() checks separately.
QColor shownColor(const LinkLabel &label)
{
    return label.palette().color(label.foregroundRole());
}
} // namespace

// The hover tests send their events to a label that is never shown, while the click tests show it
// and wait until it is exposed before using the mouse.
class TestLinkLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newLabel();
    void hoverShowsHoverFont();
    void hoverFontSetWhileOverLabel();
    void clickOpensAddress_data();
    void clickOpensAddress();
    void noClickWithoutFullClick_data();
    void noClickWithoutFullClick();
    void failedOpenIsSilent();
};

void TestLinkLabel::newLabel()
{
    LinkLabel label(QStringLiteral("Home"));
    QCOMPARE(label.text(), QStringLiteral("Home"));
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    // Checked before entering, so the underline seen afterwards can only come from the hover look.
    QVERIFY(!label.font().underline());
    // Under the pointer: navy and underlined, in the same family.
    enter(label);
    QCOMPARE(shownColor(label), kNavy);
    QVERIFY(label.font().underline());
    QCOMPARE(label.font().family(), QFont().family());
}

void TestLinkLabel::hoverShowsHoverFont()
{
    LinkLabel label(QStringLiteral("Home"));
    QFont own = label.font();
    // Size 11 and red make the label's own look differ from the defaults, so a leave that merely
    // reset the label would be caught.
    own.setPointSize(11);
    label.setFont(own);
    label.setTextColor(kRed);
    QFont hover = own;
    hover.setBold(true);
    hover.setUnderline(true);
    label.setHoverFont(hover, kNavy);

    enter(label);
    QCOMPARE(label.font(), hover);
    QCOMPARE(shownColor(label), kNavy);
    // Entering again (a child's leave, a second enter) keeps the own look set aside.
    enter(label);

    leave(label);
    QCOMPARE(label.font(), own);
    QCOMPARE(shownColor(label), kRed);
    QCOMPARE(label.textColor(), kRed);
    // A second leave without an enter in between must change nothing.
    leave(label);
    QCOMPARE(label.font(), own);
}

void TestLinkLabel::hoverFontSetWhileOverLabel()
{
    LinkLabel label(QStringLiteral("Home"));
    const QFont own = label.font();
    enter(label);
    QFont hover = own;
    hover.setItalic(true);
    // The hover font is replaced while the label still shows the old one. The look set aside on
    // entering must survive this, so leaving gives back the first font and the new one shows on
    // the next enter.
    label.setHoverFont(hover, kRed);

    leave(label);
    QCOMPARE(label.font(), own);
    enter(label);
    QCOMPARE(label.font(), hover);
    QCOMPARE(shownColor(label), kRed);
}

void TestLinkLabel::clickOpensAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("web page") << "https://pennix.org/";
    QTest::newRow("mail") << "mailto:someone@pennix.org";
}

void TestLinkLabel::clickOpensAddress()
{
    QFETCH(QString, address);
    DesktopRecorder desktop;
    LinkLabel label(QStringLiteral("Home"));
    label.setUrl(address);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // The spy has to be connected before the click, as it records only signals emitted after that.
    QSignalSpy clicked(&label, &LinkLabel::clicked);

    QTest::mouseClick(&label, Qt::LeftButton);

    // Comparing the whole list shows that the address was opened exactly once and unchanged.
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl(address)});
    QCOMPARE(clicked.size(), 1);
}

void TestLinkLabel::noClickWithoutFullClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("releasedOutside");
    // Each row breaks one condition only: the right button is released inside, and the left button
    // is pressed inside but released outside.
    QTest::newRow("right button") << Qt::RightButton << false;
    QTest::newRow("released outside") << Qt::LeftButton << true;
}

void TestLinkLabel::noClickWithoutFullClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, releasedOutside);
    DesktopRecorder desktop;
    LinkLabel label(QStringLiteral("Home"));
    label.setUrl(QStringLiteral("https://pennix.org/"));
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QSignalSpy clicked(&label, &LinkLabel::clicked);

    const QPoint inside = label.rect().center();
    QTest::mousePress(&label, button, {}, inside);
    // The label's own coordinates start at (0, 0), so (-5, -5) lies beyond its corner. The release
    // is still sent to the label, which must judge by the position.
    QTest::mouseRelease(&label, button, {}, releasedOutside ? QPoint(-5, -5) : inside);

    QVERIFY(desktop.opened.isEmpty());
    QCOMPARE(clicked.size(), 0);
}

void TestLinkLabel::failedOpenIsSilent()
{
    // No handler for the scheme: the desktop refuses, and the label goes on.
    LinkLabel label(QStringLiteral("Home"));
    // No DesktopRecorder is set up here, so the request goes through Qt's real desktop services
    // and fails there.
    label.setUrl(QStringLiteral("pennix-nothing:home"));
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QSignalSpy clicked(&label, &LinkLabel::clicked);
    // Must come before the click. It keeps the expected warning out of the log and also makes the
    // test fail if the warning never appears, which proves that the open was tried.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("openUrl.*pennix-nothing:home")));

    QTest::mouseClick(&label, Qt::LeftButton);

    // The signal is emitted once even though the address could not be opened.
    QCOMPARE(clicked.size(), 1);
    QVERIFY(label.isVisible());
}

QTEST_MAIN(TestLinkLabel)
#include "tst_linklabel.moc"
