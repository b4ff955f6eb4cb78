// Figures for the live preview: the engine's first render (the pane made,
// its render process started, the page loaded) and the re-render of pages of
// 100 kB, 1 MB and 5 MB, each from the render call until the page has loaded;
// the same with the page's elements listed, the work on the window's thread
// that follows a render or an edit to keep the frame on the caret's element,
// and a key typed into a page of 500 kB (which the preview renders again
// after each pause) and of 1 MB with the preview beside it.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (under Xvfb, "xcb"
// adds the drawing).
#include "BenchmarkRun.h"
#include "PreviewPane.h"

#include <editor/Editor.h>
#include <preview/CaretFollower.h>
#include <preview/PreviewPanel.h>
#include <preview/SourceMap.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// A page of headings, paragraphs, links and table rows of about `bytes`.
QString makePage(qsizetype bytes)
{
    QString page = u"<HTML><HEAD><TITLE>Benchmark</TITLE></HEAD><BODY>\r\n"_s;
    int i = 0;
    while (page.size() < bytes) {
        if (i % 50 == 0)
            page += u"<H2>Section %1</H2>\r\n<TABLE BORDER=1>\r\n"_s.arg(i);
        page += u"<TR><TD><A HREF=\"page%1.htm\">Link %1</A></TD><TD>Cell text for row %1 of the table</TD></TR>\r\n"_s.arg(i);
        if (i % 50 == 49)
            page += u"</TABLE>\r\n<P>A paragraph of text after the table, long enough to wrap in a narrow pane.</P>\r\n"_s;
        ++i;
    }
    return page + u"</TABLE></BODY></HTML>\r\n"_s;
}

bool renderAndWait(PreviewPane &pane, const QString &text, const QString &path)
{
    QSignalSpy rendered(&pane, &PreviewPane::rendered);
    pane.render(text, path, QFileInfo(path).absolutePath(), false);
    return rendered.wait(60000) && rendered.constFirst().constFirst().toBool();
}

QString pagePath()
{
    static QTemporaryDir folder;
    return QDir(folder.path()).filePath(u"page.htm"_s);
}

void firstRender(benchmark::State &state)
{
    const QString text = makePage(2000);
    for (auto _ : state) {
        auto pane = std::unique_ptr<LivePreview>(createLivePreview(nullptr, {}));
        pane->resize(800, 1000);
        pane->show();
        if (!renderAndWait(*static_cast<PreviewPane *>(pane.get()), text, pagePath()))
            state.SkipWithError("the page did not load");
    }
}

void rerender(benchmark::State &state)
{
    const QString text = makePage(state.range(0));
    PreviewPane pane(nullptr, {});
    pane.resize(800, 1000);
    pane.show();
    renderAndWait(pane, text, pagePath());
    int edit = 0;
    for (auto _ : state) {
        if (!renderAndWait(pane, text + u"<P>edit %1</P>"_s.arg(++edit), pagePath()))
            state.SkipWithError("the page did not load");
    }
}

// Runs the event loop until done() is true (once a handler has run) or a
// minute has passed; whether it is.
bool runUntil(QEventLoop &loop, const std::function<bool()> &done)
{
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(60000);
    while (!done() && limit.isActive())
        loop.exec();
    return done();
}

// A render with its elements listed, until the window has them.
void rerenderMapped(benchmark::State &state)
{
    const QString text = makePage(state.range(0));
    int lists = 0;
    QEventLoop loop;
    LivePreview::Handlers handlers;
    handlers.loaded = [&](const LivePreview::Elements &) {
        ++lists;
        loop.quit();
    };
    PreviewPane pane(nullptr, std::move(handlers));
    pane.resize(800, 1000);
    pane.show();
    int edit = 0;
    for (auto _ : state) {
        const int before = lists;
        pane.render(text + u"<P>edit %1</P>"_s.arg(++edit), pagePath(), QFileInfo(pagePath()).absolutePath(), true);
        if (!runUntil(loop, [&] { return lists > before; }))
            state.SkipWithError("the elements did not come");
    }
}

// The elements of a render of the page, as the window gets them.
LivePreview::Elements listedElements(const QString &text)
{
    LivePreview::Elements listed;
    QEventLoop loop;
    LivePreview::Handlers handlers;
    handlers.loaded = [&](const LivePreview::Elements &elements) {
        listed = elements;
        loop.quit();
    };
    PreviewPane pane(nullptr, std::move(handlers));
    pane.resize(800, 1000);
    pane.show();
    pane.render(text, pagePath(), QFileInfo(pagePath()).absolutePath(), true);
    runUntil(loop, [&] { return !listed.names.isEmpty(); });
    return listed;
}

