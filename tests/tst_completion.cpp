// What completing names knows of today's HTML: its elements, attributes and
// character references, what is being typed at a place of a page, the names
// offered for it and what taking one writes; and the HTML5 page template.
#include <html/Completion.h>
#include <html/PageStructure.h>
#include <html/PageTemplates.h>
#include <html/Vocabulary.h>

#include <QTest>

#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

using Context = Html::CompletionContext;

// A page written with '|' where the caret stands, and the caret's offset.
std::pair<QString, int> withCaret(const QString &marked)
{
    // Only the first bar is the caret, so a page cannot hold a bar of its own before it. The
    // offset counts UTF-16 units: a character outside the BMP in front of the caret adds two.
    const int caret = static_cast<int>(marked.indexOf(u'|'));
    Q_ASSERT(caret >= 0);
    QString page = marked;
    page.remove(caret, 1);
    return {page, caret};
}

// Reads from the start of the page, with no earlier place given; readingFromPlaces() checks the
// shorter way.
Context contextAt(const QString &marked)
{
    const auto [page, caret] = withCaret(marked);
    return Html::completionContext(page, caret);
}

QString fromView(std::string_view text)
{
    // The size is passed on because a string_view need not end in a null character.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Name and note as one string, so that a row of entries_data() checks both. An entry without a
// note, as attributes have, gives the bare name with no space after it.
QStringList shown(const QList<Html::CompletionEntry> &entries)
{
    QStringList names;
    for (const Html::CompletionEntry &entry : entries)
        names.append(entry.note.isEmpty() ? entry.name : entry.name + u' ' + entry.note);
    return names;
}

// The names alone, for the tests of order, number and membership.
QStringList names(const QList<Html::CompletionEntry> &entries)
{
    QStringList list;
    for (const Html::CompletionEntry &entry : entries)
        list.append(entry.name);
    return list;
}

} // namespace

// Goes along the path of a completion: the vocabulary tables, the context read at a caret, whether
// a typed character opens the list, the entries offered for that context, and the text and caret
// that taking one gives. Most pages are written with a bar for the caret, which withCaret() takes
// out before the page is read. The last tests cover the HTML5 template and where the caret goes in
// a new page.
class TestCompletion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void elementTable();
    void elementKinds_data();
    void elementKinds();
    void elementNamed_data();
    void elementNamed();
    void characterReferences_data();
    void characterReferences();
    void context_data();
    void context();
    void contextOfUtf8();
    void readingFromPlaces();
    void opensAsTyped_data();
    void opensAsTyped();
    void entries_data();
    void entries();
    void attributesOfEveryKind();
    void text_data();
    void text();
    void html5Page();
    void templateCaret_data();
    void templateCaret();
};

// The look-ups and the lists rely on the tables' order and form.
void TestCompletion::elementTable()
{
    const auto elements = Html::elements();
    // Keeps the loop below from passing over an empty table.
    QVERIFY(elements.size() > 100);
    for (size_t i = 0; i < elements.size(); ++i) {
        const Html::ElementInfo &element = elements[i];
        const QString name = fromView(element.name);
        // A strict comparison of neighbours proves both the order and that no name occurs twice.
        // The test of i comes first so that the first element is not compared with one before it.
        QVERIFY2(i == 0 || elements[i - 1].name < element.name, qPrintable(name));
        QCOMPARE(name, name.toLower());
        QVERIFY2(!element.note.empty(), qPrintable(name));
        const QString attributes = fromView(element.attributes);
        // An element may have no attributes of its own; otherwise each name is followed by exactly
        // one space, the last one too, and none stands in front.
        QVERIFY2(attributes.isEmpty() || (attributes.endsWith(u' ') && !attributes.contains(u"  "_s)
                                          && !attributes.startsWith(u' ')),
                 qPrintable(name));
    }
    for (const std::string_view list : {Html::globalAttributes(), Html::eventHandlerAttributes()}) {
        const QString attributes = fromView(list);
        // Unlike an element's own list, these two may not be empty: an empty string does not end
        // with a space.
        QVERIFY(attributes.endsWith(u' ') && !attributes.contains(u"  "_s));
        QCOMPARE(attributes, attributes.toLower());
    }
}

