// Documents as bytes: decoding bytes into lines, encoding lines back as
// bytes, and the line breaks every part of the program reads alike.
#include <core/LineBreaks.h>
#include <core/TextCodec.h>
#include <core/Utf8.h>

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

using TextCodec::Encoding;

// Qt Test runs these slots in order; before a test that has a namesake ending in _data, it calls
// that one to fill a table and then runs the test once per row. The rows hold raw bytes, the text
// or lines expected from them and the encoding expected. Most tests push such bytes through
// decode() or decodeAs(), compare the lines or the page text, and write them back with encode() or
// encodeUtf8(). The rest check the pieces these results lean on: line breaks, UTF-8 validity and
// whether a code page can hold a text. Two tests with seeded random input compare independent ways
// to the same answer. No state is shared between tests, so a row can be added or run alone.
class TestTextCodec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void decodedText_data();
    void decodedText();
    void singleLineOfFiveMegabytes();
    void unencodableCharacterFallsBackToUtf8();
    void everyEncodingRoundTrip_data();
    void everyEncodingRoundTrip();
    void nearlyUtf8_data();
    void nearlyUtf8();
    void decodeAs_data();
    void decodeAs();
    void canEncode_data();
    void canEncode();
    void lineAt_data();
    void lineAt();
    void withCrLf_data();
    void withCrLf();
    void utf8Validity_data();
    void utf8Validity();
    void utf8ValidityAgreesWithDecoder();
    void utf8ValidityInPieces_data();
    void utf8ValidityInPieces();
    void decodedAsTheLinesGiveIt_data();
    void decodedAsTheLinesGiveIt();
    void encodeUtf8_data();
    void encodeUtf8();
    void bytePathsAgreeWithLinePaths();
};

