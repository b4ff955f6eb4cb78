// The Insert menu: today's fragments in lower case with the caret where the
// text goes, lists and tables indented as the caret's line, a table of the
// size asked for, and Wrap Selection in Tag as one undo step.
#include "MainWindowFixture.h"

#include <app/Unit1.h>
#include <editor/Editor.h>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A text written with '|' where the caret stands.
std::pair<QString, int> withCaret(const QString &marked)
{
    // Only the first '|' counts as the mark, so a page whose own text holds one must have it after
    // the caret. Without any mark indexOf gives -1, which the assertion stops in debug builds.
    const int caret = static_cast<int>(marked.indexOf(u'|'));
    Q_ASSERT(caret >= 0);
    // Taking out the mark leaves everything before it in place, so its index is the caret's offset
    // in the clean text: "a |b" gives "a b" and 2.
    return {QString(marked).remove(caret, 1), caret};
}

// The reverse of withCaret(), so page and expectation can be written alike. It marks only the
// start of a selection; a test that cares about the length has to compare selLength() as well.
QString shown(const Editor &editor)
{
    return QString(editor.text()).insert(editor.selStart(), u'|');
}

// The window's page as written with '|' at the caret, and that many
// characters from there selected.
Editor &pageOf(MainWindowFixture &f, const QString &marked, int selected = 0)
{
    // The reference points into the fixture's window, so it must not outlive f or a replaced
    // window.
    Editor &editor = *f.window->RichEdit1;
    const auto [text, caret] = withCaret(marked);
    // The text goes in first, because the selection is given in offsets of the new text.
    editor.setText(text);
    editor.setSelection(caret, selected);
    return editor;
}

} // namespace

// QTest runs each private slot as a test, and a slot named with _data fills the rows for the slot
// of the same name without it. Each test builds its own MainWindowFixture, so no text, queued
// answer or undo history passes from one to the next.
class TestInsert : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void item_data();
    void item();
    void itemReplacesSelection();
    void keys_data();
    void keys();
    void table_data();
    void table();
    void wrap_data();
    void wrap();
    void wrapUndoneInOneStep();
    void wrapRefused();
};

void TestInsert::item_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expected");
    QTest::newRow("link") << u"|"_s << u"InsertLink1"_s << u"<a href=\"|\"></a>"_s;
    QTest::newRow("bulleted list") << u"|"_s << u"InsertBulletedList1"_s << u"<ul>\r\n  <li>|</li>\r\n</ul>"_s;
    QTest::newRow("numbered list") << u"|"_s << u"InsertNumberedList1"_s << u"<ol>\r\n  <li>|</li>\r\n</ol>"_s;
    // The caret's line starts with four spaces, so the item gets six and the closing tag four. The
    // opening tag gets none of its own, since it lands after the four already there.
    QTest::newRow("list in an indented line") << u"<div>\r\n    |"_s << u"InsertBulletedList1"_s
                                              << u"<div>\r\n    <ul>\r\n      <li>|</li>\r\n    </ul>"_s;
    // A lone item takes no extra level: the two spaces before the caret are kept and nothing is
    // added.
    QTest::newRow("list item") << u"<ul>\r\n  |"_s << u"InsertListItem1"_s << u"<ul>\r\n  <li>|</li>"_s;
    QTest::newRow("strong") << u"a |b"_s << u"InsertStrong1"_s << u"a <strong>|</strong>b"_s;
    QTest::newRow("emphasis") << u"|"_s << u"InsertEmphasis1"_s << u"<em>|</em>"_s;
    QTest::newRow("div") << u"|"_s << u"InsertDiv1"_s << u"<div>|</div>"_s;
    QTest::newRow("span") << u"|"_s << u"InsertSpan1"_s << u"<span>|</span>"_s;
    QTest::newRow("paragraph") << u"|"_s << u"InsertParagraph1"_s << u"<p>|</p>"_s;
    // The emoji takes two UTF-16 units, so the caret stands at 3 after two visible characters. An
    // editor counting in bytes or code points would put the fragment or the caret in the wrong
    // place.
    QTest::newRow("after wide characters") << u"\u00E9\U0001F600|"_s << u"InsertLink1"_s
                                           << u"\u00E9\U0001F600<a href=\"|\"></a>"_s;
}

