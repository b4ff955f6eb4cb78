// The search behind the find bar: each option, both directions, counting,
// replacing, and the characters the page may hold (CR LF, NUL, emoji); the
// same through a page given as UTF-8 in pieces and read a window at a time,
// with windows down to a byte; the bound on a runaway pattern, and how much
// of a large page a step reads.
#include <core/PageSearch.h>
#include <core/TextSearch.h>
#include <core/Utf8.h>
#include <core/Utf8Pieces.h>

#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

// Checks the text search twice over: directly on a QString through TextSearch, and through
// PageSearch, which is handed the page as UTF-8 pieces and advanced in steps until its run returns
// true. The tests ending in InPieces reuse the data tables of the direct tests, so one row states
// what both paths must find. inEveryWindow drives the small pages through many window sizes and
// byte splits, while runWhole takes the large pages in one piece. Matches are given in UTF-16
// units but PageSearch counts the page in bytes, so placeIn and endOf carry a place in both units.
// The last tests bound the cost of a pattern, the bytes read by one step, and the progress
// reported.
Q_DECLARE_METATYPE(SearchOptions)

namespace {

// With no option set the search ignores case and takes the pattern literally: "TITLE" finds
// "Title", and "a(" is no error.
constexpr SearchOptions plain{};
constexpr SearchOptions matchCase{.matchCase = true};
constexpr SearchOptions wholeWord{.wholeWord = true};
constexpr SearchOptions regex{.regularExpression = true};
constexpr SearchOptions regexMatchCase{.matchCase = true, .regularExpression = true};
constexpr SearchOptions regexWholeWord{.wholeWord = true, .regularExpression = true};

// Joined to the texts with +, since a QString keeps its own length and does not end at a NUL: "a"
// + nul + "b" has three characters, with the b at 2.
const QString nul(QChar(0));

// Gives the same place as a byte offset and a UTF-16 offset. In "😀x", offset 2 becomes {4, 2},
// because the emoji takes four bytes but two UTF-16 units. The offset may equal the text's size,
// but must not go beyond it.
PagePlace placeIn(const QString &text, qsizetype offset)
{
    return {Utf8::byteLength(QStringView(text).first(offset)), offset};
}

// The page's length in both units. PageSearch::previous takes this pair, where next takes the byte
// count alone.
PagePlace endOf(const QString &text)
{
    return placeIn(text, text.size());
}

// Cuts by bytes, not characters, so a split may fall inside an emoji or between CR and LF. A split
// of 0 or of the full size gives one empty piece. Both views point into `bytes`, which has to
// outlive them.
Utf8Pieces splitAt(const QByteArray &bytes, qsizetype split)
{
    const QByteArrayView view(bytes);
    return Utf8Pieces({view.first(split), view.sliced(split)});
}

// Runs the search one step at a time, for windows of a few sizes and with
// the page's bytes split in two at every place, split anew at each step.
void inEveryWindow(const QString &text, const std::function<PageSearch()> &make,
                   const std::function<void(const PageSearch &)> &check)
{
    const QByteArray bytes = text.toUtf8();
    // Windows of one and two bytes are smaller than an emoji's four, so characters as well as
    // matches must be put together across windows. 64 KB is more than any page passed here, so
    // that size covers the case where everything fits at once.
    for (const qsizetype window : {1, 2, 5, 64 * 1024}) {
        // The bound is inclusive so that the last round has the whole page in the first piece and
        // nothing in the second.
        for (qsizetype firstSplit = 0; firstSplit <= bytes.size(); ++firstSplit) {
            // A search carries its progress from step to step, so every combination of window and
            // split starts with a new one.
            PageSearch search = make();
            search.setWindowBytes(window);
            qsizetype split = firstSplit;
            int steps = 0;
            // A deadline of zero has already expired, which makes run return as early as it can,
            // and so gives the most stops to resume from. The pieces differ from one call to the
            // next, so the search cannot lean on where the previous ones were cut.
            while (!search.run(splitAt(bytes, split), QDeadlineTimer(0))) {
                // Goes round all the size + 1 splits: for a page of two bytes 0, 1, 2 and then 0
                // again. The + 1 also keeps the divisor above zero for an empty page.
                split = (split + 1) % (bytes.size() + 1);
                // Turns a search that stops advancing into a failure instead of a hang. The macro
                // returns from this helper alone, and the test function that called it carries on.
                QVERIFY2(++steps < 100000, "the search never ends");
            }
            check(search);
            // A failed QCOMPARE inside `check` merely leaves that lambda, so the failure has to be
            // asked for here. Stopping at the first one names the window and split that caused it
            // and avoids repeating the message for the rest.
            if (QTest::currentTestFailed()) {
                qWarning("with windows of %lld bytes, first split at %lld", qlonglong(window), qlonglong(firstSplit));
                return;
            }
        }
    }
}

// Takes the search by value, runs it until it reports being done, and hands the finished search
// back for its results to be read. The page is a single piece and the window size is left as it
// was.
PageSearch runWhole(PageSearch search, const QByteArray &bytes)
{
    while (!search.run(Utf8Pieces({bytes}), QDeadlineTimer::Forever))
        ;
    return search;
}

} // namespace

