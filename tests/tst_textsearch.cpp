// The search behind the find bar: each option, both directions, counting,
// replacing, and the characters the page may hold (CR LF, NUL, emoji).
#include <core/TextSearch.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(SearchOptions)

namespace {

constexpr SearchOptions plain{};
constexpr SearchOptions matchCase{.matchCase = true};
constexpr SearchOptions wholeWord{.wholeWord = true};
constexpr SearchOptions regex{.regularExpression = true};
constexpr SearchOptions regexMatchCase{.matchCase = true, .regularExpression = true};
constexpr SearchOptions regexWholeWord{.wholeWord = true, .regularExpression = true};

const QString nul(QChar(0));

} // namespace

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
};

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
    QTest::newRow("whole word skips part of a word") << u"cat concat cat"_s << u"cat"_s << wholeWord << 1 << 11 << 3;
    QTest::newRow("whole word at the very start") << u"cat"_s << u"cat"_s << wholeWord << 0 << 0 << 3;
    QTest::newRow("whole word, underscore is a word character") << u"a_cat cat"_s << u"cat"_s << wholeWord << 0 << 6 << 3;
    QTest::newRow("whole word beside punctuation") << u"<cat>"_s << u"cat"_s << wholeWord << 0 << 1 << 3;
    QTest::newRow("whole word of punctuation inside a word") << u"a-b"_s << u"-"_s << wholeWord << 0 << 1 << 1;
    QTest::newRow("regular expression") << u"<H1> <H22>"_s << u"<H\\d+>"_s << regex << 1 << 5 << 5;
    QTest::newRow("regular expression ignoring case") << u"<body>"_s << u"BO.Y"_s << regex << 0 << 1 << 4;
    QTest::newRow("regular expression with case") << u"body BODY"_s << u"BO.Y"_s << regexMatchCase << 0 << 5 << 4;
    QTest::newRow("regular expression, whole word") << u"ab abc"_s << u"ab\\w*"_s << regexWholeWord << 1 << 3 << 3;
    QTest::newRow("line end before CR LF") << u"one\r\ntwo"_s << u"e$"_s << regex << 0 << 2 << 1;
    QTest::newRow("line start after CR LF") << u"one\r\ntwo"_s << u"^t"_s << regex << 0 << 5 << 1;
    QTest::newRow("dot stops at CR LF") << u"one\r\ntwo"_s << u"e.+"_s << regex << 0 << -1 << 0;
    QTest::newRow("empty matches are skipped") << u"aab"_s << u"b*"_s << regex << 0 << 2 << 1;
    QTest::newRow("across a line break") << u"a\r\nb"_s << u"a\r\nb"_s << plain << 0 << 0 << 4;
    QTest::newRow("after a NUL") << u"a"_s + nul + u"b"_s << u"b"_s << plain << 0 << 2 << 1;
    QTest::newRow("a NUL in a regular expression") << u"a"_s + nul + u"b"_s << u"a\\x00b"_s << regex << 0 << 0 << 3;
    QTest::newRow("after an emoji") << u"😀x 😀y"_s << u"😀y"_s << plain << 0 << 4 << 3;
    QTest::newRow("emoji by a regular expression") << u"a😀b"_s << u"a.b"_s << regex << 0 << 0 << 4;
    QTest::newRow("whole word after an emoji") << u"😀cat"_s << u"cat"_s << wholeWord << 0 << 2 << 3;
    QTest::newRow("whole word, a letter beyond the BMP joins it") << u"𝐀cat"_s << u"cat"_s << wholeWord << 0 << -1 << 0;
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
    if (start < 0) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    QCOMPARE(found->start, start);
    QCOMPARE(found->length, length);
}

void TestTextSearch::previous_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("start");  // -1: none

    QTest::newRow("the one before") << u"ab ab ab"_s << u"AB"_s << plain << 6 << 3;
    QTest::newRow("starting just before") << u"ab ab"_s << u"ab"_s << plain << 4 << 3;
    QTest::newRow("none before the first") << u"ab ab"_s << u"ab"_s << plain << 0 << -1;
    QTest::newRow("match case") << u"ab AB ab"_s << u"AB"_s << matchCase << 8 << 3;
    QTest::newRow("whole word") << u"cat concat"_s << u"cat"_s << wholeWord << 10 << 0;
    QTest::newRow("regular expression") << u"<a> <b> <c>"_s << u"<\\w>"_s << regex << 8 << 4;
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
    QTest::newRow("occurrences do not overlap") << u"aaaa"_s << u"aa"_s << plain << 2;
    QTest::newRow("whole words") << u"cat concat cat."_s << u"cat"_s << wholeWord << 2;
    QTest::newRow("regular expression") << u"<P><BR><P>"_s << u"<P>"_s << regex << 2;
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

void TestTextSearch::invalid_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("message");  // empty: valid
    QTest::addColumn<SearchOptions>("options");

    QTest::newRow("open group") << u"a("_s << u"Not a valid regular expression: missing closing parenthesis at position 3"_s << regex;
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

    QTest::newRow("plain text as it stands") << u"ab"_s << u"a"_s << plain << u"\\1"_s << u"\\1"_s;
    QTest::newRow("groups") << u"<H1>"_s << u"<H(\\d)>"_s << regex << u"[\\1|\\0]"_s << u"[1|<H1>]"_s;
    QTest::newRow("a backslash") << u"a"_s << u"a"_s << regex << u"\\\\"_s << u"\\"_s;
    QTest::newRow("a group that took no part") << u"a"_s << u"a(b)?"_s << regex << u"<\\1>"_s << u"<>"_s;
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

    QTest::newRow("ignoring case") << u"<b>x</B>"_s << u"b>"_s << plain << u"strong>"_s << u"<strong>x</strong>"_s << 2;
    QTest::newRow("match case") << u"a A a"_s << u"a"_s << matchCase << u"b"_s << u"b A b"_s << 2;
    QTest::newRow("whole words") << u"cat concat cat"_s << u"cat"_s << wholeWord << u"dog"_s << u"dog concat dog"_s << 2;
    QTest::newRow("longer replacement containing the text") << u"aa"_s << u"a"_s << plain << u"aa"_s << u"aaaa"_s << 2;
    QTest::newRow("with groups") << u"<H1>a</H1>"_s << u"(</?)H1>"_s << regex << u"\\1H2>"_s << u"<H2>a</H2>"_s << 2;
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

    const Replacement result = TextSearch(pattern, options).replaceAll(text, replacement);
    QCOMPARE(result.count, count);
    QString replaced = text;
    replaced.replace(result.start, result.length, result.text);
    QCOMPARE(replaced, expected);
}

QTEST_GUILESS_MAIN(TestTextSearch)

#include "tst_textsearch.moc"