// After a render: the page's tree read from its text and matched with the
// browser's, and the frame put on the caret's element.
void followRender(benchmark::State &state)
{
    const QString text = makePage(state.range(0));
    const LivePreview::Elements elements = listedElements(text);
    if (elements.names.isEmpty())
        state.SkipWithError("the elements did not come");
    CaretFollower follower({[&] { return text; }, [&] { return static_cast<int>(text.size() / 2); }}, 300);
    for (auto _ : state)
        follower.shown(elements);
}

// After an edit, before the page is rendered again: the text read again
// and its tree matched with the render's.
void followEdit(benchmark::State &state)
{
    const QString text = makePage(state.range(0));
    const LivePreview::Elements elements = listedElements(text);
    if (elements.names.isEmpty())
        state.SkipWithError("the elements did not come");
    Html::ElementTree shown;
    for (qsizetype i = 0; i < elements.names.size(); ++i)
        shown.append(elements.names[i], elements.parents[i]);
    SourceMap map;
    map.setShown(text, shown);
    const int middle = static_cast<int>(text.size() / 2);
    int edit = 0;
    for (auto _ : state) {
        const QString edited = text.left(middle) + QString::number(++edit) + text.mid(middle);
        map.setCurrentText(edited, middle + 1);
        benchmark::DoNotOptimize(map.shownElementAt(middle + 1));
    }
}

// The editor and the preview side by side, wired as the window wires them,
// on a page of lines of about `bytes`, shown and rendered, the frame
// following the caret or not.
struct SideBySide {
    SideBySide(qsizetype bytes, bool followsCaret)
        : panel({[this] { return editor.text(); }, [this] { return editor.length(); }, [] { return pagePath(); },
                 [] { return QFileInfo(pagePath()).absolutePath(); }, [this] { return editor.selStart(); }},
                &window, [] { return &createLivePreview; })
    {
        QString page;
        for (int i = 0; page.size() < bytes; ++i)
            page += u"<p>Line %1 of the page, a few words.</p>\r\n"_s.arg(i, 5, 10, QLatin1Char('0'));
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(&editor);
        layout->addWidget(&panel);
        window.resize(1400, 900);
        editor.setHtmlAssistance(true);
        editor.setText(page);
        panel.setFollowsCaret(followsCaret);
        QObject::connect(&editor, &Editor::changed, &panel, &PreviewPanel::pageEdited);
        QObject::connect(&editor, &Editor::selectionMoved, &panel, &PreviewPanel::caretMoved);
        window.show();
        editor.setFocus();
        editor.setSelStart(editor.length() / 2);
        settle();
    }
    // What follows a pause in typing: the marks, the render, the frame.
    static void settle()
    {
        QElapsedTimer paused;
        paused.start();
        while (paused.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    void typeCharacter()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_s);
        QApplication::sendEvent(editor.focusProxy(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, u"x"_s);
        QApplication::sendEvent(editor.focusProxy(), &release);
        QCoreApplication::processEvents();
    }
    QWidget window;
    Editor editor{&window};
    PreviewPanel panel;
};

// Keys typed one after another into the middle of the page.
void typeBesidePreview(benchmark::State &state)
{
    SideBySide shown(state.range(0), state.range(1) != 0);
    const int before = shown.editor.length();
    for (auto _ : state)
        shown.typeCharacter();
    if (shown.editor.length() - before != static_cast<int>(state.iterations()))
        state.SkipWithError("the typed characters did not arrive");
}

// A key after each pause, once the page is rendered again and followed.
void typeAfterPauseBesidePreview(benchmark::State &state)
{
    SideBySide shown(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        SideBySide::settle();
        state.ResumeTiming();
        shown.typeCharacter();
    }
}

} // namespace

BENCHMARK(firstRender)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(rerender)
    ->Arg(100'000)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)->Arg(5'000'000)
    ->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(rerenderMapped)
    ->Arg(100'000)->Arg(250'000)->Arg(500'000)
    ->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(followRender)->Arg(100'000)->Arg(500'000)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(followEdit)->Arg(100'000)->Arg(500'000)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(typeBesidePreview)->ArgsProduct({{500'000, 1'000'000}, {1, 0}})->ArgNames({"bytes", "follow"})
    ->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(typeAfterPauseBesidePreview)->ArgsProduct({{500'000, 1'000'000}, {1, 0}})->ArgNames({"bytes", "follow"})
    ->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
