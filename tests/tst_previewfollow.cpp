// The preview and the page's text side by side, in the real engine: the
// element the caret is in framed in the preview (read back from the
// program's own script world), a click with Ctrl held telling where the
// element's tag is, a plain click still following its link, and a page's
// script that can neither see the program's world nor choose a place in
// the text by itself.
#include "DesktopRecorder.h"
#include "PageElements.h"
#include "PreviewPane.h"
#include "ScriptedDesktop.h"

#include <preview/CaretFollower.h>
#include <preview/PreviewPanel.h>

#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::Literals::StringLiterals;

namespace {

const int kLoadTimeoutMs = 30000;

QVariant evaluate(PreviewPane &pane, const QString &script, quint32 world = 0)
{
    QVariant result;
    bool answered = false;
    pane.view()->page()->runJavaScript(script, world, [&](const QVariant &value) {
        result = value;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, kLoadTimeoutMs))
        qWarning("the page did not answer: %s", qPrintable(script));
    return result;
}

// The id of the element framed, as the program's own world of the page
// knows it: its tag name when it has none, "" when nothing is framed.
QString framed(PreviewPane &pane)
{
    return evaluate(pane, u"(() => { const e = pennixElements.framed(); return e ? (e.id || e.localName) : ''; })()"_s,
                    PageElements::kWorld)
        .toString();
}

// A text with "|" for the caret.
std::pair<QString, int> withCaret(QString text)
{
    const int caret = static_cast<int>(text.indexOf(u'|'));
    text.remove(caret, 1);
    return {text, caret};
}

// The middle of the element with that id, in the view's pixels.
QPoint centreOf(PreviewPane &pane, const QString &id)
{
    const QVariantList box =
        evaluate(pane, u"(() => { const b = document.getElementById('%1').getBoundingClientRect();"
                       " return [b.left + b.width / 2, b.top + b.height / 2]; })()"_s.arg(id))
            .toList();
    return box.size() == 2 ? QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())) : QPoint();
}

// A panel on a page of the test's own, beside a field that stands for the
// editor and has the focus.
struct FollowingPanel {
    explicit FollowingPanel(const QString &folder)
        : panel({[this] { return text; }, [this] { return int(text.size()); },
                 [folder] { return QDir(folder).filePath(u"page.htm"_s); }, [folder] { return folder; },
                 [this] { return caret; }},
                &window, [] { return &createLivePreview; })
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&editor);
        layout->addWidget(&panel);
        window.resize(700, 600);
    }
    PreviewPane &pane() { return *static_cast<PreviewPane *>(panel.preview()); }
    // Shows the page, "|" for the caret, with the caret's element followed
    // and the focus in the editor.
    bool show(const QString &page)
    {
        std::tie(text, caret) = withCaret(page);
        panel.setFollowsCaret(true);
        // Shown the first time, the panel renders the page.
        const bool first = !panel.hasEngine();
        if (first)
            window.show();
        window.activateWindow();
        editor.setFocus();
        if (!panel.hasEngine() || !QTest::qWaitForWindowActive(&window))
            return false;
        QSignalSpy rendered(&pane(), &PreviewPane::rendered);
        if (!first)
            panel.refresh();
        return rendered.wait(kLoadTimeoutMs) && rendered.constLast().constFirst().toBool();
    }
    void moveCaret(const QString &page)
    {
        std::tie(text, caret) = withCaret(page);
        panel.caretMoved();
    }

    QString text;
    int caret = 0;
    QWidget window;
    QLineEdit editor{&window};
    PreviewPanel panel;
};

// A pane whose renders the test asks for itself, followed as the panel
// follows its own: typing changes the text, but no render follows.
struct FollowedPane {
    FollowedPane() : follower({[this] { return text; }, [this] { return caret; }}, 10)
    {
        LivePreview::Handlers handlers;
        handlers.loaded = [this](const LivePreview::Elements &elements) {
            follower.shown(elements);
            ++loads;
        };
        pane = std::make_unique<PreviewPane>(nullptr, std::move(handlers));
        follower.setPreview(pane.get());
        pane->resize(600, 400);
        pane->show();
    }
    bool render(const QString &page, const QString &folder)
    {
        const int before = loads;
        text = page;
        pane->render(text, QDir(folder).filePath(u"page.htm"_s), folder, true);
        return QTest::qWaitFor([&] { return loads > before; }, kLoadTimeoutMs);
    }
    void type(const QString &page)
    {
        std::tie(text, caret) = withCaret(page);
        follower.textEdited();
        follower.caretMoved();
    }
    QString text;
    int caret = 0;
    std::unique_ptr<PreviewPane> pane;
    CaretFollower follower;
    int loads = 0;
};

} // namespace