// Bytes read and written again give the same bytes, line breaks apart.
void TestTextCodec::roundTrip_data()
{
    // The values streamed into a row must follow the order and the exact types of these columns,
    // and the test fetches them by these names. "saved" stands apart from "bytes" because writing
    // turns each break into CR LF and ends the last line too.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<Encoding>("encoding");

    // A break ends a line and does not open another, so "a\r\nb\r\n" is two lines, not three with
    // an empty last one.
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << 2 << Encoding::Utf8;
    QTest::newRow("LF only") << QByteArray("a\nb\n\nc\n") << QByteArray("a\r\nb\r\n\r\nc\r\n") << 4 << Encoding::Utf8;
    QTest::newRow("CR only") << QByteArray("a\rb\r\rc\r") << QByteArray("a\r\nb\r\n\r\nc\r\n") << 4 << Encoding::Utf8;
    // "\n\r" is two breaks (LF, then a lone CR), never one.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\n\re") << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\ne\r\n") << 6
                           << Encoding::Utf8;
    // The last line counts without a break behind it, and gets one when written: "a\r\nlast" is
    // two lines and comes back two bytes longer.
    QTest::newRow("no final break") << QByteArray("a\r\nlast") << QByteArray("a\r\nlast\r\n") << 2 << Encoding::Utf8;
    // No bytes give no lines, so nothing is written back. The next row is the neighbouring case: a
    // single break is one empty line, and is written as one CR LF.
    QTest::newRow("empty file") << QByteArray() << QByteArray() << 0 << Encoding::Utf8;
    QTest::newRow("one break only") << QByteArray("\n") << QByteArray("\r\n") << 1 << Encoding::Utf8;
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80\r\n")
                           << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80\r\n") << 1
                           << Encoding::Utf8;
    // The mark is in no line. It survives because decode() reports Utf8WithMark and encode()
    // writes the mark for that encoding.
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFhi\n") << QByteArray("\xEF\xBB\xBFhi\r\n")
                                                << 1 << Encoding::Utf8WithMark;
    // QByteArrayLiteral takes its length from the literal, where QByteArray("...") would stop at
    // the first NUL. The four lines are NUL a, b, c, and e acute with a NUL behind it.
    QTest::newRow("UTF-8 mark, mixed breaks and NUL bytes")
        << QByteArrayLiteral("\xEF\xBB\xBF\0a\r\nb\nc\r\xC3\xA9\0") << QByteArrayLiteral("\xEF\xBB\xBF\0a\r\nb\r\nc\r\n\xC3\xA9\0\r\n")
        << 4 << Encoding::Utf8WithMark;
    QTest::newRow("UTF-8 mark only") << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBF") << 0
                                     << Encoding::Utf8WithMark;
    // A second U+FEFF is text, and stays.
    QTest::newRow("UTF-8 mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n")
                                      << 1 << Encoding::Utf8WithMark;
    // The literal is split after the mark because a hex escape runs on through any hex digit:
    // "\xFEa" would be one escape. Read two bytes at a time the text is a, CR LF, NUL, LF, e
    // acute, CR, then the pair D83D DE00, which makes four lines. A search for breaks or NUL byte
    // by byte would cut these units apart.
    QTest::newRow("UTF-16 LE, mixed breaks and NUL")
        << QByteArrayLiteral("\xFF\xFE" "a\0\r\0\n\0\0\0\n\0\xE9\0\r\0\x3D\xD8\x00\xDE")
        << QByteArrayLiteral("\xFF\xFE" "a\0\r\0\n\0\0\0\r\0\n\0\xE9\0\r\0\n\0\x3D\xD8\x00\xDE\r\0\n\0") << 4
        << Encoding::Utf16LE;
    QTest::newRow("UTF-16 BE, mixed breaks and NUL")
        << QByteArrayLiteral("\xFE\xFF" "\0a\0\r\0\n\0\0\0\n\x20\xAC\0\r\xD8\x3D\xDE\x00")
        << QByteArrayLiteral("\xFE\xFF" "\0a\0\r\0\n\0\0\0\r\0\n\x20\xAC\0\r\0\n\xD8\x3D\xDE\x00\0\r\0\n") << 4
        << Encoding::Utf16BE;
    // Half a surrogate pair has no place in the page's UTF-8: it reads as
    // "?", as the editor has always shown it and saved it again.
    QTest::newRow("UTF-16 lone surrogate") << QByteArrayLiteral("\xFF\xFE\x00\xD8x\0")
                                           << QByteArrayLiteral("\xFF\xFE?\0x\0\r\0\n\0") << 1 << Encoding::Utf16LE;
    // A mark with nothing after it is a page of no lines, but its encoding is still known, so
    // saving writes the two bytes again.
    QTest::newRow("UTF-16 mark only") << QByteArray("\xFE\xFF") << QByteArray("\xFE\xFF") << 0 << Encoding::Utf16BE;
    // An odd byte makes it no UTF-16 file: every byte is kept as Windows-1252.
    QTest::newRow("UTF-16 mark, odd length") << QByteArray("\xFF\xFEx") << QByteArray("\xFF\xFEx\r\n") << 1
                                             << Encoding::Windows1252;
    // Byte 9D has no character in Windows-1252, and here it is a whole line between LF and CR. It
    // must be kept as a character of its own, or the line would come back empty.
    QTest::newRow("Windows-1252, mixed breaks and NUL bytes")
        << QByteArrayLiteral("\0\xE9\r\n\x80\n\x9D\r\0") << QByteArrayLiteral("\0\xE9\r\n\x80\r\n\x9D\r\n\0\r\n") << 4
        << Encoding::Windows1252;
    // NUL is valid UTF-8, so it does not push a page to the code page.
    QTest::newRow("NUL bytes") << QByteArrayLiteral("a\0b\r\n\0\r\n") << QByteArrayLiteral("a\0b\r\n\0\r\n") << 2
                               << Encoding::Utf8;
    // E9 opens a three-byte sequence in UTF-8, but a space follows it. That one failure makes the
    // whole page Windows-1252, where each byte is one character.
    QTest::newRow("Windows-1252 letters") << QByteArray("caf\xE9 \x80 \x93quoted\x94\n")
                                          << QByteArray("caf\xE9 \x80 \x93quoted\x94\r\n") << 1
                                          << Encoding::Windows1252;
    QTest::newRow("Windows-1252 unassigned bytes") << QByteArray("\x81\x8D\x8F\x90\x9D\r\n")
                                                   << QByteArray("\x81\x8D\x8F\x90\x9D\r\n") << 1
                                                   << Encoding::Windows1252;
    // The breaks are left out because they would split the line and a lone one would be written as
    // CR LF. The counter is an int, since a char could not reach 256 to end the loop. The row
    // starts with 00 01, so its even length of 254 bytes does not make it UTF-16.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            everyByte += char(b);
    }
    QTest::newRow("every byte but breaks") << everyByte << everyByte + "\r\n" << 1 << Encoding::Windows1252;
    // From here on each row is broken UTF-8 of another kind: cut short, longer than needed, a
    // surrogate, too high, or a byte out of place. All must end as Windows-1252 with their bytes
    // kept. Decoding them as UTF-8 would put U+FFFD in their place, and saving would then lose
    // what the file held.
    QTest::newRow("truncated UTF-8 sequence") << QByteArray("ok \xE2\x82") << QByteArray("ok \xE2\x82\r\n") << 1
                                              << Encoding::Windows1252;
    QTest::newRow("overlong UTF-8") << QByteArray("\xC0\xAF\n") << QByteArray("\xC0\xAF\r\n") << 1
                                    << Encoding::Windows1252;
    QTest::newRow("UTF-8 surrogate") << QByteArray("\xED\xA0\x80\n") << QByteArray("\xED\xA0\x80\r\n") << 1
                                     << Encoding::Windows1252;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80\n") << QByteArray("\xF4\x90\x80\x80\r\n") << 1
                                   << Encoding::Windows1252;
    // The literal is split so that the b is a letter and not a third digit of the escape.
    QTest::newRow("lone continuation byte") << QByteArray("a\x80" "b\n") << QByteArray("a\x80" "b\r\n") << 1
                                            << Encoding::Windows1252;
    QTest::newRow("byte that starts no sequence") << QByteArray("\xF5\x80\x80\x80\n")
                                                  << QByteArray("\xF5\x80\x80\x80\r\n") << 1 << Encoding::Windows1252;
    // The stray FF comes after a valid C3 A9, so the valid part is read as two code page
    // characters as well. It still comes back as C3 A9, as each of the two is written as its own
    // byte.
    QTest::newRow("valid UTF-8 and one stray byte") << QByteArray("caf\xC3\xA9 \xFF\r\n")
                                                    << QByteArray("caf\xC3\xA9 \xFF\r\n") << 1
                                                    << Encoding::Windows1252;
}

void TestTextCodec::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    QFETCH(int, lineCount);
    QFETCH(Encoding, encoding);

    const TextCodec::Document document = TextCodec::decode(bytes);
    QCOMPARE(document.lines().size(), lineCount);
    QCOMPARE(document.encoding, encoding);
    // The encoding given here is the one decode() found, as when a page is opened and saved. A
    // wrong guess would show up in the bytes as well as in the comparison above.
    QCOMPARE(TextCodec::encode(document.lines(), document.encoding), saved);
}

