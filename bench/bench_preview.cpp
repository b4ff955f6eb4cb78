// Figures for the live preview: the engine's first render (the pane made,
// its render process started, the page loaded) and the re-render of pages of
// 100 kB, 1 MB and 5 MB, each from the render call until the page has loaded.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (under Xvfb, "xcb"
// adds the drawing).
#include "BenchmarkRun.h"
#include "PreviewPane.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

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
    pane.render(text, path, QFileInfo(path).absolutePath());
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

} // namespace

BENCHMARK(firstRender)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(rerender)
    ->Arg(100'000)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)->Arg(5'000'000)
    ->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
