// The live preview: the engine's pane (rendering, the page's site and what
// lies outside it, the scroll position, links, what a page may not open by
// itself, a stuck or killed render process) and the panel that decides when
// to render and which folder is the page's site.
#include "DesktopRecorder.h"
#include "EngineSetup.h"
#include "PreviewPane.h"
#include "SiteFolder.h"

#include <core/RecoveryStore.h>
#include <preview/PreviewPanel.h>
#include <preview/SiteRoot.h>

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

// Upper limit for one wait, in milliseconds, not a fixed pause: the waits that use it return as
// soon as their condition holds. A test with several waits may therefore run longer than this.
const int kLoadTimeoutMs = 30000;

// Stands in for the desktop's browser and mail program.
struct DesktopBrowser : DesktopRecorder {
    // The schemes of the addresses that the tests' links and scripts ask for. An address that
    // wrongly reaches the desktop, file: ones included, then shows up in the recorder's list.
    DesktopBrowser()
        : DesktopRecorder({QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")})
    {
    }
};

// The value of a script run in the page, once it answers.
QVariant evaluate(PreviewPane &pane, const QString &script)
{
    // Stays an invalid QVariant when no answer comes in time; toString() then gives an empty
    // string and toInt() gives 0, so the warning below is what tells a silent page from an empty
    // value.
    QVariant result;
    bool answered = false;
    // runJavaScript returns at once and calls back later from the event loop. Both locals are
    // captured by reference, and the wait below keeps the loop running until the callback has set
    // them.
    pane.view()->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        answered = true;
    });
    // Waiting runs the program's event loop, so timers, signals and further renders of the pane
    // may happen inside a call to evaluate().
    if (!QTest::qWaitFor([&] { return answered; }, kLoadTimeoutMs))
        qWarning("the page did not answer: %s", qPrintable(script));
    return result;
}

// Renders and waits for the pane's rendered signal. The result is false both when no signal comes
// in time and when the first one carries false, so callers check it with QVERIFY.
bool renderAndWait(PreviewPane &pane, const QString &text, const QString &path, const QString &siteRoot)
{
    // The spy has to exist before render() is called, or a signal sent early would be missed and
    // the wait would run to its limit.
    QSignalSpy rendered(&pane, &PreviewPane::rendered);
    pane.render(text, path, siteRoot, false);
    // Reads the first argument of the first signal caught, the flag for success. constFirst()
    // needs a non-empty list, which the wait before && ensures.
    return rendered.wait(kLoadTimeoutMs) && rendered.constFirst().constFirst().toBool();
}

// The page's own folder as its site.
bool renderAndWait(PreviewPane &pane, const QString &text, const QString &path)
{
    // The page needs no file on disk for this: absolutePath() works on the name alone, so
    // /tmp/x/page.htm gives /tmp/x.
    return renderAndWait(pane, text, path, QFileInfo(path).absolutePath());
}

// Writes a whole file, replacing an earlier one, and makes the folders above it first. QVERIFY2
// and QCOMPARE return from this helper only; the failure is recorded, but the caller goes on to
// its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The width is what the tests recognise the picture by: a page that loaded it reports this number
// as naturalWidth, one that did not reports 0 or nothing.
void writePicture(const QString &path, int width)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(width, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
}

// Makes a symbolic link named by the second argument that points to the first.
void link(const QString &target, const QString &link)
{
    // QFile::link fails when the name is already taken, so an older link goes first. Removing a
    // link leaves the file it points to alone.
    QFile::remove(link);
    QVERIFY2(QFile::link(target, link), qPrintable(link));
}

// A page asking its site for an address one way: by a script's request
// (synchronous XMLHttpRequest or fetch, which this engine allows for file:
// and the web only), a picture, a style sheet, a script, a module script or
// a frame; or by a frame of another origin showing it as a picture. Its
// answer, in window.answer, is what it got ("" for nothing):
// the text read, a picture's width, "styled" when the style sheet gives
// #probe its width, the value a script leaves in window.ran.
QString probePage(const QString &method, const QString &address)
{
    // tell() keeps the first answer only, so a late event, such as the frame's five second timer,
    // cannot change what a test has already read. A refusal, whether it comes as an error event, a
    // rejected promise, a thrown exception or a status other than 200, ends up as the empty
    // string, which is still an answer and not undefined.
    static const QString script = QStringLiteral(R"JS(
function tell(value) { if (window.answer === undefined) window.answer = String(value); }
function probe(method, address) {
    try {
        if (method === 'xhr') {
            const request = new XMLHttpRequest();
            request.open('GET', address, false);
            request.send();
            tell(request.status === 200 ? request.responseText : '');
        } else if (method === 'fetch') {
            fetch(address).then(r => r.ok ? r.text() : '').then(tell, () => tell(''));
        } else if (method === 'picture') {
            const picture = new Image();
            picture.onload = () => tell(picture.naturalWidth);
            picture.onerror = () => tell('');
            picture.src = address;
        } else if (method === 'style') {
            const sheet = document.createElement('link');
            sheet.rel = 'stylesheet';
            sheet.onload = sheet.onerror =
                () => tell(getComputedStyle(document.getElementById('probe')).width === '7px' ? 'styled' : '');
            sheet.href = address;
            document.head.appendChild(sheet);
        } else if (method === 'script' || method === 'module') {
            const script = document.createElement('script');
            if (method === 'module')
                script.type = 'module';
            script.onload = script.onerror = () => tell(window.ran || '');
            script.src = address;
            document.head.appendChild(script);
        } else if (method === 'foreign') {
            // A frame of another origin (sandboxed, so of none) shows the address as a picture.
            window.onmessage = message => tell(message.data);
            const frame = document.createElement('iframe');
            frame.sandbox = 'allow-scripts';
            frame.srcdoc = '<img src="' + new URL(address, location.href) + '"'
                + ' onload="parent.postMessage(String(this.naturalWidth), \'*\')" onerror="parent.postMessage(\'\', \'*\')">';
            document.body.appendChild(frame);
        } else if (method === 'frame') {
            const frame = document.createElement('iframe');
            frame.onload = () => {
                try { tell(frame.contentDocument.body.textContent); } catch (e) { tell(''); }
            };
            frame.src = address;
            document.body.appendChild(frame);
            setTimeout(() => tell(''), 5000);  // a frame refused before it loads tells nothing
        }
    } catch (e) {
        tell('');
    }
}
)JS");
    // The probe element comes before the script that calls probe(), because the style check looks
    // it up by its id. All three values go into a single arg() call on purpose: chained calls
    // would search the text already inserted, and an address such as %2e%2e/secret.txt contains
    // %2, which would be taken for a place marker.
    return QStringLiteral("<HTML><HEAD><SCRIPT>%1</SCRIPT></HEAD><BODY><DIV ID=\"probe\" STYLE=\"position:absolute\">"
                          "probe</DIV><SCRIPT>probe('%2', '%3')</SCRIPT></BODY></HTML>")
        .arg(script, method, address);
}