void TestCompletion::elementKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isVoid");
    QTest::addColumn<bool>("endTagOptional");
    // Thirteen void elements. They have no closing tag at all, so endTagOptional is false for
    // them.
    for (const char *name : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
                             "track", "wbr"})
        QTest::newRow(name) << QString::fromLatin1(name) << true << false;
    // Nineteen elements whose closing tag may be left out; none of them is void.
    for (const char *name : {"body", "caption", "colgroup", "dd", "dt", "head", "html", "li", "optgroup", "option",
                             "p", "rp", "rt", "tbody", "td", "tfoot", "th", "thead", "tr"})
        QTest::newRow(name) << QString::fromLatin1(name) << false << true;
    // A sample of elements that are neither. The row "a" must stay, since elementKinds() does its
    // counting in that row.
    for (const char *name : {"a", "div", "script", "style", "table", "template", "textarea", "title", "ul"})
        QTest::newRow(name) << QString::fromLatin1(name) << false << false;
}

void TestCompletion::elementKinds()
{
    QFETCH(QString, name);
    QFETCH(bool, isVoid);
    QFETCH(bool, endTagOptional);
    const Html::ElementInfo *element = Html::elementNamed(name);
    // Ends the row on an unknown name, before the pointer is used.
    QVERIFY(element);
    QCOMPARE(element->isVoid, isVoid);
    QCOMPARE(element->endTagOptional, endTagOptional);
    // Exactly these: no other element is void, no other closing tag optional.
    if (name == u"a") {
        // The totals need counting only once, so one row does it. Each bool adds 0 or 1, and with
        // the 13 and 19 names tested row by row, equal totals leave no room for another element of
        // either kind.
        int voids = 0;
        int optional = 0;
        for (const Html::ElementInfo &each : Html::elements()) {
            voids += each.isVoid;
            optional += each.endTagOptional;
        }
        QCOMPARE(voids, 13);
        QCOMPARE(optional, 19);
    }
}

void TestCompletion::elementNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    QTest::newRow("first") << u"a"_s << u"a"_s;
    QTest::newRow("last") << u"wbr"_s << u"wbr"_s;
    // The name found is the table's own, in lower case, and not the text that was asked for.
    QTest::newRow("capitals") << u"TABLE"_s << u"table"_s;
    QTest::newRow("mixed case") << u"ImG"_s << u"img"_s;
    QTest::newRow("with a digit") << u"H3"_s << u"h3"_s;
    QTest::newRow("obsolete") << u"center"_s << QString();
    // Only a whole name counts: one letter less or, in the next row, one letter more than "table"
    // finds nothing.
    QTest::newRow("prefix of one") << u"tabl"_s << QString();
    QTest::newRow("longer than one") << u"tables"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestCompletion::elementNamed()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    const Html::ElementInfo *element = Html::elementNamed(name);
    // No element is turned into an empty string, which is how the rows write "not found".
    QCOMPARE(element ? fromView(element->name) : QString(), found);
}

void TestCompletion::characterReferences_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("characters");
    QTest::newRow("amp") << u"amp;"_s << u"&"_s;
    // The list holds "amp" and "amp;" as two entries, so the semicolon is part of the name.
    QTest::newRow("older form without ;") << u"amp"_s << u"&"_s;
    QTest::newRow("euro") << u"euro;"_s << u"\u20AC"_s;
    QTest::newRow("case tells apart") << u"Eacute;"_s << u"\u00C9"_s;
    QTest::newRow("small") << u"eacute;"_s << u"\u00E9"_s;
    // One character but two UTF-16 units, a surrogate pair.
    QTest::newRow("outside the BMP") << u"Afr;"_s << u"\U0001D504"_s;
    // A sign followed by a combining stroke: one reference can stand for more than one code point.
    QTest::newRow("two characters") << u"NotEqualTilde;"_s << u"\u2242\u0338"_s;
    QTest::newRow("a line break") << u"NewLine;"_s << u"\n"_s;
    QTest::newRow("the longest name") << u"CounterClockwiseContourIntegral;"_s << u"\u2233"_s;
}

