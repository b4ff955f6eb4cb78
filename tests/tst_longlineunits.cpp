// The rules that cut a long line into units for the engine's measuring
// cache: where a unit ends, and the style it takes.
#include <editor/LongLineUnits.h>

#include <QTest>

// Runs tables of byte strings through the three steps that turn a long line into styled units.
// unitLength() finds where the next unit ends, or that more bytes are needed to tell. unitStyle()
// picks a style for the unit from its text and from the style before it. appendUnitStyles() then
// spreads that choice over the bytes, one style each. The functions keep no state between the
// calls tested here, so every row stands alone.
class TestLongLineUnits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unitLength_data();
    void unitLength();
    void unitStyle_data();
    void unitStyle();
    void unitStyles_data();
    void unitStyles();
};

void TestLongLineUnits::unitLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("afterSpace");
    QTest::addColumn<bool>("endsLine");
    QTest::addColumn<int>("length");  // -1: the unit may go on past the bytes

    const QByteArray letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    const QByteArray eAcute = "\xC3\xA9";
    // A unit takes the spaces behind its word with it: 4 letters and 2 spaces make 6.
    QTest::newRow("a word and the spaces after it") << QByteArray("word  next") << true << false << 6;
    QTest::newRow("tabs count as spaces") << QByteArray("ab\t\tc") << true << false << 4;
    QTest::newRow("spaces up to the line end") << QByteArray("word  ") << true << true << 6;
    QTest::newRow("a word at the line end") << QByteArray("word") << true << true << 4;
    // The same four bytes as in the row above, but the line is not known to end there, so more
    // letters could still follow.
    QTest::newRow("a word that may go on") << QByteArray("word") << true << false << -1;
    QTest::newRow("nothing left of the line") << QByteArray() << true << true << 0;
    QTest::newRow("nothing read yet") << QByteArray() << true << false << -1;
    // Twenty letters and one space make 21. The run began after a space and ended below 30 bytes,
    // so it is not cut.
    QTest::newRow("a short run after a space stays whole") << letters.first(20) + " y" << true << false << 21;
    // The same bytes, but the run is now the rest of a longer one already cut, so the limit of 30
    // does not shield it and the hash cuts at 18.
    QTest::newRow("a short run after a cut is cut where the hash hits") << letters.first(20) + " y" << false << false
                                                                        << 18;
    // One more byte could make this run long enough to be cut, and a space could end it whole, so
    // no answer is possible yet. The line end in the next row settles it at 29.
    QTest::newRow("a run after a space is open until it is 30 bytes long") << QByteArray(29, 'x') << true << false
                                                                           << -1;
    QTest::newRow("a run of 29 bytes at the line end") << QByteArray(29, 'x') << true << true << 29;
    QTest::newRow("a long run is cut where the hash hits") << letters << true << false << 18;
    QTest::newRow("the cut ignores what follows the run") << letters + "   z" << true << false << 18;
    QTest::newRow("a run the hash never hits is cut at 26 bytes") << QByteArray(40, 'x') << true << false << 26;
    // Characters start at even offsets here, so the limit of 26 is a boundary and can be used as
    // it is.
    QTest::newRow("a cut falls between two-byte characters") << eAcute.repeated(20) << true << false << 26;
    // The leading "x" moves the boundaries to odd offsets. Byte 26 is now inside a character, so
    // the unit runs on to 27.
    QTest::newRow("a cut never splits a character") << "x" + eAcute.repeated(20) << true << false << 27;
}

void TestLongLineUnits::unitLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, afterSpace);
    QFETCH(bool, endsLine);
    QFETCH(int, length);

    // An empty optional is turned into -1, which cannot be mistaken for a length, since 0 is a
    // valid answer for an empty line.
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

