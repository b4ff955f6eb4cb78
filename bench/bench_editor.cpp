// Figures for the editor on large pages: loading, opening a file, typing, moving the caret,
// find-next, counting matches, replace all and saving on a 1 MB page, a
// 20 MB page of about 250,000 lines, a 5 MB page that is a single line and,
// as the worst case, a 5 MB line without spaces; with the find bar open,
// typing on the 20 MB page while the bar counts, Find Previous among 500,000
// matches and how soon a runaway pattern ends with its note, each with the
// longest the window was held up;
// the rows ending in "/html" with the help with HTML on (colouring, marks,
// "</" completion), the rows ending in "/lines" with line numbers and the
// caret's place read as the status bar reads it, what working out the marks
// costs (on those pages and on a 5 MB page written as documentation is),
// and writing the page's recovery file. Each figure is the median over
// repetitions; the peak memory of the process is reported with each.
#include "BenchmarkRun.h"

#include <core/PageSearch.h>
#include <core/RecoveryStore.h>
#include <core/TextFile.h>
#include <core/TextSearch.h>
#include <core/Utf8Pieces.h>
#include <editor/BackgroundSearch.h>
#include <editor/Editor.h>
#include <editor/FindBar.h>
#include <html/PageStructure.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QLatin1StringView needle{"Needle-near-the-end"};

enum Page { OneMegabyte, TwentyMegabytes, LongLine, LongLineNoSpaces };

const char *pageName(Page page)
{
    switch (page) {
    case OneMegabyte: return "1MB";
    case TwentyMegabytes: return "20MB";
    case LongLine: return "5MB_one_line";
    case LongLineNoSpaces: return "5MB_one_line_no_spaces";
    }
    return "";
}

// HTML-ish lines of about 80 characters, with the needle in the last 1%.
QStringList makeLines(qsizetype bytes)
{
    QStringList lines;
    qsizetype size = 0;
    int i = 0;
    bool needlePlaced = false;
    while (size < bytes) {
        QString line = (i % 7 == 0)
            ? u"<P><FONT FACE=\"Arial\" SIZE=2>Paragraph %1 of the page</FONT></P>"_s.arg(i)
            : u"  <TD ALIGN=\"left\"><A HREF=\"page%1.htm\">Link number %1 in the table</A></TD>"_s.arg(i);
        if (!needlePlaced && size > bytes - bytes / 100) {
            line += needle;
            needlePlaced = true;
        }
        size += line.size() + 2;
        lines.append(line);
        ++i;
    }
    return lines;
}

// The worst case for the engine: a picture inlined as base64, one token of
// 5 MB that never repeats, so no measurement of it can be reused.
QString inlinePictureLine(qsizetype bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QString line = u"<IMG SRC=\"data:image/png;base64,"_s;
    line.reserve(bytes + 16);
    quint32 state = 12345;
    while (line.size() < bytes) {
        state = state * 1664525u + 1013904223u;
        line.append(QLatin1Char(digits[state >> 26]));
    }
    line.insert(line.size() - line.size() / 100, needle);
    line.append(u"\">"_s);
    return line;
}

QStringList pageLines(Page page)
{
    switch (page) {
    case OneMegabyte: return makeLines(1 << 20);
    case TwentyMegabytes: return makeLines(20 << 20);
    // Minified HTML: the lines above joined by spaces, so tags, attributes and
    // words separated by spaces, much repetition and some unique text (the
    // numbers), as a page saved by a tool that strips line breaks.
    case LongLine: return {makeLines(5 << 20).join(u' ')};
    case LongLineNoSpaces: return {inlinePictureLine(5 << 20)};
    }
    return {};
}

bool isOneLine(Page page)
{
    return page == LongLine || page == LongLineNoSpaces;
}

struct Loaded {
    QStringList lines;
    std::unique_ptr<Editor> editor;
    int statusSink = 0;
    std::unique_ptr<QTimer> recoveryTimer = std::make_unique<QTimer>();
};

