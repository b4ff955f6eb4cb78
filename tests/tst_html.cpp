// What the program knows of HTML: which tags pair up, which do not balance and
// why, and what typing "</" completes, over small pages.
#include <html/PageStructure.h>
#include <html/StyleSheet.h>

#include <QDeadlineTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A page written with '|' where the caret stands, and the caret's offset.
std::pair<QString, int> withCaret(const QString &marked)
{
    // "<di|v>x</div>" gives the page "<div>x</div>" and the caret 3. Only the first '|' is a mark,
    // so a page that needs the character itself must have it after the caret.
    const int caret = static_cast<int>(marked.indexOf(u'|'));
    Q_ASSERT(caret >= 0);
    QString page = marked;
    page.remove(caret, 1);
    return {page, caret};
}

// For the page "<b>x</b>" the range of 4 characters from 4 is shown as "</b>@4". Text and offset
// together tell apart tags that are spelt alike.
QString shown(const QString &page, Html::Range range)
{
    return page.mid(range.start, range.length) + u'@' + QString::number(range.start);
}

// Each problem of a page as the stretch it marks, its offset and the reason.
QStringList problemsOf(const QString &page)
{
    // The problems keep the order in which the structure lists them, and the tests compare whole
    // lists. A problem that is missing, reported twice or out of order therefore fails the row.
    const Html::PageStructure structure(page);
    QStringList found;
    for (const Html::Problem &problem : structure.problems())
        found.append(shown(page, problem.range) + u' ' + structure.problems().reason(problem));
    return found;
}

// The same for a page of bytes, with the offset counted in bytes. Bytes that are not UTF-8 come
// out as U+FFFD, so different bad bytes look the same here and only the offset tells them apart.
QString shown(const QByteArray &page, Html::Range range)
{
    return QString::fromUtf8(page.mid(range.start, range.length)) + u'@' + QString::number(range.start);
}

// Everything the structure of a page tells, and what "</" completes at each
// offset, with the offsets told in UTF-16 code units: inUtf16 turns an
// offset of the text read into one of the page. Offsets within a surrogate
// pair are left out: no caret stands there.
template <typename Text>
QStringList everything(const QString &page, Text text, const std::function<int(int)> &inUtf16,
                       const std::function<int(int)> &ofUtf16)
{
    // Both ends of a range go through the conversion. A range that begins or ends inside a
    // character has no matching UTF-16 offset and is shown with -1, which then differs from what
    // the text gave.
    const auto range = [&](Html::Range r) {
        return QString::number(inUtf16(r.start)) + u'-' + QString::number(inUtf16(r.end()));
    };
    // Text decides how the page is read: a QStringView in UTF-16 units, a QByteArrayView in bytes.
    // The rest of the function is the same for both, so two lists differ only if the two readings
    // do.
    const Html::PageStructure structure(text);
    QStringList facts;
    for (const Html::Problem &problem : structure.problems())
        facts.append(range(problem.range) + u' ' + structure.problems().reason(problem));
    for (const Html::StyleSheetPart &part : structure.styleSheetParts())
        facts.append(range(part.range) + u" part "_s + QString::number(part.kind));
    // The end of the page is included, as a caret can stand there, and "</" typed last is
    // completed there. The size is tested before page[offset] is read, since that offset has no
    // character.
    for (int offset = 0; offset <= page.size(); ++offset) {
        if (offset > 0 && offset < page.size() && page[offset].isLowSurrogate())
            continue;
        const int at = ofUtf16(offset);
        if (const std::optional<Html::Match> match = structure.matchAt(at))
            facts.append(u"match at "_s + QString::number(offset) + u' ' + range(match->here) + u' ' + range(match->partner));
        // Only offsets where something is completed leave an entry, and the same goes for matches
        // above. An entry found by one reading alone still shows, as the lists then differ in
        // length.
        if (const QString completion = Html::closingTagCompletion(text, at); !completion.isEmpty())
            facts.append(u"completion at "_s + QString::number(offset) + u' ' + completion);
    }
    return facts;
}

} // namespace

// Most tests here are a table of pages run through compareProblems(); the others look at matching
// tags, completion, style sheets, large pages and byte input. Each slot keeps its own table, so
// that a failing row is reported under the group it belongs to.
class TestHtml : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void problems_data();
    void problems();
    void leftOutTags_data();
    void leftOutTags() { compareProblems(); }
    void ignoredClosingTags_data();
    void ignoredClosingTags() { compareProblems(); }
    void paragraphClosers_data();
    void paragraphClosers() { compareProblems(); }
    void selfClosing_data();
    void selfClosing() { compareProblems(); }
    void formattingElements_data();
    void formattingElements() { compareProblems(); }
    void textAndComments_data();
    void textAndComments() { compareProblems(); }
    void tablesAndLists_data();
    void tablesAndLists() { compareProblems(); }
    void headAndBody_data();
    void headAndBody() { compareProblems(); }
    void svgAndMathMl_data();
    void svgAndMathMl() { compareProblems(); }
    void match_data();
    void match();
    void completion_data();
    void completion();
    void styleSheet_data();
    void styleSheet();
    void styleSheetsOfAPage();
    void largePageInOnePass();
    void adversarialPagesInOnePass_data();
    void adversarialPagesInOnePass();
    void utf8ReadAsText_data();
    void utf8ReadAsText();
    void bytesNotUtf8_data();
    void bytesNotUtf8();
    void readInStretches();

private:
    // For the tables of pages and the problems a browser finds in them.
    static void problemColumns();
    // Can be static and shared by many slots because QFETCH reads the row of whichever test
    // function is running. It needs the two columns of problemColumns() under the names "page" and
    // "expected".
    static void compareProblems();
};

// A broad first table, with at least one row for each kind of syntax; the tables after it go into
// one subject each. Offsets are UTF-16 units of the page, and a page that a browser reads without
// trouble has an empty list.
void TestHtml::problems_data()
{
    QTest::addColumn<QString>("page");
    // Each problem as the tag it marks, its offset and the reason.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nested") << u"<div><p>One <b>two</b></p></div>"_s << QStringList{};
    QTest::newRow("unclosed before its parent closes") << u"<div><span>text</div>"_s
        << QStringList{u"<span>@5 <span> is not closed before </div>"_s};
    QTest::newRow("unclosed at the end") << u"<p>a</p><div>text"_s
        << QStringList{u"<div>@8 <div> is not closed before the end of the page"_s};
    QTest::newRow("stray closer") << u"text</span>"_s
        << QStringList{u"</span>@4 </span> has no open <span> to close"_s};
    // The browser closes the <i> with the <b>: its closing tag then closes
    // nothing, and is not marked again.
    QTest::newRow("misnested") << u"<b><i>x</b></i>"_s
        << QStringList{u"<i>@3 <i> is not closed before </b>"_s};
    QTest::newRow("optional end tags")
        << u"<ul><li>one<li>two</ul><p>a<p>b<table><tr><td>1<td>2<tr><th>3</table>"
           "<select><option>a<optgroup><option>b</select><dl><dt>t<dd>d<dt>u</dl>"_s
        << QStringList{};
    QTest::newRow("head and body closed by the page's end") << u"<html><head><title>t</title><body><p>x</html>"_s
        << QStringList{};
    QTest::newRow("paragraph closed by a block") << u"<p>a<div>b</div></p>"_s
        << QStringList{u"</p>@16 </p> has no open <p> to close"_s};
    // The end of the list closes the item silently, as </li> may be left out. The </li> that
    // follows has nothing left to close and is the one marked.
    QTest::newRow("list item closed by its list") << u"<ul><li>a</ul></li>"_s
        << QStringList{u"</li>@14 </li> has no open <li> to close"_s};
    // The second <li> closes the first, and the <span> with it.
    QTest::newRow("unclosed inside an optional element") << u"<ul><li><span>a<li>b</ul>"_s
        << QStringList{u"<span>@8 <span> is not closed before <li>"_s};
    QTest::newRow("void elements") << u"<p>line<br>next<img src=\"a.gif\"><hr><input type=text><meta charset=utf-8>"_s
        << QStringList{};
    QTest::newRow("closer of a void element") << u"<BR></BR>"_s
        << QStringList{u"</BR>@4 </BR> is not needed: <BR> has no closing tag"_s};
    QTest::newRow("self-closing tags") << u"<br/><svg><path d=\"M0 0\"/></svg>"_s << QStringList{};
    // The slash belongs to the value "x/", so the tag is not a self-closing one. The <a> is simply
    // left open, and the reason is the ordinary one, not that "/>" does not close it.
    QTest::newRow("slash of an unquoted value") << u"<a href=x/>y"_s
        << QStringList{u"<a href=x/>@0 <a> is not closed before the end of the page"_s};
    QTest::newRow("comments") << u"<!-- <div> --><p>x</p><!-- </span> --><!--><b></b>"_s << QStringList{};
    // A comment without an end takes in the rest of the page, the </div> too, which leaves the
    // <div> open.
    QTest::newRow("unterminated comment") << u"<div><!-- </div>"_s
        << QStringList{u"<div>@0 <div> is not closed before the end of the page"_s};
    QTest::newRow("tags inside script") << u"<script>if (a<b && c>d) document.write(\"<div>\");</script><i></i>"_s
        << QStringList{};
    QTest::newRow("tags inside style") << u"<style>p > a { content: \"</div>\" }</style>"_s << QStringList{};
    QTest::newRow("script closer in any case") << u"<SCRIPT>x</script ><div></div>"_s << QStringList{};
    // "</scripts>" only begins like the closing tag, so it is still text of the script. Ending the
    // script there would leave the real </script> with nothing to close.
    QTest::newRow("script closer needs its whole name") << u"<script>x</scripts></script>"_s << QStringList{};
    QTest::newRow("unclosed script") << u"<script>var a = '</div>';"_s
        << QStringList{u"<script>@0 <script> is not closed before the end of the page"_s};
    QTest::newRow("title holds text only") << u"<title>a <b> c</title>"_s << QStringList{};
    QTest::newRow("upper and lower case") << u"<DIV><Span>x</span></div>"_s << QStringList{};
    QTest::newRow("attributes holding >") << u"<a title=\"a > b\" href='x>y'>link</a>"_s << QStringList{};
    QTest::newRow("attribute holding a closing tag") << u"<div data-x=\"</div>\">x</div>"_s << QStringList{};
    QTest::newRow("declarations") << u"<!DOCTYPE html><?xml version=\"1.0\"?><![CDATA[<b>]]><div></div>"_s
        << QStringList{};
    // A '<' followed by a space or a digit begins no tag, and "</" followed by a space names no
    // element, so none of this opens or closes anything.
    QTest::newRow("less-than in text") << u"a < b and c<3 </ d>"_s << QStringList{};
    // Names are compared without regard to case, also those that HTML does not define: </my-card>
    // closes the inner <My-Card>, and the outer one is left open.
    QTest::newRow("custom elements") << u"<my-card><My-Card>x</my-card>"_s
        << QStringList{u"<my-card>@0 <my-card> is not closed before the end of the page"_s};
    QTest::newRow("empty page") << QString() << QStringList{};
    // Qt's case folding takes the Kelvin sign for a k.
    QTest::newRow("name with a letter folded to ASCII") << u"<p>a<bloc\u212Aquote>b</p>"_s
        << QStringList{u"<bloc\u212Aquote>@4 <bloc\u212Aquote> is not closed before the end of the page"_s,
                       u"</p>@17 </p> has no open <p> to close"_s};
}