// A pane whose links go to the desktop's handler of their scheme.
LivePreview::Handlers desktopHandlers(std::function<void(LivePreview::Ending)> ended = {})
{
    // Joins the two ways a pane reports to the outside: the ended callback goes to the test that
    // passed one, and open goes through QDesktopServices, where a DesktopBrowser alive at the time
    // picks the address up.
    LivePreview::Handlers handlers;
    handlers.ended = std::move(ended);
    handlers.open = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return handlers;
}

// A pane on screen for the length of one test. Destroying it with the test's scope gives the next
// data row a new pane, with no page or scroll position left from the last.
struct ShownPane {
    explicit ShownPane(std::function<void(LivePreview::Ending)> ended = {}) : pane(nullptr, desktopHandlers(std::move(ended)))
    {
        // The size matters to tests that click at fixed points and to those that scroll: the pages
        // they use are much taller than 400 pixels.
        pane.resize(600, 400);
        pane.show();
    }
    PreviewPane pane;
};

// Makes a page that can be scrolled to 700 in a pane 400 high, which takes at least 1100 pixels.
// Even at 10 pixels a paragraph, 200 of them give 2000. The marker in the heading tells one render
// from the next.
QString tallPage(const QString &marker)
{
    QString page = QStringLiteral("<h1>%1</h1>").arg(marker);
    for (int i = 0; i < 200; ++i)
        page += QStringLiteral("<p>Paragraph %1</p>").arg(i);
    return page;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration, after initTestCase. A slot
// whose name ends in _data fills the table for the slot of the same name without the ending, which
// then runs once for each row; renaming one of a pair without the other leaves the test without
// its rows. The two temporary folders are shared by the whole run, so files made by one test are
// still there for the next.
class TestPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failure in here keeps Qt Test from running the other tests, which suits files that they
    // depend on.
    void initTestCase();
    void sandboxOnlyForRoot_data();
    void sandboxOnlyForRoot();
    void rendersTheText_data();
    void rendersTheText();
    void loadsFromThePagesFolder_data();
    void loadsFromThePagesFolder();
    void keepsTheScrollPosition();
    void renderLeavesTheFocusWhereItIs();
    void siteRoot_data();
    void siteRoot();
    void readsOnlyItsSite_data();
    void readsOnlyItsSite();
    void siteFolderResolvesBeforeItServes_data();
    void siteFolderResolvesBeforeItServes();
    void pageWithoutASiteReadsNothing();
    void linksGoToTheDesktop_data();
    void linksGoToTheDesktop();
    void nothingOpensWithoutTheUser_data();
    void nothingOpensWithoutTheUser();
    void oneUserActionOpensOneAddress();
    void scriptsCannotLeaveThePage();
    void endlessScriptIsEnded();
    void killedRenderProcessOffersReload();
    void panelRendersAfterThePause();
    void panelCreatesTheEngineWhenFirstShown();
    void largePageWaitsForSaveOrF5();
    void panelServesTheExplorersFolder();

private:
    // The site of the simpler tests, a folder with nothing hidden or linked in it. It is deleted
    // with the test object.
    QTemporaryDir m_folder;
    // Gives a name inside m_folder without making the file. The tests hand the text to render()
    // themselves, so page.htm does not have to exist.
    QString pagePath(const QString &name = QStringLiteral("page.htm")) const { return m_folder.filePath(name); }

    // A site in the home folder, beside files that are not the site's:
    // <sites>/secret.txt, and <sites>/site/ with css/site.css, .git/config,
    // and pages/ holding the page, its picture, sub/data.txt, sub/run.js,
    // .env and links out of the site, into it and into .git.
    QTemporaryDir m_sites{QDir::home().filePath(QStringLiteral("sites-XXXXXX"))};
    // With no argument it gives the site folder itself, since QDir::filePath of an empty name is
    // the folder's own path.
    QString site(const QString &path = {}) const { return QDir(m_sites.filePath(QStringLiteral("site"))).filePath(path); }
    QString homeFile(const QString &path) const { return QDir::home().filePath(path); }
    QString recoveryFile() const { return QDir(RecoveryStore::defaultFolder()).filePath(QStringLiteral("page.htm.probe.recovery")); }
};

void TestPreview::initTestCase()
{
    // Everything below builds paths from these two folders, so nothing is written until both are
    // known to exist.
    QVERIFY(m_folder.isValid() && m_sites.isValid());
    writeFile(m_sites.filePath(QStringLiteral("secret.txt")), "outside secret");
    // The width must stay 7px: the probe script answers "styled" for exactly that computed width.
    writeFile(site(QStringLiteral("css/site.css")), "#probe { width: 7px; }");
    writeFile(site(QStringLiteral(".git/config")), "git secret");
    // 40 is the answer that the picture rows expect.
    writePicture(site(QStringLiteral("pages/picture.png")), 40);
    writeFile(site(QStringLiteral("pages/sub/data.txt")), "site data");
    // The probe script reads window.ran after the load event, so the file has to set this very
    // name to the value that the script rows expect.
    writeFile(site(QStringLiteral("pages/sub/run.js")), "window.ran = 'ran';");
    writeFile(site(QStringLiteral("pages/.env")), "env secret");
    // The three links cover three outcomes: a target above the site, a target inside it, and a
    // target inside it but in a hidden folder. Their own names look harmless, so only resolving
    // them tells them apart.
    link(m_sites.filePath(QStringLiteral("secret.txt")), site(QStringLiteral("pages/out-link")));
    link(site(QStringLiteral("pages/sub/data.txt")), site(QStringLiteral("pages/in-link")));
    link(site(QStringLiteral(".git/config")), site(QStringLiteral("pages/git-link")));
    writeFile(homeFile(QStringLiteral("notes.txt")), "home secret");
    writeFile(homeFile(QStringLiteral(".ssh/id_rsa")), "key secret");
    writeFile(recoveryFile(), "recovery secret");
}

