// The page in the desktop's web browser: the handler of web addresses found
// as the desktop finds it, its Exec line filled in for the page, and never
// the editor that handles HTML files (Pennix itself) by mistake.
#include "ScriptedDesktop.h"

#include <core/Failure.h>
#include <preview/WebBrowser.h>

#include <QDesktopServices>
#include <QTest>

namespace {

// Checks WebBrowser against a scripted desktop, one stage at a time: an Exec line split into
// words, the handlers of a type put in order, a command chosen for the page, and the page opened.
// The first three stages are tables, where a _data slot adds the rows that the slot of the same
// name fetches. The slots that call open() look for its effect in two places: the desktop entries
// that record being started, and an opener that records what QDesktopServices was asked to open.
// Associations and entries have to be written before WebBrowser is called, since it finds its
// answer in them.
const QUrl kPage = QUrl::fromLocalFile(QStringLiteral("/site/my page.html"));
// The space in the file name tells the two forms apart: the address has %20 where the path keeps a
// plain space.
const QString kPageUrl = QStringLiteral("file:///site/my%20page.html");

// Stands in for the desktop's own opener of files.
class DesktopOpener : public QObject {
    Q_OBJECT

public:
    // Qt calls the slot by its name, so "open" has to match the slot below. The registration holds
    // for the whole process, which is why the destructor takes it back before the next test runs.
    DesktopOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~DesktopOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestWebBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void execWords_data();
    void execWords();
    void handlerOrder_data();
    void handlerOrder();
    void chosenBrowser_data();
    void chosenBrowser();
    void startsTheBrowserWithThePage();
    void refusesToHandThePageToPennix();
    void leavesAnUnknownDesktopToItsOpener();
};

void TestWebBrowser::execWords_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("words");  // empty: refused
    QTest::newRow("address") << "firefox %u" << QStringList{"firefox", kPageUrl};
    QTest::newRow("addresses") << "browser --new-window %U" << QStringList{"browser", "--new-window", kPageUrl};
    QTest::newRow("path") << "viewer %f" << QStringList{"viewer", "/site/my page.html"};
    QTest::newRow("paths") << "viewer %F" << QStringList{"viewer", "/site/my page.html"};
    // Without a code to replace, the page still has to reach the program, so it is added as one
    // more word, in address form.
    QTest::newRow("no file code: the address last") << "browser" << QStringList{"browser", kPageUrl};
    QTest::newRow("quoted program") << "\"/opt/My Browser/run\" %u" << QStringList{"/opt/My Browser/run", kPageUrl};
    // With the C++ escapes taken off, the line reads app "say \"hi\"" %u: the outer quotes group
    // two words into one, and the escaped ones stay as text.
    QTest::newRow("escaped quote") << "app \"say \\\"hi\\\"\" %u" << QStringList{"app", "say \"hi\"", kPageUrl};
    QTest::newRow("percent sign") << "app 100%% %u" << QStringList{"app", "100%", kPageUrl};
    // Codes with nothing to fill in vanish as whole words; they must not leave empty arguments
    // behind, unlike the quoted empty word further down.
    QTest::newRow("icon, name and entry codes dropped") << "app %i %c %k %u" << QStringList{"app", kPageUrl};
    QTest::newRow("code inside a word") << "app --url=%u" << QStringList{"app", "--url=" + kPageUrl};
    QTest::newRow("spaces around") << "  app   %u  " << QStringList{"app", kPageUrl};
    QTest::newRow("empty quoted word kept") << "app \"\" %u" << QStringList{"app", "", kPageUrl};
    QTest::newRow("unclosed quote") << "\"app %u" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    // The page alone would fill the line, but there is no program to start with it.
    QTest::newRow("only a code") << "%u" << QStringList{};
}

void TestWebBrowser::execWords()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, words);
    const auto filled = WebBrowser::execWords(exec, kPage);
    // A refusal is a result without a value, not an empty list. If there is a value after all, its
    // words are joined with | for the failure message.
    if (words.isEmpty()) {
        QVERIFY2(!filled, qPrintable(filled.value_or(QStringList()).join(u'|')));
        return;
    }
    // QVERIFY leaves the slot when it fails, so the result is dereferenced only when it holds a
    // value.
    QVERIFY(filled);
    QCOMPARE(*filled, words);
}

