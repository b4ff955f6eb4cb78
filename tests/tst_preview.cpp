// The live preview: the engine's pane (rendering, the page's folder, the
// scroll position, links, a stuck or killed render process) and the panel
// that decides when to render.
#include "EngineSetup.h"
#include "PreviewPane.h"

#include <preview/PreviewPanel.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <csignal>

#include <sys/stat.h>

namespace {

const int kLoadTimeoutMs = 30000;

// Stands in for the desktop's browser.
class DesktopBrowser : public QObject {
    Q_OBJECT

public:
    DesktopBrowser()
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopBrowser() override
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// The value of a script run in the page, once it answers.
QVariant evaluate(PreviewPane &pane, const QString &script)
{
    QVariant result;
    bool answered = false;
    pane.view()->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, kLoadTimeoutMs))
        qWarning("the page did not answer: %s", qPrintable(script));
    return result;
}

bool renderAndWait(PreviewPane &pane, const QString &text, const QString &path)
{
    QSignalSpy rendered(&pane, &PreviewPane::rendered);
    pane.render(text, path);
    return rendered.wait(kLoadTimeoutMs) && rendered.constFirst().constFirst().toBool();
}

struct ShownPane {
    explicit ShownPane(LivePreview::EndingHandler ended = {}) : pane(nullptr, std::move(ended))
    {
        pane.resize(600, 400);
        pane.show();
    }
    PreviewPane pane;
};

QString tallPage(const QString &marker)
{
    QString page = QStringLiteral("<h1>%1</h1>").arg(marker);
    for (int i = 0; i < 200; ++i)
        page += QStringLiteral("<p>Paragraph %1</p>").arg(i);
    return page;
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sandboxOnlyForRoot_data();
    void sandboxOnlyForRoot();
    void rendersTheText_data();
    void rendersTheText();
    void loadsFromThePagesFolder_data();
    void loadsFromThePagesFolder();
    void keepsTheScrollPosition();
    void renderLeavesTheFocusWhereItIs();
    void linksGoToTheDesktop_data();
    void linksGoToTheDesktop();
    void scriptsCannotLeaveThePage();
    void endlessScriptIsEnded();
    void killedRenderProcessOffersReload();
    void panelRendersAfterThePause();
    void panelCreatesTheEngineWhenFirstShown();
    void largePageWaitsForSaveOrF5();

private:
    QTemporaryDir m_folder;
    QString pagePath(const QString &name = QStringLiteral("page.htm")) const { return m_folder.filePath(name); }
};

void TestPreview::sandboxOnlyForRoot_data()
{
    QTest::addColumn<uint>("user");
    QTest::addColumn<bool>("disabled");
    QTest::newRow("root") << 0u << true;
    QTest::newRow("normal user") << 1000u << false;
}

void TestPreview::sandboxOnlyForRoot()
{
    QFETCH(uint, user);
    QFETCH(bool, disabled);
    const QByteArray before = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    EngineSetup::applySandboxRule(user);
    QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), disabled);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", before);
    if (before.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
}

void TestPreview::rendersTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("heading");
    QTest::newRow("heading") << "<HTML><BODY><H1>Typed heading</H1></BODY></HTML>" << "page.htm" << "Typed heading";
    // Served as UTF-8 whatever the page declares, since the editor holds Unicode.
    QTest::newRow("beyond ASCII") << "<META CHARSET=\"windows-1252\"><H1>Grüße € 😀</H1>" << "page.htm"
                                  << "Grüße € 😀";
    QTest::newRow("untitled page") << "<H1>Untitled</H1>" << "Untitled" << "Untitled";
    QTest::newRow("name with spaces and #") << "<H1>Odd name</H1>" << "my page #2.html" << "Odd name";
}

void TestPreview::rendersTheText()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, heading);
    ShownPane shown;
    QVERIFY(renderAndWait(shown.pane, text, pagePath(name)));
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(), heading);
}