// The characters a reader sees, so the page shows what the file holds.
void TestTextCodec::decodedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // E9 has the same number as its character, U+00E9, but 80 is the euro, U+20AC. The range 80 to
    // 9F is where Windows-1252 departs from Latin-1, and the next two rows cover more of it.
    QTest::newRow("Windows-1252 e acute and euro") << QByteArray("\xE9\x80") << QStringList{QStringLiteral("\u00E9\u20AC")};
    QTest::newRow("Windows-1252 quotes and trade mark")
        << QByteArray("\x93\x99\x9F") << QStringList{QStringLiteral("\u201C\u2122\u0178")};
    // The five bytes with no character of their own become the control characters of the same
    // number, 81 as U+0081. That one-to-one mapping is what lets roundTrip() get the bytes back.
    QTest::newRow("unassigned bytes as C1 controls")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringList{QStringLiteral("\u0081\u008D\u008F\u0090\u009D")};
    QTest::newRow("UTF-8 e acute") << QByteArray("\xC3\xA9") << QStringList{QStringLiteral("\u00E9")};
    QTest::newRow("byte-order mark no part of the text") << QByteArray("\xEF\xBB\xBFx") << QStringList{QStringLiteral("x")};
    // The length is given because the literal has NUL bytes in it: two for the mark and eight for
    // the four units h, e acute, LF and euro.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEh\0\xE9\0\n\0\xAC\x20", 10)
                               << QStringList{QStringLiteral("h\u00E9"), QStringLiteral("\u20AC")};
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0h\0\xE9\0\r\x20\xAC", 10)
                               << QStringList{QStringLiteral("h\u00E9"), QStringLiteral("\u20AC")};
    QTest::newRow("NUL inside a line") << QByteArrayLiteral("a\0b") << QStringList{QString(QStringLiteral("a%1b")).arg(QChar(0))};
    // Two breaks before the x give two empty lines. Dropping them would move the rest of the page
    // up.
    QTest::newRow("blank lines kept") << QByteArray("\r\n\r\nx") << QStringList{QString(), QString(), QStringLiteral("x")};
}

void TestTextCodec::decodedText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(TextCodec::decode(bytes).lines(), lines);
}

void TestTextCodec::singleLineOfFiveMegabytes()
{
    // The one byte that is not UTF-8 comes last, so the encoding cannot be settled before the end
    // of the page. In the code page a byte is a character, so the single line must have 5 * 1024 *
    // 1024 + 1 = 5242881 of them.
    const QByteArray bytes = QByteArray(5 * 1024 * 1024, 'x') + "\xE9";
    const TextCodec::Document document = TextCodec::decode(bytes);
    QCOMPARE(document.lines().size(), 1);
    QCOMPARE(document.lines().first().size(), bytes.size());
    QCOMPARE(TextCodec::encode(document.lines(), document.encoding), bytes + "\r\n");
}

// A page read as Windows-1252 in which the user typed a character the code
// page lacks is saved as UTF-8, so it reads back as exactly the same text.
void TestTextCodec::unencodableCharacterFallsBackToUtf8()
{
    // E9 before a break settles the page as Windows-1252. The 81 on the second line is there to be
    // re-encoded later: it is one byte in the code page and two in UTF-8.
    const TextCodec::Document document = TextCodec::decode(QByteArray("caf\xE9\r\n\x81\r\n"));
    QCOMPARE(document.encoding, Encoding::Windows1252);
    QStringList lines = document.lines();
    lines.append(QStringLiteral("\u4E2D"));

    QCOMPARE(TextCodec::encodingFor(lines, Encoding::Windows1252), Encoding::Utf8);
    // encode() is still given Windows-1252, yet the bytes are UTF-8: it makes the same choice as
    // encodingFor() by itself. A caller that shows or stores the encoding must therefore ask
    // encodingFor(), as the one passed in may not be the one written.
    const QByteArray saved = TextCodec::encode(lines, document.encoding);
    QCOMPARE(saved, QByteArray("caf\xC3\xA9\r\n\xC2\x81\r\n\xE4\xB8\xAD\r\n"));
    // The new bytes carry no mark, so this also shows that the page is recognised as UTF-8 from
    // its content.
    QCOMPARE(TextCodec::decode(saved).lines(), lines);

    // Without that character the page keeps its code page.
    lines.removeLast();
    // The choice depends on the lines alone and leaves no trace: with the CJK character gone, the
    // old bytes come back.
    QCOMPARE(TextCodec::encodingFor(lines, Encoding::Windows1252), Encoding::Windows1252);
    QCOMPARE(TextCodec::encode(lines, document.encoding), QByteArray("caf\xE9\r\n\x81\r\n"));
}

// Each encoding writes a page it can hold so that it reads back as the same
// text in the same encoding, and the bytes written read back to themselves.
void TestTextCodec::everyEncodingRoundTrip_data()
{
    // Three rows for each encoding: ordinary text, NUL characters and an empty page.
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("detected");  // read as this encoding unasked too

    const QString nul(QChar(0));
    for (const Encoding encoding : TextCodec::allEncodings()) {
        const QByteArray name = TextCodec::name(encoding).toUtf8();
        // The last character sets the encodings apart. U+0085 has a byte in ISO-8859-15 but not in
        // Windows-1252, where 85 is the ellipsis; U+0081 has one in Windows-1252. The others get a
        // CJK character and one beyond the BMP, which neither code page holds.
        const QString accents = encoding == Encoding::Iso8859_15 ? QStringLiteral("caf\u00E9 \u20AC \u0152\u0178 \u0085")
            : encoding == Encoding::Windows1252                 ? QStringLiteral("caf\u00E9 \u20AC \u0152\u0178 \u0081")
                                                                : QStringLiteral("caf\u00E9 \u20AC \u4E2D \U0001F600");
        // The two code pages read alike: unasked, both read as Windows-1252.
        const bool detected = encoding != Encoding::Iso8859_15;
        const bool unicode = TextCodec::holdsEveryCharacter(encoding);
        QTest::newRow(name + " text") << encoding << QStringList{QStringLiteral("<P>") + accents, QString(), accents}
                                      << detected;
        // In a code page these lines are written as NUL, a and breaks, which is valid UTF-8 too.
        // Read unasked they would be called UTF-8, so the code pages are not held to detection
        // here.
        QTest::newRow(name + " NUL") << encoding << QStringList{nul + QStringLiteral("a") + nul, nul} << unicode;
        // False means that detection is not checked, not that it must fail. An empty page in a
        // code page has no bytes at all, and decode() calls no bytes UTF-8.
        QTest::newRow(name + " empty") << encoding << QStringList{} << false;
    }
}

