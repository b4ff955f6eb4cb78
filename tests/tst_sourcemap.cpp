// Which element of the preview stands for which place of the page's text:
// the tree a browser builds from a page's text, the element at the caret,
// how that tree and the browser's own are matched, and how the match holds
// once the text has changed since the render.
#include <html/ElementTree.h>
#include <preview/SourceMap.h>

#include <QTest>

using Html::ElementTree;
using namespace Qt::Literals::StringLiterals;

namespace {

// A tree written as "html[head body[p p]]"; for a page's, an element the
// page implies with a "*".
QString shape(const ElementTree &tree, int element, bool ofPage)
{
    QString text = tree.name(element) + (ofPage && tree.isImplied(element) ? u"*"_s : QString());
    QStringList inside;
    for (int child = tree.firstChild(element); child >= 0; child = tree.nextSibling(child))
        inside << shape(tree, child, ofPage);
    if (!inside.isEmpty())
        text += u'[' + inside.join(u' ') + u']';
    return text;
}

QString shape(const ElementTree &tree, bool ofPage = true)
{
    QStringList roots;
    for (int i = 0; i < tree.size(); ++i) {
        if (tree.parent(i) < 0)
            roots << shape(tree, i, ofPage);
    }
    return roots.join(u' ');
}

// The tree written as shape() writes it (without the "*"), as a browser gives one.
ElementTree treeOf(const QString &written)
{
    ElementTree tree;
    QList<int> open{-1};
    int last = -1;
    QString name;
    const auto flush = [&] {
        if (!name.isEmpty())
            last = tree.append(name, open.last());
        name.clear();
    };
    for (const QChar c : written) {
        if (c == u'[') {
            flush();
            open.append(last);
        } else if (c == u']') {
            flush();
            open.removeLast();
        } else if (c == u' ') {
            flush();
        } else {
            name += c;
        }
    }
    flush();
    return tree;
}

// The browser's tree of a text, as the text's own tree is.
ElementTree asShown(const QString &text)
{
    const ElementTree page = ElementTree::ofPage(text);
    ElementTree shown;
    for (int i = 0; i < page.size(); ++i)
        shown.append(page.name(i), page.parent(i));
    return shown;
}

// A text with "|" for the caret: the text without it, and the caret's offset.
std::pair<QString, int> withCaret(QString text)
{
    const int caret = static_cast<int>(text.indexOf(u'|'));
    text.remove(caret, 1);
    return {text, caret};
}

// An element as its opening tag reads, or "name*" for one the page implies.
QString describe(const ElementTree &tree, const QString &text, int element)
{
    if (element < 0)
        return u"none"_s;
    if (tree.isImplied(element))
        return tree.name(element) + u'*';
    return text.mid(tree.tag(element).start, tree.tag(element).length);
}

} // namespace

class TestSourceMap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void treeOfAPage_data();
    void treeOfAPage();
    void elementAt_data();
    void elementAt();
    void counterparts_data();
    void counterparts();
    void caretAfterEdits_data();
    void caretAfterEdits();
    void tagOfAShownElement_data();
    void tagOfAShownElement();
};