// The user's number is passed in rather than asked of the system, so both cases run whoever starts
// the tests: 0 is root, 1000 an ordinary user.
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
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. The restoring code below relies on that difference.
    const QByteArray before = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Starts from an unset variable, or a value inherited from the environment would make the
    // "normal user" row fail and the "root" row prove nothing.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    EngineSetup::applySandboxRule(user);
    QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), disabled);
    // Puts the old state back, because the engine reads this variable when later tests make it
    // start its processes. For a null value qputenv would leave the variable set but empty, hence
    // the unset that follows.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", before);
    if (before.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
}

void TestPreview::rendersTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("heading");
    // The heading column is what the rendered page must report for its first h1, so it proves that
    // the text passed in, and not some file, is on show.
    QTest::newRow("heading") << "<HTML><BODY><H1>Typed heading</H1></BODY></HTML>" << "page.htm" << "Typed heading";
    // Served as UTF-8 whatever the page declares, since the editor holds Unicode.
    QTest::newRow("beyond ASCII") << "<META CHARSET=\"windows-1252\"><H1>Grüße € 😀</H1>" << "page.htm"
                                  << "Grüße € 😀";
    // A name without an extension gives no hint of the file's type, yet the text has to be shown
    // as HTML.
    QTest::newRow("untitled page") << "<H1>Untitled</H1>" << "Untitled" << "Untitled";
    // In an address # starts the fragment and a space is not allowed, so both have to be encoded
    // for this name to survive as a path.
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
    // A leading slash starts at the site's root. Here that is m_folder, the page's own folder, so
    // the picture is the same one as in the row above.
    QTest::newRow("from the site's root") << "/pictures/red.png" << 40;
    // The site's root, not the disk's.
    QTest::newRow("absolute path") << m_folder.filePath(QStringLiteral("pictures/red.png")) << 0;
    // A picture that is not there must end as a failed load, without holding up the render.
    QTest::newRow("missing picture") << "pictures/none.png" << 0;
    // A named pipe would never end: it is refused instead of read.
    QTest::newRow("named pipe") << "pipe.png" << 0;
    // The address names something that exists but is no file, so a test for existence alone would
    // not be enough to refuse it.
    QTest::newRow("folder") << "pictures" << 0;
}

void TestPreview::loadsFromThePagesFolder()
{
    QFETCH(QString, source);
    QFETCH(int, width);
    // This runs again for each row. mkpath accepts a folder that is already there, and saving the
    // picture replaces the earlier one.
    QDir(m_folder.path()).mkpath(QStringLiteral("pictures"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_folder.filePath(QStringLiteral("pictures/red.png"))));
    const QString pipe = m_folder.filePath(QStringLiteral("pipe.png"));
    // The pipe outlives the row that made it, and mkfifo fails on a name in use, so it is made
    // only once.
    if (!QFile::exists(pipe))
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    ShownPane shown;
    const QString page = QStringLiteral("<H1>Pictures</H1><IMG SRC=\"%1\">").arg(source);
    QVERIFY(renderAndWait(shown.pane, page, pagePath()));
    // complete turns true when loading has ended, whether well or badly. For the pipe it shows
    // that the request was given an end; the width on the next line tells a loaded picture from a
    // refused one.
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.images[0].complete")).toBool(), true);
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.images[0].naturalWidth")).toInt(), width);
}

// Renders two different texts under the same path. The marker proves that the second one replaced
// the first, so the position was carried over and not merely left alone.
void TestPreview::keepsTheScrollPosition()
{
    ShownPane shown;
    QVERIFY(renderAndWait(shown.pane, tallPage(QStringLiteral("first")), pagePath()));
    evaluate(shown.pane, QStringLiteral("window.scrollTo(0, 700); window.scrollY"));
    // The view hears of the new position some time after the page has moved, so the test waits
    // until the program's side knows it before it renders again.
    QTRY_COMPARE_WITH_TIMEOUT(shown.pane.view()->page()->scrollPosition().y(), 700.0, kLoadTimeoutMs);

    QVERIFY(renderAndWait(shown.pane, tallPage(QStringLiteral("second")), pagePath()));
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("second"));
    // The position may be set back after the rendered signal, so this asks again until it is 700
    // instead of reading it once.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown.pane, QStringLiteral("window.scrollY")).toInt(), 700, kLoadTimeoutMs);
}

// Someone typing in the editor must not lose the keyboard to a preview that renders as they type.
void TestPreview::renderLeavesTheFocusWhereItIs()
{
    QWidget window;
    auto *editor = new QLineEdit(&window);
    // The window owns the pane and the line edit as their parent and deletes them with itself. The
    // pane gets no handlers, as this page neither opens an address nor ends its process.
    auto *pane = new PreviewPane(&window, {});
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(editor);
    layout->addWidget(pane);
    window.resize(800, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A widget has the keyboard focus only while its window is the active one, so without this
    // hasFocus() could stay false for reasons that have nothing to do with the pane.
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());

    // Even a page that asks for the focus for one of its fields.
    QVERIFY(renderAndWait(*pane, QStringLiteral("<INPUT AUTOFOCUS><H1>Focus</H1>"), pagePath()));
    // The second render starts with a page in place that has a field of its own asking for the
    // focus, a state the first one does not have.
    QVERIFY(renderAndWait(*pane, QStringLiteral("<INPUT AUTOFOCUS><H1>Again</H1>"), pagePath()));
    QVERIFY(editor->hasFocus());
}