void TestTextCodec::everyEncodingRoundTrip()
{
    QFETCH(Encoding, encoding);
    QFETCH(QStringList, lines);
    QFETCH(bool, detected);

    const QByteArray bytes = TextCodec::encode(lines, encoding);
    // Read first with the encoding named, which must work for all of them. Reading unasked comes
    // last and only for rows whose bytes tell their encoding.
    const TextCodec::Document read = TextCodec::decodeAs(bytes, encoding);
    QCOMPARE(read.lines(), lines);
    QCOMPARE(read.encoding, encoding);
    QCOMPARE(TextCodec::encode(read.lines(), read.encoding), bytes);
    if (detected)
        QCOMPARE(TextCodec::decode(bytes).encoding, encoding);
}

// A page that is UTF-8 but for a few stray bytes reads as Windows-1252, every
// byte kept, and says it is nearly UTF-8.
void TestTextCodec::nearlyUtf8_data()
{
    // The rows fix the rule: a page is nearly UTF-8 if it has at least as many whole characters of
    // two or more bytes as stray bytes. The first row has two such characters and one stray byte.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("nearly");

    QTest::newRow("UTF-8 and one stray byte") << QByteArray("caf\xC3\xA9 na\xC3\xAFve \xFF") << true;
    // The boundary: one character, C3 A9, against one stray byte, E9, is still enough.
    QTest::newRow("as many stray bytes as characters") << QByteArray("\xC3\xA9\xE9") << true;
    // The mark counts as a character here, EF BB BF against the one stray 80. Without it this page
    // would have none.
    QTest::newRow("UTF-8 mark and a stray byte") << QByteArray("\xEF\xBB\xBFx\x80") << true;
    QTest::newRow("Windows-1252 text") << QByteArray("caf\xE9 na\xEFve") << false;
    // One character against two stray bytes, just past the boundary.
    QTest::newRow("more stray bytes than characters") << QByteArray("\xC3\xA9 \xE9\xE8") << false;
    // A malformed form must not count as a character, or this page would have one against one
    // stray byte and pass. The surrogate in the next row is the same case with three bytes.
    QTest::newRow("overlong form is no character") << QByteArray("\xC0\xAF\xE9") << false;
    QTest::newRow("surrogate is no character") << QByteArray("\xED\xA0\x80\xE9") << false;
    // Both bytes of the unfinished E2 82 count as stray, which makes two against the one
    // character. Counted as a single fault they would tie, and the answer would be true.
    QTest::newRow("cut short at the end") << QByteArray("\xC3\xA9\xE2\x82") << false;
}

void TestTextCodec::nearlyUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, nearly);

    const TextCodec::Document document = TextCodec::decode(bytes);
    // nearlyUtf8 is a hint beside the encoding and does not change it. The page stays Windows-1252
    // in both cases, so saving it gives back the stray bytes.
    QCOMPARE(document.encoding, Encoding::Windows1252);
    QCOMPARE(document.nearlyUtf8, nearly);
    QCOMPARE(TextCodec::encode(document.lines(), document.encoding), bytes + "\r\n");
}

// The bytes read in the encoding the user chose.
void TestTextCodec::decodeAs_data()
{
    // "chosen" is what the user asked for and "encoding" what the document then reports. They
    // differ in one row, where UTF-8 is asked for and a mark is found.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("chosen");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Encoding>("encoding");

    // Here the choice costs something: the FF becomes U+FFFD, and its value cannot be had back
    // from the text. decode() avoids this by reading the same bytes as Windows-1252.
    QTest::newRow("nearly UTF-8 as UTF-8") << QByteArray("caf\xC3\xA9 \xFF") << Encoding::Utf8
                                           << QStringList{QStringLiteral("caf\u00E9 \uFFFD")} << Encoding::Utf8;
    // Reporting Utf8WithMark is what keeps the mark when the page is saved, since the mark itself
    // is no longer in the lines.
    QTest::newRow("UTF-8 finds its mark") << QByteArray("\xEF\xBB\xBF\xC3\xA9") << Encoding::Utf8
                                          << QStringList{QStringLiteral("\u00E9")} << Encoding::Utf8WithMark;
    // Valid UTF-8 does not override the choice: C3 A9 is read as two characters, not as one e
    // acute.
    QTest::newRow("UTF-8 as Windows-1252") << QByteArray("\xC3\xA9") << Encoding::Windows1252
                                           << QStringList{QStringLiteral("\u00C3\u00A9")} << Encoding::Windows1252;
    // A4 and BD are places where ISO-8859-15 differs from Latin-1, and 80 is U+0080 there where
    // Windows-1252 has the euro. Reading with the wrong code page would fail on three of the four
    // bytes.
    QTest::newRow("ISO-8859-15 euro and oe") << QByteArray("\xA4\xBD\xE9\x80") << Encoding::Iso8859_15
                                             << QStringList{QStringLiteral("\u20AC\u0153\u00E9\u0080")} << Encoding::Iso8859_15;
    // decode() needs the mark to see UTF-16, but a chosen encoding is taken at its word, with or
    // without one.
    QTest::newRow("UTF-16 LE without a mark") << QByteArray("h\0i\0", 4) << Encoding::Utf16LE
                                              << QStringList{QStringLiteral("hi")} << Encoding::Utf16LE;
    QTest::newRow("UTF-16 BE drops its mark") << QByteArray("\xFE\xFF\0h", 4) << Encoding::Utf16BE
                                              << QStringList{QStringLiteral("h")} << Encoding::Utf16BE;
    // decode() turns UTF-16 down when the length is odd. Once it is chosen, the units that are
    // whole are read and the single byte left over becomes one U+FFFD.
    QTest::newRow("UTF-16 odd last byte") << QByteArray("h\0i", 3) << Encoding::Utf16LE
                                          << QStringList{QStringLiteral("h\uFFFD")} << Encoding::Utf16LE;
}

void TestTextCodec::decodeAs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, chosen);
    QFETCH(QStringList, lines);
    QFETCH(Encoding, encoding);

    const TextCodec::Document document = TextCodec::decodeAs(bytes, chosen);
    QCOMPARE(document.lines(), lines);
    QCOMPARE(document.encoding, encoding);
}