void TestPreview::loadsFromThePagesFolder_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("width");  // 0: the picture does not load
    QTest::newRow("relative picture") << "pictures/red.png" << 40;
    QTest::newRow("absolute path") << m_folder.filePath(QStringLiteral("pictures/red.png")) << 40;
    QTest::newRow("missing picture") << "pictures/none.png" << 0;
    // A named pipe would never end: it is refused instead of read.
    QTest::newRow("named pipe") << "pipe.png" << 0;
    QTest::newRow("folder") << "pictures" << 0;
}

void TestPreview::loadsFromThePagesFolder()
{
    QFETCH(QString, source);
    QFETCH(int, width);
    QDir(m_folder.path()).mkpath(QStringLiteral("pictures"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_folder.filePath(QStringLiteral("pictures/red.png"))));
    const QString pipe = m_folder.filePath(QStringLiteral("pipe.png"));
    if (!QFile::exists(pipe))
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    ShownPane shown;
    const QString page = QStringLiteral("<H1>Pictures</H1><IMG SRC=\"%1\">").arg(source);
    QVERIFY(renderAndWait(shown.pane, page, pagePath()));
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.images[0].complete")).toBool(), true);
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.images[0].naturalWidth")).toInt(), width);
}

void TestPreview::keepsTheScrollPosition()
{
    ShownPane shown;
    QVERIFY(renderAndWait(shown.pane, tallPage(QStringLiteral("first")), pagePath()));
    evaluate(shown.pane, QStringLiteral("window.scrollTo(0, 700); window.scrollY"));
    QTRY_COMPARE_WITH_TIMEOUT(shown.pane.view()->page()->scrollPosition().y(), 700.0, kLoadTimeoutMs);

    QVERIFY(renderAndWait(shown.pane, tallPage(QStringLiteral("second")), pagePath()));
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("second"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown.pane, QStringLiteral("window.scrollY")).toInt(), 700, kLoadTimeoutMs);
}

void TestPreview::renderLeavesTheFocusWhereItIs()
{
    QWidget window;
    auto *editor = new QLineEdit(&window);
    auto *pane = new PreviewPane(&window, {});
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(editor);
    layout->addWidget(pane);
    window.resize(800, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());

    // Even a page that asks for the focus for one of its fields.
    QVERIFY(renderAndWait(*pane, QStringLiteral("<INPUT AUTOFOCUS><H1>Focus</H1>"), pagePath()));
    QVERIFY(renderAndWait(*pane, QStringLiteral("<INPUT AUTOFOCUS><H1>Again</H1>"), pagePath()));
    QVERIFY(editor->hasFocus());
}

void TestPreview::linksGoToTheDesktop_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QUrl>("opened");  // empty: nothing goes to the desktop
    QTest::newRow("relative") << "<A HREF=\"other.htm\">" << QUrl::fromLocalFile(pagePath(QStringLiteral("other.htm")));
    QTest::newRow("web address") << "<A HREF=\"https://example.org/a\">" << QUrl(QStringLiteral("https://example.org/a"));
    QTest::newRow("new window") << "<A HREF=\"https://example.org/b\" TARGET=\"_blank\">"
                                << QUrl(QStringLiteral("https://example.org/b"));
    QTest::newRow("place in the page") << "<A HREF=\"#end\">" << QUrl();
}

void TestPreview::linksGoToTheDesktop()
{
    QFETCH(QString, link);
    QFETCH(QUrl, opened);
    DesktopBrowser browser;
    ShownPane shown;
    const QString page = QStringLiteral("<BODY STYLE=\"margin:0\">%1<SPAN STYLE=\"display:block;width:200px;height:50px\">"
                                        "the link</SPAN></A><H1>Still here</H1><DIV STYLE=\"height:3000px\"></DIV>"
                                        "<P ID=\"end\">end</P></BODY>")
                             .arg(link);
    QVERIFY(renderAndWait(shown.pane, page, pagePath()));
    const QUrl pageUrl = shown.pane.view()->url();

    QWidget *input = shown.pane.view()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 25));
    if (opened.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown.pane, QStringLiteral("location.hash")).toString(), QStringLiteral("#end"),
                                  kLoadTimeoutMs);
        QVERIFY(browser.opened.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 1, kLoadTimeoutMs);
        QCOMPARE(browser.opened.constFirst(), opened);
    }
    QCOMPARE(shown.pane.view()->url().adjusted(QUrl::RemoveFragment), pageUrl);
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Still here"));
}

