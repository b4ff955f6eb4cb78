// The editor's help with HTML: colours legible on every background the
// preferences offer, text left as it is, the marks of matching and
// unbalanced tags, and the completion of "</".
#include <editor/Editor.h>
#include <editor/StylingProbe.h>

#include "Legibility.h"
#include "StyleLegibility.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <functional>
#include <set>

using namespace Qt::Literals::StringLiterals;
using Legibility::contrast;

// One step done to an editor, for the rows of a table.
using EditorStep = std::function<void(Editor &)>;
Q_DECLARE_METATYPE(EditorStep)

namespace {

// A page with every class the colouring knows: doctype, tags, attribute
// names and values in both quotes, a number, entities, a comment, an unknown
// tag, and a script and a style with their keywords, strings, numbers and
// comments.
QString everyClassPage()
{
    QFile file(QStringLiteral(EVERY_CLASS_PAGE));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A shown editor helping with HTML on page, once its marks are worked out.
QString showWithMarks(Editor &editor, const QString &page)
{
    editor.resize(400, 200);
    editor.show();
    editor.setHtmlAssistance(true);
    editor.setText(page);
    QSignalSpy updated(&editor, &Editor::marksUpdated);
    return updated.wait(10000) ? QString() : u"the marks were never worked out"_s;
}

QString waitForMarks(Editor &editor)
{
    QSignalSpy updated(&editor, &Editor::marksUpdated);
    return updated.wait(10000) ? QString() : u"the marks were never worked out"_s;
}

// The text the tool tip shows, as the user reads it: rich text is shown
// rendered, its tags gone.
QString shownToolTip()
{
    if (!QToolTip::isVisible())
        return QString();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const auto *label = qobject_cast<QLabel *>(widget);
        if (!label || label->objectName() != u"qtooltip_label"_s || !label->isVisible())
            continue;
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    }
    return QString();
}

// Sends the keys of a text one by one, as typed, each with its character
// (QTest's own key clicks take Latin-1 only).
void type(Editor &editor, const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        const int key = c < 0x80 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, character);
            QApplication::sendEvent(editor.focusProxy(), &event);
        }
    }
}

QString shown(const Editor &editor, const QList<Editor::Mark> &marks)
{
    const QString text = editor.text();
    QStringList parts;
    for (const Editor::Mark &mark : marks) {
        QString part = text.mid(mark.start, mark.length) + u'@' + QString::number(mark.start);
        if (!mark.reason.isEmpty())
            part += u' ' + mark.reason;
        parts.append(part);
    }
    return parts.join(u" | "_s);
}

} // namespace

class TestHtmlAssistance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void legibleOnEveryBackground_data();
    void legibleOnEveryBackground();
    void coloursFollowTheBackground();
    void textUntouched();
    void longLinesShownPlain();
    void colouringKeptByWrapAndJoins();
    void marks_data();
    void marks();
    void styleSheetMarks_data();
    void styleSheetMarks();
    void matchFollowsTheCaret();
    void reasonAsToolTip_data();
    void reasonAsToolTip();
    void reasonKeptWhileWorkedOutAgain();
    void changeWhileThePageIsRead_data();
    void changeWhileThePageIsRead();
    void marksAfterAnEditAnywhere_data();
    void marksAfterAnEditAnywhere();
    void closingTagCompletion_data();
    void closingTagCompletion();
    void completionUndoneInOneStep();
    void typeOverEnds_data();
    void typeOverEnds();
    void typeOverUndoneWithTheCompletion();
    void typeOverInAnotherCaseUndone();
    void typeOverKeptAcrossShift();
    void nothingWhenOff();
};

void TestHtmlAssistance::legibleOnEveryBackground_data()
{
    QTest::addColumn<QColor>("background");
    for (const auto &[name, colour] : Legibility::dropDownColours)
        QTest::newRow(name) << QColor(colour);
}