void TestSourceMap::treeOfAPage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tree");
    // The tree a browser builds from the text, but for what the rows say:
    // where the two differ, only the elements both have are matched.
    QTest::newRow("whole page") << "<!DOCTYPE html><html><head><title>t</title></head><body><h1>x</h1></body></html>"
                                << "html[head[title] body[h1]]";
    // The browser adds the elements a page has in any case.
    QTest::newRow("nothing written") << "" << "";
    QTest::newRow("only a title") << "<title>t</title>" << "html*[head*[title]]";
    QTest::newRow("paragraphs left open") << "<p>a<p>b" << "html*[head* body*[p p]]";
    QTest::newRow("text begins the body") << "<title>t</title>Hello <b>x</b>" << "html*[head*[title] body*[b]]";
    // The browser puts it back into the head.
    QTest::newRow("head content after the head") << "<head></head>\r\n<script></script><body>"
                                                  << "html*[head script body]";
    QTest::newRow("tags in a script are text") << "<script>if (a<b) x = '<p>'</script><p>c"
                                               << "html*[head*[script] body*[p]]";
    QTest::newRow("list items left open") << "<ul><li>a<li>b</ul><p>c" << "html*[head* body*[ul[li li] p]]";
    QTest::newRow("a block closes a paragraph") << "<p>a<div>b</div>" << "html*[head* body*[p div]]";
    QTest::newRow("unwritten tbody") << "<table><tr><td>a<td>b</table>"
                                     << "html*[head* body*[table[tbody*[tr[td td]]]]]";
    QTest::newRow("cells without a row") << "<table><td>a</table>" << "html*[head* body*[table[tbody*[tr*[td]]]]]";
    QTest::newRow("columns without a group") << "<table><col><col><tr><td>a</table>"
                                             << "html*[head* body*[table[colgroup*[col col] tbody*[tr[td]]]]]";
    QTest::newRow("written tbody") << "<table><thead><tr><th>h<tbody><tr><td>a</table>"
                                   << "html*[head* body*[table[thead[tr[th]] tbody[tr[td]]]]]";
    QTest::newRow("a closing tag that cannot reach out of a cell")
        << "<div><table><tr><td></div>x</td></tr></table></div>" << "html*[head* body*[div[table[tbody*[tr[td]]]]]]";
    QTest::newRow("/> does not close a div") << "<div/><p>x" << "html*[head* body*[div[p]]]";
    QTest::newRow("/> closes in SVG") << "<svg><circle/><rect/></svg><p>" << "html*[head* body*[svg[circle rect] p]]";
    // The browser makes an empty paragraph of it, and a line break.
    QTest::newRow("</p> with no paragraph open") << "<div></p></div>" << "html*[head* body*[div]]";
    QTest::newRow("</br>") << "a</br>b" << "html*[head* body*]";
    QTest::newRow("an element moved out of a table") << "<table><div>x</div><tr><td>a</table>"
                                                     << "html*[head* body*[table[div tbody*[tr[td]]]]]";
    QTest::newRow("content after </body>") << "<body><p>a</p></body><p>b" << "html*[head* body[p p]]";
    QTest::newRow("second <body> and <html>") << "<html><body><p>a<body><html><p>b"
                                             << "html[head* body[p p]]";
    QTest::newRow("names in capitals") << "<HTML><BODY><H1>A</H1></BODY></HTML>" << "html[head* body[h1]]";
}

void TestSourceMap::treeOfAPage()
{
    QFETCH(QString, text);
    QFETCH(QString, tree);
    QCOMPARE(shape(ElementTree::ofPage(text)), tree);
}

void TestSourceMap::elementAt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("element");
    const QString list = u"<ul>\r\n<li>one</li>\r\n<li>two\r\n</ul>"_s;
    QTest::newRow("in the opening tag") << "<body><p cl|ass=\"x\">a</p>" << "<p class=\"x\">";
    QTest::newRow("just before the opening tag") << "<body>|<p>a</p>" << "<p>";
    QTest::newRow("in the content") << "<body><p>a|b</p>" << "<p>";
    QTest::newRow("in the closing tag") << "<body><p>ab</|p>" << "<p>";
    QTest::newRow("just after the closing tag") << "<body><p>ab</p>|\r\n" << "<p>";
    QTest::newRow("between two elements: the next") << "<body><p>a</p>|<p>b</p>" << "<p>";
    QTest::newRow("in an element inside") << "<body><p>a <b>b|</b> c</p>" << "<b>";
    QTest::newRow("after the element inside") << "<body><p>a <b>b</b> |c</p>" << "<p>";
    QTest::newRow("in an item left open") << list.left(24) + u'|' + list.mid(24) << "<li>";
    QTest::newRow("between the list's items") << list.left(18) + u'|' + list.mid(18) << "<li>";
    QTest::newRow("in a cell of an unwritten tbody") << "<table>\r\n<tr><td>a|</td></tr>\r\n</table>" << "<td>";
    QTest::newRow("between rows of an unwritten tbody") << "<table>\r\n<tr><td>a</td></tr>\r\n|</table>" << "tbody*";
    QTest::newRow("in the text of the body") << "Some |text" << "body*";
    QTest::newRow("before every element") << "|<!DOCTYPE html><html>" << "none";
    QTest::newRow("at the end of the text") << "<p>a|" << "<p>";
    QTest::newRow("in the head") << "<html><head><title>T|</title>" << "<title>";
}

