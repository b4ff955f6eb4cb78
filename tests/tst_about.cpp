// The About box: its texts and link, its keys, one window kept between
// showings at the place the user left it.
#include "DesktopRecorder.h"
#include "MainWindowFixture.h"
#include "ProgramWindows.h"

#include <app/Application.h>
#include <app/Unit1.h>
#include <controls/LinkLabel.h>
#include <dialogs/Unit5.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
const QColor kNavy(0x00, 0x00, 0x80);
const QString kHomePage = QStringLiteral("https://pennix.org/");

} // namespace

// The cases that just inspect the box build a TFrmAbout of their own on the stack. Those that need
// the main window, its About1 action or the keyboard focus build a ProgramWindows first and then
// work on Form1 and FrmAbout. A slot with a _data partner runs once per row of that table; the
// others run once.
class TestAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contents();
    void designedPlaces_data();
    void designedPlaces();
    void windowCannotBeResizedOrClosedFromCaption();
    void keys_data();
    void keys();
    void shownTwiceIsOneWindowAtItsPlace();
    void linkOpensHomePage();
    void failedLinkLeavesBoxOpen();
};

void TestAbout::contents()
{
    TFrmAbout box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About ..."));
    QCOMPARE(box.Label1->text(), QStringLiteral("Pennix 1.0"));
    QCOMPARE(box.Label2->text(), QStringLiteral("1998"));
    QCOMPARE(box.Label3->text(), QStringLiteral("Visit the"));
    QCOMPARE(box.URLLabel1->text(), QStringLiteral("Official Homepage"));
    QCOMPARE(box.URLLabel1->url(), kHomePage);
    QCOMPARE(box.BitBtn1->text(), QStringLiteral("&Close"));
    QVERIFY(!box.BitBtn1->icon().isNull());
    // Enter still closes the box in keys(), because there the button has the focus.
    QVERIFY(!box.BitBtn1->isDefault());

    // Everything but the Close button sits in the panel.
    for (QWidget *child : std::initializer_list<QWidget *>{box.Image1, box.Label1, box.Label2, box.Label3, box.URLLabel1})
        QVERIFY2(child->parentWidget() == box.Panel1, qPrintable(child->objectName()));

    // The program's icon at the desktop's large icon size.
    const QPixmap icon = box.Image1->pixmap();
    QVERIFY(!icon.isNull());
    // QPixmap::size counts device pixels, so a pixmap made for a scaled screen would be larger
    // than 32 by 32 and fail here.
    QCOMPARE(icon.size(), QSize(32, 32));

    // Navy and underlined, the same with the pointer over it or not.
    LinkLabel &link = *box.URLLabel1;
    // Taken before the pointer arrives, so that the later comparison shows whether hovering
    // changed the font.
    const QFont font = link.font();
    QVERIFY(font.underline());
    QCOMPARE(link.textColor(), kNavy);
    // The event is built by hand and sent directly, so the check needs neither a shown window nor
    // a real pointer. sendEvent returns after the label has handled it, and the results can be
    // read at once.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&link, &enter);
    QCOMPARE(link.font(), font);
    QCOMPARE(link.palette().color(link.foregroundRole()), kNavy);
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
}

void TestAbout::designedPlaces_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("design");  // no size: the place alone (sized to its text)
    QTest::newRow("Close") << "BitBtn1" << QRect(62, 229, 86, 36);
    QTest::newRow("panel") << "Panel1" << QRect(8, 8, 193, 209);
    QTest::newRow("icon") << "Image1" << QRect(14, 9, 43, 48);
    QTest::newRow("name") << "Label1" << QRect(74, 13, 0, 0);
    QTest::newRow("year") << "Label2" << QRect(74, 29, 0, 0);
    QTest::newRow("visit") << "Label3" << QRect(70, 165, 0, 0);
    QTest::newRow("link") << "URLLabel1" << QRect(42, 181, 0, 0);
}