// The rows spell out the choice. The working directory is the site when the page lies in or below
// it, unless it is the home folder or a folder above that. Otherwise the page's own folder is the
// site, under the same limit. If that fails too, there is no site and the result is empty.
void TestPreview::siteRoot_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("workingDirectory");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("root");  // empty: no site
    QTest::newRow("page in the working directory") << "/w/site/page.htm" << "/w/site" << "/h" << "/w/site";
    QTest::newRow("page below it") << "/w/site/pages/page.htm" << "/w/site" << "/h" << "/w/site";
    QTest::newRow("untitled page") << "/w/site/Untitled" << "/w/site" << "/h" << "/w/site";
    QTest::newRow("page elsewhere") << "/w/other/page.htm" << "/w/site" << "/h" << "/w/other";
    // /w/site2 begins with the characters of /w/site, so comparing the paths as plain text would
    // wrongly place the page inside. The comparison has to respect whole folder names.
    QTest::newRow("folder of a longer name") << "/w/site2/page.htm" << "/w/site" << "/h" << "/w/site2";
    // The home folder is everything the user keeps, not a site.
    QTest::newRow("working directory is home") << "/h/site/page.htm" << "/h" << "/h" << "/h/site";
    // The disk's root holds the page but also /h, so it is passed over and the page's own folder
    // is taken.
    QTest::newRow("working directory holds home") << "/h/site/page.htm" << "/" << "/h" << "/h/site";
    QTest::newRow("page in the home folder") << "/h/page.htm" << "/w" << "/h" << "";
    QTest::newRow("untitled page at home") << "/h/Untitled" << "/h" << "/h" << "";
    // The page's own folder is / here, which contains the home folder, and /w does not hold the
    // page. Neither choice is left.
    QTest::newRow("page in the root folder") << "/page.htm" << "/w" << "/h" << "";
    // Compared with links resolved: the site is named by its real path.
    const QString linked = m_sites.filePath(QStringLiteral("linked-site"));
    QFile::link(site(), linked);
    // Page and folder are spelled differently but are the same place on disk. The expected value
    // is canonical too, as the temporary folder may itself be reached through a link.
    QTest::newRow("working directory through a link") << site(QStringLiteral("pages/page.htm")) << linked << "/h"
                                                      << QFileInfo(site()).canonicalFilePath();
    QTest::newRow("page through a link") << linked + QStringLiteral("/pages/page.htm") << site() << "/h"
                                         << QFileInfo(site()).canonicalFilePath();
}

void TestPreview::siteRoot()
{
    QFETCH(QString, page);
    QFETCH(QString, workingDirectory);
    QFETCH(QString, home);
    QFETCH(QString, root);
    // The home folder is an argument, so the made-up paths /w and /h can be used without touching
    // the real one.
    QCOMPARE(SiteRoot::forPage(page, workingDirectory, home), root);
}

// In all rows the page is pages/page.htm and the site is the folder above pages/. Relative
// addresses therefore start in pages/, and one step up is still inside the site.
void TestPreview::readsOnlyItsSite_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("answer");  // empty: nothing read
    // Turns a path into a complete file: address, with its special characters encoded.
    const auto fileUrl = [](const QString &path) { return QUrl::fromLocalFile(path).toString(); };

    // The page's own site, as its server would serve it.
    QTest::newRow("own picture") << "picture" << "picture.png" << "40";
    // From /pages/page.htm this becomes /css/site.css, outside the page's folder but inside the
    // site.
    QTest::newRow("style sheet one folder up") << "style" << "../css/site.css" << "styled";
    QTest::newRow("file in a subfolder") << "xhr" << "sub/data.txt" << "site data";
    QTest::newRow("script") << "script" << "sub/run.js" << "ran";
    // The same file as in the row above, but a module is fetched under the stricter rules for
    // requests between origins, so it can fail where a plain script loads.
    QTest::newRow("module script") << "module" << "sub/run.js" << "ran";
    QTest::newRow("frame") << "frame" << "sub/data.txt" << "site data";
    QTest::newRow("address from the site's root") << "style" << "/css/site.css" << "styled";
    QTest::newRow("link inside the site") << "xhr" << "in-link" << "site data";

    // Above the site.
    QTest::newRow("parent steps") << "xhr" << "../../secret.txt" << "";
    // An address parser reads %2e%2e as a parent step just like two dots, so this takes the same
    // route as the row above.
    QTest::newRow("encoded parent steps") << "xhr" << "%2e%2e/%2e%2e/secret.txt" << "";
    // An encoded slash does not separate folders for the engine, so it passes this on as a single
    // name. Decoded below pages/, it would climb to pages/../../secret.txt, a file that does
    // exist.
    QTest::newRow("encoded slashes") << "xhr" << "..%2f..%2fsecret.txt" << "";
    // The same from the root: decoded, this is /../secret.txt, one step above the site.
    QTest::newRow("encoded slashes from the root") << "xhr" << "/..%2fsecret.txt" << "";
    // The address lies inside the site and names an entry that exists; only its target is outside.
    QTest::newRow("link out of the site") << "xhr" << "out-link" << "";
    // An absolute path names a file of the site, never one of the disk.
    QTest::newRow("absolute path") << "xhr" << m_sites.filePath(QStringLiteral("secret.txt")) << "";
    QTest::newRow("home file") << "xhr" << homeFile(QStringLiteral("notes.txt")) << "";
    QTest::newRow("key in the home folder") << "xhr" << homeFile(QStringLiteral(".ssh/id_rsa")) << "";
    QTest::newRow("recovery file") << "xhr" << recoveryFile() << "";
    QTest::newRow("system file") << "xhr" << "/etc/passwd" << "";
    QTest::newRow("process file") << "xhr" << "/proc/self/cmdline" << "";
    // The site has a file at this very path, so the host is the one thing wrong with the address.
    QTest::newRow("another host") << "xhr" << "pennix-preview://elsewhere/pages/sub/data.txt" << "";
    // Only the site's own pages are served, not a frame of elsewhere that one shows.
    QTest::newRow("frame of another origin") << "foreign" << "picture.png" << "";

    // No file: address at all, not even one of the site's own files.
    QTest::newRow("file: request") << "xhr" << fileUrl(m_sites.filePath(QStringLiteral("secret.txt"))) << "";
    QTest::newRow("file: fetch") << "fetch" << fileUrl(homeFile(QStringLiteral("notes.txt"))) << "";
    // The file is inside the site and can be read by its relative address, as the "file in a
    // subfolder" row shows. Here the scheme is what keeps it unread.
    QTest::newRow("file: request of a site file") << "xhr" << fileUrl(site(QStringLiteral("pages/sub/data.txt"))) << "";
    QTest::newRow("file: picture") << "picture" << fileUrl(site(QStringLiteral("pages/picture.png"))) << "";
    QTest::newRow("file: style sheet") << "style" << fileUrl(site(QStringLiteral("css/site.css"))) << "";
    QTest::newRow("file: script") << "script" << fileUrl(site(QStringLiteral("pages/sub/run.js"))) << "";
    QTest::newRow("file: frame") << "frame" << fileUrl(site(QStringLiteral("pages/sub/data.txt"))) << "";

    // The site's hidden files.
    QTest::newRow("dot folder") << "xhr" << "../.git/config" << "";
    // The file sits right beside the page, so its leading dot is all that sets it apart from files
    // that are served.
    QTest::newRow("dot file") << "xhr" << ".env" << "";
    // Neither the name in the address nor its folder is hidden. The dot appears only once the link
    // is followed to .git/config, so names must be checked after links are resolved.
    QTest::newRow("link into a dot folder") << "xhr" << "git-link" << "";
}