void TestHtmlAssistance::legibleOnEveryBackground()
{
    QFETCH(QColor, background);

    Editor editor;
    const QColor text = Legibility::textColourOn(background);
    editor.setBackgroundColor(background);
    editor.setTextColor(text);
    editor.setHtmlAssistance(true);
    editor.setText(everyClassPage());
    QVERIFY(editor.isColoured());

    const std::set<int> styles = StylingProbe::stylesShown(editor);
    // Tags, attributes, values, comments, entities, script and style parts.
    QVERIFY2(styles.size() >= 12, qPrintable(u"only %1 styles shown"_s.arg(styles.size())));
    QCOMPARE(StylingProbe::foreground(editor, 0), text);
    const StyleColours shown = coloursOnBackground(editor, styles, text, background);
    QVERIFY2(shown.fault.isEmpty(), qPrintable(shown.fault));
    const std::set<QRgb> &colours = shown.colours;
    // The classes show in colours of their own.
    QVERIFY2(colours.size() >= 5, qPrintable(u"only %1 colours"_s.arg(colours.size())));

    // The style sheet, which the marks colour a moment later.
    QVERIFY(waitForMarks(editor).isEmpty());
    const auto sheet = StylingProbe::styleSheetColours(editor);
    QStringList parts;
    for (const auto &[part, colour] : sheet) {
        parts.append(part);
        QVERIFY2(contrast(colour, background) >= 4.5, qPrintable(part + u' ' + colour.name()));
    }
    QCOMPARE(parts, (QStringList{u"body"_s, u"color"_s, u"#000"_s, u"margin"_s, u"0"_s}));
}

// The preferences change the background of a coloured page: the classes
// take colours legible on the new one.
void TestHtmlAssistance::coloursFollowTheBackground()
{
    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(everyClassPage());
    editor.setBackgroundColor(Qt::white);
    editor.setTextColor(Qt::black);
    const std::set<int> styles = StylingProbe::stylesShown(editor);
    const QColor navy(0x00, 0x00, 0x80);
    editor.setBackgroundColor(navy);
    editor.setTextColor(Qt::white);
    bool changed = false;
    for (const int style : styles) {
        const QColor fore = StylingProbe::foreground(editor, style);
        QCOMPARE(StylingProbe::background(editor, style), navy);
        QVERIFY2(contrast(fore, navy) >= 4.5, qPrintable(u"style %1 in %2"_s.arg(style).arg(fore.name())));
        changed = changed || contrast(fore, Qt::white) < 4.5;
    }
    QVERIFY(changed);
    QCOMPARE(StylingProbe::foreground(editor, 0), QColor(Qt::white));
    QVERIFY(waitForMarks(editor).isEmpty());
    editor.setBackgroundColor(Qt::white);
    for (const auto &[part, colour] : StylingProbe::styleSheetColours(editor))
        QVERIFY2(contrast(colour, Qt::white) >= 4.5, qPrintable(part + u' ' + colour.name()));
}

// Colouring changes styles only: the text, the colour and font printing
// takes, and the change notifications are those of the plain editor.
void TestHtmlAssistance::textUntouched()
{
    Editor editor;
    QSignalSpy changed(&editor, &Editor::changed);
    editor.setTextColor(Qt::red);
    editor.setText(everyClassPage());
    const QString plain = editor.text();
    const QStringList lines = editor.lines();
    const QFont font = editor.textFont();
    editor.setHtmlAssistance(true);
    StylingProbe::byteStyles(editor);
    QCOMPARE(editor.text(), plain);
    QCOMPARE(editor.lines(), lines);
    QCOMPARE(editor.textColor(), QColor(Qt::red));
    QCOMPARE(editor.textFont(), font);
    QCOMPARE(editor.isModified(), true);
    QCOMPARE(changed.size(), 1);
    editor.setHtmlAssistance(false);
    QCOMPARE(editor.text(), plain);
    QCOMPARE(StylingProbe::stylesShown(editor).size() <= 4, true);
}

// A line the lexer would style in long runs makes the page plain, whether
// it was loaded or typed; the next page is coloured again.
void TestHtmlAssistance::longLinesShownPlain()
{
    Editor editor;
    editor.setHtmlAssistance(true);
    const QString longLine = u"<IMG SRC=\"data:image/png;base64,"_s + QString(30000, u'Q') + u"\">"_s;
    editor.setText(longLine);
    QVERIFY(!editor.isColoured());
    QVERIFY(editor.htmlAssistance());

    editor.setText(u"<p>short</p>"_s);
    QVERIFY(editor.isColoured());
    editor.setSelStart(3);
    editor.replaceSelection(QString(25000, u'x'));
    QVERIFY(!editor.isColoured());
    // Styled as a plain long line again: its styles look like plain text.
    for (const int style : StylingProbe::stylesShown(editor))
        QCOMPARE(StylingProbe::foreground(editor, style), editor.textColor());

    editor.setText(u"<p>short again</p>"_s);
    QVERIFY(editor.isColoured());
}