void TestCompletion::characterReferences()
{
    QFETCH(QString, name);
    QFETCH(QString, characters);
    const auto references = Html::characterReferences();
    // The standard's whole list, in the order of the names' bytes.
    QCOMPARE(references.size(), size_t(2231));
    QVERIFY(std::is_sorted(references.begin(), references.end(),
                           [](const auto &a, const auto &b) { return a.name < b.name; }));
    size_t longest = 0;
    for (const Html::CharacterReference &reference : references)
        longest = std::max(longest, reference.name.size());
    // The longest name is "CounterClockwiseContourIntegral;", 31 letters and the semicolon.
    QCOMPARE(longest, size_t(32));
    // Kept in a variable so that the bytes outlive the string_view made over them in the search.
    const QByteArray wanted = name.toLatin1();
    // Goes through the list one by one, so the result does not depend on the order checked above.
    const auto found = std::find_if(references.begin(), references.end(), [&](const auto &reference) {
        return reference.name == std::string_view(wanted.constData(), static_cast<size_t>(wanted.size()));
    });
    // Must come before the use of found, which would otherwise point past the end.
    QVERIFY(found != references.end());
    QCOMPARE(QString::fromUtf16(found->characters.data(), static_cast<qsizetype>(found->characters.size())),
             characters);
}

