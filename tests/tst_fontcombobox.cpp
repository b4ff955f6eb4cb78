// The font drop-down: the system's families as the font database lists them,
// a picture of each family's kind, nothing selected at first.
#include <controls/FontComboBox.h>
#include <resources/Resources.h>

#include <QFontDatabase>
#include <QSignalSpy>
#include <QTest>

namespace {

// Brings each icon to the same requested size and pixel format, since QImage calls images of
// different formats unequal even when they look alike.
QImage pictureOf(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The box lists the fonts of the machine the tests run on, so its expected entries come from
// QFontDatabase. The static faceName and firstOfEachFace are tested with fixed names instead.
class TestFontComboBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faceName_data();
    void faceName();
    void firstOfEachFace_data();
    void firstOfEachFace();
    void listsFamiliesInDatabaseOrder();
    void startsWithNothingSelected();
    void picturesShowTheKind();
    void userPickReportsChange_data();
    void userPickReportsChange();
    void programSelectionReportsNothing();
};

void TestFontComboBox::faceName_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face");
    QTest::newRow("one foundry") << "DejaVu Sans" << "DejaVu Sans";
    QTest::newRow("foundry added") << "Nimbus Sans [urw]" << "Nimbus Sans";
    // The brackets go whatever they hold, along with the blank before them.
    QTest::newRow("foundry with a space") << "Nimbus Sans [URW ]" << "Nimbus Sans";
    // Brackets count as a foundry only at the end of the name.
    QTest::newRow("brackets inside the name") << "Odd [x] Face" << "Odd [x] Face";
    // Without its brackets nothing would be left of this name, so it stays whole.
    QTest::newRow("brackets alone") << "[x]" << "[x]";
}

void TestFontComboBox::faceName()
{
    QFETCH(QString, family);
    QFETCH(QString, face);
    QCOMPARE(FontComboBox::faceName(family), face);
}

void TestFontComboBox::firstOfEachFace_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("all different") << QStringList{"B", "A", "C"} << QStringList{"B", "A", "C"};
    // Three foundries of one face are one entry, where the first of them stands.
    QTest::newRow("foundries of one face")
        << QStringList{"C059 [UKWN]", "DejaVu Sans", "C059 [urw]", "Nimbus Sans [UKWN]", "Nimbus Sans [urw]",
                       "Nimbus Sans [URW ]"}
        << QStringList{"C059 [UKWN]", "DejaVu Sans", "Nimbus Sans [UKWN]"};
    // Both names have the face Serif, so only the first in the list is kept.
    QTest::newRow("a plain family and a foundry's") << QStringList{"Serif", "Serif [x]"} << QStringList{"Serif"};
    QTest::newRow("case tells faces apart") << QStringList{"serif", "Serif"} << QStringList{"serif", "Serif"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void TestFontComboBox::firstOfEachFace()
{
    QFETCH(QStringList, families);
    QFETCH(QStringList, listed);
    QCOMPARE(FontComboBox::firstOfEachFace(families), listed);
}

void TestFontComboBox::listsFamiliesInDatabaseOrder()
{
    FontComboBox box;
    QStringList listed;
    for (int i = 0; i < box.count(); ++i)
        listed << box.itemText(i);
    QStringList expected;
    // The list keeps full family names, foundry included, so each still goes through faceName to
    // give the text the box shows.
    for (const QString &family : FontComboBox::firstOfEachFace(QFontDatabase::families()))
        expected << FontComboBox::faceName(family);
    // Two empty lists would compare equal, so the test needs at least one font on the system.
    QVERIFY(!listed.isEmpty());
    QCOMPARE(listed, expected);
    // A set drops duplicates, so equal sizes mean that no face is listed twice.
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()).size(), listed.size());
    QVERIFY(!box.isEditable());
}

void TestFontComboBox::startsWithNothingSelected()
{
    FontComboBox box;
    // Qt selects the first item put into an empty combo box, so -1 shows that the box does not
    // keep that selection.
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.text(), QString());
}

void TestFontComboBox::picturesShowTheKind()
{
    const QImage scalable = pictureOf(Resources::fontPicture(true));
    const QImage bitmap = pictureOf(Resources::fontPicture(false));
    QVERIFY(!scalable.isNull() && !bitmap.isNull());
    // If the two pictures were alike, comparing them with an entry's picture would prove nothing.
    QVERIFY(scalable != bitmap);
    FontComboBox box;
    for (int i = 0; i < box.count(); ++i) {
        const bool isScalable = QFontDatabase::isSmoothlyScalable(QFontDatabase::families().at(i));
        QCOMPARE(pictureOf(box.itemIcon(i)), isScalable ? scalable : bitmap);
    }
}

void TestFontComboBox::userPickReportsChange_data()
{
    QTest::addColumn<int>("key");
    // A negative number counts from the end, as the number of fonts differs between machines: with
    // 5 entries, -1 is index 4.
    QTest::addColumn<int>("picked");
    QTest::newRow("first with Down") << int(Qt::Key_Down) << 0;
    QTest::newRow("last with End") << int(Qt::Key_End) << -1;
}

void TestFontComboBox::userPickReportsChange()
{
    QFETCH(int, key);
    QFETCH(int, picked);
    FontComboBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, &FontComboBox::changed);

    // Nothing is selected before the key, so Down goes from -1 to 0.
    QTest::keyClick(&box, Qt::Key(key));

    const int index = picked < 0 ? box.count() + picked : picked;
    QCOMPARE(box.currentIndex(), index);
    // The entry's data is the full family name, while text() gives the face without its foundry.
    QCOMPARE(box.text(), FontComboBox::faceName(box.itemData(index).toString()));
    QCOMPARE(spy.count(), 1);
}

void TestFontComboBox::programSelectionReportsNothing()
{
    FontComboBox box;
    QSignalSpy spy(&box, &FontComboBox::changed);
    // The index does change here, from -1 to 0, yet changed is kept for picks by the user.
    box.setCurrentIndex(0);
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestFontComboBox)
#include "tst_fontcombobox.moc"
