// The colour drop-down: its sixteen entries, what it shows, and when it
// reports a change.
#include <controls/ColorComboBox.h>
#include <settings/ColorText.h>
#include <ui/DesignScale.h>

#include <QSignalSpy>
#include <QTest>

// Drives the drop-down through rows of data: each _data method fills a table, and the method of
// the same name runs once per row on a fresh ColorComboBox. Picks made by index, by program and by
// key are compared with the text and colour shown, and the latter two also with the number of
// changed signals. Icons are read back as pixels.
class TestColorComboBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entries_data();
    void entries();
    void offersNothingElse();
    void initialColor_data();
    void initialColor();
    void swatchIsTwentyOneDesignPixelsWide();
    void setColorFromProgram_data();
    void setColorFromProgram();
    void userPickReportsChange_data();
    void userPickReportsChange();
};

void TestColorComboBox::entries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    const std::pair<const char *, const char *> expected[] = {
        {"Black", "#000000"}, {"Maroon", "#800000"}, {"Green", "#008000"}, {"Olive", "#808000"},
        {"Navy", "#000080"}, {"Purple", "#800080"}, {"Teal", "#008080"}, {"Gray", "#808080"},
        {"Silver", "#C0C0C0"}, {"Red", "#FF0000"}, {"Lime", "#00FF00"}, {"Yellow", "#FFFF00"},
        {"Blue", "#0000FF"}, {"Fuchsia", "#FF00FF"}, {"Aqua", "#00FFFF"}, {"White", "#FFFFFF"},
    };
    // Position in the array is the expected position in the list, so the order of the pairs
    // matters: Black is 0 and White is 15.
    int index = 0;
    for (auto [name, rgb] : expected)
        QTest::newRow(name) << index++ << QString::fromLatin1(name) << QColor(QString::fromLatin1(rgb));
}

void TestColorComboBox::entries()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QColor, color);
    ColorComboBox box;

    // Selecting by index makes text() and color() speak of the same entry as itemText(index).
    box.setCurrentIndex(index);

    QCOMPARE(box.itemText(index), name);
    QCOMPARE(box.text(), name);
    QCOMPARE(box.color(), color);
    // The settings file stores the colour under its name with "cl" before it.
    QCOMPARE(ColorText::toText(ColorText::fromColor(box.color())), QStringLiteral("cl") + name);
}

void TestColorComboBox::offersNothingElse()
{
    ColorComboBox box;
    QCOMPARE(box.count(), 16);
    QVERIFY(!box.isEditable());
    QCOMPARE(int(ColorComboBox::entries().size()), 16);
}

void TestColorComboBox::initialColor_data()
{
    QTest::addColumn<QColor>("initial");
    QTest::addColumn<QString>("shown");
    // An invalid colour stands for "no argument" here; initialColor() then calls the default
    // constructor.
    QTest::newRow("default") << QColor() << "Black";
    QTest::newRow("listed") << QColor(0xC0, 0xC0, 0xC0) << "Silver";
    QTest::newRow("last entry") << QColor(Qt::white) << "White";
    // A colour outside the list falls back to the first entry.
    QTest::newRow("not listed") << QColor(0x12, 0x34, 0x56) << "Black";
}

void TestColorComboBox::initialColor()
{
    QFETCH(QColor, initial);
    QFETCH(QString, shown);
    // Both branches build the box in place, which a QObject needs because it cannot be copied.
    const ColorComboBox box = initial.isValid() ? ColorComboBox(initial) : ColorComboBox();
    QCOMPARE(box.text(), shown);
}

void TestColorComboBox::swatchIsTwentyOneDesignPixelsWide()
{
    ColorComboBox box;
    // The expected width is scaled from the box's own font, so the test holds at other font sizes.
    const int width = DesignScale(box.font())(21);
    QCOMPARE(box.iconSize().width(), width);
    // Every entry's swatch is filled with its colour.
    for (int i = 0; i < box.count(); ++i) {
        const QImage picture = box.itemIcon(i).pixmap(box.iconSize()).toImage();
        QCOMPARE(picture.width(), width);
        QCOMPARE(picture.pixelColor(width / 2, picture.height() / 2), box.itemData(i).value<QColor>());
    }
}

void TestColorComboBox::setColorFromProgram_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("changes");
    // The box starts at red in each of these rows, so the count is 1 only where the entry really
    // moves.
    QTest::newRow("listed, different") << QColor(0, 0, 0x80) << "Navy" << 1;
    QTest::newRow("listed, the current one") << QColor(Qt::red) << "Red" << 0;
    // One step of blue away from Gray (0x80, 0x80, 0x80): no nearest entry is taken, and Red
    // stays.
    QTest::newRow("not listed") << QColor(0x80, 0x80, 0x81) << "Red" << 0;
    QTest::newRow("no colour") << QColor() << "Red" << 0;
    // Alpha does not count in the look-up, so a half transparent white still finds White.
    QTest::newRow("listed, half transparent") << QColor(0xFF, 0xFF, 0xFF, 0x80) << "White" << 1;
}

void TestColorComboBox::setColorFromProgram()
{
    QFETCH(QColor, color);
    QFETCH(QString, shown);
    QFETCH(int, changes);
    ColorComboBox box(Qt::red);
    // Connected after construction, so that only setColor() is counted.
    QSignalSpy spy(&box, &ColorComboBox::changed);

    box.setColor(color);

    QCOMPARE(box.text(), shown);
    QCOMPARE(spy.count(), changes);
}

void TestColorComboBox::userPickReportsChange_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("picked");
    // The box starts at Black, entry 0, so one step down is Maroon, entry 1.
    QTest::newRow("next entry") << int(Qt::Key_Down) << "Maroon";
    QTest::newRow("last entry") << int(Qt::Key_End) << "White";
    // Silver is the one entry that begins with S, so the key has a single answer.
    QTest::newRow("by its initial") << int(Qt::Key_S) << "Silver";
}

void TestColorComboBox::userPickReportsChange()
{
    QFETCH(int, key);
    QFETCH(QString, picked);
    ColorComboBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, &ColorComboBox::changed);

    QTest::keyClick(&box, Qt::Key(key));

    QCOMPARE(box.text(), picked);
    // One key press must give one report, not one per signal passed on inside.
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(TestColorComboBox)
#include "tst_colorcombobox.moc"