void TestHtml::problems()
{
    compareProblems();
}

// Shared by the tables whose test is nothing but compareProblems(). It must be called before the
// first newRow(), as the columns have to exist when a row is filled.
void TestHtml::problemColumns()
{
    QTest::addColumn<QString>("page");
    // Each problem as the tag it marks, its offset and the reason.
    QTest::addColumn<QStringList>("expected");
}

// Runs each page twice, as UTF-16 text and as UTF-8 bytes. The first run checks offsets and
// reasons against the table, the second checks that the bytes give the same marks on the same tags
// in the same order.
void TestHtml::compareProblems()
{
    QFETCH(QString, page);
    QFETCH(QStringList, expected);

    QCOMPARE(problemsOf(page), expected);
    // The editor's UTF-8 gives the same marks.
    const QByteArray utf8 = page.toUtf8();
    // The view names the encoding: without it the page would be read as the text again, and the
    // second comparison would prove nothing new. utf8 must live as long as structure is used.
    const Html::PageStructure structure{QByteArrayView(utf8)};
    QStringList inUtf8;
    for (const Html::Problem &problem : structure.problems())
        inUtf8.append(QString::fromUtf8(utf8.mid(problem.range.start, problem.range.length)) + u' '
                      + structure.problems().reason(problem));
    // Byte offsets run ahead of UTF-16 offsets after any character that is not ASCII: the
    // ideograph in the ruby row is one unit but three bytes. The "@5" in "<span>@5 <span> is not
    // closed..." is therefore cut out; utf8ReadAsText() compares the offsets.
    QStringList withoutOffsets = expected;
    for (QString &problem : withoutOffsets)
        problem.remove(QRegularExpression(u"@\\d+"_s));
    QCOMPARE(inUtf8, withoutOffsets);
}

// Pages that leave out what HTML lets them leave out: a browser fills it
// in without a word, and nothing is marked.
void TestHtml::leftOutTags_data()
{
    // The other side of these rows is that leaving a tag out must not make its written partner
    // stray: a </tbody> or </head> finds the element the browser opened by itself.
    problemColumns();
    QTest::newRow("no html, head or body tags: the browser implies all three")
        << u"<!DOCTYPE html><title>t</title><p>x"_s << QStringList{};
    QTest::newRow("</head>, </body> and </html> with their start tags left out: each closes what the browser opened")
        << u"<title>t</title></head><p>x</p></body></html>"_s << QStringList{};
    QTest::newRow("</tbody> with <tbody> left out: the browser opened it at the first row")
        << u"<table><tr><td>x</td></tr></tbody></table>"_s << QStringList{};
    QTest::newRow("</colgroup> with <colgroup> left out: the browser opened it at the first col")
        << u"<table><col><col></colgroup><tr><td>1</table>"_s << QStringList{};
    QTest::newRow("cells and rows closed by the next: the browser closes them")
        << u"<table><caption>c<tr><td>1<td>2<tr><th>3</table>"_s << QStringList{};
    QTest::newRow("head, body and foot of a table closed by the next")
        << u"<table><thead><tr><th>h<tbody><tr><td>1<tfoot><tr><td>f</table>"_s << QStringList{};
    QTest::newRow("list items and definitions closed by the next")
        << u"<ul><li>a<li>b</ul><dl><dt>t<dd>d<dt>u<dd>e</dl><ol><li>c</li><li>d</ol>"_s << QStringList{};
    QTest::newRow("options closed by the next option or group")
        << u"<select><optgroup label=a><option>1<option>2<optgroup label=b><option>3</select>"_s << QStringList{};
    QTest::newRow("paragraphs closed by the next paragraph or block")
        << u"<p>a<p>b<div>c</div><p>d<ul><li>e</ul>"_s << QStringList{};
    QTest::newRow("ruby text closed by the next")
        << u"<ruby>\u6F22<rp>(<rt>kan<rp>)</ruby>"_s << QStringList{};
    QTest::newRow("text and comments around head and body")
        << u"<!DOCTYPE html>\r\n<!-- a -->\r\n<html>\r\n<head>\r\n<title>t</title>\r\n</head>\r\n<!-- b -->\r\n"
           "<body>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n<!-- c -->\r\n"_s
        << QStringList{};
    // No <table> is open here, yet the cells and rows are not marked. A cell straight inside a
    // written <table> is: see the row for a cell without a row in tablesAndLists_data().
    QTest::newRow("rows of a table in a page of their own: read as part of a table")
        << u"<tr><td>x<td>y</tr>\r\n<tr><td><b>z</b></td></tr>"_s << QStringList{};
    // The inner table stands in a cell and is allowed. The </td> and </tr> after it belong to the
    // outer table, so closing the inner one must bring its surroundings back.
    QTest::newRow("a table inside a cell")
        << u"<table><tr><td><table><tr><td>x</table></td></tr></table>"_s << QStringList{};
    QTest::newRow("a form around a table, and a block inside a link")
        << u"<form><table><tr><td><input></td></tr></table></form><a href=x><div>y</div></a>"_s << QStringList{};
}