// Turning wrap on and off, which switches the long-line styling, and joining
// lines, which that styling watches, leave the lexer's colours as a fresh
// load of the same text gives them.
void TestHtmlAssistance::colouringKeptByWrapAndJoins()
{
    const QString page = everyClassPage();
    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(page);
    const QByteArray styles = StylingProbe::byteStyles(editor);
    editor.setWordWrap(true);
    QCOMPARE(StylingProbe::byteStyles(editor), styles);
    editor.setWordWrap(false);
    QCOMPARE(StylingProbe::byteStyles(editor), styles);

    // Every line break taken out, one at a time, from the end.
    for (int at = static_cast<int>(editor.text().lastIndexOf(u"\r\n"_s)); at > 0;
         at = static_cast<int>(editor.text().lastIndexOf(u"\r\n"_s, at - 1))) {
        editor.setSelection(at, 2);
        editor.replaceSelection(u" "_s);
    }
    Editor fresh;
    fresh.setHtmlAssistance(true);
    fresh.setText(editor.text());
    QCOMPARE(StylingProbe::byteStyles(editor), StylingProbe::byteStyles(fresh));
}

void TestHtmlAssistance::marks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("match");

    QTest::newRow("balanced, caret in a tag") << u"<div>\r\n<p>x</p>\r\n</div>"_s << 2 << QString()
        << u"<div>@0 | </div>@17"_s;
    QTest::newRow("stray closer") << u"<b>x</b></i>"_s << 0
        << u"</i>@8 </i> has no open <i> to close"_s << u"<b>@0 | </b>@4"_s;
    QTest::newRow("unclosed before its parent") << u"<div><span>x</div>"_s << 1
        << u"<span>@5 <span> is not closed before </div>"_s << u"<div>@0 | </div>@12"_s;
    QTest::newRow("unclosed at the end, after an emoji") << u"<p>\U0001F600</p><div>"_s << 5
        << u"<div>@9 <div> is not closed before the end of the page"_s << u"<p>@0 | </p>@5"_s;
    QTest::newRow("optional and void elements") << u"<ul><li>a<li>b<br></ul>"_s << 20 << QString()
        << u"<ul>@0 | </ul>@18"_s;
    QTest::newRow("bracket in a script") << u"<script>f(a)</script>"_s << 10 << QString()
        << u"(@9 | )@11"_s;
    QTest::newRow("characters of two, three and four bytes before")
        << u"\u00E9\u4E2D\U0001F600<p>x</p></i>"_s << 4
        << u"</i>@12 </i> has no open <i> to close"_s << u"<p>@4 | </p>@8"_s;
    QTest::newRow("after a U+FEFF at the start") << u"\uFEFF<b>x</b></i>"_s << 1
        << u"</i>@9 </i> has no open <i> to close"_s << u"<b>@1 | </b>@5"_s;
    QTest::newRow("a NUL character") << u"<b>\u0000</b></i>"_s << 0
        << u"</i>@8 </i> has no open <i> to close"_s << u"<b>@0 | </b>@4"_s;
    QTest::newRow("bracket after CR LF and a wide character")
        << u"<p>\r\n\u4E2D</p>\r\n<script>f(a)</script>"_s << 22 << QString() << u"(@21 | )@23"_s;
}

// The style sheets are coloured where they stand, whatever comes before.
void TestHtmlAssistance::styleSheetMarks_data()
{
    QTest::addColumn<QString>("page");

    QTest::newRow("plain") << u"<style>body { color: #000 }</style>"_s;
    QTest::newRow("after wide characters") << u"\u00E9\u4E2D\U0001F600<style>body { color: #000 }</style>"_s;
    QTest::newRow("after a U+FEFF and CR LF") << u"\uFEFF<p>\r\n</p>\r\n<style>body { color: #000 }</style>"_s;
}

void TestHtmlAssistance::styleSheetMarks()
{
    QFETCH(QString, page);

    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(page);
    QVERIFY(waitForMarks(editor).isEmpty());
    QStringList parts;
    for (const auto &[part, colour] : StylingProbe::styleSheetColours(editor))
        parts.append(part);
    QCOMPARE(parts, (QStringList{u"body"_s, u"color"_s, u"#000"_s}));
}