class TestPreviewFollow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The panel goes while the engine is still there.
    void cleanupTestCase() { m_panel.reset(); }
    void framesTheCaretsElement_data();
    void framesTheCaretsElement();
    void frameMovesWithTheCaret();
    void framesTheRightElementOfAnOlderRender_data();
    void framesTheRightElementOfAnOlderRender();
    void scrollsTheFrameIntoViewAndKeepsTheFocus();
    void followsAfterTyping();
    void followingTurnedOff();
    void ctrlClickFindsTheTag_data();
    void ctrlClickFindsTheTag();
    void plainClickStillFollowsTheLink();
    void linkToASiteFileGoesToTheWebBrowser();
    void pageScriptCannotChooseAPlace();

private:
    // One panel for every test, with its page.
    FollowingPanel &shown(const QString &page)
    {
        if (!m_panel)
            m_panel = std::make_unique<FollowingPanel>(m_folder.path());
        if (!m_panel->show(page))
            qWarning("the page did not load");
        return *m_panel;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<FollowingPanel> m_panel;
};

void TestPreviewFollow::framesTheCaretsElement_data()
{
    QTest::addColumn<QString>("page");  // "|" is the caret
    QTest::addColumn<QString>("framed");
    const QString head = u"<!DOCTYPE html><html><head><title>Page</title></head><body>\r\n"_s;
    QTest::newRow("paragraph") << head + "<h1 id=\"h\">Title</h1>\r\n<p id=\"p\">Some te|xt</p>\r\n</body></html>" << "p";
    QTest::newRow("in a paragraph's opening tag") << head + "<p id=\"p\" cl|ass=\"x\">Text</p>" << "p";
    QTest::newRow("table cell") << head + "<table id=\"t\"><tbody><tr><td id=\"a\">a</td><td id=\"b\">b|</td></tr></tbody>"
                                          "</table>"
                                << "b";
    QTest::newRow("cell of an unwritten tbody") << head + "<table>\r\n<tr><td id=\"a\">a</td></tr>\r\n"
                                                          "<tr><td id=\"c\">c|</td></tr>\r\n</table>"
                                                << "c";
    QTest::newRow("item whose closing tag is left out")
        << head + "<ul>\r\n<li id=\"one\">one\r\n<li id=\"two\">tw|o\r\n<li id=\"three\">three\r\n</ul>" << "two";
    QTest::newRow("paragraph left open before a list")
        << "<p id=\"a\">first\r\n<p id=\"b\">sec|ond\r\n<ul><li id=\"i\">item</ul>" << "b";
    QTest::newRow("in a closing tag") << head + "<div id=\"d\"><p id=\"p\">a</p></d|iv>" << "d";
    QTest::newRow("a picture") << head + "<p id=\"p\"><img id=\"pic\" src=\"none.png\" wid|th=\"40\" height=\"30\"></p>"
                               << "pic";
    // Nothing in the head shows: nothing is framed.
    QTest::newRow("in the title") << head.left(45) + "|" + head.mid(45) + "<p>a</p>" << "";
}

void TestPreviewFollow::framesTheCaretsElement()
{
    QFETCH(QString, page);
    QFETCH(QString, framed);
    FollowingPanel &f = shown(page);
    QTRY_COMPARE_WITH_TIMEOUT(::framed(f.pane()), framed, kLoadTimeoutMs);
    // The frame is the program's: the page's own world sees none of it.
    QCOMPARE(evaluate(f.pane(), u"typeof pennixElements"_s).toString(), u"undefined"_s);
    QCOMPARE(evaluate(f.pane(), u"document.querySelector('pennix-caret-frame')?.shadowRoot ?? null"_s), QVariant());
    QVERIFY(f.editor.hasFocus());
}