void TestPreview::readsOnlyItsSite()
{
    QFETCH(QString, method);
    QFETCH(QString, address);
    QFETCH(QString, answer);
    ShownPane shown;
    // The site is passed explicitly here. The shorter renderAndWait would take pages/ as the site
    // and make ../css/site.css unreachable.
    QVERIFY(renderAndWait(shown.pane, probePage(method, address), site(QStringLiteral("pages/page.htm")), site()));
    // A marker of its own is needed because the empty string is a real answer, meaning that
    // nothing was read.
    const QString pending = QStringLiteral("(no answer yet)");
    const QString probe = QStringLiteral("window.answer === undefined ? '%1' : window.answer").arg(pending);
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(shown.pane, probe).toString() != pending, kLoadTimeoutMs);
    // Asking a second time gives the same value, as the page keeps its first answer.
    QCOMPARE(evaluate(shown.pane, probe).toString(), answer);
}

// Calls SiteFolder directly, with no engine in between. In the pages of readsOnlyItsSite the
// engine tidies some addresses first, so those cannot show what happens to a raw path such as
// /../secret.txt.
void TestPreview::siteFolderResolvesBeforeItServes_data()
{
    // Paths as they may come to the scheme, whatever the engine made of
    // them before: the site is kept to by the scheme itself.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("served");  // inside the site; empty: nothing
    QTest::newRow("file") << "/pages/sub/data.txt" << "pages/sub/data.txt";
    // %61 is the letter a, so the name has to be decoded before it is looked up.
    QTest::newRow("encoded name") << "/pages/sub/d%61ta.txt" << "pages/sub/data.txt";
    // Dots and parent steps are allowed as long as the result stays inside: sub/.. cancels out,
    // which leaves pages/sub/data.txt.
    QTest::newRow("steps inside") << "/pages/./sub/../sub/data.txt" << "pages/sub/data.txt";
    QTest::newRow("steps above") << "/../secret.txt" << "";
    QTest::newRow("encoded steps above") << "/%2e%2e/secret.txt" << "";
    QTest::newRow("encoded slash") << "/pages/..%2f..%2f..%2fsecret.txt" << "";
    // A path has to start at the site's root with a slash; one that does not is refused.
    QTest::newRow("no slash") << "../secret.txt" << "";
    // %00 decodes to the character that ends a C string. Cut off there, the name would be
    // data.txt, which exists, while the full name seems to be a picture.
    QTest::newRow("null character") << "/pages/sub/data.txt%00.png" << "";
    // The folder exists inside the site, but only files are served.
    QTest::newRow("folder") << "/pages/sub" << "";
    QTest::newRow("missing file") << "/pages/none.txt" << "";
    QTest::newRow("dot folder") << "/.git/config" << "";
    // %2e is a dot, so the check for hidden names has to come after decoding.
    QTest::newRow("encoded dot file") << "/pages/%2eenv" << "";
    QTest::newRow("link out") << "/pages/out-link" << "";
    QTest::newRow("link into a dot folder") << "/pages/git-link" << "";
    // What comes back is the target's path and not the link's, so the file that gets opened is the
    // one that was checked.
    QTest::newRow("link inside") << "/pages/in-link" << "pages/sub/data.txt";
}

void TestPreview::siteFolderResolvesBeforeItServes()
{
    QFETCH(QString, path);
    QFETCH(QString, served);
    const SiteFolder folder(site(), true);
    // fileFor gives the canonical path of what it serves, and an empty string for a refusal. The
    // expected path is made canonical in the same way, so links above the site do not upset the
    // comparison.
    QCOMPARE(folder.fileFor(path), served.isEmpty() ? QString() : QFileInfo(site(served)).canonicalFilePath());
    // A site that serves no files serves none of them.
    QCOMPARE(SiteFolder(site(), false).fileFor(path), QString());
}

void TestPreview::pageWithoutASiteReadsNothing()
{
    // A page with no site (one in the home folder) shows, with no file of its folder.
    ShownPane shown;
    // picture.png does exist beside this page, so an empty answer comes from the missing site. A
    // pane that fell back to the page's folder would answer 40.
    QVERIFY(renderAndWait(shown.pane, QStringLiteral("<H1>Alone</H1>") + probePage(QStringLiteral("picture"), QStringLiteral("picture.png")),
                          site(QStringLiteral("pages/page.htm")), QString()));
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(), QStringLiteral("Alone"));
    // Waits until the picture has reported its failure. Without this the next check could read an
    // undefined value, which turns into an empty string as well.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(shown.pane, QStringLiteral("window.answer !== undefined")).toBool(), kLoadTimeoutMs);
    QCOMPARE(evaluate(shown.pane, QStringLiteral("window.answer")).toString(), QString());
}

// The link column holds only the opening tag; the test's page supplies the clickable block and the
// closing tag.
void TestPreview::linksGoToTheDesktop_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QUrl>("opened");  // empty: nothing goes to the desktop
    // In the pane the link resolves to an address of the site, which means nothing to the desktop.
    // It has to be turned back into the file: address of the same file, which need not exist.
    QTest::newRow("relative") << "<A HREF=\"other.htm\">" << QUrl::fromLocalFile(pagePath(QStringLiteral("other.htm")));
    QTest::newRow("web address") << "<A HREF=\"https://example.org/a\">" << QUrl(QStringLiteral("https://example.org/a"));
    // A link with this target makes the engine ask for a new window instead of navigating the
    // page, so it reaches the program by another route than the row above.
    QTest::newRow("new window") << "<A HREF=\"https://example.org/b\" TARGET=\"_blank\">"
                                << QUrl(QStringLiteral("https://example.org/b"));
    QTest::newRow("place in the page") << "<A HREF=\"#end\">" << QUrl();
    QTest::newRow("mail address") << "<A HREF=\"mailto:someone@example.org\">" << QUrl(QStringLiteral("mailto:someone@example.org"));
    // Combines two conversions: the leading slash is taken from the site's root, here m_folder,
    // and the fragment is kept in the file: address.
    QUrl fromRoot = QUrl::fromLocalFile(pagePath(QStringLiteral("other.htm")));
    fromRoot.setFragment(QStringLiteral("top"));
    QTest::newRow("from the site's root") << "<A HREF=\"/other.htm#top\">" << fromRoot;
}