void TestHtmlAssistance::marks()
{
    QFETCH(QString, page);
    QFETCH(int, caret);
    QFETCH(QString, balance);
    QFETCH(QString, match);

    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(page);
    editor.setSelStart(caret);
    const QString failure = waitForMarks(editor);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(shown(editor, editor.balanceMarks()), balance);
    QCOMPARE(shown(editor, editor.matchMarks()), match);
}

// Once the page is worked out, moving the caret moves the match at once;
// a change clears it until the page is worked out again.
void TestHtmlAssistance::matchFollowsTheCaret()
{
    Editor editor;
    QVERIFY(showWithMarks(editor, u"<b>x</b><i>y</i>"_s).isEmpty());
    // The engine reports caret moves as it next paints.
    QSignalSpy updated(&editor, &Editor::marksUpdated);
    editor.setSelStart(9);
    QTRY_COMPARE(shown(editor, editor.matchMarks()), u"<i>@8 | </i>@12"_s);
    editor.setSelStart(4);
    QTRY_COMPARE(shown(editor, editor.matchMarks()), u"<b>@0 | </b>@4"_s);
    QCOMPARE(updated.size(), 0);
    editor.setSelStart(3);
    editor.replaceSelection(u"<u>"_s);
    QCOMPARE(shown(editor, editor.matchMarks()), QString());
    QVERIFY(waitForMarks(editor).isEmpty());
    QCOMPARE(shown(editor, editor.balanceMarks()), u"<u>@3 <u> is not closed before </b>"_s);
}

void TestHtmlAssistance::reasonAsToolTip_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("reason");

    // Shown as rich text, the last two read "is not closed before " and
    // "is not closed before the end of the page".
    QTest::newRow("stray closer") << u"text</span>"_s << 6 << u"</span> has no open <span> to close"_s;
    QTest::newRow("unclosed element") << u"<BODY><div>x</BODY>"_s << 7 << u"<div> is not closed before </BODY>"_s;
    QTest::newRow("unclosed at the end") << u"a &amp; <b>"_s << 9 << u"<b> is not closed before the end of the page"_s;
}

void TestHtmlAssistance::reasonAsToolTip()
{
    QFETCH(QString, page);
    QFETCH(int, at);
    QFETCH(QString, reason);

    Editor editor;
    QVERIFY(showWithMarks(editor, page).isEmpty());
    QCOMPARE(shown(editor, editor.balanceMarks()).section(u' ', 1), reason);
    StylingProbe::restMouseAt(editor, at);
    QCOMPARE(shownToolTip(), reason);
    StylingProbe::moveMouseOn(editor);
    QTRY_COMPARE(QToolTip::isVisible(), false);
    StylingProbe::restMouseAt(editor, 0);
    QCOMPARE(QToolTip::isVisible(), false);
}

// A change moves the marks with the text; each keeps its reason until the
// page is worked out again.
void TestHtmlAssistance::reasonKeptWhileWorkedOutAgain()
{
    Editor editor;
    QVERIFY(showWithMarks(editor, u"text</span>"_s).isEmpty());
    editor.setSelStart(0);
    editor.replaceSelection(u"\u4E2D"_s);
    StylingProbe::restMouseAt(editor, 7);
    QCOMPARE(shownToolTip(), u"</span> has no open <span> to close"_s);
}

void TestHtmlAssistance::changeWhileThePageIsRead_data()
{
    QTest::addColumn<bool>("byTheEditor");
    QTest::newRow("by the editor") << true;
    QTest::newRow("by the engine") << false;
}

// The page is read from the engine's own text between events: a change
// stops the reading before it is made, whoever makes it, and the page is
// read again as it is then.
void TestHtmlAssistance::changeWhileThePageIsRead()
{
    QFETCH(bool, byTheEditor);

    Editor editor;
    StylingProbe::readMarksInShortStretches(editor);
    editor.setHtmlAssistance(true);
    constexpr int lines = 50000;
    editor.setText(u"<p>x</p>\r\n"_s.repeated(lines) + u"</i>"_s);
    QDeadlineTimer waited(10000);
    while (!StylingProbe::marksBeingRead(editor) && !waited.hasExpired())
        QCoreApplication::processEvents();
    QVERIFY(StylingProbe::marksBeingRead(editor));
    if (byTheEditor) {
        editor.setSelStart(0);
        editor.replaceSelection(u"</b>"_s);
    } else {
        StylingProbe::insertIntoEngine(editor, 0, "</b>");
    }
    QVERIFY(!StylingProbe::marksBeingRead(editor));
    QVERIFY(waitForMarks(editor).isEmpty());
    QCOMPARE(shown(editor, editor.balanceMarks()),
             u"</b>@0 </b> has no open <b> to close | </i>@%1 </i> has no open <i> to close"_s.arg(4 + 10 * lines));
}