// Closing tags a browser ignores because they cannot close what they name
// from where they stand: one mark, and what they meant to close is not
// marked again.
void TestHtml::ignoredClosingTags_data()
{
    // The reason names the element that blocks the closing tag, the innermost barrier between it
    // and its opener. When nothing of that name is open at all, the reason is the plain "has no
    // open" one.
    problemColumns();
    // The offset is 28: <form> is 6 characters, <table> 7, <tr> and <td> 4 each and <input> 7. The
    // form itself is still open at the end, but its one mark is the closing tag that could not
    // reach it.
    QTest::newRow("</form> inside a cell: the browser ignores it, the form goes on to the end")
        << u"<form><table><tr><td><input></form></td></tr></table>"_s
        << QStringList{u"</form>@28 </form> cannot close <form> from inside <td>"_s};
    QTest::newRow("</div> inside a cell: the browser ignores it, the table and the div close as written")
        << u"<div><table><tr><td></div></td></tr></table></div>"_s
        << QStringList{u"</div>@20 </div> cannot close <div> from inside <td>"_s};
    // Between rows there is no cell to name, so the table is what stands in the way. The second
    // </div>, after the table, is the one that closes the div.
    QTest::newRow("</div> of a div outside the table, between rows")
        << u"<div><table><tr><td>x</td></tr></div></table></div>"_s
        << QStringList{u"</div>@31 </div> cannot close <div> from inside <table>"_s};
    QTest::newRow("</span> inside a paragraph it opened before: ignored, the span stays open")
        << u"<span><p>x</span></p>"_s
        << QStringList{u"</span>@10 </span> cannot close <span> from inside <p>"_s};
    QTest::newRow("</p> inside a button: ignored")
        << u"<p><button>x</p></button>"_s << QStringList{u"</p>@12 </p> cannot close <p> from inside <button>"_s};
    QTest::newRow("</i> inside a cell of a table inside the i: ignored, the last </i> closes it")
        << u"<i><table><tr><td>x</i></td></tr></table></i>"_s
        << QStringList{u"</i>@19 </i> cannot close <i> from inside <td>"_s};
    // </tbody> closes the body the browser opened and the row in it. The </tr> after it finds no
    // row, so it is stray and not blocked.
    QTest::newRow("</tr> after </tbody> closed the row: ignored")
        << u"<table><tr><td>x</td></tbody></tr></table>"_s << QStringList{u"</tr>@29 </tr> has no open <tr> to close"_s};
    QTest::newRow("</th> closing a td: ignored, </td> closes it")
        << u"<table><tr><td>x</th></td></tr></table>"_s << QStringList{u"</th>@16 </th> has no open <th> to close"_s};
    // Any heading's closing tag closes an open heading, even of another level. Closer and heading
    // are both used up by it, so the h5 is not reported as open as well.
    QTest::newRow("<h5>x</h3>: the browser closes the h5 with it")
        << u"<h5>x</h3>"_s << QStringList{u"</h3>@5 </h3> closes <h5>, a heading of another level"_s};
    QTest::newRow("a closing tag crossing a list item: the browser closes the item and the div inside")
        << u"<ul><li><div>x</li></div></ul>"_s << QStringList{u"<div>@8 <div> is not closed before </li>"_s};
    QTest::newRow("closing tags of void elements")
        << u"<p>a<br></br>b</img></p>"_s
        << QStringList{u"</br>@8 </br> is not needed: <br> has no closing tag"_s,
                       u"</img>@14 </img> is not needed: <img> has no closing tag"_s};
    // Nothing is open that this tag could close, but its place after the end of the page is the
    // reason given, not the missing <div>.
    QTest::newRow("a stray closing tag after the page ended")
        << u"<p>x</p></body></html></div>"_s << QStringList{u"</div>@22 </div> is after </html>"_s};
}

// Elements whose start tag closes an open paragraph: a </p> after them
// has no paragraph to close.
void TestHtml::paragraphClosers_data()
{
    // The paragraph is never marked for being closed early, since its end tag may be left out.
    // Only the </p> written later is, because it finds no paragraph.
    problemColumns();
    // The <dt> closes the paragraph, so the </p> at 17 is stray: <dl> is 4 characters, <p> 3, <dt>
    // 4, "a" 1, <dd> 4 and "b" 1.
    QTest::newRow("<dt> and <dd> close the p: the </p> is stray")
        << u"<dl><p><dt>a<dd>b</p>c</dd></dl>"_s << QStringList{u"</p>@17 </p> has no open <p> to close"_s};
    QTest::newRow("<li> closes the p")
        << u"<p>a<li>b</p>"_s << QStringList{u"</p>@9 </p> has no open <p> to close"_s};
    QTest::newRow("<center> closes the p")
        << u"<center><p>x<center>y</center></p></center>"_s << QStringList{u"</p>@30 </p> has no open <p> to close"_s};
    QTest::newRow("<div>, <h1>, <hr>, <pre>, <form> close the p")
        << u"<p>a<div>b</div></p><p>c<h1>d</h1></p><p>e<hr></p><p>f<pre>g</pre></p><p>h<form>i</form></p>"_s
        << QStringList{u"</p>@16 </p> has no open <p> to close"_s, u"</p>@34 </p> has no open <p> to close"_s,
                       u"</p>@46 </p> has no open <p> to close"_s, u"</p>@66 </p> has no open <p> to close"_s,
                       u"</p>@88 </p> has no open <p> to close"_s};
    QTest::newRow("inline elements do not close the p")
        << u"<p>a <b>b</b> <span>c</span> <a href=x>d</a> <img src=e></p>"_s << QStringList{};
    // Whether a table closes a paragraph depends on the doctype. With this one it does, so the
    // </p> after the table is stray; the same page without a doctype, in the next row, has no
    // problem.
    QTest::newRow("<table> closes the p in a page of HTML5")
        << u"<!DOCTYPE html><p>x<table><tr><td>1</table></p>"_s
        << QStringList{u"</p>@43 </p> has no open <p> to close"_s};
    QTest::newRow("<table> stays inside the p in quirks mode (no doctype)")
        << u"<p>x<table><tr><td>1</table></p>"_s << QStringList{};
    // This doctype has a public identifier but no system identifier, which browsers take as quirks
    // mode for the Transitional kind. The Strict doctype in the next row has both and does not
    // lead there.
    QTest::newRow("<table> stays inside the p in quirks mode (an HTML 4 Transitional doctype)")
        << u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>x<table><tr><td>1</table></p>"_s
        << QStringList{};
    QTest::newRow("<table> closes the p under an HTML 4 Strict doctype")
        << u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">"
           "<p>x<table><tr><td>1</table></p>"_s
        << QStringList{u"</p>@118 </p> has no open <p> to close"_s};
    // The <div> closes the paragraph and the <span> in it, which is marked for that. The </span>
    // at the end would have closed it, so it is not marked a second time.
    QTest::newRow("the p closed with something still open inside it")
        << u"<p><span>x<div>y</div></span>"_s
        << QStringList{u"<span>@3 <span> is not closed before <div>"_s};
    QTest::newRow("a heading inside a heading closes it")
        << u"<h1>a<h2>b</h2>"_s << QStringList{u"<h1>@0 <h1> is not closed before <h2>"_s};
}

// "/>" closes an element in XHTML; HTML reads it as ">" on all but void
// elements and SVG and MathML.
void TestHtml::selfClosing_data()
{
    // One "/>" gives one mark. What follows from it, such as the element being open at the end of
    // the page, is not reported again. The mark covers the whole tag, while the reason writes it
    // without its attributes.
    problemColumns();
    QTest::newRow("<div/>: the browser leaves the div open")
        << u"<div/>x</div>"_s << QStringList{u"<div/>@0 <div/> does not close <div> in HTML"_s};
    QTest::newRow("<a name/> left open to the end: one mark")
        << u"<a name=\"x\"/><h2>Title</h2>"_s << QStringList{u"<a name=\"x\"/>@0 <a/> does not close <a> in HTML"_s};
    QTest::newRow("<a name/> before the next link: the browser closes it there, one mark")
        << u"<a name=\"x\"/><a href=\"y\">z</a>"_s << QStringList{u"<a name=\"x\"/>@0 <a/> does not close <a> in HTML"_s};
    QTest::newRow("<iframe/>: the rest of the page is the iframe's text")
        << u"<iframe src=\"x\"/><p>hidden</p>"_s << QStringList{u"<iframe src=\"x\"/>@0 <iframe/> does not close <iframe> in HTML"_s};
    // The slash does not end the script, so the text up to </script> is not read as tags. After it
    // the page goes on normally, with the <p>y</p> read as an element.
    QTest::newRow("<script/>: the page up to the next </script> is the script's")
        << u"<script src=\"a.js\"/><p>x</p></script><p>y</p>"_s
        << QStringList{u"<script src=\"a.js\"/>@0 <script/> does not close <script> in HTML"_s};
    // A paragraph may be left open, so without the slash this page would have no problem. The
    // slash is marked all the same, as it does not do what it says.
    QTest::newRow("<p/> opens a paragraph")
        << u"<p/>x"_s << QStringList{u"<p/>@0 <p/> does not close <p> in HTML"_s};
    QTest::newRow("void elements, SVG and MathML close with />")
        << u"<br/><img src=x /><svg><path d=\"M0\"/><g><circle/></g></svg><math><mi/></math>"_s << QStringList{};
    // As with the <a href=x/> row in problems_data(), the slash is part of the value. The br is a
    // void element, so nothing is left open either way.
    QTest::newRow("an unquoted value ending in / is no />")
        << u"<br clear=all/><b>x</b>"_s << QStringList{};
    QTest::newRow("XHTML by its namespace: /> closes")
        << u"<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><div/><p/><script src=\"a.js\"/><a name=\"x\"/></body></html>"_s
        << QStringList{};
    QTest::newRow("XHTML by its XML declaration: /> closes")
        << u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<html><div/><iframe src=\"x\"/><p>y</p></html>"_s << QStringList{};
    // In XHTML the empty cell must go through all that </td> does, not merely be taken off the
    // list of open elements. Otherwise the </tr> and the next row would still meet an open cell.
    QTest::newRow("XHTML: an empty cell closes as its closing tag would, and the rows go on")
        << u"<?xml version=\"1.0\"?><html><body><table><tr><td>x</td><td/></tr><tr><td/></tr></table><p>y</p></body></html>"_s
        << QStringList{};
    // An <a> left open is opened again in the text that follows, as formatting elements are. One
    // closed by "/>" must be dropped from that list too, or it would come back in "Title" and in
    // the paragraph after it.
    QTest::newRow("XHTML: an anchor closed by /> does not open again in the text after it")
        << u"<?xml version=\"1.0\"?><html><body><h3><a name=\"x\"/>Title</h3><p>text</p></body></html>"_s
        << QStringList{};
    // Having an xmlns attribute is not enough: its value decides. This page is read as HTML, where
    // the slash leaves the div open.
    QTest::newRow("another namespace is no XHTML")
        << u"<html xmlns=\"http://example.com/\"><div/>"_s << QStringList{u"<div/>@34 <div/> does not close <div> in HTML"_s};
}