// Qt Test runs each private slot as a test, except those named with _data, which it calls first to
// fill the table for the slot of the same name. A new test that shares rows therefore needs a
// _data slot of its own that forwards to the shared one.
class TestTextSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void next_data();
    void next();
    void previous_data();
    void previous();
    void count_data();
    void count();
    void invalid_data();
    void invalid();
    void replacementFor_data();
    void replacementFor();
    void replaceAll_data();
    void replaceAll();

    // A row added to next_data runs here as well, for every window and split, so its text should
    // stay short.
    void nextInPieces_data() { next_data(); }
    void nextInPieces();
    void previousInPieces_data() { previous_data(); }
    void previousInPieces();
    void countInPieces_data() { count_data(); }
    void countInPieces();
    void replacementAtInPieces_data() { replacementFor_data(); }
    void replacementAtInPieces();
    void replaceAllInPieces_data() { replaceAll_data(); }
    void replaceAllInPieces();
    void passingAnEnd_data();
    void passingAnEnd();
    void runawayPatternIsTooCostly_data();
    void runawayPatternIsTooCostly();
    void stepReadsOnlyNearTheCaret_data();
    void stepReadsOnlyNearTheCaret();
    void progress();
};

// Offsets and lengths count UTF-16 units, as QString does. `from` is inclusive: a match that
// starts right there is found.
void TestTextSearch::next_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("start");  // -1: none
    QTest::addColumn<int>("length");

    QTest::newRow("ignoring case") << u"a Title"_s << u"TITLE"_s << plain << 0 << 2 << 5;
    QTest::newRow("ignoring case beyond ASCII") << u"x Ärger"_s << u"ärger"_s << plain << 0 << 2 << 5;
    QTest::newRow("match case skips other case") << u"Title title"_s << u"title"_s << matchCase << 0 << 6 << 5;
    QTest::newRow("match case, none") << u"TITLE"_s << u"title"_s << matchCase << 0 << -1 << 0;
    QTest::newRow("from an offset") << u"ab ab"_s << u"ab"_s << plain << 1 << 3 << 2;
    QTest::newRow("at the offset itself") << u"ab ab"_s << u"ab"_s << plain << 3 << 3 << 2;
    // Starting at 1 passes over the first word. The "cat" at 7 is the tail of "concat", so the
    // answer is the one at 11.
    QTest::newRow("whole word skips part of a word") << u"cat concat cat"_s << u"cat"_s << wholeWord << 1 << 11 << 3;
    QTest::newRow("whole word at the very start") << u"cat"_s << u"cat"_s << wholeWord << 0 << 0 << 3;
    QTest::newRow("whole word, underscore is a word character") << u"a_cat cat"_s << u"cat"_s << wholeWord << 0 << 6 << 3;
    QTest::newRow("whole word beside punctuation") << u"<cat>"_s << u"cat"_s << wholeWord << 0 << 1 << 3;
    // The letters on either side do not rule the match out, since "-" is not a word character and
    // so is not part of a longer word.
    QTest::newRow("whole word of punctuation inside a word") << u"a-b"_s << u"-"_s << wholeWord << 0 << 1 << 1;
    QTest::newRow("regular expression") << u"<H1> <H22>"_s << u"<H\\d+>"_s << regex << 1 << 5 << 5;
    QTest::newRow("regular expression ignoring case") << u"<body>"_s << u"BO.Y"_s << regex << 0 << 1 << 4;
    QTest::newRow("regular expression with case") << u"body BODY"_s << u"BO.Y"_s << regexMatchCase << 0 << 5 << 4;
    QTest::newRow("regular expression, whole word") << u"ab abc"_s << u"ab\\w*"_s << regexWholeWord << 1 << 3 << 3;
    // The line ends before the CR, so the e at 2 is matched and neither CR nor LF becomes part of
    // the match.
    QTest::newRow("line end before CR LF") << u"one\r\ntwo"_s << u"e$"_s << regex << 0 << 2 << 1;
    QTest::newRow("line start after CR LF") << u"one\r\ntwo"_s << u"^t"_s << regex << 0 << 5 << 1;
    QTest::newRow("dot stops at CR LF") << u"one\r\ntwo"_s << u"e.+"_s << regex << 0 << -1 << 0;
    // "b*" matches nothing at 0 and at 1. Such empty matches are passed over until the real b at
    // 2, since there would be nothing to select.
    QTest::newRow("empty matches are skipped") << u"aab"_s << u"b*"_s << regex << 0 << 2 << 1;
    QTest::newRow("across a line break") << u"a\r\nb"_s << u"a\r\nb"_s << plain << 0 << 0 << 4;
    QTest::newRow("after a NUL") << u"a"_s + nul + u"b"_s << u"b"_s << plain << 0 << 2 << 1;
    QTest::newRow("a NUL in a regular expression") << u"a"_s + nul + u"b"_s << u"a\\x00b"_s << regex << 0 << 0 << 3;
    // The first emoji fills 0 and 1, x is at 2 and the space at 3, so the second emoji starts at 4
    // and the match is three units long.
    QTest::newRow("after an emoji") << u"😀x 😀y"_s << u"😀y"_s << plain << 0 << 4 << 3;
    // The dot takes the emoji as one character, though it adds two units to the length: 1 + 2 + 1
    // = 4.
    QTest::newRow("emoji by a regular expression") << u"a😀b"_s << u"a.b"_s << regex << 0 << 0 << 4;
    QTest::newRow("whole word after an emoji") << u"😀cat"_s << u"cat"_s << wholeWord << 0 << 2 << 3;
    // The letter before "cat" is stored as a surrogate pair. Looking at just the unit before the
    // match would show half a pair, which is not a letter, and the match would wrongly count as a
    // whole word.
    QTest::newRow("whole word, a letter beyond the BMP joins it") << u"𝐀cat"_s << u"cat"_s << wholeWord << 0 << -1 << 0;
    // An empty pattern finds nothing, rather than an empty match at the start.
    QTest::newRow("empty pattern") << u"abc"_s << QString() << plain << 0 << -1 << 0;
}

