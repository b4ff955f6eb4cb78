// The brackets of a script or a style sheet opened on its own: which pair
// up, passing over strings, comments and regular expressions, and which one
// the caret is at.
#include <html/CodeBrackets.h>

#include <QDeadlineTimer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Language = Html::CodeBrackets::Language;

// A text written with '|' where the caret stands, and the caret's offset.
std::pair<QString, int> withCaret(const QString &marked)
{
    const int caret = static_cast<int>(marked.indexOf(u'|'));
    // A marked text without '|' is a mistake in the table. For "f(a)|" the result is "f(a)" and
    // caret 4.
    Q_ASSERT(caret >= 0);
    QString text = marked;
    text.remove(caret, 1);
    return {text, caret};
}

// Gives the offset of the bracket at the caret and then that of its partner, as in "3 1" for
// "f(a)|", or an empty string when nothing matches. An empty expected column therefore means no
// match.
QString shown(const std::optional<Html::Match> &match)
{
    if (!match)
        return {};
    return QString::number(match->here.start) + u' ' + QString::number(match->partner.start);
}

} // namespace

// match() checks short texts in UTF-16 offsets, utf8Offsets() the same reading in bytes, and
// readInStretches() a reading that stops and resumes. The results are compared as the text shown()
// makes of them.
class TestCodeBrackets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void match_data();
    void match();
    void utf8Offsets();
    void readInStretches();
};

void TestCodeBrackets::match_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");

    const int script = Language::Script;
    const int sheet = Language::StyleSheet;
    QTest::newRow("after a bracket") << u"f(a)|"_s << script << u"3 1"_s;
    QTest::newRow("before a bracket") << u"|{x}"_s << script << u"0 2"_s;
    // The caret touches both brackets, and the one before it is taken as the starting point.
    QTest::newRow("the one before first") << u"(|)"_s << script << u"0 1"_s;
    QTest::newRow("nested") << u"{ a[ (b) ]| }"_s << script << u"9 3"_s;
    QTest::newRow("quotes") << u"f(\"(\", ')')|"_s << script << u"10 1"_s;
    QTest::newRow("escaped quote") << u"f(\"\\\")\")|"_s << script << u"7 1"_s;
    QTest::newRow("template string") << u"f(`)\r\n)`)|"_s << script << u"8 1"_s;
    QTest::newRow("line comment") << u"f( // )\r\n)|"_s << script << u"9 1"_s;
    QTest::newRow("block comment") << u"f( /* ) */ )|"_s << script << u"11 1"_s;
    // Inside the square brackets of a regular expression a '/' does not end it, so the '(' at 6 is
    // passed over too.
    QTest::newRow("regular expression") << u"x = /[(/]/; f(a)|"_s << script << u"15 13"_s;
    QTest::newRow("division") << u"a = (b) / c; f(d) / e|"_s << script << QString();
    // After a closing bracket '/' divides. Taken as the start of a regular expression, it would
    // swallow f(d).
    QTest::newRow("division, then brackets") << u"a = (b) / c; f(d)|"_s << script << u"16 14"_s;
    QTest::newRow("a string left open ends with its line") << u"f(\"x\r\n)|"_s << script << u"6 1"_s;
    QTest::newRow("closer of another kind") << u"(a]|"_s << script << QString();
    // The stray ']' fits no open bracket and is skipped, so ')' at 3 still finds '(' at 0.
    QTest::newRow("passed over by the one that fits") << u"(a])|"_s << script << u"3 0"_s;
    QTest::newRow("left open") << u"{|"_s << script << QString();
    QTest::newRow("no bracket") << u"ab|c"_s << script << QString();
    QTest::newRow("rule") << u"a { color: red; }|"_s << sheet << u"16 2"_s;
    QTest::newRow("string in a selector") << u"a[title=\"}\"] { }|"_s << sheet << u"15 13"_s;
    QTest::newRow("comment") << u"/* { */ p { }|"_s << sheet << u"12 10"_s;
    QTest::newRow("no // comments in a style sheet") << u"a { b: url(//x) }|"_s << sheet << u"16 2"_s;
    QTest::newRow("no template strings in a style sheet") << u"a { c: ` }|"_s << sheet << u"9 2"_s;
}

void TestCodeBrackets::match()
{
    QFETCH(QString, marked);
    QFETCH(int, language);
    QFETCH(QString, expected);
    const auto [text, caret] = withCaret(marked);
    QCOMPARE(shown(Html::CodeBrackets(text, Language(language)).matchAt(caret)), expected);
}

// The editor reads its own UTF-8: the same brackets, in bytes.
void TestCodeBrackets::utf8Offsets()
{
    // The first three characters take 2, 3 and 4 bytes, so byte and UTF-16 offsets part: '(' is at
    // byte 11 but at UTF-16 offset 6. The expected result is "17 11".
    const QString text = u"\u00E9\u4E2D\U0001F600 f(\"\u00E9)\")"_s;
    const QByteArray utf8 = text.toUtf8();
    const Html::CodeBrackets brackets(QByteArrayView(utf8), Language::Script);
    const int closer = static_cast<int>(utf8.lastIndexOf(')'));
    QCOMPARE(shown(brackets.matchAt(closer + 1)), u"%1 %2"_s.arg(closer).arg(utf8.indexOf('(')));
}

// Read a little at a time between events, a long script gives what one
// reading of it gives.
void TestCodeBrackets::readInStretches()
{
    // The string, the regular expression, the template string and the comment each hold an
    // unpaired bracket, so a reader that lost its state at a pause would pair wrongly.
    const QByteArray line = "function f(a) { return [a, \"}\", /[)]/, `(`]; } // (\r\n";
    const QByteArray script = line.repeated(20000) + "{";
    Html::CodeBracketsReader reader(QByteArrayView(script), Language::Script);
    int stretches = 1;
    // The deadline has already passed, so a call can stop after a little reading, yet it must get
    // further or the loop would not end. The count starts at 1 for the final call, which returns
    // true.
    while (!reader.readUntil(QDeadlineTimer(0)))
        ++stretches;
    // Without at least one pause the comparison below would say nothing about resuming.
    QVERIFY(stretches > 1);
    const Html::CodeBrackets read = reader.take();
    const Html::CodeBrackets whole(QByteArrayView(script), Language::Script);
    // Steps of 7 keep the test short. A line has 53 characters, no multiple of 7, so the samples
    // fall on different columns from line to line.
    for (int offset = 0; offset <= script.size(); offset += 7)
        QCOMPARE(shown(read.matchAt(offset)), shown(whole.matchAt(offset)));
    // The last line's braces pair up; the brace left open pairs with none.
    const int lastLine = static_cast<int>(line.size()) * 19999;
    const int opening = lastLine + static_cast<int>(line.indexOf('{'));
    // The added 2 steps over the semicolon and the space to the brace, column 45 of the line; its
    // partner is at column 14.
    const int closing = lastLine + static_cast<int>(line.indexOf("; }")) + 2;
    QCOMPARE(shown(read.matchAt(closing + 1)), u"%1 %2"_s.arg(closing).arg(opening));
    QCOMPARE(shown(read.matchAt(static_cast<int>(script.size()))), QString());
}

QTEST_GUILESS_MAIN(TestCodeBrackets)
#include "tst_codebrackets.moc"