void TestPreviewFollow::frameMovesWithTheCaret()
{
    const QString page = u"<h1 id=\"h\">T|itle</h1><p id=\"p\">Text <b id=\"b\">bold</b> text</p>"_s;
    FollowingPanel &f = shown(page);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"h"_s, kLoadTimeoutMs);
    f.moveCaret(u"<h1 id=\"h\">Title</h1><p id=\"p\">Text <b id=\"b\">bo|ld</b> text</p>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"b"_s, kLoadTimeoutMs);
    f.moveCaret(u"<h1 id=\"h\">Title</h1><p id=\"p\">Text <b id=\"b\">bold</b> te|xt</p>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"p"_s, kLoadTimeoutMs);
}

void TestPreviewFollow::framesTheRightElementOfAnOlderRender_data()
{
    QTest::addColumn<QString>("rendered");
    QTest::addColumn<QString>("now");  // "|" is the caret
    QTest::addColumn<QString>("framed");
    const QString page = u"<h1 id=\"h\">Title</h1>\r\n<p id=\"a\">first</p>\r\n<p id=\"b\">second</p>\r\n"_s;
    QTest::newRow("text typed into the paragraph") << page << page.left(35) + "and |" + page.mid(35) << "a";
    QTest::newRow("a paragraph typed before the caret's")
        << page << page.left(22) + "<p>new</p>\r\n" + page.mid(22, 42) + "|" + page.mid(64) << "b";
    // Not in the page the preview shows yet: the element around it.
    QTest::newRow("in a paragraph typed since") << page << page.left(22) + "<p>new|</p>\r\n" + page.mid(22) << "body";
    QTest::newRow("in a paragraph whose tag changed")
        << page << page.left(22) + "<p id=\"x\">fi|rst</p>" + page.mid(40) << "body";
    QTest::newRow("a cell typed since into a row") << "<table><tr id=\"r\"><td id=\"a\">a</td></tr></table>"
                                                   << "<table><tr id=\"r\"><td id=\"a\">a</td><td>new|</td></tr></table>"
                                                   << "r";
    QTest::newRow("a row typed since into an unwritten tbody")
        << "<table><tr><td id=\"a\">a</td></tr></table>"
        << "<table><tr><td id=\"a\">a</td></tr><tr><td>new|</td></tr></table>" << "tbody";
}

void TestPreviewFollow::framesTheRightElementOfAnOlderRender()
{
    QFETCH(QString, rendered);
    QFETCH(QString, now);
    QFETCH(QString, framed);
    FollowedPane followed;
    QVERIFY(followed.render(rendered, m_folder.path()));
    followed.type(now);
    QTRY_COMPARE_WITH_TIMEOUT(::framed(*followed.pane), framed, kLoadTimeoutMs);
}

void TestPreviewFollow::scrollsTheFrameIntoViewAndKeepsTheFocus()
{
    QString page = u"<h1 id=\"top\">Top|</h1>"_s;
    for (int i = 0; i < 100; ++i)
        page += u"<p>Paragraph %1</p>\r\n"_s.arg(i);
    page += u"<p id=\"last\">The last</p>"_s;
    FollowingPanel &f = shown(page);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"top"_s, kLoadTimeoutMs);
    evaluate(f.pane(), u"window.scrollTo(0, 0)"_s);

    f.moveCaret(QString(page).remove(u'|').replace(u"The last"_s, u"The l|ast"_s));
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"last"_s, kLoadTimeoutMs);
    QVERIFY(evaluate(f.pane(), u"window.scrollY"_s).toInt() > 1000);
    const QVariantList inView = evaluate(f.pane(), u"(() => { const b = document.getElementById('last')"
                                                   ".getBoundingClientRect(); return [b.top, b.bottom, innerHeight]; })()"_s)
                                    .toList();
    QVERIFY2(inView.size() == 3 && inView[0].toDouble() >= 0 && inView[1].toDouble() <= inView[2].toDouble() + 1,
             qPrintable(QVariant(inView).toStringList().join(u' ')));
    // Back to an element already in view: no scrolling.
    const int scrolled = evaluate(f.pane(), u"window.scrollY"_s).toInt();
    f.moveCaret(QString(page).remove(u'|').replace(u"Paragraph 99<"_s, u"Paragraph 9|9<"_s));
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"p"_s, kLoadTimeoutMs);
    QCOMPARE(evaluate(f.pane(), u"window.scrollY"_s).toInt(), scrolled);
    QVERIFY(f.editor.hasFocus());
}