void TestWebBrowser::handlerOrder_data()
{
    QTest::addColumn<QStringList>("files");  // path=group:ids, one association each
    QTest::addColumn<QString>("desktop");     // XDG_CURRENT_DESKTOP
    QTest::addColumn<QStringList>("handlers");
    QTest::newRow("none") << QStringList{} << QString() << QStringList{};
    // The data file is listed first here, yet its handler is expected last: the rank comes from
    // the directory, not from the order of writing.
    QTest::newRow("configuration before data")
        << QStringList{"data-home/applications/mimeapps.list=Default Applications:data.desktop",
                       "etc-xdg/mimeapps.list=Default Applications:config.desktop"}
        << QString() << QStringList{"config.desktop", "data.desktop"};
    // The desktop is named X-Test, while its list carries the name in lower case,
    // x-test-mimeapps.list.
    QTest::newRow("the desktop's own list first")
        << QStringList{"etc-xdg/mimeapps.list=Default Applications:generic.desktop",
                       "etc-xdg/x-test-mimeapps.list=Default Applications:own.desktop"}
        << "X-Test" << QStringList{"own.desktop", "generic.desktop"};
    QTest::newRow("another desktop's list ignored")
        << QStringList{"etc-xdg/other-mimeapps.list=Default Applications:other.desktop"} << "X-Test" << QStringList{};
    // shared.desktop is both a default and in the cache; it is expected once, at its earlier place
    // among the defaults.
    QTest::newRow("defaults, added, then the cache")
        << QStringList{"data/applications/mimeinfo.cache=MIME Cache:cached.desktop;shared.desktop",
                       "etc-xdg/mimeapps.list=Added Associations:added.desktop",
                       "data-home/applications/mimeapps.list=Default Applications:default.desktop;shared.desktop"}
        << QString() << QStringList{"default.desktop", "shared.desktop", "added.desktop", "cached.desktop"};
    // The removal stands in etc-xdg and the association in the data directory's cache, so a
    // removal has to reach into files read after its own.
    QTest::newRow("removed by a more important file")
        << QStringList{"etc-xdg/mimeapps.list=Removed Associations:gone.desktop",
                       "data/applications/mimeinfo.cache=MIME Cache:gone.desktop;kept.desktop"}
        << QString() << QStringList{"kept.desktop"};
}

void TestWebBrowser::handlerOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, desktop);
    QFETCH(QStringList, handlers);
    ScriptedDesktop scripted;
    if (!desktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
    for (const QString &file : files) {
        // Splits at the first = and the first colon: "etc-xdg/mimeapps.list=Added
        // Associations:added.desktop" gives the path, the group "Added Associations" and the ids
        // "added.desktop". A path or group in the table must therefore contain neither sign.
        const QString path = file.section(u'=', 0, 0);
        const QString group = file.section(u'=', 1).section(u':', 0, 0);
        const QString ids = file.section(u':', 1);
        // The comment line and the text/plain key come before the wanted one, so a reader that
        // takes the first line of the group fails.
        scripted.writeFile(path, {"# made by the test", "[" + group + "]", "text/plain=unrelated.desktop",
                                  "text/html=" + ids});
    }
    QCOMPARE(WebBrowser::handlersOf(QStringLiteral("text/html")), handlers);
}

void TestWebBrowser::chosenBrowser_data()
{
    QTest::addColumn<QStringList>("defaults");  // lines of [Default Applications]
    QTest::addColumn<QString>("chosen");         // empty: none
    QTest::newRow("web-address handler over the HTML one")
        << QStringList{"text/html=pennix.desktop", "x-scheme-handler/https=browser.desktop"} << "browser.desktop";
    QTest::newRow("web-address handler over another editor")
        << QStringList{"text/html=editor.desktop", "x-scheme-handler/https=browser.desktop"} << "browser.desktop";
    QTest::newRow("plain http handler") << QStringList{"x-scheme-handler/http=browser.desktop"} << "browser.desktop";
    QTest::newRow("HTML handler when it is not Pennix") << QStringList{"text/html=editor.desktop"} << "editor.desktop";
    QTest::newRow("only Pennix") << QStringList{"text/html=pennix.desktop"} << QString();
    // The id renamed.desktop says nothing of Pennix; only the Exec line written in the slot does,
    // by running /usr/bin/pennix. The next handler in the list is expected instead.
    QTest::newRow("Pennix under another name")
        << QStringList{"text/html=renamed.desktop;editor.desktop"} << "editor.desktop";
    QTest::newRow("hidden entry skipped")
        << QStringList{"x-scheme-handler/https=hidden.desktop;browser.desktop"} << "browser.desktop";
    // The slot writes no entry called missing.desktop, so the id leads to no file.
    QTest::newRow("missing entry skipped")
        << QStringList{"x-scheme-handler/https=missing.desktop;browser.desktop"} << "browser.desktop";
    // The entry lies at vendor/web.desktop; in its id the folder separator becomes a dash.
    QTest::newRow("entry in a subfolder") << QStringList{"x-scheme-handler/https=vendor-web.desktop"}
                                          << "vendor-web.desktop";
    QTest::newRow("nothing") << QStringList{} << QString();
}