void TestTextSearch::next()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(int, from);
    QFETCH(int, start);
    QFETCH(int, length);

    const std::optional<TextMatch> found = TextSearch(pattern, options).next(text, from);
    // Rows without a match stop here, so their length of 0 is never compared.
    if (start < 0) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    QCOMPARE(found->start, start);
    QCOMPARE(found->length, length);
}

// `before` is exclusive and applies to where a match starts, not to where it ends.
void TestTextSearch::previous_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("start");  // -1: none

    // The match at 6 starts at the limit itself and is left out, which leaves the one at 3.
    QTest::newRow("the one before") << u"ab ab ab"_s << u"AB"_s << plain << 6 << 3;
    // The match at 3 runs to 5, past the limit of 4, and still counts because it starts before it.
    QTest::newRow("starting just before") << u"ab ab"_s << u"ab"_s << plain << 4 << 3;
    QTest::newRow("none before the first") << u"ab ab"_s << u"ab"_s << plain << 0 << -1;
    QTest::newRow("match case") << u"ab AB ab"_s << u"AB"_s << matchCase << 8 << 3;
    QTest::newRow("whole word") << u"cat concat"_s << u"cat"_s << wholeWord << 10 << 0;
    QTest::newRow("regular expression") << u"<a> <b> <c>"_s << u"<\\w>"_s << regex << 8 << 4;
    // The x characters are at 2 and 5, each emoji taking two units. The one at 5 is at the limit,
    // so 2 is the answer.
    QTest::newRow("after an emoji") << u"😀x😀x"_s << u"x"_s << plain << 5 << 2;
}