void TestPreviewFollow::followsAfterTyping()
{
    FollowingPanel &f = shown(u"<p id=\"a\">a|</p>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"a"_s, kLoadTimeoutMs);
    // Typed: a new paragraph, with the caret in it. Once the preview shows
    // it, it is framed.
    std::tie(f.text, f.caret) = withCaret(u"<p id=\"a\">a</p><p id=\"n\">new|</p>"_s);
    f.panel.pageEdited();
    f.panel.caretMoved();
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"n"_s, kLoadTimeoutMs);
}

void TestPreviewFollow::followingTurnedOff()
{
    FollowingPanel &f = shown(u"<h1 id=\"h\">T|itle</h1><p id=\"p\">Text</p>"_s);
    QVERIFY(f.panel.followsCaret());
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"h"_s, kLoadTimeoutMs);

    f.panel.setFollowsCaret(false);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), QString(), kLoadTimeoutMs);
    f.moveCaret(u"<h1 id=\"h\">Title</h1><p id=\"p\">Te|xt</p>"_s);
    QTest::qWait(3 * CaretFollower::kIntervalMs);
    QCOMPARE(framed(f.pane()), QString());
    // Nor after the next render.
    QSignalSpy rendered(&f.pane(), &PreviewPane::rendered);
    f.panel.refresh();
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QTest::qWait(500);
    QCOMPARE(framed(f.pane()), QString());

    f.panel.setFollowsCaret(true);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"p"_s, kLoadTimeoutMs);
}

void TestPreviewFollow::ctrlClickFindsTheTag_data()
{
    QTest::addColumn<QString>("page");  // "^" before the name that is selected
    QTest::addColumn<QString>("clicked");
    const QString head = u"<!DOCTYPE html><html><head><title>Page</title></head><body style=\"margin:0\">\r\n"_s;
    QTest::newRow("heading") << head + "<^h1 id=\"h\">Heading</h1>\r\n<p>Text</p>" << "h";
    QTest::newRow("list item left open")
        << head + "<ul>\r\n<li id=\"one\">one\r\n<^li id=\"two\">two\r\n<li>three\r\n</ul>" << "two";
    QTest::newRow("picture") << head + "<p>A picture: <^img id=\"pic\" src=\"none.png\" width=\"60\" height=\"40\"></p>"
                             << "pic";
    QTest::newRow("cell of an unwritten tbody") << head + "<table><tr><td>a</td><^TD id=\"b\">b</TD></tr></table>" << "b";
    // A click on a link with Ctrl held opens nothing and finds its tag.
    QTest::newRow("link") << head + "<p>A <^a id=\"l\" href=\"https://example.org/\">link</a></p>" << "l";
    // An element the page's script made: the element around it.
    QTest::newRow("element a script made")
        << head + "<^div id=\"d\">Before</div><script>const s = document.createElement('span'); s.id = 'made';"
                  " s.textContent = 'Made by the script'; document.getElementById('d').appendChild(s);</script>"
        << "made";
}