void TestPreview::linksGoToTheDesktop()
{
    QFETCH(QString, link);
    QFETCH(QUrl, opened);
    // Declared before the pane, so it is destroyed after it and catches whatever is opened while
    // the pane exists.
    DesktopBrowser browser;
    ShownPane shown;
    // With no margin and a block of 200 by 50, the link fills the top left corner and its middle
    // is at (100, 25), where the test clicks. The tall block puts the #end paragraph far below the
    // visible part.
    const QString page = QStringLiteral("<BODY STYLE=\"margin:0\">%1<SPAN STYLE=\"display:block;width:200px;height:50px\">"
                                        "the link</SPAN></A><H1>Still here</H1><DIV STYLE=\"height:3000px\"></DIV>"
                                        "<P ID=\"end\">end</P></BODY>")
                             .arg(link);
    QVERIFY(renderAndWait(shown.pane, page, pagePath()));
    const QUrl pageUrl = shown.pane.view()->url();

    // The web view passes its input to an inner widget, its focus proxy. A click sent to the view
    // itself would not reach the page.
    QWidget *input = shown.pane.view()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 25));
    // A link to a place in the page is followed there and must not reach the desktop. The hash
    // turning to #end also proves that the click hit the link, without which an empty list would
    // mean nothing.
    if (opened.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown.pane, QStringLiteral("location.hash")).toString(), QStringLiteral("#end"),
                                  kLoadTimeoutMs);
        QVERIFY(browser.opened.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 1, kLoadTimeoutMs);
        QCOMPARE(browser.opened.constFirst(), opened);
        // Once: the click's release and what follows it open nothing more.
        QTest::qWait(500);
        QCOMPARE(browser.opened.size(), 1);
    }
    // The fragment is left out of the comparison since the #end row changes it; the rest of the
    // address must be the same after the click.
    QCOMPARE(shown.pane.view()->url().adjusted(QUrl::RemoveFragment), pageUrl);
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Still here"));
}

// The script's timer sets the title after 300 ms, later than the attempts made at load or after
// 100 ms. Seeing "tried" therefore means that the attempt has been made and that the page's
// scripts still run.
void TestPreview::nothingOpensWithoutTheUser_data()
{
    // What a page tries on its own, with no click or key of the user. Each
    // sets the title "tried" once it has.
    QTest::addColumn<QString>("page");
    const QString tried = QStringLiteral("<SCRIPT>setTimeout(() => document.title = 'tried', 300)</SCRIPT>");
    QTest::newRow("window.open as the page loads")
        << "<SCRIPT>window.open('https://example.org/open?d=' + document.cookie)</SCRIPT>" + tried;
    QTest::newRow("window.open from a timer") << "<SCRIPT>setTimeout(() => window.open('https://example.org/timer'), 100)</SCRIPT>"
                                                 + tried;
    // A click made by a script runs the link's action like a real one, but no user action stands
    // behind it, and that is the difference under test.
    QTest::newRow("click of its own on a new-window link")
        << "<A ID=\"link\" HREF=\"https://example.org/blank\" TARGET=\"_blank\">link</A>"
           "<SCRIPT>document.getElementById('link').click()</SCRIPT>" + tried;
    // Waits 100 ms so that the click comes after the page has loaded, unlike the row above, which
    // clicks while it loads.
    QTest::newRow("click of its own on a link")
        << "<A ID=\"link\" HREF=\"https://example.org/link\">link</A>"
           "<SCRIPT>setTimeout(() => document.getElementById('link').click(), 100)</SCRIPT>" + tried;
    QTest::newRow("timed redirect") << "<SCRIPT>setTimeout(() => location.href = 'https://example.org/redirect', 100)</SCRIPT>"
                                       + tried;
    QTest::newRow("refresh redirect") << "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0; URL=https://example.org/refresh\">" + tried;
    // DesktopBrowser records file: as well, so passing this address to the desktop would be
    // noticed, not just a navigation of the pane.
    QTest::newRow("file: address") << "<SCRIPT>location.href = 'file:///etc/passwd'</SCRIPT>" + tried;
    QTest::newRow("file: address in a window") << "<SCRIPT>window.open('file:///etc/passwd')</SCRIPT>" + tried;
    QTest::newRow("mail address") << "<SCRIPT>setTimeout(() => location.href = 'mailto:someone@example.org', 100)</SCRIPT>"
                                     + tried;
    QTest::newRow("form sent to a new window")
        << "<FORM ACTION=\"https://example.org/form\" TARGET=\"_blank\"><INPUT NAME=\"d\" VALUE=\"x\"></FORM>"
           "<SCRIPT>document.forms[0].submit()</SCRIPT>" + tried;
    // The frame asks for the address, not the page around it, so a check limited to the main frame
    // would let the mail program open.
    QTest::newRow("frame of a mail address") << "<IFRAME SRC=\"mailto:someone@example.org\"></IFRAME>" + tried;
    QTest::newRow("frame opening a window")
        << "<IFRAME SRCDOC=\"<SCRIPT>window.open('https://example.org/frame')</SCRIPT>\"></IFRAME>" + tried;
}

void TestPreview::nothingOpensWithoutTheUser()
{
    QFETCH(QString, page);
    DesktopBrowser browser;
    ShownPane shown;
    QVERIFY(renderAndWait(shown.pane, QStringLiteral("<H1>Here</H1>") + page, pagePath()));
    const QUrl pageUrl = shown.pane.view()->url();
    // The title can only appear if the page is still there, since a navigation that went through
    // would have replaced it along with its timer.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown.pane, QStringLiteral("document.title")).toString(), QStringLiteral("tried"),
                              kLoadTimeoutMs);
    QTest::qWait(1000);  // for what the engine asks of the program after that
    QCOMPARE(browser.opened, QList<QUrl>());
    QCOMPARE(shown.pane.view()->url(), pageUrl);
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Here"));
}