// B, I, FONT, A and their kind: a browser closes them across what is open
// inside and opens them again after a block.
void TestHtml::formattingElements_data()
{
    // What is marked depends on what the closing tag crosses. Across a block such as <p> or <div>
    // the closing tag is marked; across an inline element such as <i> the inner start tag is,
    // since the browser closes it there for good.
    problemColumns();
    // The mark is on the second <a>, the one that may not stand there. The last </a> finds nothing
    // to close, but it belongs to the link closed early and is not marked again.
    QTest::newRow("<a> inside <a>: the browser closes the first, one mark")
        << u"<a href=1>x<a href=2>y</a>z</a>"_s << QStringList{u"<a href=2>@11 <a> cannot be inside <a>"_s};
    QTest::newRow("<a> inside <a> inside a block")
        << u"<a href=1><div>x<a href=2>y</a></div>"_s << QStringList{u"<a href=2>@16 <a> cannot be inside <a>"_s};
    QTest::newRow("<nobr> inside <nobr>")
        << u"<nobr>a<nobr>b</nobr>"_s << QStringList{u"<nobr>@7 <nobr> cannot be inside <nobr>"_s};
    QTest::newRow("<button> inside <button>")
        << u"<button><button>x</button></button>"_s << QStringList{u"<button>@8 <button> cannot be inside <button>"_s};
    QTest::newRow("<b><p>x</b>: the browser closes the b and opens it again in the p")
        << u"<b><p>x</b>y</p>"_s << QStringList{u"</b>@7 </b> crosses the open <p>"_s};
    QTest::newRow("a link closed across a div")
        << u"<a href=x><div>y</a></div>"_s << QStringList{u"</a>@16 </a> crosses the open <div>"_s};
    // The first </p> closes the bold, which is marked there. It is opened again before "y", so the
    // </b> in the second paragraph has something to close and is not stray.
    QTest::newRow("a bold left open across paragraphs: closed with the first, opened again in the second")
        << u"<p><b>x</p><p>y</b></p>"_s << QStringList{u"<b>@3 <b> is not closed before </p>"_s};
    QTest::newRow("inline elements crossed: the browser closes the inner with the outer")
        << u"<b><i>x</b>y</i>"_s << QStringList{u"<i>@3 <i> is not closed before </b>"_s};
    QTest::newRow("a font around a table")
        << u"<font size=2><table><tr><td>x</td></tr></table></font>"_s << QStringList{};
    // The link is closed with the div and opened again after it, so the </a> that comes too late
    // is no second problem.
    QTest::newRow("a link left open in a block: closed with it")
        << u"<div><a href=x>y</div></a>"_s << QStringList{u"<a href=x>@5 <a> is not closed before </div>"_s};
    QTest::newRow("formatting kept open to the end")
        << u"<p><b>x"_s << QStringList{u"<b>@3 <b> is not closed before the end of the page"_s};
}

// The content of script, style, iframe, textarea... is text, and so is a comment.
void TestHtml::textAndComments_data()
{
    // In most rows a wrong end of the text shows as a stray or unclosed tag: what lies behind the
    // true end would be read as tags too early, or real tags would be taken for text.
    problemColumns();
    // Inside "<!--" a written <script> makes the next </script> close only that inner one. The
    // script ends at the last </script>, after which <p>a</p> is read as page content again.
    QTest::newRow("a script writing <script> inside <!-- -->: its text goes on to the last </script>")
        << u"<script><!-- document.write(\"<script>x</script>\"); --></script><p>a</p>"_s << QStringList{};
    // The "<!--" never ends, but without a <script> inside it the first </script> still ends the
    // script. It takes both to make a closing tag count as text.
    QTest::newRow("a script with <!-- but no <script> inside: its first </script> ends it")
        << u"<script><!-- var a = 1; </script><p>a</p>"_s << QStringList{};
    QTest::newRow("a script ends at its </script> after the --> too")
        << u"<script><!--<script></script>--></script><p>x</p>"_s << QStringList{};
    // The first </script> ends the inner script, the second, at 33, the real one. "e-->f" is then
    // page text, and the </script> at 47 has nothing to close. The <p> at the end may stay open.
    QTest::newRow("inside <!-- <script>, a second </script> ends the script")
        << u"<script>a<!--b<script>c</script>d</script>e-->f</script><p>"_s
        << QStringList{u"</script>@47 </script> has no open <script> to close"_s};
    QTest::newRow("--!> ends a comment")
        << u"<!-- a --!><p>b</p>"_s << QStringList{};
    QTest::newRow("<!--> and <!---> are whole comments")
        << u"<!--><div>x</div><!---><p>y</p>"_s << QStringList{};
    QTest::newRow("-- inside a comment does not end it")
        << u"<!-- a -- <div> -- --><p>x</p>"_s << QStringList{};
    // "--!" ends a comment only when ">" follows at once. Here "-->" comes instead, so the comment
    // ends there and the paragraph is read as an element.
    QTest::newRow("--!- does not end a comment, the --> after it does")
        << u"<!-- --!--><p>x</p>"_s << QStringList{};
    QTest::newRow("the text of iframe, noembed, noframes, textarea, xmp and title")
        << u"<iframe><p>x</iframe><noembed><b></noembed><noframes><div></noframes><textarea><div></textarea>"
           "<xmp><i></xmp><title><b>t</title>"_s
        << QStringList{};
    // Nothing can close a plaintext element, so it is not reported as open, and the <div> and </p>
    // inside it are not tags.
    QTest::newRow("plaintext: the rest of the page is text")
        << u"<plaintext><div></p>"_s << QStringList{};
    // Outside SVG and MathML the comment ends with the '>' of "<b>", so the <b> does not open
    // anything, and the "]]>" left over is plain text. svgAndMathMl_data() has the other case,
    // where CDATA goes on to "]]>".
    QTest::newRow("CDATA in HTML is a comment up to the first >")
        << u"<![CDATA[<b>]]><i>x</i>"_s << QStringList{};
}

// Tables and select lists: what a browser moves out of them or closes.
void TestHtml::tablesAndLists_data()
{
    // Elements a browser moves out of a table are marked where they are written. The rest of the
    // table is then read as if they were not in it, so rows and cells after them are not marked.
    problemColumns();
    QTest::newRow("a paragraph between rows: the browser puts it before the table")
        << u"<table><tr><td>1</td></tr><p>x</p></table>"_s
        << QStringList{u"<p>@26 <p> is not in a cell of the <table>"_s};
    QTest::newRow("a font around rows: put before the table, its closing tag then closes nothing")
        << u"<table><font size=2><tr><td>x</td></tr></font></table>"_s
        << QStringList{u"<font size=2>@7 <font> is not in a cell of the <table>"_s};
    QTest::newRow("a form around rows: opened and closed before the table")
        << u"<table><form><tr><td>x</td></tr></form></table>"_s
        << QStringList{u"<form>@7 <form> is not in a cell of the <table>"_s};
    // A missing <tr> is marked here, while a missing <tbody> is not, as leftOutTags_data() shows:
    // HTML lets a page leave out only the second.
    QTest::newRow("a cell without a row: the browser opens one")
        << u"<table><td>1</table>"_s << QStringList{u"<td>@7 <td> is not in a row of the <table>"_s};
    // The second <table> closes the first and takes the first </table>. The last </table> is left
    // without a table but follows from the same mistake, so there is one mark.
    QTest::newRow("a table right inside a table: the browser closes the first")
        << u"<table><table></table></table>"_s << QStringList{u"<table>@7 <table> cannot be inside <table>"_s};
    QTest::newRow("a div left open in a cell: closed with the cell")
        << u"<table><tr><td><div>x</td></tr></table>"_s << QStringList{u"<div>@15 <div> is not closed before </td>"_s};
    // The same page as above with the closing tags left out. The reason names the tag that really
    // closed the cell, <td> here and </td> there.
    QTest::newRow("a div left open in a cell: closed by the next cell")
        << u"<table><tr><td><div>x<td>y</table>"_s << QStringList{u"<div>@15 <div> is not closed before <td>"_s};
    QTest::newRow("a select left open in a cell: closed by the next")
        << u"<table><tr><td><select><option>a<td>b</table>"_s
        << QStringList{u"<select>@15 <select> is not closed before <td>"_s};
    QTest::newRow("a select inside a select: the browser closes the first")
        << u"<select><option>a<select><option>b</select>"_s
        << QStringList{u"<select>@17 <select> cannot be inside <select>"_s};
    // The row and the cell are open as well, but their end tags may be left out. Only the table
    // has to be closed.
    QTest::newRow("a table left open")
        << u"<table><tr><td>x"_s << QStringList{u"<table>@0 <table> is not closed before the end of the page"_s};
}