void TestHtmlAssistance::marksAfterAnEditAnywhere_data()
{
    QTest::addColumn<int>("at");
    constexpr int page = 10 * 200;  // where the closer at the end stands
    QTest::newRow("at the start") << 0;
    QTest::newRow("after the first line") << 10;
    QTest::newRow("in the middle") << page / 2;
    QTest::newRow("before the last line") << page - 10;
    QTest::newRow("at the end") << page + 4;
}

// The page is read in one piece from whichever end of it the engine's
// insertion gap is nearer: the marks and the text are the page's wherever
// the last edit was.
void TestHtmlAssistance::marksAfterAnEditAnywhere()
{
    QFETCH(int, at);

    Editor editor;
    editor.setHtmlAssistance(true);
    constexpr int lines = 200;
    const QString page = u"<p>x</p>\r\n"_s.repeated(lines) + u"</i>"_s;
    editor.setText(page);
    QVERIFY(waitForMarks(editor).isEmpty());
    editor.setSelStart(at);
    editor.replaceSelection(u"</b>"_s);
    QCOMPARE(editor.text(), QString(page).insert(at, u"</b>"_s));
    QVERIFY(waitForMarks(editor).isEmpty());
    const QString inserted = u"</b>@%1 </b> has no open <b> to close"_s.arg(at);
    const QString atTheEnd = u"</i>@%1 </i> has no open <i> to close"_s.arg(10 * lines + (at <= 10 * lines ? 4 : 0));
    QCOMPARE(shown(editor, editor.balanceMarks()),
             at <= 10 * lines ? inserted + u" | "_s + atTheEnd : atTheEnd + u" | "_s + inserted);
    QCOMPARE(editor.text(), QString(page).insert(at, u"</b>"_s));
}