void TestTextSearch::previous()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(int, before);
    QFETCH(int, start);

    const std::optional<TextMatch> found = TextSearch(pattern, options).previous(text, before);
    QCOMPARE(found ? found->start : -1, start);
}

void TestTextSearch::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<int>("count");

    QTest::newRow("ignoring case") << u"Ab ab AB"_s << u"ab"_s << plain << 3;
    QTest::newRow("match case") << u"Ab ab AB"_s << u"ab"_s << matchCase << 1;
    // After the match at 0 the search goes on from 2, so the "aa" at 1 is not counted.
    QTest::newRow("occurrences do not overlap") << u"aaaa"_s << u"aa"_s << plain << 2;
    QTest::newRow("whole words") << u"cat concat cat."_s << u"cat"_s << wholeWord << 2;
    QTest::newRow("regular expression") << u"<P><BR><P>"_s << u"<P>"_s << regex << 2;
    // Counts a and b. After the last CR LF there is no character left for the dot, so the empty
    // last line adds nothing.
    QTest::newRow("lines of a regular expression") << u"a\r\nb\r\n"_s << u"^.$"_s << regex << 2;
    QTest::newRow("none") << u"abc"_s << u"x"_s << plain << 0;
    QTest::newRow("invalid regular expression") << u"abc"_s << u"("_s << regex << 0;
}

void TestTextSearch::count()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(int, count);
    QCOMPARE(TextSearch(pattern, options).count(text), count);
}

// Positions in the messages count from 1. The part after the colon is the regular expression
// engine's own wording, so these rows depend on it.
void TestTextSearch::invalid_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("message");  // empty: valid
    QTest::addColumn<SearchOptions>("options");

    QTest::newRow("open group") << u"a("_s << u"Not a valid regular expression: missing closing parenthesis at position 3"_s << regex;
    // The star is the first character typed and must be reported at 1, even if the pattern is
    // wrapped in something before it is compiled.
    QTest::newRow("the position leaves out what the program adds")
        << u"*a"_s << u"Not a valid regular expression: quantifier does not follow a repeatable item at position 1"_s << regex;
    QTest::newRow("the same text as plain text is fine") << u"a("_s << QString() << plain;
    QTest::newRow("valid") << u"a(b)"_s << QString() << regex;
}

void TestTextSearch::invalid()
{
    QFETCH(QString, pattern);
    QFETCH(QString, message);
    QFETCH(SearchOptions, options);

    const TextSearch search(pattern, options);
    QCOMPARE(search.isValid(), message.isEmpty());
    QCOMPARE(search.errorMessage(), message);
    if (!message.isEmpty()) {
        // The text contains "a(" literally, so for that row a search that fell back to plain text
        // would be noticed here.
        QVERIFY(!search.next(u"a(b)"_s, 0));
        QVERIFY(!search.previous(u"a(b)"_s, 4));
        QCOMPARE(search.replaceAll(u"a(b)"_s, u"x"_s).count, 0);
    }
}