// The page's head and body, and what comes after it ends.
void TestHtml::headAndBody_data()
{
    problemColumns();
    // The picture is what begins the body. The </head> and <body> after it come too late and are
    // ignored by the browser, yet they are not marked, as the first mark explains them.
    QTest::newRow("a picture in the head: the browser begins the body there, and ignores </head> and <body>")
        << u"<head><title>t</title><img src=p></head><body><p>x</p></body>"_s
        << QStringList{u"<img src=p>@22 <img> cannot be in the head: the body begins here"_s};
    // The mark covers the run of text itself, there being no tag to point to. Blank text between
    // head elements does not begin the body, as the rows in leftOutTags_data() with line breaks
    // show.
    QTest::newRow("text in the head: the browser begins the body there")
        << u"<head>hello</head><body>x</body>"_s
        << QStringList{u"hello@6 Text cannot be in the head: the body begins here"_s};
    QTest::newRow("<meta> after </head>: the browser puts it in the head all the same")
        << u"<html><head></head><meta charset=utf-8><body></body></html>"_s
        << QStringList{u"<meta charset=utf-8>@19 <meta> is after </head>"_s};
    QTest::newRow("a script after </html>: the browser puts it in the body")
        << u"<html><body><p>x</p></body></html><script>s()</script>"_s
        << QStringList{u"<script>@34 <script> is after </html>"_s};
    QTest::newRow("</body> after </html>")
        << u"<html><body></body></html></body>"_s << QStringList{u"</body>@26 </body> is after </html>"_s};
    // The three start tags at 10, 16 and 29 are each ignored and marked. The </head> at 22 goes
    // with the ignored <head> and is not marked.
    QTest::newRow("a second <body>, <head> and <html>: ignored")
        << u"<body><p>x<body><head></head><html>"_s
        << QStringList{u"<body>@10 <body> is ignored inside <body>"_s, u"<head>@16 <head> is ignored inside <body>"_s,
                       u"<html>@29 <html> is ignored inside <body>"_s};
    // </body> tells of what is left open before it. The same div must not be reported again at
    // </html> or at the end of the page.
    QTest::newRow("a div left open at </body>: marked there, once")
        << u"<body><div>x</body></html>"_s << QStringList{u"<div>@6 <div> is not closed before </body>"_s};
    QTest::newRow("a form inside a form: the browser ignores the inner one")
        << u"<form><form>x</form></form>"_s << QStringList{u"<form>@6 <form> is ignored inside <form>"_s};
    // The mark must not count as text before the doctype. Text there would begin the body, and the
    // doctype, <html> and <head> after it would all come too late.
    QTest::newRow("a byte order mark before the doctype")
        << u"\uFEFF<!DOCTYPE html><html><head></head><body></body></html>"_s << QStringList{};
}

// SVG and MathML inside HTML.
void TestHtml::svgAndMathMl_data()
{
    problemColumns();
    // Inside foreignObject and mtext the content is HTML again, so the <div> and the <b> are
    // ordinary elements there and do not close the drawing or the formula.
    QTest::newRow("SVG and MathML elements balance as written")
        << u"<svg><g><text>a</text></g><foreignObject><div>x</div></foreignObject></svg>"
           "<math><mi>x</mi><mtext><b>y</b></mtext></math>"_s
        << QStringList{};
    // HTML elements of this kind cannot stand straight inside an svg. The browser leaves the svg
    // at the <p>, so the </svg> later closes nothing, which the one mark already covers.
    QTest::newRow("a p inside an svg: the browser closes the svg")
        << u"<svg><p>x</p></svg>"_s << QStringList{u"<p>@5 <p> cannot be inside <svg>"_s};
    QTest::newRow("an SVG element left open")
        << u"<svg><g></svg>"_s << QStringList{u"<g>@5 <g> is not closed before </svg>"_s};
    QTest::newRow("SVG names in any case, title and style of an svg")
        << u"<svg><linearGradient></LINEARGRADIENT><title><b>t</b></title><style>a > b {}</style></svg>"_s
        << QStringList{};
    // In SVG a CDATA section runs to "]]>", so the "<b" within is no tag. Read as HTML reads it,
    // it would end at the first '>'.
    QTest::newRow("CDATA in SVG is text")
        << u"<svg><script><![CDATA[ if (a<b) f(); ]]></script></svg>"_s << QStringList{};
}