void TestTextCodec::canEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<bool>("fits");

    QTest::newRow("Windows-1252 euro") << QStringLiteral("\u20AC\u00E9") << Encoding::Windows1252 << true;
    QTest::newRow("Windows-1252 lacks CJK") << QStringLiteral("\u4E2D") << Encoding::Windows1252 << false;
    // Byte 85 is taken by the ellipsis in Windows-1252, so the control character has no byte to go
    // to. The next row shows that ISO-8859-15 does have one for it.
    QTest::newRow("Windows-1252 lacks C1 0x85") << QStringLiteral("\u0085") << Encoding::Windows1252 << false;
    QTest::newRow("ISO-8859-15 euro") << QStringLiteral("\u20AC\u0085") << Encoding::Iso8859_15 << true;
    // ISO-8859-15 gives A4 to the euro, so the character that Latin-1 has at that place cannot be
    // written.
    QTest::newRow("ISO-8859-15 lacks the currency sign") << QStringLiteral("\u00A4") << Encoding::Iso8859_15 << false;
    QTest::newRow("ISO-8859-15 lacks the trade mark") << QStringLiteral("\u2122") << Encoding::Iso8859_15 << false;
    // Written as the bytes FE FF or FF FE, and an even number of them, the
    // page would read back as UTF-16.
    QTest::newRow("Windows-1252 cannot write a UTF-16 BE mark") << QStringLiteral("\u00FE\u00FF") << Encoding::Windows1252 << false;
    // The count includes the CR LF that encode() puts after the line: FF FE, a, b and the break
    // are six bytes, an even number.
    QTest::newRow("ISO-8859-15 cannot write a UTF-16 LE mark") << QStringLiteral("\u00FF\u00FEab") << Encoding::Iso8859_15 << false;
    // FE FF, a and CR LF are five bytes. An odd length rules out UTF-16, so the same first letters
    // do no harm here.
    QTest::newRow("Windows-1252 writes the mark in an odd count") << QStringLiteral("\u00FE\u00FFa") << Encoding::Windows1252 << true;
    QTest::newRow("Windows-1252 writes the mark's letters later on") << QStringLiteral("a\u00FE\u00FF") << Encoding::Windows1252 << true;
    QTest::newRow("UTF-8 holds all") << QStringLiteral("\u4E2D\U0001F600") << Encoding::Utf8 << true;
    QTest::newRow("UTF-16 holds all") << QStringLiteral("\u4E2D\U0001F600") << Encoding::Utf16BE << true;
}

void TestTextCodec::canEncode()
{
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);
    QFETCH(bool, fits);

    // The braces make a page of one line. Both functions must agree: if the text does not fit, the
    // encoding becomes UTF-8, whatever was asked for.
    QCOMPARE(TextCodec::canEncode({text}, encoding), fits);
    QCOMPARE(TextCodec::encodingFor({text}, encoding), fits ? encoding : Encoding::Utf8);
    // Opened again, what was written reads back as the page (ISO-8859-15 is
    // never chosen by the reader itself).
    const QByteArray written = TextCodec::encode({text}, encoding);
    // The euro row shows why ISO-8859-15 is left out: it is written as A4, which decode() reads as
    // Windows-1252 and so as the currency sign. A text that did not fit was written as UTF-8 and
    // is checked.
    if (TextCodec::encodingFor({text}, encoding) != Encoding::Iso8859_15)
        QCOMPARE(TextCodec::decode(written).lines(), QStringList{text});
}

// Where a line ends and the next begins, in text and in bytes alike.
void TestTextCodec::lineAt_data()
{
    // "end" is where the line's text stops and "next" where the following line starts, both
    // counted from the start of the whole text. Their difference is the length of the break: 2 for
    // CR LF, 1 for a lone CR or LF, 0 where the text ends without one.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("next");

    QTest::newRow("CR LF") << "ab\r\ncd" << 0 << 2 << 4;
    QTest::newRow("lone LF") << "ab\ncd" << 0 << 2 << 3;
    QTest::newRow("lone CR") << "ab\rcd" << 0 << 2 << 3;
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << 0 << 1 << 2;
    // A CR is looked at together with the character after it, and here there is none. It must
    // count as a break of one, without reading past the end.
    QTest::newRow("CR at the very end") << "ab\r" << 0 << 2 << 3;
    QTest::newRow("no break") << "abc" << 0 << 3 << 3;
    // The line starts at 4, yet its end is 6 and not 2: the results are not relative to "from".
    QTest::newRow("from inside") << "ab\r\ncd\ne" << 4 << 6 << 7;
    QTest::newRow("empty line") << "\r\n\r\n" << 2 << 2 << 4;
    // Starting at the very end gives back the same position. A loop over lines must stop once it
    // gets there, or it would not move on.
    QTest::newRow("at the end") << "ab" << 2 << 2 << 2;
}

void TestTextCodec::lineAt()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, end);
    QFETCH(int, next);

    const LineBreaks::Line inText = LineBreaks::lineAt(QStringView(text), from);
    QCOMPARE(inText.end, end);
    QCOMPARE(inText.next, next);
    // In Latin-1 each character of these rows is one byte, so the same offsets must hold for bytes
    // and for text.
    const QByteArray bytes = text.toLatin1();
    const LineBreaks::Line inBytes = LineBreaks::lineAt(QByteArrayView(bytes), from);
    QCOMPARE(inBytes.end, end);
    QCOMPARE(inBytes.next, next);
}

void TestTextCodec::withCrLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("crLf");

    QTest::newRow("already CR LF") << "a\r\nb\r\n" << "a\r\nb\r\n";
    QTest::newRow("no break") << "abc" << "abc";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("lone LF") << "a\nb" << "a\r\nb";
    QTest::newRow("lone CR") << "a\rb" << "a\r\nb";
    QTest::newRow("LF CR") << "a\n\rb" << "a\r\n\r\nb";
    QTest::newRow("CR LF first, lone LF later") << "a\r\nb\nc" << "a\r\nb\r\nc";
    QTest::newRow("lone CR at the end") << "a\r" << "a\r\n";
    // Four breaks: LF, CR, CR LF, LF. The second CR pairs with the LF after it, while the first
    // has a CR behind it and stands alone.
    QTest::newRow("breaks only") << "\n\r\r\n\n" << "\r\n\r\n\r\n\r\n";
    QTest::newRow("CR before CR LF") << "a\r\r\nb" << "a\r\n\r\nb";
    // Fifty lines of 302 characters put 15100 characters that need no change before the first lone
    // LF, which is at 15101. A search that jumps ahead over good breaks must still find it and
    // leave the long part as it was.
    const QString longLines = (QString(300, u'x') + QStringLiteral("\r\n")).repeated(50);
    QTest::newRow("lone LF after long CR LF lines") << longLines + QStringLiteral("y\nz") << longLines + QStringLiteral("y\r\nz");
}