void TestTextSearch::replacementFor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    // Without a regular expression there are no groups, and a backslash in the replacement is an
    // ordinary character.
    QTest::newRow("plain text as it stands") << u"ab"_s << u"a"_s << plain << u"\\1"_s << u"\\1"_s;
    // \1 gives the digit and \0 the whole match, so "[\1|\0]" becomes "[1|<H1>]".
    QTest::newRow("groups") << u"<H1>"_s << u"<H(\\d)>"_s << regex << u"[\\1|\\0]"_s << u"[1|<H1>]"_s;
    QTest::newRow("a backslash") << u"a"_s << u"a"_s << regex << u"\\\\"_s << u"\\"_s;
    // The optional group matched nothing, so \1 becomes empty text and does not stay in the result
    // as typed.
    QTest::newRow("a group that took no part") << u"a"_s << u"a(b)?"_s << regex << u"<\\1>"_s << u"<>"_s;
    // A backslash counts as an escape before a digit or another backslash. Here \t remains two
    // characters, and the single backslash at the end remains too.
    QTest::newRow("other escapes as they stand") << u"a"_s << u"a"_s << regex << u"\\t\\"_s << u"\\t\\"_s;
}

void TestTextSearch::replacementFor()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);

    const TextSearch search(pattern, options);
    const std::optional<TextMatch> found = search.next(text, 0);
    QVERIFY(found);
    QCOMPARE(search.replacementFor(text, *found, replacement), expected);
}

void TestTextSearch::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    // "b>" is found in both tags despite the capital B, and the replacement goes in as written,
    // without taking on the case of what it replaces.
    QTest::newRow("ignoring case") << u"<b>x</B>"_s << u"b>"_s << plain << u"strong>"_s << u"<strong>x</strong>"_s << 2;
    QTest::newRow("match case") << u"a A a"_s << u"a"_s << matchCase << u"b"_s << u"b A b"_s << 2;
    QTest::newRow("whole words") << u"cat concat cat"_s << u"cat"_s << wholeWord << u"dog"_s << u"dog concat dog"_s << 2;
    // The inserted text is not searched again. Each of the two a's becomes "aa", giving "aaaa";
    // searching the result anew would never end.
    QTest::newRow("longer replacement containing the text") << u"aa"_s << u"a"_s << plain << u"aa"_s << u"aaaa"_s << 2;
    // The group takes "<" in the first tag and "</" in the second, so one replacement serves both
    // the opening and the closing tag.
    QTest::newRow("with groups") << u"<H1>a</H1>"_s << u"(</?)H1>"_s << regex << u"\\1H2>"_s << u"<H2>a</H2>"_s << 2;
    // The spaces before each line end go, while CR LF stays, because $ matches in front of the CR
    // without taking it.
    QTest::newRow("line ends") << u"a \r\nb \r\n"_s << u" +$"_s << regex << QString() << u"a\r\nb\r\n"_s << 2;
    QTest::newRow("CR LF itself") << u"a\r\nb"_s << u"\r\n"_s << plain << u"<BR>"_s << u"a<BR>b"_s << 1;
    QTest::newRow("beside NUL characters") << nul + u"x"_s + nul << u"x"_s << plain << u"yy"_s
                                           << nul + u"yy"_s + nul << 1;
    QTest::newRow("emoji") << u"😀a😀"_s << u"😀"_s << plain << u"🎉!"_s << u"🎉!a🎉!"_s << 2;
    QTest::newRow("none") << u"abc"_s << u"x"_s << plain << u"y"_s << u"abc"_s << 0;
}

void TestTextSearch::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, count);

    // The result is one span of the page with the text that takes its place, however many
    // occurrences lie inside. Applying it once must therefore produce the whole new page, and with
    // a count of 0 it must leave the page as it was.
    const Replacement result = TextSearch(pattern, options).replaceAll(text, replacement);
    QCOMPARE(result.count, count);
    QString replaced = text;
    replaced.replace(result.start, result.length, result.text);
    QCOMPARE(replaced, expected);
}