void TestSourceMap::elementAt()
{
    QFETCH(QString, text);
    QFETCH(QString, element);
    const auto [page, caret] = withCaret(text);
    const ElementTree tree = ElementTree::ofPage(page);
    QCOMPARE(describe(tree, page, tree.elementAt(caret)), element);
}

void TestSourceMap::counterparts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // For each element of the text's tree in order, the place in the
    // browser's tree of the one that stands for it (-1: none).
    QTest::addColumn<QList<int>>("counterparts");
    QTest::newRow("the same tree") << "<h1>a</h1><p>b" << "html[head body[h1 p]]" << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("an element a script put first") << "<h1>a</h1><p>b" << "html[head body[div h1 p]]"
                                                   << QList<int>{0, 1, 2, 4, 5};
    QTest::newRow("an element a script put between") << "<h1>a</h1><p>b" << "html[head body[h1 div p]]"
                                                     << QList<int>{0, 1, 2, 3, 5};
    QTest::newRow("an element a script took away") << "<h1>a</h1><div>x</div><p>b" << "html[head body[h1 p]]"
                                                   << QList<int>{0, 1, 2, 3, -1, 4};
    // Which of the three paragraphs is new cannot be told: none stands.
    QTest::newRow("one more of the same") << "<p>a<p>b" << "html[head body[p p p]]" << QList<int>{0, 1, 2, -1, -1};
    QTest::newRow("one element another") << "<h1>a</h1><p>b<ul><li>c</ul>" << "html[head body[h1 div ul[li]]]"
                                         << QList<int>{0, 1, 2, 3, -1, 5, 6};
    // The browser moves a div out of the table it stands in, before it.
    QTest::newRow("an element moved out of a table")
        << "<table><div>x</div><tr><td>a</table>" << "html[head body[div table[tbody[tr[td]]]]]"
        << QList<int>{0, 1, 2, 4, -1, 5, 6, 7};
    QTest::newRow("other elements inside") << "<p><b>a</b></p>" << "html[head body[p[i]]]" << QList<int>{0, 1, 2, 3, -1};
    QTest::newRow("another root") << "<p>a" << "svg[g]" << QList<int>{-1, -1, -1, -1};
}

void TestSourceMap::counterparts()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QList<int>, counterparts);
    const ElementTree page = ElementTree::ofPage(text);
    const ElementTree browser = treeOf(shown);
    QCOMPARE(shape(browser, false), shown);
    const std::vector<int> found = page.counterparts(browser);
    QCOMPARE(QList<int>(found.begin(), found.end()), counterparts);
}

void TestSourceMap::caretAfterEdits_data()
{
    QTest::addColumn<QString>("rendered");
    QTest::addColumn<QString>("now");  // "|" is the caret
    // The element of the rendered text that is framed, as its tag reads there.
    QTest::addColumn<QString>("framed");
    QTest::newRow("not changed") << "<p>ab</p><p>cd</p>" << "<p>ab</p><p>c|d</p>" << "<p>";
    QTest::newRow("typed into the paragraph") << "<h1>x</h1><p>cd</p>" << "<h1>x</h1><p>cX|d</p>" << "<p>";
    QTest::newRow("a paragraph typed before") << "<h1>x</h1><p id=\"b\">b</p>"
                                              << "<p>new</p><h1>x</h1><p id=\"b\">b|</p>" << "<p id=\"b\">";
    QTest::newRow("in the paragraph typed") << "<h1 id=\"a\">x</h1><p>b</p>" << "<h1 id=\"a\">x</h1><p>new|</p><p>b</p>"
                                            << "body*";
    QTest::newRow("in an element whose tag changed") << "<div><p>a</p></div>" << "<div><p class=\"x\">a|</p></div>"
                                                     << "<div>";
    QTest::newRow("its closing tag typed") << "<ul><li>a<li>b</ul>" << "<ul><li>a|</li><li>b</ul>" << "<li>";
    QTest::newRow("in a cell of an unwritten tbody") << "<table><tr><td>a</td></tr></table>"
                                                     << "<table><tr><td>aX|</td></tr></table>" << "<td>";
    QTest::newRow("in a row typed before the rows") << "<table><tr><td>a</td></tr></table>"
                                                    << "<table><tr><td>X|</td></tr><tr><td>a</td></tr></table>"
                                                    << "tbody*";
    QTest::newRow("text typed before the first tag") << "<p>a</p>" << "X<p>a|</p>" << "<p>";
}