void TestCompletion::context_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("written");

    // The enumerators as plain ints, because the kind column is an int.
    const int element = Context::ElementName;
    const int attribute = Context::AttributeName;
    const int reference = Context::CharacterReference;
    const int nothing = Context::Nothing;
    const QStringList none;
    QTest::newRow("element name") << u"<p>x <ta|"_s << element << u"ta"_s << QString() << none;
    QTest::newRow("in capitals") << u"<TA|"_s << element << u"TA"_s << QString() << none;
    // The context is already an element name with nothing typed; opensAsTyped() is what keeps a
    // list from opening here.
    QTest::newRow("< alone") << u"<p>x <|"_s << element << QString() << QString() << none;
    QTest::newRow("at the start") << u"<h|"_s << element << u"h"_s << QString() << none;
    // A quote cannot be part of a name, so what follows "<" is no longer one.
    QTest::newRow("not a name") << u"<a\"|"_s << nothing << QString() << QString() << none;
    QTest::newRow("closing tag") << u"<b>x</b|"_s << nothing << QString() << QString() << none;
    QTest::newRow("text") << u"<p>hello|"_s << nothing << QString() << QString() << none;
    QTest::newRow("after a whole tag") << u"<p>|"_s << nothing << QString() << QString() << none;
    // The space ends the element's name; from there on attributes are completed and the element is
    // reported with them.
    QTest::newRow("after the name and a space") << u"<img |"_s << attribute << QString() << u"img"_s << none;
    QTest::newRow("attribute name") << u"<img al|"_s << attribute << u"al"_s << u"img"_s << none;
    // Attributes the tag already has come back in written, so that they are not offered again.
    QTest::newRow("after a value and a space") << u"<img src=\"a.png\" |"_s << attribute << QString() << u"img"_s
                                               << QStringList{u"src"_s};
    // A closing quote alone does not begin a new attribute; the space of the row above is needed.
    QTest::newRow("right after a value") << u"<img src=\"a.png\"|"_s << nothing << QString() << QString() << none;
    QTest::newRow("in a quoted value") << u"<a href=\"x |"_s << nothing << QString() << QString() << none;
    QTest::newRow("in a single-quoted value") << u"<a href='x |"_s << nothing << QString() << QString() << none;
    QTest::newRow("in an unquoted value") << u"<a href=x|"_s << nothing << QString() << QString() << none;
    QTest::newRow("after =") << u"<a href=|"_s << nothing << QString() << QString() << none;
    // Inside quotes ">" does not end the tag and "<" does not start one.
    QTest::newRow("a value holding > and <") << u"<a title=\"a>b<c\" |"_s << attribute << QString() << u"a"_s
                                             << QStringList{u"title"_s};
    QTest::newRow("after an attribute without a value") << u"<input disabled |"_s << attribute << QString()
                                                        << u"input"_s << QStringList{u"disabled"_s};
    // SRC comes back as "src": written names are put in lower case to be compared, while typed and
    // element keep the case of the page, as the row for BODY shows.
    QTest::newRow("attributes on lines of their own") << u"<img\r\n  SRC=\"x\"\r\n  al|"_s << attribute << u"al"_s
                                                      << u"img"_s << QStringList{u"src"_s};
    QTest::newRow("in capitals, attribute") << u"<BODY BG|"_s << attribute << u"BG"_s << u"BODY"_s << none;
    QTest::newRow("after /") << u"<br /|"_s << nothing << QString() << QString() << none;
    QTest::newRow("in a comment") << u"<!-- <ta|"_s << nothing << QString() << QString() << none;
    QTest::newRow("after a comment") << u"<!-- <b> --><ta|"_s << element << u"ta"_s << QString() << none;
    QTest::newRow("in a declaration") << u"<!DOCTYPE ht|"_s << nothing << QString() << QString() << none;
    // The "<" is a comparison here; inside a script nothing is completed until its closing tag.
    QTest::newRow("in a script") << u"<script>if (a<b|"_s << nothing << QString() << QString() << none;
    QTest::newRow("space in a script") << u"<script>x = \"<a |"_s << nothing << QString() << QString() << none;
    QTest::newRow("after a script") << u"<script>a<b</script><b|"_s << element << u"b"_s << QString() << none;
    // With the slash the tag is not taken to open a script, so the "<b" after it is read as a tag.
    QTest::newRow("after a script written <script/>") << u"<script/><b|"_s << element << u"b"_s << QString()
                                                      << none;
    QTest::newRow("in a style sheet") << u"<style>p { content: \"<d|"_s << nothing << QString() << QString()
                                      << none;
    // The element is recognised in capitals too, and "&" begins no reference in a style sheet.
    QTest::newRow("reference in a style sheet") << u"<STYLE>p &a|"_s << nothing << QString() << QString() << none;
    QTest::newRow("character reference") << u"Caf&eac|"_s << reference << u"eac"_s << QString() << none;
    QTest::newRow("& alone") << u"a &|"_s << reference << QString() << QString() << none;
    // A name cannot begin with a digit, though it may contain one, as "frac1" does below.
    QTest::newRow("& and a digit") << u"&1|"_s << nothing << QString() << QString() << none;
    // The semicolon completes the reference, so nothing is left to offer.
    QTest::newRow("whole reference") << u"&amp;|"_s << nothing << QString() << QString() << none;
    QTest::newRow("reference with digits") << u"&frac1|"_s << reference << u"frac1"_s << QString() << none;
    // Titles and text areas hold text in which references count but tags do not; the row "no
    // element in a title" is the other half of this rule.
    QTest::newRow("reference in a title") << u"<title>Tom &am|"_s << reference << u"am"_s << QString() << none;
    QTest::newRow("reference in a text area") << u"<textarea>&l|"_s << reference << u"l"_s << QString() << none;
    QTest::newRow("no element in a title") << u"<title>a <b|"_s << nothing << QString() << QString() << none;
    // In an attribute's value an ampersand often joins the parts of an address, and nothing is
    // offered there.
    QTest::newRow("reference in a value") << u"<a href=\"?a=1&am|"_s << nothing << QString() << QString() << none;
    // In UTF-16 units: one for the accented letter, two for the emoji, a space and "<", so the
    // name starts at 5 and the caret is at 7.
    QTest::newRow("after wide characters") << u"\u00E9\U0001F600 <ta|"_s << element << u"ta"_s << QString() << none;
}

void TestCompletion::context()
{
    QFETCH(QString, page);
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, element);
    QFETCH(QStringList, written);
    const auto [text, caret] = withCaret(page);
    const Context context = Html::completionContext(text, caret);
    QCOMPARE(int(context.kind), kind);
    QCOMPARE(context.typed, typed);
    QCOMPARE(context.element, element);
    QCOMPARE(context.written, written);
    // The name starts as many units before the caret as were typed. For Nothing there is no name,
    // and nameStart is not compared.
    if (kind != Context::Nothing)
        QCOMPARE(context.nameStart, caret - typed.size());
}