void TestAbout::designedPlaces()
{
    QFETCH(QString, control);
    QFETCH(QRect, design);
    TFrmAbout box;
    // The box is not shown first: its controls must stand at their places as soon as it is
    // constructed.
    compareDesignGeometry(controlNamed<QWidget>(&box, control), design);
}

void TestAbout::windowCannotBeResizedOrClosedFromCaption()
{
    TFrmAbout box;
    // Equal minimum and maximum sizes leave no room for resizing, whatever the window manager
    // offers.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
        QVERIFY(!flags.testFlag(button));
}

void TestAbout::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Esc does nothing") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
    // The mnemonic comes from the ampersand in "&Close" and needs Alt; the last row shows that the
    // bare letter does nothing.
    QTest::newRow("Alt+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
    QTest::newRow("C alone") << int(Qt::Key_C) << Qt::KeyboardModifiers() << false;
}

void TestAbout::keys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);
    ProgramWindows program;
    Form1->show();
    FrmAbout->show();
    // Until the window is active QApplication::focusWidget() can be null, and the key below is
    // sent to whatever it returns.
    QVERIFY(QTest::qWaitForWindowActive(FrmAbout));
    QCOMPARE(QApplication::focusWidget(), FrmAbout->BitBtn1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);

    // Keeps the event loop running until the state matches or the time is up, so a key that takes
    // effect through a later event passes as well.
    QTRY_COMPARE(FrmAbout->isHidden(), closes);
    QVERIFY(Form1->isVisible());
}

void TestAbout::shownTwiceIsOneWindowAtItsPlace()
{
    ProgramWindows program;
    Form1->show();
    // Goes through the action instead of calling show(), so the way the program itself opens the
    // box is covered.
    controlNamed(Form1, QStringLiteral("About1"))->trigger();
    QVERIFY(QTest::qWaitForWindowActive(FrmAbout));
    FrmAbout->move(FrmAbout->pos() + QPoint(41, 17));  // the user moved it
    // Read back instead of computed, since the window system may place a moved window somewhere
    // else than asked.
    const QPoint place = FrmAbout->pos();

    QTest::mouseClick(FrmAbout->BitBtn1, Qt::LeftButton);
    QVERIFY(FrmAbout->isHidden());
    controlNamed(Form1, QStringLiteral("About1"))->trigger();

    QVERIFY(QTest::qWaitForWindowActive(FrmAbout));
    QCOMPARE(FrmAbout->pos(), place);
    // findChildren searches the whole tree below Form1, so a box newly made on the second showing
    // would raise the count to 2.
    QCOMPARE(Form1->findChildren<TFrmAbout *>().size(), 1);
    QVERIFY(Form1->isVisible());
}

void TestAbout::linkOpensHomePage()
{
    // Declared before the windows and therefore destroyed after them, so it is in place for as
    // long as they exist.
    DesktopRecorder desktop;
    ProgramWindows program;
    Form1->show();
    controlNamed(Form1, QStringLiteral("About1"))->trigger();
    QVERIFY(QTest::qWaitForWindowActive(FrmAbout));

    QTest::mouseClick(FrmAbout->URLLabel1, Qt::LeftButton);

    // Comparing the whole list also catches a click that opens the page twice.
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl(kHomePage)});
    QVERIFY(FrmAbout->isVisible());
    QVERIFY(program.ui.errors.isEmpty());
}

void TestAbout::failedLinkLeavesBoxOpen()
{
    // No program for web addresses (the platform here has none).
    ProgramWindows program;
    Form1->show();
    controlNamed(Form1, QStringLiteral("About1"))->trigger();
    QVERIFY(QTest::qWaitForWindowActive(FrmAbout));
    // Has to be set up before the click. It also acts as a check: the test fails if no such
    // warning arrives, so a click that never tried to open the address would not pass.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("openUrl.*pennix\\.org")));

    QTest::mouseClick(FrmAbout->URLLabel1, Qt::LeftButton);

    QVERIFY(FrmAbout->isVisible());
    QVERIFY(program.ui.errors.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());  // no message box either
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