void TestTextSearch::nextInPieces()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(int, from);
    QFETCH(int, start);
    QFETCH(int, length);

    const TextSearch search(pattern, options);
    // The page's size is passed in bytes, while `from` goes through placeIn to carry both units.
    inEveryWindow(text, [&] { return PageSearch::next(search, placeIn(text, from), text.toUtf8().size()); },
                  [&](const PageSearch &found) {
                      // Without one after `from`, the search may go on from the start.
                      if (start < 0) {
                          QVERIFY(!found.match() || found.passedAnEnd());
                          return;
                      }
                      QVERIFY(!found.passedAnEnd());
                      QCOMPARE(found.match(), (TextMatch{start, length}));
                  });
}

void TestTextSearch::previousInPieces()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(int, before);
    QFETCH(int, start);

    const TextSearch search(pattern, options);
    inEveryWindow(text, [&] { return PageSearch::previous(search, placeIn(text, before), endOf(text)); },
                  [&](const PageSearch &found) {
                      // PageSearch may go on from the page's end where TextSearch::previous stops.
                      // In "ab ab" with `before` at 0 it may come round to the match at 3; the
                      // shared table expects none, so a match that passed an end is taken as -1.
                      const bool foundBefore = found.match() && !found.passedAnEnd();
                      QCOMPARE(foundBefore ? found.match()->start : -1, start);
                  });
}

void TestTextSearch::countInPieces()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(int, count);

    const TextSearch search(pattern, options);
    inEveryWindow(text, [&] { return PageSearch::counting(search, text.toUtf8().size()); },
                  [&](const PageSearch &counted) { QCOMPARE(counted.count(), count); });
}

void TestTextSearch::replacementAtInPieces()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);

    const TextSearch search(pattern, options);
    const std::optional<TextMatch> found = search.next(text, 0);
    QVERIFY(found);
    // Asks about an occurrence at exactly this place, not the next one after it, and for the text
    // that would replace it.
    inEveryWindow(text, [&] { return PageSearch::at(search, placeIn(text, found->start), replacement); },
                  [&](const PageSearch &at) {
                      QCOMPARE(at.match(), found);
                      QCOMPARE(at.replacement().text, expected);
                  });
    // One character on, no occurrence starts there.
    const PageSearch later = runWhole(PageSearch::at(search, placeIn(text, found->start + 1), replacement),
                                      text.toUtf8());
    // In the rows whose page is the single character "a", this place is the end of the page, so
    // that case is covered too.
    QVERIFY(!later.match());
}

void TestTextSearch::replaceAllInPieces()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, count);

    const TextSearch search(pattern, options);
    inEveryWindow(text, [&] { return PageSearch::replacingAll(search, text.toUtf8().size(), replacement); },
                  [&](const PageSearch &replacing) {
                      const Replacement &result = replacing.replacement();
                      // The number is available from the search and from its replacement, and the
                      // two must agree.
                      QCOMPARE(replacing.count(), count);
                      QCOMPARE(result.count, count);
                      QString replaced = text;
                      replaced.replace(result.start, result.length, result.text);
                      QCOMPARE(replaced, expected);
                  });
}

// The matches are at 0, 3 and 6. `passed` tells whether the search had to go round an end of the
// page to reach its match.
void TestTextSearch::passingAnEnd_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("start");  // -1: none
    QTest::addColumn<bool>("passed");

    // "ab ab ab"
    QTest::newRow("next, before the last") << true << 4 << 6 << false;
    // At 7 the caret is inside the last match, whose start at 6 is already behind it, so the
    // search goes on from the top and finds 0.
    QTest::newRow("next, after the last: the first") << true << 7 << 0 << true;
    QTest::newRow("next, from the start") << true << 0 << 0 << false;
    QTest::newRow("previous, after the first") << false << 2 << 0 << false;
    // Nothing starts before 0, so the search continues from the end and finds the match at 6.
    QTest::newRow("previous, at the first: the last") << false << 0 << 6 << true;
}

