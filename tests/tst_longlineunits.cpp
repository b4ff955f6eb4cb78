// The rules that cut a long line into units for the engine's measuring
// cache: where a unit ends, and the style it takes.
#include <editor/LongLineUnits.h>

#include <QTest>

class TestLongLineUnits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unitLength_data();
    void unitLength();
    void unitStyle_data();
    void unitStyle();
};

void TestLongLineUnits::unitLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("afterSpace");
    QTest::addColumn<bool>("endsLine");
    QTest::addColumn<int>("length");  // -1: the unit may go on past the bytes

    const QByteArray letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    const QByteArray eAcute = "\xC3\xA9";
    QTest::newRow("a word and the spaces after it") << QByteArray("word  next") << true << false << 6;
    QTest::newRow("tabs count as spaces") << QByteArray("ab\t\tc") << true << false << 4;
    QTest::newRow("spaces up to the line end") << QByteArray("word  ") << true << true << 6;
    QTest::newRow("a word at the line end") << QByteArray("word") << true << true << 4;
    QTest::newRow("a word that may go on") << QByteArray("word") << true << false << -1;
    QTest::newRow("nothing left of the line") << QByteArray() << true << true << 0;
    QTest::newRow("nothing read yet") << QByteArray() << true << false << -1;
    QTest::newRow("a short run after a space stays whole") << letters.first(20) + " y" << true << false << 21;
    QTest::newRow("a short run after a cut is cut where the hash hits") << letters.first(20) + " y" << false << false
                                                                        << 18;
    QTest::newRow("a run after a space is open until it is 30 bytes long") << QByteArray(29, 'x') << true << false
                                                                           << -1;
    QTest::newRow("a run of 29 bytes at the line end") << QByteArray(29, 'x') << true << true << 29;
    QTest::newRow("a long run is cut where the hash hits") << letters << true << false << 18;
    QTest::newRow("the cut ignores what follows the run") << letters + "   z" << true << false << 18;
    QTest::newRow("a run the hash never hits is cut at 26 bytes") << QByteArray(40, 'x') << true << false << 26;
    QTest::newRow("a cut falls between two-byte characters") << eAcute.repeated(20) << true << false << 26;
    QTest::newRow("a cut never splits a character") << "x" + eAcute.repeated(20) << true << false << 27;
}

void TestLongLineUnits::unitLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, afterSpace);
    QFETCH(bool, endsLine);
    QFETCH(int, length);

    const std::optional<qsizetype> found = LongLineUnits::unitLength(bytes, afterSpace, endsLine);
    QCOMPARE(found.value_or(-1), qsizetype(length));
}

void TestLongLineUnits::unitStyle_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::newRow("word") << QByteArray("word ");
    QTest::newRow("piece of a run") << QByteArray("ABCDEFGHIJKLMNOPQR");
    QTest::newRow("spaces") << QByteArray("   ");
    QTest::newRow("two-byte characters") << QByteArray("\xC3\xA9\xC3\xA9");
}

// A unit's style is one of the unit styles, chosen by its text, and never the
// style of the unit before it.
void TestLongLineUnits::unitStyle()
{
    QFETCH(QByteArray, unit);
    const char free = LongLineUnits::unitStyle(unit, 0);
    QVERIFY(free >= LongLineUnits::firstStyle && free < LongLineUnits::firstStyle + LongLineUnits::styleCount);
    QCOMPARE(LongLineUnits::unitStyle(unit, 0), free);
    for (int previous = LongLineUnits::firstStyle; previous < LongLineUnits::firstStyle + LongLineUnits::styleCount;
         ++previous) {
        const char style = LongLineUnits::unitStyle(unit, char(previous));
        QVERIFY(style != char(previous));
        QVERIFY(style >= LongLineUnits::firstStyle && style < LongLineUnits::firstStyle + LongLineUnits::styleCount);
        if (previous != free)
            QCOMPARE(style, free);
    }
}

QTEST_GUILESS_MAIN(TestLongLineUnits)

#include "tst_longlineunits.moc"
