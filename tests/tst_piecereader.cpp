// A large UTF-8 file read in pieces: the page made piece by piece is the one
// TextCodec::decode makes of the whole file, and a file changed between the
// two passes is never taken for what it was.
#include <core/PieceReader.h>
#include <core/TextCodec.h>

#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

using Encoding = TextCodec::Encoding;

// Reads from the bytes, as they are when read.
PieceReader::Read readerOf(const QByteArray &file, bool *broken = nullptr)
{
    // The array is captured by reference: what the caller assigns to it later is what the next
    // read sees, and it has to outlive the reader.
    return [&file, broken](char *to, qint64 size, qint64 offset) -> qint64 {
        if (broken && *broken)
            return -1;
        // As much as is left, down to 0 at the end or beyond it: in a file of 10 bytes, 4 asked
        // for at offset 8 give 2, and at offset 12 they give 0.
        const qint64 got = std::clamp<qint64>(file.size() - offset, 0, size);
        std::memcpy(to, file.constData() + offset, static_cast<size_t>(got));
        return got;
    };
}

// Expects survey() to have succeeded. The end and a failure both stop the loop, so callers ask
// failed() which it was. next() may not return true with an empty piece, and the words returned in
// that case make the comparison fail.
QByteArray secondPass(PieceReader &reader)
{
    QByteArray page;
    QByteArray piece;
    while (reader.next(piece)) {
        if (piece.isEmpty())
            return "an empty piece";
        page += piece;
    }
    return page;
}

// A line is counted with its LF, and a last line without one as it stands: "ab\ncd" has lines of 3
// and 2 bytes, so the answer is 3. An empty page gives 0.
qint64 longestLineOf(const QByteArray &page)
{
    qint64 longest = 0;
    for (qsizetype start = 0; start < page.size();) {
        const qsizetype lf = page.indexOf('\n', start);
        const qsizetype end = lf < 0 ? page.size() : lf + 1;
        longest = std::max<qint64>(longest, end - start);
        start = end;
    }
    return longest;
}

bool readsAsUtf8(const TextCodec::Document &document)
{
    return document.encoding == Encoding::Utf8 || document.encoding == Encoding::Utf8WithMark;
}

} // namespace

class TestPieceReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void heldBack_data();
    void heldBack();
    void pageAsDecoded_data();
    void pageAsDecoded();
    void changedBetweenPasses_data();
    void changedBetweenPasses();
    void unreadableInSecondPass();
};

// How many bytes at the end of a piece must wait for the next one, because what follows decides
// what they mean: a CR that may be half of a CR LF, or a character whose remaining bytes are still
// to come.
void TestPieceReader::heldBack_data()
{
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<int>("held");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("ascii") << QByteArray("ab") << 0;
    QTest::newRow("CR, an LF may follow") << QByteArray("a\r") << 1;
    QTest::newRow("CR LF") << QByteArray("a\r\n") << 0;
    QTest::newRow("LF") << QByteArray("a\n") << 0;
    QTest::newRow("first of two") << QByteArray("a\xC3") << 1;
    QTest::newRow("two of two") << QByteArray("a\xC3\xA9") << 0;
    QTest::newRow("two of three") << QByteArray("a\xE2\x82") << 2;
    QTest::newRow("three of four") << QByteArray("\xF0\x9F\x98") << 3;
    QTest::newRow("four of four") << QByteArray("\xF0\x9F\x98\x80") << 0;
    // No lead byte comes before them, so no later byte could complete them and there is nothing to
    // wait for.
    QTest::newRow("stray continuation bytes") << QByteArray("a\x82\x82\x82") << 0;
}

void TestPieceReader::heldBack()
{
    QFETCH(QByteArray, piece);
    QFETCH(int, held);
    QCOMPARE(PieceReader::heldBack(piece), held);
}

void TestPieceReader::pageAsDecoded_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one line, no final break") << QByteArray("abc");
    QTest::newRow("no final break") << QByteArray("ab\ncd");
    QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n");
    QTest::newRow("lone CR") << QByteArray("ab\rcd\r");
    QTest::newRow("lone LF") << QByteArray("ab\ncd\n");
    QTest::newRow("CR at the end") << QByteArray("ab\r");
    QTest::newRow("breaks only") << QByteArray("\r\n\r\r\n\n\n\r\r");
    QTest::newRow("LF CR") << QByteArray("a\n\rb");
    QTest::newRow("multi-byte") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\n\xC3\xA9\xC3\xA9\r\xE2\x82\xAC");
    QTest::newRow("outside the BMP") << QByteArray("a\xF0\x9F\x98\x80\xF0\x9F\x98\x80\nb\xF0\x9F\x98\x80");
    QTest::newRow("mark") << QByteArray("\xEF\xBB\xBF<p>\n</p>");
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("mark, then U+FEFF as text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n");
    QTest::newRow("U+FEFF without a mark is text") << QByteArray("\xEF\xBB\xBFx");
    // The length is given because the text would otherwise end at its first NUL. The eight bytes
    // are the seven written out and the literal's own terminator.
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n\0\r\0", 8);
    QTest::newRow("long lines") << QByteArray("x").repeated(40) + "\n" + QByteArray("y").repeated(25) + "\r\nz";
    QTest::newRow("invalid in the first piece") << QByteArray("\xFF") + QByteArray("abc\n").repeated(8);
    // The stray byte is at offset 16. With pieces of 16 bytes it opens the second one, so the
    // survey has to turn the file down after a piece that was in order.
    QTest::newRow("invalid in the middle") << QByteArray("abc\n").repeated(4) + "\xE9" + QByteArray("abc\n").repeated(4);
    QTest::newRow("invalid in the last piece") << QByteArray("abc\n").repeated(8) + "\xE2\x82";
    QTest::newRow("overlong") << QByteArray("ab\xC0\x80");
    QTest::newRow("surrogate") << QByteArray("ab\xED\xA0\x80");
    QTest::newRow("stray continuation") << QByteArray("ab\x80\n");
    QTest::newRow("cut short before a break") << QByteArray("ab\xE2\x82\n");
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEx\0", 4);
    QTest::newRow("mark cut short") << QByteArray("\xEF\xBB");
}