void TestInsert::item()
{
    QFETCH(QString, page);
    QFETCH(QString, item);
    QFETCH(QString, expected);
    MainWindowFixture f;
    Editor &editor = pageOf(f, page);
    f.trigger(item);
    // One comparison covers both the inserted text and the caret's place within it.
    QCOMPARE(shown(editor), expected);
    QVERIFY(editor.isModified());
    QVERIFY(f.ui.unexpected.isEmpty());
}

// As by the Tags menu, a selection is replaced.
void TestInsert::itemReplacesSelection()
{
    MainWindowFixture f;
    // Offset 2 and length 3 select "abc". The word must vanish rather than end up between the
    // tags, which is what sets these items apart from Wrap Selection in Tag.
    Editor &editor = pageOf(f, u"x |abc y"_s, 3);
    f.trigger(u"InsertStrong1"_s);
    QCOMPARE(shown(editor), u"x <strong>|</strong> y"_s);
}

// Keys of their own where the program has none: Ctrl+K, Ctrl+B, Ctrl+I.
void TestInsert::keys_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("link") << u"InsertLink1"_s << QKeySequence(u"Ctrl+K"_s);
    QTest::newRow("strong") << u"InsertStrong1"_s << QKeySequence(u"Ctrl+B"_s);
    QTest::newRow("emphasis") << u"InsertEmphasis1"_s << QKeySequence(u"Ctrl+I"_s);
}

void TestInsert::keys()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    MainWindowFixture f;
    // Comparing the whole list also fails if the item has a second key besides the expected one.
    QCOMPARE(f.control(item)->shortcuts(), QList<QKeySequence>{key});
    f.window->show();
    f.window->RichEdit1->setFocus();
    // The key goes to the focus proxy, the widget that really receives typing in the editor, so a
    // binding of that widget which swallowed the key would show up here.
    QTest::keySequence(f.window->RichEdit1->focusProxy(), key);
    QVERIFY(!f.window->RichEdit1->text().isEmpty());
    // This only shows that markup arrived by way of the key; the exact fragments are checked in
    // item().
    QVERIFY(f.window->RichEdit1->text().startsWith(u'<'));
}

void TestInsert::table_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<std::optional<TableSize>>("answer");
    QTest::addColumn<QString>("expected");
    // TableSize gives rows first, then columns: {2, 3} makes two tr elements of three cells each,
    // with the caret in the first cell.
    QTest::newRow("two rows of three")
        << u"|"_s << std::optional(TableSize{2, 3})
        << u"<table>\r\n"
           u"  <tr>\r\n    <td>|</td>\r\n    <td></td>\r\n    <td></td>\r\n  </tr>\r\n"
           u"  <tr>\r\n    <td></td>\r\n    <td></td>\r\n    <td></td>\r\n  </tr>\r\n"
           u"</table>"_s;
    // With a tab as the line's indentation, each deeper level adds a tab instead of two spaces.
    QTest::newRow("in an indented line") << u"<body>\r\n\t|"_s << std::optional(TableSize{1, 1})
                                         << u"<body>\r\n\t<table>\r\n\t\t<tr>\r\n\t\t\t<td>|</td>\r\n\t\t</tr>\r\n\t</table>"_s;
    // An empty optional stands for a cancelled question and must leave page and caret alone.
    QTest::newRow("cancelled") << u"x|"_s << std::optional<TableSize>() << u"x|"_s;
}