void TestTextCodec::withCrLf()
{
    QFETCH(QString, text);
    QFETCH(QString, crLf);

    QCOMPARE(LineBreaks::withCrLf(text), crLf);
    QCOMPARE(LineBreaks::withCrLf(text.toLatin1()), crLf.toLatin1());
    QCOMPARE(LineBreaks::crLfCopy(text.toLatin1()), crLf.toLatin1());
    // makeCrLf() changes the array it is given, so it gets one of its own. All four ways of making
    // the change must give the same result.
    QByteArray inPlace = text.toLatin1();
    LineBreaks::makeCrLf(inPlace);
    QCOMPARE(inPlace, crLf.toLatin1());
    // The first lone break, found as lineAt() walks the lines.
    qsizetype lone = -1;
    // A break of length 1 is a lone one. In "a\r\nb\nc" the first line has end 1 and next 3, the
    // second has end 4 and next 5, so the answer is 4. With no lone break the walk runs to the end
    // and -1 stays, which firstLoneBreak() must return as well.
    for (qsizetype from = 0; from < text.size() && lone < 0;) {
        const LineBreaks::Line line = LineBreaks::lineAt(QStringView(text), from);
        if (line.next - line.end == 1)
            lone = line.end;
        from = line.next;
    }
    QCOMPARE(LineBreaks::firstLoneBreak(text.toLatin1()), lone);
    // The lines between the breaks are the lines the codec splits.
    QCOMPARE(TextCodec::split(LineBreaks::withCrLf(text)), TextCodec::split(text));
}

namespace {

bool decodesWithoutError(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error. Without it the decoder would keep
    // the bytes back and wait for more, and "\xE2\x82" would pass.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() does its work when its result is turned into a QString. The variable is needed for
    // that, though nothing reads it: hasError() would otherwise be asked before anything was
    // decoded.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

// Valid UTF-8 is what Qt's decoder reads without an error, so that a page
// taken as it stands holds what its lines held.
void TestTextCodec::utf8Validity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII and NUL") << QByteArrayLiteral("a\0b\r\n") << true;
    QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") << true;
    // The rows come in pairs around the limits: F4 8F BF BF is U+10FFFF, the last character, and
    // F4 90 80 80 further down would be one more. ED 9F BF is U+D7FF, and ED A0 80 would be
    // U+D800, the first surrogate.
    QTest::newRow("highest character") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("noncharacter U+FFFE") << QByteArray("\xEF\xBF\xBE") << true;
    QTest::newRow("U+FEFF") << QByteArray("\xEF\xBB\xBF") << true;
    QTest::newRow("last before the surrogates") << QByteArray("\xED\x9F\xBF") << true;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("overlong two bytes") << QByteArray("\xC0\x80") << false;
    QTest::newRow("overlong C1") << QByteArray("\xC1\xBF") << false;
    // E0 9F BF would be U+07FF, which fits in two bytes. In the next row F0 8F BF BF would be
    // U+FFFF, which fits in three. The lead bytes are valid in themselves, so the second byte has
    // to be checked against them.
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x9F\xBF") << false;
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("lead byte F5") << QByteArray("\xF5\x80\x80\x80") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    QTest::newRow("cut short") << QByteArray("\xE2\x82") << false;
    QTest::newRow("cut by ASCII") << QByteArray("\xE2\x82x") << false;
    // A stray byte anywhere in a run of ASCII, where a check may step sixteen bytes at a time.
    for (const int at : {0, 7, 8, 15, 16, 17, 31, 32, 33}) {
        // The positions lie on both sides of 8, 16 and 32, as well as at the very start, so a
        // fault is tried as the last byte of one step and the first of the next.
        QByteArray stray(40, 'a');
        stray[at] = '\xFF';
        QTest::newRow(qPrintable(QStringLiteral("stray byte at %1").arg(at))) << stray << false;
        // A lead byte as the very last byte, with nothing to complete it. The lengths run from 1
        // to 34, so it falls both in a full step and in what is left over.
        QByteArray cut(at + 1, 'a');
        cut[at] = '\xC3';
        QTest::newRow(qPrintable(QStringLiteral("cut at the end after %1").arg(at))) << cut << false;
        // The counterpart that must pass: at 15 the two bytes lie at 15 and 16, across the edge of
        // a step, and must still be read as one character.
        QByteArray accent(40, 'a');
        accent.insert(at, "\xC3\xA9");
        QTest::newRow(qPrintable(QStringLiteral("accent at %1").arg(at))) << accent << true;
    }
}

void TestTextCodec::utf8Validity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // Two separate checks against the same expectation, so a failure tells whether Qt's quick
    // check or its decoder departs from the table.
    QCOMPARE(bytes.isValidUtf8(), valid);
    QCOMPARE(decodesWithoutError(bytes), valid);
}