// The editor reads its own UTF-8: the same contexts, in bytes.
void TestCompletion::contextOfUtf8()
{
    for (const QString &marked : {u"\u00E9\U0001F600 <ta|"_s, u"<p title=\"\u4E2D\" |"_s, u"\u00E9&eu|"_s,
                                  u"<script>\u00E9<b|"_s}) {
        const auto [text, caret] = withCaret(marked);
        const Context ofText = Html::completionContext(text, caret);
        const QByteArray utf8 = text.toUtf8();
        // The byte offset is the length of the UTF-8 form of all the text before the caret. In the
        // first page that is 2 + 4 + 1 + 3 = 10 bytes, where the text offset is 7.
        const int byteCaret = static_cast<int>(text.first(caret).toUtf8().size());
        Context ofUtf8 = Html::completionContext(QByteArrayView(utf8), byteCaret);
        if (ofUtf8.kind != Context::Nothing) {
            // First checked in bytes, 10 - 2 = 8 in the first page, then replaced by the offset in
            // the text. After that the two contexts can be compared as a whole.
            QCOMPARE(ofUtf8.nameStart, byteCaret - ofUtf8.typed.toUtf8().size());
            ofUtf8.nameStart = ofText.nameStart;
        }
        QCOMPARE(ofUtf8, ofText);
    }
}

// A reading gives places a later one can start from: never inside a tag, a
// comment, a script or a style sheet, so that reading from any of them
// tells what reading from the start does.
void TestCompletion::readingFromPlaces()
{
    const QString line = u"<p class=\"x\">Line <b>bold</b> &amp; text</p><!-- a comment -->\r\n"_s;
    // The division rounds down, so one more line makes the block longer than one spacing.
    const QString lines = line.repeated(Html::completionReadingSpacing / line.size() + 1);
    QString script = u"<script>\r\n"_s;
    // Long enough for several places to fall inside if the reading did not keep out of scripts.
    // Its lines hold a comparison, a tag in a string and an unfinished "<ta", each of which looks
    // like markup.
    while (script.size() < 3 * Html::completionReadingSpacing)
        script += u"if (a<b && c > d) { s = \"<p>\"; } // <ta\r\n"_s;
    // Text without tags before the script, so that a reading would take the
    // end of its start tag for a place if it took the wrong ones.
    const QString words = u"words "_s.repeated(Html::completionReadingSpacing / 6 + 1);
    // Script and style sheet each have ordinary lines after them, so places can be found again
    // there, and the page ends in an unfinished tag with a known answer.
    const QString page = lines + words + script + u"</script>\r\n"_s + lines + u"<style>p { }</style>"_s + lines
        + u"<ta"_s;
    QList<int> places;
    // Reads from offset 0 and collects the places on the way.
    const Context atEnd = Html::completionContext(page, static_cast<int>(page.size()), 0, &places);
    QCOMPARE(atEnd.kind, Context::ElementName);
    // Keeps the loops below from passing with nothing to check.
    QVERIFY2(places.size() >= 3, qPrintable(QString::number(places.size())));
    // Places closer together than the spacing would only make the list longer.
    for (qsizetype i = 1; i < places.size(); ++i)
        QVERIFY(places[i] - places[i - 1] >= Html::completionReadingSpacing);

    const int scriptStart = static_cast<int>(lines.size() + words.size());
    // The script string holds its start tag but not its end tag, so this is the offset of
    // "</script>".
    const int scriptEnd = scriptStart + static_cast<int>(script.size());
    QList<int> offsets;
    // The lines are 64 characters long and 997 is 15 × 64 + 37, so the offsets fall at changing
    // points of a line: in tags, text and comments.
    for (int offset = 0; offset <= page.size(); offset += 997)
        offsets.append(offset);
    // Adds the caret right after each "<ta" in the script. A reading that lost track of the script
    // would take these for element names.
    for (int at = static_cast<int>(page.indexOf(u"<ta"_s, scriptStart)); at >= 0 && at < scriptEnd;
         at = static_cast<int>(page.indexOf(u"<ta"_s, at + 1)))
        offsets.append(at + 3);
    for (const int place : std::as_const(places)) {
        // A place may lie just before the start tag or from the closing tag on, never between
        // them.
        QVERIFY2(place <= scriptStart || place >= scriptEnd, qPrintable(QString::number(place)));
        for (const int offset : std::as_const(offsets)) {
            // A reading goes forward only, so a place after the caret is no start for it.
            if (offset < place)
                continue;
            QCOMPARE(Html::completionContext(page, offset, place), Html::completionContext(page, offset));
        }
    }
    QCOMPARE(Html::completionContext(page, static_cast<int>(page.size()), places.last()), atEnd);
}