// Fixes the rule that one click is worth one opened address, however many the page asks for and
// whether at once or after a delay. The first request wins.
void TestPreview::oneUserActionOpensOneAddress()
{
    // A button that, clicked, asks for four addresses: two windows, a
    // navigation and, a moment later, another.
    DesktopBrowser browser;
    ShownPane shown;
    // The button fills the same corner of 200 by 50 as the link in linksGoToTheDesktop, so (100,
    // 25) is its middle. The title is set right after the last request, which marks that all four
    // have been made.
    const QString page = QStringLiteral(
        "<BODY STYLE=\"margin:0\"><BUTTON STYLE=\"width:200px;height:50px\" ONCLICK=\""
        "window.open('https://example.org/first'); window.open('https://example.org/second');"
        "location.href = 'https://example.org/third';"
        "setTimeout(() => { location.href = 'https://example.org/later'; document.title = 'tried'; }, 300)\">"
        "open</BUTTON></BODY>");
    QVERIFY(renderAndWait(shown.pane, page, pagePath()));
    QWidget *input = shown.pane.view()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 25));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown.pane, QStringLiteral("document.title")).toString(), QStringLiteral("tried"),
                              kLoadTimeoutMs);
    // Requests reach the program with some delay, so the list is checked only after a further
    // second, when a late one would have arrived.
    QTest::qWait(1000);
    // Compares the whole list, so it checks both that a single address was opened and that it was
    // the first one asked for.
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/first"))});

    // The next click is another action.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 25));
    // The title is already "tried" from the first click, so the number of opened addresses is what
    // to wait for here.
    QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 2, kLoadTimeoutMs);
    // Long enough for the second click's own delayed request at 300 ms, which must not add a third
    // address.
    QTest::qWait(1000);
    QCOMPARE(browser.opened.size(), 2);
}