void TestPreview::scriptsCannotLeaveThePage()
{
    DesktopBrowser browser;
    ShownPane shown;
    QFile other(pagePath(QStringLiteral("elsewhere.htm")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("<H1>Elsewhere</H1>");
    other.close();
    QVERIFY(renderAndWait(shown.pane, QStringLiteral("<H1>Here</H1>"), pagePath()));
    const QUrl pageUrl = shown.pane.view()->url();

    // The navigation is refused: the page that asked for it stays and keeps running.
    evaluate(shown.pane, QStringLiteral("location.href = 'elsewhere.htm'; setTimeout(() => document.title = 'after', 500); 0"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown.pane, QStringLiteral("document.title")).toString(), QStringLiteral("after"),
                              kLoadTimeoutMs);
    QCOMPARE(shown.pane.view()->url(), pageUrl);
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Here"));
    QVERIFY(browser.opened.isEmpty());
}

void TestPreview::endlessScriptIsEnded()
{
    std::optional<LivePreview::Ending> ending;
    ShownPane shown([&](LivePreview::Ending why) { ending = why; });
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(100);

    shown.pane.render(QStringLiteral("<H1>Looping</H1><SCRIPT>for (;;) {}</SCRIPT>"), pagePath());
    // The program's own event loop goes on meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(ending.has_value(), 4 * PreviewPane::kAnswerTimeoutMs + kLoadTimeoutMs);
    QCOMPARE(*ending, LivePreview::Ending::StoppedAnswering);
    QVERIFY(ticks > 0);

    // The next render starts afresh.
    QVERIFY(renderAndWait(shown.pane, QStringLiteral("<H1>Fixed</H1>"), pagePath()));
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Fixed"));
}

void TestPreview::killedRenderProcessOffersReload()
{
    QString text = QStringLiteral("<H1>Before</H1>");
    PreviewPanel panel({[&] { return text; }, [&] { return int(text.size()); }, [this] { return pagePath(); }}, nullptr,
                       [] { return &createLivePreview; });
    panel.resize(600, 400);
    panel.show();
    QTRY_VERIFY(panel.hasEngine());
    auto *pane = static_cast<PreviewPane *>(panel.preview());
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->page()->renderProcessPid() > 0, kLoadTimeoutMs);
    QSignalSpy ended(pane->view()->page(), &QWebEnginePage::renderProcessTerminated);
    QCOMPARE(::kill(static_cast<pid_t>(pane->view()->page()->renderProcessPid()), SIGKILL), 0);
    QVERIFY(ended.wait(kLoadTimeoutMs));

    QCOMPARE(panel.noteText(), QStringLiteral("The page's render process was killed."));
    auto *reload = panel.findChild<QPushButton *>(QStringLiteral("PreviewReload"));
    QVERIFY(reload && reload->isVisible());

    text = QStringLiteral("<H1>After</H1>");
    QSignalSpy rendered(pane, &PreviewPane::rendered);
    QTest::mouseClick(reload, Qt::LeftButton);
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QVERIFY(panel.noteText().isEmpty());
    // The killed process's own load may report its end after the new one began.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*pane, QStringLiteral("document.querySelector('h1').textContent")).toString(),
                              QStringLiteral("After"), kLoadTimeoutMs);
}