void TestTextSearch::passingAnEnd()
{
    QFETCH(bool, forward);
    QFETCH(int, from);
    QFETCH(int, start);
    QFETCH(bool, passed);

    const QString text = u"ab ab ab"_s;
    const TextSearch search(u"ab"_s, plain);
    inEveryWindow(text,
                  [&] {
                      // The page is plain ASCII, so its length in characters can stand for its
                      // length in bytes.
                      return forward ? PageSearch::next(search, placeIn(text, from), text.size())
                                     : PageSearch::previous(search, placeIn(text, from), endOf(text));
                  },
                  [&](const PageSearch &found) {
                      QCOMPARE(found.match() ? found.match()->start : -1, start);
                      QCOMPARE(found.passedAnEnd(), passed);
                  });
    // A page without it: nothing, either way.
    const QString other = u"cd cd"_s;
    // Starts in the middle, so that both parts of the page have to be searched, and the search
    // must then end instead of circling.
    const PageSearch none = runWhole(forward ? PageSearch::next(search, placeIn(other, 2), other.size())
                                             : PageSearch::previous(search, placeIn(other, 2), endOf(other)),
                                     other.toUtf8());
    QVERIFY(!none.match());
}

void TestTextSearch::runawayPatternIsTooCostly_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("count");  // -1: too costly

    // Each line is 40 a's, a b and CR LF, 43 bytes in all. The b keeps "$" from matching after the
    // a's, so "(a|aa)+$" tries the many ways of splitting the run into ones and twos before it can
    // fail.
    QString runs;
    for (int i = 0; i < 8000; ++i)
        runs += QString(40, u'a') + u"b\r\n"_s;
    QTest::newRow("alternatives that overlap, 340 KB") << runs << u"(a|aa)+$"_s << -1;
    // A run of 28 takes about three million steps, within the engine's own
    // limit of ten million but past the program's; one of 24, half a million.
    QTest::newRow("past a million steps") << QString(28, u'a') + u"!"_s << u"(a|aa)+$"_s << -1;
    QTest::newRow("not too costly: within a million steps") << QString(24, u'a') + u"!"_s << u"(a|aa)+$"_s << 0;
    QTest::newRow("nested repeats") << QString(40, u'x') + u"!"_s << u"(x+x+)+$"_s << -1;
    // There is no q on the page, so the group repeats over about a million y's before the match
    // can fail.
    QTest::newRow("a repeated group over a long run") << QString(1 << 20, u'y') << u"(y|z)*q"_s << -1;

    // The lazy span steps through 200,000 characters to reach its end, which must still be
    // allowed. The second, empty span makes the count 2.
    QString longSpan = u"<s>"_s + QString(200000, u'x') + u"</s> <s></s>"_s;
    QTest::newRow("not too costly: a lazy span of 200 KB") << longSpan << u"<s>[\\s\\S]*?</s>"_s << 2;
    QString line;
    for (int i = 0; i < 50000; ++i)
        line += u"<a href=\"#%1\">x</a> "_s.arg(i);
    // Many cheap matches on one line must not be taken for a single costly one.
    QTest::newRow("not too costly: tags on a long line") << line << u"<a[^>]*>"_s << 50000;
    // The same lines as in the first row, but here the b that ends each run lets the pattern
    // succeed, once per line.
    QTest::newRow("not too costly: the runs without the end") << runs << u"(a|aa)+b"_s << 8000;
}