// A page, whether the editor helps with HTML on it, whether it wraps,
// whether it shows line numbers with the caret's place in the status bar, and
// whether names are completed as they are typed (with the help with HTML).
struct Setup {
    Page page;
    bool html;
    bool wrap = false;
    bool lines = false;
    bool completion = true;
    friend auto operator<=>(const Setup &, const Setup &) = default;
};

std::map<Setup, Loaded> &pages()
{
    static std::map<Setup, Loaded> loaded;
    return loaded;
}

// The engine wraps a loaded page in idle time: done once the count of
// display lines, which grows with every line wrapped, has stood still.
void waitForWrapping(Editor &editor)
{
    QElapsedTimer still;
    still.start();
    const QMetaObject::Connection counted =
        QObject::connect(&editor, &Editor::displayLinesChanged, &editor, [&still] { still.restart(); });
    while (still.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(counted);
}

// Lets the program do what it does once typing pauses (the marks worked
// out again), without the time counting.
void pause(benchmark::State &state)
{
    state.PauseTiming();
    QElapsedTimer paused;
    paused.start();
    while (paused.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    state.ResumeTiming();
}

Loaded &loadedPage(Setup setup)
{
    Loaded &loaded = pages()[setup];
    if (!loaded.editor) {
        loaded.lines = pageLines(setup.page);
        loaded.editor = std::make_unique<Editor>();
        // Narrow enough with word wrap on that every line of the 20 MB page wraps.
        loaded.editor->resize(setup.wrap ? 400 : 900, 700);
        loaded.editor->show();
        loaded.editor->setHtmlAssistance(setup.html);
        loaded.editor->setCompletesAsTyped(setup.completion);
        // What the main window's change handler reads for its status bar, and
        // the recovery file's timer it moves on.
        loaded.recoveryTimer->setSingleShot(true);
        QObject::connect(loaded.editor.get(), &Editor::changed, loaded.editor.get(), [&loaded] {
            loaded.statusSink += loaded.editor->selStart() + loaded.editor->lineCount();
            loaded.recoveryTimer->start(1500);
        });
        if (setup.lines) {
            loaded.editor->setLineNumbers(true);
            const auto showPlace = [&loaded] {
                const Editor::Place place = loaded.editor->selStartPlace();
                loaded.statusSink += place.line + place.column;
            };
            QObject::connect(loaded.editor.get(), &Editor::changed, loaded.editor.get(), showPlace);
            QObject::connect(loaded.editor.get(), &Editor::selectionMoved, loaded.editor.get(), showPlace);
        }
        loaded.editor->setWordWrap(setup.wrap);
        loaded.editor->loadLines(loaded.lines);
        QCoreApplication::processEvents();
        if (setup.wrap)
            waitForWrapping(*loaded.editor);
    }
    return loaded;
}

void reportMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void typeCharacter(Editor &editor, QChar typed = u'x')
{
    const auto key = static_cast<Qt::Key>(typed.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(editor.focusProxy(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(editor.focusProxy(), &release);
    // The repaint the key causes belongs to its cost.
    QCoreApplication::processEvents();
}

void checkTyped(benchmark::State &state, const Editor &editor, int lengthBefore)
{
    if (editor.length() - lengthBefore != static_cast<int>(state.iterations()))
        state.SkipWithError("the typed characters did not arrive");
}

void load(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    for (auto _ : state) {
        loaded.editor->loadLines(loaded.lines);
        QCoreApplication::processEvents();
    }
    reportMemory(state);
}

// Types characters at the caret and reports the cost of each.
void typeAt(benchmark::State &state, Setup setup, int caret)
{
    Loaded &loaded = loadedPage(setup);
    Editor &editor = *loaded.editor;
    editor.setSelStart(caret);
    QCoreApplication::processEvents();
    const int before = editor.length();
    for (auto _ : state)
        typeCharacter(editor);
    checkTyped(state, editor, before);
    benchmark::DoNotOptimize(loaded.statusSink);
    reportMemory(state);
}

// One character typed at the start of the page (where the caret stands when
// it opens) after each pause in typing.
void typeAfterPause(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    Editor &editor = *loaded.editor;
    editor.setSelStart(0);
    QCoreApplication::processEvents();
    const int before = editor.length();
    for (auto _ : state) {
        pause(state);
        typeCharacter(editor);
    }
    checkTyped(state, editor, before);
    benchmark::DoNotOptimize(loaded.statusSink);
    reportMemory(state);
}

void typeAtEnd(benchmark::State &state, Setup setup)
{
    const Editor &editor = *loadedPage(setup).editor;
    // A one-line page ends with the empty line after its line break: type at
    // the end of the long line itself.
    typeAt(state, setup, editor.length() - (isOneLine(setup.page) ? 2 : 0));
}

// The keys of table cells typed in full at the end of the page, one key an
// iteration: with completion on, "<t" opens the list, "d" narrows it, ">"
// closes it, "</" is completed and "td>" typed over.
void typeTag(benchmark::State &state, Setup setup)
{
    static const QString keys = u"<td>x</td> "_s;
    Loaded &loaded = loadedPage(setup);
    Editor &editor = *loaded.editor;
    editor.setSelStart(editor.length() - (isOneLine(setup.page) ? 2 : 0));
    // The places the page is read from, found a moment after it was loaded.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const int before = editor.length();
    qsizetype next = 0;
    for (auto _ : state)
        typeCharacter(editor, keys[next++ % keys.size()]);
    if (next % keys.size() == 0)
        checkTyped(state, editor, before);
    benchmark::DoNotOptimize(loaded.statusSink);
    reportMemory(state);
}

void typeInMiddle(benchmark::State &state, Setup setup)
{
    typeAt(state, setup, loadedPage(setup).editor->length() / 2);
}

void moveCaret(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    Editor &editor = *loaded.editor;
    const int end = editor.length();
    int step = 0;
    for (auto _ : state) {
        editor.setSelStart(end - 100 - (step++ % 50));
        benchmark::DoNotOptimize(editor.selStart() + editor.lineCount());
        QCoreApplication::processEvents();
    }
    reportMemory(state);
}

void findNearEnd(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    Editor &editor = *loaded.editor;
    for (auto _ : state) {
        editor.setSelStart(0);
        if (!editor.findNext(QString(needle).toLower()))
            state.SkipWithError("needle not found");
    }
    reportMemory(state);
}

// A search of the editor's page as the find bar runs it, in one go (the bar
// runs it in stretches between events).
PageSearch runOver(const Editor &editor, PageSearch search)
{
    while (!search.run(Utf8Pieces(editor.utf8Pieces()), QDeadlineTimer::Forever))
        ;
    return search;
}

// The find bar's count of matches, worked out again as its text is typed:
// every tag of the page found by a regular expression.
void countMatches(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    const TextSearch search(u"</?[A-Z]+"_s, SearchOptions{.regularExpression = true});
    const qsizetype size = loaded.editor->utf8().size();
    for (auto _ : state)
        benchmark::DoNotOptimize(runOver(*loaded.editor, PageSearch::counting(search, size)).count());
    reportMemory(state);
}

// Replace all as the find bar does it: the page searched, every capital A
// replaced in one change, which one undo takes back (not timed).
void replaceAll(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    Editor &editor = *loaded.editor;
    const TextSearch search(u"A"_s, SearchOptions{.matchCase = true});
    for (auto _ : state) {
        const qsizetype size = editor.utf8().size();
        const Replacement replaced = runOver(editor, PageSearch::replacingAll(search, size, u"AB"_s)).replacement();
        if (replaced.count == 0) {
            state.SkipWithError("nothing replaced");
            break;
        }
        editor.replaceRange(replaced.start, replaced.length, replaced.text);
        QCoreApplication::processEvents();
        state.PauseTiming();
        editor.undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    reportMemory(state);
}

// Working out the marks, as the editor does a moment after a change: the
// page's UTF-8 read in stretches of a few milliseconds (between which the
// editor lets events through), its tags paired and the unbalanced ones found.
void balanceCheck(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    const QByteArray bytes = loaded.editor->text().toUtf8();
    for (auto _ : state) {
        Html::PageStructureReader reader{QByteArrayView(bytes)};
        while (!reader.readUntil(QDeadlineTimer(4)))
            ;
        const Html::PageStructure structure = reader.take();
        benchmark::DoNotOptimize(structure.problems().size());
    }
    reportMemory(state);
}

// The marks of a 5 MB page written the way documentation is: sections of
// paragraphs, tables with their optional tags left out, lists, inline
// formatting, and in every tenth section a few mistakes a browser repairs
// (a bold across paragraphs, a closing tag that closes nothing, a "/>").
QByteArray documentationPage()
{
    QString page = u"<!DOCTYPE html>\r\n<html lang=en>\r\n<head>\r\n<meta charset=utf-8>\r\n<title>Manual</title>\r\n"
                   "<script>function f(a) { return a < 2 && [a].length > 0; }</script>\r\n</head>\r\n<body>\r\n"_s;
    for (int i = 0; page.size() < (5 << 20); ++i) {
        page += u"<h2 id=\"s%1\">Section %1</h2>\r\n<p>Text with <b>bold</b>, <a href=\"#s%1\">a link</a> and <code>code</code>.\r\n"
                "<p>More <i>text</i><br>\r\n<table class=\"t\">\r\n<tr><th>Name<th>Value\r\n<tr><td><i>a</i><td>%1\r\n"
                "<tr><td>b<td><span>%1</span>\r\n</table>\r\n<ul><li>one<li>two <em>em</em></ul>\r\n<dl><dt>term<dd>its "
                "description</dl>\r\n"_s.arg(i);
        if (i % 10 == 0)
            page += u"<p><b>across</p><p>paragraphs</b></p></div><div/>\r\n"_s;
    }
    page += u"</body>\r\n</html>\r\n"_s;
    return page.toUtf8();
}

void balanceCheckOfDocumentation(benchmark::State &state)
{
    static const QByteArray bytes = documentationPage();
    for (auto _ : state) {
        Html::PageStructureReader reader{QByteArrayView(bytes)};
        while (!reader.readUntil(QDeadlineTimer(4)))
            ;
        const Html::PageStructure structure = reader.take();
        if (structure.problems().isEmpty()) {
            state.SkipWithError("no marks");
            break;
        }
    }
    reportMemory(state);
}

// Typing "</" at the end of the page, completed with the innermost open
// element: the text before the caret is read again each time.
void completeClosingTag(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    Editor &editor = *loaded.editor;
    editor.setSelStart(editor.length() - (isOneLine(setup.page) ? 2 : 0));
    for (auto _ : state) {
        QTest::keyClicks(editor.focusProxy(), u"</"_s);
        QCoreApplication::processEvents();
        state.PauseTiming();
        editor.undo();
        editor.undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    reportMemory(state);
}

// File > Open of the page's file, saved with LF breaks as most tools write
// them: the file read, taken as UTF-8 with its breaks made CR LF, and loaded.
void open(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"page.html"_s);
    if (!TextFile::replaceAtomically(path, loaded.lines.join(u'\n').toUtf8() + '\n'))
        state.SkipWithError("the page's file was not written");
    for (auto _ : state) {
        // As the main window opens a file: a large UTF-8 one in pieces.
        TextFile::Opened opened = TextFile::open(path);
        if (PieceReader *pieces = opened.pieces()) {
            loaded.editor->loadUtf8Pieces(pieces->pageSize(), pieces->longestLine(),
                                          [pieces](QByteArray &piece) { return pieces->next(piece); });
            if (pieces->failed())
                state.SkipWithError("the page's file changed while it was read");
        } else {
            loaded.editor->loadUtf8(std::move(opened.document.text));
        }
        QCoreApplication::processEvents();
    }
    reportMemory(state);
}

// The same page read whole, as files under TextFile::kPiecesFrom are.
void openWhole(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"page.html"_s);
    if (!TextFile::replaceAtomically(path, loaded.lines.join(u'\n').toUtf8() + '\n'))
        state.SkipWithError("the page's file was not written");
    for (auto _ : state) {
        loaded.editor->loadUtf8(TextFile::read(path).text);
        QCoreApplication::processEvents();
    }
    reportMemory(state);
}

// File > Save of a UTF-8 page that exists: the editor's bytes written to a
// temporary file with the old file's metadata, synced to disk and renamed
// over it, and the folder synced.
void save(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"page.html"_s);
    TextFile::write(path, loaded.lines, TextCodec::Encoding::Utf8);
    for (auto _ : state)
        TextFile::write(path, loaded.editor->utf8(), TextCodec::Encoding::Utf8);
    reportMemory(state);
}

// The recovery file of the page, as the main window writes it a moment
// after typing pauses: the editor's bytes written atomically as they stand.
void recoveryFile(benchmark::State &state, Setup setup)
{
    Loaded &loaded = loadedPage(setup);
    const QTemporaryDir folder;
    RecoveryStore store(folder.path());
    for (auto _ : state) {
        if (!store.write(u"/site/page.html"_s, TextCodec::Encoding::Utf8, loaded.editor->utf8Pieces(), FileStamp{}))
            state.SkipWithError("the recovery file was not written");
    }
    reportMemory(state);
}

// The find bar under a page, as the main window has it, open on a text.
struct WithFindBar {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Editor *editor = nullptr;
    FindBar *bar = nullptr;

    template <typename Control>
    Control *control(const QString &name) const { return bar->findChild<Control *>(name); }
    QString note() const { return control<QLabel>(u"FindNote"_s)->text(); }
    void find(const QString &text, bool regularExpression) const
    {
        control<QCheckBox>(u"RegularExpression"_s)->setChecked(regularExpression);
        control<QLineEdit>(u"FindText"_s)->setText(text);
    }
};

enum class BarPage { TwentyMegabytes, ManyMatches, RunawayAfterOneMegabyte, RunawayAfterTwentyMegabytes };

// A run of a's that "(a|aa)+$" tries in more ways than any attempt may take.
constexpr QLatin1StringView runawayLine{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"};
constexpr QLatin1StringView runawayPattern{"(a|aa)+$"};

std::map<BarPage, WithFindBar> &barPages()
{
    static std::map<BarPage, WithFindBar> pages;
    return pages;
}

WithFindBar &barPage(BarPage page)
{
    WithFindBar &with = barPages()[page];
    if (with.editor)
        return with;
    with.editor = new Editor(with.window.get());
    with.bar = new FindBar(with.editor, with.window.get());
    auto *layout = new QVBoxLayout(with.window.get());
    layout->addWidget(with.editor);
    layout->addWidget(with.bar);
    with.window->resize(900, 700);
    QStringList lines;
    switch (page) {
    case BarPage::TwentyMegabytes:
        lines = pageLines(TwentyMegabytes);
        break;
    case BarPage::ManyMatches:
        // 5 MB with an x every ten characters.
        for (int i = 0; i < 62500; ++i)
            lines.append(QString(u"x <p>a</p>"_s).repeated(8));
        break;
    case BarPage::RunawayAfterOneMegabyte:
    case BarPage::RunawayAfterTwentyMegabytes:
        lines = makeLines(page == BarPage::RunawayAfterOneMegabyte ? 1 << 20 : 20 << 20);
        lines.append(runawayLine);
        break;
    }
    with.editor->loadLines(lines);
    with.window->show();
    with.bar->showFind();
    QCoreApplication::processEvents();
    return with;
}

// Lets events through until `done`, and gives the longest the window was
// held up meanwhile (what a key pressed then would have waited for), in
// nanoseconds, from the gaps between the ticks of a timer of a millisecond.
qint64 longestStallUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QElapsedTimer sinceTick;
    QElapsedTimer total;
    qint64 longest = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() - 1000000);
        sinceTick.restart();
        if (done() || total.elapsed() > 60000)
            loop.quit();
    });
    sinceTick.start();
    total.start();
    tick.start();
    loop.exec();
    return longest;
}

void reportStall(benchmark::State &state, qint64 longestNs)
{
    state.counters["longest_stall_ms"] = static_cast<double>(longestNs) / 1e6;
}

// The bar counting the page's tags: with `pause`, each key is typed after the
// count the last one started is shown (the pause not timed, its longest stall
// counted), otherwise one after the other at the end of the page.
void typeWithFindBar(benchmark::State &state, bool pause)
{
    WithFindBar &with = barPage(BarPage::TwentyMegabytes);
    Editor &editor = *with.editor;
    auto *counter = with.bar->findChild<BackgroundSearch *>(u"MatchCounter"_s);
    bool counted = false;
    const QMetaObject::Connection connection =
        QObject::connect(counter, &BackgroundSearch::finished, [&counted] { counted = true; });
    with.find(u"</?[A-Z]+"_s, true);
    longestStallUntil([&] { return !counter->isRunning(); });
    editor.setSelStart(editor.length());
    QCoreApplication::processEvents();
    const int before = editor.length();
    qint64 longest = 0;
    double countNs = 0;
    for (auto _ : state) {
        if (pause) {
            state.PauseTiming();
            counted = false;
            QElapsedTimer untilCounted;
            untilCounted.start();
            longest = std::max(longest, longestStallUntil([&] { return counted; }));
            countNs += static_cast<double>(untilCounted.nsecsElapsed());
            state.ResumeTiming();
        }
        QElapsedTimer key;
        key.start();
        typeCharacter(editor);
        longest = std::max(longest, key.nsecsElapsed());
    }
    QObject::disconnect(connection);
    checkTyped(state, editor, before);
    reportStall(state, longest);
    if (pause)
        state.counters["key_to_count_ms"] = countNs / 1e6 / static_cast<double>(state.iterations());
    reportMemory(state);
}

// Shift+Enter from the end of a 5 MB page with 500,000 matches, step by step.
void findPreviousAmongMany(benchmark::State &state, bool regularExpression)
{
    WithFindBar &with = barPage(BarPage::ManyMatches);
    Editor &editor = *with.editor;
    with.find(u"x"_s, regularExpression);
    editor.setSelStart(editor.length());
    qint64 longest = 0;
    for (auto _ : state) {
        const int from = editor.selStart();
        with.bar->findPrevious();
        longest = std::max(longest, longestStallUntil([&] { return !with.bar->isSearching(); }));
        // An x every ten characters, and a line break after every eighth.
        if (editor.selLength() != 1 || editor.selStart() >= from || editor.selStart() < from - 12)
            state.SkipWithError("not the previous match");
    }
    reportStall(state, longest);
    reportMemory(state);
}

// The runaway pattern typed into the bar: the time until its note, on a page
// whose run of a's comes after 1 MB or 20 MB of HTML.
void runawayNote(benchmark::State &state, BarPage page)
{
    WithFindBar &with = barPage(page);
    qint64 longest = 0;
    for (auto _ : state) {
        with.find(runawayPattern, true);
        longest = std::max(longest, longestStallUntil([&] {
            return with.note() == u"The pattern is too costly on this page";
        }));
        state.PauseTiming();
        with.find(u"x"_s, false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    reportStall(state, longest);
    reportMemory(state);
}

void repeated(benchmark::internal::Benchmark *bench, int iterations)
{
    bench->Iterations(iterations)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->Unit(benchmark::kMillisecond);
}

void registerAll()
{
    using Case = void (*)(benchmark::State &, Setup);
    enum Help { PlainOnly, PlainAndHtml, HtmlOnly };
    struct Entry {
        const char *name;
        Case run;
        int iterations[4];   // per page: 1 MB, 20 MB, 5 MB line, 5 MB line without spaces
        Help help;
    };
    const Entry entries[] = {
        {"load", load, {10, 2, 2, 1}, PlainAndHtml},
        {"open", open, {10, 2, 2, 1}, PlainOnly},
        {"open_whole", openWhole, {10, 2, 2, 1}, PlainOnly},
        {"type_at_end", typeAtEnd, {200, 200, 10, 2}, PlainAndHtml},
        {"type_in_middle", typeInMiddle, {200, 200, 10, 2}, PlainAndHtml},
        {"move_caret", moveCaret, {200, 200, 10, 5}, PlainAndHtml},
        {"find_near_end", findNearEnd, {20, 5, 5, 1}, PlainOnly},
        {"save", save, {10, 3, 3, 3}, PlainOnly},
        {"count_matches", countMatches, {10, 3, 3, 3}, PlainOnly},
        {"replace_all", replaceAll, {10, 3, 3, 1}, PlainAndHtml},
        {"balance_check", balanceCheck, {10, 3, 3, 3}, HtmlOnly},
        {"complete_closing_tag", completeClosingTag, {20, 5, 5, 5}, HtmlOnly},
        {"recovery_file", recoveryFile, {10, 3, 3, 3}, PlainOnly},
    };
    for (const Entry &entry : entries) {
        for (const bool html : {false, true}) {
            if ((html && entry.help == PlainOnly) || (!html && entry.help == HtmlOnly))
                continue;
            for (Page page : {OneMegabyte, TwentyMegabytes, LongLine, LongLineNoSpaces}) {
                std::string name = std::string(entry.name) + "/" + pageName(page);
                if (html && entry.help == PlainAndHtml)
                    name += "/html";
                repeated(benchmark::RegisterBenchmark(name.c_str(), entry.run, Setup{page, html}),
                         entry.iterations[page]);
            }
        }
    }
    repeated(benchmark::RegisterBenchmark("balance_check/5MB_documentation", balanceCheckOfDocumentation), 3);
    // Word wrap on the 20 MB page, with the help with HTML as the program gives it.
    const std::pair<const char *, Case> wrapped[] = {
        {"type_after_pause", typeAfterPause},
        {"type_at_end", typeAtEnd},
        {"type_in_middle", typeInMiddle},
    };
    for (const auto &[name, run] : wrapped) {
        repeated(benchmark::RegisterBenchmark((std::string(name) + "/20MB/html/wrap").c_str(), run,
                                              Setup{TwentyMegabytes, true, true}),
                 20);
    }
    // Line numbers on, and the caret's place read as the status bar does,
    // after every change and caret move.
    const std::pair<const char *, Case> withLines[] = {
        {"type_at_end", typeAtEnd},
        {"type_in_middle", typeInMiddle},
        {"move_caret", moveCaret},
    };
    for (const auto &[name, run] : withLines) {
        for (const Page page : {TwentyMegabytes, LongLine}) {
            repeated(benchmark::RegisterBenchmark((std::string(name) + "/" + pageName(page) + "/html/lines").c_str(),
                                                  run, Setup{page, true, false, true}),
                     page == TwentyMegabytes ? 200 : 10);
        }
    }
    // Completing names as they are typed, on and off.
    for (const Page page : {OneMegabyte, TwentyMegabytes, LongLine}) {
        for (const bool completion : {true, false}) {
            const std::string name = std::string("type_tag/") + pageName(page) + "/html"
                + (completion ? "" : "/no_completion");
            repeated(benchmark::RegisterBenchmark(name.c_str(), typeTag,
                                                  Setup{page, true, false, false, completion}),
                     page == LongLine ? 11 : 220);
        }
    }
    // The find bar.
    repeated(benchmark::RegisterBenchmark("find_bar_type_at_end/20MB", typeWithFindBar, false), 200);
    repeated(benchmark::RegisterBenchmark("find_bar_type_after_pause/20MB", typeWithFindBar, true), 10);
    repeated(benchmark::RegisterBenchmark("find_previous_many/5MB_500k_matches", findPreviousAmongMany, false), 50);
    repeated(benchmark::RegisterBenchmark("find_previous_many/5MB_500k_matches/regex", findPreviousAmongMany, true),
             50);
    repeated(benchmark::RegisterBenchmark("runaway_pattern_note/after_1MB", runawayNote,
                                          BarPage::RunawayAfterOneMegabyte),
             5);
    repeated(benchmark::RegisterBenchmark("runaway_pattern_note/after_20MB", runawayNote,
                                          BarPage::RunawayAfterTwentyMegabytes),
             3);
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, registerAll, [] {
        pages().clear();
        barPages().clear();
    });
}