// The first part is the tag or bracket at the caret, the second its partner. Which comes first in
// the page does not matter, so a caret in a closing tag puts the larger offset first.
void TestHtml::match_data()
{
    QTest::addColumn<QString>("marked");
    // The mark at the caret and its partner, each with its offset; empty when
    // nothing is marked.
    QTest::addColumn<QString>("expected");

    QTest::newRow("in an opener") << u"<di|v>x</div>"_s << u"<div>@0 </div>@6"_s;
    // Large pages: a partner tens of thousands of tags away, a tag far past
    // the one before, a tag deep in a long list, a tag of 255 characters or more.
    const QString bolds = u"<b>x</b>"_s.repeated(20000);
    // Each "<b>x</b>" has 8 characters, so the 20000 pairs take 160000 and the closing tag stands
    // at 160005, with 40000 tags between it and its partner.
    QTest::newRow("partner far away") << u"<div>"_s + bolds + u"</d|iv>"_s
                                      << u"</div>@%1 <div>@0"_s.arg(5 + bolds.size());
    // No tag stands in the 70000 characters between the two, so the closing tag is at 3 + 70000 =
    // 70003.
    const QString text = QString(70000, u'w');
    QTest::newRow("tag far past the one before") << u"<i>"_s + text + u"</|i>"_s
                                                 << u"</i>@%1 <i>@0"_s.arg(3 + text.size());
    // The page is cut after 777 whole pairs, at 6216, so that the marked pair starts on a
    // boundary. The expected offsets are 6216 and, past "<b>x", 6220.
    QTest::newRow("deep in a long page") << bolds.first(777 * 8) + u"<|b>x</b>"_s + bolds
                                         << u"<b>@%1 </b>@%2"_s.arg(777 * 8).arg(777 * 8 + 4);
    // The tag is 10 + 300 + 2 = 312 characters long. The arg() calls follow one another, and each
    // replaces the lowest placeholder left, so the tag put in for %2 must not hold a '%' with a
    // digit.
    const QString longTag = u"<a title=\""_s + QString(300, u't') + u"\">"_s;
    QTest::newRow("long opener") << bolds + longTag + u"x</|a>"_s
                                 << u"</a>@%1 %2@%3"_s.arg(bolds.size() + longTag.size() + 1).arg(longTag).arg(bolds.size());
    QTest::newRow("in a closer") << u"<div>x</d|iv>"_s << u"</div>@6 <div>@0"_s;
    QTest::newRow("before a tag") << u"|<b>x</b>"_s << u"<b>@0 </b>@4"_s;
    QTest::newRow("after a tag") << u"<b>x</b>|"_s << u"</b>@4 <b>@0"_s;
    // Where two tags touch, the caret is at the end of one and the start of the other, and the tag
    // after it wins. Brackets go the other way: see the style row with url().
    QTest::newRow("between two tags: the second") << u"<i><b>x</b>|</i>"_s << u"</i>@11 <i>@0"_s;
    QTest::newRow("nested, same name") << u"<div><div>a</div></div|>"_s << u"</div>@17 <div>@0"_s;
    QTest::newRow("inner of nested") << u"<div><div|>a</div></div>"_s << u"<div>@5 </div>@11"_s;
    QTest::newRow("upper and lower case") << u"<DIV>x</d|iv>"_s << u"</div>@6 <DIV>@0"_s;
    QTest::newRow("attribute holding >") << u"<a title=\"a>b\">x</|a>"_s << u"</a>@16 <a title=\"a>b\">@0"_s;
    // The first item has no closing tag of its own, and the next <li> that closes it is no
    // partner. The </li> later in the page belongs to the second item, as the next row shows.
    QTest::newRow("closed by the next item") << u"<ul><l|i>a<li>b</li></ul>"_s << QString();
    QTest::newRow("closer of a later item") << u"<ul><li>a<li>b</li|></ul>"_s << u"</li>@14 <li>@9"_s;
    QTest::newRow("void element") << u"<b|r><b></b>"_s << QString();
    QTest::newRow("unclosed") << u"<div|>"_s << QString();
    QTest::newRow("in text") << u"<b>te|xt</b>"_s << QString();
    QTest::newRow("in a comment") << u"<b><!-- <i|> --></b>"_s << QString();
    // The bracket counts whether the caret is just behind it or, in the next row, just before it.
    // The match is the same in both.
    QTest::newRow("script: bracket before the caret") << u"<script>f(|a)</script>"_s << u"(@9 )@11"_s;
    QTest::newRow("script: bracket after the caret") << u"<script>f|(a)</script>"_s << u"(@9 )@11"_s;
    QTest::newRow("script: nested") << u"<script>{a[b(c)d]e|}</script>"_s << u"}@18 {@8"_s;
    // The three brackets in the three kinds of quotes are passed over, so the partner is the last
    // one, at 23, and not the one at 11.
    QTest::newRow("script: bracket in a string") << u"<script>f(|\")\", ')', `)`)</script>"_s
        << u"(@9 )@23"_s;
    QTest::newRow("script: bracket in comments") << u"<script>f(|/* ) */ // )\n)</script>"_s
        << u"(@9 )@23"_s;
    // Brackets of different kinds do not pair, so nothing is marked, although each of them is next
    // to the caret.
    QTest::newRow("script: mismatched") << u"<script>(|]</script>"_s << QString();
    QTest::newRow("style: braces") << u"<style>p |{ color: red }</style>"_s << u"{@9 }@22"_s;
    // The caret stands between ")" and "}", and the bracket before it is taken. Were "//" a
    // comment as in a script, the ")" at 32 would be hidden and the "(" would have no partner.
    QTest::newRow("style: // is no comment") << u"<style>a{background:url(http://x)|}</style>"_s
        << u")@32 (@23"_s;
    QTest::newRow("bracket outside script") << u"f(|a)"_s << QString();
    QTest::newRow("tag of a script") << u"<scr|ipt>(a)</script>"_s << u"<script>@0 </script>@11"_s;
    // The long opener ends at 10 + 300 + 2 = 312, and after the "x" its closing tag starts at 313.
    // The second long tag follows at once, and its length must not disturb the match before it.
    QTest::newRow("long tags") << u"<a title=\""_s + QString(300, u'x') + u"\">x</|a><b title=\""_s
            + QString(254, u'y') + u"\"></b>"_s
        << u"</a>@313 <a title=\""_s + QString(300, u'x') + u"\">@0"_s;
    // The rest of each tag, <b title=""> without its value, is 12 characters, so values of 242,
    // 243 and 244 give the three lengths. The openers start at 0, 254 and 509 and end at 765;
    // after "x</u>" the </i> is at 770.
    QTest::newRow("tags of 254, 255 and 256 characters")
        << u"<b title=\""_s + QString(242, u'x') + u"\"><i title=\""_s + QString(243, u'x') + u"\"><u title=\""_s
            + QString(244, u'x') + u"\">x</u></|i></b>"_s
        << u"</i>@770 <i title=\""_s + QString(243, u'x') + u"\">@254"_s;
    // What a browser closes, however the page wrote it.
    QTest::newRow("closer crossing a block: the b it closes") << u"<b><p>x</|b>y</p>"_s << u"</b>@7 <b>@0"_s;
    QTest::newRow("closer of a bold opened again: the bold as written") << u"<p><b>x</p><p>y</|b></p>"_s
        << u"</b>@15 <b>@3"_s;
    QTest::newRow("closer of a heading of another level") << u"<h5>x</h|3>"_s << u"</h3>@5 <h5>@0"_s;
    // The </b> closed the <i> early, so in the tree this tag closes nothing. It is still matched
    // with the <i> at 3, as the two belong together in the page as written.
    QTest::newRow("closer after its element was closed early") << u"<b><i>x</b></|i>"_s << u"</i>@11 <i>@3"_s;
    // The tag does close an element, but one the browser opened by itself. No start tag for it is
    // in the page, so there is nothing to mark as its partner.
    QTest::newRow("closer of a table part left implied") << u"<table><tr><td>x</td></tr></tbo|dy></table>"_s
        << QString();
    QTest::newRow("closer inside a cell that cannot close its form") << u"<form><table><tr><td></f|orm>"_s << QString();
    // Qt's case folding takes U+017F for an s: the script ends there.
    QTest::newRow("script closed by a folded name") << u"<script>x</\u017Fcript><|b>y</b>"_s
        << u"<b>@18 </b>@22"_s;
}

// No match is compared as an empty string. shown() is given the page without the '|', so the
// offsets in the table do not count the mark.
void TestHtml::match()
{
    QFETCH(QString, marked);
    QFETCH(QString, expected);

    const auto [page, caret] = withCaret(marked);
    const std::optional<Html::Match> match = Html::PageStructure(page).matchAt(caret);
    QCOMPARE(match ? shown(page, match->here) + u' ' + shown(page, match->partner) : QString(), expected);
}

// The completion is what goes after the "</" already typed: the name and ">". An empty result
// means that nothing is put in.
void TestHtml::completion_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("expected");

    QTest::newRow("innermost element") << u"<div><p>text</|"_s << u"p>"_s;
    // The name is copied from the start tag, so the closing tag matches it in case as well.
    QTest::newRow("spelt as its opener") << u"<DIV>x</|"_s << u"DIV>"_s;
    QTest::newRow("after a closed element") << u"<div><span>a</span></|"_s << u"div>"_s;
    QTest::newRow("void elements passed over") << u"<div><br><img src=x>text</|"_s << u"div>"_s;
    QTest::newRow("optional end tag") << u"<ul><li>a</|"_s << u"li>"_s;
    // The second <td> has closed the first, so the name is that of the second. The row and the
    // table around it are not proposed before the cell is closed.
    QTest::newRow("closed implicitly") << u"<table><tr><td>a<td>b</|"_s << u"td>"_s;
    QTest::newRow("attribute holding >") << u"<div title=\"a>b\">x</|"_s << u"div>"_s;
    QTest::newRow("in a script") << u"<script>var a = 1;</|"_s << u"script>"_s;
    // Text after the caret does not prevent the completion, as long as it does not continue the
    // tag. A name or a ">" right behind the caret does, as the rows near the end show.
    QTest::newRow("text after the caret") << u"<div><b>x</| y</div>"_s << u"b>"_s;
    QTest::newRow("a bold opened again after a paragraph") << u"<p><b>x</p>y</|"_s << u"b>"_s;
    // The row is open too, but the browser opened it and no <tr> is in the page. Elements of that
    // kind are passed over, up to the next one with a start tag.
    QTest::newRow("a row left implied: its table") << u"<table><td>x</td></|"_s << u"table>"_s;
    QTest::newRow("a div whose /> leaves it open") << u"<div/>x</|"_s << u"div>"_s;
    QTest::newRow("a div whose /> closes it in XHTML") << u"<?xml version=\"1.0\"?><span><div/>x</|"_s << u"span>"_s;
    QTest::newRow("in an iframe's text") << u"<p><iframe><b></|"_s << u"iframe>"_s;
    // The inner <script> is only text, so the name comes from the outer one. Both are spelt alike,
    // and the completion is the same whichever of the two the tag will end.
    QTest::newRow("in a script written inside <!-- -->") << u"<script><!-- <script></|"_s << u"script>"_s;
    QTest::newRow("in SVG") << u"<svg><g><text>a</|"_s << u"text>"_s;
    QTest::newRow("nothing open") << u"text</|"_s << QString();
    QTest::newRow("all closed") << u"<b>x</b></|"_s << QString();
    // In a comment, and in a quoted value in the next row, the "</" is not the start of a tag. An
    // open <div> around it must not bring up a completion.
    QTest::newRow("in a comment") << u"<div><!-- </|"_s << QString();
    QTest::newRow("in an attribute value") << u"<div><a href=\"</|"_s << QString();
    QTest::newRow("a name follows") << u"<div></|div>"_s << QString();
    QTest::newRow("a bracket follows") << u"<div></|>"_s << QString();
    QTest::newRow("only <") << u"<div><|"_s << QString();
    // The "</" has to stand before the caret. With the caret at 0 there are no characters before
    // it to look at.
    QTest::newRow("at the start") << u"|</"_s << QString();
}

void TestHtml::completion()
{
    QFETCH(QString, marked);
    QFETCH(QString, expected);

    const auto [page, caret] = withCaret(marked);
    QCOMPARE(Html::closingTagCompletion(page, caret), expected);
}