void TestInsert::table()
{
    QFETCH(QString, page);
    QFETCH(std::optional<TableSize>, answer);
    QFETCH(QString, expected);
    MainWindowFixture f;
    Editor &editor = pageOf(f, page);
    // The answer has to be queued before the trigger, which asks for the size while it runs.
    f.ui.tableAnswers.push_back(answer);
    f.trigger(u"InsertTable1"_s);
    QCOMPARE(f.ui.tableSizesAsked, 1);
    QCOMPARE(shown(editor), expected);
}

void TestInsert::wrap_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("selectedAfter");
    // The selection afterwards spans both tags and the text: 8 + 4 + 9 = 21 characters.
    QTest::newRow("a word") << u"a |word b"_s << 4 << u"strong"_s << u"a |<strong>word</strong> b"_s << 21;
    // The attributes go into the opening tag only; the closing tag has just the element's name.
    // The length is 17 + 1 + 4 = 22.
    QTest::newRow("with attributes") << u"|x"_s << 1 << u"a href=\"p.html\""_s << u"|<a href=\"p.html\">x</a>"_s
                                     << 22;
    // A tag typed with its angle brackets is taken without doubling them, and its capitals are
    // kept. The line break counts as two characters, so 8 are selected before and 5 + 8 + 6 = 19
    // after.
    QTest::newRow("lines") << u"|one\r\ntwo"_s << 8 << u"<DIV>"_s << u"|<DIV>one\r\ntwo</DIV>"_s << 19;
    // With nothing to wrap, the caret ends up between the tags, ready for typing, instead of a
    // selection around them.
    QTest::newRow("nothing selected") << u"a|b"_s << 0 << u"em"_s << u"a<em>|</em>b"_s << 0;
    QTest::newRow("cancelled") << u"|ab"_s << 1 << QString() << u"|ab"_s << 1;
}

void TestInsert::wrap()
{
    QFETCH(QString, page);
    QFETCH(int, selected);
    QFETCH(QString, tag);
    QFETCH(QString, expected);
    QFETCH(int, selectedAfter);
    MainWindowFixture f;
    Editor &editor = pageOf(f, page, selected);
    // A null string in the row means cancelled and becomes an empty optional; any other string is
    // the typed answer.
    f.ui.tagAnswers.push_back(tag.isNull() ? std::nullopt : std::optional(tag));
    f.trigger(u"WrapInTag1"_s);
    QCOMPARE(shown(editor), expected);
    QCOMPARE(editor.selLength(), selectedAfter);
    // The names of today's elements are offered as the tag is typed.
    QCOMPARE(f.ui.tagNamesOffered.size(), 1);
    QVERIFY(f.ui.tagNamesOffered.first().contains(u"strong"_s));
    QVERIFY(f.ui.errors.isEmpty());
}

void TestInsert::wrapUndoneInOneStep()
{
    MainWindowFixture f;
    Editor &editor = pageOf(f, u"one |two three"_s, 3);
    f.ui.tagAnswers.push_back(u"b"_s);
    f.trigger(u"WrapInTag1"_s);
    QCOMPARE(editor.text(), u"one <b>two</b> three"_s);
    // The wrap adds text on both sides of the word, yet a single Undo must remove both tags and a
    // single Redo must bring both back.
    f.trigger(u"Undo1"_s);
    QCOMPARE(editor.text(), u"one two three"_s);
    f.trigger(u"Redo1"_s);
    QCOMPARE(editor.text(), u"one <b>two</b> three"_s);
}

void TestInsert::wrapRefused()
{
    MainWindowFixture f;
    Editor &editor = pageOf(f, u"|ab"_s, 1);
    f.ui.tagAnswers.push_back(u"1st"_s);
    f.trigger(u"WrapInTag1"_s);
    // A name starting with a digit is refused with one message quoting it as typed, and both text
    // and selection stay as they were.
    QCOMPARE(f.ui.errors, QStringList{u"'1st' is not a valid tag."_s});
    QCOMPARE(editor.text(), u"ab"_s);
    QCOMPARE(editor.selLength(), 1);
}

QTEST_MAIN(TestInsert)
#include "tst_insert.moc"