void TestSourceMap::caretAfterEdits()
{
    QFETCH(QString, rendered);
    QFETCH(QString, now);
    QFETCH(QString, framed);
    const auto [text, caret] = withCaret(now);
    SourceMap map;
    map.setShown(rendered, asShown(rendered));
    map.setCurrentText(text, caret);
    // The browser's tree is the rendered text's: its places are the text's.
    const ElementTree renderedTree = ElementTree::ofPage(rendered);
    QCOMPARE(describe(renderedTree, rendered, map.shownElementAt(caret)), framed);
}

void TestSourceMap::tagOfAShownElement_data()
{
    QTest::addColumn<QString>("rendered");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("clicked");  // its place in the browser's tree
    QTest::addColumn<QString>("now");
    // The name selected, "|" before it; or none.
    QTest::addColumn<QString>("selected");
    const QString page = u"<h1>T</h1><ul><li>a<li>b</ul>"_s;
    const QString browser = u"html[head body[h1 ul[li li]]]"_s;
    QTest::newRow("a heading") << page << browser << 3 << page << "<|h1>T</h1><ul><li>a<li>b</ul>";
    QTest::newRow("an item left open") << page << browser << 6 << page << "<h1>T</h1><ul><li>a<|li>b</ul>";
    QTest::newRow("an element the browser implies: the one around it")
        << "<table><tr><td>a</table>" << "html[head body[table[tbody[tr[td]]]]]" << 4 << "<table><tr><td>a</table>"
        << "<|table><tr><td>a</table>";
    QTest::newRow("an element a script made: the one around it")
        << page << "html[head body[h1 ul[li li[span]]]]" << 7 << page << "<h1>T</h1><ul><li>a<|li>b</ul>";
    QTest::newRow("the text changed before it") << page << browser << 6 << "<p>new</p>" + page
                                                << "<p>new</p><h1>T</h1><ul><li>a<|li>b</ul>";
    QTest::newRow("its tag changed") << page << browser << 6 << "<h1>T</h1><ul><li>a<li class=x>b</ul>"
                                     << "<h1>T</h1><|ul><li>a<li class=x>b</ul>";
    QTest::newRow("nothing written around it") << "a" << "html[head body]" << 2 << "a" << "none";
}

void TestSourceMap::tagOfAShownElement()
{
    QFETCH(QString, rendered);
    QFETCH(QString, shown);
    QFETCH(int, clicked);
    QFETCH(QString, now);
    QFETCH(QString, selected);
    SourceMap map;
    map.setShown(rendered, treeOf(shown));
    map.setCurrentText(now, 0);
    const auto name = map.nameOf(clicked);
    if (selected == u"none") {
        QVERIFY(!name);
        return;
    }
    QVERIFY(name);
    const auto [text, start] = withCaret(selected);
    QCOMPARE(text, now);
    QCOMPARE(name->start, start);
    // The whole name, no more.
    QCOMPARE(now.mid(name->start, name->length + 1).back().isLetterOrNumber(), false);
    QVERIFY(name->length > 0);
}

QTEST_GUILESS_MAIN(TestSourceMap)
#include "tst_sourcemap.moc"