// Every piece size, so that a CR LF and every character fall across a
// boundary somewhere.
void TestPieceReader::pageAsDecoded()
{
    QFETCH(QByteArray, file);
    const TextCodec::Document whole = TextCodec::decode(file);
    for (const qsizetype pieceSize : {1, 2, 3, 4, 5, 7, 16, 4096}) {
        const QByteArray context = "pieces of " + QByteArray::number(pieceSize);
        PieceReader reader(readerOf(file), pieceSize);
        // The survey accepts exactly the files that decode reads as UTF-8. For the others there is
        // no second pass to compare.
        QVERIFY2(reader.survey() == readsAsUtf8(whole), context);
        if (!readsAsUtf8(whole))
            continue;
        QCOMPARE(reader.marked(), whole.encoding == Encoding::Utf8WithMark);
        QCOMPARE(reader.fileSize(), file.size());
        QCOMPARE(reader.pageSize(), whole.text.size());
        QCOMPARE(reader.longestLine(), longestLineOf(whole.text));
        QCOMPARE(secondPass(reader), whole.text);
        QVERIFY2(!reader.failed(), context);
    }
}

void TestPieceReader::changedBetweenPasses_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("fails");
    // Six lines of 12 bytes, 72 in all, with the first LF at offset 11. Several rows replace bytes
    // one for one, so the file size alone would not show the change.
    const QByteArray page = QByteArray("<p>line</p>\n").repeated(6);
    QTest::newRow("grew") << page << page + "x\n" << true;
    QTest::newRow("grew without a break") << page << page + "x" << true;
    QTest::newRow("shrank") << page << page.chopped(1) << true;
    QTest::newRow("emptied") << page << QByteArray() << true;
    QTest::newRow("a stray byte") << page << QByteArray(page).replace(30, 1, "\xE9") << true;
    QTest::newRow("a character cut") << page << QByteArray(page).replace(page.size() - 2, 1, "\xC3") << true;
    QTest::newRow("a mark put in") << page << QByteArray(page).replace(0, 3, "\xEF\xBB\xBF") << true;
    QTest::newRow("its mark taken out") << "\xEF\xBB\xBF" + page << "abc" + page << true;
    // Size and number of breaks stay the same, but the second line now runs from offset 4 to 23,
    // 20 bytes where the longest had 12.
    QTest::newRow("a break moved") << page << QByteArray(page).replace(11, 1, "x").replace(3, 1, "\n") << true;
    // A lone CR is a break like a lone LF, so the page comes out the same.
    QTest::newRow("a lone LF made CR") << page << QByteArray(page).replace(11, 1, "\r") << false;
    // The CR LF takes the place of an LF and the bracket after it: the file keeps its size, but
    // the two bytes now make one break and the page is shorter.
    QTest::newRow("LF made CR, CR LF after") << page << QByteArray(page).replace(11, 2, "\r\n") << true;
    QTest::newRow("letters alone") << page << QByteArray(page).replace("line", "LINE") << false;
}

// Either the second pass fails, or what it gives is the page of the file as
// it is now, of the size and longest line the first pass found.
void TestPieceReader::changedBetweenPasses()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, fails);
    for (const qsizetype pieceSize : {1, 5, 16, 4096}) {
        QByteArray file = before;
        PieceReader reader(readerOf(file), pieceSize);
        QVERIFY(reader.survey());
        // The reader reads from this same variable, so the assignment is the change between the
        // passes.
        file = after;
        const QByteArray page = secondPass(reader);
        QCOMPARE(reader.failed(), fails);
        if (!fails)
            QCOMPARE(page, TextCodec::decode(after).text);
        QByteArray piece = "left over";
        QVERIFY(!reader.next(piece));
    }
}

void TestPieceReader::unreadableInSecondPass()
{
    const QByteArray file = QByteArray("abc\n").repeated(10);
    bool broken = false;
    PieceReader reader(readerOf(file, &broken), 8);
    QVERIFY(reader.survey());
    QByteArray piece;
    QVERIFY(reader.next(piece));
    broken = true;
    // At most 8 of the 40 bytes were handed out, so false cannot mean the end here, and failed()
    // has to say so.
    QVERIFY(!reader.next(piece));
    QVERIFY(reader.failed());
}

QTEST_GUILESS_MAIN(TestPieceReader)
#include "tst_piecereader.moc"