void TestPreview::scriptsCannotLeaveThePage()
{
    DesktopBrowser browser;
    ShownPane shown;
    // The target has to exist inside the site; otherwise the page might stay simply because there
    // was nothing to load.
    QFile other(pagePath(QStringLiteral("elsewhere.htm")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("<H1>Elsewhere</H1>");
    other.close();
    QVERIFY(renderAndWait(shown.pane, QStringLiteral("<H1>Here</H1>"), pagePath()));
    const QUrl pageUrl = shown.pane.view()->url();

    // The navigation is refused: the page that asked for it stays and keeps running.
    evaluate(shown.pane, QStringLiteral("location.href = 'elsewhere.htm'; setTimeout(() => document.title = 'after', 500); 0"));
    // The timer that sets this title belongs to the old page and would be gone with it had the
    // navigation succeeded.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown.pane, QStringLiteral("document.title")).toString(), QStringLiteral("after"),
                              kLoadTimeoutMs);
    QCOMPARE(shown.pane.view()->url(), pageUrl);
    QCOMPARE(evaluate(shown.pane, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Here"));
    // The refused address is not passed to the desktop either. A click by the user on a relative
    // link does go there, as linksGoToTheDesktop shows.
    QVERIFY(browser.opened.isEmpty());
}

void TestPreview::endlessScriptIsEnded()
{
    // Empty until the pane reports an ending, which lets the test wait for the report and then
    // check its reason. It is declared before the pane, whose callback writes to it.
    std::optional<LivePreview::Ending> ending;
    ShownPane shown([&](LivePreview::Ending why) { ending = why; });
    // Counts a 100 ms timer of the program while the page is stuck. If the pane blocked while
    // waiting for the page, no tick would come and the count would stay 0.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(100);

    // Calls render() directly because the loop never lets the page finish loading, so
    // renderAndWait would be waiting for a success that cannot come.
    shown.pane.render(QStringLiteral("<H1>Looping</H1><SCRIPT>for (;;) {}</SCRIPT>"), pagePath(), m_folder.path(), false);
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
    // The panel is given functions, not values, and this one reads the variable by reference.
    // Changing text is therefore enough to change what the next render gets.
    QString text = QStringLiteral("<H1>Before</H1>");
    PreviewPanel panel({[&] { return text; }, [&] { return int(text.size()); }, [this] { return pagePath(); },
                        [this] { return m_folder.path(); }, {}},
                       nullptr,
                       [] { return &createLivePreview; });
    panel.resize(600, 400);
    panel.show();
    // Showing the panel is what brings the engine in, and that happens from the event loop, so the
    // test waits for it.
    QTRY_VERIFY(panel.hasEngine());
    // The panel knows its preview by a more general type. The cast relies on createLivePreview
    // making a PreviewPane.
    auto *pane = static_cast<PreviewPane *>(panel.preview());
    // The number is 0 until the process runs. This wait also guards the kill below, since kill()
    // with 0 would signal the test's own process group.
    QTRY_VERIFY_WITH_TIMEOUT(pane->view()->page()->renderProcessPid() > 0, kLoadTimeoutMs);
    // Spies before the signal is sent, so that the report cannot come unseen.
    QSignalSpy ended(pane->view()->page(), &QWebEnginePage::renderProcessTerminated);
    QCOMPARE(::kill(static_cast<pid_t>(pane->view()->page()->renderProcessPid()), SIGKILL), 0);
    QVERIFY(ended.wait(kLoadTimeoutMs));

    QCOMPARE(panel.noteText(), QStringLiteral("The page's render process was killed."));
    // Found by its object name, which has to stay the same in the panel for this test to work.
    auto *reload = panel.findChild<QPushButton *>(QStringLiteral("PreviewReload"));
    QVERIFY(reload && reload->isVisible());

    // Changed without telling the panel, so "After" can appear only if the reload asks for the
    // text again instead of repeating the last one.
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
    PreviewPanel panel({[&] { return text; }, [&] { return int(text.size()); }, [this] { return pagePath(); },
                        [this] { return m_folder.path(); }, {}},
                       nullptr,
                       [] { return &createLivePreview; });
    panel.resize(600, 400);
    panel.show();
    QTRY_VERIFY(panel.hasEngine());
    auto *pane = static_cast<PreviewPane *>(panel.preview());
    // Showing the panel causes a render of its own. It has to be over before the typing starts, or
    // it would be counted with the one that follows.
    QSignalSpy first(pane, &PreviewPane::rendered);
    QVERIFY(first.wait(kLoadTimeoutMs));

    // Typing "Hello" a key at a time: the pause starts again with each key,
    // so the page is rendered once, with all of it.
    QSignalSpy rendered(pane, &PreviewPane::rendered);
    // The loop does not return to the event loop between keys, so the pause cannot run out
    // halfway. Five edits, from "H" to "Hello", leave one render to come.
    for (const QString &typed : {QStringLiteral("H"), QStringLiteral("He"), QStringLiteral("Hel"), QStringLiteral("Hell"),
                                 QStringLiteral("Hello")}) {
        // The text must change before pageEdited() is called, as in an editor that reports a
        // change already made.
        text = QStringLiteral("<H1>%1</H1>").arg(typed);
        panel.pageEdited();
    }
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QCOMPARE(evaluate(*pane, QStringLiteral("document.querySelector('h1').textContent")).toString(), QStringLiteral("Hello"));
    // Checked last on purpose: evaluate() has run the event loop in the meantime.
    QCOMPARE(rendered.size(), 1);
}

void TestPreview::panelCreatesTheEngineWhenFirstShown()
{
    // Counts how often the panel asks for its engine. The function is called only when one is
    // needed, so the count shows when that is.
    int made = 0;
    QString text = QStringLiteral("<H1>Shown</H1>");
    PreviewPanel panel({[&] { return text; }, [&] { return int(text.size()); }, [this] { return pagePath(); },
                        [this] { return m_folder.path(); }, {}},
                       nullptr,
                       [&] {
                           ++made;
                           return &createLivePreview;
                       });
    // An edit, a save and a refresh each ask for a render, but while the panel is hidden none of
    // them may start the engine.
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
    // Lets waiting events run, so that a second engine requested through the event loop would be
    // counted by the next line.
    QTest::qWait(0);
    QCOMPARE(made, 1);
}

void TestPreview::largePageWaitsForSaveOrF5()
{
    QString text = QStringLiteral("<H1>Large</H1>");
    // The length comes from a function of its own, so a short text can pass for a large page. The
    // exact limit already counts as large.
    int length = PreviewPanel::kLargePageLength;
    PreviewPanel panel({[&] { return text; }, [&] { return length; }, [this] { return pagePath(); },
                        [this] { return m_folder.path(); }, {}},
                       nullptr,
                       [] { return &createLivePreview; });
    panel.resize(600, 400);
    panel.show();
    QTRY_VERIFY(panel.hasEngine());
    auto *pane = static_cast<PreviewPane *>(panel.preview());
    QSignalSpy rendered(pane, &PreviewPane::rendered);
    // A large page is still rendered when the panel is first shown; only following the typing is
    // put off.
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    const QString note = panel.noteText();
    QVERIFY2(note.contains(QStringLiteral("F5")), qPrintable(note));

    rendered.clear();
    text = QStringLiteral("<H1>Typed</H1>");
    panel.pageEdited();
    // Twice the pause is time enough for a render started by the edit to show up. As no signal is
    // expected, there is nothing to wait for but the time itself.
    QTest::qWait(2 * PreviewPanel::kPauseMs);
    QCOMPARE(rendered.size(), 0);
    QCOMPARE(panel.noteText(), note);

    // Triggers the action itself, found by its object name, so the test does not depend on which
    // widget has the keyboard focus.
    panel.findChild<QAction *>(QStringLiteral("PreviewRefresh"))->trigger();  // F5
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QCOMPARE(evaluate(*pane, QStringLiteral("document.querySelector('h1').textContent")).toString(), QStringLiteral("Typed"));

    text = QStringLiteral("<H1>Saved</H1>");
    // No wait for the pause is arranged here: a save is a reason of its own to render a large
    // page.
    panel.pageSaved();
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QCOMPARE(evaluate(*pane, QStringLiteral("document.querySelector('h1').textContent")).toString(), QStringLiteral("Saved"));

    // Small again: the note goes and the pane follows the typing.
    length = 100;
    // Both values change before the edit is reported, since the panel asks for them afresh. From
    // here on an edit alone is enough to render.
    text = QStringLiteral("<H1>Small</H1>");
    panel.pageEdited();
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QVERIFY(panel.noteText().isEmpty());
}

void TestPreview::panelServesTheExplorersFolder()
{
    // The page in site/pages/ names its style sheet one folder up: it is the
    // site's once the explorer shows site/, not while it shows site/pages/.
    QString workingDirectory = site(QStringLiteral("pages"));
    // The text stays the same throughout, so a different answer can only come from a different
    // site.
    const QString text = probePage(QStringLiteral("style"), QStringLiteral("../css/site.css"));
    PreviewPanel panel({[&] { return text; }, [&] { return int(text.size()); },
                        [this] { return site(QStringLiteral("pages/page.htm")); }, [&] { return workingDirectory; }, {}},
                       nullptr, [] { return &createLivePreview; });
    panel.resize(600, 400);
    panel.show();
    QTRY_VERIFY(panel.hasEngine());
    auto *pane = static_cast<PreviewPane *>(panel.preview());
    const QString answer = QStringLiteral("window.answer === undefined ? 'none' : window.answer");
    // "none" stands for a probe that has not answered yet, and the check is repeated while it is
    // returned. The expected empty answer means that the style sheet was not found.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*pane, answer).toString(), QString(), kLoadTimeoutMs);
    QCOMPARE(panel.siteRoot(), QFileInfo(site(QStringLiteral("pages"))).canonicalFilePath());

    QSignalSpy rendered(pane, &PreviewPane::rendered);
    workingDirectory = site();
    // The panel does not watch the variable. It has to be told of the change, after which it works
    // out the site again.
    panel.workingDirectoryChanged();
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*pane, answer).toString(), QStringLiteral("styled"), kLoadTimeoutMs);

    // Another folder that leaves the site as it is renders nothing again.
    rendered.clear();
    // This folder lies below the page's, so it cannot be the site. The root goes from site/ back
    // to site/pages/, a real change that does render.
    workingDirectory = site(QStringLiteral("pages/sub"));
    panel.workingDirectoryChanged();  // the page is not inside: its own folder, site/pages/
    QVERIFY(rendered.wait(kLoadTimeoutMs));
    rendered.clear();
    // An unrelated folder leads to the same choice as before, site/pages/, so the site does not
    // change and the count below must stay 0.
    workingDirectory = m_folder.path();
    panel.workingDirectoryChanged();  // again its own folder
    QTest::qWait(2 * PreviewPanel::kPauseMs);
    QCOMPARE(rendered.size(), 0);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