void TestCompletion::opensAsTyped_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    // Only the first letter of a name opens the list. The second does not, so a list that was
    // closed stays closed while the word is typed on.
    QTest::newRow("a letter after <") << u"<t|"_s << u"t"_s << true;
    QTest::newRow("the second letter") << u"<ta|"_s << u"a"_s << false;
    QTest::newRow("< itself") << u"<|"_s << u"<"_s << false;
    QTest::newRow("a space in a tag") << u"<img |"_s << u" "_s << true;
    // A line break puts the caret where an attribute could follow, as a space does, but it does
    // not open the list.
    QTest::newRow("a line break in a tag") << u"<img\n|"_s << u"\n"_s << false;
    QTest::newRow("an attribute's first letter") << u"<img a|"_s << u"a"_s << true;
    QTest::newRow("an attribute's second letter") << u"<img al|"_s << u"l"_s << false;
    QTest::newRow("a letter after &") << u"&e|"_s << u"e"_s << true;
    QTest::newRow("& itself") << u"&|"_s << u"&"_s << false;
    // The space counts only inside a tag; here the context is Nothing.
    QTest::newRow("a space in text") << u"<p>a |"_s << u" "_s << false;
}

void TestCompletion::opensAsTyped()
{
    QFETCH(QString, page);
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    QCOMPARE(Html::opensAsTyped(contextAt(page), typed[0]), opens);
}

void TestCompletion::entries_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("element") << u"<tab|"_s << QStringList{u"table a table"_s};
    // Typed in capitals alone, the name is offered in capitals; one small letter, as in the next
    // row, gives lower case.
    QTest::newRow("in capitals") << u"<TA|"_s << QStringList{u"TABLE a table"_s};
    QTest::newRow("mixed case in lower case") << u"<Ta|"_s << QStringList{u"table a table"_s};
    // One capital letter is enough for capitals. Digits sort before letters, so H1 to H6 come
    // before HEAD.
    QTest::newRow("capitals and a digit") << u"<H|"_s
        << QStringList{u"H1 a heading of level 1"_s, u"H2 a heading of level 2"_s, u"H3 a heading of level 3"_s,
                       u"H4 a heading of level 4"_s, u"H5 a heading of level 5"_s, u"H6 a heading of level 6"_s,
                       u"HEAD what the page says of itself"_s, u"HEADER the header of a section or page"_s,
                       u"HGROUP a heading with its subtitles"_s, u"HR a change of topic, drawn as a rule"_s,
                       u"HTML the root of the page"_s};
    QTest::newRow("no such element") << u"<center|"_s << QStringList();
    QTest::newRow("attribute of img") << u"<img al|"_s << QStringList{u"alt"_s};
    QTest::newRow("in capitals, attribute") << u"<IMG SR|"_s << QStringList{u"SRC"_s, u"SRCSET"_s};
    QTest::newRow("global attribute") << u"<p cl|"_s << QStringList{u"class"_s};
    QTest::newRow("in the case of the tag") << u"<BODY ONBEFOREU|"_s << QStringList{u"ONBEFOREUNLOAD"_s};
    QTest::newRow("own and global") << u"<a hr|"_s << QStringList{u"href"_s, u"hreflang"_s};
    QTest::newRow("event handler") << u"<div onclic|"_s << QStringList{u"onclick"_s};
    // The window's events belong to body's own attributes, so body offers them and div, in the
    // next row, does not.
    QTest::newRow("window's event on body") << u"<body onbeforeu|"_s << QStringList{u"onbeforeunload"_s};
    QTest::newRow("not the window's elsewhere") << u"<div onbeforeu|"_s << QStringList();
    // Both alt and src are in the tag already; of these only alt would have matched the "a", and
    // it is missing from the list.
    QTest::newRow("attribute written already") << u"<img alt=\"\" src=x a|"_s << QStringList{u"accesskey"_s,
                                                                                          u"autocapitalize"_s,
                                                                                          u"autocorrect"_s,
                                                                                          u"autofocus"_s};
    // An unknown element still gets the global attributes.
    QTest::newRow("element HTML does not know") << u"<my-widget ac|"_s << QStringList{u"accesskey"_s};
    QTest::newRow("reference") << u"&eur|"_s << QStringList{u"euro; \u20AC"_s};
    // The table has "amp" as well, but only the form with the semicolon is offered.
    QTest::newRow("reference, not its older form") << u"&amp|"_s << QStringList{u"amp; &"_s};
    // A character that cannot be seen is described by its code point instead.
    QTest::newRow("reference that does not show") << u"&nbs|"_s << QStringList{u"nbsp; U+00A0"_s};
    QTest::newRow("reference of two characters") << u"&NotEqualTil|"_s
                                                   << QStringList{u"NotEqualTilde; \u2242\u0338"_s};
    QTest::newRow("case tells references apart") << u"&Eac|"_s << QStringList{u"Eacute; \u00C9"_s};
    QTest::newRow("no such reference") << u"&zzz|"_s << QStringList();
    QTest::newRow("nothing") << u"<p>x|"_s << QStringList();
}

