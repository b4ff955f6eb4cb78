// The body tag: how it is written, and where a page's body tag stands.
#include <html/BodyTag.h>

#include <QTest>


// Covers the two halves of the body tag code: bodyTag() turns five colours into text, and
// findBodyTag() gives the start and length of the first complete tag in a page, or nothing. No
// window is involved, so the tests run without a GUI application.
class TestBodyTag : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void format();
    void place_data();
    void place();
};

void TestBodyTag::format()
{
    // Filled in the order background, text, link, visited link, active link. The five values
    // differ, so two fields swapped in the output would show.
    const Html::BodyColors colors{"White", "Black", "Navy", "Purple", "Red"};
    QCOMPARE(Html::bodyTag(colors),
             QStringLiteral("<BODY BGCOLOR=\"White\" TEXT=\"Black\" LINK=\"Navy\" VLINK=\"Purple\" ALINK=\"Red\">"));
}

void TestBodyTag::place_data()
{
    // The page, and the body tag in it (empty when there is none).
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("tag");
    const QString skeletonTag =
        "<BODY BGCOLOR=\"White\" TEXT=\"Black\" LINK=\"Blue\" VLINK=\"Purple\" ALINK=\"Red\">";
    QTest::newRow("new page") << "<HTML>\r\n<HEAD>\r\n</HEAD>\r\n\r\n" + skeletonTag + "\r\n\r\n\r\n</BODY>\r\n</HTML>\r\n"
                              << skeletonTag;
    QTest::newRow("lower case") << "<html><body bgcolor=\"red\">x</body>" << "<body bgcolor=\"red\">";
    QTest::newRow("mixed case") << "<Body Text=\"Red\">" << "<Body Text=\"Red\">";
    QTest::newRow("attributes after ALINK")
        << "<BODY BGCOLOR=\"White\" ALINK=\"Red\" ONLOAD=\"go()\" CLASS=\"x\">\r\nText"
        << "<BODY BGCOLOR=\"White\" ALINK=\"Red\" ONLOAD=\"go()\" CLASS=\"x\">";
    QTest::newRow("only the first, even in a comment")
        << "<!-- <BODY TEXT=\"Old\"> -->\r\n<BODY TEXT=\"New\">" << "<BODY TEXT=\"Old\">";
    // Each row below ran on into the page under the rule of the first "\">".
    QTest::newRow("no attributes") << "<BODY>\r\n<P CLASS=\"a\">text</P>" << "<BODY>";
    QTest::newRow("unquoted last value") << "<BODY BGCOLOR=\"White\" TEXT=Black>\r\n<A HREF=\"x\">" << "<BODY BGCOLOR=\"White\" TEXT=Black>";
    QTest::newRow("only unquoted values") << "<body bgcolor=white text=black><p id=\"a\">" << "<body bgcolor=white text=black>";
    QTest::newRow("'>' inside a quoted value") << "<BODY ONLOAD=\"if (a > b) go()\" TEXT=\"Red\">rest"
                                               << "<BODY ONLOAD=\"if (a > b) go()\" TEXT=\"Red\">";
    QTest::newRow("'\">' inside a single-quoted value") << "<BODY ONLOAD='say(\">\")' TEXT=\"Red\">rest"
                                                         << "<BODY ONLOAD='say(\">\")' TEXT=\"Red\">";
    // The quote opens a value even after a space, so the '>' in "a>b" does not end the tag.
    QTest::newRow("spaces around '='") << "<BODY TEXT = \"a>b\" >rest" << "<BODY TEXT = \"a>b\" >";
    QTest::newRow("'=' with no value") << "<BODY TEXT=>rest" << "<BODY TEXT=>";
    // A quote opens a quoted value only at the value's start. Here it is an ordinary character,
    // and the tag ends at the first '>', not at the one after rest.
    QTest::newRow("quote inside an unquoted value") << "<BODY TEXT=a\"b>rest\">" << "<BODY TEXT=a\"b>";
    QTest::newRow("quote in a name") << "<BODY X\"Y>rest\">" << "<BODY X\"Y>";
    QTest::newRow("across lines") << "<BODY\r\n  TEXT=\"Red\"\r\n>rest" << "<BODY\r\n  TEXT=\"Red\"\r\n>";
    QTest::newRow("no body tag") << "<HTML>\r\n<P CLASS=\"a\">text</P>" << QString();
    QTest::newRow("empty page") << QString() << QString();
    QTest::newRow("tag never ends") << "<P>\r\n<BODY TEXT=\"Red\"" << QString();
    // The '>' after Red lies inside the open quote and cannot end the tag, so there is none.
    QTest::newRow("quote never closes") << "<BODY TEXT=\"Red>\r\nall the rest" << QString();
}

void TestBodyTag::place()
{
    QFETCH(QString, page);
    QFETCH(QString, tag);

    const std::optional<Html::BodyTagPlace> place = Html::findBodyTag(page);

    // An empty tag column stands for "nothing found"; place then holds no value and must not be
    // dereferenced below.
    if (tag.isEmpty()) {
        QVERIFY(!place);
        return;
    }
    QVERIFY(place);
    // For the "lower case" row the start is 6, after <html>, and the length 20.
    QCOMPARE(page.mid(place->start, place->length), tag);
    // The text alone could match a later copy of the same tag; this pins the result to the first
    // one. The cast gives QCOMPARE two values of one type.
    QCOMPARE(place->start, int(page.indexOf(tag)));
}

QTEST_GUILESS_MAIN(TestBodyTag)
#include "tst_bodytag.moc"
