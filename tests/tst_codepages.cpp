// A style sheet or a script opened on its own: coloured by its own lexer,
// legible on every background the preferences offer, its brackets matched,
// and none of the help that only an HTML page gets.
#include <editor/Editor.h>
#include <editor/StylingProbe.h>

#include "Legibility.h"
#include "StyleLegibility.h"

#include <QSignalSpy>
#include <QTest>

#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

using Language = Editor::Language;

// Every class of each: selectors of all kinds, properties, values, strings,
// comments, at-rules; keywords, names, numbers, strings, template strings,
// regular expressions, comments.
const QString styleSheet = u"@media screen {\r\n"
                           u"  /* a comment */\r\n"
                           u"  body > p.note, #main:hover::before { color: #336699 !important; content: \"text\"; }\r\n"
                           u"  [data-x] { font-family: 'Serif'; margin: 0 }\r\n"
                           u"}\r\n"_s;
const QString script = u"// a line comment\r\n"
                       u"/* a block comment */\r\n"
                       u"const total = 42, pattern = /a+b/g;\r\n"
                       u"function show(name) { return `hi ${name}` + 'one' + \"two\"; }\r\n"
                       u"if (total > 1) { alert(show(total)); }\r\n"_s;

// The editor's text styled as the engine shows it, each stretch of one
// style with the colour of its class: "text=#rrggbb" joined by spaces.
QString colouredWords(Editor &editor, const QStringList &words)
{
    const QByteArray styles = StylingProbe::byteStyles(editor);
    const QByteArray text = editor.text().toUtf8();
    QStringList shown;
    for (const QString &word : words) {
        const qsizetype at = text.indexOf(word.toUtf8());
        Q_ASSERT(at >= 0);
        shown.append(word + u'=' + StylingProbe::foreground(editor, static_cast<unsigned char>(styles[at])).name());
    }
    return shown.join(u' ');
}

QString waitForMarks(Editor &editor)
{
    QSignalSpy updated(&editor, &Editor::marksUpdated);
    return updated.wait(10000) ? QString() : u"the marks were never worked out"_s;
}

QString shown(const Editor &editor, const QList<Editor::Mark> &marks)
{
    const QString text = editor.text();
    QStringList parts;
    for (const Editor::Mark &mark : marks)
        parts.append(text.mid(mark.start, mark.length) + u'@' + QString::number(mark.start));
    return parts.join(u" | "_s);
}

} // namespace

class TestCodePages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void legibleOnEveryBackground_data();
    void legibleOnEveryBackground();
    void classesColouredAsInAPage();
    void bracketsMatched_data();
    void bracketsMatched();
    void noHtmlHelp_data();
    void noHtmlHelp();
    void languageChanged();
    void longLinesShownPlain();
};

void TestCodePages::legibleOnEveryBackground_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QColor>("background");
    for (const auto &[name, colour] : Legibility::dropDownColours) {
        QTest::newRow(qPrintable(u"style sheet on "_s + QLatin1StringView(name))) << int(Language::StyleSheet) << QColor(colour);
        QTest::newRow(qPrintable(u"script on "_s + QLatin1StringView(name))) << int(Language::Script) << QColor(colour);
    }
}

void TestCodePages::legibleOnEveryBackground()
{
    QFETCH(int, language);
    QFETCH(QColor, background);

    Editor editor;
    const QColor text = Legibility::textColourOn(background);
    editor.setBackgroundColor(background);
    editor.setTextColor(text);
    editor.setLanguage(Language(language));
    editor.setHtmlAssistance(true);
    editor.setText(Language(language) == Language::StyleSheet ? styleSheet : script);
    QVERIFY(editor.isColoured());

    const std::set<int> styles = StylingProbe::stylesShown(editor);
    QVERIFY2(styles.size() >= 7, qPrintable(u"only %1 styles shown"_s.arg(styles.size())));
    const StyleColours shown = coloursOnBackground(editor, styles, text, background);
    QVERIFY2(shown.fault.isEmpty(), qPrintable(shown.fault));
    const std::set<QRgb> &colours = shown.colours;
    // Plain text and four classes at least, each in a colour of its own.
    QVERIFY2(colours.size() >= 5, qPrintable(u"only %1 colours"_s.arg(colours.size())));
    QVERIFY(colours.contains(text.rgb()));
}