// Punctuation, braces and the blanks around a part belong to no part, so "margin : 0 1px " gives
// "margin" and "0 1px". The parts come in the order of the sheet, comments among them.
void TestHtml::styleSheet_data()
{
    QTest::addColumn<QString>("sheet");
    // Each part as its text and a letter: Selector, Property, Value,
    // Comment, At-rule.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("rule") << u"p.note, h1 > a { color: red; margin : 0 1px }"_s
        << QStringList{u"S:p.note, h1 > a"_s, u"P:color"_s, u"V:red"_s, u"P:margin"_s, u"V:0 1px"_s};
    // The comment between the colon and the value is a part of its own, and the value starts after
    // it.
    QTest::newRow("comments") << u"/* top */ a { /* in */ color: /* mid */ blue }"_s
        << QStringList{u"C:/* top */"_s, u"S:a"_s, u"C:/* in */"_s, u"P:color"_s, u"C:/* mid */"_s, u"V:blue"_s};
    QTest::newRow("strings hold braces and semicolons") << u"a::after { content: \"};{\" }"_s
        << QStringList{u"S:a::after"_s, u"P:content"_s, u"V:\"};{\""_s};
    QTest::newRow("semicolon inside parentheses") << u"b { background: url(data:image/png;base64,AAA) }"_s
        << QStringList{u"S:b"_s, u"P:background"_s, u"V:url(data:image/png;base64,AAA)"_s};
    // The name of the at-rule decides how its block is read. Here the block holds rules, so "p" is
    // a selector; in the @font-face row it holds declarations, and the same place has a property.
    QTest::newRow("media block holds rules") << u"@media screen and (max-width: 600px) { p { margin: 0 } }"_s
        << QStringList{u"A:@media"_s, u"V:screen and (max-width: 600px)"_s, u"S:p"_s, u"P:margin"_s, u"V:0"_s};
    QTest::newRow("font-face holds declarations") << u"@font-face { font-family: Body }"_s
        << QStringList{u"A:@font-face"_s, u"P:font-family"_s, u"V:Body"_s};
    QTest::newRow("import") << u"@import url(\"a.css\"); i { color: red }"_s
        << QStringList{u"A:@import"_s, u"V:url(\"a.css\")"_s, u"S:i"_s, u"P:color"_s, u"V:red"_s};
    // "color: red" and "&:hover" both hold a colon, so the colon alone does not make a property:
    // the second goes on to a brace and is a selector.
    QTest::newRow("nested rule") << u"a { color: red; &:hover { color: blue } }"_s
        << QStringList{u"S:a"_s, u"P:color"_s, u"V:red"_s, u"S:&:hover"_s, u"P:color"_s, u"V:blue"_s};
    // A sheet that stops in the middle still gives its last part, up to the end. The same holds
    // for a comment left open, in the next row.
    QTest::newRow("unfinished") << u"a { color: re"_s << QStringList{u"S:a"_s, u"P:color"_s, u"V:re"_s};
    QTest::newRow("unterminated comment") << u"a { } /* open"_s << QStringList{u"S:a"_s, u"C:/* open"_s};
    QTest::newRow("stray closing brace") << u"} a { b: c }"_s << QStringList{u"S:a"_s, u"P:b"_s, u"V:c"_s};
    // U+017F folds to an s, so the name counts as @supports and its block holds rules: "p" becomes
    // a selector. The part itself keeps the letter as written.
    QTest::newRow("at-rule named in a folded letter") << u"@\u017Fupports (x) { p { margin: 0 } }"_s
        << QStringList{u"A:@\u017Fupports"_s, u"V:(x)"_s, u"S:p"_s, u"P:margin"_s, u"V:0"_s};
    // Letters that are not ASCII belong to the name. This name is not one whose block holds rules,
    // so "b: c" is a declaration straight inside it.
    QTest::newRow("at-rule named in letters of any script") << u"@m\u00E9dia\u4E2D x { b: c }"_s
        << QStringList{u"A:@m\u00E9dia\u4E2D"_s, u"V:x"_s, u"P:b"_s, u"V:c"_s};
    // A surrogate is no letter: the name ends before it.
    QTest::newRow("at-rule name before a character outside the BMP") << u"@\U0001D400x { b: c }"_s
        << QStringList{u"A:@"_s, u"V:\U0001D400x"_s, u"P:b"_s, u"V:c"_s};
}

void TestHtml::styleSheet()
{
    QFETCH(QString, sheet);
    QFETCH(QStringList, expected);

    // Indexed by the part's kind, so the order of the letters must be that of the enumeration:
    // kind 0 is a selector, 1 a property, 2 a value, 3 a comment and 4 an at-rule.
    static const QString letters = u"SPVCA"_s;
    QStringList found;
    for (const Html::StyleSheetPart &part : Html::styleSheetParts(sheet, 0, static_cast<int>(sheet.size())))
        found.append(letters[part.kind] + u':' + sheet.mid(part.range.start, part.range.length));
    QCOMPARE(found, expected);
}

// Only the content of style elements is read as a style sheet, in any case
// of STYLE.
void TestHtml::styleSheetsOfAPage()
{
    // The paragraph's text looks like a rule, and its tag has a style attribute, but neither gives
    // a part. Offsets are counted from the start of the page, not of the element: 27 for the
    // paragraph and 7 for <STYLE> put the "i" at 34.
    const QString page = u"<p style=\"x\">a { b: c }</p><STYLE>i { j: k }</STYLE><style>l{m:n}</style>"_s;
    const Html::PageStructure structure(page);
    QStringList found;
    for (const Html::StyleSheetPart &part : structure.styleSheetParts())
        found.append(page.mid(part.range.start, part.range.length) + u'@' + QString::number(part.range.start));
    QCOMPARE(found, (QStringList{u"i@34"_s, u"j@38"_s, u"k@41"_s, u"l@59"_s, u"m@61"_s, u"n@63"_s}));
}

// A page deeply nested and full of stray closers: each closer looks up its
// opener directly, so this stays one pass and its problems are all reported.
void TestHtml::largePageInOnePass()
{
    // 50000 open divs and as many stray closing tags give 100000 problems. The list follows the
    // page, so the first entry is a div and the last a </span>.
    constexpr int count = 50000;
    const QString page = u"<div>"_s.repeated(count) + u"</span>"_s.repeated(count);
    const Html::PageStructure structure(page);
    const Html::Problems &problems = structure.problems();
    QCOMPARE(problems.size(), 2 * count);
    QCOMPARE(problems.reason(problems[0]), u"<div> is not closed before the end of the page"_s);
    QCOMPARE(problems.reason(problems[problems.size() - 1]), u"</span> has no open <span> to close"_s);
}

// Pages built to make each step of the tree builder costly: a formatting
// element crossed by a deep stack, formatting elements behind thousands
// of markers, a closing tag repeated at each level, SVG closers that look
// through the whole stack. Each stays one pass, and its problems are all
// reported.
void TestHtml::adversarialPagesInOnePass_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("problems");

    // The totals count one mark for each tag at fault. In the bold row that is 1 crossing </b>,
    // 49999 stray ones and 50000 open divs, which makes 2 * count.
    constexpr int count = 50000;
    // The first </b> crosses the divs, the others close nothing, the divs stay open.
    QTest::newRow("a bold crossed by a deep stack")
        << u"<b>"_s + u"<div>"_s.repeated(count) + u"</b>"_s.repeated(count) << 2 * count;
    // The objects stay open.
    QTest::newRow("bold behind as many markers")
        << u"<object>"_s.repeated(count) + u"<b>x"_s.repeated(count) + u"</b>"_s.repeated(count) << count;
    // The first </body> marks the divs, each other one comes after it.
    QTest::newRow("</body> again and again")
        << u"<div>"_s.repeated(count) + u"</body>"_s.repeated(count) << 2 * count - 1;
    // Each </x> closes nothing; the svg and its groups stay open.
    QTest::newRow("SVG closers of no open element")
        << u"<svg>"_s + u"<g>"_s.repeated(count) + u"</x>"_s.repeated(count) << 2 * count + 1;
}

// Only the number of problems is compared, as a list of such length would be no help in a failure.
// The cost of a page shows only in the time its row takes.
void TestHtml::adversarialPagesInOnePass()
{
    QFETCH(QString, page);
    QFETCH(int, problems);

    QCOMPARE(Html::PageStructure(page).problems().size(), problems);
}

