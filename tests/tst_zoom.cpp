// View > Zoom In, Zoom Out and Normal Size, and Ctrl with the wheel: one
// zoom, kept in its own section of pennix.ini and never printed.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <editor/Editor.h>
#include <settings/SettingsFile.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the main window's zoom by menu items, by Ctrl with the wheel and by a prepared settings
// file, then compares the editor's zoom with the number stored under Steps. The stored value is
// read through a new SettingsFile on each call, and "none" stands for a missing key, so a zoom
// that was not stored differs from a stored 0. Tests of persistence replace the window but keep
// the fixture's environment, so the new window starts from the file the old one left.
QString storedZoom(const TestEnvironment &environment)
{
    return SettingsFile(environment.settingsFile()).readString(u"Zoom"_s, u"Steps"_s, u"none"_s);
}

// The old window is destroyed before the new one is built. Assigning directly would construct the
// second while the first still exists.
void restart(MainWindowFixture &f)
{
    f.window.reset();
    f.window = std::make_unique<TForm1>();
}

} // namespace

class TestZoom : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemsStepAndStore_data();
    void itemsStepAndStore();
    void keptAcrossRestart();
    void wheelWithCtrlZooms();
    void storedValueRead_data();
    void storedValueRead();
    void limitsKept();
    void printingNotZoomed();
};

void TestZoom::itemsStepAndStore_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("zoom");
    QTest::newRow("in") << QStringList{"ZoomIn1"} << 1;
    QTest::newRow("in twice") << QStringList{"ZoomIn1", "ZoomIn1"} << 2;
    QTest::newRow("out") << QStringList{"ZoomOut1"} << -1;
    // Normal Size goes to 0 from any step: two steps in and one back would give 1. The 0 is also
    // stored, not left out of the file.
    QTest::newRow("in, then normal") << QStringList{"ZoomIn1", "ZoomIn1", "NormalSize1"} << 0;
}

void TestZoom::itemsStepAndStore()
{
    QFETCH(QStringList, items);
    QFETCH(int, zoom);
    MainWindowFixture f;
    for (const QString &item : items)
        f.trigger(item);
    QCOMPARE(f.window->RichEdit1->zoom(), zoom);
    QCOMPARE(storedZoom(f.environment), QString::number(zoom));
    // The Desktop keys stay as they were.
    QVERIFY(f.environment.readFile(f.environment.settingsFile()).startsWith("[Desktop]\r\nNew=No\r\n"));
    // Zooming changes the view only, so it must not mark the text as edited.
    QVERIFY(!f.window->RichEdit1->isModified());
}

void TestZoom::keptAcrossRestart()
{
    MainWindowFixture f;
    f.trigger(u"ZoomIn1"_s);
    f.trigger(u"ZoomIn1"_s);
    f.trigger(u"ZoomIn1"_s);
    restart(f);
    QCOMPARE(f.window->RichEdit1->zoom(), 3);
    // The step out counts from the restored 3 and gives 2, which shows that the new window goes on
    // from the stored number.
    f.trigger(u"ZoomOut1"_s);
    restart(f);
    QCOMPARE(f.window->RichEdit1->zoom(), 2);
    QVERIFY(f.ui.errors.isEmpty());
}

void TestZoom::wheelWithCtrlZooms()
{
    MainWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // Wheel events of a scroll area arrive at its viewport, and the editor's focus proxy is the
    // widget that has one.
    auto *viewport = static_cast<QAbstractScrollArea *>(f.window->RichEdit1->focusProxy())->viewport();
    const QPoint at = viewport->rect().center();
    // Qt counts 120 for one notch of a common wheel, so 240 is two notches and two steps are
    // expected.
    QWheelEvent up(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &up);
    QCOMPARE(f.window->RichEdit1->zoom(), 2);
    QCOMPARE(storedZoom(f.environment), u"2"_s);
    restart(f);
    QCOMPARE(f.window->RichEdit1->zoom(), 2);
}

void TestZoom::storedValueRead_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("zoom");
    QTest::newRow("a step") << QByteArray("4") << 4;
    QTest::newRow("smaller") << QByteArray("-3") << -3;
    // Numbers out of range are brought to the nearest limit, while text that is no number falls
    // back to 0; neither may raise an error message.
    QTest::newRow("too large") << QByteArray("500") << int(Editor::maxZoom);
    QTest::newRow("too small") << QByteArray("-500") << int(Editor::minZoom);
    QTest::newRow("not a number") << QByteArray("big") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestZoom::storedValueRead()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, zoom);
    MainWindowFixture f("[Desktop]\r\nNew=No\r\n[Zoom]\r\nSteps=" + stored + "\r\n");
    QCOMPARE(f.window->RichEdit1->zoom(), zoom);
    QVERIFY(f.ui.errors.isEmpty());
}

void TestZoom::limitsKept()
{
    MainWindowFixture f("[Desktop]\r\nNew=No\r\n[Zoom]\r\nSteps=20\r\n");
    f.trigger(u"ZoomIn1"_s);
    QCOMPARE(f.window->RichEdit1->zoom(), int(Editor::maxZoom));
    // The file has to stop at the same limit as the editor, not count the refused step.
    QCOMPARE(storedZoom(f.environment), QString::number(Editor::maxZoom));
}

// Printing takes the editor's text font, which the zoom leaves alone.
void TestZoom::printingNotZoomed()
{
    MainWindowFixture f;
    const QFont font = f.window->RichEdit1->textFont();
    f.trigger(u"ZoomIn1"_s);
    f.trigger(u"ZoomIn1"_s);
    // The font was taken before zooming, so equality shows that the two steps did not touch it.
    QCOMPARE(f.window->RichEdit1->textFont(), font);
    QCOMPARE(f.window->RichEdit1->textFont().pointSizeF(), f.window->font().pointSizeF());
}

// The tests build real windows, so they need a full QApplication.
QTEST_MAIN(TestZoom)

#include "tst_zoom.moc"