void TestTextCodec::utf8ValidityAgreesWithDecoder()
{
    // Bytes drawn mostly from the edges of the sequences' ranges.
    static constexpr unsigned char kBytes[] = {'a',  '\r', '\n', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                               0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    // The fixed seed gives the same arrays in every run, so a failure comes back when the test is
    // run again.
    QRandomGenerator random(1234);
    for (int round = 0; round < 20000; ++round) {
        // The upper bound is not included, so the lengths are 1 to 23. The array starts with no
        // defined content and must be filled before it is read.
        QByteArray bytes(random.bounded(1, 24), Qt::Uninitialized);
        for (char &byte : bytes)
            byte = static_cast<char>(kBytes[random.bounded(int(sizeof kBytes))]);
        // The bytes are shown in hex because many of them cannot be printed; the text can be
        // copied from there into a row of utf8Validity_data().
        if (bytes.isValidUtf8() != decodesWithoutError(bytes))
            QFAIL(qPrintable(QStringLiteral("disagree on ") + QString::fromLatin1(bytes.toHex(' '))));
    }
}

void TestTextCodec::utf8ValidityInPieces_data()
{
    // The same rows serve both tests, so the names and types of the columns must suit both. A row
    // added there is tried in pieces as well.
    utf8Validity_data();
}

// The same bytes given in two pieces cut at every place, and a byte at a
// time: a character cut between pieces is whole, a cut one at the end is not.
void TestTextCodec::utf8ValidityInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // The cut runs from 0 up to and including the size, so an empty first or second piece is tried
    // too. A checker remembers an unfinished character between pieces, so each cut needs a new
    // one.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        Utf8::Checker checker;
        checker.add(QByteArrayView(bytes).first(cut));
        checker.add(QByteArrayView(bytes).sliced(cut));
        // isValid() is asked after the last piece. For C3 A9 cut at 1 the first piece alone is
        // unfinished, and the second completes it; for E2 82 nothing does, whatever the cut.
        QVERIFY2(checker.isValid() == valid, qPrintable(QStringLiteral("cut at %1").arg(cut)));
    }
    Utf8::Checker bytewise;
    // The view points at the loop's own variable and is good for this one call. What the checker
    // needs for later it must keep for itself. For the empty row nothing is added, and a new
    // checker must already be valid.
    for (const char byte : bytes)
        bytewise.add(QByteArrayView(&byte, 1));
    QCOMPARE(bytewise.isValid(), valid);
}

// A UTF-8 file goes to the page without lines between: the page must be
// exactly what its lines gave, each written back as UTF-8 with CR LF.
void TestTextCodec::decodedAsTheLinesGiveIt_data()
{
    // "text" is the page as UTF-8 with CR LF and without a mark, whatever the file was in.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Encoding>("encoding");

    QTest::newRow("empty") << QByteArray() << QByteArray() << Encoding::Utf8;
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n") << Encoding::Utf8;
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n") << Encoding::Utf8;
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n") << Encoding::Utf8;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << Encoding::Utf8;
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb\r\n") << Encoding::Utf8;
    // Three breaks, not four: LF, then CR LF, then CR.
    QTest::newRow("breaks only") << QByteArray("\n\r\n\r") << QByteArray("\r\n\r\n\r\n") << Encoding::Utf8;
    QTest::newRow("NUL bytes") << QByteArrayLiteral("\0a\0\n\0") << QByteArrayLiteral("\0a\0\r\n\0\r\n") << Encoding::Utf8;
    // The mark goes into "encoding" and leaves the text. In the row with two marks the second
    // stays, as it is then a character of the page.
    QTest::newRow("mark") << QByteArray("\xEF\xBB\xBFx\n") << QByteArray("x\r\n") << Encoding::Utf8WithMark;
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QByteArray() << Encoding::Utf8WithMark;
    QTest::newRow("mark, then U+FEFF as text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx")
                                               << QByteArray("\xEF\xBB\xBFx\r\n") << Encoding::Utf8WithMark;
    QTest::newRow("mark and a lone CR") << QByteArray("\xEF\xBB\xBF\r") << QByteArray("\r\n") << Encoding::Utf8WithMark;
    QTest::newRow("beyond the BMP") << QByteArray("\xF0\x9F\x98\x80\n\xF4\x8F\xBF\xBF")
                                    << QByteArray("\xF0\x9F\x98\x80\r\n\xF4\x8F\xBF\xBF\r\n") << Encoding::Utf8;
    QTest::newRow("invalid UTF-8") << QByteArray("caf\xE9\n") << QByteArray("caf\xC3\xA9\r\n") << Encoding::Windows1252;
    // Broken UTF-8 takes the meaning from the mark as well: its three bytes are read as code page
    // characters and become six bytes of UTF-8, and the FF becomes C3 BF.
    QTest::newRow("mark and invalid UTF-8") << QByteArray("\xEF\xBB\xBF\xFF")
                                            << QByteArray("\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xBF\r\n") << Encoding::Windows1252;
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEh\0\n\0", 6) << QByteArray("h\r\n") << Encoding::Utf16LE;
}

void TestTextCodec::decodedAsTheLinesGiveIt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QFETCH(Encoding, encoding);

    const TextCodec::Document document = TextCodec::decode(bytes);
    QCOMPARE(document.text, text);
    QCOMPARE(document.encoding, encoding);
    // What the lines of the file gave the editor before.
    const bool marked = encoding == Encoding::Utf8WithMark;
    // The whole text is built here by other means, to compare with. A Windows-1252 page is taken
    // from its first byte, since a mark in it is text; a UTF-8 page starts after the three bytes
    // of its mark. The UTF-16 lines are joined with LF, which split() takes apart again.
    const QString decoded = encoding == Encoding::Windows1252 ? TextCodec::fromWindows1252(bytes)
        : encoding == Encoding::Utf16LE                        ? TextCodec::decodeAs(bytes, encoding).lines().join(u'\n')
                                                               : Utf8::toText(QByteArrayView(bytes).sliced(marked ? 3 : 0));
    // document.text and document.lines() are compared with the same split, so the two views of a
    // page cannot drift apart.
    QCOMPARE(document.text, TextCodec::crLfUtf8(TextCodec::split(decoded)));
    QCOMPARE(document.lines(), TextCodec::split(decoded));
    // Read in the encoding it was found in, the page is the same.
    QCOMPARE(TextCodec::decodeAs(bytes, encoding).text, text);
}