// A unit's style is the first style of a family, chosen by its text, and
// never of the family of the style before it.
void TestLongLineUnits::unitStyle()
{
    QFETCH(QByteArray, unit);
    // A previous style of 0 belongs to no family, so this is the choice the text makes when
    // nothing stands in its way.
    const char free = LongLineUnits::unitStyle(unit, 0);
    QVERIFY(free >= LongLineUnits::firstStyle && free < LongLineUnits::firstStyle + LongLineUnits::familyCount);
    // The same text must get the same style each time it is asked for.
    QCOMPARE(LongLineUnits::unitStyle(unit, 0), free);
    // Goes through all styles as predecessor, the second ones of each family included, since a
    // unit may end in either.
    for (int previous = LongLineUnits::firstStyle; previous < LongLineUnits::firstStyle + LongLineUnits::styleCount;
         ++previous) {
        const char style = LongLineUnits::unitStyle(unit, char(previous));
        QVERIFY(LongLineUnits::familyOf(style) != LongLineUnits::familyOf(char(previous)));
        QVERIFY(style >= LongLineUnits::firstStyle && style < LongLineUnits::firstStyle + LongLineUnits::familyCount);
        // Only a clash of families may move a unit off its free choice. Any other predecessor must
        // make no difference.
        if (LongLineUnits::familyOf(char(previous)) != LongLineUnits::familyOf(free))
            QCOMPARE(style, free);
    }
}

void TestLongLineUnits::unitStyles_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("styles");  // '1' is style 1 and so on

    const QByteArray eAcute = "\xC3\xA9";
    const QByteArray euro = "\xE2\x82\xAC";
    QTest::newRow("a word with its space is one piece") << QByteArray("word ") << 1 << QByteArray("11111");
    QTest::newRow("spaces only") << QByteArray("  \t") << 2 << QByteArray("222");
    // "10", "47" and "4 " take styles 1, 4 and 1: pieces of two bytes alternate between the two
    // styles of the first family.
    QTest::newRow("a number goes in pairs") << QByteArray("10474 ") << 1 << QByteArray("114411");
    QTest::newRow("so does a word with a digit") << QByteArray("h1> ") << 3 << QByteArray("3366");
    // Seven bytes give three pairs and a single one at the end: 22, 55, 22, 5.
    QTest::newRow("a piece of a run goes in pairs") << QByteArray("ABCDEFG") << 2 << QByteArray("2255225");
    QTest::newRow("the third family pairs with the sixth style") << QByteArray("abcd") << 3 << QByteArray("3366");
    // The "a" cannot pair up with half a character, so it stands alone: 1, then 44 for the two
    // bytes, then 11 for "bc".
    QTest::newRow("a character of two bytes is a piece of its own") << "a" + eAcute + "bc" << 1
                                                                    << QByteArray("14411");
    // Each three-byte character takes one style for all its bytes: 111, 444, and 11 for "xy".
    QTest::newRow("so is one of three bytes") << euro + euro + "xy" << 1 << QByteArray("11144411");
    QTest::newRow("the line end's style goes to the whole unit") << QByteArray("ABCDEFG") << 0
                                                                 << QByteArray(7, '0');
    QTest::newRow("an empty unit") << QByteArray() << 1 << QByteArray();
}

void TestLongLineUnits::unitStyles()
{
    QFETCH(QByteArray, unit);
    QFETCH(int, style);
    QFETCH(QByteArray, styles);

    // Starts with text in the buffer to show that the styles are appended and nothing already
    // there is overwritten.
    QByteArray found("before");
    LongLineUnits::appendUnitStyles(unit, char(style), found);
    QVERIFY(found.startsWith("before"));
    QByteArray shown;
    // Styles are small numbers and not digits. Adding '0' makes them readable and comparable with
    // the table.
    for (const char s : found.sliced(6))
        shown.append(char('0' + s));
    QCOMPARE(shown, styles);
    // Alternating must stay within the family of the unit. Style 0 has none, for which familyOf()
    // gives -1.
    for (const char s : found.sliced(6))
        QCOMPARE(LongLineUnits::familyOf(s), style == 0 ? -1 : LongLineUnits::familyOf(char(style)));
}

// These are plain functions on bytes, so a main() without a GUI application is enough.
QTEST_GUILESS_MAIN(TestLongLineUnits)

#include "tst_longlineunits.moc"