// The editor reads its own UTF-8: every fact is the one its text gives,
// at the bytes of the same characters.
void TestHtml::utf8ReadAsText_data()
{
    // No expected values are needed: the reading of the text is the measure for the reading of the
    // bytes. Each page must give at least one fact, which the test checks.
    QTest::addColumn<QString>("page");

    QTest::newRow("characters of two and three bytes before tags") << u"\u00E9\u4E2D<div><span>x</div></b>"_s;
    QTest::newRow("characters outside the BMP")
        << u"<p title=\"\U0001F600\">\U0001F600</p></b>\U0001F600<i>\U0001F600</"_s;
    QTest::newRow("CR LF") << u"<ul>\r\n<li>a\r\n</ul>\r\n</li>\r\n<div>\r\n</"_s;
    // The literal carries its own length, so U+0000 does not cut the page short. The characters
    // stand in text, in a value and before tags.
    QTest::newRow("a NUL character") << u"<b>\u0000</i><p title=\"\u0000\">\u0000</p></"_s;
    QTest::newRow("U+FEFF at the start") << u"\uFEFF<div>x</span></"_s;
    QTest::newRow("script and style after wide characters")
        << u"\u4E2D<script>f(\"\U0001F600\", [1, '\u00E9'])</script><style>\u00E9 { color: red } "
           "@m\u00E9dia x { p { margin: 0 } }</style>"_s;
    QTest::newRow("names folded to ASCII")
        << u"<p>a<bloc\u212Aquote>b</p><script>x</\u017Fcript><b>y</b><style>@\u017Fupports (x) { p { a: b } }</style>"_s;
    QTest::newRow("wide characters in names") << u"<\u00E9l\u00E9ment>x</\u00C9L\u00C9MENT></\u00E9l\u00E9ment><x\U0001F600>"_s;
    // What follows "</" decides whether it can be completed, and in UTF-8 that is a character of
    // two, three or four bytes. The bytes must be judged as the whole character is.
    QTest::newRow("letters after </") << u"<div>x</\u00E9 </\u4E2D </\U0001F600 </"_s;
}

void TestHtml::utf8ReadAsText()
{
    QFETCH(QString, page);

    const QByteArray utf8 = page.toUtf8();
    // The byte offset of each UTF-16 offset, and back.
    QList<int> bytesAt(page.size() + 1, -1);
    // Together the two tables convert both ways. The second holds only byte offsets where a
    // character begins, and the end of the page. In bytesAt a -1 stays at offsets inside a
    // surrogate pair, which everything() never asks for.
    QHash<int, int> unitsAt;
    // For a page of U+00E9 and U+4E2D the pairs of units and bytes are 0 and 0, 1 and 2, 2 and 5.
    // The loop has no condition because the end of the page must be recorded too before it stops.
    for (int units = 0, bytes = 0;; ) {
        bytesAt[units] = bytes;
        unitsAt[bytes] = units;
        if (units == page.size())
            break;
        // A surrogate pair is converted as one piece of two units and gives four bytes. Half a
        // pair would be turned into a replacement character, and all offsets after it would be
        // wrong.
        const int width = page[units].isHighSurrogate() ? 2 : 1;
        bytes += static_cast<int>(page.mid(units, width).toUtf8().size());
        units += width;
    }
    const auto same = [](int offset) { return offset; };
    // A byte offset inside a character is not in the table and gives -1, so a range that cuts
    // through a character cannot pass for a right one.
    const auto inUnits = [&unitsAt](int offset) { return unitsAt.value(offset, -1); };
    const auto inBytes = [&bytesAt](int offset) { return bytesAt[offset]; };
    const QStringList fromText = everything(page, QStringView(page), same, same);
    // Two empty lists would be equal as well, so a page that tells nothing must fail here.
    QVERIFY(!fromText.isEmpty());
    QCOMPARE(everything(page, QByteArrayView(utf8), inUnits, inBytes), fromText);
}

// Bytes that are not UTF-8 are characters of their own: offsets are bytes,
// and names compare byte for byte.
void TestHtml::bytesNotUtf8_data()
{
    // Each row holds all that is asked of one page: its problems, and the match and the completion
    // at one caret. Offsets and caret are bytes, and U+FFFD in an expectation stands for a byte
    // that could not be decoded.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QString>("match");
    QTest::addColumn<QString>("completion");

    QTest::newRow("before tags") << QByteArray("\xFF\xFE<b>x</i>") << 3
        << QStringList{u"<b>@2 <b> is not closed before the end of the page"_s,
                       u"</i>@6 </i> has no open <i> to close"_s}
        << QString() << QString();
    // The two bytes begin a character that needs a third. The '<' behind them must not be taken as
    // part of it, so the <p> is found at 2.
    QTest::newRow("a sequence cut short") << QByteArray("\xE4\xB8<p>a</p>") << 3 << QStringList{}
        << u"<p>@2 </p>@6"_s << QString();
    // The names end in the bytes FF, FF and FE. All are shown as U+FFFD, but only the first two
    // are equal: the third is a stray closing tag, not a second spelling of the same name.
    QTest::newRow("in names") << QByteArray("<b\xFF>x</b\xFF></b\xFE>") << 1
        << QStringList{u"</b\uFFFD>@10 </b\uFFFD> has no open <b\uFFFD> to close"_s}
        << u"<b\uFFFD>@0 </b\uFFFD>@5"_s << QString();
    QTest::newRow("a lone continuation byte in a value") << QByteArray("<a title=\"\x80\">x</a>") << 14
        << QStringList{} << u"</a>@14 <a title=\"\uFFFD\">@0"_s << QString();
    // The completion is text, so the bad byte of the name comes back as U+FFFD rather than as the
    // byte itself.
    QTest::newRow("completing a name") << QByteArray("<b\xFF>x</") << 7
        << QStringList{u"<b\uFFFD>@0 <b\uFFFD> is not closed before the end of the page"_s}
        << QString() << u"b\uFFFD>"_s;
    // A lone lead byte is not taken for a letter of a name, so the completion is still offered. In
    // utf8ReadAsText_data() the complete character stands in the same place.
    QTest::newRow("a lead byte after </") << QByteArray("<b>x</\xC3") << 6
        << QStringList{u"<b>@0 <b> is not closed before the end of the page"_s}
        << QString() << u"b>"_s;
}

void TestHtml::bytesNotUtf8()
{
    QFETCH(QByteArray, page);
    QFETCH(int, caret);
    QFETCH(QStringList, problems);
    QFETCH(QString, match);
    QFETCH(QString, completion);

    // A QByteArray is read as bytes, as in the editor, without being turned into text first. That
    // step would replace bad bytes by three-byte characters and shift the offsets.
    const Html::PageStructure structure(page);
    QStringList found;
    for (const Html::Problem &problem : structure.problems())
        found.append(shown(page, problem.range) + u' ' + structure.problems().reason(problem));
    QCOMPARE(found, problems);
    const std::optional<Html::Match> matched = structure.matchAt(caret);
    QCOMPARE(matched ? shown(page, matched->here) + u' ' + shown(page, matched->partner) : QString(), match);
    QCOMPARE(Html::closingTagCompletion(QByteArrayView(page), caret), completion);
}

// Read a stretch at a time, as the editor reads its own text between
// events, a page has the structure it has read at once.
void TestHtml::readInStretches()
{
    // Has characters of two, three and four bytes, problems, a script, a style sheet and a
    // comment, so a pause can fall into many kinds of content, wherever the reader makes one.
    const QByteArray stretch = u"\uFEFF<div><ul><li>\u00E9\U0001F600<li>b</ul><span>x</div></b>\r\n"
                               "<script>f(\"\u4E2D\", [1])</script><style>p { a: b }</style><!-- </p> -->"_s.toUtf8();
    QByteArray page;
    for (int i = 0; i < 300; ++i)
        page += stretch;
    // The page ends with elements still open, so what is left to do at its end is compared too.
    page += "<p><table>";

    const Html::PageStructure atOnce(page);
    Html::PageStructureReader reader(page);
    // Starts at 1 to count the last call, the one that returns true and so does not enter the loop
    // body.
    int stretches = 1;
    // A deadline of 0 has passed already when it is made, so each call stops as early as the
    // reader allows. The loop relies on a call getting on even then.
    while (!reader.readUntil(QDeadlineTimer(0)))
        ++stretches;
    const Html::PageStructure inStretches = reader.take();
    // Without this check a reader that ignored its deadline and read all at once would pass as
    // well.
    QVERIFY2(stretches > 5, qPrintable(QString::number(stretches)));

    // Lists problems, style sheet parts and the match at every byte offset, so that the two
    // structures are compared by what they answer and not by how they are stored.
    const auto facts = [&page](const Html::PageStructure &structure) {
        QStringList facts;
        for (const Html::Problem &problem : structure.problems())
            facts.append(shown(page, problem.range) + u' ' + structure.problems().reason(problem));
        for (const Html::StyleSheetPart &part : structure.styleSheetParts())
            facts.append(shown(page, part.range));
        for (int offset = 0; offset <= page.size(); ++offset) {
            if (const std::optional<Html::Match> match = structure.matchAt(offset))
                facts.append(QString::number(offset) + u' ' + shown(page, match->here) + u' ' + shown(page, match->partner));
        }
        return facts;
    };
    const QStringList expected = facts(atOnce);
    // Problems, parts and matches together must outnumber half the bytes of the page. That keeps
    // the comparison below from passing on two lists that are empty or nearly so.
    QVERIFY(expected.size() > page.size() / 2);
    QCOMPARE(facts(inStretches), expected);
}

// Nothing here opens a window, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestHtml)
#include "tst_html.moc"
