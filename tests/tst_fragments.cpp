// What the Insert menu writes: its fragments with the caret's place, tables
// and lists indented as the line they go in, and the tags Wrap Selection in
// Tag puts around a selection.
#include <html/Fragments.h>
#include <html/PageStructure.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Lets QtTest hold an Html::Fragment as a column of a data table, so that whole fragments can be
// passed through addColumn() and QFETCH().
Q_DECLARE_METATYPE(Html::Fragment)

namespace {

// A fragment written with '|' where the caret goes.
Html::Fragment marked(const QString &text)
{
    // "<p>|</p>" becomes the text "<p></p>" with the caret at 3. Only the first '|' is taken out,
    // and a text without one stops at the assertion in debug builds.
    const int caret = static_cast<int>(text.indexOf(u'|'));
    Q_ASSERT(caret >= 0);
    return {QString(text).remove(caret, 1), caret};
}

} // namespace

class TestFragments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fragment_data();
    void fragment();
    void wrappingTags_data();
    void wrappingTags();
};

// The last argument of list() and table() is the indent of the line they go in. It is put before
// each line but the first, which stands in that line already. Below a tab the next level is one
// more tab; otherwise it is two more spaces. The caret goes into the first item or cell.
void TestFragments::fragment_data()
{
    QTest::addColumn<Html::Fragment>("fragment");
    QTest::addColumn<Html::Fragment>("expected");
    QTest::newRow("strong") << Html::emptyElement(u"strong") << marked(u"<strong>|</strong>"_s);
    QTest::newRow("paragraph") << Html::emptyElement(u"p") << marked(u"<p>|</p>"_s);
    QTest::newRow("link") << Html::link() << marked(u"<a href=\"|\"></a>"_s);
    QTest::newRow("list") << Html::list(u"ul", u"") << marked(u"<ul>\r\n  <li>|</li>\r\n</ul>"_s);
    QTest::newRow("list in an indented line") << Html::list(u"ol", u"    ")
                                              << marked(u"<ol>\r\n      <li>|</li>\r\n    </ol>"_s);
    QTest::newRow("list indented with tabs") << Html::list(u"ul", u"\t")
                                             << marked(u"<ul>\r\n\t\t<li>|</li>\r\n\t</ul>"_s);
    QTest::newRow("table") << Html::table(2, 3, u"")
                           << marked(u"<table>\r\n"
                                     u"  <tr>\r\n    <td>|</td>\r\n    <td></td>\r\n    <td></td>\r\n  </tr>\r\n"
                                     u"  <tr>\r\n    <td></td>\r\n    <td></td>\r\n    <td></td>\r\n  </tr>\r\n"
                                     u"</table>"_s);
    QTest::newRow("table of one cell, indented") << Html::table(1, 1, u"  ")
                                                 << marked(u"<table>\r\n    <tr>\r\n      <td>|</td>\r\n    </tr>\r\n  </table>"_s);
}

void TestFragments::fragment()
{
    QFETCH(Html::Fragment, fragment);
    QFETCH(Html::Fragment, expected);
    // Text and caret are compared apart, so that a failure tells which of the two is wrong.
    QCOMPARE(fragment.text, expected.text);
    QCOMPARE(fragment.caret, expected.caret);
    // Every fragment is whole HTML.
    QVERIFY(Html::PageStructure(fragment.text).problems().isEmpty());
}

// The end tag takes only the name, without attributes, in the case it was typed. Brackets and
// outer spaces in the input are optional. The rows with two empty strings are inputs that give no
// usable name.
void TestFragments::wrappingTags_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("a name") << u"em"_s << u"<em>"_s << u"</em>"_s;
    QTest::newRow("in capitals") << u"STRONG"_s << u"<STRONG>"_s << u"</STRONG>"_s;
    QTest::newRow("with attributes") << u"a href=\"x.html\" title='y'"_s << u"<a href=\"x.html\" title='y'>"_s
                                     << u"</a>"_s;
    QTest::newRow("written as a tag") << u"<span class=\"note\">"_s << u"<span class=\"note\">"_s << u"</span>"_s;
    QTest::newRow("spaces around") << u"  h2 "_s << u"<h2>"_s << u"</h2>"_s;
    QTest::newRow("a custom element") << u"my-card"_s << u"<my-card>"_s << u"</my-card>"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("no name") << u"<>"_s << QString() << QString();
    QTest::newRow("a digit first") << u"1x"_s << QString() << QString();
    QTest::newRow("not a name") << u"a\"b"_s << QString() << QString();
    QTest::newRow("a closing tag") << u"/b"_s << QString() << QString();
}

void TestFragments::wrappingTags()
{
    QFETCH(QString, tag);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // The result is optional: no value is compared as two empty strings, which is how the table
    // writes a refused input.
    const auto tags = Html::wrappingTags(tag);
    QCOMPARE(tags ? tags->first : QString(), start);
    QCOMPARE(tags ? tags->second : QString(), end);
}

// Only strings are built and read here, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestFragments)
#include "tst_fragments.moc"