void TestPreviewFollow::ctrlClickFindsTheTag()
{
    QFETCH(QString, page);
    QFETCH(QString, clicked);
    DesktopRecorder browser;
    const int name = static_cast<int>(page.indexOf(u'^'));
    page.remove(name, 1);
    // The caret in a paragraph of its own, framed once the preview knows the page's elements.
    FollowingPanel &f = shown(page + u"<p id=\"caret\">c|</p>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"caret"_s, kLoadTimeoutMs);
    QSignalSpy chosen(&f.panel, &PreviewPanel::elementChosen);
    const QPoint point = centreOf(f.pane(), clicked);
    QVERIFY(!point.isNull());

    QTest::mouseClick(f.pane().view()->focusProxy(), Qt::LeftButton, Qt::ControlModifier, point);
    QTRY_COMPARE_WITH_TIMEOUT(chosen.size(), 1, kLoadTimeoutMs);
    const int start = chosen.constFirst().at(0).toInt();
    const int length = chosen.constFirst().at(1).toInt();
    QCOMPARE(start, name);
    const QString spelt = f.text.mid(start, length);
    QVERIFY2(!spelt.isEmpty() && spelt.front().isLetter() && !f.text.at(start + length).isLetterOrNumber(),
             qPrintable(spelt));
    QTest::qWait(500);
    QCOMPARE(chosen.size(), 1);
    QVERIFY(browser.opened.isEmpty());
}

void TestPreviewFollow::plainClickStillFollowsTheLink()
{
    DesktopRecorder browser;
    FollowingPanel &f = shown(u"<body style=\"margin:0\"><a id=\"l\" href=\"https://example.org/page\">"
                              "<span style=\"display:block;width:200px;height:50px\">the link|</span></a>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"span"_s, kLoadTimeoutMs);
    QSignalSpy chosen(&f.panel, &PreviewPanel::elementChosen);
    QTest::mouseClick(f.pane().view()->focusProxy(), Qt::LeftButton, {}, QPoint(100, 25));
    QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 1, kLoadTimeoutMs);
    QCOMPARE(browser.opened.constFirst(), QUrl(u"https://example.org/page"_s));
    QCOMPARE(chosen.size(), 0);
}

void TestPreviewFollow::linkToASiteFileGoesToTheWebBrowser()
{
    // The handler of HTML files is this program: the link goes to the web
    // browser all the same, with the file's address.
    ScriptedDesktop desktop;
    desktop.addRecordingEntry(u"browser.desktop"_s, u"%u"_s);
    desktop.addRecordingEntry(u"pennix.desktop"_s, u"%f"_s);
    desktop.writeFile(u"etc-xdg/mimeapps.list"_s,
                      {u"[Default Applications]"_s, u"text/html=pennix.desktop"_s, u"x-scheme-handler/https=browser.desktop"_s});
    FollowingPanel &f = shown(u"<body style=\"margin:0\"><a href=\"other.htm#part\">"
                              "<span style=\"display:block;width:200px;height:50px\">the link|</span></a>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"span"_s, kLoadTimeoutMs);
    QTest::mouseClick(f.pane().view()->focusProxy(), Qt::LeftButton, {}, QPoint(100, 25));
    QUrl other = QUrl::fromLocalFile(QDir(m_folder.path()).filePath(u"other.htm"_s));
    other.setFragment(u"part"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!desktop.started(u"browser.desktop"_s, 0).isEmpty(), kLoadTimeoutMs);
    QCOMPARE(desktop.started(u"browser.desktop"_s), QStringList{other.toString(QUrl::FullyEncoded)});
    QVERIFY(desktop.started(u"pennix.desktop"_s, 300).isEmpty());
}

void TestPreviewFollow::pageScriptCannotChooseAPlace()
{
    // The page clicks its heading itself with Ctrl held, in every way a
    // script can, looks for the program's script and sends it messages.
    const QString page = u"<body style=\"margin:0\"><h1 id=\"h\" style=\"height:100px\">Heading|</h1><script>"
                         "const h = document.getElementById('h');"
                         "function tryAll() {"
                         "  for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click'])"
                         "    h.dispatchEvent(new MouseEvent(type, {bubbles: true, ctrlKey: true, clientX: 50, clientY: 50}));"
                         "  h.click();"
                         "  try { window.pennixElements.pick(1, 50, 50); } catch (e) {}"
                         "  window.postMessage({pick: 0}, '*');"
                         "  document.title = 'tried';"
                         "}"
                         "tryAll(); setInterval(tryAll, 100);"
                         "</script>"_s;
    FollowingPanel &f = shown(page);
    QSignalSpy chosen(&f.panel, &PreviewPanel::elementChosen);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(f.pane(), u"document.title"_s).toString(), u"tried"_s, kLoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(framed(f.pane()), u"h"_s, kLoadTimeoutMs);
    QTest::qWait(1500);
    QCOMPARE(chosen.size(), 0);
    QCOMPARE(evaluate(f.pane(), u"typeof pennixElements"_s).toString(), u"undefined"_s);
    QVERIFY(f.editor.hasFocus());

    // The user's own click with Ctrl held does choose it.
    QTest::mouseClick(f.pane().view()->focusProxy(), Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
    QTRY_COMPARE_WITH_TIMEOUT(chosen.size(), 1, kLoadTimeoutMs);
}

QTEST_MAIN(TestPreviewFollow)
#include "tst_previewfollow.moc"