// "</" completed, and the closing tag typed in full after it given once: the
// keys that repeat the completion type over it, and only the keys that
// differ from it are typed. Each key that changes the text notifies once.
void TestHtmlAssistance::closingTagCompletion_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("changes");

    QTest::newRow("innermost element") << u"<div><p>text"_s << u"</"_s << u"<div><p>text</p>"_s << 2;
    QTest::newRow("spelt as its opener") << u"<DIV>x"_s << u"</"_s << u"<DIV>x</DIV>"_s << 2;
    QTest::newRow("then typing goes on") << u"<b>x"_s << u"</ y"_s << u"<b>x</b> y"_s << 4;
    QTest::newRow("< alone completes nothing") << u"<b>x"_s << u"<"_s << u"<b>x<"_s << 1;
    QTest::newRow("nothing open") << u"<b>x</b>"_s << u"</"_s << u"<b>x</b></"_s << 2;
    QTest::newRow("in a comment") << u"<b><!-- "_s << u"</"_s << u"<b><!-- </"_s << 2;
    QTest::newRow("slash alone") << u"<b>a"_s << u"/"_s << u"<b>a/"_s << 1;
    QTest::newRow("after wide characters") << u"<\u00E9>\U0001F600<b>\u4E2D"_s << u"</"_s
        << u"<\u00E9>\U0001F600<b>\u4E2D</b>"_s << 2;
    QTest::newRow("a wide name") << u"<x\u00E9\U0001F600>a"_s << u"</"_s << u"<x\u00E9\U0001F600>a</x\u00E9\U0001F600>"_s << 2;

    // The elements a hand-written page closes by hand.
    QTest::newRow("th") << u"<th>Name"_s << u"</th>"_s << u"<th>Name</th>"_s << 2;
    QTest::newRow("td") << u"<tr><td>1"_s << u"</td>"_s << u"<tr><td>1</td>"_s << 2;
    QTest::newRow("tr") << u"<table><tr><td>1</td>"_s << u"</tr>"_s << u"<table><tr><td>1</td></tr>"_s << 2;
    QTest::newRow("table") << u"<table><tr><td>1</td></tr>"_s << u"</table>"_s
                           << u"<table><tr><td>1</td></tr></table>"_s << 2;
    QTest::newRow("b") << u"<b>bold"_s << u"</b>"_s << u"<b>bold</b>"_s << 2;
    QTest::newRow("i") << u"<i>it"_s << u"</i>"_s << u"<i>it</i>"_s << 2;
    QTest::newRow("a") << u"<a href=\"x.htm\">link"_s << u"</a>"_s << u"<a href=\"x.htm\">link</a>"_s << 2;
    QTest::newRow("h1") << u"<h1>Title"_s << u"</h1>"_s << u"<h1>Title</h1>"_s << 2;
    QTest::newRow("p") << u"<p>text"_s << u"</p>"_s << u"<p>text</p>"_s << 2;
    QTest::newRow("li") << u"<ul><li>one"_s << u"</li>"_s << u"<ul><li>one</li>"_s << 2;
    QTest::newRow("ul") << u"<ul><li>one</li>"_s << u"</ul>"_s << u"<ul><li>one</li></ul>"_s << 2;
    QTest::newRow("div") << u"<div>x"_s << u"</div>"_s << u"<div>x</div>"_s << 2;
    QTest::newRow("title") << u"<TITLE> Home"_s << u"</TITLE>"_s << u"<TITLE> Home</TITLE>"_s << 2;
    QTest::newRow("a wide name typed in full") << u"<x\u00E9\U0001F600>a"_s << u"</x\u00E9\U0001F600>"_s
        << u"<x\u00E9\U0001F600>a</x\u00E9\U0001F600>"_s << 2;
    QTest::newRow("two in a row") << u"<div><p>x"_s << u"</p></div>"_s << u"<div><p>x</p></div>"_s << 4;
    // A key that differs ends it and is typed after the completion.
    QTest::newRow("partial, then a space") << u"<th>x"_s << u"</t y"_s << u"<th>x</th> y"_s << 4;
    QTest::newRow("partial, then another letter") << u"<th>x"_s << u"</tx"_s << u"<th>x</th>x"_s << 3;
    QTest::newRow("another name") << u"<b>x"_s << u"</i>"_s << u"<b>x</b>i>"_s << 4;
    // A name typed in another case than its opener's: the page holds what was typed.
    QTest::newRow("the case differs") << u"<B>x"_s << u"</b>"_s << u"<B>x</b>"_s << 4;
    QTest::newRow("the case differs, a longer name") << u"<TH>x"_s << u"</th>"_s << u"<TH>x</th>"_s << 5;
    QTest::newRow("the case differs after a letter typed over") << u"<Div>x"_s << u"</DIV>"_s << u"<Div>x</DIV>"_s << 5;
    QTest::newRow("the case differs, then other text") << u"<B>x"_s << u"</b y"_s << u"<B>x</b y"_s << 5;
    QTest::newRow("ended once typed over") << u"<b>x"_s << u"</b>>"_s << u"<b>x</b>>"_s << 3;
    QTest::newRow("nothing completed") << u"<b>x</b>"_s << u"</b>"_s << u"<b>x</b></b>"_s << 4;
}

void TestHtmlAssistance::closingTagCompletion()
{
    QFETCH(QString, page);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, changes);

    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(page);
    editor.setSelStart(editor.length());
    QSignalSpy changed(&editor, &Editor::changed);
    type(editor, typed);
    QCOMPARE(editor.text(), expected);
    QCOMPARE(editor.selStart(), editor.length());
    QVERIFY(!editor.hasSelection());
    QCOMPARE(changed.size(), changes);
}

void TestHtmlAssistance::completionUndoneInOneStep()
{
    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(u"<div>x"_s);
    editor.setSelStart(editor.length());
    QTest::keyClicks(editor.focusProxy(), u"</"_s);
    QCOMPARE(editor.text(), u"<div>x</div>"_s);
    editor.undo();
    QCOMPARE(editor.text(), u"<div>x</"_s);
    QCOMPARE(editor.selStart(), 8);
    editor.redo();
    QCOMPARE(editor.text(), u"<div>x</div>"_s);
}