void TestTextSearch::runawayPatternIsTooCostly()
{
    QFETCH(QString, page);
    QFETCH(QString, pattern);
    QFETCH(int, count);

    const PageSearch counted = runWhole(PageSearch::counting(TextSearch(pattern, regex), page.toUtf8().size()),
                                        page.toUtf8());
    // A search given up as too costly still counts as done; otherwise the loop in runWhole would
    // not end.
    QVERIFY(counted.isDone());
    QCOMPARE(counted.isTooCostly(), count < 0);
    // Where the pattern is too costly no count is compared. Instead TextSearch, used directly on
    // the same page, must give up as well and report no match.
    if (count >= 0)
        QCOMPARE(counted.count(), count);
    else
        QVERIFY(!TextSearch(pattern, regex).next(page, 0));
}

void TestTextSearch::stepReadsOnlyNearTheCaret_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("matches");       // on the page, one every ten bytes
    QTest::addColumn<int>("gap");           // bytes without one either side of the caret
    QTest::addColumn<qint64>("mostDecoded");

    // Before the fix each step back read the page from its start.
    QTest::newRow("previous, 1,000 matches before") << false << 1000 << 0 << qint64(100000);
    // The page is 5,000,000 bytes and the limit a fiftieth of that. It is the same limit as with
    // 1,000 matches, so the reading cannot grow with the page.
    QTest::newRow("previous, 500,000 matches before") << false << 500000 << 0 << qint64(100000);
    // The megabyte of spaces has to be read to reach the match, so the limit here is six times
    // that gap.
    QTest::newRow("previous, 1 MB back") << false << 500000 << (1 << 20) << qint64(6 << 20);
    QTest::newRow("next, 500,000 matches after") << true << 500000 << 0 << qint64(100000);
}

void TestTextSearch::stepReadsOnlyNearTheCaret()
{
    QFETCH(bool, forward);
    QFETCH(int, matches);
    QFETCH(int, gap);
    QFETCH(qint64, mostDecoded);

    // Ten bytes with a single x at the front, so match number i, counted from 0, starts at 10 * i.
    QString ten = u"x <p>a</p>"_s;
    QString many;
    many.reserve(matches * ten.size());
    for (int i = 0; i < matches; ++i)
        many += ten;
    const QString space(gap, u' ');
    // The gap always lies between the caret and the nearest match: the caret is at the page's
    // start going forward and at its end going back.
    const QString page = forward ? space + many : many + space;
    const int caret = forward ? 0 : static_cast<int>(page.size());
    const QByteArray bytes = page.toUtf8();
    const TextSearch search(u"x"_s, regex);
    const PageSearch found = runWhole(forward ? PageSearch::next(search, placeIn(page, caret), bytes.size())
                                              : PageSearch::previous(search, placeIn(page, caret), endOf(page)),
                                      bytes);
    QVERIFY(found.match());
    // Going back, the nearest match is the last one: with 1,000 matches it starts at 999 * 10 =
    // 9990.
    QCOMPARE(found.match()->start, forward ? gap : (matches - 1) * 10);
    QVERIFY2(found.bytesDecoded() <= mostDecoded, QByteArray::number(found.bytesDecoded()));
}

void TestTextSearch::progress()
{
    const QString page = QString(200000, u'y') + u"x"_s;
    const QByteArray bytes = page.toUtf8();
    PageSearch counting = PageSearch::counting(TextSearch(u"x"_s, plain), bytes.size());
    // 200,001 bytes in windows of 1,000 make about 200 windows, enough stops to watch the
    // percentage rise.
    counting.setWindowBytes(1000);
    QList<int> percents;
    // The percentage is noted only after a step that left the search unfinished, so the final 100
    // is not in the list and is checked on its own.
    while (!counting.run(Utf8Pieces({bytes}), QDeadlineTimer(0)))
        percents.append(counting.percentRead());
    QCOMPARE(counting.percentRead(), 100);
    QCOMPARE(counting.count(), 1);
    QVERIFY(percents.size() > 100);
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    // One window is half a percent of the page, which has to show as 0.
    QCOMPARE(percents.front(), 0);
    // Just short of the end the figure must still be 99: 100 is kept for a search that is done.
    QCOMPARE(percents.back(), 99);
}

// Runs with a QCoreApplication, as nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TestTextSearch)

#include "tst_textsearch.moc"