// A class shows in the colour it has inside a page's style or script
// element: a selector as a tag, a property as an attribute, a keyword, a
// string and a comment alike.
void TestCodePages::classesColouredAsInAPage()
{
    Editor page;
    page.setHtmlAssistance(true);
    page.setText(u"<style>body { color: red }</style><script>// note\r\nvar s = 'x' + 42;</script><p a=\"v\">"_s);
    QVERIFY(waitForMarks(page).isEmpty());
    QHash<QString, QColor> inPage;
    for (const auto &[part, colour] : StylingProbe::styleSheetColours(page))
        inPage.insert(part, colour);

    Editor sheet;
    sheet.setLanguage(Language::StyleSheet);
    sheet.setHtmlAssistance(true);
    sheet.setText(u"body { color: red }"_s);
    QCOMPARE(colouredWords(sheet, {u"body"_s, u"color"_s, u"red"_s}),
             u"body=%1 color=%2 red=%3"_s.arg(inPage.value(u"body"_s).name(), inPage.value(u"color"_s).name(),
                                                inPage.value(u"red"_s).name()));

    Editor code;
    code.setLanguage(Language::Script);
    code.setHtmlAssistance(true);
    code.setText(u"// note\r\nvar s = 'x' + 42;"_s);
    QCOMPARE(colouredWords(code, {u"// note"_s, u"var"_s, u"'x'"_s, u"42"_s}),
             colouredWords(page, {u"// note"_s, u"var"_s, u"'x'"_s, u"42"_s}));
    // And a text as plain text.
    QCOMPARE(colouredWords(code, {u"s ="_s}), u"s ==%1"_s.arg(code.textColor().name()));
}

void TestCodePages::bracketsMatched_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("match");
    QTest::newRow("rule of a style sheet") << int(Language::StyleSheet) << u"a { color: red; }"_s << 17
                                           << u"{@2 | }@16"_s;
    QTest::newRow("call in a script") << int(Language::Script) << u"f(a[1], \")\")"_s << 2 << u"(@1 | )@11"_s;
    QTest::newRow("index in a script") << int(Language::Script) << u"f(a[1], \")\")"_s << 4 << u"[@3 | ]@5"_s;
    QTest::newRow("after a wide character") << int(Language::Script) << u"\u4E2D\U0001F600 {x}"_s << 7
                                            << u"{@4 | }@6"_s;
}

void TestCodePages::bracketsMatched()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, match);

    Editor editor;
    // The engine reports caret moves as it paints.
    editor.resize(400, 200);
    editor.show();
    editor.setLanguage(Language(language));
    editor.setHtmlAssistance(true);
    editor.setText(text);
    editor.setSelStart(caret);
    QVERIFY(waitForMarks(editor).isEmpty());
    QCOMPARE(shown(editor, editor.matchMarks()), match);
    // The caret moved away from every bracket: no match.
    editor.setSelStart(0);
    QTRY_COMPARE(shown(editor, editor.matchMarks()), QString());
}

void TestCodePages::noHtmlHelp_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("style sheet") << int(Language::StyleSheet);
    QTest::newRow("script") << int(Language::Script);
}

// Tags in strings are no tags: nothing is marked unbalanced or matched as a
// tag, and "</" completes nothing.
void TestCodePages::noHtmlHelp()
{
    QFETCH(int, language);

    Editor editor;
    editor.setLanguage(Language(language));
    editor.setHtmlAssistance(true);
    editor.setText(u"x = \"<div><span>\"; y = '</b>';\r\n"_s);
    editor.setSelStart(6);
    QVERIFY(waitForMarks(editor).isEmpty());
    QCOMPARE(shown(editor, editor.balanceMarks()), QString());
    QCOMPARE(shown(editor, editor.matchMarks()), QString());
    editor.setSelStart(editor.length());
    QTest::keyClicks(editor.focusProxy(), u"</"_s);
    QCOMPARE(editor.text(), u"x = \"<div><span>\"; y = '</b>';\r\n</"_s);
}

// The same editor goes from a page to a script and back, as opening one file
// after another does: the colours and marks are those of what is open.
void TestCodePages::languageChanged()
{
    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(u"<div>x = (1);</span>"_s);
    QVERIFY(waitForMarks(editor).isEmpty());
    const QByteArray asPage = StylingProbe::byteStyles(editor);
    const QString marksOfPage = shown(editor, editor.balanceMarks());
    QCOMPARE(marksOfPage, u"<div>@0 | </span>@13"_s);

    editor.setLanguage(Language::Script);
    editor.setSelStart(9);
    QVERIFY(editor.isColoured());
    QCOMPARE(shown(editor, editor.balanceMarks()), QString());
    QVERIFY(waitForMarks(editor).isEmpty());
    QCOMPARE(shown(editor, editor.matchMarks()), u"(@9 | )@11"_s);
    QVERIFY(StylingProbe::byteStyles(editor) != asPage);

    editor.setLanguage(Language::Html);
    QVERIFY(waitForMarks(editor).isEmpty());
    QCOMPARE(StylingProbe::byteStyles(editor), asPage);
    QCOMPARE(shown(editor, editor.balanceMarks()), marksOfPage);
}

// A minified script is shown plain, as a page with a long line is; its
// brackets are matched all the same.
void TestCodePages::longLinesShownPlain()
{
    Editor editor;
    editor.setLanguage(Language::Script);
    editor.setHtmlAssistance(true);
    const QString line = u"f(a);"_s.repeated(6000);
    editor.setText(line);
    QVERIFY(!editor.isColoured());
    editor.setSelStart(4);
    QVERIFY(waitForMarks(editor).isEmpty());
    QCOMPARE(shown(editor, editor.matchMarks()), u"(@1 | )@3"_s);
}

QTEST_MAIN(TestCodePages)
#include "tst_codepages.moc"