void TestPreview::panelRendersAfterThePause()
{
    QString text = QStringLiteral("<H1></H1>");
    PreviewPanel panel({[&] { return text; }, [&] { return int(text.size()); }, [this] { return pagePath(); }}, nullptr,
                       [] { return &createLivePreview; });
    panel.resize(600, 400);
    panel.show();
    QTRY_VERIFY(panel.hasEngine());
    auto *pane = static_cast<PreviewPane *>(panel.preview());
    QSignalSpy first(pane, &PreviewPane::rendered);
    QVERIFY(first.wait(kLoadTimeoutMs));

    // Typing "Hello" a key at a time: the pause starts again with each key,
    // so the page is rendered once, with all of it.
    QSignalSpy rendered(pane, &PreviewPane::rendered);
    for (const QString &typed : {QStringLiteral("H"), QStringLiteral("He"), QStringLiteral("Hel"), QStringLiteral("Hell"),
                                 QStringLiteral("Hello")}) {
        text = QStringLiteral("<H1>%1</H1>").arg(typed);
        panel.pageEdited();
    }
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QCOMPARE(evaluate(*pane, QStringLiteral("document.querySelector('h1').textContent")).toString(), QStringLiteral("Hello"));
    QCOMPARE(rendered.size(), 1);
}

void TestPreview::panelCreatesTheEngineWhenFirstShown()
{
    int made = 0;
    QString text = QStringLiteral("<H1>Shown</H1>");
    PreviewPanel panel({[&] { return text; }, [&] { return int(text.size()); }, [this] { return pagePath(); }}, nullptr,
                       [&] {
                           ++made;
                           return &createLivePreview;
                       });
    panel.pageEdited();
    panel.pageSaved();
    panel.refresh();
    QCOMPARE(made, 0);
    QVERIFY(!panel.hasEngine());

    panel.resize(600, 400);
    panel.show();
    QTRY_COMPARE(made, 1);
    auto *pane = static_cast<PreviewPane *>(panel.preview());
    QSignalSpy rendered(pane, &PreviewPane::rendered);
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QCOMPARE(evaluate(*pane, QStringLiteral("document.querySelector('h1').textContent")).toString(), QStringLiteral("Shown"));

    panel.hide();
    panel.show();
    QTest::qWait(0);
    QCOMPARE(made, 1);
}

void TestPreview::largePageWaitsForSaveOrF5()
{
    QString text = QStringLiteral("<H1>Large</H1>");
    int length = PreviewPanel::kLargePageLength;
    PreviewPanel panel({[&] { return text; }, [&] { return length; }, [this] { return pagePath(); }}, nullptr,
                       [] { return &createLivePreview; });
    panel.resize(600, 400);
    panel.show();
    QTRY_VERIFY(panel.hasEngine());
    auto *pane = static_cast<PreviewPane *>(panel.preview());
    QSignalSpy rendered(pane, &PreviewPane::rendered);
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    const QString note = panel.noteText();
    QVERIFY2(note.contains(QStringLiteral("F5")), qPrintable(note));

    rendered.clear();
    text = QStringLiteral("<H1>Typed</H1>");
    panel.pageEdited();
    QTest::qWait(2 * PreviewPanel::kPauseMs);
    QCOMPARE(rendered.size(), 0);
    QCOMPARE(panel.noteText(), note);

    panel.refreshAction()->trigger();  // F5
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QCOMPARE(evaluate(*pane, QStringLiteral("document.querySelector('h1').textContent")).toString(), QStringLiteral("Typed"));

    text = QStringLiteral("<H1>Saved</H1>");
    panel.pageSaved();
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QCOMPARE(evaluate(*pane, QStringLiteral("document.querySelector('h1').textContent")).toString(), QStringLiteral("Saved"));

    // Small again: the note goes and the pane follows the typing.
    length = 100;
    text = QStringLiteral("<H1>Small</H1>");
    panel.pageEdited();
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QVERIFY(panel.noteText().isEmpty());
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