// A caret move, a click or a change between "</" and the rest of the closing
// tag: the rest is typed as usual.
void TestHtmlAssistance::typeOverEnds_data()
{
    QTest::addColumn<EditorStep>("between");

    QTest::newRow("arrow keys away and back") << EditorStep([](Editor &editor) {
        QTest::keyClick(editor.focusProxy(), Qt::Key_Left);
        QTest::keyClick(editor.focusProxy(), Qt::Key_Right);
    });
    QTest::newRow("a click where the caret is") << EditorStep([](Editor &editor) {
        const QPoint at = StylingProbe::pointAt(editor, editor.selStart());
        QTest::mouseClick(static_cast<QAbstractScrollArea *>(editor.focusProxy())->viewport(), Qt::LeftButton,
                          Qt::KeyboardModifiers(), at);
    });
    QTest::newRow("the caret put where it is") << EditorStep([](Editor &editor) {
        editor.setSelStart(editor.selStart());
    });
    QTest::newRow("Escape") << EditorStep([](Editor &editor) { QTest::keyClick(editor.focusProxy(), Qt::Key_Escape); });
    QTest::newRow("a change elsewhere") << EditorStep([](Editor &editor) {
        editor.replaceRange(0, 0, u" "_s);
    });
}

void TestHtmlAssistance::typeOverEnds()
{
    QFETCH(EditorStep, between);

    Editor editor;
    editor.resize(400, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setHtmlAssistance(true);
    editor.setText(u"<b>x"_s);
    editor.setSelStart(editor.length());
    type(editor, u"</"_s);
    QCOMPARE(editor.text(), u"<b>x</b>"_s);
    between(editor);
    QVERIFY(!editor.hasSelection());
    const int caret = editor.selStart();
    const QString before = editor.text();
    type(editor, u"b>"_s);
    QCOMPARE(editor.text(), QString(before).insert(caret, u"b>"_s));
    QCOMPARE(editor.selStart(), caret + 2);
}

// One undo takes the completion back as before; typing over it added no step.
void TestHtmlAssistance::typeOverUndoneWithTheCompletion()
{
    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(u"<div>x"_s);
    editor.setSelStart(editor.length());
    type(editor, u"</div>"_s);
    QCOMPARE(editor.text(), u"<div>x</div>"_s);
    editor.undo();
    QCOMPARE(editor.text(), u"<div>x</"_s);
    QCOMPARE(editor.selStart(), 8);
    editor.undo();
    QCOMPARE(editor.text(), u"<div>x"_s);
    editor.redo();
    editor.redo();
    QCOMPARE(editor.text(), u"<div>x</div>"_s);
    // Undone, the completion's stretch is gone: what is typed then is typed.
    editor.undo();
    type(editor, u"div>"_s);
    QCOMPARE(editor.text(), u"<div>x</div>"_s);
    QCOMPARE(editor.selStart(), editor.length());
}

// A closing tag typed in a case of its own: undo takes back the typed name,
// then gives the completion back, then takes that back too.
void TestHtmlAssistance::typeOverInAnotherCaseUndone()
{
    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(u"<B>x"_s);
    editor.setSelStart(editor.length());
    type(editor, u"</b>"_s);
    QCOMPARE(editor.text(), u"<B>x</b>"_s);
    QStringList undone;
    for (int step = 0; step < 3; ++step) {
        editor.undo();
        undone << editor.text();
    }
    QCOMPARE(undone, (QStringList{u"<B>x</"_s, u"<B>x</B>"_s, u"<B>x</"_s}));
    editor.undo();
    QCOMPARE(editor.text(), u"<B>x"_s);
}

// Shift held for ">" (a key press of its own on a real keyboard) is no key
// that differs.
void TestHtmlAssistance::typeOverKeptAcrossShift()
{
    Editor editor;
    editor.setHtmlAssistance(true);
    editor.setText(u"<th>x"_s);
    editor.setSelStart(editor.length());
    type(editor, u"</th"_s);
    QTest::keyPress(editor.focusProxy(), Qt::Key_Shift);
    QTest::keyClick(editor.focusProxy(), Qt::Key_Greater, Qt::ShiftModifier);
    QTest::keyRelease(editor.focusProxy(), Qt::Key_Shift);
    QCOMPARE(editor.text(), u"<th>x</th>"_s);
}

void TestHtmlAssistance::nothingWhenOff()
{
    Editor editor;
    editor.setText(u"<div>x</span>"_s);
    editor.setSelStart(editor.length());
    QTest::keyClicks(editor.focusProxy(), u"</"_s);
    QCOMPARE(editor.text(), u"<div>x</span></"_s);
    QVERIFY(!editor.isColoured());
    QSignalSpy updated(&editor, &Editor::marksUpdated);
    QVERIFY(!updated.wait(600));
    QVERIFY(editor.balanceMarks().isEmpty());
}

QTEST_MAIN(TestHtmlAssistance)
#include "tst_htmlassistance.moc"