void TestCompletion::entries()
{
    QFETCH(QString, page);
    QFETCH(QStringList, entries);
    QCOMPARE(shown(Html::completionEntries(contextAt(page))), entries);
}

// After a space in a tag: the element's own attributes, the global ones and
// the event handlers, once each, in order; never another element's.
void TestCompletion::attributesOfEveryKind()
{
    const QStringList offered = names(Html::completionEntries(contextAt(u"<img |"_s)));
    for (const QString &name : {u"alt"_s, u"src"_s, u"width"_s, u"class"_s, u"id"_s, u"style"_s, u"onclick"_s})
        QVERIFY2(offered.contains(name), qPrintable(name));
    // An attribute of links, not of images.
    QVERIFY(!offered.contains(u"href"_s));
    // Before a letter is typed, in the case of the tag's name.
    const QStringList inCapitals = names(Html::completionEntries(contextAt(u"<IMG |"_s)));
    // The same list in the other case: capitals must neither drop nor add a name.
    QCOMPARE(inCapitals.size(), offered.size());
    QVERIFY(inCapitals.contains(u"ALT"_s));
    QVERIFY(std::is_sorted(offered.begin(), offered.end()));
    // A set drops repeated names, so equal sizes mean that each is offered once, even if an
    // element's own list and the global one were to share it.
    QCOMPARE(std::set<QString>(offered.begin(), offered.end()).size(), size_t(offered.size()));
    const QStringList references = names(Html::completionEntries(contextAt(u"&E|"_s)));
    QVERIFY(references.size() > 10);
    // Here the case typed is a condition and not a style: "E" leaves out the names that begin with
    // "e".
    for (const QString &name : references)
        QVERIFY2(name.startsWith(u'E') && name.endsWith(u';'), qPrintable(name));
    const QStringList all = names(Html::completionEntries(contextAt(u"&|"_s)));
    // Of the 2231 names, the 106 without a semicolon are left out.
    QCOMPARE(all.size(), 2125);
    // In the order a reader looks them up in, whatever their case.
    QVERIFY(std::is_sorted(all.begin(), all.end(),
                           [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
    // Only names with a small "e", still in the order that ignores case.
    QCOMPARE(names(Html::completionEntries(contextAt(u"&e|"_s))).mid(0, 3),
             (QStringList{u"eacute;"_s, u"easter;"_s, u"ecaron;"_s}));
    // Where two names differ in case alone, the one in small letters comes directly before the
    // other.
    QVERIFY(all.indexOf(u"amp;"_s) + 1 == all.indexOf(u"AMP;"_s));
    const QStringList a = names(Html::completionEntries(contextAt(u"&A|"_s)));
    QCOMPARE(a.mid(0, 3), (QStringList{u"Aacute;"_s, u"Abreve;"_s, u"Acirc;"_s}));
}

void TestCompletion::text_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("following");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    // The tag is closed as well, and the caret goes behind the ">": five letters and one sign make
    // 6.
    QTest::newRow("element") << u"<ta|"_s << u"table"_s << QString() << u"table>"_s << 6;
    QTest::newRow("void element") << u"<b|"_s << u"br"_s << QString() << u"br>"_s << 3;
    // A ">" that is already there is not written twice, and the caret stays behind the name.
    QTest::newRow("element before >") << u"<ta|"_s << u"table"_s << u">"_s << u"table"_s << 5;
    QTest::newRow("element before a space") << u"<ta|"_s << u"table"_s << u" "_s << u"table"_s << 5;
    // The caret lands between the quotes: three letters, "=" and the opening quote make 5.
    QTest::newRow("attribute") << u"<img al|"_s << u"alt"_s << QString() << u"alt=\"\""_s << 5;
    // With "=" already following, the value is there or on its way, so only the name is written.
    QTest::newRow("attribute before =") << u"<img al|"_s << u"alt"_s << u"="_s << u"alt"_s << 3;
    QTest::newRow("reference") << u"&eu|"_s << u"euro;"_s << QString() << u"euro;"_s << 5;
    // The entry's own semicolon is dropped in favour of the one in the page, leaving the caret at
    // 4, before it.
    QTest::newRow("reference before ;") << u"&eu|"_s << u"euro;"_s << u";"_s << u"euro"_s << 4;
}

void TestCompletion::text()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(QString, following);
    QFETCH(QString, text);
    QFETCH(int, caret);
    // A null QChar means that nothing follows the caret.
    const Html::CompletionText completion =
        Html::completionText(contextAt(page), name, following.isEmpty() ? QChar() : following[0]);
    QCOMPARE(completion.text, text);
    QCOMPARE(completion.caret, caret);
}

void TestCompletion::html5Page()
{
    const QString page = Html::html5Page();
    QVERIFY(page.endsWith(u"\r\n"_s));
    // If there are as many line feeds, and as many carriage returns, as pairs of both, neither
    // stands alone anywhere.
    QCOMPARE(page.count(u'\n'), page.count(u"\r\n"_s));
    QCOMPARE(page.count(u'\r'), page.count(u"\r\n"_s));
    QVERIFY(page.startsWith(u"<!DOCTYPE html>\r\n"_s));
    // Lower case, but for the DOCTYPE that HTML writes so.
    QCOMPARE(page.mid(9), page.mid(9).toLower());
    for (const QString &part : {u"<html lang=\""_s, u"<meta charset=\"utf-8\">"_s, u"<meta name=\"viewport\""_s,
                                u"<title></title>"_s, u"<body>\r\n\r\n</body>"_s})
        QVERIFY2(page.contains(part), qPrintable(part));
    // The template must not show its user a page with unbalanced tags from the start.
    QVERIFY(Html::PageStructure(page).problems().isEmpty());
    const int caret = Html::templateCaret(page);
    // "<title>" has 7 characters and "</title>" has 8, so the 15 from caret - 7 on are the empty
    // title only if the caret is between the two tags.
    QCOMPARE(page.mid(caret - 7, 15), u"<title></title>"_s);
}

void TestCompletion::templateCaret_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("between the title tags") << u"<html><head><TITLE>|</TITLE>"_s;
    // The first title is the one that counts, and the caret goes before its text, not after it.
    QTest::newRow("before a title written") << u"<title>|Shop</title><title>x</title>"_s;
    QTest::newRow("no title") << u"|<p>x</p>"_s;
    // Without a closing tag it is not taken for a title, and the caret goes to the start, as on a
    // page that has none.
    QTest::newRow("a title not closed") << u"|<title>x"_s;
    QTest::newRow("empty") << u"|"_s;
}

void TestCompletion::templateCaret()
{
    QFETCH(QString, page);
    const auto [text, caret] = withCaret(page);
    QCOMPARE(Html::templateCaret(text), caret);
}

// Only strings and tables are used here, so a core application without a window system is enough.
QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