void TestWebBrowser::chosenBrowser()
{
    QFETCH(QStringList, defaults);
    QFETCH(QString, chosen);
    ScriptedDesktop desktop;
    // All rows share these entries and differ only in the associations, so an entry that exists
    // but is not associated must not be chosen.
    desktop.addRecordingEntry(QStringLiteral("browser.desktop"), QStringLiteral("%u"));
    desktop.addRecordingEntry(QStringLiteral("editor.desktop"), QStringLiteral("%f"));
    desktop.addRecordingEntry(QStringLiteral("pennix.desktop"), QStringLiteral("%f"));
    desktop.addRecordingEntry(QStringLiteral("hidden.desktop"), QStringLiteral("%u"), QStringLiteral("Hidden=true"));
    desktop.addRecordingEntry(QStringLiteral("vendor/web.desktop"), QStringLiteral("%u"));
    desktop.writeFile(QStringLiteral("data-home/applications/renamed.desktop"),
                      {"[Desktop Entry]", "Type=Application", "Exec=/usr/bin/pennix %f"});
    desktop.writeFile(QStringLiteral("etc-xdg/mimeapps.list"), QStringList{"[Default Applications]"} + defaults);

    const auto command = WebBrowser::commandFor(kPage);
    // No command at all becomes an empty id, which matches the rows that expect none.
    QCOMPARE(command ? command->desktopId : QString(), chosen);
}

void TestWebBrowser::startsTheBrowserWithThePage()
{
    ScriptedDesktop desktop;
    desktop.addRecordingEntry(QStringLiteral("browser.desktop"), QStringLiteral("--new-tab %u"));
    desktop.addRecordingEntry(QStringLiteral("pennix.desktop"), QStringLiteral("%f"));
    desktop.writeFile(QStringLiteral("etc-xdg/mimeapps.list"),
                      {"[Default Applications]", "text/html=pennix.desktop", "x-scheme-handler/https=browser.desktop"});
    DesktopOpener opener;

    WebBrowser::open(kPage);

    // The recorded words are the arguments after the program. The parentheses keep the macro from
    // splitting the list at its comma.
    QCOMPARE(desktop.started(QStringLiteral("browser.desktop")), (QStringList{"--new-tab", kPageUrl}));
    QVERIFY(desktop.started(QStringLiteral("pennix.desktop"), 300).isEmpty());
    QVERIFY(opener.opened.isEmpty());
}

void TestWebBrowser::refusesToHandThePageToPennix()
{
    ScriptedDesktop desktop;
    desktop.addRecordingEntry(QStringLiteral("pennix.desktop"), QStringLiteral("%f"));
    desktop.writeFile(QStringLiteral("etc-xdg/mimeapps.list"), {"[Default Applications]", "text/html=pennix.desktop"});
    DesktopOpener opener;

    try {
        WebBrowser::open(kPage);
        // Reached only if open() returns without throwing; QFAIL then ends the slot.
        QFAIL("no failure");
    } catch (const Failure &failure) {
        // The message names the page by its local path, with the plain space, not by its address.
        QCOMPARE(failure.message(), QStringLiteral("No web browser is set up to show /site/my page.html"));
    }
    // The refusal must not be preceded by an attempt: neither the desktop's opener nor Pennix may
    // have received the page.
    QVERIFY(opener.opened.isEmpty());
    QVERIFY(desktop.started(QStringLiteral("pennix.desktop"), 300).isEmpty());
}

// Differs from the refusal above in what is known: there the only handler is Pennix, here there is
// none, so the page goes to QDesktopServices and no failure is thrown.
void TestWebBrowser::leavesAnUnknownDesktopToItsOpener()
{
    ScriptedDesktop desktop;  // no associations at all
    DesktopOpener opener;
    WebBrowser::open(kPage);
    QCOMPARE(opener.opened, QList<QUrl>{kPage});
}

// No widgets are involved, so a core application is enough.
QTEST_GUILESS_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