// A UTF-8 page is written from the editor's bytes, without lines: the bytes
// must be exactly those its lines give.
void TestTextCodec::encodeUtf8_data()
{
    // "text" is what the editor holds, which may have lone breaks or no final one.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");  // as UTF-8, without the mark
    QTest::addColumn<bool>("copied");         // the text needed a change of breaks

    QTest::newRow("empty") << QByteArray() << QByteArray() << false;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << false;
    // A missing final break does not call for a copy: the CR LF goes out beside the text, which
    // itself stays as it is. A lone break inside the text does, as the rows from "lone LF" on
    // show.
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n") << false;
    QTest::newRow("empty last line after a break") << QByteArray("a\r\n") << QByteArray("a\r\n") << false;
    QTest::newRow("break only") << QByteArray("\r\n") << QByteArray("\r\n") << false;
    QTest::newRow("lone LF") << QByteArray("a\nb") << QByteArray("a\r\nb\r\n") << true;
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb\r\n") << true;
    QTest::newRow("lone CR at the end") << QByteArray("a\r") << QByteArray("a\r\n") << true;
    QTest::newRow("LF CR") << QByteArray("\n\r") << QByteArray("\r\n\r\n") << true;
    QTest::newRow("NUL bytes") << QByteArrayLiteral("\0a\r\n\0") << QByteArrayLiteral("\0a\r\n\0\r\n") << false;
    // Bytes that look like a mark are text here, since the editor's text has none. Written as
    // Utf8WithMark the page therefore starts with them twice, and loses one when it is read.
    QTest::newRow("U+FEFF as text") << QByteArray("\xEF\xBB\xBFx") << QByteArray("\xEF\xBB\xBFx\r\n") << false;
    QTest::newRow("beyond the BMP") << QByteArray("\xF0\x9F\x98\x80") << QByteArray("\xF0\x9F\x98\x80\r\n") << false;
}

void TestTextCodec::encodeUtf8()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    QFETCH(bool, copied);

    for (const Encoding encoding : {Encoding::Utf8, Encoding::Utf8WithMark}) {
        // The pieces can point into "text" itself, so the array must stay alive and unchanged for
        // as long as they are used. joined() makes one array of them for the comparison.
        const std::optional<TextCodec::Pieces> bytes = TextCodec::encodeUtf8(text, encoding);
        QVERIFY(bytes);
        const QByteArray linesPath = TextCodec::encode(TextCodec::linesOf(text), encoding);
        QCOMPARE(bytes->joined(), linesPath);
        QCOMPARE(bytes->joined(), (encoding == Encoding::Utf8WithMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + written);
        // "copy" is null unless breaks had to be changed. This keeps a large page from being
        // doubled in memory without need, which comparing the bytes alone would not notice.
        QCOMPARE(!bytes->copy.isNull(), copied);
        // Nothing copied: the text itself is written.
        if (!copied && !text.isEmpty())
            QVERIFY(std::any_of(bytes->pieces.begin(), bytes->pieces.end(),
                                [&](QByteArrayView piece) { return piece.data() == text.constData(); }));
    }
    // The code pages and UTF-16 are written from lines.
    for (const Encoding encoding : {Encoding::Windows1252, Encoding::Iso8859_15, Encoding::Utf16LE, Encoding::Utf16BE})
        QVERIFY(!TextCodec::encodeUtf8(text, encoding));
}

// Many small pages of breaks, NUL bytes, marks, characters beyond the BMP
// and stray bytes: read and written without lines, each gives what its
// lines give.
void TestTextCodec::bytePathsAgreeWithLinePaths()
{
    // The pieces matter for what they form together: CR before LF becomes one break, and EF BB BF
    // is a mark at the start and a character elsewhere. The NUL is built by count, since "\0"
    // would give an empty array. The forty letters make runs longer than sixteen bytes.
    static const QByteArray kPieces[] = {"a", "\r", "\n", "\r\n", QByteArray(1, '\0'), "\xEF\xBB\xBF", "\xC3\xA9",
                                         "\xF0\x9F\x98\x80", "\xFF", "\xE2\x82", QByteArray(40, 'x')};
    QRandomGenerator random(99);
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes;
        // The count is drawn once, from 0 to 11; with 0 the empty page is tried.
        for (int n = random.bounded(0, 12); n > 0; --n)
            bytes += kPieces[random.bounded(int(std::size(kPieces)))];
        const TextCodec::Document document = TextCodec::decode(bytes);
        const bool marked = document.encoding == Encoding::Utf8WithMark;
        // Two cases are enough, as no piece holds the byte FE: a UTF-16 mark cannot come up. A
        // piece with that byte would need a third case here.
        const QString decoded = document.encoding == Encoding::Windows1252
            ? TextCodec::fromWindows1252(bytes)
            : Utf8::toText(QByteArrayView(bytes).sliced(marked ? 3 : 0));
        const QStringList lines = TextCodec::split(decoded);
        if (document.text != TextCodec::crLfUtf8(lines))
            QFAIL(qPrintable(QStringLiteral("read differs for ") + QString::fromLatin1(bytes.toHex(' '))));

        // Written back from the raw bytes as an editor might hold them.
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Utf8WithMark}) {
            // The raw bytes stand for the editor's text, so a mark at their start is a character
            // here and not the page's mark.
            const std::optional<TextCodec::Pieces> written = TextCodec::encodeUtf8(bytes, encoding);
            // encodeUtf8() must give nothing for text that is not valid UTF-8, and something for
            // the rest. A page with a stray FF therefore ends here, and the comparison below is
            // skipped for it.
            if (written.has_value() != bytes.isValidUtf8())
                QFAIL(qPrintable(QStringLiteral("validity differs for ") + QString::fromLatin1(bytes.toHex(' '))));
            if (written && written->joined() != TextCodec::encode(TextCodec::linesOf(bytes), encoding))
                QFAIL(qPrintable(QStringLiteral("write differs for ") + QString::fromLatin1(bytes.toHex(' '))));
        }
    }
}

// These tests open no window, so the main function made here sets up a QCoreApplication and they
// run where there is no display.
QTEST_GUILESS_MAIN(TestTextCodec)

#include "tst_textcodec.moc"
